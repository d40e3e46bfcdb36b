/*
 * Turns the pointer's sweep into pressed bubbles and counts them until the active board is done.
 * Each frame handles the pops first and then tests the count, so the last pop starts Restart in
 * the same frame.
 */
#include "toys/pop/raycast_mouse_pop_it.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "toys/kit/feedback.h"

namespace fb::pop {

bool RaycastMousePopIt::boardActive(int i) const {
    SceneObject* b = Popit[size_t(i)].get();
    return b && b->activeInHierarchy();
}

void RaycastMousePopIt::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
    cam = m_pick.camera();
}

void RaycastMousePopIt::onFrame() {
    if (engine().input().pointerHeld()) {
        // Passed on again in each held frame, so a change to the public cam field takes effect.
        m_pick.setCamera(cam.get());
        m_pick.sweep(engine(), mask, [this](SceneObject& hit) { popBubble(hit); });
    }
    const bool done =
        (boardActive(0) && NoOfPopIts > kBoard0Pops - 1) || (boardActive(1) && NoOfPopIts > kBoard1Pops - 1);
    // The counter is not reset before the reload: start the sequence once.
    if (done && !m_restarting) {
        m_restarting = true;
        startSequence(Restart());
    }
}

void RaycastMousePopIt::popBubble(SceneObject& bubble) {
    Transform& t = bubble.transform();
    Vec3 p = t.localPosition();
    if (boardActive(0)) {
        p.z = kBoard0Depth;
        t.setLocalPosition(p);
    }
    if (boardActive(1)) {
        p.z = kBoard1Depth;
        t.setLocalPosition(p);
    }
    if (auto* a = bubble.get<Animator>()) a->setEnabled(true);
    // Without its collider the bubble can't be hit again by a finger resting on it, so one bubble
    // can't raise the counter twice.
    if (auto* c = bubble.get<BoxCollider>()) c->setEnabled(false);
    ++NoOfPopIts;
    kit::feedback(engine(), PopItSound);
}

Task RaycastMousePopIt::Restart() {
    for (auto& f : Flip)
        if (Animator* a = f.get()) a->setEnabled(true);
    co_await wait(1.0f);
    engine().scenes().load(engine().scenes().activeIndex());
}

} // namespace fb::pop
