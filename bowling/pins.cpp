/*
 * Decides when a pin counts as fallen and returns it between throws. onFrame reports a fall once
 * through pinDown and sets m_isDown, which steers the rest: clearing lifts standing pins, removing
 * puts them back but moves fallen ones far away, and resetting stands either kind up again.
 * PinSetter plays the matching animations, and the pit trigger reports the ball.
 */
#include "bowling/pins.h"

#include <algorithm>
#include <cmath>

#include "bowling/game_script.h"
#include "bowling/rules.h"
#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/physics/rigid_body.h"

namespace BowlingKit {

using B = BaseGameManager;

// ---------------------------------------------------------------- Pin
void Pin::onCreate() {
    m_initalPos = transform().position();
    m_initalRot = transform().rotation();
    m_rigidBody = get<fb::RigidBody>();
}

void Pin::onEnable() { m_hub.on(); }
void Pin::onDisable() { m_hub.off(); }

void Pin::onFrame() {
    auto* body = m_rigidBody.get();
    // A lifted pin is kinematic and must not be counted as displaced.
    if (!body || body->isKinematic) return;
    const float d = fb::Vec3::distance(transform().position(), m_initalPos);
    // A turn whose quaternion has a component q about a level axis tips the pin by 2 asin(q).
    const float leanLimit = 2 * std::asin(std::clamp(pinWobbleRotZ, 0.0f, 1.0f)) * 57.29578f;
    if (rules::tiltDegrees(transform().rotation()) > leanLimit && !m_isDown) {
        // Tested before the increment and not reset when the pin rights itself: with
        // pinWobbleFrames 10, the twelfth leaning frame since it was last stood up counts as a
        // fall.
        if (m_pinWobbleCounter > pinWobbleFrames) {
            B::pinDown();
            m_isDown = true;
        }
        m_pinWobbleCounter += 1;
    }
    if (d > deltaChange && !m_isDown) {
        B::pinDown();
        m_isDown = true;
    }
}

void Pin::onContactBegin(const fb::Contact& c) {
    if (c.other && c.other->compareTag("toy"))
        if (auto* s = BallHitSound.get()) s->play();
}

void Pin::onClearPins(bool pinsUp) {
    if (!m_isDown) handlePins(pinsUp);
}

void Pin::handlePins(bool pinsUp) {
    if (!pinsUp) return;
    log().info("Pins Reset");
    liftPins();
}

void Pin::liftPins() {
    // Physics lets go of the pin first so that it does not work against the lift.
    if (auto* body = m_rigidBody.get()) body->isKinematic = true;
    m_lift.kill();
    m_lift = fb::tween::moveY(transform(), m_initalPos.y + 1, 2).setDelay(2 * delayTime);
}

void Pin::standUp() {
    m_lift.kill();
    transform().setPositionAndRotation(m_initalPos, m_initalRot);
    m_pinWobbleCounter = 0;
    if (auto* body = m_rigidBody.get()) {
        body->isKinematic = false;
        body->setVelocity({});
        body->setAngularVelocity({});
    }
}

void Pin::onRemovePin() {
    if (m_isDown) {
        m_lift.kill();
        auto p = transform().position();
        // Moved away instead of destroyed, so onResetPin can stand it up again; m_isDown stays
        // set, so the distance is not reported.
        transform().setPosition({p.x, p.y, 5000});
        m_pinWobbleCounter = 0;
        return;
    }
    standUp();
}

void Pin::onResetPin() {
    standUp();
    m_isDown = false;
    if (auto* game = GameScript::ins.get()) {
        if (auto* l = game->RemainingThrow.get()) l->setText("2");
        startSequence(afterFewSec());
    }
}

fb::Task Pin::afterFewSec() {
    // The second write replaces a text that another handler set in the meantime.
    co_await fb::wait(0.001f);
    if (auto* game = GameScript::ins.get())
        if (auto* l = game->RemainingThrow.get()) l->setText("2");
}

// ---------------------------------------------------------------- PinSetter
void PinSetter::onEnable() { m_hub.on(); }
void PinSetter::onDisable() { m_hub.off(); }

namespace {
void playOn(const fb::Ref<fb::Animation>& a) {
    if (auto* anim = a.get()) {
        anim->object().setActive(true);
        anim->play();
    }
}
} // namespace

void PinSetter::onSetPins(bool) { playOn(assembly); }
void PinSetter::onSweepPins() { playOn(sweeper); }

// ---------------------------------------------------------------- BowlingPitTrigger
void BowlingPitTrigger::onTriggerEnter(const fb::TriggerEvent& e) {
    if (e.other && e.other->name().find("Ball") != std::string::npos) B::ballHitBowlingPit(triggerID);
}

} // namespace BowlingKit
