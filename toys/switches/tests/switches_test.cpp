/*
 * These tests tap the light switch and the lamp through the main camera and compare the toy's
 * flags with the objects shown. The fixture sets the vibration preference before the first frame,
 * then each test finds its component and aims by projecting an object's world position to the
 * screen. Haptic requests pile up over a test, so the expected buzz counts are running totals.
 */
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "engine/facilities/haptics.h"
#include "tests/support/engine_fixture.h"
#include "toys/switches/light_switch.h"

#include <gtest/gtest.h>

namespace fb::switches {
namespace {

/// A switch toy with vibration on, a silent mixer and one frame run.
struct Toy {
    test::TestEngine t;
    explicit Toy(SceneRecipe recipe, bool vibrate = true) : t(std::move(recipe)) {
        t.engine().prefs().setInt("Vibrate", vibrate ? 1 : 0);
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.step();
    }
    Vec2 screenOf(const char* name) {
        // Aiming by projection keeps the taps on target if the layout or camera changes; the name
        // must exist in the scene, as the result of find() is used unchecked.
        return Camera::main(t.engine())->worldToScreenPoint(t.find(name)->transform().position()).xy();
    }
    size_t buzzes() { return Haptics::of(t.engine()).requests().size(); }
};

TEST(SwitchTab, ATapTogglesTheLightAndTheLeverAndASecondTapWithinTheLockIsIgnored) {
    Toy toy(buildLightSwitch);
    auto& sw = *toy.t.engine().scenes().findComponent<SwitchTab>();
    // The point is taken once, before the lever turns, and used for every later tap.
    const Vec2 lever = toy.screenOf("Switch");
    EXPECT_FALSE(sw.Light->activeSelf());
    EXPECT_TRUE(sw.LightBlack->activeSelf());

    toy.t.tap(lever);
    EXPECT_TRUE(sw.isOn);
    EXPECT_TRUE(sw.Light->activeSelf());
    EXPECT_TRUE(sw.LightButton->activeSelf());
    EXPECT_FALSE(sw.LightBlack->activeSelf());
    EXPECT_NEAR(sw.Switch->transform().localEulerAngles().z, SwitchTab::kOnAngle, 1e-3f);
    EXPECT_TRUE(sw.PlaySwitchButton->isPlaying());
    EXPECT_EQ(toy.buzzes(), 1u);

    toy.t.tap(lever); // 2 frames later: still locked, no click, no buzz
    EXPECT_TRUE(sw.isOn);
    EXPECT_EQ(toy.buzzes(), 1u);

    // Waiting the whole lock, counted after the ignored tap, puts the next tap past it.
    toy.t.advance(PressLockSwitch::kLock);
    toy.t.tap(lever);
    EXPECT_FALSE(sw.isOn);
    EXPECT_FALSE(sw.Light->activeSelf());
    EXPECT_TRUE(sw.LightBlack->activeSelf());
    EXPECT_NEAR(sw.Switch->transform().localEulerAngles().z, 0, 1e-3f);
    EXPECT_EQ(toy.buzzes(), 2u);

    toy.t.advance(0.2f);
    toy.t.tap({5, 5}); // the wall: nothing
    EXPECT_FALSE(sw.isOn);
}

TEST(SwitchTab, WithVibrationOffATapTogglesAndClicksWithoutABuzz) {
    Toy toy(buildLightSwitch, false);
    // The pref was stored as 0 before the first frame, so the toy starts with vibration off.
    auto& sw = *toy.t.engine().scenes().findComponent<SwitchTab>();
    toy.t.tap(toy.screenOf("Switch"));
    EXPECT_TRUE(sw.isOn);
    EXPECT_TRUE(sw.PlaySwitchButton->isPlaying()); // the master volume silences it with sound off
    EXPECT_EQ(toy.buzzes(), 0u);
}

TEST(LampSwitch, TheSwitchTurnsTheLampAndEachColourButtonPicksItsLight) {
    Toy toy(buildLamp);
    auto& lamp = *toy.t.engine().scenes().findComponent<LampSwitch>();
    EXPECT_TRUE(lamp.isOn);
    // The lamp starts on, so this first tap turns it off, and the colour picks below are made with
    // the lamp dark.
    toy.t.tap(toy.screenOf("Switch"));
    EXPECT_FALSE(lamp.isOn);
    EXPECT_FALSE(lamp.Light->activeSelf());
    EXPECT_TRUE(lamp.SwitchOff->activeSelf());
    EXPECT_FALSE(lamp.SwitchOn->activeSelf());

    // The buttons, left to right: red, yellow, blue. The lamp's state stays.
    const char* buttons[] = {"RedButton", "YellowButton", "BlueButton"};
    const Ref<SceneObject> lights[] = {lamp.RedLight, lamp.YellowLight, lamp.BlueLight};
    // Yellow is the light picked at the start, so going blue, red, yellow makes every press change
    // the choice.
    for (int pressed : {2, 0, 1}) {
        toy.t.advance(0.2f);
        toy.t.tap(toy.screenOf(buttons[pressed]));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(lights[i]->activeSelf(), i == pressed) << "after " << buttons[pressed];
        // Picking a colour must not switch the lamp back on.
        EXPECT_FALSE(lamp.isOn);
    }
}

TEST(LampSwitch, ARayThroughTheSwitchAndAColourButtonOnlyTogglesTheLamp) {
    Toy toy(buildLamp);
    auto& lamp = *toy.t.engine().scenes().findComponent<LampSwitch>();
    // Put the blue button right behind the switch.
    SceneObject* blue = toy.t.find("BlueButton");
    // Only z changes, by 1.5 away from the camera, so a ray aimed at the switch can go on to meet
    // the button too.
    blue->transform().setPosition(toy.t.find("Switch")->transform().position() + Vec3{0, 0, 1.5f});
    toy.t.step();
    toy.t.tap(toy.screenOf("Switch"));
    EXPECT_FALSE(lamp.isOn);
    EXPECT_FALSE(lamp.BlueLight->activeSelf());
    // Yellow, the starting choice, is still picked, and the single buzz below shows that one press
    // gave one answer.
    EXPECT_TRUE(lamp.YellowLight->activeSelf());
    EXPECT_EQ(toy.buzzes(), 1u);
}

} // namespace
} // namespace fb::switches
