// RigidBody: puts its object under the physics world's control. The
// colliders on the object and on its children (down to the next RigidBody)
// make up its shape.
//
//   auto& rb = ball.add<fb::RigidBody>();
//   rb.mass = 7;
//   rb.collisionDetection = fb::CollisionDetection::Continuous;
//   rb.addForce({0, 0, 500}, fb::ForceMode::Impulse);
//
// Contracts
//  - The settings below are plain fields; changes apply before the next step
//    and before any call on the body (so `rb.isKinematic = false;
//    rb.setVelocity(v);` works as written).
//  - A kinematic body ignores forces and gravity; it follows its transform
//    (a teleport) or movePosition/moveRotation (a motion with velocity, which
//    pushes dynamic bodies out of the way).
//  - Forces on a sleeping body wake it. Calls on a body that is not in a
//    world (inactive object) do nothing and read zero.
//  - Angular speed is clamped to `maxAngularVelocity` after every step.
//  - The centre of mass is, unless set, the volume-weighted centre of the
//    solid colliders (the object's origin when there are none).
//  - Drag: each step the velocity is multiplied by 1 / (1 + drag * dt).
//  - Sleeping: see `sleepThreshold`; a sleeping body keeps its contacts
//    (onContactStay goes on) and is woken as listed at `sleep()`.
#pragma once

#include "engine/core/component.h"
#include "engine/physics/physics.h"

#include <memory>

namespace fb {

enum class CollisionDetection { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };
enum class BodyInterpolation { None, Interpolate, Extrapolate };

/// Per-axis locks of a body (bit flags for `RigidBody::constraints`).
namespace lock {
constexpr uint32_t kNone = 0;
constexpr uint32_t kPositionX = 1u << 1, kPositionY = 1u << 2, kPositionZ = 1u << 3;
constexpr uint32_t kRotationX = 1u << 4, kRotationY = 1u << 5, kRotationZ = 1u << 6;
constexpr uint32_t kPosition = kPositionX | kPositionY | kPositionZ;
constexpr uint32_t kRotation = kRotationX | kRotationY | kRotationZ;
constexpr uint32_t kAll = kPosition | kRotation;
} // namespace lock

class RigidBody : public Component {
  public:
    RigidBody();
    ~RigidBody() override;

    // ---- settings (set in the scene or any time)
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    uint32_t constraints = lock::kNone;
    CollisionDetection collisionDetection = CollisionDetection::Discrete;
    float maxAngularVelocity = 7.0f;
    /// Kept for scenes; the renderer draws the stepped pose.
    BodyInterpolation interpolation = BodyInterpolation::None;
    /// Mass-normalised kinetic energy (J/kg) below which a body that stays
    /// there for two seconds falls asleep. 0 keeps it awake.
    float sleepThreshold = 0.005f;

    // ---- state
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const; // rad/s, world axes
    void setAngularVelocity(Vec3 w);
    /// Velocity of the body at a world point.
    Vec3 pointVelocity(Vec3 worldPoint) const;
    /// World pose of the object as the world sees it.
    Vec3 position() const;
    Quat rotation() const;

    /// Centre of mass in the object's local space (unscaled).
    Vec3 centerOfMass() const;
    void setCenterOfMass(Vec3 local);
    void resetCenterOfMass();
    Vec3 worldCenterOfMass() const;

    // ---- moving
    /// Kinematic: moves there during the next step (pushing). Dynamic: teleports.
    void movePosition(Vec3 position);
    void moveRotation(Quat rotation);

    // ---- forces
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPosition, ForceMode mode = ForceMode::Force);
    /// A force from `position` falling off linearly to zero at `radius`
    /// (radius 0: no fall-off), measured to the body's centre of mass. The
    /// direction is from the explosion, lowered by `upwardsModifier`, to it.
    void addExplosionForce(float force, Vec3 position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    // ---- sleeping: a body at rest sleeps and costs nothing until something
    // wakes it: a contact with an awake or moving body, a teleport, a move, a
    // velocity, a force, a settings or shape change, gravity, or losing a
    // collider it rested on.
    void sleep();
    void wakeUp();
    bool isSleeping() const;

    /// True while the body is in a physics world.
    bool inWorld() const;

    void onEnable() override;
    void onDisable() override;

    struct Impl;
    Impl& impl() const { return *m_impl; }

  private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace fb
