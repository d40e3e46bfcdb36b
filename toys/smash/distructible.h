// Distructible: a wooden crate stands on the floor. The first touch smashes
// it: it is replaced by its broken version, whose boards fly apart in a puff
// of dust with a splintering crack and a short buzz (as the settings bar
// allows); touching the wreck does nothing. The boards are cleared away a
// few seconds later and a fresh crate stands there again.
// Engine features: the kit's pick, a template spawned in place of an
// object, an explosion force on its pieces, a component that removes its own
// object after a delay, a scene reload.
// Controls: tap or click the crate; the settings bar (gear, top right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/resources.h"
#include "engine/core/task.h"
#include "toys/kit/pick.h"

namespace fb {
class ParticleSystem;
}

namespace fb::smash {

inline constexpr const char* kDistructibleScene = "Distructible";
inline constexpr int kCrateLayer = 15;

/// Removes its own object `wait` seconds (scaled time) after it starts.
class DestroyObjects : public Component {
  public:
    float wait = 1;
    void onStart() override;

  private:
    Task later();
};

/// Smashes the object under the held pointer once: the broken version
/// `DestroyItem` is spawned at the hit object's position with this
/// component's own rotation and the hit object goes; from then on
/// `DestroyItem` is empty and touches do nothing. kRebuild seconds later
/// the scene reloads with a whole one.
class Distructible : public Component {
  public:
    static constexpr float kRebuild = 4.0f;
    const Template* DestroyItem = nullptr;
    uint32_t mask = 1u << kCrateLayer;
    Ref<ParticleSystem> dust;
    Ref<AudioSource> crackSound;
    /// The broken version spawned by the smash (empty before it).
    Ref<SceneObject> broken;

    void onStart() override;
    void onFrame() override;

  private:
    Task rebuild();
    kit::PointerPick m_pick;
};

/// On the broken version: pushes its pieces (child bodies) out from its
/// centre once, when it starts.
class FlyApart : public Component {
  public:
    float force = 4.5f; // metres per second at the centre
    float radius = 4;
    void onStart() override;
};

void buildDistructible(Scene& scene);
Image distructibleIcon(int size);

} // namespace fb::smash
