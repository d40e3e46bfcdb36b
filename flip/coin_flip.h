// Coin Flip: flick a big gold coin into the air and watch it land heads or
// tails.
//
// The player swipes upwards; the longer the swipe, the higher the coin goes,
// with a random spin. The camera follows the coin; dragging up or down
// swings it round the coin. A coin in the air cannot be tossed again. The
// space key gives a plain flip that picks heads or tails (for the desktop).
// Engine features: rigid body with a convex mesh collider, forces and
// torques, contact hooks, the engine's random source, a late-frame camera.
// Controls: swipe (mouse drag) upwards; drag to turn the camera; space; the
// settings bar (gear, top right).
#pragma once

#include "engine/content/pictures.h"
#include "engine/core/component.h"
#include "engine/core/task.h"

namespace fb {
class AudioSource;
class RigidBody;
namespace ui {
class Text;
}
} // namespace fb

namespace fb::flip {

inline constexpr const char* kCoinFlipScene = "CoinFlip";

/// The swipe toss.
class Coin : public Component {
  public:
    Ref<RigidBody> coinRigidbody;
    int minXTorque = 0, maxXTorque = 0, minZTorque = 0, maxZTorque = 0;
    bool isGrounded = false;
    float swipeThreshold = 50;
    Vec2 fingerDownPos, fingerUpPos;
    /// Played on a toss (as the settings bar allows).
    Ref<AudioSource> TossSound;

    void onStart() override;
    void onFrame() override;
    void onContactBegin(const Contact& contact) override;
    void onContactEnd(const Contact& contact) override;

    void CoinToss(float force);
};

/// The keyboard flip: space throws the coin up and, `flipDuration` later,
/// stops it flat with the side it names ("Heads!" or "Tails!" in the log) up.
class CoinFlip : public Component {
  public:
    float flipForce = 500;
    float flipDuration = 1;
    Ref<RigidBody> rb;
    bool isFlipping = false;
    bool isHeads = false;

    void onStart() override;
    void onFrame() override;

  private:
    Task flip();
};

/// Shows which face of the coin is up once it lies still.
class CoinReadout : public Component {
  public:
    Ref<RigidBody> coin;
    Ref<ui::Text> label;
    Ref<AudioSource> LandSound;
    static constexpr float kMoving = 0.5f; // m/s: a toss hides the last side
    static constexpr float kStill = 0.05f; // m/s
    static constexpr float kSpin = 1.5f;   // rad/s: a coin turning on its face counts as lying
    static constexpr float kSettle = 0.3f; // seconds lying flat and still

    void onFrame() override;
    /// "Heads" when the coin's face side looks up, "Tails" when down.
    static const char* sideUp(Quat rotation) { return (rotation * Vec3::up()).y >= 0 ? "Heads" : "Tails"; }

  private:
    bool m_shown = true;
    float m_still = 0;
};

/// Puts the camera at the coin + `offset`, turned round the coin by the
/// camera drag's angle.
class CameraFollow : public Component {
  public:
    Ref<SceneObject> coin;
    Vec3 offset;
    void onLateFrame() override;
};

/// Turns the camera to look at `target` every late frame.
class CameraController : public Component {
  public:
    Ref<SceneObject> target;
    Vec3 offset;
    void onStart() override;
    void onLateFrame() override;
};

/// One-finger drag: a vertical drag swings the camera round the coin by
/// `rotationSpeed` degrees per pixel, between the two limits.
class CameraRotation : public Component {
  public:
    float rotationSpeed = 1;
    float maxRotationAngle = 80;
    float minRotationAngle = -80;
    Vec2 lastTouchPosition;
    bool isDragging = false;
    /// The swing about the vertical, degrees.
    float angle = 0;

    void onFrame() override;
};

void buildCoinFlip(Scene& scene);
Image coinFlipIcon(int size);

} // namespace fb::flip
