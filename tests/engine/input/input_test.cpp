// Input: touches acting as the pointer, the multi-touch switch, the axis keys
// and the edges a frame (or a physics step) sees.
#include "engine/input/input.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

constexpr float kDt = 1.0f / 60;

TEST(Touches, TheFirstFingerDownIsThePointer) {
    Input in;
    in.fingerDown(3, {100, 200});
    in.beginFrame(kDt);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(in.pointerDown());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), (Vec2{100, 200}));

    // A second finger is a touch, not the pointer.
    in.fingerDown(1, {500, 500});
    in.fingerMove(3, {110, 230});
    in.beginFrame(kDt);
    EXPECT_EQ(in.touchCount(), 2);
    EXPECT_FALSE(in.pointerDown());
    EXPECT_EQ(in.pointerPosition(), (Vec2{110, 230}));
    EXPECT_EQ(in.pointerDelta(), (Vec2{10, 30}));
    EXPECT_FLOAT_EQ(in.axisRaw("Mouse Y"), 3.0f);

    in.fingerUp(3, {120, 240});
    in.beginFrame(kDt);
    EXPECT_TRUE(in.pointerUp());
    EXPECT_FALSE(in.pointerHeld());
    in.beginFrame(kDt);
    EXPECT_EQ(in.touchCount(), 1); // the ended touch was reported for one frame
    EXPECT_EQ(in.touch(0).fingerId, 1);
}

TEST(Touches, APressAndReleaseInsideOneFrameStillCount) {
    Input in;
    in.fingerDown(0, {10, 10});
    in.fingerUp(0, {10, 10});
    in.beginFrame(kDt);
    EXPECT_TRUE(in.pointerDown());
    EXPECT_TRUE(in.pointerUp());
    EXPECT_TRUE(in.buttonDown("Fire1"));
}

TEST(Touches, MultiTouchOffReportsOnlyTheFirstFinger) {
    Input in;
    in.multiTouchEnabled = false;
    in.fingerDown(4, {10, 10});
    in.beginFrame(kDt);
    in.fingerDown(2, {50, 50}); // a lower id, but it came second
    in.fingerDown(7, {90, 90});
    in.beginFrame(kDt);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).fingerId, 4);
    EXPECT_EQ(in.touch(0).position, (Vec2{10, 10}));
    // When the first finger lifts, its end is reported; the others stay ignored.
    in.fingerUp(4, {12, 12});
    in.beginFrame(kDt);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).fingerId, 4);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
}

TEST(Touches, TheMouseIsFingerZeroWhileItActsAsTouch) {
    Input in;
    in.mouseButton(0, true, {30, 40});
    in.beginFrame(kDt);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).fingerId, 0);
    EXPECT_TRUE(in.pointerDown());
    in.mouseButton(0, false, {30, 40});
    in.beginFrame(kDt);
    in.beginFrame(kDt);
    in.mouseActsAsTouch = false;
    in.mouseButton(0, true, {30, 40});
    in.beginFrame(kDt);
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_TRUE(in.mouseButtonDown(0));
}

TEST(Axes, ArrowAndLetterKeysDriveHorizontalAndVertical) {
    struct Case {
        Key key;
        const char* axis;
        float raw;
    };
    const Case cases[] = {
        {Key::Right, "Horizontal", 1}, {Key::D, "Horizontal", 1}, {Key::Left, "Horizontal", -1},
        {Key::A, "Horizontal", -1},    {Key::Up, "Vertical", 1},  {Key::W, "Vertical", 1},
        {Key::Down, "Vertical", -1},   {Key::S, "Vertical", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(keyName(c.key));
        Input in;
        in.keyEvent(c.key, true);
        in.beginFrame(kDt);
        EXPECT_FLOAT_EQ(in.axisRaw(c.axis), c.raw);
        // The smoothed axis eases in like a joystick: 3 units a second.
        EXPECT_NEAR(in.axis(c.axis), c.raw * 3 * kDt, 1e-5f);
        for (int i = 0; i < 30; ++i)
            in.beginFrame(kDt);
        EXPECT_FLOAT_EQ(in.axis(c.axis), c.raw);
        in.keyEvent(c.key, false);
        in.beginFrame(kDt);
        EXPECT_FLOAT_EQ(in.axisRaw(c.axis), 0);
        EXPECT_LT(std::fabs(in.axis(c.axis)), 1.0f);
    }
    Input in;
    in.keyEvent(Key::Left, true);
    in.keyEvent(Key::Right, true);
    in.beginFrame(kDt);
    EXPECT_FLOAT_EQ(in.axisRaw("Horizontal"), 0); // opposite keys cancel
    EXPECT_FLOAT_EQ(in.axis("NoSuchAxis"), 0);
}

TEST(Axes, ReversingSnapsThroughZero) {
    Input in;
    in.keyEvent(Key::Right, true);
    for (int i = 0; i < 60; ++i)
        in.beginFrame(kDt);
    in.keyEvent(Key::Right, false);
    in.keyEvent(Key::Left, true);
    in.beginFrame(kDt);
    EXPECT_NEAR(in.axis("Horizontal"), -3 * kDt, 1e-5f);
}

TEST(Keys, APhysicsStepSeesAPressOnceWhateverTheStepsPerFrame) {
    Input in;
    in.keyEvent(Key::Space, true);
    in.beginFrame(kDt);
    EXPECT_TRUE(in.keyDown(Key::Space));
    EXPECT_TRUE(in.buttonDown("Jump"));
    int seen = 0;
    for (int step = 0; step < 3; ++step) { // three steps in this frame
        in.setInPhysicsStep(true);
        seen += in.keyDown(Key::Space);
        in.setInPhysicsStep(false);
        in.endPhysicsStep();
    }
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(in.keyDown(Key::Space)); // the frame's own edge is untouched
}

} // namespace
} // namespace fb
