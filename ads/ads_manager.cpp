/*
 * Runs banner, interstitial and rewarded adverts and forwards analytics events, from one object
 * that outlives scene loads. onCreate claims the instance and initialises the network; onStart
 * then starts analytics and requests the first interstitial. Each request method creates an
 * advert, attaches its callbacks and then loads it, and the callbacks update public flags that the
 * show methods and AppOpenAdManager read. Timed waits run as tasks on real time, so a time scale
 * of zero does not hold them up.
 */
#include "ads/ads_manager.h"

#include "ads/banner_hooks.h"
#include "engine/core/engine.h"
#include "engine/sdk/system_info.h"

namespace fb {

namespace ads {
// The hooks are built on the first call, so code that fills them early does not depend on the
// initialisation order of statics in other source files.
BannerHooks& bannerHooks() {
    static BannerHooks hooks;
    return hooks;
}
} // namespace ads

namespace {
Ref<adsManager> s_instance;
StaticReset s_reset([] {
    s_instance.reset();
    adsManager::gameStartedLogged = false;
    ads::bannerHooks() = {};
});

// Runs a copy of the hook, so a hook that replaces or clears its own slot while running does not
// destroy the function being executed. An empty hook is skipped.
template <class F> void call(const F& f) {
    F copy = f;
    if (copy) copy();
}
} // namespace

bool adsManager::gameStartedLogged = false;

adsManager* adsManager::instance() { return s_instance.get(); }

sdk::AdNetwork& adsManager::network() { return sdk::AdNetwork::of(engine()); }

void adsManager::debug(const std::string& message) {
    if (showDebugLogs) log().info("adsManager: ", message);
}

// The limit is 1200 despite the name: 1200 MB counts as too little, 1201 MB makes capable() true.
bool adsManager::isRam512MB() const { return sdk::SystemInfo::of(engine()).memoryMb() <= 1200; }

bool adsManager::isRam1GB() const {
    const int mb = sdk::SystemInfo::of(engine()).memoryMb();
    return mb > 700 && mb <= 1024;
}

// ---------------------------------------------------------------- lifecycle
void adsManager::onCreate() {
    // A second manager appears when the start scene loads again. It leaves before touching
    // s_instance, so the surviving manager keeps its adverts and callbacks.
    if (adsManager* existing = instance(); existing && existing != this && !existing->destroyed()) {
        scene().destroy(object());
        return;
    }
    s_instance = this;
    engine().scenes().dontDestroyOnLoad(object());

    // The test units must be in place before initialize below, which is given appId, and before
    // onStart requests the first interstitial with interstitialAdID.
    if (isShowTestAds) {
        const sdk::TestUnits& t = network().testUnits();
        appId = t.appId;
        bannerAdID = t.banner;
        rectBannerAdID = t.mediumRectangle;
        interstitialAdID = t.interstitial;
        interstitialAdID2 = t.interstitial2;
        appOpenAdId = t.appOpen;
        rewardedVideoAdID = t.rewarded;
        nativeAdvanceAdID = t.native;
    }
    if (capable()) network().initialize(appId, [this] { debug("advertising SDK initialised"); });
}

void adsManager::onStart() {
    // Keeps a duplicate that onCreate has rejected from starting analytics or requesting adverts a
    // second time.
    if (instance() != this) return;
    if (capable()) startAnalytics();
    requestInterstitialAd();
    // The flag is static and is set before the wait begins, so a manager created later in the same
    // run does not start a second countdown.
    if (!gameStartedLogged) {
        gameStartedLogged = true;
        startSequence(logGameStarted());
    }
}

// Tells each advert to close down before dropping this reference to it, since others may share
// ownership. A rejected duplicate has requested nothing, so its pointers are null and the
// surviving manager's adverts are untouched.
void adsManager::onDestroy() {
    for (auto* b : {&myBannerView, &tempBannerView, &myRectBannerView, &tempRectBannerView})
        if (*b) (*b)->destroy(), b->reset();
    if (myInterstitialAd) myInterstitialAd->destroy();
    if (myInterstitialAd2) myInterstitialAd2->destroy();
    if (rewardBasedVideo) rewardBasedVideo->destroy();
    myInterstitialAd.reset();
    myInterstitialAd2.reset();
    rewardBasedVideo.reset();
}

Task adsManager::logGameStarted() {
    co_await waitRealtime(5.0f);
    logEvent("gamestarted");
}

// ---------------------------------------------------------------- analytics
void adsManager::startAnalytics() {
    try {
        // The state is shared with the completion callback, which captures neither the manager nor
        // its members. A check that finishes after the manager is gone therefore still writes to
        // valid memory.
        auto check = std::make_shared<AnalyticsCheck>();
        m_check = check;
        // The completion may run on a worker thread: it only records the result.
        sdk::Analytics::of(engine()).checkDependencies([check](sdk::DependencyStatus s) {
            // The status is stored before done. finishAnalytics reads the status only after seeing
            // done, so it cannot pick up the initial UnavailableOther by mistake.
            check->status.store(s);
            check->done.store(true);
        });
        startSequence(finishAnalytics(check));
    } catch (const std::exception& e) {
        debug(std::string("analytics failed to start: ") + e.what());
    }
}

Task adsManager::finishAnalytics(std::shared_ptr<AnalyticsCheck> check) {
    // The predicate holds a plain pointer: `check` keeps the state alive for this frame.
    const AnalyticsCheck* c = check.get();
    // Resumes on the game's side once the worker has reported, so the member and the analytics
    // settings below are not touched from the worker.
    co_await waitUntil([c] { return c->done.load(); });
    dependencyStatus = check->status.load();
    if (dependencyStatus != sdk::DependencyStatus::Available) {
        debug(std::string("could not resolve all analytics dependencies: ") +
              sdk::toString(dependencyStatus));
        co_return;
    }
    try {
        auto& a = sdk::Analytics::of(engine());
        a.setCollectionEnabled(true);
        a.setUserProperty(sdk::kUserPropertySignUpMethod, kSignUpMethod);
        a.setUserId(kUserId);
        a.setSessionTimeout(std::chrono::minutes(30));
    } catch (const std::exception& e) {
        debug(std::string("analytics set-up failed: ") + e.what());
    }
}

void adsManager::logEvent(const std::string& name) {
    if (!capable()) return;
    try {
        sdk::Analytics::of(engine()).logEvent(name);
    } catch (...) {
        // The game goes on without analytics.
    }
}

// ---------------------------------------------------------------- banners
void adsManager::showAt(sdk::AdPosition position) {
    if (capable()) requestBannerAd(position);
}

void adsManager::requestBannerAd(sdk::AdPosition position) {
    requestBanner(position, sdk::AdSize::banner(), false);
}

void adsManager::requestBannerAdBottom() { requestBanner(sdk::AdPosition::Bottom, {320, 50}, true); }

// Replaces the current banner without a gap: the old one moves to tempBannerView and stays until
// bannerLoaded reports the new one. With A loaded and B requested, temp is A. If C is requested
// before B loads, A is destroyed, B becomes temp, and B's late notification is ignored.
void adsManager::requestBanner(sdk::AdPosition position, sdk::AdSize size, bool showNow) {
    if (myBannerView) {
        if (tempBannerView) tempBannerView->destroy();
        tempBannerView = myBannerView;
    }
    isBannerVisible = true;
    // An old banner at another position is hidden straight away, as it would otherwise stay in the
    // wrong place until the new one loads. At an unchanged position it remains visible meanwhile.
    if (position != bannerAdPosition && myBannerView) {
        myBannerView->hide();
        if (tempBannerView) tempBannerView->hide();
    }
    bannerAdPosition = position;
    myBannerView = network().createBanner(bannerAdID, size, position);
    // A plain pointer is enough because it is only compared, not dereferenced. Capturing the
    // shared pointer in the banner's own callback would form a cycle that keeps the banner alive.
    const sdk::BannerView* banner = myBannerView.get();
    myBannerView->onLoaded = [this, banner] { bannerLoaded(banner); };
    myBannerView->load({});
    if (showNow)
        myBannerView->show();
    else
        myBannerView->hide();
}

void adsManager::bannerLoaded(const sdk::BannerView* banner) {
    if (banner != myBannerView.get()) return; // an older request that is being replaced
    if (tempBannerView) {
        tempBannerView->destroy();
        tempBannerView.reset();
    }
    // hideBannerAd may have been called while the banner was loading. It then stays hidden and the
    // hooks do not run, so the menu makes no room for it.
    if (isBannerVisible) {
        myBannerView->show();
        const ads::BannerHooks& hooks = ads::bannerHooks();
        call(hooks.showUpperContent);
        // Build index 1 is the menu. Other scenes get the settings-bar adjustment instead.
        if (engine().scenes().activeIndex() == 1)
            call(hooks.menuBannerAdjust);
        else
            call(hooks.barBannerAdjust);
    }
    isBannerAdLoaded = true;
    debug("banner loaded");
}

void adsManager::hideBannerAd() {
    if (!capable()) return;
    isBannerVisible = false;
    if (myBannerView) myBannerView->hide();
}

// Follows the same replacement scheme as requestBanner with its own pair of pointers, but also
// handles failure: the previous rectangle is dropped whether the new one loads or not.
void adsManager::requestRectBannerAd() {
    if (!capable()) return;
    if (myRectBannerView) {
        if (tempRectBannerView) tempRectBannerView->destroy();
        tempRectBannerView = myRectBannerView;
    }
    isRectBannerAdVisible = true;
    myRectBannerView =
        network().createBanner(rectBannerAdID, sdk::AdSize::mediumRectangle(), sdk::AdPosition::BottomRight);
    const sdk::BannerView* rect = myRectBannerView.get();
    // Copied into both callbacks below. It acts on whatever tempRectBannerView holds when it runs,
    // which the identity check before each call ties to the latest request.
    auto dropPrevious = [this] {
        if (tempRectBannerView) {
            tempRectBannerView->destroy();
            tempRectBannerView.reset();
        }
    };
    myRectBannerView->onLoaded = [this, rect, dropPrevious] {
        if (rect != myRectBannerView.get()) return;
        isRectBannerAdLoaded = true;
        dropPrevious();
        if (isRectBannerAdVisible) myRectBannerView->show();
    };
    myRectBannerView->onFailedToLoad = [this, rect, dropPrevious](const sdk::AdError& e) {
        if (rect != myRectBannerView.get()) return;
        isRectBannerAdLoaded = false;
        dropPrevious();
        debug("rectangle banner failed to load: " + e.message);
    };
    myRectBannerView->onOpened = [this] { debug("rectangle banner opened"); };
    myRectBannerView->onClosed = [this] { debug("rectangle banner closed"); };
    myRectBannerView->load({});
    // Hidden until onLoaded shows it, and then only if hideRectBannerAd has not cleared the
    // visible flag in the meantime.
    myRectBannerView->hide();
}

void adsManager::hideRectBannerAd() {
    isRectBannerAdVisible = false;
    if (myRectBannerView) myRectBannerView->hide();
}

// ---------------------------------------------------------------- interstitials
void adsManager::requestInterstitialAd() {
    if (!capable()) return;
    if (myInterstitialAd) myInterstitialAd->destroy();
    myInterstitialAd = network().createInterstitial(interstitialAdID);
    myInterstitialAd->onClosed = [this] {
        startSequence(setInterStitialBool());
        requestInterstitialAd();
    };
    myInterstitialAd->load({});
}

void adsManager::showInterstitialAd() {
    // Raised before the show, so it is already set when the advert takes the focus away and gives
    // it back. AppOpenAdManager::onFocus reads it at that moment.
    appOpenAdToLoad = true;
    if (!capable()) return;
    if (myInterstitialAd && myInterstitialAd->isLoaded()) {
        myInterstitialAd->show();
        logEvent("interstitial_showed"); // only for a show that happens
    } else {
        debug("interstitial not ready");
    }
}

void adsManager::requestInterstitialAd2() {
    if (!capable()) return;
    if (myInterstitialAd2) myInterstitialAd2->destroy();
    myInterstitialAd2 = network().createInterstitial(interstitialAdID2);
    myInterstitialAd2->onClosed = [this] { requestInterstitialAd2(); };
    myInterstitialAd2->load({});
}

void adsManager::showInterstitialAd2() {
    appOpenAdToLoad = true;
    if (!capable()) return;
    if (myInterstitialAd2 && myInterstitialAd2->isLoaded()) myInterstitialAd2->show();
}

// Lowers the flag by time, which covers the case where no focus change arrives to clear it.
// Separate calls run separate waits and do not cancel one another.
Task adsManager::setInterStitialBool() {
    co_await waitRealtime(3.0f);
    appOpenAdToLoad = false;
}

// ---------------------------------------------------------------- rewarded
void adsManager::requestRewardedVideoAd() {
    if (!capable() || isRam1GB()) return;
    // Cleared before the old advert is replaced, so showRewardedVideoAd cannot treat the one still
    // loading as ready. onLoaded sets it again.
    isRewardedVideoAdLoaded = false;
    if (rewardBasedVideo) rewardBasedVideo->destroy();
    rewardBasedVideo = network().createRewarded(rewardedVideoAdID);
    rewardBasedVideo->onLoaded = [this] { isRewardedVideoAdLoaded = true; };
    rewardBasedVideo->onFailedToLoad = [this](const sdk::AdError& e) {
        debug("rewarded advert failed to load: " + e.message);
    };
    rewardBasedVideo->onRewardEarned = [this](const sdk::Reward&) {
        startSequence(setInterStitialBool());
        // Set before the completion step starts, because callers learn of the reward by reading
        // this flag.
        isVideoCompleted = true;
        onRewardedVideoComplete();
    };
    rewardBasedVideo->onClosed = [this] {
        startSequence(setInterStitialBool());
        isRewardedVideoAdLoaded = false;
        requestRewardedVideoAd();
    };
    rewardBasedVideo->load({});
}

void adsManager::showRewardedVideoAd() {
    if (!capable() || isRam1GB()) return;
    // Forgets the previous video's result, so a true value afterwards belongs to this attempt. It
    // is cleared even when no advert is ready and the notice appears instead.
    isVideoCompleted = false;
    if (isRewardedVideoAdLoaded && rewardBasedVideo) {
        appOpenAdToLoad = true;
        rewardBasedVideo->show();
        logEvent("rewarded_showed");
        return;
    }
    // The choice goes by scene name: "Menu 1" uses its own notice, any other scene the one for the
    // failed panel.
    Ref<SceneObject> notice =
        engine().scenes().activeName() == "Menu 1" ? videoNotAvailable : videoNotAvailableOnFailedPanel;
    SceneObject* n = notice.get();
    // A notice that is already up keeps its first timer: shown at 0 s and asked for again at 0.3
    // s, it still disappears at 0.5 s.
    if (!n || n->activeSelf()) return;
    n->setActive(true);
    startSequence(hideNotice(notice));
}

// The reference is taken by value so that it lives in the task across the wait, and is checked
// again afterwards because the object may be gone by then.
Task adsManager::hideNotice(Ref<SceneObject> notice) {
    co_await waitRealtime(0.5f);
    if (SceneObject* n = notice.get()) n->setActive(false);
}

void adsManager::onRewardedVideoComplete() { startSequence(rewardStep()); }

Task adsManager::rewardStep() {
    co_await waitRealtime(0.1f); // grants nothing further: callers read isVideoCompleted
}

void adsManager::loadlevel() { engine().scenes().load("Menu 1"); }

} // namespace fb
