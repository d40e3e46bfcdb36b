// Fireworks: rockets hang in the night sky over a dark town. Touching one
// (or holding a finger on it) bursts a firework there, chosen at random from
// a peony of coloured stars, a ring, a golden willow and a fiery explosion,
// with a bang and a short buzz (as the settings bar allows); a held finger
// bursts at most one every tenth of a second.
// Engine features: the kit's pick, world-space particle bursts re-emitted
// wherever they are wanted, a pause sequence.
// Controls: tap, hold or drag over the rockets; the settings bar (gear, top
// right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/task.h"
#include "toys/kit/pick.h"

#include <vector>

namespace fb {
class ParticleSystem;
}

namespace fb::smash {

inline constexpr const char* kFireworksScene = "Fireworks";
inline constexpr int kRocketLayer = 12;

/// One firework: the bursts it emits together where it goes off.
struct FireworkEffect {
    std::vector<Ref<ParticleSystem>> parts;
    std::vector<int> counts;
    /// Stars take a random colour of these on each burst (empty: as set).
    std::vector<Color> palette;
};

/// While the pointer is held and no pause runs: draws an effect uniformly
/// from `Destroy_Particle` (hit or miss), picks, and on a hit sets that
/// effect off at the hit object's position, starts the kPause pause (`stop`)
/// and gives the pop vibration.
class ExplosionFireworks : public Component {
  public:
    static constexpr float kPause = 0.1f;
    uint32_t mask = 1u << kRocketLayer;
    std::vector<FireworkEffect> Destroy_Particle;
    bool stop = false;
    Ref<AudioSource> bangSound;
    /// Fireworks set off since the scene started.
    int bursts = 0;
    /// The effect drawn last (-1 before the first).
    int lastEffect = -1;

    void onStart() override;
    void onFrame() override;

  private:
    void setOff(FireworkEffect& effect, Vec3 at);
    Task pause();
    kit::PointerPick m_pick;
};

void buildFireworks(Scene& scene);
Image fireworksIcon(int size);

} // namespace fb::smash
