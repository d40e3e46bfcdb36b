/*
 * Checks a zip whose slider is pulled down by a finger, parting the teeth above it. ZipToy finds
 * the controller and offers pullTo() for a real drag and gap() for the distance between two facing
 * teeth; one test places the slider directly to get exact heights. Opening the zip to the end
 * loads the scene anew, so the controller has to be looked up again after such a pull, while the
 * static count lives on.
 */
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "tests/support/engine_fixture.h"
#include "toys/dials/zip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace fb::dials {
namespace {

struct ZipToy {
    test::TestEngine t{buildZip};
    ZipAnimationController* toy = nullptr;
    ZipToy() {
        t.engine().prefs().setInt("Sound", 1); // the settings bar reads it when the scene starts
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.step();
        find();
    }
    // Called again after a reload, because the old pointer belongs to the scene that was replaced.
    void find() { toy = t.engine().scenes().findComponent<ZipAnimationController>(); }
    Transform& slider() { return toy->Zip->transform(); }
    Vec2 screen(Vec3 w) { return Camera::main(t.engine())->worldToScreenPoint(w).xy(); }
    /// The finger on the pull tab, pulled down to the slider's local height `y`, held there.
    void pullTo(float y) {
        const Vec3 tab = slider().position();
        Vec2 at = screen(tab);
        // The wanted local height becomes an offset from where the tab is now: from -0.5 to -5 is
        // 4.5 units down.
        const Vec2 to = screen(tab + Vec3{0, y - slider().localPosition().y, 0});
        t.press(at);
        for (int i = 1; i <= 30; ++i) {
            t.move(at + (to - at) * (float(i) / 30));
        }
        // Time for the slider to catch up with the finger, which stays down; letting go is up to
        // the caller.
        t.advance(0.3f);
    }
    /// How far apart the two rows' teeth `i` stand.
    float gap(int i) {
        // Both rows use the same tooth names, so each is searched under its own row.
        const std::string n = "Tooth" + std::to_string(i);
        const Vec3 l = toy->ZipperLeft->object().transform().find(n)->position();
        const Vec3 r = toy->ZipperRight->object().transform().find(n)->position();
        return r.x - l.x;
    }
};

TEST(ZipAnimationController, PullingTheTabPartsTheTeethAboveTheSliderWithARasp) {
    ZipToy z;
    // The gap of the closed zip, taken before the pull, is what the later gaps are measured
    // against.
    const float closed = z.gap(20);
    z.pullTo(-5);
    EXPECT_TRUE(z.toy->Zip->get<FingerSelectable>()->isSelected());
    EXPECT_NEAR(z.slider().localPosition().y, -5, 0.3f);
    EXPECT_GT(z.gap(0), closed + 1);       // above the slider: apart
    EXPECT_GT(z.gap(0), z.gap(8));         // the further above, the wider
    EXPECT_NEAR(z.gap(20), closed, 1e-3f); // below it: still closed
    EXPECT_TRUE(z.toy->ZipSound->isPlaying());
}

TEST(ZipAnimationController, TheClipTimeFollowsThePullByItsBandsFactorAndTheTeethStepEvery035) {
    // The steps wait at 0.5 plus multiples of 0.35, and the expected one is the first not below
    // the pull: for 5 that is 0.5 + 13 * 0.35 = 5.05, and for 1.2 it is 1.2 itself.
    const struct {
        float y;
        int band;
        float stepsTo; // where the next step of the teeth waits
    } cases[] = {{-0.5f, 0, 0.5f}, {-1.2f, 1, 1.2f}, {-5, 9, 5.05f}, {-9.5f, 19, 9.6f}, {1, 0, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        ZipToy z;
        Vec3 p = z.slider().localPosition();
        p.y = c.y;
        // Placed without a finger, so the height is exact and no drag lag blurs the comparison.
        z.slider().setLocalPosition(p);
        z.t.advance(0.5f);
        const float pull = std::min(std::abs(c.y), 9.5f);
        EXPECT_FLOAT_EQ(z.toy->yPos, c.y > 0 ? 0.5f : pull); // above the top stop: back at it
        EXPECT_FLOAT_EQ(z.toy->changedValue, z.toy->changedValues[size_t(c.band)]);
        EXPECT_FLOAT_EQ(z.toy->Zipper, z.toy->yPos * z.toy->changedValue / z.toy->SmoothFactor);
        EXPECT_NEAR(z.toy->changeAbleValue, c.stepsTo, 1e-4f);
    }
}

TEST(ZipAnimationController, OpenedToTheEndItCountsAndComesBackClosedAndResetStartsTheCountAgain) {
    ZipToy z;
    // Compared as a difference, so loads made while the scene was set up don't matter.
    const int loads = z.t.engine().scenes().loadCount();
    z.pullTo(-10.5f);
    EXPECT_EQ(z.t.engine().scenes().loadCount(), loads + 1);
    z.find();
    EXPECT_EQ(ZipAnimationController::count, 1);
    EXPECT_EQ(z.toy->Counter->text, "1");
    EXPECT_FLOAT_EQ(z.slider().localPosition().y, ZipAnimationController::kTop); // a fresh zip
    EXPECT_TRUE(z.toy->OpenSound->isPlaying());
    // The finger is still down from the first pull, and pullTo() begins with a press of its own.
    z.t.release(z.t.input().pointerPosition());

    z.pullTo(-10.5f);
    z.find();
    EXPECT_EQ(z.toy->Counter->text, "2");
    // Also leaves the static count at 0 for tests that run later in the same process.
    z.toy->ResetValue();
    EXPECT_EQ(ZipAnimationController::count, 0);
    EXPECT_EQ(z.toy->Counter->text, "0");
}

TEST(ZipAnimationController, WithTheDragOffTheSliderHoldsStillAndTheTeethKeepTheirPose) {
    ZipToy z;
    z.toy->LeanDragTranslateRigidbody->setEnabled(false);
    // One frame lets the controller notice that the drag was switched off.
    z.t.step();
    EXPECT_TRUE(z.toy->zip->isKinematic);
    const float before = z.toy->Zipper;
    // The finger makes the same pull that opens the zip in the first test, so the unchanged height
    // is down to the drag being off.
    z.pullTo(-5);
    EXPECT_FLOAT_EQ(z.slider().localPosition().y, ZipAnimationController::kTop);
    EXPECT_FLOAT_EQ(z.toy->Zipper, before);
    z.toy->LeanDragTranslateRigidbody->setEnabled(true);
    z.t.step();
    EXPECT_FALSE(z.toy->zip->isKinematic);
}

} // namespace
} // namespace fb::dials
