#include "engine/audio/audio.h"
#include "engine/core/prefs.h"
#include "tests/support/engine_fixture.h"
#include "toys/dials/nut_bolt.h"

#include <gtest/gtest.h>

namespace fb::dials {
namespace {

struct Bolt {
    test::TestEngine t{buildNutBolt};
    NutBolt* toy = nullptr;
    Bolt() {
        t.engine().prefs().setInt("Sound", 1); // the settings bar reads it when the scene starts
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.step();
        toy = t.engine().scenes().findComponent<NutBolt>();
    }
    float y() { return toy->Nut->transform().position().y; }
    float yaw() { return toy->Nut->transform().eulerAngles().y; }
};

TEST(NutBolt, ASwipeRightScrewsTheNutDownAndLeftUpOnceEachWhenTheFingerLifts) {
    Bolt b;
    const float top = b.y();
    b.t.press({400, 300});
    b.t.move({700, 300});
    EXPECT_FLOAT_EQ(b.y(), top); // nothing until the finger lifts
    b.t.release({700, 300});
    EXPECT_NEAR(b.y(), top - 1, 1e-4f);
    EXPECT_NEAR(b.yaw(), 2500.0f / 60.0f, 0.1f); // one frame's turn
    EXPECT_TRUE(b.toy->Ratchet->isPlaying());

    b.t.drag({700, 300}, {300, 300}, 0.2f);
    EXPECT_NEAR(b.y(), top, 1e-4f);
    // A tap without movement goes by the last swipe's end: left again, but the
    // nut is at the top of the thread and stays there.
    b.t.tap({500, 300});
    EXPECT_NEAR(b.y(), b.toy->highest, 1e-4f);
    for (int i = 0; i < 8; ++i)
        b.t.drag({300, 300}, {700, 300}, 0.1f);
    EXPECT_NEAR(b.y(), b.toy->lowest, 1e-4f);
}

} // namespace
} // namespace fb::dials
