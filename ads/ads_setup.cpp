/*
 * Builds the advertising objects of a scene: an inactive handler with both advert managers and
 * their notices, and an active gate that points to it. The settings are copied into the components
 * while the handler is inactive, and the gate alone decides whether it wakes.
 */
#include "ads/ads_setup.h"

#include "ads/ads_manager.h"
#include "ads/app_open_ad_manager.h"
#include "engine/core/scene.h"

#include "engine/ui/ui.h"

namespace fb {

namespace {
// Builds a full canvas under the parent with a 560 by 120 box in its centre and a label inset by
// 12 and 8. It is returned inactive, because showRewardedVideoAd treats an active notice as
// already showing.
SceneObject& notice(SceneObject& parent, const char* name) {
    auto& canvas = ui::createCanvas(parent.scene(), name, {1280, 720}, 0.5f, 20000);
    SceneObject& o = canvas.object();
    o.transform().setParent(&parent.transform(), false);
    auto& box = ui::createElement(o, "Box");
    box.place({0.5f, 0.5f}, {560, 120});
    box.object().add<ui::Image>().color = Color::hex(0x14213d, 0.92f);
    auto& text = ui::createElement(box.object(), "Label");
    text.stretch({12, 8}, {12, 8});
    auto& t = text.object().add<ui::Text>();
    t.text = "No video available right now.\nPlease try again later.";
    t.fontSize = 26;
    t.color = Color::white();
    t.alignment = ui::Alignment::MiddleCenter;
    o.setActive(false);
    return o;
}
} // namespace

AdsCallingManager& addAdvertising(Scene& scene, const AdsSetup& setup) {
    SceneObject& handler = scene.createObject("AdsHandler");
    // Must come before the components are added: activation is what brings the managers to life,
    // and a refused device must end up without an instance.
    handler.setActive(false);
    auto& m = handler.add<adsManager>();
    m.isShowTestAds = setup.testAds;
    m.showDebugLogs = setup.debugLogs;
    m.appId = setup.appId;
    m.appOpenAdId = setup.appOpenAdId;
    m.bannerAdID = setup.bannerAdID;
    m.interstitialAdID = setup.interstitialAdID;
    m.interstitialAdID2 = setup.interstitialAdID2;
    m.rewardedVideoAdID = setup.rewardedVideoAdID;
    m.rectBannerAdID = setup.rectBannerAdID;
    m.nativeAdvanceAdID = setup.nativeAdvanceAdID;
    m.videoNotAvailable = &notice(handler, "VideoNotAvailable");
    m.videoNotAvailableOnFailedPanel = &notice(handler, "VideoNotAvailableOnFailedPanel");
    auto& open = handler.add<AppOpenAdManager>();
    open.isTestAd = setup.testAds;
    open.appOpenAdId = setup.appOpenAdId;

    auto& gate = scene.createObject("AdsCallingManager").add<AdsCallingManager>();
    // The gate reads both fields in onCreate, so they have to be filled before it is created in
    // the running scene.
    gate.adsHandler = &handler;
    gate.deviceList = setup.deviceList;
    return gate;
}

} // namespace fb
