// Ambient Mixer: seven endless ambiences (rain, wind, fire, typing, night,
// sparrows, water), each with its own volume slider.
//
// Every ambience loops from the moment the scene opens; the player mixes
// them with the sliders, and each one's picture swells with its volume.
// Engine features: seamless synthesised stereo loops, UI sliders, per-frame
// source volumes.
// Controls: drag the sliders; the settings bar (gear, top right).
#pragma once

#include "engine/content/pictures.h"
#include "engine/core/component.h"

#include <array>

namespace fb {
class AudioSource;
namespace ui {
class Slider;
class RectTransform;
} // namespace ui
} // namespace fb

namespace fb::music {

inline constexpr const char* kAmbientMixerScene = "AmbientMixer";

/// Starts the seven loops when the scene starts; each frame, each plays at
/// its slider's value.
class AudioListning : public Component {
  public:
    Ref<ui::Slider> Rain, Wind, Fire, Typing, Night, Sparrow, Water;
    Ref<AudioSource> RainL, WindL, FireL, TypingL, NightL, SparrowL, WaterL;
    /// The pictures that swell with their ambience's volume (optional).
    std::array<Ref<ui::RectTransform>, 7> pictures;

    void onStart() override;
    void onFrame() override;
};

void buildAmbientMixer(Scene& scene);
Image ambientMixerIcon(int size);

} // namespace fb::music
