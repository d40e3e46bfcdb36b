// Glass breaking: a set of glasses stands on a table (a row of tumblers, a
// pyramid of them or four wine glasses). Each tap throws one of ten balls
// from under the finger; every glass a ball hits bursts into flying
// triangles with a crash, and a glass knocked off the table is gone when it
// lands. A cleared set, or the tenth ball, brings ten fresh balls and a new
// set behind a puff of confetti.
// Engine features: templates spawned at their own place, contacts, the
// triangle burst, sequences in scaled and real time owned by the component
// that starts them.
// Controls: tap or click (not at the very top); the settings bar (gear, top
// right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/resources.h"
#include "engine/core/task.h"
#include "engine/render/texture.h"
#include "engine/ui/text.h"

#include <vector>

namespace fb::fracture {
class TriangleExplosion;
}

namespace fb::throwing {

inline constexpr const char* kGlassBreakingScene = "GlassBreaking";

/// On every glass set: how many counts clear it, and its glasses' bursts.
class NoOfGlasses : public Component {
  public:
    int NoOfGlass = 0;
    std::vector<Ref<fracture::TriangleExplosion>> TriangleExplosions;
};

/// The glass toy's manager (one per scene).
///  - Scene start: `_instance`, Updater(), touches as the pointer, the ball
///    count shown.
///  - Updater(): `Counter` 0, a set drawn from `GlassTypes`, `Shater`
///    restarted, `Stop`; 1 s later the set is spawned at its own place (it is
///    `Glass`, listed in `Glasses`) and `Stop` clears; 1 s of real time later
///    `Shater` goes off.
///  - A press while the depth-0 point of the pointer lies below `Area`,
///    `Stop` is clear and balls are left throws one: the point at
///    kThrowDepth is `spawnPosition`; below kThrowCeiling a ball leaves from
///    there with an impulse of camera forward x `forceAmount` and the throw
///    sound, and the count drops. The last ball starts DeleteRecentGlass()
///    and Updater().
///  - DeleteRecentGlass(): 1 s later ten balls again, every listed set and
///    ball gone, the current set's shards cleared; 1 s later `Shater` off and
///    `Stop` clear.
class RandomBallsActive : public Component {
  public:
    static constexpr float kThrowDepth = 10;
    static constexpr float kThrowCeiling = 5.5f;
    static constexpr int kBalls = 10;
    static inline RandomBallsActive* _instance = nullptr;

    std::vector<const fb::Template*> GlassTypes;
    int Counter = 0;
    std::vector<Ref<SceneObject>> Glasses;
    std::vector<Ref<SceneObject>> balls;
    const fb::Template* templateToInstantiate = nullptr;
    float forceAmount = 10;
    Ref<SceneObject> Shater;
    bool Stop = false;
    Vec3 spawnPosition;
    Ref<ui::Text> BallsText;
    float Area = 100;
    Ref<AudioSource> AS;
    int NoofBalls = kBalls;
    Ref<SceneObject> Glass;

    Task Updater();
    Task DeleteRecentGlass();
    void BoolHandler(bool stop) { Stop = stop; }
    /// The current set's count that clears it (0 without a set).
    int glassesToClear() const;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

  private:
    void throwBall();
    void showBalls();
    char m_text[16] = {};
};

/// On the ball: a glass it meets bursts (the burst belongs to the ball) and
/// counts 1; a count that clears the set starts the clean-up and a new set
/// (both belonging to the ball).
class SphereBall : public Component {
  public:
    void onContactBegin(const Contact& contact) override;
};

/// On the floor: a glass that falls onto it counts 2 (clearing the set as
/// SphereBall does, the sequences belonging to the floor) and is removed
/// without bursting.
class DestroyGlasses : public Component {
  public:
    void onContactBegin(const Contact& contact) override;
};

/// On the ball: a knock, one of `PlayFloorSound`, when it meets an object
/// tagged "floor".
class FloorTouch : public Component {
  public:
    std::vector<Ref<AudioSource>> PlayFloorSound;
    void onContactBegin(const Contact& contact) override;
};

void buildGlassBreaking(Scene& scene);
Image glassBreakingIcon(int size);

} // namespace fb::throwing
