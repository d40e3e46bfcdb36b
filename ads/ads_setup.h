// The advertising objects of the start scene, in one call for its recipe.
//
//     void buildStart(Scene& s) {
//         ...
//         AdsSetup ads;                       // test units by default
//         ads.deviceList = {"SM-J2", "Redmi Go"};
//         addAdvertising(s, ads);
//     }
//
// Makes two root objects: "AdsCallingManager" (the gate) and the inactive
// "AdsHandler" carrying adsManager, AppOpenAdManager and the two
// video-not-available notices ("VideoNotAvailable",
// "VideoNotAvailableOnFailedPanel", inactive; small UI panels where the UI
// library is built). The gate activates the handler on a good device.
#pragma once

#include "ads/ads_calling_manager.h"

#include <string>
#include <vector>

namespace fb {

struct AdsSetup {
    bool testAds = true; // the network's published test units
    bool debugLogs = false;
    std::vector<std::string> deviceList;
    std::string appId, appOpenAdId, bannerAdID, interstitialAdID, interstitialAdID2, rewardedVideoAdID,
        rectBannerAdID, nativeAdvanceAdID;
};

AdsCallingManager& addAdvertising(Scene& scene, const AdsSetup& setup = {});

} // namespace fb
