// Xylophone: eight wooden bars tuned to a C-major scale (C5 to C6).
//
// The player taps a bar, or sweeps a finger across them, and each bar it
// crosses rings with a splash of light; a finger resting on a bar rings it
// again every 0.35 s.
// Engine features: the kit's pointer pick (sweep), synthesised tuned notes,
// a timed sequence per bar, one pooled particle emitter, haptics.
// Controls: tap or drag; the settings bar (gear, top right).
#pragma once

#include "engine/content/pictures.h"
#include "engine/core/task.h"
#include "toys/kit/pick.h"

namespace fb {
class AudioSource;
class BoxCollider;
class ParticleSystem;
} // namespace fb

namespace fb::music {

inline constexpr const char* kXylophoneScene = "Xylophone";
inline constexpr int kBarLayer = 8;
/// The bars' notes, low to high.
inline constexpr const char* kXylophoneNotes[] = {"C5", "D5", "E5", "F5", "G5", "A5", "B5", "C6"};

/// Finds the bars under the finger and rings them.
class xylophone : public Component {
  public:
    uint32_t mask = 1u << kBarLayer;
    /// The splash emitter (one for every hit; see music_look.h).
    Ref<ParticleSystem> Particles;

    void onStart() override;
    void onFrame() override;

  private:
    kit::PointerPick m_pick;
};

/// One bar: its note and the collider a ringing bar switches off.
class PlayXylophoneMusic : public Component {
  public:
    static constexpr float kRepeat = 0.35f;
    Ref<AudioSource> AS;
    Ref<BoxCollider> BX;

    Task PlayMusicXylophone();
};

void buildXylophone(Scene& scene);
Image xylophoneIcon(int size);

} // namespace fb::music
