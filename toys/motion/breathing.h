// Breathing: a calm breathing guide.
//
// The player holds a finger on the screen to breathe in and lets go to
// breathe out: the glowing orb swells and shrinks, the breath meter at the
// bottom fills and empties, and the sound of air swells and fades with it; a
// soft bell rings when a breath is full. The meter can also be dragged.
// Engine features: a slider bound to a component, a looping sound whose
// volume follows it, a finger-selectable pad, an additive glow.
// Controls: press and hold, release; drag the meter; the settings bar.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/facilities/touch_dial.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace fb::motion {

inline constexpr const char* kBreathingScene = "Breathing";

/// The breathing sound's volume is the slider's value.
class BreathInOut : public Component {
  public:
    Ref<AudioSource> Audio;
    Ref<ui::Slider> Slide;

    /// Bound to the slider's changes.
    void Updater();
    /// Starts the (looping) breath at the slider's volume.
    void onStart() override;
};

/// Leads the breath: while the pad is held the breath rises over kInhale
/// seconds, released it falls over kExhale seconds, each along a half cosine
/// (slow at the turns). It writes the breath to the slider and shows it on
/// the orb; a slider the player moved is taken as the breath.
class BreathGuide : public Component {
  public:
    static constexpr float kInhale = 4, kExhale = 5;
    static constexpr float kSmall = 0.55f, kLarge = 1.25f; // orb scale when empty and full

    Ref<FingerSelectable> pad;
    Ref<ui::Slider> Slide;
    Ref<SceneObject> orb;
    Ref<ui::Text> prompt;
    Ref<AudioSource> FullBell;

    /// How far the breath is (0 empty … 1 full), before the curve.
    float phase = 0;

    /// The breath for a phase: 0.5 − 0.5 cos(π phase).
    static float curve(float phase);

    void onStart() override;
    void onFrame() override;

  private:
    void show(const char* text);
    float m_written = 0;
    bool m_rang = false;
    const char* m_shown = nullptr;
};

void buildBreathing(Scene& scene);
Image breathingIcon(int size);

} // namespace fb::motion
