/*
 * Checks the row of nuts that a dial spins. Some tests set the dial's angle with RotatingAngle and
 * then call ChangeAngle themselves, which gives an exact turn to compare; the last one circles a
 * finger round the knob and goes through the real input. NutRow builds the scene, and reads the
 * nuts' turns back from their transforms. Time moves in two separate ways here: stepping the
 * engine runs the frames, while hear() moves the sound on.
 */
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/ui/slider.h"
#include "tests/support/engine_fixture.h"
#include "toys/dials/nut_dial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace fb::dials {
namespace {

struct NutRow {
    test::TestEngine t{buildNutDial};
    RotationNuts* toy = nullptr;
    NutRow() {
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.step();
        toy = t.engine().scenes().findComponent<RotationNuts>();
    }
    /// Runs the mixer on for `seconds` (the test has no audio device pulling it).
    void hear(float seconds) {
        // The buffer holds two floats for each audio frame, so mix() is given half its size as the
        // frame count.
        std::vector<float> out(size_t(seconds * float(kAudioSampleRate)) * 2);
        Audio::of(t.engine())->mixer().mix(out.data(), int(out.size() / 2));
    }
    SelectableDial& dial() { return *toy->leanSelectableDial; }
    /// Signed turn of a nut about the world z axis, in degrees.
    float turn(int i) {
        // The axis carries the sign: 30 degrees about (0, 0, -1) reads as -30. A turn of almost
        // nothing has no dependable axis, so it counts as 0.
        Vec3 axis;
        float deg = 0;
        toy->Nuts[size_t(i)]->transform().rotation().toAngleAxis(deg, axis);
        return deg < 1e-4f ? 0 : deg * axis.z;
    }
    Vec2 screen(Vec3 w) { return Camera::main(t.engine())->worldToScreenPoint(w).xy(); }
    /// Puts a finger on the knob's rim and circles clockwise by `degrees`.
    void circle(float degrees) {
        // The radius is measured on screen, from a point 1.2 units right of the knob's centre.
        // Sine for x and cosine for y start at the top and run clockwise: 90 degrees is the
        // rightmost point.
        const Vec2 c = screen(toy->Dial->transform().position());
        const float r = screen(toy->Dial->transform().position() + Vec3{1.2f, 0, 0}).x - c.x;
        t.press(c + Vec2{0, r});
        for (float a = 6; a <= degrees; a += 6)
            t.move(c + Vec2{std::sin(a * kDeg2Rad), std::cos(a * kDeg2Rad)} * r);
    }
};

TEST(RotationNuts, EachAngleChangeSpinsEveryNutByTheDialsAngleAndAFullTurnRestartsFromZero) {
    // 359 stays as it is, while a full turn either way becomes 0, and then the nuts are expected
    // not to spin at all.
    const struct { float angle, after; } cases[] = {{90, 90}, {-120, -120}, {359, 359}, {360, 0}, {-360, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        NutRow n;
        n.toy->RotatingAngle(c.angle);
        n.toy->ChangeAngle();
        EXPECT_FLOAT_EQ(n.dial().angle, c.after);
        const float expected = c.after * n.t.frameTime() * n.toy->Speed;
        for (size_t i = 0; i < n.toy->Nuts.size(); ++i)
            EXPECT_NEAR(n.turn(int(i)), expected, 0.02f);
    }
}

TEST(RotationNuts, TheSpeedSliderSetsHowFastTheNutsSpin) {
    NutRow n;
    auto* slider = n.t.find("SpeedSlider")->get<ui::Slider>();
    slider->setValue(3);
    EXPECT_FLOAT_EQ(n.toy->Speed, 3);
    n.toy->RotatingAngle(90);
    n.toy->ChangeAngle();
    // With a frame of 1/60 second this is 90 / 60 * 3 = 4.5 degrees.
    EXPECT_NEAR(n.turn(0), 90 * n.t.frameTime() * 3, 0.02f);
}

TEST(RotationNuts, TheTurningSoundRestartsAtMostEveryQuarterSecond) {
    NutRow n;
    AudioSource& sound = *n.toy->RotateSound;
    n.toy->RotatingAngle(30);
    n.toy->ChangeAngle();
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_FALSE(n.toy->play);
    n.t.advance(0.1f);
    n.hear(0.1f);
    // The yardstick for both checks below: a sound that goes on stays at or past this position,
    // one that restarts falls back before it.
    const float into = sound.time();
    ASSERT_GT(into, 0.05f);
    n.toy->ChangeAngle(); // locked: the sound goes on, not from the start
    EXPECT_GE(sound.time(), into);
    n.t.advance(RotationNuts::kSoundLock);
    EXPECT_TRUE(n.toy->play);
    n.toy->ChangeAngle(); // unlocked: from the start again
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_LT(sound.time(), into);
}

TEST(RotationNuts, AFingerCirclingTheKnobSpinsTheRowTogether) {
    NutRow n;
    n.circle(120);
    EXPECT_NEAR(n.dial().angle, 120, 8);
    const float first = n.turn(0);
    EXPECT_GT(std::abs(first), 10);
    for (size_t i = 1; i < n.toy->Nuts.size(); ++i)
        EXPECT_NEAR(n.turn(int(i)), first, 0.05f);
    EXPECT_TRUE(n.toy->RotateSound->isPlaying());
    // On past a full turn the dial starts again from zero.
    n.t.release(n.t.input().pointerPosition());
    // The finger starts at the top again, but the dial goes on from about 120: 300 more would make
    // 420, which starting over at 360 brings to about 60.
    n.circle(300);
    EXPECT_LT(n.dial().angle, 120);
}

} // namespace
} // namespace fb::dials
