// The ball and what it meets: tilt and key control, pick-ups, the goal, the
// catch plane under the maze, restart triggers, the follow camera and the
// free camera of the help view.
//
// Contracts
//  - Control steers in physics steps: on a desktop (known 2 s after the
//    scene starts) the "Horizontal"/"Vertical" axes change the velocity and
//    Space jumps while touching something, higher the faster the ball rolls;
//    elsewhere, and in the first 2 s, the accelerometer pushes while
//    touching. Nothing steers while Util::helpView is on or the ball has no
//    rigid body. Every new contact with something not tagged "floor" halves
//    the velocity.
//  - A pick-up touched is destroyed and its Util::doPowerUp starts on the ball.
//  - The goal reacts to its first contact only: colour, vibration (as the
//    settings bar allows), Util::win, the clock, the screenshot, then the
//    game-over scene 0.3 s later. The catch plane restarts once per scene.
//  - Statics (speedModifier, andMul, powerUpSpeedMod, MazeBallNo) live for
//    the run; a scene start resets speedModifier and andMul, never
//    powerUpSpeedMod or MazeBallNo.
#pragma once

#include "engine/core/camera.h"
#include "engine/core/task.h"
#include "engine/render/texture.h"

#include <array>
#include <memory>
#include <vector>

namespace fb {
class AudioSource;
class MeshRenderer;
class RigidBody;
} // namespace fb

namespace fb::maze {

inline constexpr const char* kFloorTag = "floor";

class Control : public Component {
  public:
    Ref<MeshRenderer> ballMeshRenderer;
    Ref<RigidBody> thisRigid;
    static float speedModifier;
    float jumpModifier = 50;
    static float andMul;
    static float powerUpSpeedMod;
    bool touched = true;
    float fb = 0, lr = 0;
    float moveH = 0, moveV = 0;
    bool isDesktop = false;
    Vec3 StartPosition;
    std::vector<Ref<SceneObject>> Boards;
    static int MazeBallNo;
    Ref<AudioSource> PlayBallRollerSound;
    float VolumeHelper = 0.08f;
    /// Played on taking a pick-up, and on a hard bump into a wall.
    Ref<AudioSource> PickUpSound, BumpSound;

    static constexpr float kStartDelay = 2;

    void onCreate() override;
    void onStart() override;
    void onPhysicsStep() override;
    void onContactBegin(const Contact& c) override;
    void onContactStay(const Contact& c) override;
    void onContactEnd(const Contact& c) override;

    void Reset() { MazeBallNo = 0; }

  private:
    Task ballStart();
};

/// A pick-up: its code picks the effect (Util::doPowerUp).
class PowerUp : public Component {
  public:
    int powerUpCode = 0;
};

class GoalDetect : public Component {
  public:
    bool firstCollision = true;
    /// The winning screenshot, read by the game-over screen.
    static std::shared_ptr<Texture> ssTexture;
    Ref<AudioSource> WinSound;

    void onContactBegin(const Contact& c) override;

  private:
    Task finish();
};

class GoalRotator : public Component {
  public:
    void onContactBegin(const Contact& c) override;

  private:
    Task lift();
};

class UnderGameOver : public Component {
  public:
    bool firstCollision = true;
    Ref<SceneObject> PArticles, CompleteShatter;
    Ref<AudioSource> FallSound;

    void onContactBegin(const Contact& c) override;

  private:
    Task restart();
};

class GameOverMazeball : public Component {
  public:
    void onContactBegin(const Contact& c) override;
    void Updater();
};

class MazeBallStartPosition : public Component {
  public:
    Vec3 V3;
};

/// Trails the target from behind (own yaw kept), its height damped.
class CF : public Component {
  public:
    Ref<SceneObject> target;
    float distance = 5;
    float height = 3;
    float heightDamping = 2;

    void onCreate() override;
    void onEnable() override;
    void onLateFrame() override;
};

/// Pans and zooms the camera while the help view is on.
class CameraHandler : public Component {
  public:
    static constexpr float PanSpeed = 60;
    static constexpr float ZoomSpeedTouch = 0.2f;
    static constexpr float ZoomSpeedMouse = 10;
    static constexpr Vec2 BoundsX{-60, 60};
    static constexpr Vec2 BoundsZ{-60, 60};
    static constexpr Vec2 ZoomBounds{1, 175};

    Ref<Camera> cam;
    Vec3 lastPanPosition;
    int panFingerId = 0;
    bool wasZoomingLastFrame = false;
    std::array<Vec2, 2> lastZoomPositions{};

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

  private:
    void PanCamera(Vec3 newPanPosition);
    void ZoomCamera(float offset, float speed);
};

} // namespace fb::maze
