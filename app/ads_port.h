// The shell's side of the advertising manager: the three calls the menu and
// the settings bar make (banner, interstitial, analytics event).
//
//     if (auto* ads = app::adsPort()) ads->showInterstitialAd();
//
// Contracts
//  - `adsPort()` is the test override when one is set, else the persistent
//    advertising manager when this run has one, else nullptr: on a device the
//    advertising gate turned away every call is skipped and the caller goes
//    on as if it had been made.
//  - Nothing the calls return is used.
#pragma once

#include <string>

namespace fb::app {

class AdsPort {
  public:
    virtual ~AdsPort() = default;
    virtual void showBannerAd() = 0;
    virtual void showInterstitialAd() = 0;
    virtual void logEvent(const std::string& name) = 0;
};

/// The port in use, or nullptr when there is no advertising manager.
AdsPort* adsPort();
/// Tests: replaces the manager (nullptr: back to the real one).
void setAdsPortOverride(AdsPort* port);

} // namespace fb::app
