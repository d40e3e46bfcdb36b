// AdsCallingManager: the advertising gate in the scene that starts the run.
//
// The first gate created in a run decides, once for the whole run, whether
// this device may carry adverts: a device is low-end when its memory is below
// 2200 MB or its model name contains an entry of `deviceList` (empty entries
// are ignored). A device that is not low-end, once the player's consent is
// stored ("FirstTimeInstallOnDevice" = 1), activates `adsHandler` (the
// inactive object that carries adsManager) and sets `isGoodDevice`. Otherwise
// adverts and analytics stay off for the whole run: a gate of a later load of
// the start scene keeps that decision. Nothing is requested, shown or logged
// before consent, on any path. enableAdsManager() opens the gate in the
// middle of a run (for scene controls), still only after consent.
//
// Its advert operations are placeholders for scene controls: they do
// nothing, and the two questions always answer true.
#pragma once

#include "engine/core/component.h"

#include <string>
#include <vector>

namespace fb {

class AdsCallingManager : public Component {
  public:
    /// Memory below this (MB) makes a device low-end.
    static constexpr int kMinMemoryMb = 2200;
    /// The preference that holds the player's consent (1 = given).
    static constexpr const char* kConsentKey = "FirstTimeInstallOnDevice";

    static AdsCallingManager* instance();
    /// True once the device has passed the gate in this run.
    static bool isGoodDevice;

    Ref<SceneObject> adsHandler;         // set in the scene
    std::vector<std::string> deviceList; // set in the scene: model fragments without adverts

    void onCreate() override;

    void enableAdsManager();
    bool isLowEndDevice() const;
    /// The player's consent is stored.
    bool consentGiven() const;

    // Placeholders bound to scene controls.
    void showBannerAd() {}
    void hideBannerAd() {}
    void showRewardedVideoAd() {}
    void showInterstitialAd() {}
    void logEvent(const std::string&) {}
    bool isRewardedVideoAdLoaded() const { return true; }
    bool isShowGunGiftSystem() const { return true; }

  private:
    void open();
};

} // namespace fb
