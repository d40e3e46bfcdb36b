// Light Switch and Lamp: a wall switch that turns the room's light on and
// off, and a desk lamp with an on/off switch and three colour buttons.
//
// The player taps the switch: it rocks over with a click and a buzz, and the
// light comes on or goes out. On the lamp, tapping the switch turns the lamp
// on or off; tapping the blue, yellow or red button tints its light. A
// second tap within 0.1 s is ignored.
// Engine features: the kit's pointer pick against layer masks, the press
// lock sequence, point lights, haptics. Controls: tap; the settings bar.
#pragma once

#include "engine/content/pictures.h"
#include "toys/switches/press_lock.h"

namespace fb::switches {

inline constexpr const char* kLightSwitchScene = "LightSwitch";
inline constexpr const char* kLampScene = "Lamp";
inline constexpr int kSwitchLayer = 8;
inline constexpr int kBlueLayer = 9, kYellowLayer = 10, kRedLayer = 11;

/// A wall switch: tap to toggle the light.
class SwitchTab : public PressLockSwitch {
  public:
    static constexpr float kOnAngle = 12; // the lever's tilt about its z axis when on

    Ref<SceneObject> Switch, Light, LightButton, LightBlack;
    Ref<AudioSource> PlaySwitchButton;
    uint32_t mask = 1u << kSwitchLayer;
    bool isOn = false;

    void onStart() override;
    void onFrame() override;

  protected:
    AudioSource* clickSound() override { return PlaySwitchButton.get(); }
};

/// A lamp with an on/off switch and three colour buttons.
class LampSwitch : public PressLockSwitch {
  public:
    uint32_t OnOff = 1u << kSwitchLayer, Blue = 1u << kBlueLayer, Yellow = 1u << kYellowLayer,
             Red = 1u << kRedLayer;
    Ref<SceneObject> Light, RedLight, YellowLight, BlueLight, SwitchOn, SwitchOff;
    Ref<AudioSource> PlaySwitchButton;
    bool isOn = true;

    void onStart() override;
    void onFrame() override;

  protected:
    AudioSource* clickSound() override { return PlaySwitchButton.get(); }

  private:
    void colour(bool red, bool yellow, bool blue);
};

void buildLightSwitch(Scene& scene);
void buildLamp(Scene& scene);
Image lightSwitchIcon(int size);
Image lampIcon(int size);

} // namespace fb::switches
