// Bulb spawner: light bulbs are thrown up from the floor one after another
// under a lighter gravity. A tap on a bulb shatters it into glass and sparks
// with a crash and a short buzz; the counter shows how many have been
// shattered. A bulb nobody catches falls away and is gone five seconds after
// its throw.
// Engine features: rigid bodies thrown by a force, a pool of bulbs reused
// for every throw, a gravity change put back when the scene unloads, the
// glass burst and crash.
// Controls: tap or click a flying bulb; the settings bar (gear, top right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/ui/text.h"
#include "toys/smash/smash_look.h"

#include <vector>

namespace fb::smash {

inline constexpr const char* kBulbSpawnerScene = "BulbSpawner";
inline constexpr const char* kBulbTag = "Bulb";

/// Throws bulbs from random `spawnPlaces` and shatters the one a new touch
/// lands on.
///  - The first throw comes kFirstThrow after the scene starts, then one
///    every kInterval; each bulb is gone kLifetime after its throw.
///  - A throw takes a bulb of `pool` that is not flying (the one thrown
///    longest ago when all are), puts it at the place with no rotation and
///    accelerates it once along the place's up direction × `forceMagnitude`.
///  - Only the first frame of a touch shatters (a held finger needs a new
///    touch); the ray runs from the main camera with no distance limit
///    against the default layers and must hit an object tagged kBulbTag.
///  - World gravity is (0, -6, 0) while the scene runs and back to what it
///    was when the scene unloads.
class BulbSpawnManager : public Component {
  public:
    static constexpr float kFirstThrow = 0.1f, kInterval = 1.5f, kLifetime = 5.0f;
    static constexpr Vec3 kGravity{0, -6, 0};
    /// Bulbs shattered since the scene started.
    static int Counter;

    std::vector<Ref<SceneObject>> spawnPlaces;
    float forceMagnitude = 5;
    /// The bulbs thrown in turn (each with a rigid body and the tag kBulbTag).
    std::vector<Ref<SceneObject>> pool;
    look::GlassBurst shatterParticleEffect;
    Ref<AudioSource> brokenGlassSound;
    Ref<ui::Text> CounterTxt;

    void onStart() override;
    void onFrame() override;
    void onDestroy() override;
    /// Throws one bulb now (the timer calls it).
    void Spawner();

  private:
    void shatter(SceneObject& bulb);
    std::vector<double> m_thrownAt; // per pool entry; negative: not flying
    double m_nextThrow = 0;
    Vec3 m_savedGravity;
    bool m_started = false;
};

void buildBulbSpawner(Scene& scene);
Image bulbSpawnerIcon(int size);

} // namespace fb::smash
