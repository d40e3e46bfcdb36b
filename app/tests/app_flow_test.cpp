// The real start scene and menu, driven the way a player would.
#include "ads/ads_manager.h"
#include "app/main_menu.h"
#include "app/start_scene.h"
#include "app/tests/app_test_util.h"
#include "app/ui_handler.h"
#include "engine/sdk/local_analytics.h"
#include "engine/sdk/system_info.h"
#include "engine/sdk/test_ad_network.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

namespace fb::app {
namespace {

using fb::test::TestEngine;

// Index 0 is the real start scene, 1 the real menu with a single toy, 2 a stub for that toy. The
// tests load scenes by these numbers.
BuildList shellList() {
    BuildList list;
    list.set(0, "Start", [](Scene& s) {
        sdk::SystemInfo::of(s.engine()).settings.memoryMb = 4096; // a device that may carry adverts
        buildStartScene(s);
    });
    list.set(1, "MainMenu", [](Scene& s) { buildMainMenuWith(s, {{"Toy", "A toy", nullptr}}); });
    list.set(
        2, "Toy", [](Scene& s) { s.createObject("Toy"); }, true);
    return list;
}

// False both for a hidden object, itself or through a parent, and for one that does not exist.
bool active(TestEngine& t, const char* name) {
    SceneObject* o = t.engine().scenes().active().find(name);
    return o && o->activeInHierarchy();
}

// Two engines run one after the other on the same data folder, which stands for closing the game
// and starting it again. The first has to ask for consent, the second must not.
TEST(AppFlow, ConsentOnceThenStraightToTheMenu) {
    test::TempDir dir("flow");
    EngineConfig config;
    config.dataDir = dir.path.string();
    {
        TestEngine t(shellList(), 0, config);
        t.step();
        ASSERT_TRUE(active(t, "PrivacyPanel"));
        ASSERT_TRUE(test::pressUi(t, "Agree"));
        ASSERT_TRUE(test::pressUi(t, "Continue"));
        // Long enough for the overlay to fill and for loadingtext to request the menu.
        t.advance(4.0f);
        ASSERT_EQ(t.engine().scenes().activeName(), "MainMenu");
        Prefs& p = t.engine().prefs();
        EXPECT_EQ(p.getInt("Sound"), 1);
        EXPECT_EQ(p.getInt("Vibrate"), 1);
        EXPECT_EQ(p.getInt("FirstTimeInstallOnDevice"), 1);
        // The start scene wrote 0, so a 1 here shows that the menu has started since.
        EXPECT_EQ(p.getInt("FirstTimeInstall"), 1);
        EXPECT_EQ(t.errors(), 0);
    }
    {
        // The first engine ended with its block, so only one engine at a time has the store open.
        TestEngine t(shellList(), 0, config); // the next run, same store
        t.step();
        EXPECT_TRUE(active(t, "Loading"));
        EXPECT_FALSE(active(t, "PrivacyPanel"));
        // One step in, the start scene has written its 0 and the menu has not yet run to set it
        // back.
        EXPECT_EQ(t.engine().prefs().getInt("FirstTimeInstall"), 0);
        t.advance(4.0f);
        EXPECT_EQ(t.engine().scenes().activeName(), "MainMenu");
        EXPECT_EQ(t.engine().prefs().getInt("FirstTimeInstall"), 1);
        ASSERT_TRUE(test::pressUi(t, "Toy"));
        // Covers the short delay between pressing a toy and its scene loading.
        t.advance(0.2f);
        EXPECT_EQ(t.engine().scenes().activeName(), "Toy");
        EXPECT_EQ(t.errors(), 0);
    }
}

// Until the player's consent is stored nothing is requested, shown or
// logged, whichever way the run goes; the run after consent carries adverts.
TEST(AppFlow, NoAdvertsOrAnalyticsBeforeConsentByAnyPath) {
    // One way through the game that must stay free of adverts and analytics. The play step may
    // contain its own checks, and the shared ones follow it.
    struct Path {
        const char* what;
        int start;                             // the scene the run starts in
        std::function<void(TestEngine&)> play; // what the player does
    };
    // The long wait after loading index 0 gives the start scene time to go on to the menu where
    // consent is stored, and to show that nothing is requested where it is not.
    auto backToStart = [](TestEngine& t) { // a toy's way home through build index 0
        t.engine().scenes().load(2);
        t.advance(1.0f);
        t.engine().scenes().load(0);
        t.advance(8.0f);
    };
    const Path paths[] = {
        {"consent refused: the panel is left unticked", 0, [](TestEngine& t) { t.advance(30.0f); }},
        {"ticked, never continued", 0,
         [](TestEngine& t) {
             t.step();
             EXPECT_TRUE(test::pressUi(t, "Agree"));
             t.advance(8.0f);
         }},
        {"a fresh store straight into the menu, then the start scene", 1, backToStart},
        {"a fresh store straight into a toy, then the start scene", 2, backToStart},
        {"consent given, then a toy and back through the start scene", 0,
         [&](TestEngine& t) {
             // Consent is stored in this path, yet the checks below still expect nothing: adverts
             // begin with the next run, not later in the same one.
             t.step();
             EXPECT_TRUE(test::pressUi(t, "Agree"));
             EXPECT_TRUE(test::pressUi(t, "Continue"));
             t.advance(4.0f);
             EXPECT_EQ(t.engine().scenes().activeName(), "MainMenu");
             backToStart(t);
         }},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.what);
        // Each path gets an emptied folder, so consent stored by one cannot reach the next. It is
        // declared before the engine and therefore removed after the engine is gone.
        test::TempDir dir("consent");
        EngineConfig config;
        config.dataDir = dir.path.string();
        TestEngine t(shellList(), path.start, config);
        t.muteLog();
        path.play(t);
        EXPECT_EQ(adsManager::instance(), nullptr);
        EXPECT_TRUE(sdk::LocalAnalyticsLog::install(t.engine()).lines().empty());
        auto& net = sdk::TestAdNetwork::install(t.engine());
        EXPECT_EQ(net.loadsRequested(sdk::AdFormat::Interstitial), 0);
        EXPECT_EQ(net.loadsRequested(sdk::AdFormat::Banner), 0);
        // Looks at the disk as well, since an empty list in memory would not show that nothing was
        // written.
        EXPECT_FALSE(std::filesystem::exists(dir.path / "analytics.jsonl"));
    }

    // The counterpart to the paths above: with consent from an earlier run the manager does exist,
    // so the empty results there are not just a setup in which adverts can never appear.
    test::TempDir dir("consented");
    EngineConfig config;
    config.dataDir = dir.path.string();
    {
        TestEngine t(shellList(), 0, config);
        t.step();
        ASSERT_TRUE(test::pressUi(t, "Agree"));
        ASSERT_TRUE(test::pressUi(t, "Continue"));
        t.advance(4.0f);
    }
    TestEngine t(shellList(), 0, config); // the next run
    // Time for the overlay to finish and the menu to come up.
    t.advance(6.0f);
    ASSERT_NE(adsManager::instance(), nullptr);
    EXPECT_EQ(sdk::LocalAnalyticsLog::install(t.engine()).lines().size(), 1u); // "gamestarted"
}

// The test banner sits inside the band the game keeps free for it, in both
// orientations, and nothing of the toy's interface lies under the band.
TEST(AppFlow, TheBannerSitsInItsBand) {
    // Landscape and portrait; each size gets its own folder and its own pair of runs.
    for (Vec2 size : {Vec2{1280, 720}, Vec2{720, 1280}}) {
        SCOPED_TRACE(size.x);
        test::TempDir dir("band");
        EngineConfig config;
        config.dataDir = dir.path.string();
        config.width = int(size.x);
        config.height = int(size.y);
        {
            // This run only stores the consent. The banner is looked for in the next one, because
            // the run that gives consent carries no adverts.
            TestEngine t(shellList(), 0, config);
            t.step();
            ASSERT_TRUE(test::pressUi(t, "Agree"));
            ASSERT_TRUE(test::pressUi(t, "Continue"));
            t.advance(4.0f);
        }
        TestEngine t(shellList(), 0, config);
        t.advance(5.0f);
        ASSERT_EQ(t.engine().scenes().activeName(), "MainMenu");
        SceneObject* banner = t.find("TestAdBanner");
        ASSERT_NE(banner, nullptr);
        const Rect b = banner->get<ui::RectTransform>()->screenRect();
        const Rect band = UIHandler::_instance->UpperBar->get<ui::RectTransform>()->screenRect();
        // Screen y grows upwards, so b.y is the banner's lower edge and max().y its upper one. The
        // half pixel allows for rounding in the layout.
        EXPECT_GE(b.y, band.y);
        EXPECT_LE(b.max().y, band.max().y + 0.5f);
        EXPECT_GE(b.x, 0);
        EXPECT_LE(b.max().x, size.x);
        const Rect gear = t.find("Settings")->get<ui::RectTransform>()->screenRect();
        // The gear's upper edge may touch the band's lower edge but not reach into it.
        EXPECT_LE(gear.max().y, band.y + 0.5f);
    }
}

} // namespace
} // namespace fb::app
