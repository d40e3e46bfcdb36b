// The advertising gate, the advertising manager, app-open adverts and the
// analytics log, on the local test network.
#include "ads/ads_manager.h"
#include "ads/ads_setup.h"
#include "ads/app_open_ad_manager.h"
#include "ads/banner_hooks.h"
#include "engine/core/prefs.h"
#include "engine/sdk/local_analytics.h"
#include "engine/sdk/system_info.h"
#include "engine/sdk/test_ad_network.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using namespace fb;
using fb::test::TestEngine;
namespace fs = std::filesystem;

namespace {

// One simulated phone and its stored preferences. The defaults pass the gate and fill each advert
// request, so a test names just the values it wants to differ.
struct Device {
    int memoryMb = 4096;
    std::string model = "Fidgetphone 3";
    int consent = 1; // "FirstTimeInstallOnDevice" as stored
    float fillRate = 1;
    std::vector<std::string> deviceList{"SM-J2", "Redmi Go"};
    int firstTimeInstall = 1; // what the previous run left
};

// Builds the scenes for one run: 0 is the start scene with the gate, 1 the menu, 2 a toy. The
// device is copied into the builder because scene 0 may be built again later in the run.
BuildList buildList(Device d) {
    BuildList list;
    list.set(0, "Start", [d](Scene& s) {
        Engine& e = s.engine();
        // The memory, model and network settings must be in place before addAdvertising, since the
        // gate and managers consult them once they are created.
        sdk::SystemInfo::of(e).settings = {d.memoryMb, d.model};
        auto& net = sdk::TestAdNetwork::install(e);
        net.settings.fillRate = d.fillRate;
        // Tests use this delay for timing: 0.1 s after a request the advert is still loading,
        // after 0.5 s it is ready.
        net.settings.loadDelay = 0.2f;
        // Stores the preferences on the first build only. When a test changes consent and reloads
        // scene 0, the new value must survive the rebuild.
        if (!e.prefs().hasKey("FirstTimeInstallOnDevice")) { // what earlier runs left
            e.prefs().setInt("FirstTimeInstall", d.firstTimeInstall);
            e.prefs().setInt("FirstTimeInstallOnDevice", d.consent);
        }
        AdsSetup a;
        a.deviceList = d.deviceList;
        addAdvertising(s, a);
    });
    // Index 1 makes bannerLoaded choose the menu hook. The name is not "Menu 1", so the rewarded
    // notice in these tests is the failed-panel one.
    list.set(1, "MainMenu", [](Scene&) {});
    list.set(2, "Toy", [](Scene&) {});
    return list;
}

// One complete run on a simulated device, with shortcuts to the network, the analytics log and the
// manager. An empty dataDir is passed when a test does not look at files.
struct AdsRun {
    explicit AdsRun(Device d = {}, std::string dataDir = {})
        : t(buildList(d), 0, EngineConfig{1, 1280, 720, std::move(dataDir), true}) {
        t.muteLog();
    }
    // Uses install as an accessor: the tests count on getting back the network that the scene
    // builder has already configured, with its request counts intact.
    sdk::TestAdNetwork& net() { return sdk::TestAdNetwork::install(t.engine()); }
    sdk::LocalAnalyticsLog& analytics() { return sdk::LocalAnalyticsLog::install(t.engine()); }
    // Each log line is a separate JSON object, so the names come out in the order in which the
    // events were logged.
    std::vector<std::string> events() {
        std::vector<std::string> names;
        for (auto& l : analytics().lines())
            names.push_back(nlohmann::json::parse(l)["name"]);
        return names;
    }
    int count(const std::string& name) {
        auto e = events();
        return int(std::count(e.begin(), e.end(), name));
    }
    // Valid only after the gate has opened. Tests of a closed gate must ask adsManager::instance()
    // instead, which is null there.
    adsManager& ads() { return *adsManager::instance(); }
    TestEngine t;
};

// The process id keeps test processes running at the same time apart. A directory left by an
// earlier process with the same id is removed first, so old log lines cannot be counted.
std::string tempDir(const char* name) {
    auto dir = fs::temp_directory_path() / ("fb_ads_" + std::string(name) + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    return dir.string();
}

// ---------------------------------------------------------------- the gate
TEST(AdsGate, OpensOnlyForCapableKnownDevicesAfterConsent) {
    // The devices below are given field by field in declaration order, with defaults for the rest:
    // {2200} changes memory alone, while {8000, "Fidgetphone", 1, 1, {""}} also sets consent, fill
    // rate and the model list.
    struct Case {
        const char* what;
        Device device;
        bool open;
    };
    const Case cases[] = {
        {"plenty of memory, second run", {}, true},
        {"2200 MB is enough", {2200}, true},
        {"2000 MB is low-end", {2000}, false},
        {"2199 MB is low-end", {2199}, false},
        {"listed model, however much memory", {16000, "Samsung SM-J250F"}, false},
        {"second list entry", {8000, "Xiaomi Redmi Go"}, false},
        {"an empty list entry excludes nobody", {8000, "Fidgetphone", 1, 1, {""}}, true},
        {"no consent stored", {4096, "Fidgetphone", 0}, false},
        {"the menu was reached before, without consent", {4096, "Fidgetphone", 0, 1, {}, 1}, false},
        {"consent stored, the menu never reached", {4096, "Fidgetphone", 1, 1, {}, 0}, true},
    };
    for (const auto& c : cases) {
        // A new engine for each case. The gate keeps its decision in statics, so the table works
        // only if these return to their initial values between runs.
        AdsRun r(c.device);
        // Six seconds pass the 5 s wait before "gamestarted", so a count of zero means that the
        // event was withheld and not merely pending.
        r.t.advance(6.0f);
        EXPECT_EQ(adsManager::instance() != nullptr, c.open) << c.what;
        EXPECT_EQ(AdsCallingManager::isGoodDevice, c.open) << c.what;
        EXPECT_EQ(r.count("gamestarted"), c.open ? 1 : 0) << c.what;
        EXPECT_EQ(r.net().loadsRequested(sdk::AdFormat::Interstitial), c.open ? 1 : 0) << c.what;
        EXPECT_EQ(r.net().initialized(), c.open) << c.what;
    }
}

// Without consent the call returns before it changes the decision, so the same gate can still open
// once consent is stored. The step after each call gives an activated handler the chance to create
// its manager.
TEST(AdsGate, EnableAdsManagerOpensInTheRunButNeverBeforeConsent) {
    AdsRun first({4096, "Fidgetphone", 0});
    ASSERT_EQ(adsManager::instance(), nullptr);
    AdsCallingManager::instance()->enableAdsManager();
    first.t.step();
    EXPECT_EQ(adsManager::instance(), nullptr);
    first.t.engine().prefs().setInt("FirstTimeInstallOnDevice", 1);
    AdsCallingManager::instance()->enableAdsManager();
    first.t.step();
    EXPECT_NE(adsManager::instance(), nullptr);

    // On a 2000 MB device the call has no effect either, as it applies the low-end check again.
    AdsRun small({2000, "Fidgetphone", 0});
    AdsCallingManager::instance()->enableAdsManager();
    small.t.step();
    EXPECT_EQ(adsManager::instance(), nullptr);
}

// Consent given during the run does not open the gate before the next run,
// also when the start scene loads again (a toy's way back to the menu).
TEST(AdsGate, DecidesOncePerRun) {
    AdsRun r({4096, "Fidgetphone", 0});
    r.t.step();
    r.t.engine().prefs().setInt("FirstTimeInstallOnDevice", 1);
    r.t.engine().scenes().load(2);
    r.t.step();
    // The second start scene creates a new gate with consent now stored. It finds the decision
    // already made and stays closed, and the 7 s that follow would have been enough for
    // "gamestarted".
    r.t.engine().scenes().load(0);
    r.t.advance(7.0f);
    EXPECT_EQ(adsManager::instance(), nullptr);
    EXPECT_FALSE(AdsCallingManager::isGoodDevice);
    EXPECT_TRUE(r.analytics().lines().empty());
    EXPECT_EQ(r.net().loadsRequested(sdk::AdFormat::Interstitial), 0);
}

// Memory is what closes the gate here, as consent is stored by default. The test looks at the log
// in memory first and then at the disk.
TEST(AdsGate, NothingReachesTheAnalyticsLogWhileTheGateIsClosed) {
    const std::string dir = tempDir("closed");
    {
        AdsRun r({2000}, dir);
        AdsCallingManager::instance()->logEvent("menu_button"); // a placeholder
        r.t.advance(7.0f);
        r.t.engine().scenes().load(2);
        r.t.advance(1.0f);
        EXPECT_TRUE(r.analytics().lines().empty());
        EXPECT_TRUE(r.net().visibleBanners().empty());
    }
    EXPECT_FALSE(fs::exists(fs::path(dir) / "analytics.jsonl"));
    fs::remove_all(dir);
}

// ---------------------------------------------------------------- analytics
TEST(Analytics, EventsAreJsonLinesWithTheUserPropertyAndIdentifier) {
    const std::string dir = tempDir("log");
    {
        AdsRun r({}, dir);
        r.t.step(); // the manager starts analytics
        // Waits for the worker's dependency check. Without it the next step might run before the
        // result exists, and finishAnalytics would still be waiting when the status is compared.
        r.analytics().waitForChecks();
        r.t.step(); // and finishes its set-up on the main thread
        EXPECT_EQ(r.ads().dependencyStatus, sdk::DependencyStatus::Available);
        EXPECT_EQ(r.analytics().sessionTimeout(), std::chrono::minutes(30));
        // The name contains quotes and a line break. Written unescaped, it would split the record
        // over two lines and the parsing below would fail.
        r.ads().logEvent("menu \"bowling\"\n"); // scene-set names are escaped, not interpreted
        // Carries the run past the 5 s mark, which places "gamestarted" second in the file.
        r.t.advance(5.0f);
    }
    // Reads the file after the run has ended, one JSON object per line, and expects exactly the
    // two events logged above.
    std::ifstream in(fs::path(dir) / "analytics.jsonl");
    std::vector<nlohmann::json> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(nlohmann::json::parse(l));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "menu \"bowling\"\n");
    EXPECT_EQ(lines[1]["name"], "gamestarted");
    for (auto& j : lines) {
        EXPECT_EQ(j["userId"], adsManager::kUserId);
        EXPECT_EQ(j["userProperties"][sdk::kUserPropertySignUpMethod], adsManager::kSignUpMethod);
        const std::string time = j["time"];
        EXPECT_EQ(time.size(), 24u) << time; // 2025-01-31T09:15:02.417Z
        EXPECT_EQ(time.back(), 'Z');
    }
    fs::remove_all(dir);
}

// The file never grows past its limit: one older file is kept beside it,
// and the run's in-memory copy keeps only the newest lines.
TEST(Analytics, TheLogRotatesAtItsSizeLimitAndStaysBoundedInMemory) {
    const std::string dir = tempDir("rotate");
    const fs::path file = fs::path(dir) / "analytics.jsonl";
    {
        AdsRun r({}, dir);
        auto& log = r.analytics();
        // Small limits make both effects visible with 100 short events. Of event_0 to event_99,
        // the ten lines kept in memory must be event_90 to event_99.
        log.settings.maxFileBytes = 2000;
        log.settings.maxLines = 10;
        for (int i = 0; i < 100; ++i)
            r.ads().logEvent("event_" + std::to_string(i));
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(nlohmann::json::parse(lines.back())["name"], "event_99");
        EXPECT_EQ(nlohmann::json::parse(lines.front())["name"], "event_90");
    }
    ASSERT_TRUE(fs::exists(file));
    ASSERT_TRUE(fs::exists(file.string() + ".1"));
    // Rotation replaces the single older file and does not number further ones, so disk use stays
    // within about twice the limit.
    EXPECT_FALSE(fs::exists(file.string() + ".2"));
    EXPECT_LE(fs::file_size(file), 2000u);
    EXPECT_LE(fs::file_size(file.string() + ".1"), 2000u);
    std::ifstream in(file);
    std::string last;
    for (std::string l; std::getline(in, l);) {
        EXPECT_NO_THROW(std::ignore = nlohmann::json::parse(l)); // whole lines only
        last = l;
    }
    // The newest event must be in the current file and not in the rotated one.
    EXPECT_EQ(nlohmann::json::parse(last)["name"], "event_99");
    fs::remove_all(dir);
}

TEST(Analytics, GameStartedIsSentOncePerRunAfterFiveSecondsOfRealTime) {
    AdsRun r;
    adsManager* first = adsManager::instance();
    // With the time scale at zero, game time stands still. The event can arrive only because its
    // wait counts real time.
    r.t.engine().time().setTimeScale(0);
    // 4.9 s is just short of the 5 s wait, and the further 0.2 s brings the total to 5.1 s.
    r.t.advance(4.9f);
    EXPECT_EQ(r.count("gamestarted"), 0);
    r.t.advance(0.2f);
    EXPECT_EQ(r.count("gamestarted"), 1);

    r.t.engine().scenes().load(0); // the start scene again: its manager is a duplicate
    r.t.advance(6.0f);
    // Still one event: the duplicate manager stops in onStart before it reaches the logging, and
    // the static flag is already set.
    EXPECT_EQ(r.count("gamestarted"), 1);
    EXPECT_EQ(adsManager::instance(), first);
    std::vector<adsManager*> managers;
    r.t.engine().scenes().findComponents(managers, true);
    EXPECT_EQ(managers.size(), 1u);
}

// ---------------------------------------------------------------- interstitials
TEST(Interstitial, ShowLogsOnlyWhenAnAdvertIsReallyShown) {
    AdsRun r;
    // Long enough for the interstitial that onStart requested to load, given the 0.2 s delay.
    r.t.advance(0.5f);
    r.ads().showInterstitialAd();
    EXPECT_EQ(r.count("interstitial_showed"), 1);
    EXPECT_TRUE(r.net().fullScreenShowing());
    // Closing the advert triggers onClosed, which requests the next one. Together with the request
    // at the start that makes two loads.
    r.net().closeFullScreen();
    r.t.advance(0.1f);
    EXPECT_EQ(r.net().loadsRequested(sdk::AdFormat::Interstitial), 2); // the next one

    r.ads().showInterstitialAd(); // still loading: nothing to show, nothing logged
    EXPECT_FALSE(r.net().fullScreenShowing());
    EXPECT_EQ(r.count("interstitial_showed"), 1);
}

// Nobody closes an advert in a headless run: it closes itself, a rewarded
// one once it has granted its reward.
TEST(Interstitial, HeadlessRunsCloseFullScreenAdvertsThemselves) {
    AdsRun r;
    r.t.advance(0.5f);
    r.ads().showInterstitialAd();
    ASSERT_TRUE(r.net().fullScreenShowing());
    // Waits slightly longer than the automatic close, since the exact moment depends on how time
    // is divided into steps.
    r.t.advance(sdk::TestAdNetwork::kHeadlessAutoClose + 0.2f);
    EXPECT_FALSE(r.net().fullScreenShowing());
    EXPECT_EQ(r.net().loadsRequested(sdk::AdFormat::Interstitial), 2); // closed: the next one

    // Rewarded adverts are not requested when the manager starts, unlike interstitial slot 1, so
    // the test has to ask for one.
    r.ads().requestRewardedVideoAd();
    r.t.advance(0.5f);
    r.ads().showRewardedVideoAd();
    r.t.advance(sdk::TestAdNetwork::kHeadlessAutoClose + 0.2f);
    EXPECT_TRUE(r.net().fullScreenShowing()); // not before its reward
    // The rewarded advert outlasts the ordinary closing time. Once its full length has passed as
    // well, it has granted the reward and may close.
    r.t.advance(r.net().settings.rewardedLength);
    EXPECT_FALSE(r.net().fullScreenShowing());
    EXPECT_TRUE(r.ads().isVideoCompleted);
}

// "AdsEnabled" = 0 turns the local test network off, at once and for later loads.
TEST(Interstitial, ThePlayerCanTurnTheTestNetworkOff) {
    AdsRun r;
    // The menu is loaded to show that the manager and its adverts work beyond the start scene. A
    // banner and an interstitial are then on screen together.
    r.t.engine().scenes().load(1);
    r.t.step();
    r.ads().showBannerAd();
    r.t.advance(0.5f);
    ASSERT_EQ(r.net().visibleBanners().size(), 1u);
    r.ads().showInterstitialAd();
    ASSERT_TRUE(r.net().fullScreenShowing());

    r.t.engine().prefs().setInt("AdsEnabled", 0);
    // One step is enough for the network to notice the preference and remove what is showing.
    r.t.step();
    EXPECT_FALSE(r.net().fullScreenShowing());
    EXPECT_TRUE(r.net().visibleBanners().empty());
    r.t.advance(1.0f); // the next interstitial's load fails
    r.ads().showInterstitialAd();
    EXPECT_FALSE(r.net().fullScreenShowing());

    r.t.engine().prefs().setInt("AdsEnabled", 1);
    // The load made while the network was off has failed, and the manager does not retry it. A new
    // request is needed after switching the network on again.
    r.ads().requestInterstitialAd();
    r.t.advance(0.5f);
    r.ads().showInterstitialAd();
    EXPECT_TRUE(r.net().fullScreenShowing());
}

TEST(Interstitial, AFailedLoadIsNotRetriedAndShowsNothing) {
    // A fill rate of zero makes the network fail the loads. The count of one at the end shows that
    // neither the failure nor the show attempt led to another request.
    AdsRun r({4096, "Fidgetphone", 1, 0.0f});
    r.t.advance(2.0f);
    r.ads().showInterstitialAd();
    r.t.advance(5.0f);
    EXPECT_FALSE(r.net().fullScreenShowing());
    EXPECT_EQ(r.count("interstitial_showed"), 0);
    EXPECT_EQ(r.net().loadsRequested(sdk::AdFormat::Interstitial), 1);
    EXPECT_TRUE(r.ads().appOpenAdToLoad); // the attempt still holds back the app-open advert
}

// ---------------------------------------------------------------- app-open
TEST(AppOpen, SuppressedAfterAnInterstitialThenShownOnTheNextReturn) {
    AdsRun r;
    r.t.advance(1.0f);
    AppOpenAdManager& open = *AppOpenAdManager::instance();
    // Confirms that an app-open advert is ready. Otherwise its absence after the interstitial
    // would prove nothing about the suppression.
    ASSERT_TRUE(open.isAdAvailable());

    r.ads().showInterstitialAd();
    r.t.advance(0.5f); // the advert takes focus
    EXPECT_FALSE(r.t.engine().hasFocus());
    r.net().closeFullScreen();
    r.t.advance(0.5f); // back in the game
    EXPECT_TRUE(r.t.engine().hasFocus());
    EXPECT_FALSE(r.net().fullScreenShowing());
    // Cleared by the return of focus, half a second after the close and so well before the 3 s
    // release would have done it.
    EXPECT_FALSE(r.ads().appOpenAdToLoad);

    // The flag is now down, so this return counts as coming back from another app and the advert
    // that was held back appears.
    r.t.engine().focus(false); // another app, and back
    r.t.engine().focus(true);
    EXPECT_TRUE(r.net().fullScreenShowing());
    EXPECT_EQ(r.net().fullScreenFormat(), sdk::AdFormat::AppOpen);
    r.t.advance(0.1f);
    EXPECT_TRUE(open.isShowingAd);
    r.net().closeFullScreen();
    r.t.advance(0.5f);
    EXPECT_FALSE(open.isShowingAd);
    EXPECT_EQ(r.net().loadsRequested(sdk::AdFormat::AppOpen), 2); // a fresh one after the dismissal
}

TEST(AppOpen, AnAdvertIsValidForFourHours) {
    // The two ages lie one minute on either side of the 240-minute limit.
    for (auto [age, shown] :
         {std::pair{std::chrono::minutes(239), true}, {std::chrono::minutes(241), false}}) {
        AdsRun r;
        r.t.advance(1.0f);
        AppOpenAdManager& open = *AppOpenAdManager::instance();
        const auto loaded = open.loadTime;
        // Freezes the component's clock at a fixed distance from the load time, so the test need
        // not wait. The age is copied by name because a structured binding cannot be captured
        // directly before C++20.
        open.clock = [loaded, age = age] { return loaded + age; };
        r.t.engine().focus(false);
        r.t.engine().focus(true);
        EXPECT_EQ(r.net().fullScreenShowing(), shown) << age.count();
    }
}

// ---------------------------------------------------------------- rewarded
TEST(Rewarded, NotLoadedShowsTheNoticeForHalfASecondOfRealTime) {
    // With a fill rate of zero the rewarded advert does not load, which leads showRewardedVideoAd
    // to the notice.
    AdsRun r({4096, "Fidgetphone", 1, 0.0f});
    r.t.advance(0.5f);
    r.ads().requestRewardedVideoAd();
    r.t.advance(0.5f);
    // The active scene is "Start", not "Menu 1", so the failed-panel notice is the one expected.
    // The other must stay hidden throughout.
    SceneObject* notice = r.ads().videoNotAvailableOnFailedPanel.get();
    ASSERT_NE(notice, nullptr);
    r.t.engine().time().setTimeScale(0);
    r.ads().showRewardedVideoAd();
    EXPECT_TRUE(notice->activeSelf());
    r.t.advance(0.3f);
    r.ads().showRewardedVideoAd(); // while visible: not extended
    // 0.3 s and 0.25 s add up to 0.55 s, past the first call's 0.5 s. Had the second call
    // restarted the timer, the notice would stay until 0.8 s.
    r.t.advance(0.25f);
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_FALSE(r.ads().videoNotAvailable->activeSelf());
    EXPECT_EQ(r.net().loadsRequested(sdk::AdFormat::Rewarded), 1); // a failed load is not retried
    EXPECT_EQ(r.count("rewarded_showed"), 0);
}

TEST(Rewarded, WatchedToTheEndGrantsTheRewardAndLoadsTheNext) {
    AdsRun r;
    r.ads().requestRewardedVideoAd();
    r.t.advance(0.5f);
    ASSERT_TRUE(r.ads().isRewardedVideoAdLoaded);
    r.ads().showRewardedVideoAd();
    EXPECT_EQ(r.count("rewarded_showed"), 1);
    EXPECT_TRUE(r.ads().appOpenAdToLoad);
    // Watches slightly more than the full length, so the reward is granted while the advert is
    // still open.
    r.t.advance(r.net().settings.rewardedLength + 0.1f);
    EXPECT_TRUE(r.ads().isVideoCompleted);
    r.net().closeFullScreen();
    // Closing clears the ready flag at once, and the replacement sets it only after its own 0.2 s
    // load.
    EXPECT_FALSE(r.ads().isRewardedVideoAdLoaded);
    r.t.advance(0.5f);
    EXPECT_TRUE(r.ads().isRewardedVideoAdLoaded); // the next one
    r.t.advance(3.0f);
    EXPECT_FALSE(r.ads().appOpenAdToLoad); // released 3 s after the close
}

// ---------------------------------------------------------------- banners
TEST(Banner, LoadedBannerShowsAndAdjustsTheMenuOrTheSettingsBar) {
    AdsRun r;
    // Counts the calls of each hook, so the tuples below read as upper content, menu, settings
    // bar.
    int upper = 0, menu = 0, bar = 0;
    ads::bannerHooks() = {[&] { ++upper; }, [&] { ++menu; }, [&] { ++bar; }};
    r.t.engine().scenes().load(1);
    r.t.step();
    r.ads().showBannerAd();
    EXPECT_TRUE(r.net().visibleBanners().empty()); // hidden until loaded
    r.t.advance(0.5f);
    ASSERT_EQ(r.net().visibleBanners().size(), 1u);
    EXPECT_EQ(r.net().visibleBanners()[0].position, sdk::AdPosition::Top);
    // The menu has build index 1, so the loaded banner runs the first two hooks and leaves the bar
    // alone.
    EXPECT_EQ((std::tuple{upper, menu, bar}), (std::tuple{1, 1, 0}));

    r.t.engine().scenes().load(2);
    r.t.step();
    r.ads().showBannerAdBottomRight(); // a new one replaces the old once it has loaded
    r.t.advance(0.5f);
    ASSERT_EQ(r.net().visibleBanners().size(), 1u);
    EXPECT_EQ(r.net().visibleBanners()[0].position, sdk::AdPosition::BottomRight);
    // In scene 2 the shared hook runs a second time and the bar hook for the first, while the menu
    // count stays at 1.
    EXPECT_EQ((std::tuple{upper, menu, bar}), (std::tuple{2, 1, 1}));

    r.ads().hideBannerAd();
    // Hiding takes effect immediately, without waiting for a step.
    EXPECT_TRUE(r.net().visibleBanners().empty());
}

} // namespace

#include "engine/ui/ui_system.h"

namespace {
// Closes the advert through its on-screen button, where the other tests call the network directly.
TEST(TestAdPanels, InterstitialPanelClosesWithItsButton) {
    AdsRun r;
    r.t.advance(0.5f);
    r.ads().showInterstitialAd();
    // The panel is looked up only after a step, which gives the network time to build it.
    r.t.step();
    ASSERT_NE(r.t.find("TestAdFullScreen"), nullptr);
    EXPECT_TRUE(ui::UiSystem::of(r.t.engine()).press("TestAdClose"));
    EXPECT_FALSE(r.net().fullScreenShowing());
    // The advert counts as closed right after the press, but its panel is expected to be gone only
    // after another step.
    r.t.step();
    EXPECT_EQ(r.t.find("TestAdFullScreen"), nullptr);
}
} // namespace
