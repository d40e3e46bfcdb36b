// Flower: a big daisy of forty petals to pluck, one by one. A touched petal
// lets go: it springs out towards the player and tumbles away, with a soft
// pluck and a buzz (as the settings bar allows). Plucking is locked for 0.1 s
// after each petal, so a finger held on the flower plucks one at a time.
// After the fortieth a fresh flower grows in (the scene loads again); the
// counter at the top keeps the petals of the whole run until its button
// clears it.
// Engine features: kinematic bodies made dynamic, the per-layer collision
// switch (petals on one layer fall through each other), sequences, reloads.
// Controls: finger or mouse, held; the settings bar (gear, top right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/task.h"
#include "engine/render/texture.h"
#include "engine/ui/text.h"
#include "toys/kit/pick.h"

namespace fb::flower {

inline constexpr const char* kSceneName = "Flower";
/// The petals' layer: collisions between two petals are switched off while
/// the flower is loaded, and the switch is put back as it was when it unloads.
inline constexpr int kPetalLayer = 6;

class Flower : public Component {
  public:
    static constexpr int kPetalsPerFlower = 40;
    static constexpr float kBlock = 0.1f, kReload = 1.0f;
    /// Petals plucked in the run (kept across reloads until ResetCounterText).
    static int ResetCounter;

    uint32_t mask = 1u << kPetalLayer;
    Ref<ui::Text> CounterText;
    int counter = 0;
    bool hasClicked = true;
    Ref<AudioSource> FlowerPlay;
    bool Stop = false;

    // ---- bound in the scene
    void ResetCounterText();

    Task BlockClick(float wait);
    Task Reset();

    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

  private:
    void pluck(SceneObject& petal);
    void showCount();
    kit::PointerPick m_pick;
    bool m_switched = false, m_wasIgnored = false, m_reloading = false;
    char m_text[16] = {};
};

void build(Scene& scene);
Image icon(int size);

} // namespace fb::flower
