/*
 * Drives the start-up screens through a TestEngine and checks what is on screen, which scene is
 * active and what the preferences hold. Entry 0 of each BuildList is the scene under test; entry
 * 1, where there is one, is a stub whose name or index shows that a load took place. Constructing
 * the engine builds the scene, but its components start on the first step, so preferences and
 * fields set between the two still shape the start. After that, buttons are pressed by element
 * name, and step or advance lets the result appear.
 */
#include "app/app_config.h"
#include "app/start_scene.h"
#include "app/tests/app_test_util.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

namespace fb::app {
namespace {

using fb::test::TestEngine;
using test::pressUi;

// The order matters: index 0 is the scene the tests start in, and "MainMenu" is the name the
// overlay loads when it is done. The stub holds one bare object, so no real menu code runs here.
BuildList startList() {
    BuildList list;
    list.set(0, "Start", buildStartScene);
    list.set(1, "MainMenu", [](Scene& s) { s.createObject("Menu"); });
    return list;
}

// False means either that find returned nothing or that the object or a parent is switched off. A
// check for false therefore can't tell a hidden panel from a misspelt name; pair it with a check
// for true elsewhere.
bool active(TestEngine& t, const char* name) {
    SceneObject* o = t.engine().scenes().active().find(name);
    return o && o->activeInHierarchy();
}

TEST(StartScene, FirstRunShowsConsentAndWritesDefaults) {
    TestEngine t(startList(), 0);
    test::addSilentAudio(t.engine());
    t.step();
    Prefs& p = t.engine().prefs();
    EXPECT_TRUE(active(t, "PrivacyPanel"));
    EXPECT_FALSE(active(t, "Loading"));
    EXPECT_EQ(p.getInt("Sound"), 1);
    EXPECT_EQ(p.getInt("Vibrate"), 1);
    // The key is checked as well as its value, since a value of 0 alone would not prove that
    // anything was stored.
    EXPECT_TRUE(p.hasKey("FirstTimeInstall"));
    EXPECT_EQ(p.getInt("FirstTimeInstall"), 0);
    // This key records consent. It has to stay absent until Continue is pressed, because its
    // presence with 1 is what sends later runs straight to the overlay.
    EXPECT_FALSE(p.hasKey("FirstTimeInstallOnDevice"));

    // Continue stays hidden until the box is ticked; a second tick changes nothing.
    t.muteLog();
    EXPECT_FALSE(pressUi(t, "Continue"));
    EXPECT_FALSE(p.hasKey("FirstTimeInstallOnDevice"));
    EXPECT_TRUE(pressUi(t, "Agree"));
    EXPECT_TRUE(active(t, "Tick"));
    EXPECT_TRUE(active(t, "Continue"));
    EXPECT_TRUE(pressUi(t, "Agree"));
    EXPECT_TRUE(active(t, "Tick"));
    EXPECT_TRUE(active(t, "Continue"));

    EXPECT_TRUE(pressUi(t, "Continue"));
    EXPECT_EQ(p.getInt("FirstTimeInstallOnDevice"), 1);
    t.step();
    EXPECT_TRUE(active(t, "Loading"));
    EXPECT_TRUE(active(t, "PrivacyPanel")); // left under the overlay
    // The two advances bracket the load: after one second the overlay is still filling in "Start",
    // and by three seconds the menu has replaced it.
    t.advance(1.0f);
    EXPECT_EQ(t.engine().scenes().activeName(), "Start");
    t.advance(2.0f);
    EXPECT_EQ(t.engine().scenes().activeName(), "MainMenu");
}

// A fresh data folder gets its table and the first-run defaults in one commit.
TEST(StartScene, FirstRunDefaultsAreOneDurableWrite) {
    test::TempDir dir("firstrun");
    EngineConfig config;
    config.dataDir = dir.path.string();
    TestEngine t(startList(), 0, config);
    t.step();
    Prefs& p = t.engine().prefs();
    ASSERT_TRUE(p.isPersistent());
    EXPECT_EQ(p.getInt("Sound"), 1);
    // Creating the table and storing the defaults must share a transaction; a separate commit for
    // either would make this 2.
    EXPECT_EQ(p.commits(), 1);
}

TEST(StartScene, LaterRunGoesStraightToTheOverlayAndKeepsSwitches) {
    TestEngine t(startList(), 0);
    Prefs& p = t.engine().prefs();
    // Stored before the first step, because the scene decides between consent and overlay when it
    // starts.
    p.setInt("FirstTimeInstallOnDevice", 1);
    p.setInt("FirstTimeInstall", 1);
    p.setInt("Sound", 0);
    p.setInt("Vibrate", 0);
    t.step();
    EXPECT_TRUE(active(t, "Loading"));
    EXPECT_FALSE(active(t, "PrivacyPanel"));
    EXPECT_EQ(p.getInt("Sound"), 0);
    EXPECT_EQ(p.getInt("Vibrate"), 0);
    // It was set to 1 above, so this shows that the start scene writes 0 on later runs too, while
    // the two switches keep the player's choice.
    EXPECT_EQ(p.getInt("FirstTimeInstall"), 0);
    t.advance(3.0f);
    EXPECT_EQ(t.engine().scenes().activeName(), "MainMenu");
}

TEST(StartScene, OverlayShowsPercentWhileFilling) {
    TestEngine t(startList(), 0);
    t.engine().prefs().setInt("FirstTimeInstallOnDevice", 1);
    t.advance(1.0f);
    // The pointers are fetched after the advance and used at once, while "Start" is still the
    // active scene and owns both objects.
    auto* percent = t.engine().scenes().active().find("Percent")->get<ui::Text>();
    auto* fill = t.engine().scenes().active().find("Fill")->get<ui::Image>();
    EXPECT_GT(fill->fillAmount(), 0.1f);
    EXPECT_LT(fill->fillAmount(), 0.9f);
    // The conversion to int cuts off the fraction, as the label does: a fill of 0.379 gives 37.9
    // and reads "37%". Rounding here would make the test fail on some frames.
    EXPECT_EQ(percent->text, std::to_string(int(fill->fillAmount() * 100)) + "%");
}

// The label reads the fill on its own object; only a full fill loads.
TEST(LoadingText, ShowsTruncatedPercentAndLoadsOnlyAtHundred) {
    // The 0.999 row guards the edge: 99.9 is cut to 99, so the label must not show 100% and the
    // scene must not change before the fill is complete.
    struct Case {
        float fill;
        const char* text;
        bool loads;
    } cases[] = {{0.0f, "0%", false}, {0.37f, "37%", false}, {0.999f, "99%", false}, {1.0f, "100%", true}};
    for (const Case& c : cases) {
        BuildList list;
        // The builder captures the loop's case by reference, which holds because the engine that
        // runs it is destroyed at the end of the same pass.
        list.set(0, "Overlay", [&](Scene& s) {
            auto& canvas = ui::createCanvas(s, "Canvas");
            auto& label = ui::createElement(canvas.object(), "Label").object().add<ui::Text>();
            auto& fillObj = ui::createElement(canvas.object(), "Fill").object();
            auto& img = fillObj.add<ui::Image>();
            img.type = ui::Image::Type::Filled;
            img.setFillAmount(c.fill);
            auto& lt = fillObj.add<loadingtext>();
            lt.loading_text = &label;
            lt.loadlevelname = "Next";
        });
        list.set(1, "Next", [](Scene&) {});
        TestEngine t(std::move(list), 0);
        // Time starts out stopped, so the check for a scale of 1 below proves that the component
        // set it back, whether or not it loaded a scene.
        t.engine().time().setTimeScale(0);
        t.step();
        // Once "Next" is active the label is no longer part of the active scene, so the pointer is
        // read only in the branch that stays on "Overlay".
        auto* label = t.engine().scenes().active().find("Label");
        if (c.loads) {
            EXPECT_EQ(t.engine().scenes().activeName(), "Next") << c.fill;
        } else {
            EXPECT_EQ(t.engine().scenes().activeName(), "Overlay") << c.fill;
            EXPECT_EQ(label->get<ui::Text>()->text, c.text) << c.fill;
        }
        EXPECT_EQ(t.engine().time().timeScale(), 1.0f);
        EXPECT_TRUE(t.engine().screen().keepAwake);
    }
}

// Only a configured plain https address is opened; without one the game's
// own page says what is stored, where, and how to delete it.
TEST(StartScene, PrivacyOpensTheConfiguredAddressOrTheGamesOwnPage) {
    // The rejected rows each break one rule: a scheme that is not a web address, http without
    // encryption, and a space inside the address. In those cases the player still gets the
    // built-in page.
    struct Case {
        const char* pref;   // nullptr: not set
        const char* opened; // nullptr: the page instead
    } cases[] = {
        {nullptr, nullptr},
        {"https://example.com/privacy", "https://example.com/privacy"},
        {"javascript:alert(1)", nullptr},
        {"http://example.com/privacy", nullptr},
        {"https://example.com/a b", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pref ? c.pref : "(not set)");
        TestEngine t(startList(), 0);
        t.muteLog();
        std::vector<std::string> opened;
        // Replaces the engine's opener with a recorder, so no browser starts; returning true
        // reports the address as opened.
        t.engine().openUrl = [&](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        if (c.pref) t.engine().prefs().setString(kPrefPrivacyPolicyUrl, c.pref);
        t.step();
        ASSERT_TRUE(pressUi(t, "Privacy"));
        t.step();
        EXPECT_EQ(opened.size(), c.opened ? 1u : 0u);
        // The size check above does not stop the test when it fails, so an empty list has to be
        // ruled out before the first element is read.
        if (c.opened && !opened.empty()) {
            EXPECT_EQ(opened[0], c.opened);
        }
        EXPECT_EQ(active(t, "PrivacyPage"), !c.opened);
    }
}

// A real data folder is needed because the page quotes actual paths: the preferences file, the
// analytics file and the folder to delete.
TEST(StartScene, PrivacyPageNamesTheFilesAndTheAdvertSwitch) {
    test::TempDir dir("privacy");
    EngineConfig config;
    config.dataDir = dir.path.string();
    TestEngine t(startList(), 0, config);
    t.step();
    ASSERT_TRUE(pressUi(t, "Privacy"));
    t.step();
    const std::string body = t.find("PrivacyText")->get<ui::Text>()->text;
    EXPECT_NE(body.find(t.engine().prefs().path()), std::string::npos) << body;
    EXPECT_NE(body.find((dir.path / "analytics.jsonl").string()), std::string::npos) << body;
    EXPECT_NE(body.find("delete the folder " + dir.path.string()), std::string::npos) << body;

    // The same label pointer is read again after the press, so the text has to change in place
    // without the page being rebuilt.
    const ui::Text* label = t.find("AdsSwitch")->getInChildren<ui::Text>();
    EXPECT_EQ(label->text, "Test adverts: on");
    ASSERT_TRUE(pressUi(t, "AdsSwitch"));
    // The default passed in is the opposite of the expected value, here and in the check for 1
    // below, so a key that was never written fails the test.
    EXPECT_EQ(t.engine().prefs().getInt("AdsEnabled", 1), 0);
    EXPECT_EQ(label->text, "Test adverts: off");
    ASSERT_TRUE(pressUi(t, "AdsSwitch"));
    EXPECT_EQ(t.engine().prefs().getInt("AdsEnabled", 0), 1);

    ASSERT_TRUE(pressUi(t, "PrivacyBack"));
    t.step();
    EXPECT_FALSE(active(t, "PrivacyPage"));
    EXPECT_TRUE(active(t, "PrivacyPanel"));
    EXPECT_EQ(t.errors(), 0);
}

// ---------------------------------------------------------------- the slider overlay

struct SliderOverlay {
    // These references are filled in by the builder in sliderList, so they are usable only once a
    // TestEngine has been constructed with that list.
    Ref<Loading> loading;
    Ref<ui::Slider> slider;
    Ref<ui::Text> percent;
    Ref<SceneObject> popUp;
};

// The builder keeps a reference to out, so the struct must outlive the engine's use of the list.
// Speed and goingToGamePlay are copied.
BuildList sliderList(SliderOverlay& out, float speed, bool goingToGamePlay) {
    BuildList list;
    list.set(0, "Overlay", [&out, speed, goingToGamePlay](Scene& s) {
        auto& canvas = ui::createCanvas(s, "Canvas");
        auto& overlay = ui::createElement(canvas.object(), "SliderOverlay").object();
        auto& slider = ui::createElement(overlay, "Slider").object().add<ui::Slider>();
        // The range starts at 4, not 0, which separates the bar's position from its label: at 10
        // the bar is half way, yet the label reads 10 / 16 = 62.5, cut to "62%".
        slider.minValue = 4;
        slider.maxValue = 16;
        auto& text = ui::createElement(overlay, "Percent").object().add<ui::Text>();
        auto& pop = ui::createElement(overlay, "PopUp").object();
        pop.setActive(false);
        auto& l = overlay.add<Loading>();
        l.loadingSlider = &slider;
        l.percentText = &text;
        l.popUp = &pop;
        l.loadingSpeed = speed;
        l.isGoingToGamePlay = goingToGamePlay;
        out = {&l, &slider, &text, &pop};
    });
    return list;
}

// Whether the pop-up appears depends on an exact float match. Steps of 0.25, 0.5 and 1 add up
// without rounding and reach 10 exactly; 0.01, 0.02, 0.05 and 0.1 have no exact binary form, and
// their running sums miss it.
TEST(SliderLoading, PopUpOnlyWhenTheRunningValueLandsOnTen) {
    struct Case {
        float speed;
        bool popUp;
    } cases[] = {{0.01f, false}, {0.02f, false}, {0.05f, false}, {0.1f, false},
                 {0.25f, true},  {0.5f, true},   {1.0f, true}};
    for (const Case& c : cases) {
        SliderOverlay o;
        TestEngine t(sliderList(o, c.speed, false), 0);
        t.setFrameTime(0.051f);            // one tick of the overlay per frame
        t.engine().time().setTimeScale(0); // real time: runs while paused
        // An upper bound that stops a stuck overlay from hanging the test: three times the steps
        // the range of 12 needs, plus 20. At speed 0.5 that is 72 + 20 = 92 frames.
        int ticks = int(3 * 12.0f / c.speed) + 20;
        for (int i = 0; i < ticks && !o.popUp->activeSelf() && o.loading->object().activeSelf(); ++i)
            t.step();
        if (!c.popUp) {
            EXPECT_FALSE(o.loading->object().activeSelf()) << c.speed; // finished and hid itself
            EXPECT_FALSE(t.logged("After Attached Event")) << c.speed;
            // On finishing, the bar goes back to its minimum while the label keeps its last text.
            EXPECT_EQ(o.slider->value(), 4.0f) << c.speed;
            EXPECT_EQ(o.percent->text, "100%") << c.speed;
            continue;
        }
        ASSERT_TRUE(o.popUp->activeSelf()) << c.speed;
        EXPECT_EQ(o.slider->value(), 10.0f);
        EXPECT_EQ(o.percent->text, "62%");
        t.advance(1.0f); // the bar waits for the pop-up
        EXPECT_EQ(o.slider->value(), 10.0f);
        o.loading->closePopup();
        // Closing shows 11 on the bar but leaves the running value at 10, so the next tick at
        // speed 0.25 draws 10.25 and the bar steps back.
        EXPECT_EQ(o.slider->value(), 11.0f);
        t.step(); // one tick: continues from its own running value
        EXPECT_FLOAT_EQ(o.slider->value(), 10.0f + c.speed);
        for (int i = 0; i < 200 && o.loading->object().activeSelf(); ++i)
            t.step();
        EXPECT_FALSE(o.loading->object().activeSelf());
        int shown = 0;
        // Counts matching lines, each comparison adding 0 or 1. Exactly one shows that the pop-up
        // event does not fire again after closing.
        for (const auto& line : t.log().lines())
            shown += line.text.find("After Attached Event") != std::string::npos;
        EXPECT_EQ(shown, 1) << c.speed;
    }
}

TEST(SliderLoading, StaysUpAtFullWhenGoingToGamePlay) {
    SliderOverlay o;
    TestEngine t(sliderList(o, 0.5f, true), 0);
    // Speed 0.5 lands on 10 and would wait there for the pop-up, so it is turned off before the
    // first frame. The full range then takes 12 / 0.5 = 24 ticks, well within three seconds.
    o.loading->showPopup = false;
    t.setFrameTime(0.051f);
    t.advance(3.0f);
    EXPECT_TRUE(o.loading->object().activeSelf());
    EXPECT_EQ(o.slider->value(), 16.0f);
    EXPECT_EQ(o.percent->text, "100%");
    EXPECT_EQ(Loading::_Instance.get(), o.loading.get());
}

TEST(SceneLoadingTest, LoadsTheMenuInTheBackground) {
    BuildList list;
    list.set(0, "Boot", [](Scene& s) { s.createObject("Boot").add<SceneLoading>(); });
    list.set(1, "MainMenu", [](Scene& s) { s.createObject("Menu"); });
    TestEngine t(std::move(list), 0);
    t.advance(0.5f);
    EXPECT_EQ(t.engine().scenes().activeIndex(), 1);
}

// For Loader a stored 0 means consent is still due, and PrivacyAccepted turns it into 1. Both
// values are run through the same scene.
TEST(LoaderTest, FirstRunShowsConsentLaterRunsLoad) {
    for (int firstTimeInstall : {0, 1}) {
        BuildList list;
        list.set(0, "Boot", [](Scene& s) {
            auto& welcome = s.createObject("Welcome");
            auto& privacy = s.createObject("Privacy");
            auto& loading = s.createObject("Loading");
            // Both panels begin switched off, so the one that is up after the first step was
            // switched on by Loader.
            privacy.setActive(false);
            loading.setActive(false);
            auto& l = s.createObject("Loader").add<Loader>();
            l.Welcome = &welcome;
            l.PrivacyPanel = &privacy;
            l.Loading = &loading;
        });
        list.set(1, "MainMenu", [](Scene& s) { s.createObject("Menu"); });
        TestEngine t(std::move(list), 0);
        Prefs& p = t.engine().prefs();
        p.setInt("FirstTimeInstall", firstTimeInstall);
        t.step();
        Scene& s = t.engine().scenes().active();
        EXPECT_EQ(t.engine().screen().qualityLevel, 1);
        EXPECT_TRUE(t.engine().screen().keepAwake);
        if (firstTimeInstall == 0) {
            EXPECT_FALSE(s.find("Welcome"));
            EXPECT_TRUE(s.find("Privacy"));
            EXPECT_FLOAT_EQ(p.getFloat("GyroSensitivity"), 1.8f);
            EXPECT_FLOAT_EQ(p.getFloat("MinutesC"), 1.0f);
            Loader::_instance->PrivacyAccepted();
            EXPECT_EQ(p.getInt("FirstTimeInstall"), 1);
        } else {
            EXPECT_FALSE(s.find("Privacy"));
            EXPECT_TRUE(s.find("Loading"));
            // The gameplay defaults belong to the first-run branch only; writing them on later
            // runs would overwrite the player's settings.
            EXPECT_FALSE(p.hasKey("GyroSensitivity"));
        }
        // Continue leads to the menu from either branch, one step later.
        Loader::_instance->Continue();
        t.step();
        EXPECT_EQ(t.engine().scenes().activeName(), "MainMenu");
    }
}

} // namespace
} // namespace fb::app
