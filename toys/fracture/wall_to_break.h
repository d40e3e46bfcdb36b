// Wall to break: a tiled kitchen wall. Wherever the finger is held, things
// fly at the wall, up to ten a second: plates, clay pots and eggs smash on
// the tiles into pieces that tumble away, and little block robots burst into
// their bricks. Every break has its sound; pieces and robots are gone a few
// seconds later.
// Engine features: templates with a whole and a broken version, contact
// events, trigger colliders as tap cells, the mesh slicer (the broken
// versions), a spawn cool-down sequence.
// Controls: touch and hold or drag over the wall; the settings bar (gear).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/camera.h"
#include "engine/core/resources.h"
#include "engine/core/task.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"

#include <cstdint>
#include <vector>

namespace fb::fracture {

inline constexpr const char* kWallToBreakScene = "WallToBreak";
/// The tap cells in front of the wall.
inline constexpr int kCellLayer = 13;

/// While the finger is held and its ray (300 units, trigger cells included)
/// hits `mask`, spawns a random Destroy_Particle entry at the hit object's
/// position, unturned, at most once per kCoolDown seconds.
class WallToBreak : public Component {
  public:
    static constexpr float kRange = 300, kCoolDown = 0.1f;
    Ref<Camera> cam;
    uint32_t mask = 1u << kCellLayer;
    std::vector<Template> Destroy_Particle;
    bool newitem = true;
    int spawned = 0;

    void onStart() override;
    void onFrame() override;

  private:
    Task coolDown();
};

/// On the wall: a projectile that carries a BreakMesh breaks on it (its
/// broken version shown, its whole version hidden), with BreakSound.
class WallToBreakObjects : public Component {
  public:
    Ref<AudioSource> BreakSound;
    int broken = 0;
    void onContactBegin(const Contact& contact) override;
};

/// On a projectile: when enabled, makes every collider of Items a trigger,
/// and destroys its object 2 s (scaled) later.
class BreakMesh : public Component {
  public:
    static constexpr float kLife = 2;
    Ref<SceneObject> BreakParts;
    Ref<MeshRenderer> MR;
    std::vector<Ref<BoxCollider>> Items;

    void onEnable() override;
    Task DestroyObjects();
};

/// An object of loose pieces that falls apart on hitting anything tagged
/// "wall": one push f from [-force, force] for the whole break, its own
/// body's gravity off and its box collider disabled, BreakableAudio played,
/// and every piece without a rigid body given one and pushed by (f, f, 0).
class MeshBreak : public Component {
  public:
    std::vector<Ref<SceneObject>> Pieces;
    float force = 250;
    Ref<AudioSource> BreakableAudio;
    bool broken = false;
    void onContactBegin(const Contact& contact) override;
};

/// Sends a spawned projectile at the wall when it starts: at the speed of
/// `velocity` away from the main camera through where it is (plus
/// velocity.y upwards, a lob), tumbling; along `velocity` without a camera.
class Launch : public Component {
  public:
    Vec3 velocity{0, 1.5f, 13};
    float spin = 6; // largest turn rate, radians per second
    void onStart() override;
};

/// Gives the pieces under its object a small outward kick in the first
/// physics step after it is enabled (a broken version coming apart).
class Scatter : public Component {
  public:
    float speed = 2.5f;
    void onEnable() override;
    void onPhysicsStep() override;

  private:
    bool m_kick = false;
};

void buildWallToBreak(Scene& scene);
Image wallToBreakIcon(int size);

} // namespace fb::fracture
