/*
 * Runs the trimmer scene and checks when it switches and when it vibrates. Two tests call Updater
 * directly each frame through the fixture, in place of a held finger; the third presses the switch
 * on screen and lets TrimmerSwitch make those calls. Throughout, isObject0Active being true means
 * the motor is off. The vibration setting is static, so the fixture puts it back to on when a test
 * ends.
 */
#include "app/ui_handler.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "engine/facilities/haptics.h"
#include "slicing/trimmer.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace fb::slicing {
namespace {

struct Bench {
    test::TestEngine t{buildTrimmer};
    Bench() {
        t.engine().prefs().setInt("Vibrate", 1); // the settings bar reads it when the scene starts
        t.step();
    }
    ~Bench() { app::UIHandler::isOnVibrate = true; }
    Trimmer& trimmer() { return *t.engine().scenes().findComponent<Trimmer>(); }
    // Nothing here clears the requests, so the count runs on through a test and later checks
    // compare with an earlier value rather than zero.
    int vibrations() {
        int n = 0;
        for (const auto& r : Haptics::of(t.engine()).requests())
            n += r.kind == Haptics::Kind::Vibrate;
        return n;
    }
    /// Calls Updater every frame for `seconds`.
    void hold(float seconds) {
        for (float s = 0; s < seconds; s += t.frameTime()) {
            trimmer().Updater();
            t.step();
        }
    }
};

TEST(Trimmer, OnlyTheUpdaterArmsTheSwitchAndEachIntervalToggles) {
    Bench b;
    Trimmer& tr = b.trimmer();
    tr.ButtonPressed(); // not armed: nothing
    EXPECT_TRUE(tr.isObject0Active);
    EXPECT_TRUE(tr.object0->activeSelf());

    b.hold(tr.switchInterval - 0.05f);
    EXPECT_TRUE(tr.isObject0Active);
    // The timer keeps its time between the two holds: the interval less 0.05 plus 0.06 passes it
    // by 0.01 s.
    b.hold(0.06f);
    EXPECT_FALSE(tr.isObject0Active); // on
    EXPECT_FALSE(tr.object0->activeSelf());
    EXPECT_TRUE(tr.object1->activeSelf());
    EXPECT_TRUE(tr.Anim->enabled());
    tr.ButtonPressed(); // the toggle cleared the arm
    EXPECT_FALSE(tr.isObject0Active);

    b.hold(tr.switchInterval);
    EXPECT_TRUE(tr.isObject0Active); // off again
    EXPECT_TRUE(tr.object0->activeSelf());
    EXPECT_FALSE(tr.Anim->enabled());
}

TEST(Trimmer, BuzzesEverySecondWhileOnOnlyWithVibrationOnAndStopsWhenSwitchedOff) {
    Bench b;
    Trimmer& tr = b.trimmer();
    b.hold(tr.switchInterval + 0.01f);
    ASSERT_FALSE(tr.isObject0Active);
    b.t.advance(2.5f);
    EXPECT_EQ(b.vibrations(), 3); // at 0, 1 and 2 s

    b.hold(tr.switchInterval + 0.01f);
    ASSERT_TRUE(tr.isObject0Active);
    EXPECT_EQ(Haptics::of(b.t.engine()).requests().back().kind, Haptics::Kind::Cancel);
    const int before = b.vibrations();
    b.t.advance(2.0f);
    EXPECT_EQ(b.vibrations(), before); // the buzz stopped with the motor

    // The switch still turns on, but the buzz loop tests the setting before its first request and
    // ends at once.
    app::UIHandler::isOnVibrate = false;
    b.hold(tr.switchInterval + 0.01f);
    ASSERT_FALSE(tr.isObject0Active);
    b.t.advance(2.0f);
    EXPECT_EQ(b.vibrations(), before);
}

TEST(Trimmer, HoldingTheSwitchSwitchesOncePerHold) {
    Bench b;
    Trimmer& tr = b.trimmer();
    const Vec2 at = Camera::main(b.t.engine())->worldToScreenPoint(tr.object0->transform().position()).xy();
    b.t.press(at);
    b.t.advance(1.0f);
    EXPECT_FALSE(tr.isObject0Active); // on, and it stays on while held
    b.t.release(at);
    // A second press starts a new hold, which may switch once more; without the release the state
    // would stay as it is.
    b.t.press(at);
    b.t.advance(0.5f);
    b.t.release(at);
    EXPECT_TRUE(tr.isObject0Active);
}

} // namespace
} // namespace fb::slicing
