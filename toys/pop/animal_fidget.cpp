/*
 * Turns a held pointer into popped bubbles and a full board into a timed refill, choosing the
 * behaviour from the active scene index each time it is needed. A frame runs from the sweep to
 * popBubble to the counter, and the completion test then hands over to a sequence that calls the
 * board's OnEnabler. Popping and refilling are mirror images: one turns a bubble's animator on and
 * its collider off, the other reverses both, so a change to one side needs its match on the other.
 */
#include "toys/pop/animal_fidget.h"

#include "app/ui_handler.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/ui/selectable.h"
#include "toys/kit/chooser.h"
#include "toys/kit/feedback.h"

#include <stdexcept>

namespace fb::pop {

// Entry i belongs to AllPopIts[i] and is in the board's local space, so the order of the bubbles
// in the scene matters.
const std::array<BubblePlacement, 11> kKidsLayout = {{
    {{-0.228f, 0.034f, 2.523f}, {1.6253603f, 1.6253601f, 1.62536f}},
    {{1.346f, 0.041f, -3.258f}, {1.6253603f, 1.6253601f, 1.62536f}},
    {{-1.1259999f, 0.048f, -2.175f}, {1.6253603f, 1.6253601f, 1.62536f}},
    {{-1.1259999f, 0.042f, -3.075f}, {1.6253603f, 1.6253601f, 1.62536f}},
    {{0.829f, 0.004999995f, 0.85100055f}, {3.74036f, 3.740361f, 3.740361f}},
    {{-1.351f, 0.048f, -0.566f}, {2.3612301f, 2.3612306f, 2.3612301f}},
    {{-1.031f, 0.012000084f, 0.8250005f}, {2.765089f, 2.7650888f, 2.765089f}},
    {{0.156f, 0.009000063f, -0.91300046f}, {3.050308f, 3.05031f, 3.05031f}},
    {{1.511f, 0.052f, -0.528f}, {2.0518682f, 2.0518682f, 2.0518682f}},
    {{-1.103f, 0.034f, 2.74f}, {1.6253603f, 1.6253601f, 1.62536f}},
    {{0.707f, 0.053f, -2.619f}, {1.6253603f, 1.6253601f, 1.62536f}},
}};

namespace {
bool pressedVariant(int index) { return index == kPressedBoardIndexA || index == kPressedBoardIndexB; }

// Accepts null, so a bubble or board that lacks the component is simply passed over.
void enable(Component* c, bool on) {
    if (c) c->setEnabled(on);
}

void setDepth(Transform& t, float z) {
    Vec3 p = t.localPosition();
    p.z = z;
    t.setLocalPosition(p);
}
} // namespace

// ---------------------------------------------------------------- NoOfPops

void NoOfPops::onEnable() {
    // The kids board is left out here, so code that shows it has to call OnEnabler itself.
    if (pressedVariant(engine().scenes().activeIndex())) refillPressed();
}

void NoOfPops::OnEnabler() {
    const int index = engine().scenes().activeIndex();
    if (pressedVariant(index)) {
        refillPressed();
    } else if (index == kKidsBoardIndex) {
        // Stops at the shorter of the two lists: with 14 bubbles the last three keep their place
        // and scale, but the loop below still makes them poppable.
        for (size_t i = 0; i < kKidsLayout.size() && i < AllPopIts.size(); ++i) {
            Transform& t = AllPopIts[i]->transform();
            t.setLocalPosition(kKidsLayout[i].position);
            t.setLocalScale(kKidsLayout[i].scale);
        }
        for (auto& b : AllPopIts) {
            enable(b->get<Animator>(), false);
            enable(b->get<BoxCollider>(), true);
        }
    }
}

void NoOfPops::refillPressed() {
    for (auto& b : AllPopIts) {
        Transform& t = b->transform();
        t.setLocalScale({1, 1, 1});
        enable(b->get<Animator>(), false);
        enable(b->get<BoxCollider>(), true);
        setDepth(t, ZPosition);
    }
}

// ---------------------------------------------------------------- AnimalFidget

int AnimalFidget::variant() const { return engine().scenes().activeIndex(); }

// `pop` must index a board in Popit that carries a NoOfPops. A bad index, a negative one included,
// throws from at(), and onFrame comes through here every frame.
NoOfPops& AnimalFidget::board(int index) const {
    NoOfPops* n = Popit.at(size_t(index))->get<NoOfPops>();
    if (!n) throw std::runtime_error("board without NoOfPops");
    return *n;
}

void AnimalFidget::onCreate() { kit::PointerPick::singleTouch(engine()); }

void AnimalFidget::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
    cam = m_pick.camera();
    engine().screen().shadowDistance = 30;
    meter.bind(*this);
    meter.showFirstEmoji();
}

void AnimalFidget::onFrame() {
    Input& input = engine().input();
    meter.fall(input);

    if (input.pointerHeld() && interactable) {
        // Passed on every frame, so a camera assigned to `cam` later takes effect at the next
        // sweep.
        m_pick.setCamera(cam.get());
        m_pick.sweep(engine(), mask, [this](SceneObject& hit) { popBubble(hit); });
    }

    // Tested after the sweep, so the last bubble completes the board in the same frame. One sweep
    // may pop several bubbles, hence >=. A target of 0 would hold on every frame and keep starting
    // sequences.
    if (NoOfPopIts >= board(pop).noofpopits) {
        if (variant() == kKidsBoardIndex) {
            startSequence(KidsFidget());
        } else {
            startSequence(Restart());
            if (AudioSource* a = Clapping.get()) a->play();
        }
    }
}

void AnimalFidget::popBubble(SceneObject& bubble) {
    const int index = variant();
    if (index == kPressedBoardIndexB) setDepth(bubble.transform(), kPressedDepth38);
    if (index == kPressedBoardIndexA) setDepth(bubble.transform(), kPressedDepth37);
    if (!pressedVariant(index) && index != kKidsBoardIndex) return;

    enable(bubble.get<Animator>(), true);
    // With its collider off the bubble cannot be hit again, so it counts once per fill.
    enable(bubble.get<BoxCollider>(), false);
    ++NoOfPopIts;
    kit::feedback(engine(), PopItSound);
    meter.rise(meter.DecreasePoint + 0.05f);
}

Task AnimalFidget::Restart() {
    interactable = false;
    // Zeroed before the first wait; otherwise the test in onFrame would still hold on the next
    // frame and start a second sequence.
    NoOfPopIts = 0;
    enable(Popit.at(size_t(pop))->get<Animator>(), true);
    co_await wait(0.5f);
    board(pop).OnEnabler();
    co_await wait(0.5f);
    SceneObject& b = *Popit.at(size_t(pop));
    enable(b.get<Animator>(), false);
    // Switching the board off and on runs NoOfPops::onEnable, which refills a pressed board once
    // more after the animator has stopped.
    b.setActive(false);
    b.setActive(true);
    interactable = true;
    if (AudioSource* a = Clapping.get()) a->stop();
}

Task AnimalFidget::KidsFidget() {
    if (AudioSource* a = Clapping.get()) a->play();
    NoOfPopIts = 0;
    if (!Flip.empty()) enable(Flip[0].get(), true);
    co_await wait(0.5f);
    board(pop).OnEnabler();
    co_await wait(0.5f);
    if (!Flip.empty()) enable(Flip[0].get(), false);
    SceneObject& b = *Popit.at(size_t(pop));
    b.setActive(false);
    b.setActive(true);
    if (AudioSource* a = Clapping.get()) a->stop();
}

void AnimalFidget::ActiveObject(SceneObject* Target) {
    if (!interactable || !Target) return;
    for (auto& b : Popit)
        b->setActive(false);
    Target->setActive(true);
    NoOfPops* n = Target->get<NoOfPops>();
    // PopNo must equal the board's position in Popit, since `pop` is used as an index there. A
    // target without NoOfPops leaves `pop` as it was.
    if (n) pop = n->PopNo;
    NoOfPopIts = 0;
    // Becoming active does not refill the kids board, and a half-popped board
    // could then never reach its target: refill it here.
    if (n && variant() == kKidsBoardIndex) n->OnEnabler();
    if (app::UIHandler::isOnSound)
        if (app::UIHandler* h = uih.get()) h->playClick();
}

void AnimalFidget::RandomPopIt() {
    if (Popit.empty()) return;
    pop = engine().random().range(0, int(Popit.size()));
    NoOfPopIts = 0;
    SceneObject& b = *Popit[size_t(pop)];
    // Read before setActive(true), which would make it true in every case. A pressed board that
    // was inactive is refilled by onEnable instead.
    const bool wasActive = b.activeSelf();
    b.setActive(true);
    // An already active board is not refilled by activation.
    if (wasActive || variant() == kKidsBoardIndex) board(pop).OnEnabler();
}

void AnimalFidget::GunNoFunction(int index) { kit::highlightChosen(Btns, index); }

} // namespace fb::pop
