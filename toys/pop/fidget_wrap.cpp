/*
 * Pops bubbles by switching parts of them on and off, without an animator, and refills the whole
 * sheet from one short sequence. NoOfPopIts counts the current sheet and decides when to refill;
 * NoOfPopItsForReset feeds the text and is left alone by Restart.
 */
#include "toys/pop/fidget_wrap.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "toys/kit/feedback.h"

#include <charconv>

namespace fb::pop {

void FidgetWrap::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
    cam = m_pick.camera();
    meter.bind(*this);
    meter.subscribe();
    meter.showFirstEmoji();
}

void FidgetWrap::onFrame() {
    Input& input = engine().input();
    meter.fall(input);
    if (input.pointerHeld() && interactable) {
        m_pick.setCamera(cam.get());
        m_pick.sweep(engine(), mask, [this](SceneObject& hit) { popBubble(hit); });
    }
    // Every bubble shown is popped: a fresh sheet.
    if (!BubblesWrap.empty() && NoOfPopIts >= int(BubblesWrap.size())) startSequence(Restart());
}

void FidgetWrap::popBubble(SceneObject& bubble) {
    if (auto* r = bubble.get<MeshRenderer>()) r->setEnabled(false);
    if (auto* c = bubble.get<BoxCollider>()) c->setEnabled(false);
    if (Transform* look = bubble.transform().child(0)) look->object().setActive(true);
    ++NoOfPopIts;
    ++NoOfPopItsForReset;
    if (ui::Text* t = TextCounter.get()) {
        // A 32-bit int needs at most 11 characters, sign included, so to_chars cannot run out of
        // room.
        char digits[16];
        auto end = std::to_chars(digits, digits + sizeof digits, NoOfPopItsForReset).ptr;
        t->text.assign(digits, end);
    }
    kit::feedback(engine(), PopItSound);
    meter.rise(meter.DecreasePoint + 0.05f);
}

Task FidgetWrap::Restart() {
    interactable = false;
    // Zeroed before the wait, so the next frame does not start a second refill.
    NoOfPopIts = 0;
    co_await wait(0.01f);
    interactable = true;
    // No wait follows, so the whole sheet is refilled before another frame can sweep it.
    for (auto& b : BubblesWrap) {
        if (Transform* look = b->transform().child(0)) look->object().setActive(false);
        if (auto* r = b->get<MeshRenderer>()) r->setEnabled(true);
        if (auto* c = b->get<BoxCollider>()) c->setEnabled(true);
    }
}

} // namespace fb::pop
