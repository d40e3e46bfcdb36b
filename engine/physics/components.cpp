// RigidBody, the colliders and the joints: the component side of the 3D world.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

namespace fb {

namespace {
// Connects the rigid body, collider and joint components to the Bullet world. Enabling a component
// hands it to the world, and disabling it takes it out again if its stored system pointer is set.
// Force and velocity calls first let the world apply the body's settings, then act on the Bullet
// body and wake it when needed. For colliders, refreshGeometry compares the current fields, scale
// and mesh with those of the last build, calls a shape maker only on a difference, and then works
// out the placement relative to the body, or to the world when there is none.
Vec3 absV(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float maxAbs(Vec3 v) { return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z))); }
Physics3D::World* worldOf(Physics3D* sys) { return sys ? &sys->world() : nullptr; }
} // namespace

// ---------------------------------------------------------------- RigidBody
RigidBody::RigidBody() : m_impl((installBulletHeap(), std::make_unique<Impl>())) {
    // The Bullet body is created here with an empty shape and mass 1, before it joins a world, so
    // getters such as velocity() can read it without a null check.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &m_impl->empty, btVector3(0.1f, 0.1f, 0.1f));
    m_impl->rb = std::make_unique<btRigidBody>(info);
    m_impl->tag.body = this;
    m_impl->rb->setUserPointer(&m_impl->tag);
}

RigidBody::~RigidBody() = default;

void RigidBody::onEnable() { Physics3D::of(engine()).world().addBody(*this); }

void RigidBody::onDisable() {
    if (auto* w = worldOf(m_impl->sys)) w->removeBody(*this);
}

bool RigidBody::inWorld() const { return m_impl->inWorld; }

namespace {
// Returns null while the body has no system, which turns the setters and force calls into no-ops.
// Otherwise the settings are applied first, so the caller works on a Bullet body that matches the
// component's fields.
btRigidBody* live(RigidBody& b) {
    auto& bi = b.impl();
    if (!bi.sys) return nullptr;
    bi.sys->world().applySettings(b);
    return bi.rb.get();
}
} // namespace

Vec3 RigidBody::velocity() const { return fromBt(m_impl->rb->getLinearVelocity()); }
void RigidBody::setVelocity(Vec3 v) {
    if (auto* rb = live(*this)) {
        rb->setLinearVelocity(bt(v));
        // Only a nonzero velocity wakes the body; writing zero to a sleeping body leaves it
        // asleep.
        if (v != Vec3{}) rb->activate(true);
    }
}
Vec3 RigidBody::angularVelocity() const { return fromBt(m_impl->rb->getAngularVelocity()); }
void RigidBody::setAngularVelocity(Vec3 w) {
    if (auto* rb = live(*this)) {
        rb->setAngularVelocity(bt(w));
        if (w != Vec3{}) rb->activate(true);
    }
}
Vec3 RigidBody::pointVelocity(Vec3 p) const {
    const btRigidBody* rb = m_impl->rb.get();
    // Bullet expects the offset from the centre of mass in world axes, not a point in the body's
    // own space, and returns v + w x offset. With w = (0,0,2) and offset (1,0,0), the spin adds
    // (0,2,0).
    return fromBt(rb->getVelocityInLocalPoint(bt(p) - rb->getCenterOfMassPosition()));
}

Vec3 RigidBody::position() const {
    if (!m_impl->inWorld) return transform().position();
    const btTransform& t = m_impl->rb->getWorldTransform();
    // Bullet's origin is the centre of mass, so the rotated offset is taken off to get the
    // object's origin. Unrotated, with com (0,1,0) and a Bullet origin of (0,5,0), the result is
    // (0,4,0). The offset is rotated but not scaled.
    return fromBt(t.getOrigin()) - fromBt(t.getRotation()) * m_impl->com;
}
Quat RigidBody::rotation() const {
    if (!m_impl->inWorld) return transform().rotation();
    return fromBt(m_impl->rb->getWorldTransform().getRotation());
}

Vec3 RigidBody::centerOfMass() const { return m_impl->com; }
void RigidBody::setCenterOfMass(Vec3 local) {
    m_impl->comSet = true;
    m_impl->com = local;
    if (auto* w = worldOf(m_impl->sys)) w->markDirty(*this);
}
void RigidBody::resetCenterOfMass() {
    m_impl->comSet = false;
    if (auto* w = worldOf(m_impl->sys)) w->markDirty(*this);
}
Vec3 RigidBody::worldCenterOfMass() const {
    if (m_impl->inWorld) return fromBt(m_impl->rb->getCenterOfMassPosition());
    return transform().position() + transform().rotation() * m_impl->com;
}

// Only records the target; nothing moves here. A second call before the target is used replaces
// the first, and position and rotation have separate flags so either can be moved alone.
void RigidBody::movePosition(Vec3 p) {
    m_impl->movePos = true;
    m_impl->movePosTarget = p;
}
void RigidBody::moveRotation(Quat q) {
    m_impl->moveRot = true;
    m_impl->moveRotTarget = q;
}

void RigidBody::addForce(Vec3 f, ForceMode mode) {
    btRigidBody* rb = live(*this);
    if (!rb || isKinematic) return;
    switch (mode) {
    case ForceMode::Force:
        rb->applyCentralForce(bt(f));
        break;
    case ForceMode::Acceleration:
        // Bullet divides a force by the mass, so multiplying by it first cancels out: 10 along y
        // with mass 2 is applied as 20 and still accelerates the body by 10.
        rb->applyCentralForce(bt(f * mass));
        break;
    case ForceMode::Impulse:
        rb->applyCentralImpulse(bt(f));
        break;
    case ForceMode::VelocityChange:
        // Writing the velocity directly bypasses the linear factor that Bullet applies to forces
        // and impulses, so it is multiplied in here to keep locked axes still.
        rb->setLinearVelocity(rb->getLinearVelocity() + bt(f) * rb->getLinearFactor());
        break;
    }
    rb->activate(true);
}
void RigidBody::addRelativeForce(Vec3 f, ForceMode mode) { addForce(rotation() * f, mode); }

void RigidBody::addTorque(Vec3 t, ForceMode mode) {
    btRigidBody* rb = live(*this);
    if (!rb || isKinematic) return;
    switch (mode) {
    case ForceMode::Force:
        rb->applyTorque(bt(t));
        break;
    case ForceMode::Acceleration:
        // Summed up instead of passed to applyTorque, which would divide it by the inertia and
        // make the result depend on the body's mass distribution.
        m_impl->pendingAngAccel += t;
        break;
    case ForceMode::Impulse:
        rb->applyTorqueImpulse(bt(t));
        break;
    case ForceMode::VelocityChange:
        rb->setAngularVelocity(rb->getAngularVelocity() + bt(t) * rb->getAngularFactor());
        break;
    }
    rb->activate(true);
}
void RigidBody::addRelativeTorque(Vec3 t, ForceMode mode) { addTorque(rotation() * t, mode); }

void RigidBody::addForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
    btRigidBody* rb = live(*this);
    if (!rb || isKinematic) return;
    // Offset in world axes from the centre of mass; Bullet adds offset x force as torque. In the
    // two modes that multiply by mass, the linear part becomes independent of mass, but the spin
    // still depends on the inertia.
    const btVector3 rel = bt(p) - rb->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force:
        rb->applyForce(bt(f), rel);
        break;
    case ForceMode::Acceleration:
        rb->applyForce(bt(f * mass), rel);
        break;
    case ForceMode::Impulse:
        rb->applyImpulse(bt(f), rel);
        break;
    case ForceMode::VelocityChange:
        rb->applyImpulse(bt(f * mass), rel);
        break;
    }
    rb->activate(true);
}

void RigidBody::addExplosionForce(float force, Vec3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    const Vec3 c = worldCenterOfMass();
    const float dist = Vec3::distance(c, position);
    if (radius > 0 && dist > radius) return;
    // Linear falloff, with a radius of zero or less meaning unlimited range and full strength. The
    // upwards modifier lowers the origin for the direction only, not for the distance. With the
    // centre at (3,0,0), the blast at the origin, radius 6, force 100 and modifier 4, falloff is
    // 0.5, the direction is (0.6,0.8,0) and the applied vector is (30,40,0).
    const float falloff = radius > 0 ? 1.0f - dist / radius : 1.0f;
    Vec3 dir = (c - (position - Vec3{0, upwardsModifier, 0})).normalized();
    // A centre exactly on the lowered origin gives no direction, so the push goes straight up.
    if (dir == Vec3{}) dir = Vec3::up();
    addForce(dir * (force * falloff), mode);
}

void RigidBody::sleep() {
    if (!m_impl->inWorld) return;
    btRigidBody* rb = m_impl->rb.get();
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    // Velocities are cleared first so the body does not resume its old motion on waking. The
    // forced call sets the state even where the ordinary setter would refuse, as with deactivation
    // disabled.
    rb->forceActivationState(ISLAND_SLEEPING);
}
void RigidBody::wakeUp() {
    if (m_impl->inWorld) m_impl->rb->activate(true);
}
bool RigidBody::isSleeping() const { return m_impl->rb->getActivationState() == ISLAND_SLEEPING; }

// ---------------------------------------------------------------- Collider
Collider::Collider(Kind kind) : m_kind(kind), m_impl(std::make_unique<Impl>()) {}
Collider::~Collider() = default;

void Collider::onEnable() { Physics3D::of(engine()).world().addCollider(*this); }
void Collider::onDisable() {
    if (auto* w = worldOf(m_impl->sys)) w->removeCollider(*this);
}

RigidBody* Collider::attachedRigidBody() const { return m_impl->body; }
SceneObject& Collider::hitObject() const { return m_impl->body ? m_impl->body->object() : object(); }

Bounds Collider::bounds() const {
    const auto& ci = *m_impl;
    Bounds b;
    if (!ci.shape || !ci.sys) return b;
    btTransform t = ci.local;
    if (ci.body) {
        const auto& bi = ci.body->impl();
        // For a collider with a body, local is relative to the object's origin, while Bullet's
        // transform sits at the centre of mass, so the chain steps back by com before applying it.
        // Without a body, local is already the world pose.
        t = bi.rb->getWorldTransform() * btTransform(btQuaternion::getIdentity(), bt(-bi.com)) * ci.local;
    }
    btVector3 lo, hi;
    ci.shape->getAabb(t, lo, hi);
    b.center = fromBt((lo + hi) * 0.5f);
    b.extents = fromBt((hi - lo) * 0.5f);
    return b;
}

// ---------------------------------------------------------------- shape makers
// One per collider kind: `signature` lists what the kind's shape depends on
// (besides scale and the material), `make` builds it at a scale. A shape is
// rebuilt only when its signature or scale changed, so refreshing an
// unchanged collider (or toggling its body kinematic) allocates nothing.
namespace {
using Signature = ShapeSignature;
using ShapePtr = std::shared_ptr<btCollisionShape>;

Signature signature(const BoxCollider& b) { return {b.center, {b.size.x, b.size.y, b.size.z}}; }
Signature signature(const SphereCollider& s) { return {s.center, {s.radius}}; }
Signature signature(const CapsuleCollider& c) { return {c.center, {c.radius, c.height, float(c.direction)}}; }
/// A triangle mesh on a dynamic body falls back to its hull, so only a
/// concave mesh depends on whether its body is dynamic.
Signature signature(const MeshCollider& m, bool dynamic) {
    return {{}, {m.convex ? 1.0f : 0.0f, !m.convex && dynamic ? 1.0f : 0.0f}};
}

ShapePtr make(const BoxCollider& b, Vec3 s, float& volume) {
    // The floor keeps a zero or flat size from producing a degenerate box.
    const Vec3 half = Vec3::max(absV(Vec3::scale(b.size, s)) * 0.5f, Vec3{1e-4f, 1e-4f, 1e-4f});
    auto box = std::make_shared<btBoxShape>(bt(half));
    // The margin shrinks with the thinnest side so it cannot swallow a thin box. Size (0.2,1,0.2)
    // at scale 1 has half extents (0.1,0.5,0.1), a margin of 0.02 and a volume of 0.04.
    box->setMargin(std::min(0.04f, 0.2f * std::min(half.x, std::min(half.y, half.z))));
    volume = 8 * half.x * half.y * half.z;
    return box;
}

ShapePtr make(const SphereCollider& c, Vec3 s, float& volume) {
    const float r = std::max(1e-4f, std::fabs(c.radius) * maxAbs(s));
    volume = 4.18879f * r * r * r;
    return std::make_shared<btSphereShape>(r);
}

ShapePtr make(const CapsuleCollider& k, Vec3 s, float& volume) {
    const int axis = std::clamp(k.direction, 0, 2);
    const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
    const float r = std::max(1e-4f, std::fabs(k.radius) * std::max(s[o1], s[o2]));
    // Bullet wants the length between the cap centres, so both radii come off the full height.
    // Radius 0.5 and height 2 leave 1; a height below the diameter leaves 0, which is a sphere.
    const float cyl = std::max(0.0f, std::fabs(k.height) * s[axis] - 2 * r);
    volume = kPi * r * r * cyl + 4.18879f * r * r * r;
    if (axis == 0) return std::make_shared<btCapsuleShapeX>(r, cyl);
    if (axis == 2) return std::make_shared<btCapsuleShapeZ>(r, cyl);
    return std::make_shared<btCapsuleShape>(r, cyl);
}

/// A hull of the mesh's vertices, or (static and kinematic only) its triangles.
ShapePtr make(const MeshCollider& m, Collider::Impl& ci, Vec3 s, bool dynamic, bool meshChanged, Log& log,
              float& volume) {
    // Recorded before the early returns, so a null or empty mesh is not seen as changed again on
    // every refresh.
    ci.builtMesh = m.mesh.get();
    ci.builtMeshVersion = m.mesh ? m.mesh->version() : 0;
    if (!m.mesh || m.mesh->positions.empty()) return nullptr;
    const auto& pos = m.mesh->positions;
    Bounds bb{pos[0], {}};
    for (const Vec3& p : pos)
        bb.encapsulate(p);
    const Vec3 size = Vec3::scale(bb.size(), s);
    // The volume is that of the scaled bounding box, not of the mesh itself, with a floor so a
    // flat mesh still has a positive value.
    volume = std::max(1e-9f, size.x * size.y * size.z);
    bool convex = m.convex;
    if (!convex && dynamic) {
        log.warn("MeshCollider on '", m.object().name(),
                 "': a dynamic body needs a convex mesh; using its hull");
        convex = true;
    }
    if (convex) {
        auto hull = std::make_shared<btConvexHullShape>(&pos[0].x, int(pos.size()), int(sizeof(Vec3)));
        hull->optimizeConvexHull();
        hull->setLocalScaling(bt(s));
        hull->setMargin(std::min(0.01f, 0.1f * std::max(1e-4f, std::min(size.x, std::min(size.y, size.z)))));
        ci.triangles.reset();
        ci.bvh.reset();
        return hull;
    }
    const auto& tris = m.mesh->triangles();
    if (tris.size() < 3) return nullptr;
    // The tree is built from unscaled vertices, so a change of scale alone reuses it. The hull
    // branch clears it, so going back to triangles builds a new one.
    if (!ci.bvh || meshChanged) {
        auto tm = std::make_shared<btTriangleMesh>();
        for (size_t i = 0; i + 2 < tris.size(); i += 3)
            tm->addTriangle(bt(pos[tris[i]]), bt(pos[tris[i + 1]]), bt(pos[tris[i + 2]]), false);
        // The tree shape only points at the triangle data, so the collider must hold on to it as
        // well.
        ci.triangles = tm;
        ci.bvh = std::make_shared<btBvhTriangleMeshShape>(tm.get(), true);
    }
    if (s == Vec3::one()) return ci.bvh;
    // The scaled wrapper keeps the unscaled tree (and its triangles) alive.
    auto tri = ci.triangles;
    auto bvh = ci.bvh;
    return ShapePtr(new btScaledBvhTriangleMeshShape(bvh.get(), bt(s)), [tri, bvh](btCollisionShape* p) {
        delete static_cast<btScaledBvhTriangleMeshShape*>(p);
    });
}
} // namespace

// Rebuilds the collider's shape when its fields or scale changed and
// recomputes its placement when its transform changed. True when the body
// (or the own object) must be rebuilt or moved.
bool Physics3D::World::refreshGeometry(Collider& c) {
    auto& ci = c.impl();
    const PhysicMaterial& mat = c.material ? *c.material : sys.defaultMaterial;
    // Material values are copied on every call and do not count as a change, so editing friction
    // never rebuilds a shape.
    ci.friction = mat.dynamicFriction;
    ci.restitution = mat.bounciness;
    ci.frictionCombine = mat.frictionCombine;
    ci.bounceCombine = mat.bounceCombine;
    ci.builtMaterial = c.material.get();

    bool changed = false;
    if (ci.builtTrigger != c.isTrigger) {
        ci.builtTrigger = c.isTrigger;
        markDirty(c); // own object and body membership change
        changed = true;
    }
    const bool dynamic = isDynamic(ci.body);
    Signature sig;
    bool meshChanged = false;
    switch (c.kind()) {
    case Collider::Kind::Box:
        sig = signature(static_cast<BoxCollider&>(c));
        break;
    case Collider::Kind::Sphere:
        sig = signature(static_cast<SphereCollider&>(c));
        break;
    case Collider::Kind::Capsule:
        sig = signature(static_cast<CapsuleCollider&>(c));
        break;
    case Collider::Kind::Mesh: {
        auto& m = static_cast<MeshCollider&>(c);
        sig = signature(m, dynamic);
        // The version catches a mesh edited in place, where the pointer stays the same.
        meshChanged = m.mesh.get() != ci.builtMesh || (m.mesh && m.mesh->version() != ci.builtMeshVersion);
        break;
    }
    }
    const bool moved = c.transform().hasChanged || !ci.built;
    const Vec3 scale = moved ? c.transform().lossyScale() : ci.scale;
    const bool rebuild = !ci.built || scale != ci.scale || !(sig == ci.sig) || meshChanged;
    if (rebuild) {
        ci.sig = sig;
        ci.scale = scale;
        // Shapes get the absolute scale, while ci.scale keeps its sign for the centre offset: at x
        // scale -2, a centre x of 1 lands at -2 and the size still doubles.
        const Vec3 s = absV(scale);
        ShapePtr shape;
        switch (c.kind()) {
        case Collider::Kind::Box:
            shape = make(static_cast<BoxCollider&>(c), s, ci.volume);
            break;
        case Collider::Kind::Sphere:
            shape = make(static_cast<SphereCollider&>(c), s, ci.volume);
            break;
        case Collider::Kind::Capsule:
            shape = make(static_cast<CapsuleCollider&>(c), s, ci.volume);
            break;
        case Collider::Kind::Mesh:
            shape = make(static_cast<MeshCollider&>(c), ci, s, dynamic, meshChanged, engine.log(), ci.volume);
            break;
        }
        if (shape) shape->setUserPointer(&c);
        ci.shape = shape;
        ci.built = true;
        changed = true;
        // A collider left without a shape cannot stay in the Bullet world as its own object.
        if (!shape && ci.inWorld) {
            world.removeCollisionObject(ci.obj.get());
            ci.inWorld = false;
        }
    }
    // The centre is part of the signature, so editing it counts as a rebuild and also reaches the
    // placement below.
    if (moved || rebuild) {
        const Vec3 sc = Vec3::scale(sig.center, ci.scale);
        const Transform& t = c.transform();
        btTransform local;
        Vec3 lc;
        if (ci.body && &ci.body->object() == &c.object()) {
            lc = sc;
            local = bt(lc, Quat{});
        } else if (ci.body) {
            const Transform& bt0 = ci.body->transform();
            const Quat inv = bt0.rotation().inverse();
            const Quat relRot = inv * t.rotation();
            // Pose relative to the body, in world units because only its rotation and position are
            // undone. With the body at (1,0,0), the collider at (1,2,0), no rotation and a scaled
            // centre of (0,0.5,0), the result is (0,2.5,0).
            lc = inv * (t.position() - bt0.position()) + relRot * sc;
            local = bt(lc, relRot);
        } else {
            const Quat rot = t.rotation();
            lc = t.position() + rot * sc;
            local = bt(lc, rot);
        }
        // A collider that moves together with its body keeps the same local pose, so it reports no
        // change unless the comparison, which is exact, finds a difference.
        if (!(local == ci.local)) {
            ci.local = local;
            changed = true;
        }
        ci.localCenter = lc;
    }
    return changed;
}

// ---------------------------------------------------------------- joints
Joint::Joint() : m_impl(std::make_unique<Impl>()) {}
Joint::~Joint() = default;

void Joint::onEnable() { Physics3D::of(engine()).world().addJoint(*this); }
void Joint::onDisable() {
    if (auto* w = worldOf(m_impl->sys)) w->removeJoint(*this);
}

} // namespace fb
