// Trimmer: an electric hair trimmer on the table. Hold its switch and it
// clicks on, hums, shakes and buzzes (as the vibration switch allows); hold
// it again and it goes quiet.
// Engine features: pointer down and up on a collider, an animator enabled
// and disabled, a looping sound, a repeating sequence, haptics.
// Controls: hold the switch (mouse or finger) for a moment; the settings bar.
#pragma once

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/task.h"

namespace fb::slicing {

inline constexpr const char* kTrimmerScene = "Trimmer";

/// Switches the trimmer between its off and on looks.
class Trimmer : public Component {
  public:
    Ref<AudioSource> PlaySwitchButton; // the motor
    Ref<SceneObject> object0;          // off
    Ref<SceneObject> object1;          // on
    float switchInterval = 0.2f;
    bool isObject0Active = true;
    bool isSwitching = false;
    float timer = 0;
    Ref<Animator> Anim;

    /// Counts the held time; every switchInterval it arms the switch and toggles.
    void Updater();
    /// Toggles only when the switch is armed.
    void ButtonPressed();
    /// Starts the buzz again while the trimmer is on.
    void OnVibration();

    void onStart() override;
    void onFocus(bool hasFocus) override {
        if (hasFocus) OnVibration();
    }

  private:
    void toggle();
    Task buzz();
};

/// The trimmer's switch: a press calls ButtonPressed, holding it calls
/// Updater every frame until the trimmer has switched once.
class TrimmerSwitch : public Component {
  public:
    Ref<Trimmer> trimmer;
    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override { m_held = false; }
    void onFrame() override;

  private:
    bool m_held = false;
    bool m_wasOff = true;
};

void buildTrimmer(Scene& scene);
Image trimmerIcon(int size);

} // namespace fb::slicing
