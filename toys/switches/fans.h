// Fans: two desk fans with ON and OFF buttons.
//
// The player presses ON and both fans speed up over a couple of seconds,
// their hum rising; OFF lets them run down and fall quiet. A finger held on a
// button clicks and buzzes again every 0.1 s. "Reset" stops the blades at
// once.
// Engine features: the press lock, critically damped speed changes, a
// looping hum whose volume follows the motor, button materials tinted per
// state. Controls: tap or hold a button; Reset; the settings bar.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/render/material.h"
#include "toys/switches/press_lock.h"

#include <array>
#include <vector>

namespace fb::app {
class UIHandler;
}

namespace fb::switches {

inline constexpr const char* kFansScene = "Fans";
inline constexpr int kOnLayer = 8, kOffLayer = 9;

/// A fan's rotor: spins up while switched on and down while off, its hum following.
class FanRotation : public Component {
  public:
    float maxRotationSpeed = 100; // degrees per second
    float accelerationTime = 2, decelerationTime = 2;
    float currentRotationSpeed = 0, rotationSpeedVelocity = 0;
    bool isAccelerating = false;
    Ref<AudioSource> audioSource;
    float targetVolume = 1;
    float lerpSpeed = 0.3f;

    void onEnable() override;
    void onStart() override;
    void onFrame() override;
    void IsAccelerationFalse() { isAccelerating = false; }
};

/// The two fans' ON and OFF buttons.
class FanRotationManager : public PressLockSwitch {
  public:
    uint32_t mask = 1u << kOnLayer, mask2 = 1u << kOffLayer;
    Ref<FanRotation> FR, FRB;
    /// Looks of the buttons: entry 0 raised, entry 1 pressed (ONB/OFFB: the second fan).
    std::vector<Ref<SceneObject>> ON, OFF, ONB, OFFB;
    Ref<AudioSource> ClickButton;
    /// 0: the OFF button lit, 1: the ON button lit, 2: unlit.
    std::array<Color, 3> ONOFFColors{};
    /// 0: the OFF buttons' material, 1: the ON buttons'.
    std::array<MaterialPtr, 2> ButtonsMeshRenderers{};
    Ref<app::UIHandler> uih;

    void onStart() override;
    void onFrame() override;
    void Reset();

  protected:
    AudioSource* clickSound() override { return ClickButton.get(); }
    bool buzzFirst() const override { return true; }

  private:
    void run(bool on);
    void looks(bool on);
    void tint(int offColor, int onColor);
};

void buildFans(Scene& scene);
Image fansIcon(int size);

} // namespace fb::switches
