/*
 * Carries a throw from the pointer to the pins. FlickScript turns a touch or mouse stroke into a
 * flick event, HumanPlayer turns that into a force, AIPlayer makes its own force in a timed
 * sequence, and both end in the ball's fireBall. Turn, reset and game-over events from the hub
 * drive the players, whose m_fired holds back a second throw until a reset. A player's reset also
 * resets its ball. While the ball rolls, the gutter contacts and the two speed limits rewrite its
 * velocity, and the camera classes move after the frame's other work.
 */
#include "bowling/players.h"

#include <algorithm>

#include "bowling/event_hub.h"
#include "bowling/pins.h"
#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/physics/rigid_body.h"

namespace BowlingKit {

using B = BaseGameManager;
using fb::Vec3;

// ---------------------------------------------------------------- Ball
void Ball::onStart() { captureStart(); }

// Runs once from onStart and again from HumanPlayer::onStart after the player has moved, because a
// pose taken before that move would send the ball back to the wrong place on reset.
void Ball::captureStart() {
    m_rigidBody = get<fb::RigidBody>();
    m_initalPos = transform().position();
    m_initalRot = transform().rotation();
}

void Ball::onEnable() { m_hub.on(); }
void Ball::onDisable() { m_hub.off(); }

// The vector is in the ball's own frame: turning the ball on the lane beforehand turns the throw
// with it. With no body or a stopped clock nothing changes, so m_fired stays false and the arrow
// stays visible.
void Ball::_fireBall(Vec3 vec) {
    auto* body = m_rigidBody.get();
    if (!body || engine().time().timeScale() == 0) return;
    if (auto* roll = get<fb::AudioSource>()) roll->play();
    B::fireBall();
    if (auto* p = pointerGO.get()) p->setActive(false);
    m_fired = true;
    // The body must be dynamic before the force and the spin are added, since a kinematic body
    // does not respond to forces.
    body->isKinematic = false;
    body->addForce(transform().rotation() * vec, forceMode);
    body->addTorque(angVel);
}

// Does nothing for a ball that was not thrown, so one that was merely slid or turned keeps its
// pose.
void Ball::reset() {
    if (!m_fired) return;
    m_fired = false;
    if (pointerGO) engine().time().setTimeScale(1);
    transform().setRotation(m_initalRot);
    if (auto* body = m_rigidBody.get()) {
        // Both speeds are cleared while the body is dynamic, and only then is it held still again.
        // Otherwise leftover motion could add to the next throw.
        body->isKinematic = false;
        body->setAngularVelocity({});
        body->setVelocity({});
        body->isKinematic = true;
    }
    transform().setPosition(m_initalPos);
    if (auto* p = pointerGO.get()) p->setActive(true);
}

void Ball::onBallHitBowlingPit(const std::string&) {
    if (auto* roll = get<fb::AudioSource>()) roll->stop();
}

void Ball::onPointerDown(const fb::PointerEvent& e) {
    if (m_fired) return;
    auto* cam = fb::Camera::main(engine());
    if (!cam) return;
    m_mouseDown = true;
    m_prevLoc = {e.position.x, e.position.y, 0};
    // The z of the screen point is the ball's depth from the camera. onDrag reuses it to project
    // the pointer at that same depth.
    screenPoint = cam->worldToScreenPoint(transform().position());
    // Remembering the gap between ball and pointer keeps the ball from jumping its centre to the
    // pointer when the drag starts.
    offset = transform().position() - cam->screenToWorldPoint({e.position.x, e.position.y, screenPoint.z});
}

void Ball::onDrag(const fb::PointerEvent& e) {
    if (!m_mouseDown || m_fired) return;
    // m_prevLoc is set on the press and not updated here, so this measures height from the press
    // point. With a threshold of 20 and a press at y = 100, a pointer at 115 still slides the ball
    // and one at 120 does not; an upward flick therefore hardly shifts it.
    if (std::fabs(m_prevLoc.y - e.position.y) >= dragThreshold) return;
    auto* cam = fb::Camera::main(engine());
    if (!cam) return;
    const Vec3 world = cam->screenToWorldPoint({e.position.x, e.position.y, screenPoint.z});
    Vec3 p = transform().position();
    p.x = fb::clamp(world.x + offset.x, dragRange.x, dragRange.y);
    transform().setPosition(p);
}

void Ball::onPointerUp(const fb::PointerEvent&) { m_mouseDown = false; }

// Drops spin, sideways and vertical speed and keeps z alone, so the ball runs on along the gutter.
void Ball::gutterCorrection() {
    if (auto* body = m_rigidBody.get()) {
        body->setAngularVelocity({});
        body->setVelocity({0, 0, body->velocity().z});
    }
}

void Ball::onContactBegin(const fb::Contact& c) {
    if (!c.other || !c.other->compareTag("Gutter")) return;
    B::gutterBall();
    gutterCorrection();
    Vec3 p = transform().position();
    p.x = rules::gutterSnapX(p.x, gutterPositions);
    transform().setPosition(p);
}

void Ball::onContactStay(const fb::Contact& c) {
    // Repeated during the contact because a single correction would let later collisions push the
    // ball sideways again.
    if (c.other && c.other->compareTag("Gutter")) gutterCorrection();
}

// ---------------------------------------------------------------- FlickScript
void FlickScript::handleSwipe() {
    if (!rules::isSwipe(m_touchStart.xy(), m_touchEnd.xy(), comfortZone)) return;
    const float now = float(engine().time().timeSinceLevelLoad());
    B::flick(m_touchStart, m_touchEnd, now - m_startTime);
}

// Whether a stroke counts is judged again as it goes on, by its vertical distance from the start:
// a pointer that returns to its starting height is no longer a swipe. Handheld devices use the
// first touch, others the Fire1 button.
void FlickScript::onFrame() {
    auto& in = engine().input();
    const float now = float(engine().time().timeSinceLevelLoad());
    if (in.deviceType == fb::DeviceType::Handheld) {
        if (in.touchCount() == 0) return;
        const fb::Touch& t = in.touch(0);
        switch (t.phase) {
        case fb::TouchPhase::Began:
            m_touchStart = {t.position.x, t.position.y, 0};
            m_couldbeswipe = true;
            m_startTime = now;
            break;
        case fb::TouchPhase::Moved:
            m_couldbeswipe = std::fabs(t.position.y - m_touchStart.y) >= comfortZone;
            break;
        case fb::TouchPhase::Stationary:
            // A finger that rests cancels the swipe, but moving again far enough from the start
            // revives it. The start time is kept, so the pause counts towards the swipe's
            // duration.
            m_couldbeswipe = false;
            break;
        case fb::TouchPhase::Ended:
        case fb::TouchPhase::Canceled:
            if (m_couldbeswipe) {
                m_touchEnd = {t.position.x, t.position.y, 0};
                handleSwipe();
            }
            break;
        }
        return;
    }
    const fb::Vec2 p = in.pointerPosition();
    if (in.buttonDown("Fire1")) {
        m_touchStart = {p.x, p.y, 0};
        m_couldbeswipe = true;
        m_startTime = now;
    }
    // Runs after the press is recorded, so in the first frame the distance is 0 and the stroke
    // does not count yet.
    if (in.button("Fire1")) m_couldbeswipe = std::fabs(p.y - m_touchStart.y) >= comfortZone;
    if (in.buttonUp("Fire1") && m_couldbeswipe) {
        m_touchEnd = {p.x, p.y, 0};
        handleSwipe();
    }
}

// ---------------------------------------------------------------- BasePlayer
void BasePlayer::onStart() {
    m_ball = object().getInChildren<Ball>(true);
    m_myTurn = playerIndex == 0;
    captureStart();
    // Called directly so that the first turn is set up without waiting for an event: player 0
    // announces its ball and the others switch theirs off.
    onPlayerTurn(0);
}

void BasePlayer::onEnable() { m_hub.on(); }
void BasePlayer::onDisable() { m_hub.off(); }

void BasePlayer::onPlayerTurn(int pi) {
    auto* ball = m_ball.get();
    if (pi == playerIndex) {
        m_myTurn = true;
        // Counts throws within the turn. AIPlayer raises it after each wait and reads it to
        // recognise its second ball.
        m_frame = 0;
        if (ball) B::setActiveBall(&ball->transform());
    } else {
        m_myTurn = false;
    }
    if (ball) ball->object().setActive(m_myTurn);
}

void BasePlayer::reset() {
    m_fired = false;
    // The sidestep is stopped before x is restored, or a running tween would move the player away
    // again.
    m_step.kill();
    Vec3 p = transform().position();
    if (p.x != m_startX) {
        p.x = m_startX;
        transform().setPosition(p);
    }
    if (auto* ball = m_ball.get()) ball->reset();
}

// The index is ignored: each subscribed player resets, whoever's turn it is.
void BasePlayer::onResetPlayer(int) { reset(); }
void BasePlayer::onGameOver(bool) { m_gameOver = true; }

// ---------------------------------------------------------------- HumanPlayer
void HumanPlayer::onStart() {
    // Must come first, since it finds the ball that is recaptured below. Both start places are
    // then taken again after the move.
    BasePlayer::onStart();
    transform().setPosition({0, 0.09684576f, 15.5f});
    const int rank = engine().prefs().getInt("Rank", 0);
    // Rank trades power for sideways influence. With the defaults, rank 4 gives a power of 100 -
    // 0.25 * 4 = 99 and an x scalar of 0.25 * 4 = 1; rank 0 gives 100 and 0.
    m_power = power - powerScalarPerLevel * float(rank);
    m_xScalar = xScalar * float(rank);
    captureStart();
    if (auto* ball = m_ball.get()) ball->captureStart();
}

void HumanPlayer::onEnable() {
    BasePlayer::onEnable();
    m_flicks.on();
}

void HumanPlayer::onDisable() {
    BasePlayer::onDisable();
    m_flicks.off();
}

void HumanPlayer::onFlick(Vec3 startPos, Vec3 endPos, float swipeTime) {
    if (m_gameOver || !m_myTurn || swipeTime >= 0.5f) return;
    // The clock is tested here as well as in the ball. Without it a flick during a pause would set
    // m_fired although the ball ignored the throw, and the player would be stuck until a reset.
    if (engine().time().timeScale() == 0 || m_fired) return;
    rules::FlickSettings s;
    s.xScalar = m_xScalar;
    s.power = m_power;
    s.minAngle = minAngle;
    s.maxAngle = maxAngle;
    const auto force = rules::flickForce(startPos, endPos, swipeTime, s);
    auto* ball = m_ball.get();
    if (!force || !ball) return;
    ball->fireBall(*force);
    m_fired = true;
}

void HumanPlayer::onFrame() {
    if (!m_myTurn || m_fired || m_gameOver) return;
    auto* ball = m_ball.get();
    if (!ball) return;
    auto& in = engine().input();
    const float axis = in.axis("Mouse X");
    // The frame a finger lands the pointer jumps there: that is no turn.
    if (!in.pointerHeld() || in.pointerDown() || axis == 0) return;
    fb::RaycastHit hit;
    if (!fb::Physics3D::of(engine()).screenPointRaycast(in.pointerPosition(), hit, 1000)) return;
    // Dragging on the ball slides it, so the turn applies when the ray hits something else. A ray
    // that hits nothing turns nothing.
    if (hit.object && hit.object->name().find("Ball") == std::string::npos)
        ball->transform().rotate(Vec3::up(), axis * rotationSpeed * engine().time().deltaTime(),
                                 fb::Space::Self);
}

// ---------------------------------------------------------------- AIPlayer
void AIPlayer::onCreate() { collectPins(); }

void AIPlayer::onStart() {
    BasePlayer::onStart();
    if (m_pins.empty()) collectPins(); // the rack came after the player
}

void AIPlayer::collectPins() {
    std::vector<Pin*> pins;
    engine().scenes().findComponents(pins);
    m_pins.clear();
    for (auto* p : pins)
        m_pins.emplace_back(p);
    m_places.reserve(m_pins.size());
}

void AIPlayer::onFrame() {
    if (!m_fired && m_myTurn && !m_gameOver) startSequence(fireBallIE());
}

// Gathers the positions of pins that still exist and searches the scene again if there are none.
// The index returned refers to m_places, not m_pins, because dead references are skipped. If no
// pin is found the previous target stays.
void AIPlayer::findClosestPin() {
    const auto known = [this] {
        m_places.clear();
        for (auto& p : m_pins)
            if (auto* pin = p.get()) m_places.push_back(pin->transform().position());
        return !m_places.empty();
    };
    if (!known()) {
        collectPins();
        known();
    }
    const int i = rules::closestPin(transform().position(), m_places);
    if (i >= 0) m_targetX = m_places[size_t(i)].x;
}

void AIPlayer::reset() {
    BasePlayer::reset();
    // The base reset has just cleared m_fired. While a throw is being prepared it is set again, or
    // onFrame would start a second sequence beside the waiting one.
    if (m_aiming) m_fired = true;
}

fb::Task AIPlayer::fireBallIE() {
    // Ends a duplicate sequence, as m_fired is set by the first one to run.
    if (m_fired) co_return;
    m_fired = true;
    m_aiming = true;
    struct Done {
        bool& flag;
        // Clears m_aiming on each way out, including the early return on game over.
        ~Done() { flag = false; }
    } done{m_aiming};
    co_await fb::wait(aiWaitTime);
    if (m_gameOver) co_return;
    const float vel = engine().random().range(minPower, maxPower);
    // True for the second ball of a turn: the count starts at 0 and is raised once per throw. The
    // 0.5 second step ends well within the 1.25 second wait, so the ball is thrown from rest.
    if (m_frame == 1) {
        findClosestPin();
        m_step = fb::tween::moveX(transform(), m_targetX, 0.5f);
        co_await fb::wait(1.25f);
    }
    m_frame += 1;
    const float angle = engine().random().range(-xMax, xMax);
    const Vec3 direction = fb::Quat::angleAxis(angle, Vec3::up()) * transform().forward();
    if (auto* ball = m_ball.get()) ball->fireBall(direction * vel * power);
}

std::string playerName(fb::Engine& engine, int playerIndex) {
    int computers = 0;
    bool computer = false;
    for (const auto& o : engine.scenes().active().objects())
        if (auto* ai = o->destroyed() ? nullptr : o->get<AIPlayer>()) {
            ++computers;
            computer = computer || ai->playerIndex == playerIndex;
        }
    // With two computers, index 1 gives "Computer 2". A single computer and human players take
    // their name from the rules.
    if (computer && computers > 1) return "Computer " + std::to_string(playerIndex + 1);
    return rules::playerName(playerIndex, computer);
}

// ---------------------------------------------------------------- speed limits
void MinSpeed::onCreate() { m_rigidBody = get<fb::RigidBody>(); }

void MinSpeed::onEnable() { m_hub.on(); }
void MinSpeed::onDisable() { m_hub.off(); }

void MinSpeed::onResetPlayer(int) { m_on = true; }

void MinSpeed::onBallHitBowlingPit(const std::string& id) {
    // Stays off until the next player reset, so the ball may slow down below the minimum after
    // such a zone.
    if (isSlowId(id)) m_on = false;
}

void MinSpeed::onPhysicsStep() {
    auto* body = m_rigidBody.get();
    if (!body || body->isKinematic || !m_on) return;
    body->setVelocity(rules::raiseSpeed(body->velocity(), minSpeed));
}

void MaxSpeed::onCreate() { m_rigidBody = get<fb::RigidBody>(); }

void MaxSpeed::onPhysicsStep() {
    auto* body = m_rigidBody.get();
    if (!body || body->isKinematic) return;
    body->setVelocity(rules::capSpeed(body->velocity(), maxSpeed));
}

// ---------------------------------------------------------------- camera rig
void FollowCamera::onEnable() { m_hub.on(); }
void FollowCamera::onDisable() { m_hub.off(); }

// Keeps a reference to the object instead of the raw transform pointer; with no ball the camera
// stays where it is.
void FollowCamera::onSetActiveBall(fb::Transform* b) { m_ballTransform = b ? &b->object() : nullptr; }

void FollowCamera::onLateFrame() {
    auto* ball = m_ballTransform.get();
    if (!ball) return;
    const Vec3 target{0, 0, std::min(ball->transform().position().z, maxZ)};
    const Vec3 p = transform().position();
    // Covers a share of the remaining way: a frame of 0.02 s at lerpTime 5 gives 0.1, a tenth. The
    // clamp prevents overshoot in frames longer than 0.2 s.
    const float t = fb::clamp(engine().time().smoothDeltaTime() * lerpTime, 0, 1);
    transform().setPosition(p + (target - p) * t);
}

void Constraint::onLateFrame() {
    Vec3 p = transform().position();
    if (constraintX) p.x = fb::clamp(p.x, xAxis.x, xAxis.y);
    if (constraintY) p.y = fb::clamp(p.y, yAxis.x, yAxis.y);
    if (constraintZ) p.z = fb::clamp(p.z, zAxis.x, zAxis.y);
    if (!(p == transform().position())) transform().setPosition(p);
}

} // namespace BowlingKit
