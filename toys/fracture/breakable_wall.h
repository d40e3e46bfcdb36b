// Breakable wall: a brick wall stands before a summer sky. Where the finger
// touches, the wall is blown out: the shards round the spot fly off with a
// crash, dust, chips and sparks and a small jolt of the camera, tumble to the
// ground and are gone three seconds later, leaving a hole to the sky. Once
// almost every shard is gone, a fresh wall is put up.
// Engine features: Voronoi cells with relaxation cut into prism meshes at
// scene start, kinematic bodies freed by an explosion force, an overlap
// query, camera shake, a ray along the camera's centre line.
// Controls: touch and hold anywhere on the wall; the settings bar (gear).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/camera.h"
#include "engine/core/resources.h"
#include "engine/facilities/voronoi.h"
#include "engine/render/mesh.h"
#include "toys/fracture/fracture_look.h"

#include <cstdint>
#include <vector>

namespace fb {
class CameraShaker;
class Collider;
} // namespace fb

namespace fb::fracture {

inline constexpr const char* kBreakableWallScene = "BreakableWall";
inline constexpr int kShardLayer = 9;
inline constexpr int kBackdropLayer = 10;

/// The prism a wall shard is made of: corners p0..p(n-1) (counter-clockwise)
/// extruded from z = -depth/2 to +depth/2, 3n vertices (A at +depth/2, B and
/// C at -depth/2) and 12n - 12 indices: the -depth/2 face twice with opposite
/// windings (B facing -z with uvs from the corners, C facing +z with uv
/// (-1, -1)), side walls from the +depth/2 outline to the -depth/2 one, and
/// no face at +depth/2. Fewer than 3 corners give an empty mesh.
MeshPtr shardMesh(const voronoi::Polygon& corners, float depth);

/// Cuts its object (a flat box whose local scale gives its size) into
/// NumberOfPoints shards when the scene starts, one per Voronoi cell of
/// random points after one relaxation step; each is a copy of ShardTemplate
/// (a mesh collider and a mesh renderer on it or a child) under the wall.
/// The wall's own scale goes to 1 and its renderer off: the shards show it.
class BreakableWall : public Component {
  public:
    int NumberOfPoints = 5;
    Template ShardTemplate;
    /// The shards made at start (for the toy's refill and tests).
    std::vector<Ref<SceneObject>> shards;

    void onStart() override;
};

/// A blown shard's timer: it destroys its object Time + Window x (r - 0.5)
/// seconds (scaled) after it started, r uniform in [0, 1]. `again` adds a
/// second timer (a second blast): the earlier of the two wins.
class DestroyIn : public Component {
  public:
    float Time = 1;
    float Window = 0.5f;

    void onStart() override;
    void onFrame() override;
    void again(float time);
    /// Scaled time at which the object goes (negative before onStart).
    double deadline() const { return m_deadline; }

  private:
    double draw(float time);
    double m_deadline = -1;
};

/// Shoots while the finger is held and the camera's centre line (100 units)
/// hits HitLayers: every collider on ShardLayers within ExplosionRadius of
/// the spot 10 units in front of the camera under the finger is freed
/// (non-kinematic), pushed by ExplosionForce from that spot and given a
/// 3-second DestroyIn. A blast that frees shards crashes, throws debris and
/// shakes the camera (sound and buzz as the settings bar allows, at most
/// every kFeedbackGap seconds).
class Shoot : public Component {
  public:
    static constexpr float kDepth = 10, kRange = 100, kShardLife = 3, kFeedbackGap = 0.12f;
    uint32_t HitLayers = (1u << kShardLayer) | (1u << kBackdropLayer);
    uint32_t ShardLayers = 1u << kShardLayer;
    float ExplosionRadius = 1.5f;
    float ExplosionForce = 1000;
    Ref<Camera> cam;
    Ref<AudioSource> BlastSound;
    Ref<CameraShaker> Shaker;
    look::Debris debris;
    /// Shards freed so far.
    int blown = 0;

    void onStart() override;
    void onFrame() override;
    /// The blast at E (see the class comment); returns the shards it freed.
    int Explode(Vec3 E);

  private:
    std::vector<Collider*> m_hits;
    double m_lastFeedback = -1;
};

/// Puts a fresh wall up (reloads the scene) kRefill seconds after all but
/// kLeft of the wall's shards have been blown away.
class WallRefill : public Component {
  public:
    static constexpr float kRefill = 1.5f;
    static constexpr int kLeft = 4;
    Ref<BreakableWall> wall;
    void onFrame() override;

  private:
    double m_clearedAt = -1;
};

void buildBreakableWall(Scene& scene);
Image breakableWallIcon(int size);

} // namespace fb::fracture
