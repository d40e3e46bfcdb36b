/*
 * Taps throw pooled balls towards a basket, and swipes fling a can that replaces itself. The
 * manager publishes itself through a static pointer, which the basket's trigger uses to report
 * catches and the can uses to see whether a reset is running. Timed steps run as sequences, with
 * flags set before the first wait so that later frames see them at once.
 */
#include "toys/throw/ball_throw.h"

#include "app/ui_handler.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/selectable.h"
#include "toys/kit/feedback.h"
#include "toys/kit/pick.h"

#include <algorithm>
#include <cstdio>

namespace fb::throwing {

void BallThrow::onCreate() {
    _instance = this;
    Balls.reserve(kPoolSize);
}

void BallThrow::onDestroy() {
    // The pointer is cleared only if it is still this one, so a manager that has already taken
    // over keeps its place.
    if (_instance == this) _instance = nullptr;
}

void BallThrow::onStart() {
    _instance = this;
    kit::startFeedback(engine());
    engine().input().mouseActsAsTouch = true;
    m_pool.reserve(kPoolSize);
    if (Template)
        for (int i = 0; i < kPoolSize; ++i) {
            // Copies are made far below the floor and switched off at once, so filling the pool
            // shows nothing and makes no contacts in view.
            SceneObject& b = scene().spawn(*Template, {0, -50, 0}, Quat::identity());
            b.setActive(false);
            m_pool.push_back(&b);
        }
    spawnContainer();
    showCount();
}

void BallThrow::spawnContainer() {
    SceneObject* at = ContainerInstantiate.get();
    if (!Container || !at) return;
    InstantiateContainer = &scene().spawn(*Container, at->transform().position(), Quat::euler(0, 180, 0));
}

void BallThrow::onFrame() {
    if (engine().input().pointerDown() && !stop) startSequence(throwBall());
}

SceneObject* BallThrow::takeBall() {
    // A ball that is switched off counts as resting, so no separate free list is kept.
    for (auto& ref : m_pool)
        if (SceneObject* b = ref.get(); b && !b->activeSelf()) return b;
    // Every ball is out: the one thrown longest ago is thrown again.
    if (Balls.empty()) return nullptr;
    // Balls is in throw order, so the front is the oldest; it is removed here because throwBall()
    // appends it again.
    SceneObject* oldest = Balls.front().get();
    Balls.erase(Balls.begin());
    return oldest;
}

Task BallThrow::throwBall() {
    stop = true;
    Camera* cam = Camera::main(engine());
    if (cam) {
        const Vec2 p = engine().input().pointerPosition();
        spawnPosition = cam->screenToWorldPoint({p.x, p.y, kThrowDepth});
        // A point too high throws nothing, yet the lock below still runs.
        if (spawnPosition.y < kThrowCeiling) {
            if (AudioSource* s = As.get()) s->play();
            if (SceneObject* ball = takeBall()) {
                ball->setActive(false); // a reused ball leaves the world before it moves
                ball->transform().setPositionAndRotation(spawnPosition, Quat::identity());
                if (ThrownBall* t = ball->get<ThrownBall>()) t->counted = false;
                ball->setActive(true);
                Balls.push_back(ball);
                if (RigidBody* rb = ball->get<RigidBody>()) {
                    // A reused ball still has the motion of its last flight, which would add to
                    // the new impulse.
                    rb->setVelocity({});
                    rb->setAngularVelocity({});
                    rb->addForce(cam->transform().forward() * forceAmount, ForceMode::Impulse);
                }
            }
        }
    }
    co_await wait(kThrowLock);
    stop = false;
}

void BallThrow::RestartButton() { startSequence(reset()); }

Task BallThrow::reset() {
    if (ui::Button* b = ResetBtn.get()) b->interactable = false;
    // This flag makes the can ignore swipes; the lower-case stop is the separate lock between
    // throws.
    Stop = true;
    if (SceneObject* s = Shater.get()) s->setActive(true);
    co_await wait(1.0f);
    if (SceneObject* c = InstantiateContainer.get()) scene().destroy(*c);
    InstantiateContainer = nullptr;
    for (auto& ref : Balls)
        if (SceneObject* b = ref.get()) b->setActive(false); // back to the pool
    // The list must be emptied with the balls switched off, or takeBall() could treat them as
    // still out.
    Balls.clear();
    Caught = 0;
    showCount();
    co_await wait(0.2f);
    spawnContainer();
    co_await wait(1.0f);
    if (SceneObject* s = Shater.get()) s->setActive(false);
    Stop = false;
    if (ui::Button* b = ResetBtn.get()) b->interactable = true;
}

void BallThrow::caught(SceneObject& ball) {
    ThrownBall* t = ball.get<ThrownBall>();
    // A ball can enter the trigger again after a bounce; the flag holds until the next throw
    // clears it.
    if (!t || t->counted) return;
    t->counted = true;
    ++Caught;
    showCount();
    kit::feedback(engine(), CatchSound);
}

void BallThrow::showCount() {
    ui::Text* t = counter.get();
    if (!t) return;
    // Sixteen characters hold any 32-bit int: at most 11 with the sign, plus the terminator.
    std::snprintf(m_text, sizeof m_text, "%d", Caught);
    if (t->text != m_text) t->text.assign(m_text);
}

void ThrownBall::onContactBegin(const Contact& contact) {
    if (contact.relativeVelocity.length() < kKnockSpeed) return;
    if (app::UIHandler::isOnSound)
        if (AudioSource* s = Knock.get()) {
            // Loudness grows with impact speed: 2 gives 0.25, 4 gives 0.5, and from 8 up it stays
            // at 1.
            s->volume = std::min(1.0f, contact.relativeVelocity.length() / 8.0f);
            s->play();
        }
}

void ContainerCatch::onTriggerEnter(const TriggerEvent& e) {
    if (!BallThrow::_instance || !e.other) return;
    // The tag sits on the body's object, so that is preferred over the collider's own object.
    SceneObject* ball = e.otherBody ? &e.otherBody->object() : e.other;
    if (ball->compareTag(kBallTag)) BallThrow::_instance->caught(*ball);
}

void throwManager::onStart() {
    isThrown = false;
    engine().input().mouseActsAsTouch = true;
    m_home = transform().position();
    m_homeTurn = transform().rotation();
    startSequence(ready());
}

Task throwManager::ready() {
    // The fb:: prefix is needed because the member named wait hides the function.
    co_await fb::wait(wait);
    IsReady = true;
}

void throwManager::onFrame() {
    Camera* cam = Camera::main(engine());
    if (!cam) return;
    Input& input = engine().input();
    const Vec2 p = input.pointerPosition();
    spawnPosition = cam->screenToWorldPoint({p.x, p.y, kSpawnDepth});
    if (!IsReady || spawnPosition.y >= RestrictedArea || isThrown) return;
    const bool resetting = BallThrow::_instance && BallThrow::_instance->Stop;
    if (input.pointerDown() && !resetting)
        startPos = cam->screenToWorldPoint({-0.5f * p.x, -0.5f * p.y, zDistance});
    if (input.pointerUp() && !resetting) {
        endPos = cam->screenToWorldPoint({-p.x, -p.y, zDistance});
        // Both points come from the same depth, so without this their difference would have no
        // part along the view direction; the new z gives the push its depth.
        endPos.z = cam->nearClip;
        const Vec3 d = startPos - endPos;
        const float d2 = d.sqrLength();
        // Lengths are compared squared: 20 gives 400 and is refused, 25 gives 625 and pushes with
        // a force of 625.
        if (d2 > kMinSwipe2) {
            if (RigidBody* rb = object().get<RigidBody>()) rb->addForce(d.normalized() * d2);
            isThrown = true;
            if (AudioSource* s = PlayThrowSound.get()) s->play();
            startSequence(respawn());
        }
    }
}

Task throwManager::respawn() {
    co_await fb::wait(1.5f);
    co_await fb::wait(5.0f);
    // A fresh one takes this one's place, so there is always something to fling.
    if (Respawn) scene().spawn(*Respawn, m_home, m_homeTurn);
    // This comes last because the spawn above still reads this component's members.
    scene().destroy(object());
}

} // namespace fb::throwing
