// Bottle Flip: swipe up to toss a half-full bottle with a spin; land it
// standing for a point.
//
// The player swipes anywhere on the screen; the faster the swipe, the harder
// the throw and the spin (the direction does not matter). A bottle that comes
// to rest standing scores a point and a burst of confetti; one that ends on
// its side or upside down ends the run, the best score is kept, and a new run
// starts at once. Share saves a screenshot and offers it; Rate opens the
// game's store page.
// Engine features: rigid body with a box collider and a physic material
// changed on contact, time scale 2, touch phases, a timed sequence, the
// preference store, screen capture and the share facility.
// Controls: swipe (mouse drag) upwards; the Share and Rate buttons; the
// settings bar (gear, top right).
#pragma once

#include "engine/content/pictures.h"
#include "engine/core/task.h"
#include "engine/physics/physics.h"

#include <string>

namespace fb {
class AudioSource;
class BoxCollider;
class RigidBody;
namespace ui {
class Text;
}
} // namespace fb

namespace fb::flip {

inline constexpr const char* kBottleFlipScene = "BottleFlip";
/// The preference key of the best score.
inline constexpr const char* kPrefBestScore = "score";
/// The game's store page: the only address the Rate button opens.
inline constexpr const char* kStorePageUrl = "https://fidgetbox.example/store";
inline constexpr int kTableLayer = 6;
inline constexpr int kBottleLayer = 8;
/// Where a run puts the bottle: standing on the table.
inline constexpr Vec3 kBottleHome{0, 1, 0};

/// The bottle's game: reads the swipe, throws, waits for the bottle to settle
/// and scores the landing.
class BottleScript : public Component {
  public:
    float MAX_ERROR = 0.001f;
    float FORCE_MULTIPLIER = 0.1f;
    float MIN_LENGTH = 5;
    bool gameover = false;
    bool gamestarted = false;
    Ref<RigidBody> rb;
    Ref<ui::Text> ScoreText;
    int score = 0;
    bool IsJumping = false;
    float IsMoving = 0; // seconds the bottle has been still
    float lastRot = 0;
    float lastPos = 0;
    Ref<SceneObject> EndPanel, StartPanel;
    Ref<ui::Text> HighScoreText;
    Vec3 startpos, endpos;
    float length = 0;
    bool SW = false;
    Vec3 final;
    float endtime = 0;
    float powerused = 0;
    Ref<SceneObject> AudioObject;
    Ref<SceneObject> Balancer;
    PhysicMaterialPtr BX;
    Ref<SceneObject> CompleteParticle;
    Ref<SceneObject> Tutorial;
    bool Stop = false;

    /// Seconds of stillness (game time) after which a throw is over.
    static constexpr float kSettleTime = 0.75f;
    /// Game seconds the celebration pauses input for.
    static constexpr float kCelebration = 5.0f;

    void onStart() override;
    void onFrame() override;
    void onContactBegin(const Contact& contact) override;
    void onContactEnd(const Contact& contact) override;

    void StartGame();
    void RestartGame();
    void EndGame();
    void JumpWithForce(float Power);
    bool Standing() const;
    /// The throw a swipe's power makes: 0 for a swipe too slow, else the
    /// power after snapping to the fixed throws.
    static float throwPower(float power);

  private:
    void prepareRun();
    void readSwipe();
    void settle();
    Task celebrate();
    SceneObject& bottle() { return object(); }
};

/// The liquid inside: while active (during a throw) and the bottle comes
/// down near the table within `kReach` degrees of standing, it swings the
/// bottle's weight to the bottom and rights it, as water does.
class Balancer : public Component {
  public:
    Ref<RigidBody> body;
    float restHeight = kBottleHome.y;
    static constexpr float kReach = 60.0f;    // degrees from standing
    static constexpr float kAbove = 0.7f;     // world units above resting height
    static constexpr float kStiffness = 9.0f; // righting rate, 1/s

    void onPhysicsStep() override;
};

/// The share and rate controls.
class ShareScreenshot : public Component {
  public:
    static constexpr const char* kFileName = "screenshot.png";
    bool isProcessing = false;
    /// Where the player is told what happened to the share.
    Ref<ui::Text> Toast;

    void shareScreenshot();
    void RateOnPlayStore();

  private:
    Task share();
    Task hideToast();
};

void buildBottleFlip(Scene& scene);
Image bottleFlipIcon(int size);

} // namespace fb::flip
