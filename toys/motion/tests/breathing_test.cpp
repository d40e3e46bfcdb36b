/*
 * Tests the breathing toy by pressing, releasing and letting time pass, then reading the volume,
 * meter, orb, prompt and bell. The Breathing fixture builds the real scene without an audio device
 * and looks up its two components. The tests share no state, as each makes its own fixture.
 */
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/prefs.h"
#include "tests/support/engine_fixture.h"
#include "toys/motion/breathing.h"

#include <gtest/gtest.h>

namespace fb::motion {
namespace {

struct Breathing {
    test::TestEngine t{buildBreathing};
    BreathGuide* guide = nullptr;
    BreathInOut* breath = nullptr;
    Breathing() {
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.engine().prefs().setInt("Sound", 1); // the settings bar reads it when the scene starts
        // The audio system and the setting have to be in place before this step, which starts the
        // scene; the components are looked up after it.
        t.step();
        guide = t.engine().scenes().findComponent<BreathGuide>();
        breath = t.engine().scenes().findComponent<BreathInOut>();
    }
    Vec2 centre() { return {t.engine().screen().width * 0.5f, t.engine().screen().height * 0.5f}; }
    float volume() { return breath->Audio->volume; }
};

TEST(Breathing, HoldingBreathesInAndLettingGoBreathesOutAlongTheCurve) {
    Breathing b;
    EXPECT_TRUE(b.breath->Audio->isPlaying());
    EXPECT_FLOAT_EQ(b.volume(), 0);
    const float orbEmpty = b.guide->orb->transform().localScale().x;

    b.t.press(b.centre());
    // Half the inhale is half the breath; a quarter of it is slower (the turn).
    const struct {
        float seconds, volume;
    } in[] = {{BreathGuide::kInhale * 0.25f, 0.1464f},
              {BreathGuide::kInhale * 0.25f, 0.5f},
              {BreathGuide::kInhale * 0.5f, 1.0f},
              {1.0f, 1.0f}};
    for (const auto& c : in) {
        b.t.advance(c.seconds);
        EXPECT_NEAR(b.volume(), c.volume, 0.03f);
        EXPECT_FLOAT_EQ(b.volume(), b.guide->Slide->value()); // the sound is the meter
    }
    EXPECT_GT(b.guide->orb->transform().localScale().x, orbEmpty * 2);
    EXPECT_EQ(b.guide->prompt->text, "Hold it... and let go");

    b.t.release(b.centre());
    b.t.advance(BreathGuide::kExhale * 0.5f);
    EXPECT_NEAR(b.volume(), 0.5f, 0.03f);
    EXPECT_EQ(b.guide->prompt->text, "Breathe out...");
    // The extra 0.1 s carries the breath safely past its end, so the volume can be compared with
    // exactly 0.
    b.t.advance(BreathGuide::kExhale * 0.5f + 0.1f);
    EXPECT_FLOAT_EQ(b.volume(), 0);
    EXPECT_NEAR(b.guide->orb->transform().localScale().x, orbEmpty, 1e-4f);
}

TEST(Breathing, TheFullBellRingsOncePerBreath) {
    Breathing b;
    AudioSource& bell = *b.guide->FullBell;
    b.t.press(b.centre());
    b.t.advance(BreathGuide::kInhale - 0.2f);
    EXPECT_FALSE(bell.isPlaying());
    b.t.advance(0.3f);
    EXPECT_TRUE(bell.isPlaying());
    // Stopped by hand, so that a bell heard later can only come from a new ring.
    bell.stop();
    b.t.advance(1.0f); // still holding: no second ring
    EXPECT_FALSE(bell.isPlaying());
    b.t.release(b.centre());
    b.t.advance(1.0f);
    b.t.press(b.centre());
    b.t.advance(1.5f);
    EXPECT_TRUE(bell.isPlaying());
}

TEST(Breathing, AMeterMovedByHandIsTheBreathAndItsVolume) {
    Breathing b;
    b.guide->Slide->setValue(0.8f); // as a drag does
    // Checked before a step is run, so the volume has to change within setValue itself.
    EXPECT_FLOAT_EQ(b.volume(), 0.8f);
    b.t.step();
    // Taken as the breath: it breathes out from there, not from empty.
    EXPECT_NEAR(BreathGuide::curve(b.guide->phase), 0.8f, 0.01f);
    EXPECT_GT(b.volume(), 0.75f);
    b.t.advance(BreathGuide::kExhale);
    EXPECT_FLOAT_EQ(b.volume(), 0);
}

} // namespace
} // namespace fb::motion
