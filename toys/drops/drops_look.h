// What the drop toys share: a pool of ready objects handed out instead of
// spawned (so a steady frame allocates nothing), faceted gems and lumpy
// pebbles, the glitter burst, and the synthesised clinks, crunches and
// splashes.
//
//     Pool pool;                                     // a member of the toy
//     pool.add(scene.createObject("Gem"));           // recipe: inactive objects
//     SceneObject& gem = pool.take(at, Quat::identity());
//
// Contracts
//  - `take` hands out an inactive object of the pool, or, when every one is
//    out, the one handed out longest ago (it starts over): the pool caps how
//    many are on screen. The object is placed, its body (if any) stilled, and
//    activated, so its components' onEnable run inside the call.
//  - `giveBack` deactivates one; `giveBackAll` every object of the pool.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <cstdint>
#include <vector>

namespace fb {
class ParticleSystem;
class Scene;
namespace ui {
class Text;
}
} // namespace fb

namespace fb::drops {

class Pool {
  public:
    /// Adds `object` to the pool, deactivated.
    void add(SceneObject& object);
    SceneObject& take(Vec3 at, Quat rotation);
    void giveBack(SceneObject& object);
    void giveBackAll();
    int size() const { return int(m_items.size()); }
    /// Objects handed out and still active.
    int inUse() const;
    SceneObject* at(int i) const { return m_items[size_t(i)].get(); }

  private:
    std::vector<Ref<SceneObject>> m_items;
    std::vector<uint64_t> m_takenAt;
    uint64_t m_clock = 0;
};

/// A scene's pools, one per kind of object (they live as long as it).
class PoolSet : public Component {
  public:
    std::vector<Pool> pools;
};

namespace look {

/// A cut gem about `size` across: a flat table, a crown and a pointed
/// pavilion in `facets` flat-shaded facets, standing on its point along -y.
MeshPtr gemMesh(float size, int facets = 8);
/// A smooth river pebble of about `size` across, flattened, lumpy and
/// tilted a little, different for each seed.
MeshPtr pebbleMesh(float size, uint32_t seed);
/// A shiny, slightly see-through gem material that glows a little in `c`.
MaterialPtr gemMaterial(Engine& engine, Color c);

/// A static box: a collider of `size` at `at`, drawn in `look` (nothing
/// drawn when null), casting no shadow.
SceneObject& solid(Scene& scene, const char* name, Vec3 at, Vec3 size, MaterialPtr look);
/// A glass case open at the top, centred on x = z = 0: a bed 0.6 deep below
/// `bottom`, a stand under it, glass on four sides (the front one clear) up
/// to `top`, and a rim along the front edges.
struct CaseShape {
    float halfWidth = 3, depth = 1, bottom = -3, top = 3;
};
void glassCase(Scene& scene, const CaseShape& shape, MaterialPtr bed, MaterialPtr stand, MaterialPtr rim);

/// A rounded pill of `size` in `back` under `parent` (a canvas), anchored
/// and pivoted at `anchor`, `position` from there, holding a bold centred
/// label in `ink` (empty until the caller writes it).
ui::Text& labelPill(SceneObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size, Color back,
                    Color ink, float fontSize);

/// A world-space puff of particles (not playing) for `emit` calls.
ParticleSystem& addBurst(Scene& scene, const char* name, Color a, Color b, float size, bool additive);

/// A high glassy ting of a gem landing.
ClipPtr clink(uint32_t seed = 1);
/// Gems ground under a press: a low crunch with sparkling grit.
ClipPtr crunch(uint32_t seed = 1);
/// A stone hitting water: a plop and a spray of droplets.
ClipPtr splash(uint32_t seed = 1);
/// Two stones knocking together.
ClipPtr clack(uint32_t seed = 1);
/// A 2D AudioSource on `object` with `variations` clips of `make` for
/// kit::feedback (or playRandom) to pick from.
Ref<AudioSource> addBank(SceneObject& object, ClipPtr (*make)(uint32_t), int variations, float volume = 0.8f);
/// Plays one clip of the source's bank (pitched a little) without testing
/// the sound switch; the master volume silences it when sound is off.
void playRandom(Engine& engine, AudioSource* source);

} // namespace look
} // namespace fb::drops
