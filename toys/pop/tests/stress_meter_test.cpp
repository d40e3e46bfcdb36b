#include "app/look.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"
#include "toys/pop/pop_look.h"
#include "toys/pop/stress_meter.h"

#include <gtest/gtest.h>

namespace fb::pop {
namespace {

/// Owns a meter wired to real widgets, as the toys do.
class MeterHost : public Component {
  public:
    StressMeter meter;
    void onStart() override {
        meter.bind(*this);
        meter.subscribe();
        meter.showFirstEmoji();
    }
    void onFrame() override { meter.fall(engine().input()); }
};

struct MeterScene {
    MeterHost* host = nullptr; // before t: the recipe sets it
    test::TestEngine t;
    explicit MeterScene(float start = 0, float decrease = 0.01f)
        : t([this, start, decrease](Scene& s) {
              auto& canvas = app::look::canvas(s, "Canvas");
              host = &s.createObject("Host").add<MeterHost>();
              look::buildMeter(canvas.object(), host->meter);
              host->meter.DecreasePoint = decrease;
              host->meter.PS = &look::addBurst(s);
              host->meter.StressBar->setValueWithoutNotify(start);
          }) {
        t.press({5, 5}); // held: no fall while we set values up
    }
    StressMeter& m() { return host->meter; }
    int face() const {
        for (int i = 0; i < 5; ++i)
            if (host->meter.Knob->sprite == host->meter.Emojis[size_t(i)]) return i;
        return -1;
    }
};

TEST(StressMeter, BandsBoundariesAndBursts) {
    // From a value in band 1 (flags as at the start) to `to`.
    const struct {
        float to;
        int face;
        bool burst;
    } cases[] = {
        {0.0f, 0, false}, {0.2f, 0, false}, {0.2001f, 1, true}, {0.4f, 1, true},  {0.41f, 2, true},
        {0.6f, 2, true},  {0.7f, 3, true},  {0.8f, 3, true},    {0.81f, 4, true}, {1.0f, 4, true},
    };
    for (const auto& c : cases) {
        MeterScene s(0.1f);
        s.m().StressBar->setValue(c.to);
        EXPECT_EQ(s.face(), c.face) << c.to;
        EXPECT_EQ(s.m().bursts(), c.burst ? 1 : 0) << c.to;
        EXPECT_EQ(StressMeter::bandOf(c.to), c.face + 1);
    }
    EXPECT_EQ(StressMeter::bandOf(-0.01f), 0);
    EXPECT_EQ(StressMeter::bandOf(1.01f), 0);
}

TEST(StressMeter, PopFrom018To029BurstsOnceThenRearmedBandOneBurstsOnTheWayBack) {
    MeterScene s(0.18f, 0.01f);
    const float step = s.m().DecreasePoint + 0.05f; // the rise of one pop
    s.m().rise(step);
    EXPECT_NEAR(s.m().value(), 0.24f, 1e-5f);
    s.m().rise(0.05f);
    EXPECT_NEAR(s.m().value(), 0.29f, 1e-5f);
    EXPECT_EQ(s.face(), 1);
    EXPECT_EQ(s.m().bursts(), 1);
    s.m().rise(0.05f); // still band 2
    EXPECT_EQ(s.m().bursts(), 1);
    EXPECT_FALSE(s.m().bar2);
    EXPECT_TRUE(s.m().bar1);

    // The burst is a one-frame sequence that plays the particle system.
    s.t.step();
    EXPECT_TRUE(s.m().PS->isPlaying());

    // Finger up: the meter sinks by DecreasePoint per frame back into band 1.
    s.t.release({5, 5});
    for (int i = 0; i < 30 && s.m().value() > 0.2f; ++i)
        s.t.step();
    EXPECT_LE(s.m().value(), 0.2f);
    EXPECT_EQ(s.face(), 0);
    EXPECT_EQ(s.m().bursts(), 2);
    EXPECT_FALSE(s.m().bar1);
    for (int i = 0; i < 40; ++i)
        s.t.step();
    EXPECT_EQ(s.m().value(), 0.0f); // stopped at 0
    EXPECT_EQ(s.m().bursts(), 2);
}

TEST(StressMeter, HeldFingerFreezesTheFallAndTopStopsAtOne) {
    MeterScene s(0.5f, 0.01f);
    for (int i = 0; i < 20; ++i)
        s.t.step();
    EXPECT_FLOAT_EQ(s.m().value(), 0.5f);
    for (int i = 0; i < 20; ++i)
        s.m().rise(0.06f);
    EXPECT_FLOAT_EQ(s.m().value(), 1.0f);
    EXPECT_EQ(s.face(), 4);
}

TEST(StressMeter, FillStaysInsideItsRoundedTrackWithRoundEndsAtEveryValue) {
    MeterScene s(0);
    auto* track = s.t.find("StressBar")->get<ui::RectTransform>();
    auto* fill = s.t.find("Fill")->get<ui::RectTransform>();
    auto* img = fill->object().get<ui::Image>();
    for (float v : {0.02f, 0.3f, 0.5f, 1.0f}) {
        s.m().StressBar->setValueWithoutNotify(v);
        s.t.step();
        const Rect a = track->screenRect(), b = fill->screenRect();
        EXPECT_GT(b.x, a.x) << v; // inset on every side
        EXPECT_GT(b.y, a.y) << v;
        EXPECT_LT(b.x + b.width, a.x + a.width) << v;
        EXPECT_LT(b.y + b.height, a.y + a.height) << v;
        EXPECT_GT(b.height, 0) << v;
    }
    // Round ends that keep their shape: a sliced pill whose corners span its width.
    ASSERT_EQ(img->type, ui::Image::Type::Sliced);
    ASSERT_NE(img->sprite, nullptr);
    EXPECT_GE(img->sprite->border.x * 2, fill->rect().width - 1);
}

TEST(StressMeter, EndValueRearmsUpperBandsOnly) {
    MeterScene s(0.1f);
    s.m().StressBar->setValue(0.5f); // band 3 clears bar3
    s.m().bar1 = false;
    s.m().bar2 = false;
    s.m().endvalue();
    EXPECT_FALSE(s.m().bar1);
    EXPECT_TRUE(s.m().bar2 && s.m().bar3 && s.m().bar4 && s.m().bar5);
    // Re-armed band 3 bursts again on a change within it.
    s.m().StressBar->setValue(0.55f);
    EXPECT_EQ(s.m().bursts(), 2);
}

} // namespace
} // namespace fb::pop
