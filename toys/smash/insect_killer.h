// Insect killer: ladybugs keep crawling across the wall from both sides.
// Touching one, or sweeping a finger across it, squashes it flat with a
// splat of goo, a squelch and a short buzz (as the settings bar allows); a
// squashed bug is gone a moment later.
// Engine features: the kit's sweeping pick, insects moved along their own
// axes, spawners that reuse a pool of insects, a particle splat.
// Controls: finger or mouse, tapped or dragged; the settings bar (gear, top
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

inline constexpr const char* kInsectKillerScene = "InsectKiller";
inline constexpr int kInsectLayer = 11;

/// Moves its object along the object's own axes by `speed` × frame time:
/// up (+y), down, left (-x), right, as many as are set. Starter() marks it
/// `Destroy` and removes it kRemoveDelay later.
class TransformObjects : public Component {
  public:
    static constexpr float kRemoveDelay = 0.2f;
    bool Up = false, Down = false, Left = false, Right = false;
    bool Destroy = false;
    float speed = 1;

    void onEnable() override { Destroy = false; }
    void onFrame() override;
    /// Marks the insect and takes it away (back to its spawner's pool)
    /// kRemoveDelay later.
    Task Starter();
};

/// Sends out an insect every `wait` seconds at its own position and
/// rotation, the first when the scene starts. The insects are copies made
/// up front (`pool`, inactive until sent); one that has walked further than
/// `range` from the spawner goes back to the pool, as does a squashed one.
/// With every copy out, the one sent longest ago starts over.
class InstantiateInsects : public Component {
  public:
    float wait = 1.5f;
    std::vector<Ref<SceneObject>> pool;
    float range = 24;

    void onStart() override;
    void onFrame() override;
    /// Sends the next insect now (the spawn loop calls it).
    SceneObject* send();

  private:
    Task spawnLoop();
    size_t m_next = 0;
};

/// Squashes the insect under the held pointer: its parent (the crawling
/// object) is flattened to kSquash, the splat plays where it is, and its
/// removal starts unless it has already started.
class InsectKiller : public Component {
  public:
    static constexpr Vec3 kSquash{1, 0.64645f, 0.64645f};
    uint32_t mask = 1u << kInsectLayer;
    Ref<ParticleSystem> Destroy_Particle;
    Ref<AudioSource> squashSound;
    /// Insects squashed since the scene started (every touch of one counts).
    int squashes = 0;

    void onStart() override;
    void onFrame() override;

  private:
    void squash(SceneObject& hit);
    kit::PointerPick m_pick;
};

void buildInsectKiller(Scene& scene);
Image insectKillerIcon(int size);

} // namespace fb::smash
