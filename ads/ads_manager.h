// adsManager: the advertising manager. One instance lives for the whole run
// (its object survives scene loads; a later duplicate destroys itself) and
// is reached through instance(), which is null on a device the gate turned
// away: every caller must skip its call then.
//
//     if (auto* ads = adsManager::instance()) ads->showInterstitialAd();
//
// What it does
//  - When created: becomes the instance; with `isShowTestAds` swaps every
//    unit for the network's published test units; on a capable device
//    (more than 1200 MB) initialises the advertising SDK.
//  - When its scene starts: starts analytics (the dependency check completes
//    on a worker thread that only records the result; collection, the
//    sign-up user property, the fixed user identifier and the 30-minute
//    visit timeout are set on the main thread once it is known), requests
//    interstitial slot 1 and, once per run, logs "gamestarted" 5 s of real
//    time later.
//  - Banners: six positions, shown once loaded, pushing the menu or the
//    settings bar down through bannerHooks() (banner_hooks.h).
//  - Interstitials: two slots, each requested again after it closes (a slot
//    whose load failed is not retried). Slot 1 logs "interstitial_showed"
//    when an advert is really shown.
//  - Rewarded (not on 1 GB devices): "rewarded_showed" on a show; when none
//    has loaded, a video-not-available notice is shown for 0.5 s of real time.
//  - `appOpenAdToLoad` is true while one of its full-screen adverts is up
//    (from the show attempt until 3 s of real time after it closes or grants
//    its reward, or until the game regains focus), so that AppOpenAdManager
//    does not follow it with an app-open advert.
//  - Every analytics call is skipped on a device that is not capable; errors
//    from the analytics SDK are swallowed.
#pragma once

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "engine/sdk/ads.h"
#include "engine/sdk/analytics.h"

#include <atomic>
#include <memory>
#include <string>

namespace fb {

class adsManager : public Component {
  public:
    static adsManager* instance();
    /// The start event was sent in this run.
    static bool gameStartedLogged;
    /// The sign-up method user property and the one user identifier of every installation.
    static constexpr const char* kSignUpMethod = "fidgetbox";
    static constexpr const char* kUserId = "fidgetbox-player";

    // ---- set in the scene
    std::string appId;
    std::string appOpenAdId;
    std::string bannerAdID, interstitialAdID, interstitialAdID2, rewardedVideoAdID, rectBannerAdID,
        nativeAdvanceAdID;
    bool isShowTestAds = false;
    bool showDebugLogs = false;
    Ref<SceneObject> videoNotAvailable;
    Ref<SceneObject> videoNotAvailableOnFailedPanel;

    // ---- state
    sdk::DependencyStatus dependencyStatus = sdk::DependencyStatus::UnavailableOther;
    sdk::AdPosition bannerAdPosition = sdk::AdPosition::Top;
    bool isVideoCompleted = false;
    bool isBannerAdLoaded = false, isRectBannerAdLoaded = false;
    bool isRectBannerAdVisible = false, isBannerVisible = true;
    bool isRewardedVideoAdLoaded = false;
    bool appOpenAdToLoad = false;
    std::shared_ptr<sdk::BannerView> myBannerView, tempBannerView;
    std::shared_ptr<sdk::BannerView> myRectBannerView, tempRectBannerView;
    std::shared_ptr<sdk::InterstitialAd> myInterstitialAd, myInterstitialAd2;
    std::shared_ptr<sdk::RewardedAd> rewardBasedVideo;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    // ---- memory classes (total memory in MB)
    bool isRam512MB() const; // <= 1200: not capable
    bool isRam1GB() const;   // 700 < memory <= 1024
    bool capable() const { return !isRam512MB(); }

    // ---- banners
    void showBannerAd() { showAt(sdk::AdPosition::Top); }
    void showBannerAdLeft() { showAt(sdk::AdPosition::TopLeft); }
    void showBannerAdRight() { showAt(sdk::AdPosition::TopRight); }
    void showBannerAdBottom() { showAt(sdk::AdPosition::Bottom); }
    void showBannerAdBottomLeft() { showAt(sdk::AdPosition::BottomLeft); }
    void showBannerAdBottomRight() { showAt(sdk::AdPosition::BottomRight); }
    void requestBannerAd(sdk::AdPosition position);
    /// A 320 x 50 banner at the bottom, shown at once.
    void requestBannerAdBottom();
    void hideBannerAd();
    void showRectBannerAd() { requestRectBannerAd(); }
    void requestRectBannerAd();
    void hideRectBannerAd();

    // ---- full-screen adverts
    void requestInterstitialAd();
    void showInterstitialAd();
    void requestInterstitialAd2();
    void showInterstitialAd2();
    void requestRewardedVideoAd();
    void showRewardedVideoAd();
    void onRewardedVideoComplete();

    // ---- analytics and scene controls
    void logEvent(const std::string& name);
    /// Loads the scene named "Menu 1".
    void loadlevel();
    void onRewardedVideoSkipped() {}
    void showMediationTestSuite() {}
    void testFailedStuntMode() {}
    void displayAllKeys() {}
    void getData() {}
    void hideBannerBackground() {}
    void showBannerBackground() {}

    /// The release step: 3 s of real time, then appOpenAdToLoad = false.
    Task setInterStitialBool();

  private:
    struct AnalyticsCheck {
        std::atomic<bool> done{false};
        std::atomic<sdk::DependencyStatus> status{sdk::DependencyStatus::UnavailableOther};
    };

    void showAt(sdk::AdPosition position);
    void requestBanner(sdk::AdPosition position, sdk::AdSize size, bool showNow);
    void bannerLoaded(const sdk::BannerView* banner);
    void startAnalytics();
    Task finishAnalytics(std::shared_ptr<AnalyticsCheck> check);
    Task logGameStarted();
    Task rewardStep();
    Task hideNotice(Ref<SceneObject> notice);
    void debug(const std::string& message);
    sdk::AdNetwork& network();

    std::shared_ptr<AnalyticsCheck> m_check;
};

} // namespace fb
