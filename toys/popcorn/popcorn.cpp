/*
 * Turns a held pointer into popped kernels and refills the tray once all have gone. Each frame a
 * sphere cast may find one kernel, which is switched off and counted while a prepared piece is
 * placed over it and activated; that activation starts the piece's own puff-up entrance. When the
 * count reaches the number of kernels, a timed sequence takes over and blocks touches through
 * ResetCorn until it ends.
 */
#include "toys/popcorn/popcorn.h"

#include "app/ui_handler.h"
#include "engine/anim/animator.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "toys/kit/feedback.h"

#include <algorithm>
#include <cmath>

namespace fb::popcorn {

// The resting place is read at the moment of enabling, so a piece must be positioned before it is
// activated, or it would hop about its old spot.
void PuffIn::onEnable() {
    m_t = 0;
    m_rest = transform().localPosition();
    transform().setLocalScale({0, 0, 0});
}

void PuffIn::onFrame() {
    if (m_t >= kTime) return;
    m_t = std::min(kTime, m_t + engine().time().deltaTime());
    const float u = m_t / kTime;
    // Scale climbs to 1.2 times size at u = 0.6, then eases back: u = 0.3 gives 0.6, u = 0.8 gives
    // 1.1 and u = 1 gives 1.0.
    const float s = size * (u < 0.6f ? 1.2f * u / 0.6f : 1.2f - 0.2f * (u - 0.6f) / 0.4f);
    transform().setLocalScale({s, s, s});
    transform().setLocalPosition(m_rest + Vec3{0, hop * std::sin(u * kPi), 0});
}

void PopCorn::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
    // One counter per kind, which showPiece indexes without a check, so the kinds must be filled
    // in before the start.
    m_next.assign(PopCornAnimation.size(), 0);
    startSequence(intro());
}

Task PopCorn::intro() {
    co_await wait(kIntro);
    if (Animator* f = floweranimation.get()) {
        f->object().setActive(false);
        f->setEnabled(false);
    }
    if (Animator* r = ResetAnimation.get()) r->setEnabled(false);
}

void PopCorn::onFrame() {
    Input& input = engine().input();
    if (input.pointerHeld() && !ResetCorn) {
        if (Camera* cam = m_pick.camera()) {
            RaycastHit hit;
            const Ray ray = cam->screenPointToRay(input.pointerPosition());
            if (Physics3D::of(engine()).sphereCast(ray, SphereCastRadius, hit, kit::kPickDistance, mask))
                popKernel(*hit.object);
        }
    }
    if (!PopitItems.empty() && Popits >= int(PopitItems.size())) startSequence(ResetPopCorn());
}

void PopCorn::popKernel(SceneObject& kernel) {
    // With its collider off the kernel can't be hit and counted again while the finger stays on
    // it. The object itself stays active for the refill.
    if (auto* c = kernel.get<SphereCollider>()) c->setEnabled(false);
    if (auto* r = kernel.get<MeshRenderer>()) r->setEnabled(false);
    const Transform* spot = kernel.transform().child(0);
    // One unit out of the tray, towards the camera above it.
    showPiece((spot ? spot->position() : kernel.transform().position()) + Vec3{0, 1, 0});
    if (app::UIHandler::isOnSound && !Audio.empty())
        if (AudioSource* s = audioSource.get())
            s->playOneShot(Audio[size_t(engine().random().range(0, int(Audio.size())))], 1.0f);
    kit::feedback(engine(), nullptr); // the buzz alone, as the vibration switch allows
    ++Popits;
}

void PopCorn::showPiece(Vec3 at) {
    if (PopCornAnimation.empty()) return;
    const size_t k = size_t(engine().random().range(0, int(PopCornAnimation.size())));
    auto& kind = PopCornAnimation[k];
    if (kind.empty()) return;
    SceneObject* piece = kind[size_t(m_next[k])].get();
    // Steps round the ring: with 12 pieces, the thirteenth pop of a kind takes piece 0 again.
    m_next[k] = (m_next[k] + 1) % int(kind.size());
    if (!piece) return;
    piece->setActive(false); // restarts its entrance when it was showing
    piece->transform().setPosition(at);
    piece->setActive(true);
}

Task PopCorn::ResetPopCorn() {
    ResetCorn = true;
    if (Animator* r = ResetAnimation.get()) r->setEnabled(true);
    // Cleared before the first wait, since onFrame would otherwise see a full count again and
    // start another sequence.
    Popits = 0;
    co_await wait(1.0f);
    for (auto& k : PopitItems)
        if (SceneObject* o = k.get()) {
            // Kernels can be hit again from here, but ResetCorn holds touches off for two more
            // seconds.
            if (auto* c = o->get<SphereCollider>()) c->setEnabled(true);
            if (auto* r = o->get<MeshRenderer>()) r->setEnabled(true);
        }
    co_await wait(1.0f);
    if (Animator* r = ResetAnimation.get()) {
        r->object().setActive(false);
        r->object().setActive(true);
        r->setEnabled(false);
    }
    // The flourish's object went inactive after the intro: bring it back, or
    // enabling its animator would show nothing.
    if (Animator* f = floweranimation.get()) {
        f->object().setActive(true);
        f->setEnabled(true);
    }
    co_await wait(1.0f);
    if (Animator* f = floweranimation.get()) {
        f->setEnabled(false);
        f->object().setActive(false);
    }
    ResetCorn = false;
}

} // namespace fb::popcorn
