#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "engine/facilities/haptics.h"
#include "tests/support/engine_fixture.h"
#include "toys/motion/clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fb::motion {
namespace {

struct Clock {
    test::TestEngine t{buildClock};
    ClockChangeTime* clock = nullptr;
    HandsFollower* hands = nullptr;
    explicit Clock(bool sound = true, bool vibrate = false) {
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.engine().prefs().setInt("Sound",
                                  sound ? 1 : 0); // the settings bar reads them when the scene starts
        t.engine().prefs().setInt("Vibrate", vibrate ? 1 : 0);
        t.step();
        clock = t.engine().scenes().findComponent<ClockChangeTime>();
        hands = clock->cwf.get();
    }
    /// The hand's direction on the face, in clock degrees (12 o'clock 0, clockwise).
    static float pointing(SceneObject& hand) {
        const Vec3 f = hand.transform().forward();
        return std::fmod(std::atan2(f.x, f.z) * kRad2Deg + 360.0f, 360.0f);
    }
    /// Circles the finger round the knob by `degrees` (clockwise on screen when positive).
    void circleKnob(float degrees) {
        Camera* cam = Camera::main(t.engine());
        const Vec2 c = cam->worldToScreenPoint(clock->LSD->transform().position()).xy();
        const float r = 60, start = 90; // from above the knob's centre
        t.press(c + Vec2{0, r});
        const int steps = int(std::abs(degrees) / 5.0f);
        for (int i = 1; i <= steps; ++i) {
            const float a = (start - degrees * float(i) / float(steps)) * kDeg2Rad;
            t.move(c + Vec2{std::cos(a), std::sin(a)} * r);
        }
        t.release(c +
                  Vec2{std::cos((start - degrees) * kDeg2Rad), std::sin((start - degrees) * kDeg2Rad)} * r);
    }
};

TEST(Clock, TheHandsFollowTheDialAngle) {
    // dial angle → minute hand and hour hand (which starts at ten o'clock) in clock degrees
    const struct {
        float angle, minute, hour;
    } cases[] = {{60, 60, 305}, {0, 0, 300}, {-90, 270, 292.5f}, {360, 0, 330}, {720 + 180, 180, 15}};
    for (const auto& c : cases) {
        Clock k;
        k.clock->LSD->angle = c.angle;
        k.t.advance(1.0f);
        EXPECT_FLOAT_EQ(k.hands->targetLocalRotation.y, c.angle);
        EXPECT_NEAR(Clock::pointing(*k.hands->minuteHand), c.minute, 0.05f) << c.angle;
        EXPECT_NEAR(Clock::pointing(*k.hands->hourHand), c.hour, 0.05f) << c.angle;
        // The knob shows the same turn.
        EXPECT_NEAR(std::fmod(k.clock->LSD->transform().localEulerAngles().y - c.angle + 720.0f, 360.0f), 0,
                    0.05f);
    }
}

TEST(Clock, CirclingTheKnobTurnsTheHandsAMinuteATick) {
    Clock k;
    EXPECT_FLOAT_EQ(k.hands->shownYaw(), 60); // ten past ten, at rest
    k.circleKnob(90);
    k.t.advance(1.0f);
    EXPECT_NEAR(k.clock->LSD->angle, 150, 1.0f);
    EXPECT_NEAR(k.hands->shownYaw(), k.clock->LSD->angle, 0.01f);
    EXPECT_NEAR(k.hands->ticks, 15, 1);
    k.circleKnob(-90); // back again
    k.t.advance(1.0f);
    EXPECT_NEAR(k.clock->LSD->angle, 60, 1.5f);
    EXPECT_NEAR(k.hands->ticks, 0, 1);
}

TEST(Clock, TheHandsEaseRatherThanJump) {
    Clock k;
    k.clock->LSD->angle = 240;
    k.t.step();
    k.t.step();
    EXPECT_GT(k.hands->shownYaw(), 60);
    EXPECT_LT(k.hands->shownYaw(), 240);
    k.t.advance(1.0f);
    EXPECT_FLOAT_EQ(k.hands->shownYaw(), 240);
}

TEST(Clock, TicksAndTheHourBellFollowTheSettingsBarsSwitches) {
    for (bool on : {false, true}) {
        Clock k(on, on);
        k.circleKnob(400); // from ten past ten to past eleven: ticks and an hour
        EXPECT_GT(k.hands->ticks, 40);
        EXPECT_EQ(k.hands->Tick->isPlaying(), on);
        EXPECT_EQ(k.hands->HourBell->isPlaying(), on);
        EXPECT_EQ(Haptics::of(k.t.engine()).requests().empty(), !on); // only the hour buzzes
    }
}

} // namespace
} // namespace fb::motion
