// Stone drop: a glass tank of water on a sandy bed. The picture at the top
// left shows the next pebble; each time the finger lifts, that pebble
// drops into the tank with a splash and a spray of bubbles, sinks slowly
// and clacks once on the stones already there, and the next pebble is
// picked. The 39th stone starts the tank over, empty.
// Engine features: a trigger volume, contact hooks, pools of bodies with
// convex hull colliders, UI images, a scene reload.
// Controls: tap or click anywhere (each release drops a stone); the
// settings bar (gear, top right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "toys/drops/drops_look.h"

#include <vector>

namespace fb {
class ParticleSystem;
}

namespace fb::drops {

inline constexpr const char* kStoneDropScene = "StoneDrop";
/// The tag the water listens for (stones carry it).
inline constexpr const char* kStoneTag = "NoSound";

/// The "tap to drop" hint: once enabled it shrinks and fades out over
/// kTime and hides its object.
class HintFade : public Component {
  public:
    static constexpr float kTime = 0.6f;
    void onEnable() override { m_t = 0; }
    void onFrame() override;

  private:
    float m_t = 0;
};

/// On each stone: its clack on the first contact with another stone.
class StoneSounds : public Component {
  public:
    Ref<AudioSource> PlayAudio;
    bool played = false;
    void onEnable() override { played = false; }
    void onContactBegin(const Contact& c) override;
};

class StoneInstantiates;

/// On the water's trigger volume: a splash for every stone that falls in,
/// and the water's drag on it from then on.
class StoneSoundHandler : public Component {
  public:
    static constexpr float kWaterDrag = 5, kWaterAngularDrag = 2;
    Ref<StoneInstantiates> SI;
    Ref<ParticleSystem> Splash, Bubbles;
    /// The water's surface (world y), where the splash shows.
    float surface = 0;
    void onTriggerEnter(const TriggerEvent& e) override;
};

/// Drops the previewed stone on each release at least switchInterval after
/// the last drop, and reloads the scene when the 39th has dropped.
///  - The preview picks the next stone (`random`) and shows only its image.
///  - A drop: on the first, the hint fades; shows `Counter`, counts it,
///    buzzes if vibration is on, takes a stone of kind `random` from its
///    pool at `SpawnPoint`, picks the next; at a count of 40 the scene reloads.
class StoneInstantiates : public Component {
  public:
    static constexpr int kReloadAt = 40;
    float timer = 0;
    float switchInterval = 0.2f;
    bool isSwitching = false;
    /// One pool per kind of stone.
    std::vector<Pool*> Stones;
    int Counter = 0;
    Ref<ui::Text> TextCout;
    Ref<SceneObject> SpawnPoint;
    Ref<AudioSource> WaterSound;
    Ref<HintFade> dragthestone;
    std::vector<Ref<ui::Image>> StonesImg;
    Vec3 spawnPosition;
    int random = 0;

    void onStart() override;
    void onFrame() override;
    /// Drops one stone now (what a release does once the interval has passed).
    void drop();

    /// Picks the next stone and shows its picture alone.
    void preview();
};

void buildStoneDrop(Scene& scene);
Image stoneDropIcon(int size);

} // namespace fb::drops
