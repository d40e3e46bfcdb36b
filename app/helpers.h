// Small components that menus and toys place in their scenes.
//
//  - ShareUIManager      a home / settings / restart strip that survives scene
//                        loads (one copy; later ones destroy themselves).
//  - ViewportScaler      letterboxes its camera to `_targetAspectRatio`.
//  - shadowsettings      shadow distance 30 when its scene starts.
//  - ResetAnim           enables an animator; (de)activates a list of objects.
//  - Ondisable           puts its object's local scale back to 1 when disabled.
//  - ResetCounter        runs `counterReset` when its scene starts (the throw
//                        toys point it at their ball counter).
//  - DeactivateAnim      animation-end operation: hides its object and clears
//                        the `Stop` flag of a StopFlag component.
//  - DeActivateAnimation press squash: scale to the reset size, then to the
//                        target size, `time` seconds each.
#pragma once

#include "engine/core/component.h"

#include <functional>
#include <vector>

namespace fb {
class Animator;
class Camera;
namespace ui {
class Button;
}
} // namespace fb

namespace fb::app {

class ShareUIManager : public Component {
  public:
    Ref<ui::Button> homeButton, settingsButton, restartButton;
    /// The one surviving strip.
    static Ref<ShareUIManager> instance;

    void onCreate() override;
    void onStart() override;

    void OnHomeButtonPressed();
    void OnSettingsButtonPressed();
    void OnRestartButtonPressed();
};

class ViewportScaler : public Component {
  public:
    Ref<Camera> _camera;
    float _targetAspectRatio = 16.0f / 9.0f;

    void onCreate() override;
    /// The letterboxed viewport for a screen of `screenAspect` (width / height).
    static Rect viewportFor(float screenAspect, float targetAspect);
};

class shadowsettings : public Component {
  public:
    void onStart() override;
};

class ResetAnim : public Component {
  public:
    Ref<Animator> anim;
    std::vector<Ref<SceneObject>> objects;

    void PlayAnim();
    void DeactivateObjects();
    void ActivateObjects();
};

class Ondisable : public Component {
  public:
    void onDisable() override;
};

class ResetCounter : public Component {
  public:
    /// Set by the scene: clears the counter this scene starts from.
    std::function<void()> counterReset;
    void onStart() override;
};

/// A component with a `Stop` flag that DeactivateAnim clears.
class StopFlag {
  public:
    virtual ~StopFlag() = default;
    bool Stop = false;
};

class DeactivateAnim : public Component {
  public:
    Ref<Animator> Close; // not used
    Ref<Component> Stop; // a component that is also a StopFlag
    void CloseAnimator();
};

class DeActivateAnimation : public Component {
  public:
    float DesireScaleXComplete = 1, DesireScaleYComplete = 1;
    float ResetScaleX = 0.9f, ResetScaleY = 0.9f;
    float time = 0.1f;

    void onPointerDown(const PointerEvent&) override;
    void Updater() {}
};

} // namespace fb::app
