/*
 * Swipes a fidget spinner with simulated drags and checks its turning, sound, reset and return to
 * the screen. The fixture builds the scene, adds audio and runs one step before it looks up the
 * toy; swipe() then sends a drag through the engine's input, and the tests read the rigid body,
 * the toy's speed and the whirr's volume and pitch. Where two spins are compared, each comes from
 * a separate engine.
 */
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "tests/support/engine_fixture.h"
#include "toys/spin/fidget_spinner.h"

#include <gtest/gtest.h>

namespace fb::spin {
namespace {

struct Spinner {
    test::TestEngine t{buildFidgetSpinner};
    FidgetSpinner* toy = nullptr;
    Spinner() {
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.step();
        toy = t.engine().scenes().findComponent<FidgetSpinner>();
    }
    /// A finger at screen x swiping `dy` pixels (up when positive) over 0.3 s.
    void swipe(float x, float dy) {
        // Centred on y = 360: a dy of 300 runs from 210 to 510, which in 0.3 s is 1000 pixels per
        // second. A negative dy swaps the two ends.
        t.drag({x, 360 - dy * 0.5f}, {x, 360 + dy * 0.5f}, 0.3f);
        t.advance(0.1f);
    }
    float spinZ() { return toy->rb->angularVelocity().z; }
};

TEST(FidgetSpinner, SwipesOnEitherSideSpinItOppositeWays) {
    // The two swipes start at x = 200 and 1080, both 440 pixels from x = 640, so equal strokes
    // should give equal and opposite spins.
    Spinner left, right;
    left.swipe(200, 300);
    right.swipe(1080, 300);
    EXPECT_GT(std::abs(left.spinZ()), 2.0f);
    EXPECT_NEAR(left.spinZ(), -right.spinZ(), 0.2f);
    // A swipe down on the left spins it the way a swipe up on the right does.
    Spinner down;
    down.swipe(200, -300);
    EXPECT_NEAR(down.spinZ(), right.spinZ(), 0.2f);
    // Only the z axis turns.
    EXPECT_NEAR(left.toy->rb->angularVelocity().x, 0, 1e-4f);
    EXPECT_NEAR(left.toy->rb->angularVelocity().y, 0, 1e-4f);
}

TEST(FidgetSpinner, FasterSwipesSpinFasterUpToTheLimitAndItWhirrsWithItsSpeed) {
    Spinner s;
    AudioSource& whirr = *s.toy->SpinnerSound;
    EXPECT_TRUE(whirr.isPlaying());
    EXPECT_FLOAT_EQ(whirr.volume, 0); // silent at rest
    s.swipe(200, 150);
    const float slow = s.toy->speed;
    const float slowVolume = whirr.volume, slowPitch = whirr.pitch;
    EXPECT_GT(slowVolume, 0);
    // Repeated strong swipes push the speed towards the limit; a single one might not show that it
    // is capped.
    for (int i = 0; i < 12; ++i)
        s.swipe(200, 600);
    EXPECT_GT(s.toy->speed, slow);
    EXPECT_LE(s.toy->speed, FidgetSpinner::kMaxSpeed + 0.01f);
    EXPECT_GT(whirr.volume, slowVolume);
    EXPECT_GT(whirr.pitch, slowPitch);
    // The volume is the speed times SoundController, cut off at 1.
    EXPECT_NEAR(whirr.volume, std::min(1.0f, s.toy->SoundController * s.toy->speed), 0.05f);
    // Left alone it slows down and quietens.
    const float spun = s.toy->speed;
    s.t.advance(3);
    EXPECT_LT(s.toy->speed, spun);
    EXPECT_GT(s.toy->speed, 0);
}

TEST(FidgetSpinner, ResetStopsTheSpinAndFreesItAgain) {
    Spinner s;
    s.swipe(200, 400);
    ASSERT_GT(s.toy->speed, 1);
    // Reset is a sequence spread over time: the spin is gone within 0.05 s, and by 0.15 s the
    // constraints allow turning again.
    s.toy->startSequence(s.toy->Reset());
    s.t.advance(0.05f);
    EXPECT_LT(s.toy->speed, 1e-3f);
    s.t.advance(0.1f);
    EXPECT_EQ(s.toy->rb->constraints, FidgetSpinner::kSpinOnly);
    s.swipe(200, 400);
    EXPECT_GT(s.toy->speed, 1);
}

TEST(FidgetSpinner, ASpinnerOffTheScreenIsPutBack) {
    const struct {
        Vec3 at, back;
    } cases[] = {{{0, 6, 0}, {0, 3.5f, 0}},
                 {{-3, 0, 0}, {-2.1f, 0, 0}},
                 {{3, 0, 0}, {2.1f, 0, 0}},
                 {{0, -5, 0}, {0, -4.5f, 0}}};
    // Only the coordinate past its limit changes: a y of 6 comes back as 3.5, while x stays 0. A
    // new spinner per case keeps one correction from affecting the next.
    for (const auto& c : cases) {
        Spinner s;
        s.toy->transform().setPosition(c.at);
        s.t.advance(0.05f);
        const Vec3 p = s.toy->transform().position();
        EXPECT_NEAR(p.x, c.back.x, 1e-4f);
        EXPECT_NEAR(p.y, c.back.y, 1e-4f);
    }
}

} // namespace
} // namespace fb::spin
