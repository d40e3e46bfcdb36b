#include "engine/core/camera.h"
#include "engine/facilities/touch_dial.h"
#include "engine/facilities/touch_gestures.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fb {
namespace {

/// A disc facing a camera that looks along +z, with a dial on it; and a
/// loose ball off to the side that can be dragged.
struct DialScene {
    SelectableDial* dial = nullptr;
    FingerSelectable* select = nullptr;
    RigidBody* ball = nullptr;
    DragRigidbody* drag = nullptr;
    int selections = 0, releases = 0;
    float turned = 0;
    test::TestEngine t{[this](Scene& s) {
        auto& cam = s.createObject("Main Camera");
        cam.setTag(kMainCameraTag);
        cam.add<Camera>();
        cam.transform().setPosition({0, 0, -10});
        auto& disc = s.createObject("Dial");
        disc.add<BoxCollider>().size = {4, 4, 0.2f};
        select = &disc.add<FingerSelectable>();
        select->onSelected.subscribe(this, [this] { ++selections; });
        select->onDeselected.subscribe(this, [this] { ++releases; });
        dial = &disc.add<SelectableDial>();
        dial->clampMax = 90;
        dial->onAngleChanged.subscribe(this, [this](float d) { turned += d; });
        auto& b = s.createObject("Ball");
        b.transform().setPosition({4.5f, 0, 0});
        b.add<SphereCollider>().radius = 0.5f;
        ball = &b.add<RigidBody>();
        ball->useGravity = false;
        b.add<FingerSelectable>();
        drag = &b.add<DragRigidbody>();
    }};
    DialScene() { t.step(); }
    Vec2 screen(Vec3 w) { return Camera::main(t.engine())->worldToScreenPoint(w).xy(); }
    /// A finger around the dial's centre at `deg` (counter-clockwise from +x on screen).
    Vec2 around(float deg, float r = 120) {
        const Vec2 c = screen({0, 0, 0});
        return c + Vec2{std::cos(deg * kDeg2Rad), std::sin(deg * kDeg2Rad)} * r;
    }
};

TEST(SelectableDial, TheAngleFollowsAClockwiseFingerWithinItsClampAndTurnsTheObject) {
    DialScene s;
    s.t.press(s.around(90));
    EXPECT_TRUE(s.select->isSelected());
    for (float a = 90; a >= 45; a -= 5)
        s.t.move(s.around(a));
    EXPECT_NEAR(s.dial->angle, 45, 0.5f);
    EXPECT_NEAR(s.turned, 45, 0.5f);
    // The point of the disc that was under the finger is under it still.
    const Vec3 top = s.dial->transform().transformPoint({0, 1, 0});
    const Vec2 seen = s.screen(top) - s.screen({0, 0, 0});
    EXPECT_NEAR(std::atan2(seen.y, seen.x) * kRad2Deg, 45, 1);

    for (float a = 45; a >= -80; a -= 5) // on past the clamp
        s.t.move(s.around(a));
    EXPECT_FLOAT_EQ(s.dial->angle, 90);
    for (float a = -80; a <= 0; a += 5) // back anticlockwise, not below the lower clamp
        s.t.move(s.around(a));
    EXPECT_NEAR(s.dial->angle, 10, 0.5f);
    s.t.release(s.around(0));
    EXPECT_FALSE(s.select->isSelected());
    EXPECT_EQ(s.selections, 1);
    EXPECT_EQ(s.releases, 1);

    s.dial->angle = 0; // set from code (a spring back): the object follows
    s.t.step();
    EXPECT_NEAR(Quat::dot(s.dial->transform().localRotation(), Quat::identity()), 1, 1e-5f);
}

TEST(FingerSelectable, APressOffTheObjectOrWithTheSwitchesOffSelectsNothing) {
    DialScene s;
    s.t.press({20, 20});
    EXPECT_FALSE(s.select->isSelected());
    s.t.release({20, 20});
    TouchGestures::of(s.t.engine()).touchEnabled = false;
    s.t.press(s.around(90));
    EXPECT_FALSE(s.select->isSelected());
    s.t.release(s.around(90));
    TouchGestures::of(s.t.engine()).resetSwitches();
}

TEST(DragRigidbody, TheBodyFollowsTheFingerWhileEnabledAndStaysWhenDisabled) {
    DialScene s;
    const Vec2 from = s.screen(s.ball->position());
    s.t.press(from);
    s.t.move(from + Vec2{0, 150});
    s.t.advance(0.2f);
    const Vec3 under = Camera::main(s.t.engine())->screenToWorldPoint({from.x, from.y + 150, 10});
    EXPECT_NEAR((s.ball->position() - under).length(), 0, 0.05f);
    s.drag->setEnabled(false);
    s.ball->setVelocity({});
    s.t.move(from);
    s.t.advance(0.2f);
    EXPECT_NEAR((s.ball->position() - under).length(), 0, 0.05f);
    s.t.release(from);
}

} // namespace
} // namespace fb
