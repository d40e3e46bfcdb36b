/*
 * Picks which port the callers get: the override first, then one static ManagerPort wrapped around
 * the manager.
 */
#include "app/ads_port.h"

#include "engine/core/engine.h"

#include "ads/ads_manager.h"

namespace fb::app {

namespace {
AdsPort* s_override = nullptr;
StaticReset s_reset([] { s_override = nullptr; });

/// Forwards to the persistent advertising manager.
class ManagerPort : public AdsPort {
  public:
    adsManager* manager = nullptr;
    void showBannerAd() override { manager->showBannerAd(); }
    void showInterstitialAd() override { manager->showInterstitialAd(); }
    void logEvent(const std::string& name) override { manager->logEvent(name); }
};
} // namespace

AdsPort* adsPort() {
    if (s_override) return s_override;
    static ManagerPort port;
    // Fetched again on every call, so a manager that appears or goes later is noticed; ManagerPort
    // can skip null checks because a null manager yields nullptr here.
    port.manager = adsManager::instance();
    return port.manager ? &port : nullptr;
}

void setAdsPortOverride(AdsPort* port) { s_override = port; }

} // namespace fb::app
