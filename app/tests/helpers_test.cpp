/*
 * Exercises three shell helpers through small scenes built on the spot. The viewport scaler is
 * checked as a plain calculation and then on a real camera, the share strip through a scene reload
 * that creates a second copy, and the audio player through a clip number it does not have.
 */
#include "app/audio_player.h"
#include "app/helpers.h"
#include "app/tests/app_test_util.h"
#include "engine/core/camera.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

namespace fb::app {
namespace {

using fb::test::TestEngine;

// The viewport shrinks along one axis and is centred. For 4:3 against 16:9 the height is (4/3) /
// (16/9) = 0.75, leaving 0.125 below and above. For 2 against 1 the width is 0.5 with 0.25 at
// either side.
TEST(ViewportScalerTest, LetterboxesToTheTargetRatio) {
    struct Case {
        float screen, target;
        Rect expected;
    } cases[] = {
        {16.0f / 9, 16.0f / 9, {0, 0, 1, 1}},         // exact ratio: full viewport
        {4.0f / 3, 16.0f / 9, {0, 0.125f, 1, 0.75f}}, // narrower: bars above and below
        {2.0f, 1.0f, {0.25f, 0, 0.5f, 1}},            // wider: bars left and right
    };
    for (const Case& c : cases) {
        Rect r = ViewportScaler::viewportFor(c.screen, c.target);
        EXPECT_NEAR(r.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(r.width, c.expected.width, 1e-5f);
        EXPECT_NEAR(r.height, c.expected.height, 1e-5f);
    }
    TestEngine t([](Scene& s) {
        auto& o = s.createObject("Cam");
        o.add<Camera>();
        o.add<ViewportScaler>()._targetAspectRatio = 1;
    });
    // The width becomes 720 / 1280 = 0.5625 of the screen, which makes the picture square.
    Rect r = t.find("Cam")->get<Camera>()->rect; // 1280 x 720 against 1:1
    EXPECT_NEAR(r.width, 720.0f / 1280, 1e-5f);
}

TEST(ShareUIManagerTest, OneStripSurvivesAndDuplicatesGo) {
    BuildList list;
    auto strip = [](Scene& s) {
        auto& canvas = ui::createCanvas(s, "Strip");
        auto& m = canvas.object().add<ShareUIManager>();
        auto& restart = ui::createElement(canvas.object(), "Restart");
        restart.object().add<ui::Image>();
        m.restartButton = &restart.object().add<ui::Button>();
        auto& settings = ui::createElement(canvas.object(), "StripSettings");
        settings.object().add<ui::Image>();
        // Moves the second button aside so that the two do not overlap.
        settings.anchoredPosition = {300, 0};
        m.settingsButton = &settings.object().add<ui::Button>();
    };
    list.set(0, "Start", [](Scene&) {});
    list.set(2, "Level", strip);
    // Starts in the level, leaving index 0 free as the place the home button must lead to.
    TestEngine t(std::move(list), 2);
    t.step();
    ShareUIManager* first = ShareUIManager::instance.get();
    ASSERT_TRUE(first);
    // The reload builds the strip again, and the two steps give the newcomer time to find the
    // first one and go.
    t.engine().scenes().reload();
    t.step();
    t.step();
    std::vector<ShareUIManager*> all;
    t.engine().scenes().findComponents(all, true);
    ASSERT_EQ(all.size(), 1u);
    // Comparing pointers shows that the original survived, not a replacement.
    EXPECT_EQ(all[0], first);
    EXPECT_EQ(ShareUIManager::instance.get(), first);
    ASSERT_TRUE(ui::UiSystem::of(t.engine()).press("StripSettings"));
    EXPECT_TRUE(t.logged("settings button pressed"));
    ASSERT_TRUE(ui::UiSystem::of(t.engine()).press("Restart"));
    t.step();
    EXPECT_EQ(t.engine().scenes().activeName(), "Level");
    first->OnHomeButtonPressed();
    t.step();
    EXPECT_EQ(t.engine().scenes().activeIndex(), 0);
}

TEST(AudioPlayerTest, UnknownClipIsALoggedErrorNotACrash) {
    TestEngine t([](Scene& s) { s.createObject("Player").add<AudioPlayer>(); });
    t.muteLog();
    t.step();
    ASSERT_TRUE(AudioPlayer::Instance);
    // The player was given no clips, so any number is unknown to it.
    AudioPlayer::Instance->PlayAudio(3);
    EXPECT_TRUE(t.logged("no clip 3"));
}

} // namespace
} // namespace fb::app
