// Hydraulic Press and Brick Mould: hold-to-fill toys.
//
// Hydraulic Press: a random toy lies on the anvil; while the player holds
// "Press" the head comes down with a grinding motor and flattens the toy
// until it is gone; letting go stops the head where it is. When the bar is
// full the press celebrates and a new toy is laid out.
// Brick Mould: holding the button fills the gauge and tips the mould over
// to pour the brick out; letting go rights it slowly.
// Engine features: UI pointer down/up on a button, a slider and a filled
// image as gauges, a trigger volume that squashes what stays in it, a scene
// reload by index. Controls: hold the button; the settings bar.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/task.h"
#include "engine/render/material.h"

#include <vector>

namespace fb::ui {
class Button;
class Image;
class Slider;
} // namespace fb::ui

namespace fb::spin {

inline constexpr const char* kPressScene = "HydraulicPress";
inline constexpr const char* kBrickScene = "BrickMould";

/// The press: progress while held, the head's height from it, completion.
class HydraullicPress : public Component {
  public:
    Ref<ui::Slider> slider;
    Ref<ui::Button> Press;
    float increaseSpeed = 1;
    float maxValue = 100, minValue = 0;
    float currentValue = 0;
    bool isIncreasing = false, isDecreasing = false;
    Ref<SceneObject> targetTransform; ///< the head
    std::vector<Ref<SceneObject>> TargetPoint;
    Ref<SceneObject> HydraullicAnimator;
    std::vector<Ref<SceneObject>> Items;
    Ref<AudioSource> AS;
    MaterialPtr Toy;
    std::vector<Color> color;
    Vec3 newPosition;
    bool Pressing = false;
    float Helper = 1;
    bool Complete = false;
    /// The toy chosen when the scene started (an index into Items).
    int chosen = -1;

    void onStart() override;
    void onFrame() override;
    void OnPointerDown();
    void OnPointerUp();
    void StartDecreasing() { isDecreasing = true; }
    /// The drop-point switch: every drop point off, then `Target` on.
    void SwitchTarget(SceneObject* Target);

  private:
    Task Restart();
    bool m_restarting = false;
};

/// The trigger under the press head: flattens what stays in it while the head moves down.
class scaleHandlin : public Component {
  public:
    float ScaleDecrease = 0.01f;
    Ref<HydraullicPress> HP;

    void onTriggerStay(const TriggerEvent& e) override;
};

/// Forwards a UI element's pointer down and up (the hold-to-press buttons).
class HoldButton : public Component {
  public:
    std::function<void()> down, up;
    void onPointerDown(const PointerEvent&) override {
        if (down) down();
    }
    void onPointerUp(const PointerEvent&) override {
        if (up) up();
    }
};

/// The brick mould: a fill that rises while held and tips the mould with it.
class BrickMaker : public Component {
  public:
    Ref<ui::Image> fillImage;
    float fillSpeed = 0.5f, releaseSpeed = 0.2f;
    bool isButtonPressed = false;
    Ref<SceneObject> objectToRotate;
    float maxRotationX = -60;
    Ref<AudioSource> FillSound;

    void onFrame() override;
    void OnButtonPress();
    void OnButtonRelease();
};

void buildHydraulicPress(Scene& scene);
void buildBrickMould(Scene& scene);
Image pressIcon(int size);
Image brickIcon(int size);

} // namespace fb::spin
