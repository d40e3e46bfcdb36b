/*
 * Tosses a coin, names the side it lands on and keeps the camera on it. Coin turns an upward swipe
 * into a push and a random tumble, while CoinFlip picks its side first and sets the coin to match.
 * CoinReadout knows neither of them: it watches the body's speed and tilt, so it reports both
 * kinds of flip. On the camera, CameraRotation only supplies an angle; CameraFollow turns that
 * into a position and CameraController aims from there, both in the late frame.
 */
#include "flip/coin_flip.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "flip/flip_look.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"

#include <cmath>

namespace fb::flip {

// ---------------------------------------------------------------- Coin

void Coin::onStart() {
    if (!coinRigidbody) coinRigidbody = object().get<RigidBody>();
    kit::startFeedback(engine());
}

// Ended uses the position of the last move. The distance takes in sideways travel as well, but the
// finger must end higher than it began: 400 pixels give a force of 200, while 50 or fewer give no
// toss.
void Coin::onFrame() {
    Input& in = engine().input();
    if (in.touchCount() == 0) return;
    const Touch& t = in.touch(0);
    switch (t.phase) {
    case TouchPhase::Began:
        fingerDownPos = fingerUpPos = t.position;
        break;
    case TouchPhase::Moved:
        fingerUpPos = t.position;
        break;
    case TouchPhase::Ended: {
        const float d = Vec2::distance(fingerDownPos, fingerUpPos);
        if (d > swipeThreshold && fingerUpPos.y > fingerDownPos.y) CoinToss(d * 0.5f);
        break;
    }
    default:
        break;
    }
}

// There is no torque about the vertical, so the coin tumbles rather than twirls. isGrounded is
// cleared here and not left to onContactEnd(), or a second toss could get in before the contact is
// reported as ended.
void Coin::CoinToss(float force) {
    if (!isGrounded) return;
    RigidBody* body = coinRigidbody.get();
    if (!body) return;
    Random& random = engine().random();
    body->addForce({0, force, 0});
    body->addTorque(
        {float(random.range(minXTorque, maxXTorque)), 0, float(random.range(minZTorque, maxZTorque))});
    isGrounded = false;
    kit::feedback(engine(), TossSound);
}

void Coin::onContactBegin(const Contact&) { isGrounded = true; }
void Coin::onContactEnd(const Contact&) { isGrounded = false; }

// ---------------------------------------------------------------- CoinFlip

void CoinFlip::onStart() {
    if (!rb) rb = object().get<RigidBody>();
}

void CoinFlip::onFrame() {
    if (!engine().input().keyDown(Key::Space) || isFlipping) return;
    isFlipping = true;
    isHeads = engine().random().value() > 0.5f;
    if (RigidBody* body = rb.get()) body->addForce(transform().up() * flipForce);
    startSequence(flip());
}

// The side was drawn when the key was pressed; this makes the coin agree with it. The spin is
// stopped before the rotation is set, as it would otherwise turn the coin away again. Only then
// may the next flip start.
Task CoinFlip::flip() {
    co_await wait(flipDuration);
    if (RigidBody* body = rb.get()) {
        body->setVelocity({});
        body->setAngularVelocity({});
    }
    // Flat, with the named side up (the coin never lies about the call).
    transform().setRotation(isHeads ? Quat::identity() : Quat::euler(180, 0, 0));
    isFlipping = false;
    engine().log().info(isHeads ? "Heads!" : "Tails!");
}

// ---------------------------------------------------------------- CoinReadout

void CoinReadout::onFrame() {
    RigidBody* body = coin.get();
    ui::Text* text = label.get();
    if (!body || !text) return;
    // Fast movement hides the label and restarts the wait. Speeds between kStill and kMoving do
    // neither: they leave the label as it is but do not count as lying still.
    if (body->velocity().length() > kMoving) {
        if (m_shown) text->object().setActive(false);
        m_shown = false;
        m_still = 0;
        return;
    }
    if (m_shown) return;
    // 0.95 is the cosine of about 18 degrees, so a coin standing on its edge is not read as a
    // side.
    const bool flat = std::fabs((body->rotation() * Vec3::up()).y) > 0.95f;
    const bool resting = body->velocity().length() < kStill && body->angularVelocity().length() < kSpin;
    // One bad frame sets the count back to 0. This keeps the top of a toss, where the speed passes
    // through zero for an instant, from being taken for a landing.
    m_still = flat && resting ? m_still + engine().time().deltaTime() : 0;
    if (m_still < kSettle) return;
    m_shown = true;
    text->text = sideUp(body->rotation());
    text->object().setActive(true);
    kit::feedback(engine(), LandSound);
}

// ---------------------------------------------------------------- camera

void CameraFollow::onLateFrame() {
    SceneObject* c = coin.get();
    if (!c) return;
    float swing = 0;
    if (const CameraRotation* r = object().get<CameraRotation>()) swing = r->angle;
    // The offset is turned about the vertical only, so the camera keeps its height and distance
    // while it swings round the coin.
    transform().setPosition(c->transform().position() + Quat::euler(0, swing, 0) * offset);
}

void CameraController::onStart() {
    if (SceneObject* t = target.get()) offset = transform().position() - t->transform().position();
}

void CameraController::onLateFrame() {
    // This replaces the rotation CameraRotation set earlier in the frame; the drag lasts through
    // its angle, which CameraFollow reads.
    if (SceneObject* t = target.get()) transform().lookAt(t->transform().position());
}

void CameraRotation::onFrame() {
    Input& in = engine().input();
    if (in.touchCount() != 1) {
        isDragging = false;
        return;
    }
    const Touch& t = in.touch(0);
    switch (t.phase) {
    case TouchPhase::Began:
        lastTouchPosition = t.position;
        isDragging = true;
        break;
    case TouchPhase::Moved:
        if (!isDragging) break;
        // Dragging up lowers the angle: 30 pixels from 0 give -30, and 200 stop at -80.
        // lastTouchPosition moves on even at a limit, so dragging back takes effect at once.
        angle = clamp(angle - (t.position.y - lastTouchPosition.y) * rotationSpeed, minRotationAngle,
                      maxRotationAngle);
        transform().setRotation(Quat::euler(0, angle, 0));
        lastTouchPosition = t.position;
        break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
        isDragging = false;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- scene

void buildCoinFlip(Scene& scene) {
    kit::StageOptions o;
    o.clear = Color::hex(0xBFD7FF);
    o.cameraPosition = {0, 1.0f, -1.6f};
    o.cameraAngles = {30, 0, 0};
    o.fieldOfView = 50;
    o.keyAngles = {55, -35, 0};
    kit::Stage stage = kit::makeStage(scene, o);

    addCoinTable(scene);

    auto& coin = scene.createObject("Coin");
    // Starts the coin 0.002 above the table top, which addCoinTable() puts at y = 0. isGrounded is
    // false until the coin drops and touches, so no toss is possible before that.
    coin.transform().setPosition({0, kCoinThickness * 0.5f + 0.002f, 0});
    addCoinLook(coin);
    auto& body = coin.add<RigidBody>();
    body.mass = 1.2f;
    body.maxAngularVelocity = 60;
    body.angularDrag = 1.0f;
    body.collisionDetection = CollisionDetection::Continuous;
    auto& collider = coin.add<MeshCollider>();
    collider.mesh = content::cylinder(kCoinRadius, kCoinThickness, 20);
    collider.convex = true;
    auto metal = std::make_shared<PhysicMaterial>();
    metal->dynamicFriction = 0.5f;
    metal->bounciness = 0.25f;
    collider.material = metal;

    auto& toss = coin.add<Coin>();
    toss.coinRigidbody = &body;
    toss.minXTorque = 14;
    toss.maxXTorque = 40;
    toss.minZTorque = -6;
    toss.maxZTorque = 7;
    auto& tossSound = scene.createObject("TossSound").add<AudioSource>();
    tossSound.clip = synth::whoosh(0.45f, 7);
    tossSound.playOnAwake = false;
    toss.TossSound = &tossSound;
    coin.add<CoinFlip>().rb = &body;

    SceneObject& cam = stage.camera->object();
    auto& follow = cam.add<CameraFollow>();
    follow.coin = &coin;
    follow.offset = o.cameraPosition - coin.transform().position();
    cam.add<CameraController>().target = &coin;
    cam.add<CameraRotation>();
    auto& fit = cam.add<ThrowCamera>(); // no target: only the view widened on an upright screen
    fit.landscapeFieldOfView = o.fieldOfView;
    fit.portraitFieldOfView = 76;

    auto& side =
        hudText(stage.canvas->object(), "Side", {0.5f, 1}, {700, 200}, {0, -170}, 130, Color::hex(0x2D2A4A));
    // The readout shares this label. Its m_shown starts true, so the prompt stays until the first
    // toss hides it.
    side.text = "Swipe up!";

    auto& readout = scene.createObject("CoinReadout").add<CoinReadout>();
    readout.coin = &body;
    readout.label = &side;
    auto& land = scene.createObject("LandSound").add<AudioSource>();
    land.clip = synth::chime(2093.0f, 5);
    land.playOnAwake = false;
    land.volume = 0.6f;
    readout.LandSound = &land;
}

Image coinFlipIcon(int size) {
    return paint::iconTile(size, Color::hex(0x7C8CF8), Color::hex(0x3546B8), paintCoin);
}

} // namespace fb::flip
