// 3D physics: the `Physics3D` system (world, gravity, layers, fixed step,
// queries, contact and trigger events, pointer events on colliders) and the
// value types shared by rigid bodies, colliders and joints.
//
//   auto& phys = fb::Physics3D::of(engine);          // installs itself on first use
//   phys.setGravity({0, -9.8f, 0});
//   fb::RaycastHit hit;
//   if (phys.raycast(ray, hit, 100, mask)) hit.object->...;
//
// Components: RigidBody (rigid_body.h), Box/Sphere/Capsule/MeshCollider
// (collider.h), SpringJoint and FixedJoint (joint.h). They find the system
// through `Physics3D::of(engine())`, so nothing needs setting up.
//
// Contracts
//  - One world step per engine physics step (`physicsStep(dt)`); the world
//    never sub-steps on its own clock. Time scale 0 runs no steps, so bodies stop.
//  - Before each step, objects whose transform game code changed
//    (`Transform::hasChanged`) are teleported; after it, awake dynamic bodies
//    write their pose back to their transforms and the flag is cleared.
//  - Gravity (default (0, -9.81, 0)) and the 32x32 layer collision switches
//    belong to this system and persist across scene loads.
//  - Layers: a body's colliders collide with the layer of the body's object;
//    a static collider or a trigger uses its own object's layer.
//  - Ray casts, sphere casts and overlaps flush pending changes first (a
//    collider added this frame is hit at once).
//  - Ray and sphere casts skip triggers by default (`QueryTriggers::Ignore`):
//    face markers and trigger zones sit in the path of pointer rays.
//    Overlap queries include triggers by default.
//  - The hit object rule: a hit's `object` is the hit collider's rigid body's
//    object if it has one, else the collider's own object.
//  - Contact and trigger callbacks only record while the world steps; after
//    the step the events go to every live component of the objects involved
//    (the collider's object and its body's object), each call guarded so a
//    throwing handler logs and the rest go on. Pairs are reported per collider
//    pair, once per step, in a stable order.
//  - Begin/enter, stay (every step while touching) and end/exit. When one side
//    is disabled or destroyed, end/exit is still delivered (both objects stay
//    readable for the call) at the next physics step or frame.
//  - Pointer on colliders: in beginFrame, pointer down over a collider (main
//    camera ray, default mask) sends onPointerDown to the hit object's
//    components; while held, each move sends onDrag to the same object, and
//    the release sends onPointerUp, even when the pointer has left it.
#pragma once

#include "engine/core/engine.h"
#include "engine/math/math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace fb {

class Collider;
class RigidBody;
class SpringJoint;
class FixedJoint;

constexpr float kInfinity = INFINITY;
constexpr uint32_t kAllLayers = 0xffffffffu;

/// How addForce and friends interpret their vector. Force and Acceleration act
/// over the next physics step; Impulse and VelocityChange change the velocity
/// at once. Acceleration and VelocityChange ignore mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

/// How the values of two touching colliders' materials combine.
enum class Combine { Average, Minimum, Multiply, Maximum };

/// Surface properties of a collider. One coefficient drives the solver:
/// contacts use `dynamicFriction` (`staticFriction` is kept for scenes).
struct PhysicMaterial {
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    Combine frictionCombine = Combine::Average;
    Combine bounceCombine = Combine::Average;
};
using PhysicMaterialPtr = std::shared_ptr<PhysicMaterial>;

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    RigidBody* rigidBody = nullptr;
    /// The hit collider's body's object if it has one, else the collider's object.
    SceneObject* object = nullptr;
};

class Physics3D : public System {
  public:
    explicit Physics3D(Engine& engine);
    ~Physics3D() override;

    /// The engine's instance; installs one on first use.
    static Physics3D& of(Engine& engine);

    // ---- world settings (persist across scene loads)
    Vec3 gravity() const { return m_gravity; }
    /// Also wakes every sleeping body.
    void setGravity(Vec3 g);
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool getIgnoreLayerCollision(int a, int b) const;
    /// Gravity back to (0, -9.81, 0) and every layer pair colliding (tests).
    void resetSettings();
    /// The default material of colliders without one.
    PhysicMaterial defaultMaterial;
    /// Pointer down/drag/up on colliders (on by default).
    bool pointerEvents = true;

    // ---- queries
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                 uint32_t layerMask = layers::kDefaultRaycastMask,
                 QueryTriggers triggers = QueryTriggers::Ignore);
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                 uint32_t layerMask = layers::kDefaultRaycastMask,
                 QueryTriggers triggers = QueryTriggers::Ignore) {
        return raycast(Ray{origin, direction.normalized()}, hit, maxDistance, layerMask, triggers);
    }
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                 uint32_t layerMask = layers::kDefaultRaycastMask,
                 QueryTriggers triggers = QueryTriggers::Ignore) {
        RaycastHit h;
        return raycast(Ray{origin, direction.normalized()}, h, maxDistance, layerMask, triggers);
    }
    /// Every hit along the ray, nearest first (one per collider). Returns the count.
    int raycastAll(const Ray& ray, std::vector<RaycastHit>& out, float maxDistance = kInfinity,
                   uint32_t layerMask = layers::kDefaultRaycastMask,
                   QueryTriggers triggers = QueryTriggers::Ignore);
    /// A sphere of `radius` swept along the ray; the first collider it touches.
    bool sphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = kInfinity,
                    uint32_t layerMask = layers::kDefaultRaycastMask,
                    QueryTriggers triggers = QueryTriggers::Ignore);
    /// The main camera's ray through a screen point (pixels, origin bottom
    /// left). False when there is no main camera.
    bool screenPointRaycast(Vec2 screenPos, RaycastHit& hit, float maxDistance = kInfinity,
                            uint32_t layerMask = layers::kDefaultRaycastMask,
                            QueryTriggers triggers = QueryTriggers::Ignore);
    /// Colliders overlapping a sphere / an oriented box (half extents), each
    /// once, triggers included by default. `out` is cleared; returns the count.
    int overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask = kAllLayers,
                      QueryTriggers triggers = QueryTriggers::Collide);
    int overlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, std::vector<Collider*>& out,
                   uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide) {
        std::vector<Collider*> out;
        overlapSphere(center, radius, out, layerMask, triggers);
        return out;
    }
    std::vector<Collider*> overlapBox(Vec3 center, Vec3 halfExtents, Quat orientation = {},
                                      uint32_t layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide) {
        std::vector<Collider*> out;
        overlapBox(center, halfExtents, orientation, out, layerMask, triggers);
        return out;
    }

    /// Applies pending additions, removals and transform changes now.
    void syncTransforms();

    // ---- System
    void beginFrame() override;
    void physicsStep(float dt) override;
    void frame() override;
    void sceneUnloading(Scene&) override;
    void sceneLoaded(Scene&) override;

    /// Number of bodies and colliders in the world (tests, benchmarks).
    int bodyCount() const;
    int colliderCount() const;

    struct World; // the Bullet side (physics_world.h)
    World& world() { return *m_world; }
    Engine& engine() const { return *m_engine; }

  private:
    friend class RigidBody;
    friend class Collider;
    friend class SpringJoint;
    friend class FixedJoint;

    Engine* m_engine;
    std::unique_ptr<World> m_world;
    Vec3 m_gravity{0, -9.81f, 0};
};

} // namespace fb
