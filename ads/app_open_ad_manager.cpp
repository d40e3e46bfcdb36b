/*
 * Keeps one app-open advert ready and presents it when the game regains focus. loadAd stores the
 * advert with its load time, onFocus decides whether this return deserves one, and
 * showAdIfAvailable presents it and loads a successor once it ends. It shares appOpenAdToLoad with
 * adsManager, which raises the flag around its own adverts.
 */
#include "ads/app_open_ad_manager.h"

#include "ads/ads_calling_manager.h"
#include "ads/ads_manager.h"
#include "engine/core/engine.h"

namespace fb {

namespace {
Ref<AppOpenAdManager> s_instance;
StaticReset s_reset([] { s_instance.reset(); });
} // namespace

AppOpenAdManager* AppOpenAdManager::instance() { return s_instance.get(); }

void AppOpenAdManager::onCreate() { s_instance = this; }

void AppOpenAdManager::onStart() {
    if (!AdsCallingManager::isGoodDevice) return;
    if (isTestAd) appOpenAdId = sdk::AdNetwork::of(engine()).testUnits().appOpen;
    loadAd();
}

void AppOpenAdManager::onDestroy() {
    if (ad) ad->destroy();
    ad.reset();
}

void AppOpenAdManager::loadAd() {
    // The load may finish after this component is gone. The callback therefore goes through a
    // reference it can test, and destroys an advert that no longer has an owner.
    Ref<AppOpenAdManager> self(this);
    sdk::AdNetwork::of(engine()).loadAppOpen(
        appOpenAdId, {}, sdk::kOrientationLandscape,
        [self](std::shared_ptr<sdk::AppOpenAd> loaded, const sdk::AdError* error) {
            AppOpenAdManager* m = self.get();
            if (!m) {
                if (loaded) loaded->destroy();
                return;
            }
            if (error || !loaded) {
                m->log().info("App open ad failed to load: ", error ? error->message : "no advert");
                return;
            }
            m->ad = std::move(loaded);
            m->loadTime = m->clock();
        });
}

// The limit is exclusive: 239 minutes after loading the advert is usable, at exactly 240 it is
// not.
bool AppOpenAdManager::isAdAvailable() const { return ad && clock() - loadTime < kValidity; }

void AppOpenAdManager::onFocus(bool hasFocus) {
    if (!hasFocus || !AdsCallingManager::isGoodDevice) return;
    adsManager* manager = adsManager::instance();
    if (manager && manager->appOpenAdToLoad) {
        // The flag is used up by one return, so the next time the player comes back an app-open
        // advert can appear.
        manager->appOpenAdToLoad = false; // back from the manager's own advert
        return;
    }
    showAdIfAvailable();
}

void AppOpenAdManager::showAdIfAvailable() {
    if (!isAdAvailable() || isShowingAd) return;
    ad->onPresented = [this] { isShowingAd = true; };
    ad->onDismissed = [this] {
        ad.reset();
        isShowingAd = false;
        loadAd();
    };
    ad->onFailedToPresent = [this](const sdk::AdError& e) {
        log().info("App open ad failed to present: ", e.message);
        ad.reset();
        loadAd();
    };
    ad->onImpression = [this] { log().debug("App open ad recorded an impression"); };
    ad->onPaid = [this](int64_t micros, const std::string& currency) {
        log().debug("App open ad paid ", micros, " ", currency);
    };
    ad->show();
}

} // namespace fb
