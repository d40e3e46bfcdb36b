/*
 * Plays the fan scene as a player would, with taps and held presses at the buttons' screen points,
 * and reads the toy's fields as simulated time passes. Each test builds its own Fans, so no speed,
 * lock or buzz count carries over.
 */
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "engine/facilities/haptics.h"
#include "tests/support/engine_fixture.h"
#include "toys/switches/fans.h"

#include <gtest/gtest.h>

namespace fb::switches {
namespace {

struct Fans {
    test::TestEngine t{buildFans};
    FanRotationManager* toy = nullptr;
    Fans() {
        // The vibration setting and the audio system go in before the first step, so the first
        // frame already has both.
        t.engine().prefs().setInt("Vibrate", 1);
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.step();
        toy = t.engine().scenes().findComponent<FanRotationManager>();
    }
    Vec2 button(const char* name) {
        return Camera::main(t.engine())->worldToScreenPoint(t.find(name)->transform().position()).xy();
    }
    size_t buzzes() { return Haptics::of(t.engine()).requests().size(); }
};

TEST(Fans, OnSpeedsBothFansUpWithTheirHumAndOffLetsThemRunDown) {
    Fans f;
    FanRotation& a = *f.toy->FR;
    FanRotation& b = *f.toy->FRB;
    // Colour 2 is unlit, 1 the lit On button and 0 the lit Off button; renderer 0 belongs to Off
    // and renderer 1 to On.
    EXPECT_EQ(f.toy->ButtonsMeshRenderers[1]->color, f.toy->ONOFFColors[2]); // unlit at the start
    f.t.tap(f.button("OnButton"));
    EXPECT_TRUE(a.isAccelerating && b.isAccelerating);
    EXPECT_EQ(f.toy->ButtonsMeshRenderers[1]->color, f.toy->ONOFFColors[1]);
    EXPECT_EQ(f.toy->ButtonsMeshRenderers[0]->color, f.toy->ONOFFColors[2]);
    EXPECT_TRUE(f.toy->ON[1]->activeSelf());
    EXPECT_FALSE(f.toy->ON[0]->activeSelf());

    f.t.advance(8);
    EXPECT_NEAR(a.currentRotationSpeed, a.maxRotationSpeed, 2);
    const float loud = a.audioSource->volume;
    EXPECT_GT(loud, 0.5f);

    f.t.tap(f.button("OffButton"));
    EXPECT_FALSE(a.isAccelerating || b.isAccelerating);
    EXPECT_EQ(f.toy->ButtonsMeshRenderers[0]->color, f.toy->ONOFFColors[0]);
    f.t.advance(1);
    EXPECT_GT(a.currentRotationSpeed, 10); // still turning a second later
    EXPECT_LT(a.currentRotationSpeed, a.maxRotationSpeed * 0.8f);
    EXPECT_LT(a.audioSource->volume, loud);
    f.t.advance(6);
    EXPECT_LT(a.currentRotationSpeed, 2);
}

TEST(Fans, AFingerHeldOnOnRepeatsTheClickEveryLockButTheFansJustRun) {
    Fans f;
    f.t.press(f.button("OnButton"));
    f.t.advance(0.55f); // about five locks
    // Presses at 0, 0.1 and so on up to 0.5 s make six; the range of 5 to 7 allows for locks that
    // end between frames.
    EXPECT_GE(f.buzzes(), 5u);
    EXPECT_LE(f.buzzes(), 7u);
    EXPECT_TRUE(f.toy->FR->isAccelerating);
    f.t.release(f.button("OnButton"));
}

TEST(Fans, ResetStopsTheBladesInOneFrame) {
    Fans f;
    f.t.tap(f.button("OnButton"));
    f.t.advance(3);
    // Ends the test here if the fans never got going, since the zero checks below would then prove
    // nothing.
    ASSERT_GT(f.toy->FR->currentRotationSpeed, 50);
    f.toy->Reset();
    // Taken after Reset and before the step, so a turn of the blades in that one frame would pull
    // the dot product away from 1.
    const Quat before = f.toy->FR->transform().localRotation();
    f.t.step();
    EXPECT_EQ(f.toy->FR->currentRotationSpeed, 0);
    EXPECT_EQ(f.toy->FRB->rotationSpeedVelocity, 0);
    EXPECT_NEAR(Quat::dot(before, f.toy->FR->transform().localRotation()), 1, 1e-6f);
    EXPECT_EQ(f.toy->ButtonsMeshRenderers[0]->color, f.toy->ONOFFColors[2]);
}

} // namespace
} // namespace fb::switches
