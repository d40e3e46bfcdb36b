// Break items: a kitchen wall stands ahead. Every tap throws a random piece
// of crockery (a mug, a bottle, a plate or a vase) from under the finger
// straight ahead; it shatters into flying shards with a crash when it hits
// the wall or the floor hard enough. The hint goes at the first tap.
// Engine features: templates spawned and given impulses, layer collision
// switches put back when the scene unloads, the triangle burst, sequences.
// Controls: tap or click (not too high up the screen); the settings bar
// (gear, top right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/resources.h"
#include "engine/core/task.h"
#include "engine/render/texture.h"
#include "toys/throw/throw_look.h"

#include <vector>

namespace fb::throwing {

inline constexpr const char* kBreakItemsScene = "BreakItems";
/// The thrown items' layer: items do not collide with one another.
inline constexpr int kItemLayer = 10;

/// Throws a random item on each press.
///  - Scene start: layer kItemLayer stops colliding with itself (put back as
///    it was when the scene unloads); touches act as the pointer.
///  - Pointer down while `stop` is false: `Tutorial` is hidden, an entry of
///    `Template` is drawn, `stop` for kThrowLock. The point under the finger
///    kThrowDepth in front of the camera is `spawnPosition`; below
///    kThrowCeiling the item is spawned there (entry kTurnedItem turned -90
///    degrees about x), the throw sound plays and its body gets an impulse
///    of camera forward x `forceAmount`.
class BreakItems : public Component {
  public:
    static constexpr float kThrowDepth = 15;
    static constexpr float kThrowCeiling = 6;
    static constexpr float kThrowLock = 0.5f;
    static constexpr int kTurnedItem = 2;

    Ref<SceneObject> Tutorial;
    bool stop = false;
    Vec3 spawnPosition;
    Ref<AudioSource> As;
    std::vector<const fb::Template*> Template;
    float forceAmount = 10;
    /// The item thrown last (empty before the first).
    Ref<SceneObject> last;
    int thrown = 0;

    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

  private:
    Task throwItem();
    LayerSwitches m_layers;
};

/// On a breakable item: a contact at kBreakSpeed or more bursts it (its
/// TriangleExplosion); kLifetime after it was made the item and its shards
/// are cleared away.
class BreakOnImpact : public Component {
  public:
    static constexpr float kBreakSpeed = 2.5f;
    static constexpr float kLifetime = 4.0f;
    void onStart() override;
    void onContactBegin(const Contact& contact) override;

  private:
    Task clearAway();
};

void buildBreakItems(Scene& scene);
Image breakItemsIcon(int size);

} // namespace fb::throwing
