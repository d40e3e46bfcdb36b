/*
 * Drives a built painting scene through the test engine much as a player would, then reads the
 * toy's public fields. A cell tap is the cell's world position projected through the main camera,
 * pressed and released at that screen point. The chosen picture sits in the static FrameNo, so it
 * outlasts a scene reload, while the counter, the bar and the paint are expected to start over.
 */
#include "app/ui_handler.h"
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "engine/physics/collider.h"
#include "engine/ui/selectable.h"
#include "tests/support/engine_fixture.h"
#include "toys/painting/painting_counter.h"

#include <gtest/gtest.h>

namespace fb::painting {
namespace {

struct PaintingScene {
    test::TestEngine t;
    PaintingScene() : t(build) {
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.step();
    }
    // Looks the component up on each call, because a scene reload replaces it; a pointer taken
    // before a reload must not be used after it.
    PaintingCounter* toy() { return t.engine().scenes().findComponent<PaintingCounter>(); }
    Vec2 screenOf(SceneObject& o) {
        return Camera::main(t.engine())->worldToScreenPoint(o.transform().position()).xy();
    }
    void tapCell(int i) {
        SceneObject& c = *toy()->Pops[size_t(i)];
        t.press(screenOf(c));
        t.release(screenOf(c));
    }
};

TEST(PaintingCounter, PaintingCountsEachCellOnceAndPaintsThePage) {
    PaintingScene s;
    PaintingCounter* toy = s.toy();
    EXPECT_EQ(s.t.find("FrameHeart"), toy->Frame[0].get()); // picture 0 at first
    EXPECT_FALSE(toy->Btns[0]->interactable);
    EXPECT_TRUE(toy->Btns[1]->interactable);
    s.tapCell(44);
    s.tapCell(44); // already painted: nothing more
    EXPECT_EQ(toy->NoOfPopIts, 1);
    EXPECT_EQ(toy->TextCounter->text, "1");
    // One FillAmount after two taps: the second tap must leave the bar alone too.
    EXPECT_NEAR(toy->FillBar->value(), toy->FillAmount, 1e-6f);
    EXPECT_FALSE(toy->Pops[44]->get<BoxCollider>()->enabled());
    EXPECT_GT(toy->p3d->paintedShare(), 0.0f);
}

TEST(PaintingCounter, NinetySixPercentCelebratesThenReloadsTheSamePictureClean) {
    PaintingScene s;
    s.toy()->ResetCount(2);
    // The extra 0.05 s carries the clock past the delay, so the new picture is in place before it
    // is checked.
    s.t.advance(PaintingCounter::kChooseDelay + 0.05f);
    ASSERT_EQ(PaintingCounter::FrameNo, 2);
    EXPECT_TRUE(s.toy()->Frame[2]->activeSelf());
    EXPECT_FALSE(s.toy()->Frame[0]->activeSelf());

    // Cells 0 to 94 are 95 taps, one short of the 96 that end the picture.
    for (int i = 0; i < 95; ++i)
        s.tapCell(i);
    EXPECT_TRUE(s.toy()->interactable);
    EXPECT_FALSE(s.toy()->Celebrations->activeSelf());
    s.tapCell(95); // the 96th cell of a hundred: the bar reads 0.96
    EXPECT_FALSE(s.toy()->interactable);
    EXPECT_TRUE(s.toy()->Celebrations->activeSelf());
    for (auto& b : s.toy()->buttons)
        EXPECT_FALSE(b->interactable);
    // Cell 97 has not been tapped before, so its collider still being on shows that this tap did
    // nothing.
    s.tapCell(97); // locked during the celebration
    EXPECT_TRUE(s.toy()->Pops[97]->get<BoxCollider>()->enabled());

    s.t.advance(PaintingCounter::kCelebration + 0.1f);
    PaintingCounter* fresh = s.toy();
    EXPECT_EQ(fresh->NoOfPopIts, 0);
    EXPECT_EQ(fresh->FillBar->value(), 0.0f);
    EXPECT_EQ(fresh->p3d->paintedShare(), 0.0f);
    EXPECT_TRUE(fresh->Frame[2]->activeSelf()); // the chosen picture stays
    EXPECT_FALSE(fresh->Btns[2]->interactable);
}

TEST(PaintingCounter, AStoredPictureOutOfRangeIsReportedAndTheFirstShown) {
    PaintingCounter::FrameNo = 7;
    test::TestEngine t(build);
    t.muteLog();
    PaintingCounter::FrameNo = 7; // the engine's start resets statics
    t.engine().scenes().reload();
    t.step();
    t.step();
    EXPECT_TRUE(t.logged("no picture 7"));
    EXPECT_EQ(PaintingCounter::FrameNo, 0);
    EXPECT_TRUE(t.engine().scenes().findComponent<PaintingCounter>()->Frame[0]->activeSelf());
}

} // namespace
} // namespace fb::painting
