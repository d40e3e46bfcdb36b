/*
 * Runs the popping game. Each frame lowers the meter, sweeps the held pointer over the balloons
 * and then tests the pop count; enough pops start RestartGame, which celebrates over several
 * frames and brings the next set. Popped balloons are switched off, not destroyed, so a set is
 * refilled by switching them on again. The count is a static shared by all toys, so it must be
 * reset for each new scene.
 */
#include "toys/balloons/balloon_wall.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "toys/balloons/balloon_look.h"
#include "toys/kit/feedback.h"

namespace fb::balloons {

int BalloonDestroy::NoOfBallons = 0;

namespace {
// A static outlives the engine, so StaticReset::resetAll needs this entry to bring the count back
// to 0.
StaticReset s_reset([] { BalloonDestroy::NoOfBallons = 0; });
} // namespace

void ActiveBallons::show(bool on) {
    for (auto& b : Ballons)
        if (SceneObject* o = b.get()) o->setActive(on);
}

void BalloonDestroy::onCreate() {
    kit::PointerPick::singleTouch(engine());
    meter.bind(*this);
}

void BalloonDestroy::onStart() {
    NoOfBallons = 0;
    kit::startFeedback(engine());
    m_pick.begin(engine());
    if (Balloons.empty()) {
        log().error("No objects assigned to objectsToActivate!");
        return;
    }
    meter.subscribe();
    meter.showFirstEmoji();
    ActivateRandomObject();
    // Set last: after the early return above it stays false and onFrame does nothing.
    m_ready = true;
}

void BalloonDestroy::onFrame() {
    if (!m_ready) return;
    Input& input = engine().input();
    meter.fall(input);
    if (input.pointerHeld()) m_pick.sweep(engine(), mask, [this](SceneObject& hit) { popBalloon(hit); });
    // Tested after the sweep, so the sixteenth pop counts in its own frame. Using > rather than ==
    // also covers a sweep that pops several balloons at once.
    if (NoOfBallons > kPopsPerSet - 1) startSequence(RestartGame());
}

void BalloonDestroy::popBalloon(SceneObject& balloon) {
    balloon.setActive(false);
    look::burst(Destroy_Particle.get(), balloon, burstCount);
    ++NoOfBallons;
    kit::feedback(engine(), BalloonBlastSound);
    // With the scene's DecreasePoint of 0.0025 a pop asks for a rise of 0.0525.
    meter.rise(meter.DecreasePoint + 0.05f);
}

Task BalloonDestroy::RestartGame() {
    NoOfBallons = 0; // at once, so the frame's test does not start another
    // The references are looked up afresh after the wait, since objects may have gone in those two
    // seconds.
    if (SceneObject* c = CompleteParticle.get()) c->setActive(true);
    if (Animator* a = cheer.get()) a->setEnabled(true);
    if (AudioSource* s = ConfettisSound.get()) s->play();
    co_await wait(kCelebration);
    if (AudioSource* s = ConfettisSound.get()) s->stop();
    ActivateRandomObject();
    if (SceneObject* c = CompleteParticle.get()) c->setActive(false);
    if (Animator* a = cheer.get()) a->setEnabled(false);
}

void BalloonDestroy::ActivateRandomObject() {
    const int n = int(Balloons.size());
    if (n == 0) return;
    if (n == 1) {
        if (SceneObject* only = Balloons[0].get()) only->setActive(true);
        lastActivatedObject = Balloons[0];
        return;
    }
    int pick;
    // Draws again until the set differs from the last one. This needs at least two sets, which is
    // why a single set is handled above; with one the loop would never end.
    do
        pick = engine().random().range(0, n);
    while (Balloons[size_t(pick)] == lastActivatedObject.get());
    if (SceneObject* last = lastActivatedObject.get()) last->setActive(false);
    if (SceneObject* next = Balloons[size_t(pick)].get()) next->setActive(true);
    lastActivatedObject = Balloons[size_t(pick)];
}

void BalloonDestroy::BalloonSelector(int Select) {
    if (Select < 0 || Select >= int(Balloons.size())) {
        log().error("BalloonSelector: no balloon set ", Select, " (", Balloons.size(), " sets)");
        return;
    }
    // One pop is counted in advance, so fifteen more bring the celebration.
    NoOfBallons = 1;
    for (size_t i = 0; i < Balloons.size(); ++i)
        if (SceneObject* s = Balloons[i].get()) s->setActive(int(i) == Select);
    // Refills every balloon directly, which also covers a chosen set that was already showing.
    for (auto& b : AllBalloons)
        if (SceneObject* o = b.get()) o->setActive(true);
}

SceneObject* BalloonDestroy::shownSet() const {
    for (auto& s : Balloons)
        if (SceneObject* o = s.get(); o && o->activeSelf()) return o;
    return nullptr;
}

} // namespace fb::balloons
