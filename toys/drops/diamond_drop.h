// Diamond drop: a glass display case on a velvet cushion. Each time the
// finger lifts, a sparkling gem of a random cut and colour drops from the
// top and tumbles onto the pile with a glassy ting. After five gems the
// "Crush" button appears: a heavy press comes down, grinds the pile to
// glitter with a crunch, and the case is empty again.
// Engine features: rigid bodies with convex hull colliders, a pool of gems
// handed out instead of spawned, contact hooks, a sequence, a UI button.
// Controls: tap or click anywhere (each release drops a gem); the "Crush"
// button; the settings bar (gear, top right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/task.h"
#include "engine/ui/text.h"
#include "toys/drops/drops_look.h"

#include <vector>

namespace fb {
class ParticleSystem;
}

namespace fb::drops {

inline constexpr const char* kDiamondDropScene = "DiamondDrop";

/// On each gem: a ting on its first landing after each drop.
class GemClink : public Component {
  public:
    Ref<AudioSource> sound;
    bool played = false;
    void onEnable() override { played = false; }
    void onContactBegin(const Contact& c) override;
};

/// The press: while active it comes down onto the pile over kDown seconds,
/// stays, and goes back up once the gems are gone.
class Crusher : public Component {
  public:
    static constexpr float kDown = 1.6f, kUp = 0.8f;
    float raised = 8, lowered = 0;
    void onEnable() override { m_t = 0; }
    void onFrame() override;

  private:
    float m_t = 0;
};

/// Drops a gem on each release at least switchInterval after the last one;
/// after five, shows the crush button, whose press crushes them all.
///  - Releases are counted by frame time since the last drop (`timer`).
///  - A drop shows `Counter`, then counts it, takes one of the `Diamonds`
///    kinds from its pool at `SpawnPoint` and lists it in `NoOfDiamonds`.
///  - The crush: the press comes down, kCrushWait later the listed gems go
///    back to their pools in a burst of glitter and a crunch, kClearWait
///    later the list is cleared, the button and the press are hidden and
///    the count starts over. Gems dropped while the press is down are
///    crushed with the rest, so no gem is left out of the list.
class DiamondSpawns : public Component {
  public:
    static constexpr float kCrushWait = 1.8f, kClearWait = 1.2f;
    float timer = 0;
    float switchInterval = 0.2f;
    bool isSwitching = false;
    /// One pool per kind of gem (each caps how many of that kind show).
    std::vector<Pool*> Diamonds;
    int Counter = 0;
    Ref<ui::Text> TextCout;
    Ref<SceneObject> SpawnPoint;
    Ref<SceneObject> Button;
    Ref<SceneObject> Crush;
    std::vector<Ref<SceneObject>> NoOfDiamonds;
    bool Pressed = false;
    Ref<ParticleSystem> Glitter, Sparkle;
    Ref<AudioSource> CrushSound, DropSound;

    void onStart() override;
    void onFrame() override;
    /// Bound to the crush button: starts the crush.
    void DestroyParticless();
    /// Drops one gem now (what a release does once the interval has passed).
    void drop();

  private:
    Task crush();
};

void buildDiamondDrop(Scene& scene);
Image diamondDropIcon(int size);

} // namespace fb::drops
