// AppOpenAdManager: loads an app-open advert and shows it when the player
// comes back to the game from another app.
//
// Contracts
//  - Does anything only on a device that passed the gate
//    (AdsCallingManager::isGoodDevice). It belongs on the advertising object
//    next to adsManager, so it survives scene loads.
//  - When its scene starts it loads an advert (the network's published test
//    unit with `isTestAd`) in landscape. A failed load stores nothing and is
//    not retried; a dismissed or failed-to-present advert is replaced by a
//    new load.
//  - An advert is available for 4 hours after it loaded (wall-clock time,
//    through `clock`).
//  - On regaining focus: when adsManager's appOpenAdToLoad is set (the focus
//    came back from the manager's own full-screen advert) it is cleared and
//    nothing is shown; otherwise an available advert is shown unless one is
//    already on screen. Losing focus does nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/sdk/ads.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace fb {

class AppOpenAdManager : public Component {
  public:
    using TimePoint = std::chrono::system_clock::time_point;
    static constexpr std::chrono::hours kValidity{4};

    static AppOpenAdManager* instance();

    bool isTestAd = false;   // set in the scene
    std::string appOpenAdId; // set in the scene
    /// Wall clock; tests replace it.
    std::function<TimePoint()> clock = [] { return std::chrono::system_clock::now(); };

    std::shared_ptr<sdk::AppOpenAd> ad;
    bool isShowingAd = false;
    TimePoint loadTime{};

    void onCreate() override;
    void onStart() override;
    void onFocus(bool hasFocus) override;
    void onDestroy() override;

    void loadAd();
    bool isAdAvailable() const;
    void showAdIfAvailable();
};

} // namespace fb
