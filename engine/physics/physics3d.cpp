// Physics3D: settings, queries and pointer routing over the Bullet world.
#include "engine/core/camera.h"
#include "engine/core/hook_call.h"
#include "engine/physics/physics_world.h"

#include <algorithm>

namespace fb {

namespace {
// Answers ray, sweep and overlap queries on the Bullet world and routes pointer presses to the
// objects they hit. A query first calls syncTransforms(), so it sees moves made by game code since
// the last step, then hands Bullet a callback struct built around a QueryFilter. The filter
// rejects whole objects early by tag and trigger state, then maps a reported hit back to its
// Collider and checks that collider's layer. Results go through World::fillHit(). Settings changes
// made here are stored in the world, and layer changes take effect at its next flush().
constexpr float kMaxRayLength = 1e5f;

// Gives Bullet a finite segment to test: an infinite distance becomes 100000, and a negative one
// such as -5 becomes 0.
float rayLength(float maxDistance) { return std::clamp(maxDistance, 0.0f, kMaxRayLength); }
// Bit n of the mask stands for layer n, so mask 4 (binary 100) accepts a collider on layer 2 and
// rejects one on layer 1.
bool layerIn(uint32_t mask, const Collider* c) { return (mask >> c->object().layer()) & 1u; }
} // namespace

Physics3D::Physics3D(Engine& engine) : m_engine(&engine) { m_world = std::make_unique<World>(*this); }
// Defaulted here because unique_ptr needs the complete World type to destroy it, and the class
// header may know it only by name.
Physics3D::~Physics3D() = default;

Physics3D& Physics3D::of(Engine& engine) { return engine.systemOrAdd<Physics3D>(); }

// Bullet's own setGravity passes the new value on to active bodies only, so the loop also sets it
// on sleeping bodies that use gravity. Bodies in the world are woken, or one asleep in mid-air or
// on a floor would ignore the change.
void Physics3D::setGravity(Vec3 g) {
    m_gravity = g;
    m_world->world.setGravity(bt(g));
    for (RigidBody* b : m_world->bodies) {
        auto& bi = b->impl();
        if (bi.aGravity) bi.rb->setGravity(bt(g));
        if (bi.inWorld) bi.rb->activate(true);
    }
}

void Physics3D::ignoreLayerCollision(int a, int b, bool ignore) {
    // The matrix stores "collides", hence the negation. The pair filter is consulted when a pair
    // forms, so existing pairs keep the old rule until flush() refreshes the proxies; the flag
    // asks for that only when the matrix reports a change.
    if (m_world->layers.set(a, b, !ignore)) m_world->filterChanged = true;
}

bool Physics3D::getIgnoreLayerCollision(int a, int b) const { return m_world->layers.ignored(a, b); }

void Physics3D::resetSettings() {
    setGravity({0, -9.81f, 0});
    m_world->layers.reset();
    m_world->filterChanged = true;
}

int Physics3D::bodyCount() const { return int(m_world->bodies.size()); }
int Physics3D::colliderCount() const { return int(m_world->colliders.size()); }

// ---------------------------------------------------------------- System
void Physics3D::physicsStep(float dt) { m_world->step(dt); }
// Ends queued by removals between two physics steps go out here instead of waiting for the next
// step.
void Physics3D::frame() { m_world->deliverRemovedEnds(); }
void Physics3D::sceneUnloading(Scene& scene) { m_world->unloadScene(scene); }
// unloadScene() set this flag, which stops purgePairs() from queueing ends. Clearing it turns
// those events on again for the new scene.
void Physics3D::sceneLoaded(Scene&) { m_world->unloading = false; }

// Brings Bullet up to date with the transforms before a query. It leaves hasChanged set on
// purpose: step() still has to see the change, for instance to wake what touches a moved static
// collider, and clears the flag itself.
void Physics3D::syncTransforms() {
    World& w = *m_world;
    w.flush();
    for (RigidBody* b : w.bodies)
        if (b->transform().hasChanged && b->impl().inWorld) w.teleport(*b);
    for (Collider* c : w.statics)
        if (c->transform().hasChanged) {
            w.refreshGeometry(*c);
            w.placeOwnObject(*c);
        }
    // Refreshing geometry may have marked colliders or bodies dirty, so a second flush applies
    // that before the query runs.
    w.flush();
}

// ---------------------------------------------------------------- queries
bool Physics3D::World::accepts(const btCollisionObject* o, uint32_t, QueryTriggers triggers) const {
    auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
    if (!tag) return false;
    return !(tag->trigger && triggers == QueryTriggers::Ignore);
}

void Physics3D::World::fillHit(RaycastHit& hit, Collider* c, Vec3 point, Vec3 normal, float distance) const {
    hit.point = point;
    hit.normal = normal.normalized();
    hit.distance = distance;
    hit.collider = c;
    // The body is null for a static collider; hitObject() picks the object to report.
    hit.rigidBody = c->impl().body;
    hit.object = &c->hitObject();
}

namespace {
// Bullet marks a compound's child with shape part -1 and puts the child index in the triangle
// field. Other values describe mesh triangles and give -1, which colliderOfObject() treats as "no
// child".
int childOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info && info->m_shapePart == -1 ? info->m_triangleIndex : -1;
}

/// What every query keeps: objects on the mask's layers, triggers when asked.
struct QueryFilter {
    const Physics3D::World& world;
    uint32_t mask;
    QueryTriggers triggers;
    bool broadphase(btBroadphaseProxy* p) const {
        return world.accepts(static_cast<btCollisionObject*>(p->m_clientObject), mask, triggers);
    }
    /// The collider behind a hit, or null when the query does not take it.
    Collider* accept(const btCollisionObject* o, int child) const {
        Collider* c = colliderOfObject(o, child);
        if (!c || !layerIn(mask, c) || (c->impl().builtTrigger && triggers == QueryTriggers::Ignore))
            return nullptr;
        return c;
    }
};

// Keeps the nearest accepted collider. Returning the unchanged fraction for a rejected one leaves
// the ray at full length, so a filtered object does not hide what lies behind it.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(QueryFilter f, btVector3 a, btVector3 b) : ClosestRayResultCallback(a, b), filter(f) {}
    QueryFilter filter;
    Collider* hit = nullptr;
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.broadphase(p); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Collider* c = filter.accept(r.m_collisionObject, childOf(r.m_localShapeInfo));
        if (!c) return m_closestHitFraction;
        // Bullet reports a hit here only if it is nearer than the current closest fraction, so the
        // last accepted collider is the nearest one.
        hit = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

// Collects one hit per collider. A mesh or a compound may report the same collider several times,
// and the nearest of those is kept.
struct AllRays : btCollisionWorld::RayResultCallback {
    AllRays(QueryFilter f, btVector3 a, btVector3 b, std::vector<RaycastHit>& out)
        : filter(f), from(a), to(b), out(out) {}
    QueryFilter filter;
    btVector3 from, to;
    std::vector<RaycastHit>& out;
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.broadphase(p); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Collider* c = filter.accept(r.m_collisionObject, childOf(r.m_localShapeInfo));
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        // Some shapes report the normal in the object's own frame; it is then rotated into world
        // space.
        const btVector3 n = normalInWorld
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const float len = (to - from).length();
        RaycastHit h;
        filter.world.fillHit(h, c, fromBt(from.lerp(to, r.m_hitFraction)), fromBt(n), r.m_hitFraction * len);
        auto it = std::find_if(out.begin(), out.end(), [c](const RaycastHit& x) { return x.collider == c; });
        if (it == out.end())
            out.push_back(h);
        else if (h.distance < it->distance)
            *it = h;
        // The fraction is left at its starting value, so Bullet does not shorten the ray and
        // farther objects are still reported.
        return m_closestHitFraction; // keep going
    }
};

// The sweep counterpart of ClosestRay, with the same rule that a rejected collider leaves the
// closest fraction alone.
struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
    ClosestSweep(QueryFilter f, btVector3 a, btVector3 b) : ClosestConvexResultCallback(a, b), filter(f) {}
    QueryFilter filter;
    Collider* hit = nullptr;
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.broadphase(p); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        Collider* c = filter.accept(r.m_hitCollisionObject, childOf(r.m_localShapeInfo));
        if (!c) return m_closestHitFraction;
        hit = c;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

// Gathers distinct colliders that touch a probe object. Bullet may pass the probe as either side,
// and its missing user pointer tells which one it is.
struct Overlap : btCollisionWorld::ContactResultCallback {
    Overlap(QueryFilter f, std::vector<Collider*>& out) : filter(f), out(out) {}
    QueryFilter filter;
    std::vector<Collider*>& out;
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.broadphase(p); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet also reports points that are merely close. A positive distance is a gap, so only
        // touching or penetrating shapes count.
        if (cp.getDistance() > 0) return 0;
        // The query object has no tag; the other side is the world's.
        const bool firstIsQuery = w0->getCollisionObject()->getUserPointer() == nullptr;
        Collider* c = firstIsQuery ? filter.accept(w1->getCollisionObject(), i1)
                                   : filter.accept(w0->getCollisionObject(), i0);
        if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        return 0;
    }
};
} // namespace

bool Physics3D::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                        QueryTriggers triggers) {
    syncTransforms();
    const Vec3 dir = ray.direction.normalized();
    const float len = rayLength(maxDistance);
    const btVector3 from = bt(ray.origin), to = bt(ray.origin + dir * len);
    ClosestRay cb({*m_world, layerMask, triggers}, from, to);
    m_world->world.rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.hit) return false;
    // The hit fraction runs from 0 to 1 along the segment: with a length of 100 and a fraction of
    // 0.25 the distance is 25.
    m_world->fillHit(hit, cb.hit, fromBt(cb.m_hitPointWorld), fromBt(cb.m_hitNormalWorld),
                     cb.m_closestHitFraction * len);
    return true;
}

int Physics3D::raycastAll(const Ray& ray, std::vector<RaycastHit>& out, float maxDistance, uint32_t layerMask,
                          QueryTriggers triggers) {
    syncTransforms();
    out.clear();
    const Vec3 dir = ray.direction.normalized();
    const float len = rayLength(maxDistance);
    const btVector3 from = bt(ray.origin), to = bt(ray.origin + dir * len);
    AllRays cb({*m_world, layerMask, triggers}, from, to, out);
    m_world->world.rayTest(from, to, cb);
    // Bullet reports hits in tree order, not by distance, so they are sorted nearest first.
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return int(out.size());
}

bool Physics3D::sphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, QueryTriggers triggers) {
    syncTransforms();
    const Vec3 dir = ray.direction.normalized();
    const float len = rayLength(maxDistance);
    // The floor keeps a zero or negative radius from producing a degenerate shape.
    btSphereShape sphere(std::max(radius, 1e-4f));
    const btTransform from(btQuaternion::getIdentity(), bt(ray.origin));
    const btTransform to(btQuaternion::getIdentity(), bt(ray.origin + dir * len));
    ClosestSweep cb({*m_world, layerMask, triggers}, from.getOrigin(), to.getOrigin());
    m_world->world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.hasHit() || !cb.hit) return false;
    // The distance is how far the sphere's centre travelled, not the distance from the origin to
    // the contact point.
    m_world->fillHit(hit, cb.hit, fromBt(cb.m_hitPointWorld), fromBt(cb.m_hitNormalWorld),
                     cb.m_closestHitFraction * len);
    return true;
}

bool Physics3D::screenPointRaycast(Vec2 screenPos, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                                   QueryTriggers triggers) {
    Camera* cam = Camera::main(*m_engine);
    if (!cam) return false;
    return raycast(cam->screenPointToRay(screenPos), hit, maxDistance, layerMask, triggers);
}

int Physics3D::overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                             QueryTriggers triggers) {
    syncTransforms();
    out.clear();
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is never added to the world and carries no user pointer, which Overlap relies on
    // to recognise it.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    Overlap cb({*m_world, layerMask, triggers}, out);
    m_world->world.contactTest(&probe, cb);
    return int(out.size());
}

int Physics3D::overlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, std::vector<Collider*>& out,
                          uint32_t layerMask, QueryTriggers triggers) {
    syncTransforms();
    out.clear();
    btBoxShape box(bt(Vec3::max(halfExtents, {1e-4f, 1e-4f, 1e-4f})));
    box.setMargin(0);
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(bt(center, orientation.normalized()));
    Overlap cb({*m_world, layerMask, triggers}, out);
    m_world->world.contactTest(&probe, cb);
    return int(out.size());
}

// ---------------------------------------------------------------- pointer
void Physics3D::beginFrame() {
    if (pointerEvents) m_world->routePointer();
}

// Follows one press from down to up. The object hit on the down frame receives the later drags and
// the release, even when the pointer has left it.
void Physics3D::World::routePointer() {
    Input& in = engine.input();
    const bool down = in.pointerDown(), up = in.pointerUp();
    if (!down && !up && !pressed) return;
    const Vec2 pos = in.pointerPosition();
    auto send = [&](SceneObject* o, const char* hook, const PointerEvent& ev, auto fn) {
        // A hook may add or remove components, so the loop rereads the size and holds a shared
        // pointer to the component while it runs.
        for (size_t i = 0; i < o->components().size(); ++i) {
            std::shared_ptr<Component> keep = o->components()[i];
            Component* c = keep.get();
            if (c->destroyed() || !c->isActiveAndEnabled()) continue;
            callHook(engine, c, hook, [&] { fn(c, ev); });
        }
    };
    PointerEvent ev;
    ev.position = pos;
    if (down) {
        // Forgets the old target first, so a press on empty space leaves no object to receive
        // drags.
        pressed.reset();
        RaycastHit hit;
        if (sys.screenPointRaycast(pos, hit)) {
            pressed = hit.object;
            pressPosition = lastPointer = pos;
            ev.pressPosition = pos;
            ev.worldPosition = hit.point;
            send(hit.object, "onPointerDown", ev,
                 [](Component* c, const PointerEvent& e) { c->onPointerDown(e); });
        }
    } else if (SceneObject* o = pressed.get(); o && in.pointerHeld() && pos != lastPointer) {
        // The delta is measured from the last position sent: moving from (10, 10) to (14, 9) gives
        // (4, -1).
        ev.delta = pos - lastPointer;
        ev.pressPosition = pressPosition;
        lastPointer = pos;
        RaycastHit hit;
        // When the ray misses everything, worldPosition keeps its default value while the drag is
        // still sent.
        if (sys.screenPointRaycast(pos, hit)) ev.worldPosition = hit.point;
        send(o, "onDrag", ev, [](Component* c, const PointerEvent& e) { c->onDrag(e); });
    }
    // Tested separately from the down branch, so a press and release within one frame sends both
    // hooks in order.
    if (up) {
        if (SceneObject* o = pressed.get()) {
            ev.delta = pos - lastPointer;
            ev.pressPosition = pressPosition;
            send(o, "onPointerUp", ev, [](Component* c, const PointerEvent& e) { c->onPointerUp(e); });
        }
        pressed.reset();
    }
}

} // namespace fb
