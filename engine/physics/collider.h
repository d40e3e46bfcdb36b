// Colliders: the shapes of the 3D physics world.
//
//   auto& box = pin.add<fb::BoxCollider>();
//   box.size = {0.2f, 1, 0.2f};
//   zone.add<fb::SphereCollider>().isTrigger = true;
//
// Contracts
//  - A collider belongs to the body of its nearest ancestor (itself included)
//    that has a RigidBody; colliders on child objects compound into that
//    body. A collider with no body above it is static.
//  - Sizes are in the object's local space and scale with its lossy scale
//    (spheres by the largest axis, capsules' radius by the larger of the two
//    other axes).
//  - Fields are plain; changes (also `isTrigger`, `material`, a parent's
//    scale) apply before the next step or query. Disabling the component
//    (setEnabled(false)) takes it out of the world.
//  - A trigger reports onTriggerEnter/Stay/Exit and pushes nothing. Pairs
//    where neither side has a rigid body report nothing.
//  - `material` null means the system's default material.
//  - MeshCollider: `convex` builds a hull of the mesh's vertices; otherwise
//    a triangle mesh, which only static colliders and kinematic bodies may
//    use (on a dynamic body it falls back to the hull, with a warning).
#pragma once

#include "engine/core/component.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh.h"

#include <memory>

namespace fb {

class Collider : public Component {
  public:
    enum class Kind { Box, Sphere, Capsule, Mesh };
    explicit Collider(Kind kind);
    ~Collider() override;

    bool isTrigger = false;
    PhysicMaterialPtr material;

    Kind kind() const { return m_kind; }
    /// The body this collider belongs to, or nullptr (static or not in a world).
    RigidBody* attachedRigidBody() const;
    /// The object a hit on this collider reports (the body's object, else its own).
    SceneObject& hitObject() const;
    /// World-space bounds (zero size when not in a world).
    Bounds bounds() const;

    void onEnable() override;
    void onDisable() override;

    struct Impl;
    Impl& impl() const { return *m_impl; }

  private:
    Kind m_kind;
    std::unique_ptr<Impl> m_impl;
};

class BoxCollider : public Collider {
  public:
    BoxCollider() : Collider(Kind::Box) {}
    Vec3 center;
    Vec3 size{1, 1, 1};
};

class SphereCollider : public Collider {
  public:
    SphereCollider() : Collider(Kind::Sphere) {}
    Vec3 center;
    float radius = 0.5f;
};

class CapsuleCollider : public Collider {
  public:
    CapsuleCollider() : Collider(Kind::Capsule) {}
    Vec3 center;
    float radius = 0.5f;
    float height = 2.0f; // end to end, caps included
    int direction = 1;   // axis: 0 x, 1 y, 2 z
};

class MeshCollider : public Collider {
  public:
    MeshCollider() : Collider(Kind::Mesh) {}
    MeshPtr mesh;
    bool convex = false;
};

} // namespace fb
