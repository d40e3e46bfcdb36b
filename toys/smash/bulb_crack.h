// Bulb crack: rows of glowing light bulbs hang from the ceiling. Every bulb
// the finger touches or sweeps across bursts into glass shards and sparks
// with a crash and a short buzz (as the settings bar allows). When the last
// bulb is gone, a fresh set lights up a moment later.
// Engine features: the kit's sweeping pick, two particle bursts re-emitted
// wherever a bulb was, a synthesised glass crash, a sequence.
// Controls: finger or mouse, held and dragged; the settings bar (gear, top
// right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/task.h"
#include "toys/kit/pick.h"
#include "toys/smash/smash_look.h"

#include <vector>

namespace fb::smash {

inline constexpr const char* kBulbCrackScene = "BulbCrack";

/// Breaks every bulb the held pointer passes: the bulb is hidden and the
/// glass burst plays at its place. With every bulb of `bulbs` broken, they
/// all come back kRefill seconds later.
class BulbCrack : public Component {
  public:
    static constexpr float kRefill = 1.2f;

    uint32_t mask = look::kBulbMask;
    look::GlassBurst Destroy_Particle;
    Ref<AudioSource> crashSound;
    std::vector<Ref<SceneObject>> bulbs;
    /// Bulbs broken since the scene started.
    int broken = 0;

    void onStart() override;
    void onFrame() override;

  private:
    void crack(SceneObject& bulb);
    bool allBroken() const;
    Task refill();
    kit::PointerPick m_pick;
    bool m_refilling = false;
};

void buildBulbCrack(Scene& scene);
Image bulbCrackIcon(int size);

} // namespace fb::smash
