/*
 * Tests the steady spins on bare objects, and the spanner and the taps in the full scene. The
 * Spinning fixture builds that scene, starts it with one step and finds the two components; input
 * then goes in as keys, button presses and taps at screen points. Results are read from the
 * transforms, the tap count and the sound.
 */
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"
#include "toys/motion/spinning.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fb::motion {
namespace {

TEST(SteadySpin, TheDuckTurnsAboutItsOwnAxesAndTheCarAboutTheWorlds) {
    // Both start tipped over (90° about x) and turn 90°/s about "y" for one second.
    const Quat tipped = Quat::euler(90, 0, 0);
    test::TestEngine t([&](Scene& s) {
        auto& duck = s.createObject("Duck");
        duck.transform().setRotation(tipped);
        duck.add<Duckrotate>().y = 90;
        auto& car = s.createObject("Car");
        car.transform().setRotation(tipped);
        car.add<RotateCar>().y = 90;
    });
    t.setFrameTime(0.01f);
    t.step(); // the first frame starts the scene
    // The starting rotations are taken after the first frame, so whatever that frame turned isn't
    // counted. What follows is 100 frames of 0.01 s, or 90 degrees.
    const Quat duck0 = t.find("Duck")->transform().rotation();
    const Quat car0 = t.find("Car")->transform().rotation();
    for (int i = 0; i < 100; ++i)
        t.step();
    const Quat turn = Quat::euler(0, 90, 0);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    EXPECT_LT(Quat::angle(t.find("Duck")->transform().rotation(), duck0 * turn), 0.5f);
    EXPECT_LT(Quat::angle(t.find("Car")->transform().rotation(), turn * car0), 0.5f);
    // Tipped over, the two really differ.
    EXPECT_GT(Quat::angle(duck0 * turn, turn * car0), 45.0f);
}

struct Spinning {
    test::TestEngine t{buildSpinningToys};
    DirectionOfPana* pana = nullptr;
    SpinToyTaps* taps = nullptr;
    Spinning() {
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.engine().prefs().setInt("Sound", 1);
        t.step();
        pana = t.engine().scenes().findComponent<DirectionOfPana>();
        taps = t.engine().scenes().findComponent<SpinToyTaps>();
    }
    /// The spanner's turn about its z axis, degrees anticlockwise on screen.
    float spannerAngle() {
        // An anticlockwise turn by a moves up to (-sin a, cos a), so this gives back a. The
        // starting tilt of -30 has up = (0.5, 0.87) and reads -30.
        const Vec3 up = pana->transform().up();
        return std::atan2(-up.x, up.y) * kRad2Deg;
    }
    Vec2 screenOf(const Vec3& world) { return Camera::main(t.engine())->worldToScreenPoint(world).xy(); }
};

TEST(DirectionOfPana, TheHorizontalAxisTurnsTheSpannerEachWayAtItsSpeed) {
    // key (or button) held → turn after 0.5 s, in rotationSpeed units
    const struct {
        Key key;
        const char* button;
        float sign;
    } cases[] = {{Key::Right, nullptr, 1},
                 {Key::Left, nullptr, -1},
                 {Key::None, "TurnRight", 1},
                 {Key::None, "TurnLeft", -1},
                 {Key::None, nullptr, 0}};
    for (const auto& c : cases) {
        // A new scene for each case, so that no turn or half-settled axis is left over from the
        // last one.
        Spinning s;
        const float before = s.spannerAngle();
        if (c.key != Key::None) s.t.input().keyEvent(c.key, true);
        Vec2 at;
        if (c.button) {
            at = s.t.find(c.button)->get<ui::RectTransform>()->screenRect().center();
            s.t.press(at);
        }
        s.t.advance(0.5f);
        const float turned = s.spannerAngle() - before;
        // At 120 degrees a second, half a second makes 60 degrees, with 3 allowed either way.
        EXPECT_NEAR(turned, c.sign * s.pana->rotationSpeed * 0.5f, 3.0f)
            << int(c.key) << (c.button ? c.button : "");
        if (c.key != Key::None) s.t.input().keyEvent(c.key, false);
        if (c.button) s.t.release(at);
        // It stops once the axis settles back to 0 (the keys' axis eases out, as a stick would).
        s.t.advance(1.0f);
        const float stopped = s.spannerAngle();
        // While the released key's axis eases back, direction() still returns a full ±1, so the
        // spanner keeps its speed until the axis reads 0. The 40 degrees allow a third of a second
        // of that; a button stops it at once.
        EXPECT_NEAR(stopped - before, turned, c.key != Key::None ? 40.0f : 0.01f);
        s.t.advance(0.5f);
        EXPECT_FLOAT_EQ(s.spannerAngle(), stopped);
    }
}

TEST(SpinToyTaps, ATappedDuckSqueaksAndHopsBack) {
    Spinning s;
    SceneObject& stand = *s.taps->duck;
    const Vec3 rest = stand.transform().position();
    s.t.tap(s.screenOf(rest));
    EXPECT_EQ(s.taps->taps, 1);
    EXPECT_TRUE(s.taps->Squeak->isPlaying());
    s.t.advance(SpinToyTaps::kHop * 0.5f);
    // Half-way through, the lift is near its peak of 0.8; asking for 0.5 leaves room for frames
    // that miss the exact middle.
    EXPECT_GT(stand.transform().position().y, rest.y + 0.5f);
    s.t.advance(SpinToyTaps::kHop);
    EXPECT_NEAR(stand.transform().position().y, rest.y, 1e-4f);
    s.t.tap({5, 5}); // beside everything
    EXPECT_EQ(s.taps->taps, 1);
}

} // namespace
} // namespace fb::motion
