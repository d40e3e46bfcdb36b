// Rotary Dial: an old telephone's finger wheel.
//
// The player puts a finger in a hole and turns the wheel clockwise until the
// finger stop; letting go, the wheel whirs back to rest and the digit joins
// the number on the display. A hole turns the wheel only as far as the stop.
// Engine features: the touch-gesture dial (angle and upper clamp) and
// finger-selectable object, a pick per frame for the hole under the finger,
// a spring back, ratchet and return sounds. Controls: drag a hole round.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/camera.h"
#include "engine/facilities/touch_dial.h"
#include "engine/ui/text.h"
#include "toys/kit/pick.h"

#include <string>
#include <vector>

namespace fb::dials {

inline constexpr const char* kRotaryScene = "RotaryDial";
inline constexpr int kDialLayer = 8, kHoleLayer = 9;

class TelephoneRotary : public Component {
  public:
    /// Digits the display keeps before it starts again.
    static constexpr size_t kDisplayDigits = 10;

    Ref<Camera> cam;
    Ref<SelectableDial> Dailer;
    bool ResetLerping = true;
    float resetSpeed = 3;
    Ref<FingerSelectable> LeanSelectableByFinger;
    uint32_t WallMask = 1u << kHoleLayer;
    std::vector<Ref<SceneObject>> Dailers;
    bool GO = false;
    Ref<AudioSource> DailAga, DailPicha;
    /// The number dialled so far, shown on `Display`.
    std::string number;
    Ref<ui::Text> Display;

    void onStart() override;
    void onFrame() override;

    void DailMaxValueSet(int value);
    void Selected(int on);
    void FalseColliders(int Col);
    void PlayAgaWalaSound();
    void PlayPichaWalaSound();

  private:
    Task falseColliders(bool on);
    void released();
    kit::PointerPick m_pick;
    int m_digit = -1;       // the digit of the hole in use, while held
    bool m_reached = false; // the hole came to the stop
};

/// A finger hole: how far the wheel may turn when the finger starts here.
class DailerValue : public Component {
  public:
    Ref<SelectableDial> LeanSelectableDial;
    Ref<SceneObject> dials;
    float Value = 0;
    int digit = 0;

    void DailMaxValueSet(int value) {
        if (SelectableDial* d = LeanSelectableDial.get()) d->clampMax = float(value);
    }
    void Selected(int on);
};

void buildRotaryDial(Scene& scene);
Image rotaryIcon(int size);

} // namespace fb::dials
