/*
 * Drives the floating ball toy through a test engine and checks what a press, a release, a loss of
 * focus and a scene change do to it. The first two tests build their own engine with an extra
 * empty scene, because they look at engine-wide settings after the toy has gone. The others share
 * a fixture that opens the toy, finds its ball and fan components and lets the ball settle before
 * each test begins.
 */
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/facilities/haptics.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/engine_fixture.h"
#include "toys/throw/floating_ball.h"

#include <gtest/gtest.h>

namespace fb::throwing {
namespace {

// The component pointers belong to the scene inside `t`, so they hold only while that scene stays
// loaded.
struct FloatToy : ::testing::Test {
    test::TestEngine t{buildFloatingBall};
    BallsLerping* lerp = nullptr;
    BallFlewOnAir* fan = nullptr;
    Vec2 centre;

    void SetUp() override {
        // Set ahead of the first step, so the preference is in place when the toy's first frame
        // runs.
        t.engine().prefs().setInt("Vibrate", 1);
        t.step();
        lerp = t.engine().scenes().findComponent<BallsLerping>();
        fan = t.engine().scenes().findComponent<BallFlewOnAir>();
        ASSERT_NE(lerp, nullptr);
        ASSERT_NE(fan, nullptr);
        centre = {t.engine().screen().width * 0.5f, t.engine().screen().height * 0.5f};
        t.advance(0.5f); // the ball settles on the guard
    }
    Vec3 ballAt() { return lerp->transform().position(); }
    float toTarget() { return (lerp->endPoint->transform().position() - ballAt()).length(); }
    RigidBody& body() { return *lerp->object().get<RigidBody>(); }
};

// Gravity belongs to the engine's physics world, not to the scene, so it would leak into the next
// toy if it were not put back.
TEST(FloatingBall, LightGravityWhileLoadedAndTheOldOneBackWhenTheSceneGoes) {
    BuildList list;
    list.set(0, kFloatingBallScene, buildFloatingBall);
    list.set(1, "Empty", [](Scene&) {});
    test::TestEngine t(std::move(list), 0);
    t.step();
    EXPECT_EQ(Physics3D::of(t.engine()).gravity(), kLightGravity);
    t.engine().scenes().load("Empty");
    t.step();
    t.step();
    EXPECT_NEAR(Physics3D::of(t.engine()).gravity().y, -9.81f, 1e-3f);
}

TEST(FloatingBall, OneFingerOnlyWhileLoadedAndMultiTouchBackWhenTheSceneGoes) {
    BuildList list;
    list.set(0, kFloatingBallScene, buildFloatingBall);
    list.set(1, "Empty", [](Scene&) {});
    test::TestEngine t(std::move(list), 0);
    t.step();
    EXPECT_FALSE(t.engine().input().multiTouchEnabled);
    t.engine().scenes().load("Empty");
    t.step();
    t.step();
    EXPECT_TRUE(t.engine().input().multiTouchEnabled);
}

TEST_F(FloatToy, HoldingLiftsTheBallToThePointAndLettingGoDropsItBack) {
    // Taken after the fixture's settling time, so it serves both as the height to rise from and
    // the one to sink back to.
    const float start = toTarget();
    t.press(centre);
    EXPECT_FALSE(body().useGravity);
    t.advance(0.2f);
    EXPECT_LT(toTarget(), start); // first press: part of the way, time over duration
    t.advance(3.0f);
    EXPECT_LT(toTarget(), 0.3f);
    EXPECT_FLOAT_EQ(lerp->lerpTime, BallsLerping::kStep);

    t.release(centre);
    EXPECT_TRUE(body().useGravity);
    EXPECT_FALSE(lerp->isLerping);
    t.advance(3.0f);
    EXPECT_NEAR(toTarget(), start, 0.2f); // sunk back onto the fan guard

    // Later presses move straight at no more than one step a frame.
    const Vec3 low = ballAt();
    t.press(centre);
    // Read straight after the press, so the first bound covers any movement the press itself
    // causes and the second covers the following frame.
    const Vec3 before = ballAt();
    EXPECT_LE((before - low).length(), BallsLerping::kStep + 0.05f);
    t.step();
    EXPECT_LE((ballAt() - before).length(), BallsLerping::kStep + 0.05f);
    EXPECT_LT(toTarget(), (lerp->endPoint->transform().position() - before).length());
}

// The pointer is never released here: the loss of focus alone has to end the hold.
TEST_F(FloatToy, LosingFocusLetsTheBallGo) {
    t.press(centre);
    t.advance(0.3f);
    t.engine().focus(false);
    t.step();
    EXPECT_FALSE(lerp->isLerping);
    EXPECT_TRUE(body().useGravity);
}

TEST_F(FloatToy, FanTurnsAndAirSoundsOnlyWhileHeldWithTheFanOn) {
    auto& haptics = Haptics::of(t.engine());
    // Empties the list so that the count of one below covers this hold alone, and shows that
    // holding does not ask again every frame.
    haptics.clearRequests();
    const Quat rest = fan->fanTransform->transform().rotation();
    t.step();
    EXPECT_EQ(fan->fanTransform->transform().rotation(), rest);
    EXPECT_EQ(fan->Sound->volume, 0.0f);

    t.press(centre);
    t.advance(0.2f);
    EXPECT_NE(fan->fanTransform->transform().rotation(), rest);
    EXPECT_EQ(fan->Sound->volume, 1.0f);
    EXPECT_GE(fan->random, 0);
    EXPECT_LE(fan->random, 2);
    EXPECT_EQ(haptics.requests().size(), 1u);
    t.release(centre);
    t.step();
    EXPECT_EQ(fan->Sound->volume, 0.0f);

    fan->StopFanRotation();
    // Sampled after the stop, so any change of pose made by stopping is not mistaken for turning.
    const Quat off = fan->fanTransform->transform().rotation();
    t.press(centre);
    t.advance(0.2f);
    EXPECT_EQ(fan->fanTransform->transform().rotation(), off);
    t.release(centre);
}

} // namespace
} // namespace fb::throwing
