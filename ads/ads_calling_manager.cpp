/*
 * Decides whether this device may carry adverts and, if so, activates the scene object that holds
 * them. The decision sits in statics shared by successive gates, so onCreate evaluates memory,
 * model and consent once and a later gate repeats the outcome. enableAdsManager checks afresh and
 * can turn a refusal into an opening.
 */
#include "ads/ads_calling_manager.h"

#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/sdk/system_info.h"

namespace fb {

namespace {
Ref<AdsCallingManager> s_instance;
// The run's decision, made by its first gate.
bool s_decided = false;
bool s_open = false;
StaticReset s_reset([] {
    s_instance.reset();
    AdsCallingManager::isGoodDevice = false;
    s_decided = s_open = false;
});
} // namespace

bool AdsCallingManager::isGoodDevice = false;

AdsCallingManager* AdsCallingManager::instance() { return s_instance.get(); }

void AdsCallingManager::onCreate() {
    s_instance = this;
    if (!s_decided) {
        s_decided = true;
        s_open = !isLowEndDevice() && consentGiven();
    }
    if (s_open) open();
}

void AdsCallingManager::enableAdsManager() {
    if (isLowEndDevice() || !consentGiven()) return;
    s_decided = s_open = true;
    open();
}

bool AdsCallingManager::consentGiven() const { return engine().prefs().getInt(kConsentKey) == 1; }

bool AdsCallingManager::isLowEndDevice() const {
    auto& info = sdk::SystemInfo::of(engine());
    if (info.memoryMb() < kMinMemoryMb) return true;
    const std::string model = info.deviceModel();
    // The search is case-sensitive and matches any part of the name: "SM-J2" excludes "SM-J250F".
    // An empty fragment would be found in every model, so it is skipped.
    for (const auto& fragment : deviceList)
        if (!fragment.empty() && model.find(fragment) != std::string::npos) return true;
    return false;
}

void AdsCallingManager::open() {
    if (SceneObject* handler = adsHandler.get()) handler->setActive(true);
    isGoodDevice = true;
}

} // namespace fb
