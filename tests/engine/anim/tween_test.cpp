/*
 * Drives tweens on a single "Box" object, or on plain variables, and compares values and callback
 * counts at chosen times. A tween starts when it is created and moves as the engine advances. The
 * returned handle can pause, restart or kill it, and goes stale once the tween has ended, unless
 * auto-kill was turned off. Callbacks capture locals by reference, so those locals have to live as
 * long as the tween can still run.
 */
#include "engine/anim/tween.h"

#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

using test::TestEngine;

// 1/64 s frames keep every sum of frame times exact.
struct TweenTest : ::testing::Test {
    TweenTest() : t([](Scene& s) { s.createObject("Box"); }) { t.setFrameTime(1.0f / 64.0f); }
    SceneObject& box() { return *t.find("Box"); }
    TestEngine t;
};

TEST_F(TweenTest, MoveReachesTargetAtItsDurationAndCompletesOnce) {
    int completed = 0;
    // Linear easing makes half the time half the way: x is 1 after 0.25 s of 0.5 s.
    Tween tw = tween::move(box().transform(), {2, 0, 0}, 0.5f).setEase(Ease::Linear).onComplete([&] {
        ++completed;
    });
    t.advance(0.25f);
    EXPECT_NEAR(box().transform().position().x, 1.0f, 1e-5f);
    EXPECT_TRUE(tw.isPlaying());
    EXPECT_EQ(completed, 0);
    t.advance(0.25f);
    EXPECT_EQ(box().transform().position(), Vec3(2, 0, 0));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tw.alive());
    t.advance(0.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(TweenSystem::of(t.engine()).activeCount(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndDelayHoldsTheStart) {
    // The delay comes on top of the duration, so the move runs from 0.25 s to 0.75 s.
    tween::moveLocalY(box().transform(), 4, 0.5f).setDelay(0.25f);
    t.advance(0.25f);
    EXPECT_EQ(box().transform().localPosition().y, 0.0f);
    t.advance(0.25f);
    EXPECT_NEAR(box().transform().localPosition().y, 4 * 0.75f, 1e-5f); // out-quad at half time
    t.advance(0.25f);
    EXPECT_EQ(box().transform().localPosition().y, 4.0f);
}

TEST_F(TweenTest, YoyoLoopsGoBackAndForthAndCompleteAfterTheLastPlay) {
    // Starts outside the tween's range, so a setter that is never called would be noticed.
    float v = -1;
    int steps = 0, completed = 0;
    tween::value(t.engine(), 0.0f, 1.0f, 0.25f, [&](float x) { v = x; })
        .setEase(Ease::Linear)
        .setLoops(3, LoopType::Yoyo)
        .onStepComplete([&] { ++steps; })
        .onComplete([&] { ++completed; });
    t.advance(0.125f);
    EXPECT_NEAR(v, 0.5f, 1e-5f);
    // One and a half plays are done. The value equals the one at 0.125 s, and only the step count
    // tells the way back from the way out.
    t.advance(0.25f); // 0.375: halfway back
    EXPECT_NEAR(v, 0.5f, 1e-5f);
    EXPECT_EQ(steps, 1);
    t.advance(0.125f); // 0.5: back at the start
    EXPECT_NEAR(v, 0.0f, 1e-5f);
    t.advance(0.25f); // third play ends forwards
    // With yoyo an odd number of plays ends at the target; an even number would end at the start.
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, IgnoringTheTimeScaleRunsWhileTheGameIsPaused) {
    float scaled = 0, unscaled = 0;
    tween::value(t.engine(), 0.0f, 1.0f, 0.5f, [&](float x) { scaled = x; });
    tween::value(t.engine(), 0.0f, 1.0f, 0.5f, [&](float x) { unscaled = x; }).setIgnoreTimeScale();
    t.engine().time().setTimeScale(0);
    t.advance(0.5f);
    EXPECT_EQ(unscaled, 1.0f);
    EXPECT_EQ(scaled, 0.0f);
}

TEST_F(TweenTest, DestroyingTheOwnerKillsTheTweenWithoutCallbacks) {
    int calls = 0;
    // The box owns this tween through its transform, while the one below is owned by a component.
    // Destroying either kind of owner has to end its tween.
    Tween tw = tween::scale(box().transform(), 3, 1).onUpdate([&] { ++calls; }).onComplete([&] { ++calls; });
    struct Probe : Component {};
    auto& probe = t.scene().createObject("Other").add<Probe>();
    Tween owned = tween::value(probe, 0.0f, 1.0f, 1, [&](float) { ++calls; }).onComplete([&] { ++calls; });
    t.step();
    // The first step may already have called back, so later counts are compared with this one
    // instead of 0.
    const int before = calls;
    t.scene().destroy(box());
    t.scene().destroy(probe); // the component alone: its object lives on
    // Longer than both 1 s durations, so a surviving tween would have updated and completed by
    // now.
    t.advance(2);
    EXPECT_EQ(calls, before);
    EXPECT_FALSE(tw.alive());
    EXPECT_FALSE(owned.alive());
    EXPECT_EQ(TweenSystem::of(t.engine()).activeCount(), 0);
}

TEST_F(TweenTest, KillWithOrWithoutCompletingAndStaleHandlesDoNothing) {
    int completed = 0;
    Tween a = tween::moveX(box().transform(), 5, 1).onComplete([&] { ++completed; });
    t.step();
    // A plain kill leaves the box where it is and skips onComplete; kill(true), used further down,
    // jumps to the end value and does call it.
    a.kill();
    EXPECT_EQ(completed, 0);
    const float x = box().transform().position().x;
    EXPECT_GT(x, 0.0f);
    // The next tween reuses the slot; the old handle must not reach it.
    Tween b = tween::moveX(box().transform(), 5, 1).onComplete([&] { ++completed; });
    a.kill();
    a.pause();
    EXPECT_TRUE(b.isPlaying());
    b.kill(true);
    EXPECT_EQ(box().transform().position().x, 5.0f);
    EXPECT_EQ(completed, 1);
    // The handle went stale with the first kill, so completing again must not raise the count.
    b.kill(true);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, FromModeJumpsToTheGivenValueAndPlaysBack) {
    box().transform().setPosition({1, 1, 1});
    // The given value becomes the start and the current position the end. The jump happens in this
    // call, before a frame has run.
    tween::move(box().transform(), {1, 5, 1}, 0.5f).from();
    EXPECT_EQ(box().transform().position(), Vec3(1, 5, 1));
    t.advance(0.5f);
    EXPECT_EQ(box().transform().position(), Vec3(1, 1, 1));
}

TEST_F(TweenTest, PauseRestartAndKeptTweens) {
    // Without auto-kill a finished tween stays alive, which is what allows the restart below. It
    // then has to be killed by hand.
    Tween tw = tween::moveLocalX(box().transform(), 1, 0.5f).setEase(Ease::Linear).setAutoKill(false);
    t.advance(0.25f);
    tw.pause();
    EXPECT_FALSE(tw.isPlaying());
    t.advance(0.25f);
    EXPECT_NEAR(box().transform().localPosition().x, 0.5f, 1e-5f);
    tw.play();
    // Only 0.25 s of playing was left, as the time spent paused does not count.
    t.advance(0.25f);
    EXPECT_TRUE(tw.isComplete());
    EXPECT_TRUE(tw.alive());
    tw.restart();
    EXPECT_EQ(box().transform().localPosition().x, 0.0f);
    t.advance(0.5f);
    EXPECT_EQ(box().transform().localPosition().x, 1.0f);
    tw.kill();
    EXPECT_FALSE(tw.alive());
}

TEST_F(TweenTest, AxisTweensRunSideBySideAndChainFromOnComplete) {
    auto& tr = box().transform();
    // Each tween writes its own axis only. If one wrote the whole scale, it would overwrite the
    // other's result, and z would not be sure to stay 1.
    tween::scaleX(tr, 1.15f, 0.5f).setEase(Ease::InBounce);
    tween::scaleY(tr, 0.8875f, 0.5f).setEase(Ease::InBounce).onComplete([&] {
        tween::scale(tr, Vec3(2, 2, 2), 0.25f);
    });
    t.advance(0.5f);
    EXPECT_EQ(tr.localScale(), Vec3(1.15f, 0.8875f, 1));
    t.advance(0.25f); // the chained tween starts in the frame after
    EXPECT_LT(tr.localScale().x, 2.0f);
    // The chained tween sat out its first frame, so 16 frames brought it 15/64 s along and one
    // more finishes it.
    t.step();
    EXPECT_EQ(tr.localScale(), Vec3(2, 2, 2));
}

TEST_F(TweenTest, RotationsToAnglesAndByWholeTurns) {
    auto& tr = box().transform();
    tween::rotateLocal(tr, Vec3(0, 0, 45), 0.5f);
    t.advance(0.5f);
    EXPECT_NEAR(tr.localEulerAngles().z, 45.0f, 1e-3f);
    tr.setLocalRotation(Quat::identity());
    // The start and end of a full turn are the same orientation, so interpolating between the two
    // would not move at all. The 180 degrees at half time prove that the turn really happens.
    tween::rotateBy(tr, Vec3(0, 360, 0), 1).setEase(Ease::Linear);
    t.advance(0.5f);
    EXPECT_NEAR(tr.localEulerAngles().y, 180.0f, 1e-2f);
    t.advance(0.5f);
    // Measured as an angle between rotations, because Euler angles could read close to either 0 or
    // 360.
    EXPECT_NEAR(Quat::angle(tr.localRotation(), Quat::identity()), 0.0f, 0.05f);
}

TEST_F(TweenTest, FadeChangesOnlyAlphaThroughTheSetter) {
    Color c{0.2f, 0.4f, 0.6f, 1};
    // The color is reached only through the getter and the setter; the box merely owns the tween.
    // The exact comparison below shows that red, green and blue come back unchanged.
    tween::fade(
        box(), [&] { return c; }, [&](Color n) { c = n; }, 0, 0.5f)
        .setDelay(0.25f);
    t.advance(0.75f);
    EXPECT_EQ(c, Color(0.2f, 0.4f, 0.6f, 0));
}

TEST_F(TweenTest, ManyTweensGrowThePoolAndAThrowingCallbackIsLogged) {
    t.muteLog();
    int done = 0;
    for (int i = 0; i < 600; ++i)
        tween::delayedCall(t.engine(), 0.1f, [&] { ++done; });
    // Due at the same time as the other 600, which must all still run although this one throws.
    tween::delayedCall(box(), 0.1f, [] { throw DeadReference("gone"); });
    t.advance(0.25f);
    EXPECT_EQ(done, 600);
    EXPECT_TRUE(t.logged("tween onComplete failed"));
    // All 601 tweens were pending at once, so the pool needs at least that many slots.
    EXPECT_GE(TweenSystem::of(t.engine()).capacity(), 601);
}

} // namespace
} // namespace fb
