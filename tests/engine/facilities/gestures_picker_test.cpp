/*
 * Drives simulated pointer input through the engine to test tap recognition on scene objects and a
 * colour picker built from interface elements. The tap tests share TapScene, whose counter rises
 * with each onTap event, so a rejected gesture shows up as an unchanged count. The picker test
 * goes both ways: it sets a colour and reads the controls, then works the wheel and the bar and
 * reads the colour.
 */
#include "engine/core/camera.h"
#include "engine/facilities/color_picker.h"
#include "engine/facilities/touch_gestures.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

/// A box under a camera looking down, tapped in the screen's middle.
struct TapScene {
    // Declared before t so that it is initialised before the engine is built and a handler can
    // refer to it.
    int taps = 0;
    test::TestEngine t{[this](Scene& s) {
        auto& cam = s.createObject("Main Camera");
        cam.setTag(kMainCameraTag);
        cam.add<Camera>();
        cam.transform().setPosition({0, 10, 0});
        cam.transform().setEulerAngles({90, 0, 0});
        auto& box = s.createObject("Box");
        box.add<BoxCollider>().size = {4, 1, 4};
        box.add<FingerTap>().onTap.subscribe(this, [this] { ++taps; });
    }};
    // The middle of a 1280 x 720 screen, where the camera's downward axis meets the box at the
    // origin.
    Vec2 centre() const { return {640, 360}; }
};

TEST(FingerTap, ATapCountsAHoldADragOrALockedSwitchDoesNot) {
    TapScene s;
    s.t.step();
    s.t.tap(s.centre());
    EXPECT_EQ(s.taps, 1);

    s.t.press(s.centre()); // held too long
    s.t.advance(FingerTap::kTapTime + 0.1f);
    s.t.release(s.centre());
    EXPECT_EQ(s.taps, 1);

    s.t.drag(s.centre(), s.centre() + Vec2{80, 0}, 0.1f);
    EXPECT_EQ(s.taps, 1);

    auto& lt = TouchGestures::of(s.t.engine());
    // Each round turns off one switch and leaves the other on; either one alone is enough to block
    // the tap.
    for (auto [touch, mouse] : {std::pair{false, true}, std::pair{true, false}}) {
        lt.touchEnabled = touch;
        lt.mouseEnabled = mouse;
        s.t.tap(s.centre());
        EXPECT_EQ(s.taps, 1);
    }
    lt.resetSwitches();
    s.t.tap(s.centre());
    // The count rises by one only, so the two blocked taps were dropped and not held back until
    // the reset.
    EXPECT_EQ(s.taps, 2);
}

TEST(FingerTap, APressOverTheInterfaceIsNotATapOnTheScene) {
    TapScene s;
    auto& canvas = ui::createCanvas(s.t.scene(), "Canvas");
    auto& cover = ui::createElement(canvas.object(), "Cover");
    // The stretched cover lies over the screen centre, between the pointer and the box that would
    // otherwise count the tap.
    cover.stretch();
    cover.object().add<ui::Image>();
    s.t.step();
    s.t.tap(s.centre());
    EXPECT_EQ(s.taps, 0);
}

TEST(ColorPicker, PicksHueAndSaturationOnTheWheelAndBrightnessOnTheBar) {
    ColorPicker* picker = nullptr;
    test::TestEngine t([&](Scene& s) {
        auto& canvas = ui::createCanvas(s, "Canvas");
        picker = &makeColorPicker(canvas.object(), "Picker", 500);
    });
    t.step();
    std::vector<Color> heard;
    // The address of heard serves as the subscriber key, while the lambda stores each reported
    // colour.
    picker->onColorChanged.subscribe(&heard, [&](Color c) { heard.push_back(c); });

    picker->setColor(Color(0.2f, 0.4f, 0.8f, 1));
    EXPECT_TRUE(heard.empty()); // shown, not a change of the player's
    const Color c = picker->color();
    EXPECT_NEAR(c.r, 0.2f, 1e-3f);
    EXPECT_NEAR(c.g, 0.4f, 1e-3f);
    EXPECT_NEAR(c.b, 0.8f, 1e-3f);
    // Brightness is the largest channel: max(0.2, 0.4, 0.8) = 0.8.
    EXPECT_NEAR(picker->brightness->value(), 0.8f, 1e-3f);

    // The wheel's rim on the right is pure red at full saturation.
    auto& wheel = *picker->wheel;
    const Rect r = wheel.screenRect();
    // Brightness was left at 0.8 by setColor, which would cap red at 0.8 and fail the check for
    // more than 0.95.
    picker->brightness->setValue(1);
    t.tap({r.x + r.width - 2, r.y + r.height * 0.5f});
    ASSERT_FALSE(heard.empty());
    EXPECT_NEAR(picker->saturation(), 1.0f, 0.02f);
    EXPECT_GT(picker->color().r, 0.95f);
    EXPECT_LT(picker->color().g, 0.1f);
    // The middle is white; the bar darkens it.
    t.tap(wheel.screenCenter());
    EXPECT_NEAR(picker->saturation(), 0.0f, 0.02f);
    picker->brightness->setValue(0.5f);
    // White at half brightness gives 0.5 in the red channel.
    EXPECT_NEAR(picker->color().r, 0.5f, 0.01f);
    EXPECT_EQ(picker->currentSwatch->color, picker->color());

    picker->setStartingColor(Color::black());
    EXPECT_EQ(picker->startSwatch->color, Color::black());
    EXPECT_NEAR(ColorPicker::toHsv(Color::hsv(0.3f, 0.5f, 0.7f)).x, 0.3f, 1e-3f);
    // Equal channels define no hue, so the second argument is returned in its place.
    EXPECT_FLOAT_EQ(ColorPicker::toHsv(Color(0.5f, 0.5f, 0.5f, 1), 0.6f).x, 0.6f); // a grey keeps the hue
}

} // namespace
} // namespace fb
