// 2D physics: the `Physics2D` system, RigidBody2D and the 2D colliders. The
// 2D world lies in the x-y plane of the transforms, in world metres; a
// body's rotation is its angle about z (counter-clockwise positive).
//
//   auto& rb = ball.add<fb::RigidBody2D>();
//   ball.add<fb::CircleCollider2D>().radius = 0.25f;
//   rb.addForce({0, 5}, fb::ForceMode2D::Impulse);
//   fb::RaycastHit2D hit;
//   if (fb::Physics2D::of(engine).raycast({0, 5}, {0, -1}, hit)) ...
//
// Contracts (as for the 3D world, physics.h)
//  - One world step per engine physics step; transforms changed by game code
//    teleport their bodies before the step; awake bodies write their pose
//    back after it (z and the tilt out of the plane are kept).
//  - Colliders belong to the nearest ancestor RigidBody2D (itself included);
//    without one they are static. Sizes scale with the lossy scale (x, y).
//  - `mass` sets the body's mass (the colliders' shapes only place the
//    centre and spread the inertia). Drag: v *= 1 / (1 + drag * dt) per step.
//  - Events after each step: onContactBegin2D/End2D and
//    onTriggerEnter2D/Exit2D on every live component of the objects involved
//    (collider's object and its body's object), once per collider pair.
//    Removing a collider or body that is touching something delivers the end.
//  - Ray casts skip triggers unless asked, and report the body's object (else
//    the collider's). Layers: collisions and queries use each collider's own
//    object's layer.
//  - Gravity (default (0, -9.81)) and layer switches persist across scene loads.
#pragma once

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"

#include <memory>
#include <vector>

namespace fb {

enum class BodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0.0f;
};
using PhysicsMaterial2DPtr = std::shared_ptr<PhysicsMaterial2D>;

struct RaycastHit2D {
    Vec2 point;
    Vec2 normal;
    float distance = 0;
    float fraction = 0;
    Collider2D* collider = nullptr;
    RigidBody2D* rigidBody = nullptr;
    SceneObject* object = nullptr; // the body's object, else the collider's
};

class Physics2D : public System {
  public:
    explicit Physics2D(Engine& engine);
    ~Physics2D() override;
    static Physics2D& of(Engine& engine);

    Vec2 gravity() const { return m_gravity; }
    void setGravity(Vec2 g);
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool getIgnoreLayerCollision(int a, int b) const;
    void resetSettings();
    int velocityIterations = 8;
    int positionIterations = 3;

    bool raycast(Vec2 origin, Vec2 direction, RaycastHit2D& hit, float distance = kInfinity,
                 uint32_t layerMask = layers::kDefaultRaycastMask,
                 QueryTriggers triggers = QueryTriggers::Ignore);
    /// The first collider containing `point`, or nullptr (triggers included).
    Collider2D* overlapPoint(Vec2 point, uint32_t layerMask = kAllLayers);

    void physicsStep(float dt) override;
    void frame() override;
    void sceneUnloading(Scene&) override;
    void sceneLoaded(Scene&) override;

    int bodyCount() const;

    struct World;
    World& world() { return *m_world; }
    Engine& engine() const { return *m_engine; }

  private:
    Engine* m_engine;
    Vec2 m_gravity{0, -9.81f};
    std::unique_ptr<World> m_world;
};

class RigidBody2D : public Component {
  public:
    RigidBody2D();
    ~RigidBody2D() override;

    BodyType2D bodyType = BodyType2D::Dynamic;
    float mass = 1.0f;
    float gravityScale = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    /// Continuous detection against other bodies (Box2D "bullet").
    bool continuous = false;

    bool isKinematic() const { return bodyType == BodyType2D::Kinematic; }
    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    /// Degrees per second, counter-clockwise positive.
    float angularVelocity() const;
    void setAngularVelocity(float degPerSec);
    Vec2 position() const;
    float rotation() const; // degrees
    /// Kinematic: moves there over the next step. Others: teleport.
    void movePosition(Vec2 p);
    void moveRotation(float deg);

    void addForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void addForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void addTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    void sleep();
    void wakeUp();
    bool isSleeping() const;

    void onEnable() override;
    void onDisable() override;

    struct Impl;
    Impl& impl() const { return *m_impl; }

  private:
    std::unique_ptr<Impl> m_impl;
};

class Collider2D : public Component {
  public:
    enum class Kind { Box, Circle, Polygon, Edge };
    explicit Collider2D(Kind kind);
    ~Collider2D() override;

    bool isTrigger = false;
    Vec2 offset;
    PhysicsMaterial2DPtr material; // null: friction 0.4, no bounce

    Kind kind() const { return m_kind; }
    RigidBody2D* attachedRigidBody() const;
    SceneObject& hitObject() const;
    bool overlapPoint(Vec2 p) const;

    void onEnable() override;
    void onDisable() override;

    struct Impl;
    Impl& impl() const { return *m_impl; }

  private:
    Kind m_kind;
    std::unique_ptr<Impl> m_impl;
};

class BoxCollider2D : public Collider2D {
  public:
    BoxCollider2D() : Collider2D(Kind::Box) {}
    Vec2 size{1, 1};
    float edgeRadius = 0;
};

class CircleCollider2D : public Collider2D {
  public:
    CircleCollider2D() : Collider2D(Kind::Circle) {}
    float radius = 0.5f;
};

/// A closed outline (any simple polygon; concave ones are split into triangles).
class PolygonCollider2D : public Collider2D {
  public:
    PolygonCollider2D() : Collider2D(Kind::Polygon) {}
    std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

/// An open line of two-sided segments.
class EdgeCollider2D : public Collider2D {
  public:
    EdgeCollider2D() : Collider2D(Kind::Edge) {}
    std::vector<Vec2> points{{-0.5f, 0}, {0.5f, 0}};
};

} // namespace fb
