/*
 * Drives the real main menu with a list of made-up toys and a recording advertising manager. Each
 * test starts with the menu already open, acts through buttons, scrolling or scene loads, and then
 * reads the layout, the store or the recorded calls. What must survive a change of scene lives in
 * MainMenu's statics and in the preferences, so several tests leave the menu and come back to see
 * what the new one takes over.
 */
#include "app/main_menu.h"
#include "app/tests/app_test_util.h"
#include "app/ui_handler.h"
#include "engine/content/pictures.h"
#include "engine/ui/ui.h"

#include "ads/banner_hooks.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

namespace fb::app {
namespace {

using fb::test::TestEngine;
using test::pressUi;

// Enough cards that the last ones lie well outside the view when the menu opens, which the icon
// test depends on.
constexpr int kToys = 24;

BuildList menuList() {
    std::vector<MenuEntry> toys;
    // Even toys bring their own painter and odd ones none, so both kinds of entry are covered. The
    // plus turns the lambda into a plain function pointer, which the conditional needs to share a
    // type with nullptr.
    for (int i = 0; i < kToys; ++i)
        toys.push_back({"Toy" + std::to_string(i), "Toy number " + std::to_string(i),
                        i % 2 ? nullptr : +[](int size) { return paint::letterIcon("dice", size); }});
    BuildList list;
    list.set(0, "Start", [](Scene& s) { s.createObject("Start"); });
    // Captures the toys by value because the recipe runs after this function has returned.
    list.set(1, "MainMenu", [toys](Scene& s) { buildMainMenuWith(s, toys); });
    for (int i = 0; i < kToys; ++i)
        list.set(
            2 + i, toys[size_t(i)].scene, [](Scene& s) { s.createObject("Toy"); }, true);
    return list;
}

// The fake manager is installed before the first step, so the banner request the menu makes while
// starting is recorded.
struct MenuFixture : ::testing::Test {
    TestEngine t{menuList(), 1};
    test::FakeAds ads;
    void SetUp() override {
        test::addSilentAudio(t.engine());
        setAdsPortOverride(&ads);
        t.step();
    }
    // Looked up on each call, since every load of the menu creates a new one.
    MainMenu& menu() { return *MainMenu::_instance; }
    Scene& scene() { return t.engine().scenes().active(); }
};

TEST_F(MenuFixture, OneButtonPerToyWithIconAndTitle) {
    EXPECT_EQ(menu().Icons.size(), size_t(kToys));
    for (int i = 0; i < kToys; ++i) {
        SceneObject* b = scene().find("Toy" + std::to_string(i));
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->get<ui::Button>());
        EXPECT_EQ(b->find("Title")->get<ui::Text>()->text, "Toy number " + std::to_string(i));
    }
    EXPECT_EQ(ads.banners, 1);
    EXPECT_EQ(t.engine().time().targetFrameRate(), 120);
    EXPECT_EQ(t.engine().screen().qualityLevel, 1);
    EXPECT_FLOAT_EQ(t.engine().screen().shadowDistance, 100);
}

TEST_F(MenuFixture, IconsArriveAsTheListScrollsToThem) {
    auto icon = [&](int i) {
        return scene().find("Toy" + std::to_string(i))->find("Icon")->get<ui::Image>();
    };
    EXPECT_TRUE(icon(0)->sprite);
    EXPECT_TRUE(icon(0)->enabled());
    // A waiting card keeps its image switched off, so no empty picture is drawn in its place.
    EXPECT_FALSE(icon(kToys - 1)->sprite); // far down the list
    EXPECT_FALSE(icon(kToys - 1)->enabled());
    // A small scroll brings no new card near: the waiting cards must still
    // be waiting, whole, for the next look.
    menu().List->setVerticalNormalizedPosition(0.999f);
    t.step();
    EXPECT_FALSE(icon(kToys - 1)->sprite);
    // 0 is the bottom of the list and 1 the top. The jump skips the middle cards, yet all of them
    // must have their icons afterwards.
    menu().List->setVerticalNormalizedPosition(0);
    t.step();
    for (int i = 0; i < kToys; ++i) {
        EXPECT_TRUE(icon(i)->sprite) << i;
        EXPECT_TRUE(icon(i)->enabled()) << i;
    }
    EXPECT_FALSE(scene().find("MainMenu")->get<MenuIcons>()->enabled()); // nothing left to look for
}

TEST_F(MenuFixture, LaunchWaitsAndNeverCountsTowardsInterstitials) {
    // Six launches, one more than the five scene changes after which the settings bar asks for an
    // interstitial.
    for (int launch = 0; launch < 6; ++launch) {
        ASSERT_TRUE(pressUi(t, "Toy1"));
        // The launch waits 0.1 s: after 0.05 s the menu is still there, after 0.15 s the toy is.
        t.advance(0.05f);
        EXPECT_EQ(t.engine().scenes().activeName(), "MainMenu");
        t.advance(0.1f);
        ASSERT_EQ(t.engine().scenes().activeName(), "Toy1");
        t.engine().scenes().load("MainMenu");
        // The load takes effect at the end of the first step; the second lets the new menu run.
        t.step();
        t.step();
    }
    EXPECT_EQ(ads.interstitials, 0);
    EXPECT_EQ(UIHandler::AdsCounter, 0);
}

TEST_F(MenuFixture, FirstShowingStartsAtTheTopAndLaterOnesRestoreTheScroll) {
    Prefs& p = t.engine().prefs();
    // Set by the menu once it has shown, which makes later showings restore the scroll.
    EXPECT_EQ(p.getInt("FirstTimeInstall"), 1);
    EXPECT_NEAR(menu().List->verticalNormalizedPosition(), 1.0f, 1e-3f);

    menu().List->setVerticalNormalizedPosition(0.4f);
    t.step();
    // The position is kept in a static because the list itself goes away with the scene.
    EXPECT_NEAR(MainMenu::ScrollerValue, 0.4f, 1e-3f);

    t.engine().scenes().load("Toy3");
    t.step();
    t.engine().scenes().load("MainMenu");
    t.step();
    t.step();
    EXPECT_NEAR(menu().List->verticalNormalizedPosition(), 0.4f, 1e-3f);
    EXPECT_NEAR(menu().Scroller->value(), 0.4f, 1e-3f);
}

TEST_F(MenuFixture, ANewRunScrollsToTheTopAgain) {
    // A remembered position that the cleared flag must override.
    MainMenu::ScrollerValue = 0.3f;
    t.engine().prefs().setInt("FirstTimeInstall", 0); // what the start scene writes
    t.engine().scenes().load("MainMenu");
    t.step();
    t.step();
    EXPECT_NEAR(menu().List->verticalNormalizedPosition(), 1.0f, 1e-3f);
    EXPECT_EQ(t.engine().prefs().getInt("FirstTimeInstall"), 1);
}

// UpdateR lowers the list's upper edge by 190 units. Calls may come more than once, so a second
// one must leave it at -190, not -380.
TEST_F(MenuFixture, BannerMovesTheListOnceAndOnlyOnce) {
    auto* rt = menu().RT.get();
    EXPECT_FLOAT_EQ(rt->offsetMax().y, 0);
    menu().UpdateR();
    EXPECT_FLOAT_EQ(rt->offsetMax().y, -190);
    EXPECT_TRUE(menu().UpperBar->activeSelf());
    menu().UpdateR();
    EXPECT_FLOAT_EQ(rt->offsetMax().y, -190);

    // Once a banner showed, the menu starts moved down (still only once).
    MainMenu::ShowUpperContent = true;
    // The new menu applies the shift itself, without a call to UpdateR.
    t.engine().scenes().load("MainMenu");
    t.step();
    t.step();
    EXPECT_FLOAT_EQ(menu().RT->offsetMax().y, -190);
}

// A banner that loads while the menu shows moves the list and the menu's
// own gear below it (the advertising manager's menu hook).
TEST_F(MenuFixture, ABannerLoadedInTheMenuCoversNeitherTheListNorTheGear) {
    // Goes through the registered hooks, not the menu's own methods, so their wiring is checked
    // too.
    const auto& hooks = ads::bannerHooks();
    hooks.showUpperContent();
    hooks.menuBannerAdjust();
    const Rect band = menu().UpperBar->get<ui::RectTransform>()->screenRect();
    const Rect gear = t.find("Settings")->get<ui::RectTransform>()->screenRect();
    const Rect list = menu().RT->screenRect();
    // With y growing upwards, the gear and the list must end at or below the band's lower edge.
    EXPECT_LE(gear.max().y, band.y + 0.5f);
    EXPECT_LE(list.max().y, band.y + 0.5f);
}

TEST_F(MenuFixture, EscapeClosesTheGame) {
    t.key(Key::Escape);
    EXPECT_TRUE(t.engine().quitRequested());
    // Leaving the game is not a scene change, so the advert counter stays at 0.
    EXPECT_EQ(UIHandler::AdsCounter, 0);
}

TEST_F(MenuFixture, LogsShowSendsTheEvent) {
    menu().LogsShow("menu_open_popit");
    EXPECT_EQ(ads.events, std::vector<std::string>{"menu_open_popit"});
    setAdsPortOverride(nullptr);
    menu().LogsShow("dropped"); // no manager: skipped
}

} // namespace
} // namespace fb::app
