// Car wash: a muddy toy car stands in a wash bay. Where the finger rests on
// the car a jet of water sprays with a splashing hiss, and the mud under the
// jet washes away; a spotless car sparkles with a chime, and a moment later
// it is muddy again.
// Engine features: the kit's pick, a spray object shown and hidden (its
// particles and its looping sound start when it is shown), mud patches
// washed away through the dissolve shader on their own material copies.
// Controls: finger or mouse, held on the car; the settings bar (gear, top
// right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/task.h"
#include "engine/render/material.h"
#include "toys/kit/pick.h"

#include <vector>

namespace fb {
class ParticleSystem;
}

namespace fb::smash {

inline constexpr const char* kCarWashScene = "CarWash";
inline constexpr int kCarLayer = 12;

/// Shows the spray while the held pointer is on the car and hides it while
/// it is held beside the car; with the pointer up the spray keeps its last
/// state. The jet moves to where the finger is and washes the mud patches
/// within kReach of that point; with every patch washed the car sparkles
/// and kDirtyAgain seconds later the mud is back.
class CarWash : public Component {
  public:
    static constexpr float kReach = 0.9f;
    static constexpr float kWashRate = 1.6f; // of a patch per second under the jet
    static constexpr float kDirtyAgain = 2.5f;
    static constexpr const char* kClip = "_Dissolve";

    uint32_t mask = 1u << kCarLayer;
    /// The spray: shown and hidden, its particles and sound play while shown.
    Ref<SceneObject> Destroy_Particle;
    /// The mud patches, each drawing with its own dissolve material.
    std::vector<Ref<SceneObject>> mud;
    Ref<ParticleSystem> sparkle;
    Ref<AudioSource> cleanSound;
    /// Cars washed clean since the scene started.
    int washed = 0;

    void onStart() override;
    void onFrame() override;
    /// How much mud is left on patch i (1 all, 0 washed off).
    float dirt(size_t i) const { return i < m_dirt.size() ? m_dirt[i] : 0; }
    bool clean() const;

  private:
    void wash(Vec3 at, float dt);
    void setDirt(size_t i, float d);
    Task dirtyAgain();
    kit::PointerPick m_pick;
    std::vector<float> m_dirt;
    std::vector<MaterialPtr> m_mats;
    bool m_sparkled = false;
};

void buildCarWash(Scene& scene);
Image carWashIcon(int size);

} // namespace fb::smash
