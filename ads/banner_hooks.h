// How the advertising manager reaches the menu and the settings bar when a
// banner has loaded, without depending on them.
//
// The app plugs in once (for instance when its start scene is built):
//
//     ads::bannerHooks().showUpperContent = [] { MainMenu::ShowUpperContent = true; };
//     ads::bannerHooks().menuBannerAdjust = [] { if (auto* m = MainMenu::instance()) m->updateR(); };
//     ads::bannerHooks().barBannerAdjust  = [] { if (auto* u = UIHandler::instance()) u->bannerContentShow();
//     };
//
// Contracts
//  - Called on the main thread from the banner's loaded notification, while
//    the banner is wanted on screen: first showUpperContent, then
//    menuBannerAdjust when the loaded scene is the menu (build index 1),
//    else barBannerAdjust.
//  - Unset hooks are skipped. The hooks are process-wide and survive scene
//    loads; StaticReset::resetAll() clears them (tests).
#pragma once

#include <functional>

namespace fb::ads {

struct BannerHooks {
    std::function<void()> showUpperContent;
    std::function<void()> menuBannerAdjust;
    std::function<void()> barBannerAdjust;
};

BannerHooks& bannerHooks();

} // namespace fb::ads
