// TestAdNetwork: a local advertising network for development and tests. It
// serves every format from its own test inventory, after a load delay and at
// a fill rate that are settings, and shows adverts in the game as plainly
// labelled test panels (see test_ad_panels.h).
//
//     auto& net = sdk::TestAdNetwork::install(engine);
//     net.settings.fillRate = 0;        // every load fails with "No fill"
//     net.settings.loadDelay = 0.2f;    // seconds of real time until a load completes
//     ...
//     net.closeFullScreen();            // the player closes the interstitial
//     net.watchRewardedToEnd();         // or watches the rewarded advert through
//
// Contracts (in addition to ads.h)
//  - A load completes `loadDelay` seconds of real time later, in the frame
//    that reaches it: loaded with probability `fillRate`, else failed with
//    code 3 "No fill". An empty unit identifier fails with code 1. The fill is
//    drawn when load() is called, from the network's own seeded generator.
//  - Showing a full-screen advert takes focus from the game in the next frame
//    (`simulateFocus`); closing it gives focus back in the frame after.
//  - A rewarded advert grants its reward once it has been on screen for
//    `rewardedLength` seconds of real time (or at watchRewardedToEnd()).
//  - With `autoCloseAfter` > 0 a full-screen advert closes itself after that
//    many seconds on screen (a rewarded one not before its reward). Headless
//    engines start with `kHeadlessAutoClose`: nobody is there to close it.
//  - The preference "AdsEnabled" (1 when missing) set to 0 turns the network
//    off: loads fail with code 2, nothing is shown, and what is on screen
//    goes away in the next frame.
#pragma once

#include "engine/sdk/ads.h"

#include <memory>
#include <vector>

namespace fb::sdk {

class TestAdPanels;

class TestAdNetwork : public AdNetwork {
  public:
    /// Seconds a full-screen advert stays on screen in a headless run.
    static constexpr float kHeadlessAutoClose = 2.0f;
    /// The player's switch for the test network.
    static constexpr const char* kEnabledKey = "AdsEnabled";

    struct Settings {
        float loadDelay = 0.5f;      // seconds of real time
        float fillRate = 1.0f;       // 0..1
        float rewardedLength = 5.0f; // seconds on screen until the reward
        float autoCloseAfter = 0;    // 0: stays until closed
        bool simulateFocus = true;
        bool showPanels = true; // draw test panels where the UI library is present
    };
    Settings settings;

    explicit TestAdNetwork(Engine& engine);
    ~TestAdNetwork() override;
    /// Installs a fresh network in `engine` (or returns the one there).
    static TestAdNetwork& install(Engine& engine);

    void initialize(const std::string& appId, std::function<void()> done) override;
    std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
    std::shared_ptr<RewardedAd> createRewarded(const std::string& unitId) override;
    void loadAppOpen(const std::string& unitId, const AdRequest& request, int orientation,
                     AppOpenLoaded done) override;
    const TestUnits& testUnits() const override;

    void frame() override;

    // ---- the player's side, and what tests look at
    /// The full-screen advert on screen, if any.
    bool fullScreenShowing() const;
    AdFormat fullScreenFormat() const;
    /// Closes the full-screen advert (a rewarded one before its end grants nothing).
    void closeFullScreen();
    /// Grants the rewarded advert's reward if it is on screen, then closes it.
    void watchRewardedToEnd();

    struct BannerState {
        std::string unitId;
        AdSize size;
        AdPosition position;
    };
    /// Banners that are loaded and wanted on screen.
    std::vector<BannerState> visibleBanners() const;

    /// False while the player has turned the network off.
    bool enabled() const;
    bool initialized() const { return m_initialized; }
    const std::string& appId() const { return m_appId; }
    int loadsRequested(AdFormat f) const { return m_loads[int(f)]; }
    int shows(AdFormat f) const { return m_shows[int(f)]; }
    /// Seconds of real time the full-screen advert has been on screen.
    float fullScreenTime() const;
    bool rewardGranted() const;

    struct Item; // one advert of any format (test_ad_network.cpp)

  private:
    friend struct Item;
    void startLoad(Item& item);
    void showFullScreen(Item& item);
    void finishFullScreen(bool notify);
    void updatePanels();
    void track(const std::shared_ptr<Item>& item);
    double now() const;

    Engine& m_engine;
    Random m_random;
    std::vector<std::weak_ptr<Item>> m_items;
    std::vector<std::shared_ptr<Item>> m_scratch;
    std::weak_ptr<Item> m_showing;
    double m_shownAt = 0;
    bool m_rewardGranted = false;
    bool m_panelsDirty = false;
    bool m_loseFocus = false, m_regainFocus = false; // applied in frame()
    bool m_wasEnabled = true;
    bool m_initialized = false;
    std::function<void()> m_initDone;
    std::string m_appId;
    int m_loads[5] = {}, m_shows[5] = {};
    std::unique_ptr<TestAdPanels> m_panels;
};

} // namespace fb::sdk
