/*
 * Lifts a ball while the pointer is held and plays the blowing effects that go with it.
 * BallsLerping carries its object towards endPoint in a sequence and switches the body's gravity
 * off and on, while BallFlewOnAir drives the fan, stream, sound and spin. In the code here the two
 * share no fields; each reads the pointer itself. Both save an engine-wide setting when they start
 * and put it back when destroyed.
 */
#include "toys/throw/floating_ball.h"

#include "app/ui_handler.h"
#include "engine/core/engine.h"
#include "engine/facilities/haptics.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "toys/kit/feedback.h"
#include "toys/kit/pick.h"

#include <algorithm>

namespace fb::throwing {

void BallsLerping::onStart() {
    Physics3D& physics = Physics3D::of(engine());
    m_savedGravity = physics.gravity();
    physics.setGravity(kLightGravity);
    m_started = true;
}

void BallsLerping::onDestroy() {
    // Without a start there is no saved gravity to put back.
    if (m_started) Physics3D::of(engine()).setGravity(m_savedGravity);
}

void BallsLerping::bodyGravity(bool on) {
    if (SceneObject* s = startPoint.get())
        if (RigidBody* rb = s->get<RigidBody>()) {
            rb->useGravity = on;
            // A sleeping body would not respond to the changed gravity until something else woke
            // it.
            rb->wakeUp();
        }
}

void BallsLerping::onFrame() {
    Input& input = engine().input();
    if (input.pointerDown()) {
        // The flag must be up before the sequence runs, since lift ends as soon as it finds it
        // down.
        isLerping = true;
        lerpStartTime = float(engine().time().time());
        startSequence(lift());
        bodyGravity(false);
    }
    if (input.pointerUp()) release();
}

// Gaining and losing focus both release, so a pointer-up missed while away cannot leave the ball
// held.
void BallsLerping::onFocus(bool) { release(); }

void BallsLerping::release() {
    isLerping = false;
    lerpStartTime = 0;
    bodyGravity(true);
}

Task BallsLerping::lift() {
    while (isLerping) {
        SceneObject* s = startPoint.get();
        SceneObject* e = endPoint.get();
        if (!s || !e) co_return;
        const Vec3 to = e->transform().position();
        if (lerpTime < kStep) {
            lerpTime = (float(engine().time().time()) - lerpStartTime) / lerpDuration;
            const Vec3 from = s->transform().position();
            transform().setPosition(from + (to - from) * std::clamp(lerpTime, 0.0f, 1.0f));
        } else {
            lerpTime = kStep;
            const Vec3 at = transform().position(), d = to - at;
            const float len = d.length();
            // The last step lands exactly on the target, which also avoids dividing by a zero
            // length. At four step lengths away, a quarter of the distance is covered.
            transform().setPosition(len <= kStep ? to : at + d * (kStep / len));
        }
        co_await nextFrame();
    }
}

void BallFlewOnAir::onStart() {
    engine().input().mouseActsAsTouch = true;
    // The old value must be read before singleTouch is called.
    m_multiTouchBefore = engine().input().multiTouchEnabled;
    m_started = true;
    kit::PointerPick::singleTouch(engine());
    kit::startFeedback(engine());
}

void BallFlewOnAir::onDestroy() {
    if (m_started) engine().input().multiTouchEnabled = m_multiTouchBefore;
}

void BallFlewOnAir::onFrame() {
    Input& input = engine().input();
    AudioSource* sound = Sound.get();
    ParticleSystem* stream = Stream.get();
    const bool blowing = input.pointerHeld() && isFanRotating;
    if (!input.pointerHeld() && sound) sound->volume = 0;
    if (blowing) {
        const float deg = rotationSpeed * engine().time().deltaTime();
        if (SceneObject* fan = fanTransform.get()) fan->transform().rotate(Vec3::up(), deg);
        if (SceneObject* ball = Ball.get()) {
            const Vec3 axis = random == 0 ? Vec3::left() : random == 1 ? Vec3::down() : Vec3::right();
            ball->transform().rotate(axis, deg);
        }
        if (sound) sound->volume = 1;
    }
    // The stream is switched only when its state differs, so play is not called again on each held
    // frame.
    if (stream && blowing != stream->isEmitting()) {
        if (blowing)
            stream->play();
        else
            stream->stop();
    }
    if (input.pointerDown()) {
        // The draw comes after the spin above, so a new axis first shows on the next frame.
        random = engine().random().range(0, 3);
        if (app::UIHandler::isOnVibrate) Haptics::of(engine()).pop();
    }
}

} // namespace fb::throwing
