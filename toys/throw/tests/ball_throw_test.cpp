/*
 * Runs the ball toy and the throwable can in a test engine: input goes in as taps and drags, the
 * clock is moved by hand, and the toy's public fields are read back. Every test gets its own
 * engine and starts after one step, when the scene's components can be found. Taps are aimed by
 * world height, since the throwing rule depends on the height of the point under the finger. Waits
 * run slightly past the toy's own constants, so a changed delay in the toy shows up here.
 */
#include "engine/core/camera.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/selectable.h"
#include "tests/support/engine_fixture.h"
#include "toys/throw/ball_throw.h"

#include <gtest/gtest.h>

namespace fb::throwing {
namespace {

struct ThrowToy : ::testing::Test {
    test::TestEngine t{build};
    BallThrow* toy = nullptr;
    Camera* cam = nullptr;

    // The scene is stepped once before the lookups. A failed ASSERT here keeps the test body from
    // running, so the bodies use `toy` and `cam` without checks.
    void SetUp() override {
        t.step();
        toy = t.engine().scenes().findComponent<BallThrow>();
        cam = Camera::main(t.engine());
        ASSERT_NE(toy, nullptr);
        ASSERT_NE(cam, nullptr);
    }
    /// The screen point whose point at `depth` in front of the camera lies at world height `y`.
    Vec2 screenAtHeight(float y, float depth) {
        const float w = float(t.engine().screen().width), h = float(t.engine().screen().height);
        float lo = 0, hi = h;
        // Bisection, which needs world height to grow with screen y. Forty halvings shrink the
        // span below what a float can tell apart. A height outside the view ends at the nearest
        // screen edge instead of failing.
        for (int i = 0; i < 40; ++i) {
            const float mid = (lo + hi) * 0.5f;
            (cam->screenToWorldPoint({w * 0.5f, mid, depth}).y < y ? lo : hi) = mid;
        }
        return {w * 0.5f, lo};
    }
    int activeBalls() {
        int n = 0;
        for (auto& b : toy->Balls)
            if (b && b->activeSelf()) ++n;
        return n;
    }
    // Looked up afresh on each call, because a thrown can is replaced by another one.
    throwManager* can() { return t.engine().scenes().findComponent<throwManager>(); }
};

TEST_F(ThrowToy, TapBelowTheCeilingThrowsOneBallAheadAndLocksForHalfASecond) {
    const Vec2 low = screenAtHeight(2.0f, BallThrow::kThrowDepth);
    t.tap(low);
    ASSERT_EQ(toy->Balls.size(), 1u);
    SceneObject* ball = toy->Balls[0].get();
    EXPECT_NEAR(toy->spawnPosition.y, 2.0f, 0.05f);
    t.step();
    const Vec3 v = ball->get<RigidBody>()->velocity();
    EXPECT_GT(Vec3::dot(v, cam->transform().forward()), 8.0f); // impulse 10 on a 1 kg ball

    t.tap(low); // inside the lock
    EXPECT_EQ(toy->Balls.size(), 1u);
    // The 0.05 s carries the clock clear of the lock's end, so the next tap does not depend on how
    // frames round.
    t.advance(BallThrow::kThrowLock + 0.05f);
    t.tap(low);
    EXPECT_EQ(toy->Balls.size(), 2u);
}

TEST_F(ThrowToy, TapAtOrAboveTheCeilingThrowsNothingButStillLocks) {
    t.tap(screenAtHeight(BallThrow::kThrowCeiling + 0.3f, BallThrow::kThrowDepth));
    EXPECT_TRUE(toy->Balls.empty());
    // `stop` is the short lock after a tap; `Stop`, with a capital, is the one held during a
    // reset. They are separate flags.
    EXPECT_TRUE(toy->stop);
}

TEST_F(ThrowToy, BallDroppedIntoTheBasketCountsOnce) {
    SceneObject* basket = toy->InstantiateContainer.get();
    ASSERT_NE(basket, nullptr);
    t.tap(screenAtHeight(2.0f, BallThrow::kThrowDepth));
    ASSERT_EQ(toy->Balls.size(), 1u);
    SceneObject* ball = toy->Balls[0].get();
    auto* rb = ball->get<RigidBody>();
    // Cancels the throw's impulse, so that the ball falls straight down from 2.5 above the
    // basket's origin.
    rb->setVelocity({});
    ball->transform().setPosition(basket->transform().position() + Vec3{0, 2.5f, 0});
    t.advance(2.0f);
    EXPECT_EQ(toy->Caught, 1);
    EXPECT_EQ(toy->counter->text, "1");
    // Bouncing about inside does not count it again.
    rb->setVelocity({0, 6, 0});
    t.advance(2.0f);
    EXPECT_EQ(toy->Caught, 1);
}

TEST_F(ThrowToy, ResetClearsBallsAndBuildsANewBasketWithTheButtonOffMeanwhile) {
    const Vec2 low = screenAtHeight(2.0f, BallThrow::kThrowDepth);
    t.tap(low);
    t.advance(0.6f);
    t.tap(low);
    ASSERT_EQ(activeBalls(), 2);
    // A Ref rather than a pointer: it can still be asked alive() once the container has been
    // destroyed.
    const Ref<SceneObject> before = toy->InstantiateContainer;

    toy->RestartButton();
    EXPECT_FALSE(toy->ResetBtn->interactable);
    EXPECT_TRUE(toy->Stop);
    EXPECT_TRUE(toy->Shater->activeSelf());
    // The reset is sampled at 1.1 s (balls and count cleared), 1.4 s (new container, still
    // stopped) and 2.4 s (button usable again).
    t.advance(1.1f);
    EXPECT_TRUE(toy->Balls.empty());
    EXPECT_EQ(activeBalls(), 0);
    EXPECT_EQ(toy->Caught, 0);
    t.advance(0.3f);
    ASSERT_NE(toy->InstantiateContainer.get(), nullptr);
    EXPECT_FALSE(before.alive()); // the old container went, a new one came
    EXPECT_TRUE(toy->Stop);
    t.advance(1.0f);
    EXPECT_FALSE(toy->Stop);
    EXPECT_FALSE(toy->Shater->activeSelf());
    EXPECT_TRUE(toy->ResetBtn->interactable);
}

TEST_F(ThrowToy, PoolRunsOutThenTheOldestBallIsThrownAgain) {
    const Vec2 low = screenAtHeight(2.0f, BallThrow::kThrowDepth);
    // The last three throws find no unused ball, so both counts below must stay at the pool size
    // instead of growing by three.
    for (int i = 0; i < BallThrow::kPoolSize + 3; ++i) {
        t.tap(low);
        t.advance(BallThrow::kThrowLock + 0.02f);
    }
    EXPECT_EQ(int(toy->Balls.size()), BallThrow::kPoolSize);
    EXPECT_EQ(activeBalls(), BallThrow::kPoolSize);
}

TEST_F(ThrowToy, SwipeFlingsTheCanOnlyWhenLongEnoughAndANewCanTakesItsPlace) {
    throwManager* c = can();
    ASSERT_NE(c, nullptr);
    const Vec3 home = c->transform().position();
    const Vec3 s = cam->worldToScreenPoint(home);
    const Vec2 onCan{s.x, s.y};

    t.drag(onCan, onCan + Vec2{0, 200}, 0.1f); // before it is ready: ignored
    EXPECT_FALSE(c->isThrown);
    t.advance(c->wait + 0.05f);
    ASSERT_TRUE(c->IsReady);

    // A short stroke on the can: its ends lie 20 units apart or less.
    t.drag(onCan, onCan + Vec2{3, 3}, 0.1f);
    // Both sides are squared lengths, so the limit must be squared too if it is ever changed.
    EXPECT_LE((c->startPos - c->endPos).sqrLength(), throwManager::kMinSwipe2);
    EXPECT_FALSE(c->isThrown);
    EXPECT_TRUE(c->IsReady);
    t.advance(0.3f);
    EXPECT_LT((c->transform().position() - home).length(), 0.05f);

    // A long stroke up and across flings it away from the camera.
    t.advance(0.3f);
    // Ends at 95% of the screen's width, at the height of a point 1.2 up at the can's depth.
    const Vec2 across{float(t.engine().screen().width) * 0.95f,
                      screenAtHeight(1.2f, throwManager::kSpawnDepth).y};
    t.drag(onCan, across, 0.15f);
    EXPECT_GT((c->startPos - c->endPos).sqrLength(), throwManager::kMinSwipe2);
    ASSERT_TRUE(c->isThrown);
    t.advance(0.5f);
    EXPECT_GT(c->transform().position().z - home.z, 1.0f);

    // 6.5 s after the throw a fresh can stands where this one started.
    t.advance(6.2f);
    // With the 0.5 s above, 6.7 s have passed, 0.2 s more than the wait. `c` belongs to the thrown
    // can and is not used from here on.
    throwManager* next = can();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->isThrown);
    EXPECT_LT((next->transform().position() - home).length(), 0.1f);
}

} // namespace
} // namespace fb::throwing
