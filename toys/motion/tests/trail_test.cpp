/*
 * Tests the particle trail drawn by a swipe: where it sits, how long it lingers and how its
 * objects are reused. The Trail fixture builds the scene and finds the swipe component; under()
 * turns a screen point into the world point where the trail should be, and expectAt() compares the
 * two.
 */
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "tests/support/engine_fixture.h"
#include "toys/motion/trail.h"

#include <gtest/gtest.h>

namespace fb::motion {
namespace {

struct Trail {
    test::TestEngine t{buildParticleTrail};
    SwipeOnParticles* toy = nullptr;
    Trail() {
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.engine().prefs().setInt("Sound", 1);
        t.step();
        toy = t.engine().scenes().findComponent<SwipeOnParticles>();
    }
    Vec3 under(Vec2 screen) {
        // The third value is the depth from the camera at which the point is taken, so it has to
        // be the toy's own kDepth.
        return Camera::main(t.engine())->screenToWorldPoint({screen.x, screen.y, SwipeOnParticles::kDepth});
    }
    void expectAt(Vec3 p) {
        const Vec3 at = toy->currentTrailParticles->transform().position();
        EXPECT_NEAR(at.x, p.x, 1e-3f);
        EXPECT_NEAR(at.y, p.y, 1e-3f);
        EXPECT_NEAR(at.z, p.z, 1e-3f);
    }
};

TEST(SwipeOnParticles, TheTrailFollowsTheFingerAndStaysWhereItLiftsForTwoSeconds) {
    Trail s;
    EXPECT_EQ(s.toy->liveTrails(), 0);
    const Vec2 path[] = {{300, 200}, {420, 260}, {600, 380}, {900, 500}};
    s.t.press(path[0]);
    ASSERT_TRUE(s.toy->isSwiping);
    ASSERT_TRUE(s.toy->currentTrailParticles);
    EXPECT_EQ(s.toy->touchStartPos, path[0]);
    EXPECT_TRUE(s.toy->Chime->isPlaying());
    s.expectAt(s.under(path[0])); // at the finger's depth from its first frame
    // The path begins with the point already pressed, so the first move goes nowhere and the trail
    // must still be emitting.
    for (Vec2 p : path) {
        s.t.move(p);
        s.expectAt(s.under(p));
        EXPECT_TRUE(s.toy->currentTrailParticles->isEmitting());
    }
    s.t.advance(0.3f);
    EXPECT_GT(s.toy->currentTrailParticles->particleCount(), 20);

    s.t.release(path[3]);
    EXPECT_FALSE(s.toy->isSwiping);
    ParticleSystem& trail = *s.toy->currentTrailParticles;
    // Checked 0.2 s before the linger time is up and again 0.1 s after it.
    s.t.advance(SwipeOnParticles::kLinger - 0.2f);
    EXPECT_TRUE(trail.object().activeSelf());
    s.expectAt(s.under(path[3])); // stayed where the finger lifted
    s.t.advance(0.3f);
    EXPECT_FALSE(trail.object().activeSelf());
    EXPECT_EQ(s.toy->liveTrails(), 0);
}

TEST(SwipeOnParticles, ManyQuickSwipesReuseThePoolAndEachTrailStillGoes) {
    Trail s;
    // Counted after the fixture's first step, so objects made at the start of the scene are
    // included.
    const size_t objects = s.t.scene().objects().size();
    for (int i = 0; i < 12; ++i) {
        const Vec2 a{200.0f + 60.0f * float(i), 200};
        s.t.press(a);
        s.t.move(a + Vec2{0, 150});
        s.t.release(a + Vec2{0, 150});
        EXPECT_LE(s.toy->liveTrails(), SwipeOnParticles::kCopies * 3);
        EXPECT_GE(s.toy->liveTrails(), 1);
    }
    EXPECT_EQ(s.t.scene().objects().size(), objects); // nothing made while playing
    s.t.advance(SwipeOnParticles::kLinger + 0.1f);
    EXPECT_EQ(s.toy->liveTrails(), 0);
}

TEST(SwipeOnParticles, ACancelledTouchEndsTheSwipeToo) {
    Trail s;
    s.t.press({400, 400});
    s.t.input().fingerCancel(0);
    // The step lets the toy see the cancelled touch, which arrives without a release.
    s.t.step();
    EXPECT_FALSE(s.toy->isSwiping);
    s.t.advance(SwipeOnParticles::kLinger + 0.1f);
    EXPECT_EQ(s.toy->liveTrails(), 0);
}

} // namespace
} // namespace fb::motion
