// Drums: a drum kit seen from above: kick, snare, three toms, hi-hat and
// two cymbals.
//
// The player taps a drum or a cymbal: it sounds, jumps under the stick and
// throws sparks (warm ones off the drums, gold ones off the cymbals). A tap
// whose ray crosses a cymbal and a drum beneath it sounds both.
// Engine features: the kit's pointer pick on two layer masks, synthesised
// drums, two pooled particle emitters, a timed sequence, haptics.
// Controls: tap or click; the settings bar (gear, top right).
#pragma once

#include "engine/content/pictures.h"
#include "engine/core/task.h"
#include "toys/kit/pick.h"

namespace fb {
class AudioSource;
class ParticleSystem;
} // namespace fb

namespace fb::music {

inline constexpr const char* kDrumsScene = "Drums";
inline constexpr int kDrumLayer = 8;
inline constexpr int kCymbalLayer = 9;

/// Sounds the pieces a tap lands on, in two groups with their own sparks.
class DrumSet : public Component {
  public:
    uint32_t mask = 1u << kDrumLayer;
    uint32_t mask2 = 1u << kCymbalLayer;
    Ref<ParticleSystem> m1, m2;

    void onStart() override;
    void onFrame() override;

  private:
    void hit(uint32_t layers, ParticleSystem* sparks);
    kit::PointerPick m_pick;
};

/// One piece: its sound, and a small jump of its look (not of its collider,
/// which a scale would rebuild) when struck.
class PlayDrumMusic : public Component {
  public:
    Ref<AudioSource> Music;
    Ref<SceneObject> Look;

    void PlayMusic();

  private:
    Task jump();
    Vec3 m_rest{1, 1, 1};
    bool m_jumping = false;
};

void buildDrums(Scene& scene);
Image drumsIcon(int size);

} // namespace fb::music
