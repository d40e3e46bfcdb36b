#include "ads/ads_calling_manager.h"

#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/sdk/system_info.h"

namespace fb {

namespace {
Ref<AdsCallingManager> s_instance;
StaticReset s_reset([] {
    s_instance.reset();
    AdsCallingManager::isGoodDevice = false;
});
} // namespace

bool AdsCallingManager::isGoodDevice = false;

AdsCallingManager* AdsCallingManager::instance() { return s_instance.get(); }

void AdsCallingManager::onCreate() {
    s_instance = this;
    if (!isLowEndDevice() && engine().prefs().getInt("FirstTimeInstall") == 1) open();
}

void AdsCallingManager::enableAdsManager() {
    if (!isLowEndDevice()) open();
}

bool AdsCallingManager::isLowEndDevice() const {
    auto& info = sdk::SystemInfo::of(engine());
    if (info.memoryMb() < kMinMemoryMb) return true;
    const std::string model = info.deviceModel();
    for (const auto& fragment : deviceList)
        if (!fragment.empty() && model.find(fragment) != std::string::npos) return true;
    return false;
}

void AdsCallingManager::open() {
    if (SceneObject* handler = adsHandler.get()) handler->setActive(true);
    isGoodDevice = true;
}

} // namespace fb
