// The settings bar template that every toy scene and the menu add: a gear
// button ("Settings") in the top-right corner that drops down a panel with the
// sound switch ("Sound"), the vibration switch ("Vibrate") and the home button
// ("Home", hidden in the menu itself), plus the strip shown above the content
// while a banner advert is visible.
//
//     void buildMyToy(fb::Scene& scene) {
//         ... the toy's own objects ...
//         app::addSettingsBar(scene);
//     }
//
// The bar is its own canvas drawn above the toy's (sorting order 100). While
// a banner shows, its `Content` and every other canvas of the toy's scene move
// down below the banner's band (`UpperBar`).
#pragma once

#include "engine/core/component.h"

namespace fb {
class Animator;
class Scene;
class SceneObject;
} // namespace fb

namespace fb::app {

class UIHandler;

/// The gear button: opens and closes the settings panel.
class settinganimation : public Component {
  public:
    Ref<SceneObject> settingimage;
    Ref<Animator> _animator;
    /// True: the next tap opens the panel.
    bool animationtriger = true;
    Ref<UIHandler> uih;

    void settingtoggle();
};

/// Adds the settings bar to `scene`; returns its UIHandler.
UIHandler& addSettingsBar(Scene& scene);

/// The band a banner advert sits in ("UpperBar"): across the top of
/// `parent`, `UIHandler::kBannerOffset` tall, a light advert slot with a
/// divider and a soft shadow below; inactive until a banner shows.
SceneObject& addBannerBand(SceneObject& parent);

/// Points the advertising manager's banner callbacks at MainMenu and
/// UIHandler (idempotent; every shell recipe calls it).
void installBannerHooks();

} // namespace fb::app
