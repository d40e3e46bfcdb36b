// The advertising SDK interface: banner, medium-rectangle, interstitial,
// rewarded and app-open adverts with their notifications.
//
//     auto& net = sdk::AdNetwork::of(engine());      // the installed network, or the local test one
//     m_banner = net.createBanner(unitId, sdk::AdSize::banner(), sdk::AdPosition::Top);
//     m_banner->onLoaded = [this] { ... };
//     m_banner->load({});
//
// Contracts
//  - Every notification is delivered on the main thread, in a frame after
//    the call that caused it (never inside load() or show()), or in answer to
//    the player (closing an advert).
//  - A handle delivers nothing after destroy(), and nothing after the last
//    shared_ptr to it is dropped. Owners destroy their handles before they go.
//  - An interstitial, rewarded or app-open advert is shown at most once;
//    load a new one afterwards. show() of an advert that has not loaded does
//    nothing. Only one full-screen advert is on screen at a time.
//  - While a full-screen advert is on screen the game has lost focus (the
//    engine's onFocus(false)); it regains it after the advert closes.
//  - Published test unit identifiers (testUnits()) always belong to the
//    network in use.
#pragma once

#include "engine/core/engine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace fb::sdk {

/// Banner positions; the values are the SDK's own.
enum class AdPosition : int {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5
};

/// Size in density-independent pixels.
struct AdSize {
    int width = 320, height = 50;
    static constexpr AdSize banner() { return {320, 50}; }
    static constexpr AdSize mediumRectangle() { return {300, 250}; }
    constexpr bool operator==(const AdSize&) const = default;
};

enum class AdFormat { Banner, MediumRectangle, Interstitial, Rewarded, AppOpen };
const char* toString(AdFormat f);

/// Targeting of a load; the game always sends an empty one.
struct AdRequest {};

struct AdError {
    int code = 0;
    std::string message;
};

struct Reward {
    std::string type;
    double amount = 0;
};

/// Screen orientation asked of an app-open advert (the engine's value 3 is landscape).
constexpr int kOrientationLandscape = 3;

/// The network's published test identifiers, one per format.
struct TestUnits {
    std::string appId, banner, mediumRectangle, interstitial, interstitial2, rewarded, appOpen, native;
};

class BannerView {
  public:
    virtual ~BannerView() = default;
    std::function<void()> onLoaded;
    std::function<void(const AdError&)> onFailedToLoad;
    std::function<void()> onOpened; // the player opened the advert's link
    std::function<void()> onClosed; // and came back
    virtual void load(const AdRequest& request) = 0;
    /// Wanted on screen; it appears once it has loaded.
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;
};

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    std::function<void()> onLoaded;
    std::function<void(const AdError&)> onFailedToLoad;
    std::function<void()> onOpened;
    std::function<void()> onClosed;
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
};

class RewardedAd {
  public:
    virtual ~RewardedAd() = default;
    std::function<void()> onLoaded;
    std::function<void(const AdError&)> onFailedToLoad;
    std::function<void()> onOpened;
    std::function<void(const Reward&)> onRewardEarned; // watched to the end
    std::function<void()> onClosed;
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
};

class AppOpenAd {
  public:
    virtual ~AppOpenAd() = default;
    std::function<void()> onPresented;
    std::function<void()> onDismissed;
    std::function<void(const AdError&)> onFailedToPresent;
    std::function<void()> onImpression;
    std::function<void(int64_t valueMicros, const std::string& currency)> onPaid;
    virtual void show() = 0;
    virtual void destroy() = 0;
};

/// Called once per app-open load: the advert, or the reason it failed (then `ad` is null).
using AppOpenLoaded = std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)>;

class AdNetwork : public System {
  public:
    /// The installed network, or a TestAdNetwork installed on first use.
    static AdNetwork& of(Engine& engine);

    /// Starts the SDK; `done` (may be empty) follows on the main thread.
    virtual void initialize(const std::string& appId, std::function<void()> done) = 0;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) = 0;
    virtual std::shared_ptr<RewardedAd> createRewarded(const std::string& unitId) = 0;
    virtual void loadAppOpen(const std::string& unitId, const AdRequest& request, int orientation,
                             AppOpenLoaded done) = 0;
    virtual const TestUnits& testUnits() const = 0;
};

} // namespace fb::sdk
