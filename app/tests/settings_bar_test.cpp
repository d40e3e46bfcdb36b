/*
 * Checks the settings bar that toys carry: its switches, its panel, the way home, the advert
 * counter and the room it makes for a banner. The fixture tests run on small stub scenes with a
 * fake advertising manager, and read the result from the preferences, the listener volume and the
 * bar's objects. The bar's state is partly static and partly stored, so many checks compare the
 * two. The last test leaves the engine aside and kills a child process in the middle of writing,
 * to see what the sound switch leaves on disk.
 */
#include "app/main_menu.h"
#include "app/settings_bar.h"
#include "app/shell.h"
#include "app/tests/app_test_util.h"
#include "app/ui_handler.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace fb::app {
namespace {

using fb::test::TestEngine;
using test::pressUi;

// Toys "Toy" (0) and "Other" (2) carry the bar; the menu (1) is a stub here.
BuildList barList() {
    // The stub at index 1 needs only its name, as the tests look at which scene is active after
    // going home.
    BuildList list;
    list.set(0, "Toy", [](Scene& s) { addSettingsBar(s); });
    list.set(1, "MainMenu", [](Scene& s) { s.createObject("Menu"); });
    list.set(2, "Other", [](Scene& s) { addSettingsBar(s); });
    return list;
}

// SetUp takes no step, so a test can still fill the store before its own first step.
struct BarFixture : ::testing::Test {
    TestEngine t{barList(), 0};
    test::FakeAds ads;
    void SetUp() override {
        test::addSilentAudio(t.engine());
        setAdsPortOverride(&ads);
    }
    UIHandler& bar() { return *UIHandler::_instance; }
    bool active(const char* name) {
        SceneObject* o = t.engine().scenes().active().find(name);
        return o && o->activeInHierarchy();
    }
    // Reads and clears in one go: stopping the source means the next call reports only a click
    // made since. A bar without a click sound counts as silent.
    bool clickPlayed() {
        AudioSource* click = bar().ButtonClickSound.get();
        const bool playing = click && click->isPlaying();
        if (click) click->stop();
        return playing;
    }
    float volume() { return AudioListener::volume(t.engine()); }
};

// "Sound" is the truth: a "GameSounds" that disagrees is repaired on start.
TEST_F(BarFixture, StartReadsTheStore) {
    // In {0, 1, 0, 0} the stored volume says loud but the switch says off, so the volume must
    // become 0. In {1, 0, 0, 1} it is the other way round and must return to 1.
    struct Case {
        int sound;
        float gameSounds; // < 0: missing
        int vibrate;
        float volume;
    } cases[] = {{1, -1, 1, 1}, {0, -1, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 1}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        Prefs& p = t.engine().prefs();
        p.deleteAll();
        p.setInt("Sound", c.sound);
        p.setInt("Vibrate", c.vibrate);
        // A negative value leaves the key out altogether, as in a store that never had it.
        if (c.gameSounds >= 0) p.setFloat("GameSounds", c.gameSounds);
        t.engine().scenes().load("Other");
        t.step();
        t.step();
        EXPECT_EQ(UIHandler::isOnSound, c.sound == 1);
        EXPECT_EQ(UIHandler::isOnVibrate, c.vibrate == 1);
        // Index 1 holds the on picture and index 0 the off picture; exactly one of them may show.
        EXPECT_EQ(bar().SoundONOff[1]->activeSelf(), c.sound == 1);
        EXPECT_EQ(bar().SoundONOff[0]->activeSelf(), c.sound != 1);
        EXPECT_EQ(bar().VibrateON[1]->activeSelf(), c.vibrate == 1);
        EXPECT_EQ(bar().VibrateON[0]->activeSelf(), c.vibrate != 1);
        EXPECT_FLOAT_EQ(volume(), c.volume);
        if (c.gameSounds >= 0) {
            // The default of -1 matches neither volume, so a key that had vanished would fail
            // here.
            EXPECT_FLOAT_EQ(p.getFloat("GameSounds", -1), c.volume);
        }
    }
}

TEST_F(BarFixture, SwitchesWriteTheStoreAndClickOnlyWhenHeard) {
    Prefs& p = t.engine().prefs();
    // Written before the first step, so the switches begin in a known state.
    p.setInt("Sound", 1);
    p.setInt("Vibrate", 1);
    t.step();
    ASSERT_TRUE(pressUi(t, "Settings"));
    // Gives the panel time to open, because its buttons can only be pressed once it is active.
    t.advance(0.4f);
    ASSERT_TRUE(active("Sound"));
    clickPlayed(); // the gear's own click

    ASSERT_TRUE(pressUi(t, "Sound")); // off: the click is heard, then silence
    EXPECT_TRUE(clickPlayed());
    EXPECT_FALSE(UIHandler::isOnSound);
    EXPECT_EQ(p.getInt("Sound"), 0);
    // The -1 tells a stored 0 from a key that was never written.
    EXPECT_FLOAT_EQ(p.getFloat("GameSounds", -1), 0);
    EXPECT_FLOAT_EQ(volume(), 0);
    EXPECT_TRUE(active("SoundOff"));
    EXPECT_FALSE(active("SoundOn"));

    // Asks for the state the switch is already in.
    bar().Sound(false); // off again: no click
    EXPECT_FALSE(clickPlayed());

    ASSERT_TRUE(pressUi(t, "Vibrate")); // vibration off while sound is off: silent
    EXPECT_FALSE(clickPlayed());
    EXPECT_FALSE(UIHandler::isOnVibrate);
    EXPECT_EQ(p.getInt("Vibrate"), 0);
    EXPECT_TRUE(active("VibrateOff"));

    ASSERT_TRUE(pressUi(t, "Sound")); // on: click, volume back
    EXPECT_TRUE(clickPlayed());
    EXPECT_TRUE(UIHandler::isOnSound);
    EXPECT_EQ(p.getInt("Sound"), 1);
    EXPECT_FLOAT_EQ(p.getFloat("GameSounds"), 1);
    EXPECT_FLOAT_EQ(volume(), 1);

    ASSERT_TRUE(pressUi(t, "Vibrate")); // vibration on while sound is on: click
    EXPECT_TRUE(clickPlayed());
    EXPECT_TRUE(UIHandler::isOnVibrate);
    EXPECT_EQ(p.getInt("Vibrate"), 1);
}

TEST_F(BarFixture, GearOpensAndClosesThePanel) {
    t.step();
    EXPECT_FALSE(active("Panel"));
    t.muteLog();
    // The button sits in the closed panel, so the press must be refused until the gear has opened
    // it.
    EXPECT_FALSE(pressUi(t, "Home"));
    ASSERT_TRUE(pressUi(t, "Settings"));
    t.advance(0.4f);
    EXPECT_TRUE(active("Panel"));
    EXPECT_TRUE(pressUi(t, "Home"));
    ASSERT_TRUE(pressUi(t, "Settings"));
    t.advance(0.4f);
    EXPECT_FALSE(active("Panel"));
}

// The counter goes up with each change and returns to 0 on the fifth. After change 7 there has
// been one request and the counter reads 2; after change 15 there have been three and it reads 0.
TEST_F(BarFixture, EveryFifthSceneChangeAsksForAnInterstitial) {
    t.step();
    for (int change = 1; change <= 15; ++change) {
        // Alternates between the two toys, so each load leads to a scene other than the current
        // one and the name shows when it has happened.
        const char* next = t.engine().scenes().activeName() == "Toy" ? "Other" : "Toy";
        bar().LoadScene(next);
        // Half of the delay: the old scene must still be active.
        t.advance(0.05f);
        EXPECT_NE(t.engine().scenes().activeName(), next) << "loads after 0.1 s";
        t.advance(0.1f);
        ASSERT_EQ(t.engine().scenes().activeName(), next);
        EXPECT_EQ(ads.interstitials, change / 5) << change;
        EXPECT_EQ(UIHandler::AdsCounter, change % 5) << change;
        t.step();
    }
}

TEST_F(BarFixture, WithoutAnAdvertisingManagerTheCountStillRuns) {
    setAdsPortOverride(nullptr);
    t.step();
    // Five changes bring the counter round to 0 with nobody to ask for an advert. The fifth is
    // odd, so the run ends in "Other".
    for (int change = 1; change <= 5; ++change) {
        bar().LoadScene(change % 2 ? "Other" : "Toy");
        t.advance(0.2f);
    }
    EXPECT_EQ(UIHandler::AdsCounter, 0);
    EXPECT_EQ(t.engine().scenes().activeName(), "Other");
}

TEST_F(BarFixture, EscapeInAToyGoesHomeThroughTheBar) {
    t.step();
    // Takes the same route as the Home button, so it waits out the delay and counts as a scene
    // change. In the menu the same key quits instead.
    t.key(Key::Escape);
    t.advance(0.2f);
    EXPECT_EQ(t.engine().scenes().activeName(), "MainMenu");
    EXPECT_EQ(UIHandler::AdsCounter, 1);
    EXPECT_FALSE(t.engine().quitRequested());
}

TEST_F(BarFixture, BannerPushesTheContentDownOnce) {
    t.step();
    auto* content = bar().Content.get();
    bar().BannerContentShow(); // no banner yet: nothing
    EXPECT_FLOAT_EQ(content->offsetMax().y, 0);
    EXPECT_FALSE(active("UpperBar"));

    // The static says that a banner has been shown. Without it BannerContentShow does nothing, as
    // the call above proves.
    MainMenu::ShowUpperContent = true;
    bar().BannerContentShow();
    bar().BannerContentShow();
    EXPECT_FLOAT_EQ(content->offsetMax().y, -190);
    EXPECT_TRUE(active("UpperBar"));

    // The next toy's bar starts pushed down.
    t.engine().scenes().load("Other");
    // The first step carries out the load, the second runs the new bar, which has to read the
    // static by itself.
    t.step();
    t.step();
    EXPECT_FLOAT_EQ(bar().Content->offsetMax().y, -190);
    EXPECT_TRUE(active("UpperBar"));
}

// A toy's own interface (here a counter at the top of its canvas, laid out
// in another reference size) moves below the banner's band; nothing of it is
// left under the band, and a second banner call moves nothing further.
TEST(SettingsBarBanner, ToyInterfacesMoveBelowTheBanner) {
    // The run without a banner fixes where the counter and the sheet normally lie, so the other
    // run proves a real move.
    for (bool banner : {false, true}) {
        SCOPED_TRACE(banner ? "banner" : "no banner");
        BuildList list;
        list.set(0, "Toy", [](Scene& s) {
            auto& canvas = ui::createCanvas(s, "ToyCanvas", {1280, 720}, 0.5f);
            auto& counter = ui::createElement(canvas.object(), "Counter");
            // Hangs the counter 10 units below the top edge of its canvas, 80 units high.
            counter.place({0.5f, 1}, {300, 80}, {0, -10}, {0.5f, 1});
            auto& sheet = ui::createElement(canvas.object(), "Sheet");
            sheet.stretch();
            addSettingsBar(s);
        });
        list.set(1, "MainMenu", [](Scene& s) { s.createObject("Menu"); });
        TestEngine t(list, 0);
        // Set before the first step, so the bar already finds it when it starts; the explicit call
        // below is then the second one.
        MainMenu::ShowUpperContent = banner;
        t.step();
        UIHandler::_instance->BannerContentShow();
        const Rect counter = t.find("Counter")->get<ui::RectTransform>()->screenRect();
        const Rect sheet = t.find("Sheet")->get<ui::RectTransform>()->screenRect();
        SceneObject& upper = *UIHandler::_instance->UpperBar;
        const Rect band = upper.get<ui::RectTransform>()->screenRect();
        const float top = float(t.engine().screen().height);
        if (!banner) {
            // counter.height / 80 is the number of pixels per canvas unit. At a height of 120
            // pixels the gap of 10 units is 15 pixels.
            EXPECT_NEAR(counter.max().y, top - 10 * counter.height / 80, 0.5f);
            EXPECT_NEAR(sheet.max().y, top, 0.5f);
            continue;
        }
        EXPECT_TRUE(upper.activeInHierarchy());
        EXPECT_NEAR(band.max().y, top, 0.5f);
        EXPECT_LE(counter.max().y, band.y + 0.5f);
        // A lower limit as well: a shift applied twice would push the counter far below the band.
        EXPECT_GT(counter.max().y, band.y - 20);
        EXPECT_NEAR(sheet.max().y, band.y, 0.5f);
        // The lower edge stays put, so a stretched element gets shorter and does not slide off the
        // screen.
        EXPECT_NEAR(sheet.y, 0, 0.5f);
    }
}

// A child process flips the sound switch as fast as it can and is killed at
// a random moment; the store it leaves must hold a switch and a volume that
// agree. FB_KILL_ROUNDS=200 runs the long version by hand.
TEST(SoundSwitch, KilledWhileTogglingNeverLeavesTheVolumeDisagreeing) {
    const char* env = std::getenv("FB_KILL_ROUNDS");
    // Text that is not a number gives 0 from atoi and is raised to one round.
    const int rounds = env ? std::max(1, std::atoi(env)) : 20;
    test::TempDir dir("kill");
    const std::string file = Prefs::pathInDir(dir.path.string());
    Log log;
    log.setEchoLevel(LogLevel::Off);
    // The fixed seed repeats the same delays in every run, though where each kill lands still
    // depends on scheduling.
    std::mt19937 rng(7);
    int disagreements = 0, killed = 0;
    for (int round = 0; round < rounds; ++round) {
        // The pipe carries a single byte by which the child reports that its store is open.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Log childLog;
            childLog.setEchoLevel(LogLevel::Off);
            Prefs p(childLog);
            // _exit ends the child at once, without running the exit handlers and buffered output
            // it inherited from the test process.
            if (!p.open(file)) _exit(1);
            const char ready = 1;
            // Sent only after opening, so the kill falls into the toggling and not into the
            // start-up.
            if (write(fds[1], &ready, 1) != 1) _exit(1);
            // Begins with the opposite of what is stored, so the very first write is already a
            // change. The loop has no end; only the kill stops it.
            for (bool on = p.getInt("Sound") != 1;; on = !on)
                UIHandler::storeSound(p, on);
        }
        // With the parent's writing end closed, a child that dies early makes the read return 0
        // and fail the check, where it would otherwise block for good.
        close(fds[1]);
        char ready = 0;
        ASSERT_EQ(read(fds[0], &ready, 1), 1);
        close(fds[0]);
        // Between 0 and 20 ms, to spread the kills over different points of a write.
        usleep(std::uniform_int_distribution<int>(0, 20000)(rng));
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so the store is not reopened while it could still
        // be writing.
        waitpid(pid, &status, 0);
        // Counts only children ended by a signal. One that left through _exit would make the total
        // fall short of the rounds.
        killed += WIFSIGNALED(status);

        Prefs p(log);
        ASSERT_TRUE(p.open(file));
        // The key is missing if the child died before its first write was stored, and then there
        // is nothing to compare. All rounds use the same file, so each child carries on from what
        // the last one left.
        if (p.hasKey("GameSounds") && p.getFloat("GameSounds") != (p.getInt("Sound") == 1 ? 1.f : 0.f))
            ++disagreements;
    }
    EXPECT_EQ(killed, rounds);
    EXPECT_EQ(disagreements, 0) << "of " << rounds << " kills";
}

} // namespace
} // namespace fb::app
