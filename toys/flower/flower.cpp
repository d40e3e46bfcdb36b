/*
 * While the pointer is held, onFrame picks an object on the petal layer and hands it to pluck,
 * which frees it, raises both counts and starts BlockClick to hold off the next pick. The member
 * counter belongs to one flower and triggers the reload; the static ResetCounter lives on through
 * it.
 */
#include "toys/flower/flower.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "toys/kit/feedback.h"

#include <cstdio>

namespace fb::flower {

int Flower::ResetCounter = 0;

namespace {
StaticReset s_reset([] { Flower::ResetCounter = 0; });
} // namespace

void Flower::onStart() {
    m_pick.begin(engine());
    Physics3D& physics = Physics3D::of(engine());
    // The old setting is read before it is overwritten, since onDestroy writes it back.
    m_wasIgnored = physics.getIgnoreLayerCollision(kPetalLayer, kPetalLayer);
    physics.ignoreLayerCollision(kPetalLayer, kPetalLayer, true);
    m_switched = true;
    kit::startFeedback(engine());
    showCount();
}

void Flower::onDestroy() {
    // The switch outlives the scene: put it back, so other toys keep their collisions.
    if (m_switched) Physics3D::of(engine()).ignoreLayerCollision(kPetalLayer, kPetalLayer, m_wasIgnored);
    m_switched = false;
}

void Flower::onFrame() {
    if (!engine().input().pointerHeld()) return;
    if (!Stop)
        if (SceneObject* hit = m_pick.under(engine(), mask)) pluck(*hit);
    // Runs right after pluck, so the fortieth petal starts the reload in its own frame.
    // m_reloading keeps later held frames from starting a second one during the wait.
    if (counter >= kPetalsPerFlower && !m_reloading) {
        m_reloading = true;
        startSequence(Reset());
    }
}

void Flower::pluck(SceneObject& petal) {
    if (auto* rb = petal.get<RigidBody>()) rb->isKinematic = false;
    petal.transform().translate({0, 0, -1}, Space::World);
    if (auto* c = petal.get<MeshCollider>()) c->setEnabled(false);
    kit::feedback(engine(), nullptr); // the buzz, as the vibration switch allows
    ++counter;
    ++ResetCounter;
    showCount();
    startSequence(BlockClick(kBlock));
    // Not behind the sound switch: with sound off the master volume silences it.
    if (AudioSource* s = FlowerPlay.get()) s->play();
}

Task Flower::BlockClick(float seconds) {
    Stop = true;
    co_await wait(seconds);
    Stop = false;
}

Task Flower::Reset() {
    co_await wait(kReload);
    engine().scenes().reload();
}

void Flower::ResetCounterText() {
    ResetCounter = 0;
    showCount();
}

void Flower::showCount() {
    if (ui::Text* t = CounterText.get()) {
        // Sixteen bytes hold the longest 32-bit value, "-2147483648", with its terminator.
        std::snprintf(m_text, sizeof m_text, "%d", ResetCounter);
        if (t->text != m_text) t->text.assign(m_text);
    }
}

} // namespace fb::flower
