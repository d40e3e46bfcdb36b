// Throw into container: a basket stands on the floor ahead. A tap throws a
// ball from under the finger straight ahead; a swipe flings the tin can
// that waits in front. Every ball that drops into the basket is counted
// with a chime, balls knock on what they hit, and the reset button clears
// the balls and builds a fresh basket behind a puff of confetti.
// Engine features: templates spawned and destroyed, rigid bodies given
// impulses and forces, a trigger volume, sequences in scaled time, a UI
// button made not interactable while it works.
// Controls: tap to throw a ball; swipe up across the screen to fling the
// can; "Reset" (bottom centre); the settings bar (gear, top right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/resources.h"
#include "engine/core/task.h"
#include "engine/render/texture.h"
#include "engine/ui/text.h"

#include <vector>

namespace fb::ui {
class Button;
}

namespace fb::throwing {

inline constexpr const char* kSceneName = "ThrowIntoContainer";
inline constexpr const char* kBallTag = "Ball";

/// The toy's manager (one per scene).
///  - Scene start: sets `_instance`, spawns `Container` at
///    `ContainerInstantiate`'s position turned 180 degrees about y (as
///    `InstantiateContainer`), touches act as the pointer.
///  - Pointer down while `stop` is false: `stop` for kThrowLock; the point
///    under the finger kThrowDepth in front of the camera is `spawnPosition`;
///    below kThrowCeiling a ball is thrown from there with an impulse of
///    camera forward x `forceAmount` and the throw sound.
///  - `RestartButton()`: the reset sequence (button off, `Stop`, `Shater`
///    on; 1 s; container and balls gone; 0.2 s; a new container; 1 s;
///    `Shater` off, `Stop` false, button on).
///  - Balls come from `kPoolSize` prepared copies of `Template`: a throw
///    takes a resting one, else the one thrown longest ago.
///  - A ball the basket catches for the first time counts in `Caught`.
class BallThrow : public Component {
  public:
    static constexpr float kThrowDepth = 15;
    static constexpr float kThrowCeiling = 4.5f;
    static constexpr float kThrowLock = 0.5f;
    static constexpr int kPoolSize = 48;
    static inline BallThrow* _instance = nullptr;

    const fb::Template* Template = nullptr;
    const fb::Template* Container = nullptr;
    Ref<SceneObject> InstantiateContainer;
    Ref<SceneObject> ContainerInstantiate;
    Ref<SceneObject> Shater;
    bool Stop = false;
    Vec3 spawnPosition;
    Ref<ui::Button> ResetBtn;
    std::vector<Ref<SceneObject>> Balls;
    bool stop = false;
    float forceAmount = 10;
    Ref<AudioSource> As;
    Ref<AudioSource> CatchSound;
    Ref<ui::Text> counter;
    int Caught = 0;

    void RestartButton();
    /// The basket's trigger met `ball` (counted once per throw).
    void caught(SceneObject& ball);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

  private:
    Task throwBall();
    Task reset();
    void spawnContainer();
    SceneObject* takeBall();
    void showCount();
    std::vector<Ref<SceneObject>> m_pool;
    char m_text[16] = {};
};

/// On every ball: whether the basket has counted it since it was thrown,
/// and a knock when it hits something hard enough (sound switch on).
class ThrownBall : public Component {
  public:
    static constexpr float kKnockSpeed = 1.5f;
    bool counted = false;
    Ref<AudioSource> Knock;
    void onContactBegin(const Contact& contact) override;
};

/// The basket's inside: a trigger that hands balls to the manager.
class ContainerCatch : public Component {
  public:
    void onTriggerEnter(const TriggerEvent& e) override;
};

/// On a swipe-thrown object.
///  - Start: not thrown; ready `wait` seconds later.
///  - Each frame, while ready, not thrown and the pointer's point at depth
///    10 lies below `RestrictedArea`: pointer down (no reset running) reads
///    `startPos` at the screen point (-0.5 x, -0.5 y) at `zDistance`;
///    release reads `endPos` at (-x, -y), its z replaced by the camera's
///    near clip. A difference d = start - end longer than 20 units pushes
///    the body with the force (d normalised x |d|^2), plays the throw sound
///    and starts the respawn: 6.5 s later a fresh copy of `Respawn` stands
///    where this one started and this one is gone.
class throwManager : public Component {
  public:
    static constexpr float kSpawnDepth = 10;
    static constexpr float kMinSwipe2 = 400;
    Vec3 startPos, endPos;
    float zDistance = 30;
    bool isThrown = false;
    Ref<AudioSource> PlayThrowSound;
    float wait = 0.5f;
    bool IsReady = false;
    Vec3 spawnPosition;
    float RestrictedArea = 1.6f;
    const fb::Template* Respawn = nullptr;

    void onStart() override;
    void onFrame() override;

  private:
    Task ready();
    Task respawn();
    Vec3 m_home;
    Quat m_homeTurn;
};

void build(Scene& scene);
Image icon(int size);

} // namespace fb::throwing
