/*
 * Runs the colouring page's progress: counting, celebrating and changing picture. onFrame() turns
 * painted cells into a count and a bar value, and a full enough bar starts celebrate(). Both
 * celebrate() and ResetCount() end in a scene reload, after which onStart() clears the page and
 * shows the picture held in the static FrameNo. That static carries the choice across the reload,
 * so it must be set before the reload runs.
 */
#include "toys/painting/painting_counter.h"

#include "app/ui_handler.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/selectable.h"
#include "toys/kit/chooser.h"
#include "toys/kit/feedback.h"

#include <cstdio>

namespace fb::painting {

int PaintingCounter::FrameNo = 0;

namespace {
// Scene reloads leave FrameNo alone; this hook is what puts it back to the first picture.
StaticReset s_reset([] { PaintingCounter::FrameNo = 0; });
} // namespace

void PaintingCounter::onCreate() { kit::PointerPick::singleTouch(engine()); }

void PaintingCounter::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
    if (PaintableTexture* page = p3d.get()) page->clear();
    // With no pictures at all even 0 is out of range: the error is logged, and the empty test
    // below keeps Frame[0] from being read.
    if (FrameNo < 0 || FrameNo >= int(Frame.size())) {
        log().error("Painting: no picture ", FrameNo, " (", Frame.size(), " pictures); showing picture 0");
        FrameNo = 0;
    }
    if (!Frame.empty()) ActivePaint(Frame[size_t(FrameNo)].get());
    kit::highlightChosen(Btns, FrameNo);
    showCount();
}

void PaintingCounter::onFrame() {
    if (!interactable || !engine().input().pointerHeld()) return;
    Camera* cam = m_pick.camera();
    if (!cam) return;
    RaycastHit hit;
    // One ray a frame counts at most one cell. The mask leaves out the page's own layer.
    if (Physics3D::of(engine()).raycast(cam->screenPointToRay(engine().input().pointerPosition()), hit, 1000,
                                        mask)) {
        if (auto* box = hit.object->get<BoxCollider>()) box->setEnabled(false);
        ++NoOfPopIts;
        showCount();
        // Not behind the sound switch: with sound off the master volume silences it.
        if (AudioSource* s = SquezSound.get()) s->play();
        if (ui::Slider* bar = FillBar.get()) bar->setValue(bar->value() + FillAmount);
    }
    // A float sum of FillAmount steps lands a hair under the mark it should reach.
    if (ui::Slider* bar = FillBar.get(); bar && bar->value() >= kThreshold - 1e-4f)
        startSequence(celebrate());
}

Task PaintingCounter::celebrate() {
    // Cleared before the first wait, so onFrame() returns early and cannot start a second
    // celebration while the bar is still full.
    interactable = false;
    NoOfPopIts = 0;
    if (SceneObject* c = Celebrations.get()) c->setActive(true);
    // Locked picture buttons cannot start a competing reload through ResetCount().
    for (auto& b : buttons)
        if (ui::Button* button = b.get()) button->interactable = false;
    co_await wait(kCelebration);
    interactable = true;
    engine().scenes().reload();
}

void PaintingCounter::ResetCount(int f) {
    for (auto& p : Pops)
        if (SceneObject* o = p.get())
            if (auto* box = o->get<BoxCollider>()) box->setEnabled(true);
    NoOfPopIts = 0;
    showCount();
    // A bar left near the threshold could otherwise set off celebrate() during the delay before
    // the reload.
    if (ui::Slider* bar = FillBar.get()) bar->setValue(0);
    FrameNo = f;
    if (app::UIHandler::isOnSound)
        if (app::UIHandler* h = uih.get()) h->playClick();
    startSequence(reloadSoon());
}

Task PaintingCounter::reloadSoon() {
    co_await wait(kChooseDelay);
    engine().scenes().reload();
}

// Hides every picture first, then shows the target; a null target leaves them all hidden.
void PaintingCounter::ActivePaint(SceneObject* target) {
    for (auto& f : Frame)
        if (SceneObject* o = f.get()) o->setActive(false);
    if (target) target->setActive(true);
}

// Takes all cells out of play and zeroes the count, but leaves FillBar at its value.
void PaintingCounter::Popss() {
    for (auto& p : Pops)
        if (SceneObject* o = p.get()) {
            if (auto* box = o->get<BoxCollider>()) box->setEnabled(false);
            if (auto* r = o->get<MeshRenderer>()) r->setEnabled(false);
        }
    NoOfPopIts = 0;
    interactable = true;
    showCount();
}

void PaintingCounter::ResetCounter(int count) {
    NoOfPopIts = count;
    showCount();
}

void PaintingCounter::showCount() {
    if (ui::Text* t = TextCounter.get()) {
        // The longest int, -2147483648, needs 12 bytes with its terminator, so m_text's 16 are
        // enough.
        std::snprintf(m_text, sizeof m_text, "%d", NoOfPopIts);
        if (t->text != m_text) t->text.assign(m_text);
    }
}

} // namespace fb::painting
