/*
 * Drives the wall and the floating balloon scenes with simulated presses, drags and stepped time,
 * then checks the pop count, active flags, meter and sounds. BalloonScene starts one of the two
 * scenes and aims each tap by projecting a balloon's body through the main camera. The wall's
 * count is a static member, so the tests read it from the class and rely on a scene start to give
 * it a known value. One test builds a bare scene of its own to see how the wall behaves without
 * sets.
 */
#include "app/ui_handler.h"
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "engine/facilities/haptics.h"
#include "engine/ui/slider.h"
#include "tests/support/engine_fixture.h"
#include "toys/balloons/balloon_scenes.h"
#include "toys/balloons/balloon_wall.h"
#include "toys/balloons/floating_balloons.h"
#include "toys/kit/tests/toy_scene.h"

#include <gtest/gtest.h>

namespace fb::balloons {
namespace {

// The numbers here are the ones BalloonScene takes as `index`: 0 for the wall, 1 for the floating
// balloons.
BuildList balloonList() {
    BuildList b;
    b.set(0, kBalloonWallScene, buildBalloonWall);
    b.set(1, kFloatingBalloonsScene, buildFloatingBalloons);
    return b;
}

/// A balloon scene, started, with an audio system that plays into nothing.
struct BalloonScene {
    test::TestEngine t;
    explicit BalloonScene(int index = 0, bool sound = true, bool vibrate = true) : t(balloonList(), index) {
        kit::startToy(t, sound, vibrate);
    }
    Engine& e() { return t.engine(); }
    // The aim point is 0.819 up in the balloon's own space, so its position, turn and scale are
    // all applied before the projection to the screen.
    Vec2 screenOf(SceneObject& o) {
        // The body's middle, not the knot.
        const Vec3 c = o.transform().transformPoint({0, 0.63f * 1.3f, 0});
        return Camera::main(e())->worldToScreenPoint(c).xy();
    }
    void tapOn(SceneObject& o) {
        t.press(screenOf(o));
        t.release(screenOf(o));
    }
};

// A snapshot in the order of the set's own list. Popping does not shorten it, so a test can walk
// it by index while the balloons go inactive.
std::vector<SceneObject*> shownBalloons(BalloonDestroy& toy) {
    std::vector<SceneObject*> out;
    for (auto& b : toy.shownSet()->get<ActiveBallons>()->Ballons)
        if (b->activeSelf()) out.push_back(b.get());
    return out;
}

TEST(BalloonWall, SixteenPopsCelebrateThenShowAnotherFullSet) {
    BalloonScene s;
    auto* toy = s.e().scenes().findComponent<BalloonDestroy>();
    ASSERT_NE(toy, nullptr);
    SceneObject* first = toy->shownSet();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(toy->lastActivatedObject.get(), first);
    const float meter0 = toy->meter.value();

    auto balloons = shownBalloons(*toy);
    // Must stop the test on failure: the taps below index up to 15.
    ASSERT_GE(balloons.size(), 16u);
    for (int i = 0; i < 15; ++i)
        s.tapOn(*balloons[size_t(i)]);
    EXPECT_EQ(BalloonDestroy::NoOfBallons, 15);
    EXPECT_FALSE(balloons[0]->activeSelf());
    EXPECT_GT(toy->meter.value(), meter0);
    EXPECT_FALSE(toy->CompleteParticle->activeSelf());
    EXPECT_GE(Haptics::of(s.e()).requests().size(), 15u);

    s.tapOn(*balloons[15]);
    EXPECT_EQ(BalloonDestroy::NoOfBallons, 0); // reset at once: the celebration starts once
    EXPECT_TRUE(toy->CompleteParticle->activeSelf());
    EXPECT_TRUE(toy->ConfettisSound->isPlaying());
    EXPECT_EQ(toy->shownSet(), first);

    // The extra 0.1 s takes the clock past the end of the celebration instead of right onto it.
    s.t.advance(BalloonDestroy::kCelebration + 0.1f);
    EXPECT_FALSE(toy->CompleteParticle->activeSelf());
    EXPECT_FALSE(toy->ConfettisSound->isPlaying());
    SceneObject* next = toy->shownSet();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, first);
    EXPECT_FALSE(first->activeSelf());
    for (auto& b : next->get<ActiveBallons>()->Ballons)
        EXPECT_TRUE(b->activeSelf()); // full again
}

TEST(BalloonWall, ChosenSetCompletesAfterFifteenPops) {
    BalloonScene s;
    auto* toy = s.e().scenes().findComponent<BalloonDestroy>();
    SceneObject* random = toy->shownSet();
    // Picks a set that is not the one on show: 1 when set 0 is showing, otherwise 0.
    const int other = toy->Balloons[0].get() == random ? 1 : 0;
    s.tapOn(*shownBalloons(*toy)[0]); // a popped balloon comes back with the chooser
    toy->BalloonSelector(other);
    // This 1 is set by the chooser and is not left over from the tap: the sweep test sees the same
    // start without any earlier pop.
    EXPECT_EQ(BalloonDestroy::NoOfBallons, 1);
    EXPECT_EQ(toy->shownSet(), toy->Balloons[size_t(other)].get());
    EXPECT_EQ(toy->lastActivatedObject.get(), random); // unchanged
    for (auto& b : toy->AllBalloons)
        EXPECT_TRUE(b->activeSelf());

    auto balloons = shownBalloons(*toy);
    // Counting from 1, these 14 pops reach 15 and must not celebrate; the next one makes 16 and
    // does.
    for (int i = 0; i < 14; ++i)
        s.tapOn(*balloons[size_t(i)]);
    EXPECT_FALSE(toy->CompleteParticle->activeSelf());
    s.tapOn(*balloons[14]);
    EXPECT_TRUE(toy->CompleteParticle->activeSelf());

    // The call below is meant to log an error, so the log is muted first while errors are still
    // counted.
    s.t.muteLog();
    toy->BalloonSelector(99); // out of range: logged, nothing changes
    EXPECT_EQ(toy->shownSet(), toy->Balloons[size_t(other)].get());
    EXPECT_GE(s.t.errors(), 1);
}

TEST(BalloonWall, SweepPopsEveryBalloonPassedOnceAndSilentlyWithSoundOff) {
    BalloonScene s(0, /*sound=*/false);
    auto* toy = s.e().scenes().findComponent<BalloonDestroy>();
    toy->BalloonSelector(0); // the grid: four balloons in its top row
    auto row = shownBalloons(*toy);
    row.resize(4);
    const Vec2 a = s.screenOf(*row.front()), b = s.screenOf(*row.back());
    const Vec2 dir = (b - a).normalized();
    // The drag starts 40 short of the first balloon and ends 40 past the last, so all four are
    // crossed by the moving pointer and none is simply pressed.
    s.t.drag(a - dir * 40.0f, b + dir * 40.0f, 0.3f);
    // The chooser's starting 1 plus one for each balloon; a balloon counted twice during the sweep
    // would show here.
    EXPECT_EQ(BalloonDestroy::NoOfBallons, 1 + 4);
    for (auto* r : row)
        EXPECT_FALSE(r->activeSelf());
    EXPECT_FALSE(toy->BalloonBlastSound->isPlaying()); // not even started
}

// A camera and a wall with no sets assigned: the first step must log the problem, and a later tap
// must neither crash nor count.
TEST(BalloonWall, WithoutSetsItReportsAndStaysInert) {
    test::TestEngine t([](Scene& s) {
        s.createObject("Main Camera").setTag(kMainCameraTag);
        s.createObject("Wall").add<BalloonDestroy>();
    });
    t.muteLog();
    t.step();
    EXPECT_TRUE(t.logged("No objects assigned to objectsToActivate!"));
    t.tap({640, 360});
    EXPECT_EQ(BalloonDestroy::NoOfBallons, 0);
}

TEST(FloatingBalloons, BalloonsRiseAndOneTapPopsOneCountsItAndRaisesTheMeter) {
    BalloonScene s(1);
    auto* toy = s.e().scenes().findComponent<InstantiateObjects>();
    auto* ir = s.e().scenes().findComponent<InstantiateRandom>();
    ASSERT_TRUE(toy && ir);
    EXPECT_EQ(toy->flying(), 1); // the first one at once
    // 6.1 s covers two of the longest waits, so at least three balloons have been spawned: one at
    // 0 s, one by 3 s and one by 6 s.
    s.t.advance(2 * InstantiateObjects::kMaxWait + 0.1f);
    EXPECT_GE(toy->flying(), 3);
    int streams = 0;
    for (auto& g : ir->BubblesGenerator)
        streams += g->activeSelf();
    // Several generator turns fit in that time, but random picks may repeat, so only one running
    // stream is certain.
    EXPECT_GE(streams, 1); // one more every 1.5 s, never switched off

    // Stop spawning and wait until one balloon is well on screen.
    toy->stopAllSequences();
    SceneObject* b = nullptr;
    // Bounded, so a balloon that never reaches the middle fails the assertion below instead of
    // hanging the test.
    for (int i = 0; i < 600 && !b; ++i) {
        s.t.step();
        std::vector<FloatUp*> all;
        s.e().scenes().findComponents(all);
        for (auto* f : all)
            if (std::fabs(f->transform().position().y) < 1.5f) b = &f->object();
    }
    ASSERT_NE(b, nullptr);
    const float meter0 = toy->meter.value();
    // Held down: the pop happens on the frame the finger lands, once.
    s.t.press(s.screenOf(*b));
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(ir->Counter, 1);
    EXPECT_EQ(ir->count->text, "1");
    EXPECT_NEAR(toy->meter.value(), meter0 + toy->meter.DecreasePoint + 0.1f, 1e-4f);
    EXPECT_TRUE(toy->Sound->isPlaying());
    // The finger stays down for 30 more frames; the count must not move, because a pop needs a new
    // press.
    for (int i = 0; i < 30; ++i)
        s.t.step();
    EXPECT_EQ(ir->Counter, 1);
    s.t.release(s.screenOf(*b));

    // A popped balloon flies again: the pool makes no new copy while one is free.
    const int before = toy->flying();
    SceneObject* again = toy->spawnOne();
    // No frame runs between the two counts and the spawning sequence is stopped, so the one extra
    // balloon can only come from spawnOne.
    EXPECT_EQ(toy->flying(), before + 1);
    EXPECT_NE(again, nullptr);
}

} // namespace
} // namespace fb::balloons
