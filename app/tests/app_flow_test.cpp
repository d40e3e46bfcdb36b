// The real start scene and menu, driven the way a player would.
#include "app/main_menu.h"
#include "app/start_scene.h"
#include "app/tests/app_test_util.h"

#include <gtest/gtest.h>

namespace fb::app {
namespace {

using fb::test::TestEngine;

BuildList shellList() {
    BuildList list;
    list.set(0, "Start", buildStartScene);
    list.set(1, "MainMenu", [](Scene& s) { buildMainMenuWith(s, {{"Toy", "A toy", "popit"}}); });
    list.set(
        2, "Toy", [](Scene& s) { s.createObject("Toy"); }, true);
    return list;
}

bool active(TestEngine& t, const char* name) {
    SceneObject* o = t.engine().scenes().active().find(name);
    return o && o->activeInHierarchy();
}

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
        t.advance(4.0f);
        ASSERT_EQ(t.engine().scenes().activeName(), "MainMenu");
        Prefs& p = t.engine().prefs();
        EXPECT_EQ(p.getInt("Sound"), 1);
        EXPECT_EQ(p.getInt("Vibrate"), 1);
        EXPECT_EQ(p.getInt("FirstTimeInstallOnDevice"), 1);
        EXPECT_EQ(p.getInt("FirstTimeInstall"), 1);
        EXPECT_EQ(t.errors(), 0);
    }
    {
        TestEngine t(shellList(), 0, config); // the next run, same store
        t.step();
        EXPECT_TRUE(active(t, "Loading"));
        EXPECT_FALSE(active(t, "PrivacyPanel"));
        EXPECT_EQ(t.engine().prefs().getInt("FirstTimeInstall"), 0);
        t.advance(4.0f);
        EXPECT_EQ(t.engine().scenes().activeName(), "MainMenu");
        EXPECT_EQ(t.engine().prefs().getInt("FirstTimeInstall"), 1);
        ASSERT_TRUE(test::pressUi(t, "Toy"));
        t.advance(0.2f);
        EXPECT_EQ(t.engine().scenes().activeName(), "Toy");
        EXPECT_EQ(t.errors(), 0);
    }
}

} // namespace
} // namespace fb::app
