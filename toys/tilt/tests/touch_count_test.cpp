/*
 * Plays the finger scale with simulated touches and checks the count and the needle's angle.
 * Presses and releases change the count at once, while the needle needs time to turn, so the tests
 * advance two seconds before reading it.
 */
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "tests/support/engine_fixture.h"
#include "toys/tilt/touch_count.h"

#include <gtest/gtest.h>

namespace fb::tilt {
namespace {

struct Scale {
    test::TestEngine t{buildFingerScale};
    TouchCount* toy = nullptr;
    Scale() {
        t.engine().prefs().setInt("Sound", 1);
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.step();
        toy = t.engine().scenes().findComponent<TouchCount>();
    }
    // Eight places in a row across the pad, 0.55 units apart, from x = -2.2 for finger 0 to 1.65
    // for finger 7.
    Vec2 pad(int i) {
        const Vec3 p = t.find("Pad")->transform().position() + Vec3{-2.2f + 0.55f * float(i), 0, 0};
        return Camera::main(t.engine())->worldToScreenPoint(p).xy();
    }
    float needle() { return toy->numericalRotator->transform().eulerAngles().z; }
};

TEST(TouchCount, FingersOnThePadTurnTheNeedleAMarkEach) {
    Scale s;
    for (int i = 0; i < 3; ++i)
        s.t.press(s.pad(i), i);
    s.t.press({40, 700}, 3); // off the pad: not counted
    EXPECT_EQ(s.toy->touchCount, 3);
    EXPECT_TRUE(s.toy->weightAudioSource->isPlaying());
    s.t.advance(2);
    // Each finger is worth 45 degrees, so three give 135.
    EXPECT_NEAR(s.needle(), 135, 0.5f);
    s.t.release(s.pad(1), 1);
    EXPECT_EQ(s.toy->touchCount, 2);
    for (int i : {0, 2, 3})
        s.t.release(i == 3 ? Vec2{40, 700} : s.pad(i), i);
    s.t.step();
    EXPECT_EQ(s.toy->touchCount, 0);
    s.t.advance(2);
    EXPECT_NEAR(s.needle(), 0, 0.5f);
}

TEST(TouchCount, EightFingersFreezeTheCountWhileTheyStay) {
    Scale s;
    for (int i = 0; i < 7; ++i)
        s.t.press(s.pad(i), i);
    ASSERT_EQ(s.toy->touchCount, 7);
    s.t.press(s.pad(7), 7); // the eighth: frames with eight fingers down are ignored
    EXPECT_EQ(s.toy->touchCount, 7);
    // Seven fingers remain down, yet the count is not lowered, as the release came while eight
    // were touching.
    s.t.release(s.pad(0), 0); // lifted while eight were down: not taken off
    s.t.advance(0.5f);
    EXPECT_EQ(s.toy->touchCount, 7);
}

} // namespace
} // namespace fb::tilt
