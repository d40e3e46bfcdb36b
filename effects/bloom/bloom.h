// Bloom: a ring of neon orbs around a glowing hoop in the dark; a tap lights
// an orb up with a bell, and its glow spills out over the scene before it
// dims again. Engine features: a multi-pass image effect on the camera
// (VideoBloom: threshold, blur chain, composite), emissive materials, the
// kit's pointer pick and feedback. Controls: tap or click an orb; the
// settings bar (gear, top right) switches sound and vibration and leads home.
#pragma once

#include "effects/bloom/video_bloom.h"
#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "toys/kit/pick.h"

#include <array>
#include <memory>

namespace fb::bloom {

inline constexpr const char* kBloomScene = "Bloom";
inline constexpr int kOrbLayer = 9;
inline constexpr int kOrbs = 8;

/// Lights up the orb under a tap; each glow fades back to its idle glimmer.
/// The bloom runs at HighQuality only at the top quality level.
class NeonOrbs : public Component {
  public:
    static constexpr float kFade = 0.7f; // glow lost per second
    std::array<Ref<SceneObject>, kOrbs> orbs;
    std::array<MaterialPtr, kOrbs> looks;
    std::array<Color, kOrbs> colours;
    std::array<Ref<AudioSource>, kOrbs> bells;
    std::array<float, kOrbs> glow{};
    MaterialPtr hoop;
    Color hoopColour;
    std::shared_ptr<VideoBloom> effect;
    int taps = 0;

    void onStart() override;
    void onFrame() override;
    /// Lights orb `i` as a tap does.
    void Light(int i);

  private:
    void show();
    kit::PointerPick m_pick;
    float m_time = 0;
};

void buildBloom(Scene& scene);
Image bloomIcon(int size);

} // namespace fb::bloom
