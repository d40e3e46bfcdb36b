/*
 * Checks a telephone dial by putting a finger in a hole and circling clockwise. Rotary builds the
 * scene, and its dial() takes the hole's position on screen at that moment, so the wheel must be
 * back at rest before the next digit. Letting go is left to the tests, which look at the wheel
 * both at its stop and while it springs back.
 */
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "tests/support/engine_fixture.h"
#include "toys/dials/rotary_dial.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fb::dials {
namespace {

struct Rotary {
    test::TestEngine t{buildRotaryDial};
    TelephoneRotary* toy = nullptr;
    Rotary() {
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.step();
        toy = t.engine().scenes().findComponent<TelephoneRotary>();
    }
    Vec2 screen(Vec3 w) { return Camera::main(t.engine())->worldToScreenPoint(w).xy(); }
    /// Puts a finger in the hole of `digit` and circles clockwise by `degrees`, in steps.
    void dial(int digit, float degrees) {
        const Vec2 c = screen(toy->transform().position());
        const Vec2 start = screen(t.find("Hole" + std::to_string(digit))->transform().position());
        const Vec2 d = start - c;
        // Screen y points up and angles grow anticlockwise, so the loop subtracts from the
        // starting angle to go clockwise.
        const float r = d.length(), a0 = std::atan2(d.y, d.x);
        t.press(start);
        for (float a = 0; a <= degrees; a += 6) {
            const float ang = a0 - a * kDeg2Rad;
            t.move(c + Vec2{std::cos(ang), std::sin(ang)} * r);
        }
    }
    float angle() { return toy->Dailer->angle; }
};

TEST(TelephoneRotary, EachHoleTurnsTheWheelOnlyAsFarAsTheStopAndItSpringsBack) {
    // The stops lie 30 degrees apart, at 30 * (digit + 1), with 0 counted as ten: 3 gives 120 and
    // 0 gives 330.
    const struct {
        int digit;
        float stop;
    } cases[] = {{1, 60}, {3, 120}, {0, 330}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digit);
        Rotary r;
        // A full circle is further than the furthest stop, so the wheel is left standing at its
        // stop while the finger goes on.
        r.dial(c.digit, 360);
        EXPECT_NEAR(r.angle(), c.stop, 1.0f);
        EXPECT_TRUE(r.toy->DailAga->isPlaying());
        r.t.release(r.t.input().pointerPosition());
        EXPECT_TRUE(r.toy->DailPicha->isPlaying());
        EXPECT_FALSE(r.toy->DailAga->isPlaying());
        // A short wait catches the wheel on its way: it has left the stop but isn't home yet.
        r.t.advance(0.2f);
        EXPECT_GT(r.angle(), 0);
        EXPECT_LT(r.angle(), c.stop * 0.8f);
        r.t.advance(3);
        EXPECT_FLOAT_EQ(r.angle(), 0);
        EXPECT_FALSE(r.toy->DailPicha->isPlaying());
        EXPECT_EQ(r.toy->number, std::to_string(c.digit));
    }
}

TEST(TelephoneRotary, ADigitCountsOnlyWhenItsHoleReachedTheStop) {
    Rotary r;
    r.dial(5, 90); // hole 5 goes to 180: let go half way
    r.t.release(r.t.input().pointerPosition());
    r.t.advance(3);
    EXPECT_EQ(r.toy->number, "");
    r.dial(5, 360);
    r.t.release(r.t.input().pointerPosition());
    // Gives the wheel time to return, so that hole 7 is found at its resting place.
    r.t.advance(3);
    r.dial(7, 360);
    r.t.release(r.t.input().pointerPosition());
    r.t.advance(3);
    EXPECT_EQ(r.toy->number, "57");
    EXPECT_EQ(r.toy->Display->text, "57");
}

} // namespace
} // namespace fb::dials
