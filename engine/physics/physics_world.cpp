// The 3D world: registration, the fixed step, contact bookkeeping and delivery.
#include "engine/physics/physics_world.h"

#include "engine/physics/deliver.h"

#include "engine/physics/recycling_heap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cmath>

namespace fb {

namespace {
// Keeps the Bullet world in step with the scene and turns Bullet's contacts into begin, stay and
// end calls on components. Bodies and colliders register here and are marked dirty; flush() later
// builds their Bullet objects, colliders before bodies. step() applies settings and moves, runs
// Bullet once, writes poses back, then collects touching pairs, compares them with the previous
// list and delivers the events. That list, prev, is shared with removal, waking and scene
// unloading, and must stay in key order. Hooks can change the world during delivery, so removed
// pairs wait in their own queue.
constexpr float kTouchBegin = 0.005f; // a new pair counts as touching at this separation
constexpr float kTouchKeep = 0.02f;   // a touching pair stays touching up to this one

/// Friction and bounce of a new contact point from both colliders' materials.
bool materialCallback(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                      const btCollisionObjectWrapper* w1, int, int i1) {
    Collider* c0 = colliderOfObject(w0->getCollisionObject(), i0);
    Collider* c1 = colliderOfObject(w1->getCollisionObject(), i1);
    // Without a collider on both sides, as with an overlap query's untagged probe, Bullet's own
    // combined values stay in place.
    if (!c0 || !c1) return false;
    const auto& a = c0->impl();
    const auto& b = c1->impl();
    // When the two materials ask for different modes, the one with the greater enum value wins, so
    // the result does not depend on which object comes first.
    cp.m_combinedFriction = combine(std::max(a.frictionCombine, b.frictionCombine), a.friction, b.friction);
    cp.m_combinedRestitution =
        combine(std::max(a.bounceCombine, b.bounceCombine), a.restitution, b.restitution);
    return true;
}
} // namespace

// ---------------------------------------------------------------- helpers
namespace {
void* bulletAlloc(size_t bytes) { return RecyclingHeap::bullet().allocate(bytes); }
void bulletFree(void* p) { RecyclingHeap::bullet().release(p); }
} // namespace

void installBulletHeap() {
    // The unaligned hook: Bullet keeps its own alignment wrapper around it, so
    // a block it allocated earlier with malloc comes back as the malloc pointer.
    static const bool installed = [] {
        btAlignedAllocSetCustom(&bulletAlloc, &bulletFree);
        return true;
    }();
    (void)installed;
}

// With 0.4 and 0.6, Average gives 0.5, Minimum 0.4, Multiply 0.24 and Maximum 0.6. A mode outside
// the enum falls through and returns the first value.
float combine(Combine mode, float a, float b) {
    switch (mode) {
    case Combine::Average:
        return (a + b) * 0.5f;
    case Combine::Minimum:
        return std::min(a, b);
    case Combine::Multiply:
        return a * b;
    case Combine::Maximum:
        return std::max(a, b);
    }
    return a;
}

// Reads the kinematic state last applied to Bullet, not the public field, so the pair filter
// agrees with the flags Bullet has at that moment. A null body, meaning a static collider, is not
// dynamic.
bool isDynamic(const RigidBody* b) { return b && !b->impl().aKinematic; }

// A tag without a collider is a body's main object and uses the body object's layer; a tag with
// one uses that collider's object. A tag with neither falls back to layer 0.
int layerOf(const ObjectTag& t) {
    if (!t.collider && t.body) return t.body->object().layer();
    return t.collider ? t.collider->object().layer() : 0;
}

// Finds the component behind a Bullet object. A collider with its own object is named by the tag
// directly; for a body, the compound child index selects from solids, which therefore has to keep
// the order in which children were added.
Collider* colliderOfObject(const btCollisionObject* o, int childIndex) {
    auto* tag = o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    if (!tag->body) return nullptr;
    const auto& solids = tag->body->impl().solids;
    if (solids.empty()) return nullptr;
    if (childIndex >= 0 && size_t(childIndex) < solids.size()) return solids[size_t(childIndex)];
    // A body using one shape directly has no child index, and a mesh may pass a triangle number
    // instead. An index outside the list falls back to the first solid.
    return solids[0];
}

// Bullet places a rigid body at its centre of mass, while the transform is the object's origin.
// With com (0, 1, 0) and the object unrotated at (0, 5, 0), the body sits at (0, 6, 0).
// writeBack() does the reverse.
btTransform bodyFrame(const RigidBody& b, Vec3 objPos, Quat objRot) {
    return bt(objPos + objRot * b.impl().com, objRot);
}

// ---------------------------------------------------------------- World
Physics3D::World::World(Physics3D& owner) : sys(owner), engine(owner.engine()) {
    filter.w = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Bullet now refreshes bounds of active objects only, so code that moves a sleeping or static
    // object has to call updateSingleAabb() itself.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(bt(owner.gravity()));
    // This is a global Bullet hook, called for contacts where an object has
    // CF_CUSTOM_MATERIAL_CALLBACK set. That is why placeOwnObject() and rebuildBody() both set the
    // flag.
    gContactAddedCallback = &materialCallback;
    bodies.reserve(256);
    colliders.reserve(256);
    statics.reserve(128);
    prev.reserve(512);
    curr.reserve(512);
    events.reserve(512);
    removedEnds.reserve(32);
    removedScratch.reserve(32);
    scratchHits.reserve(32);
    scratchColliders.reserve(32);
}

// The components can outlive the world, so their sys pointers are cleared. Joints go first because
// their constraints refer to the rigid bodies, and then bodies and colliders leave Bullet before
// it is destroyed.
Physics3D::World::~World() {
    removedEnds.clear();
    for (Joint* j : joints) {
        releaseJoint(*j);
        j->impl().sys = nullptr;
    }
    for (RigidBody* b : bodies) {
        auto& bi = b->impl();
        if (bi.inWorld) world.removeRigidBody(bi.rb.get());
        bi.inWorld = false;
        bi.sys = nullptr;
    }
    for (Collider* c : colliders) {
        auto& ci = c->impl();
        if (ci.inWorld) world.removeCollisionObject(ci.obj.get());
        ci.inWorld = false;
        ci.sys = nullptr;
    }
}

// Decides which objects may form a pair. Parts of one body never pair with each other, nor do two
// objects without bodies; without a trigger involved, at least one side must be dynamic. The layer
// matrix has the last word.
bool Physics3D::World::Filter::needBroadphaseCollision(btBroadphaseProxy* pa, btBroadphaseProxy* pb) const {
    auto* oa = static_cast<btCollisionObject*>(pa->m_clientObject);
    auto* ob = static_cast<btCollisionObject*>(pb->m_clientObject);
    auto* ta = static_cast<const ObjectTag*>(oa->getUserPointer());
    auto* tb = static_cast<const ObjectTag*>(ob->getUserPointer());
    if (!ta || !tb) return true;
    if (ta->body && ta->body == tb->body) return false;
    if (!ta->body && !tb->body) return false;
    const bool trig = ta->trigger || tb->trigger;
    if (!trig && !isDynamic(ta->body) && !isDynamic(tb->body)) return false;
    return w->layers.collides(layerOf(*ta), layerOf(*tb));
}

// ---------------------------------------------------------------- registration
void Physics3D::World::addBody(RigidBody& b) {
    auto& bi = b.impl();
    bi.sys = &sys;
    // Serials come from one counter shared by bodies and colliders. A collider's serial later
    // orders the pair and forms its key.
    bi.serial = nextSerial++;
    bodies.push_back(&b);
    markDirty(b);
    // Colliders below this body (down to the next body) now belong to it.
    scratchColliders.clear();
    b.object().getAllInChildren(scratchColliders);
    for (Collider* c : scratchColliders)
        if (c->impl().sys) markDirty(*c);
}

// Takes the body out and leaves its colliders registered. They are marked dirty, so the next
// flush() attaches them to a body further up or makes them static.
void Physics3D::World::removeBody(RigidBody& b) {
    auto& bi = b.impl();
    for (Joint* j : joints) {
        auto& ji = j->impl();
        RigidBody* own = j->get<RigidBody>();
        // The stored ignore pointers are compared too, which covers a joint whose connectedBody no
        // longer names this body. The joint must let go before the rigid body leaves the world.
        if (own == &b || j->connectedBody.get() == &b || ji.ignoredA == bi.rb.get() ||
            ji.ignoredB == bi.rb.get())
            releaseJoint(*j);
    }
    if (bi.inWorld) world.removeRigidBody(bi.rb.get());
    bi.inWorld = false;
    for (Collider* c : bi.attached) {
        auto& ci = c->impl();
        // Colliders with their own object here are the body's triggers; solids live inside the
        // body's shape and have left with it.
        if (ci.inWorld && ci.obj) {
            world.removeCollisionObject(ci.obj.get());
            ci.inWorld = false;
        }
        ci.body = nullptr;
        ci.tag.body = nullptr;
        // Contacts made through this body end now. The pair recorded the body when it was
        // collected, so the end event still names it.
        purgePairs(*c);
        markDirty(*c);
    }
    bi.attached.clear();
    bi.solids.clear();
    bi.triggers.clear();
    std::erase(bodies, &b);
    std::erase(dirtyBodies, &b);
    bi.dirty = false;
    bi.sys = nullptr;
}

void Physics3D::World::addCollider(Collider& c) {
    auto& ci = c.impl();
    ci.sys = &sys;
    ci.serial = nextSerial++;
    colliders.push_back(&c);
    markDirty(c);
}

void Physics3D::World::removeCollider(Collider& c) {
    auto& ci = c.impl();
    // Done first, while the collider is still registered, so whatever rests on it wakes and the
    // end of the contact is queued.
    purgePairs(c);
    if (ci.inWorld) world.removeCollisionObject(ci.obj.get());
    ci.inWorld = false;
    if (ci.body) {
        std::erase(ci.body->impl().attached, &c);
        // The body still has this collider in its shape, mass and solids list until flush()
        // rebuilds it.
        markDirty(*ci.body);
        ci.body = nullptr;
    }
    std::erase(colliders, &c);
    std::erase(statics, &c);
    std::erase(dirtyColliders, &c);
    ci.dirty = false;
    ci.sys = nullptr;
}

namespace {
// A null component belongs to no scene. A joint with no connected body is therefore judged by its
// own scene alone.
bool inScene(const Component* c, const Scene& s) { return c && &c->scene() == &s; }
bool inScene(const btCollisionObject* o, const Scene& s) {
    auto* t = static_cast<const ObjectTag*>(o->getUserPointer());
    if (!t) return false;
    return inScene(t->collider ? static_cast<const Component*>(t->collider) : t->body, s);
}
} // namespace

// Drops what belongs to one scene in bulk rather than through the single removal calls. Pending
// events are discarded without delivery, and the unloading flag keeps later removals silent until
// sceneLoaded().
void Physics3D::World::unloadScene(const Scene& scene) {
    unloading = true;
    removedEnds.clear();
    pressed.reset();
    auto leaving = [&](const Component* c) { return inScene(c, scene); };
    // Joints first: their constraints and ignore pairs hold bodies.
    for (Joint* j : joints)
        if (leaving(j) || leaving(j->connectedBody.get())) releaseJoint(*j);
    for (Joint* j : joints)
        if (leaving(j)) j->impl().sys = nullptr;
    // A surviving joint that was tied to a leaving body stays in the list, released and
    // unconfigured.
    std::erase_if(joints, leaving);
    // Bullet: drop the pairs of leaving objects in one pass, so removing their
    // proxies afterwards no longer scans the whole pair cache each time.
    struct PairFilter : btOverlapCallback {
        const Scene* scene;
        // Returning true tells Bullet to remove the pair from its cache.
        bool processOverlap(btBroadphasePair& p) override {
            return inScene(static_cast<btCollisionObject*>(p.m_pProxy0->m_clientObject), *scene) ||
                   inScene(static_cast<btCollisionObject*>(p.m_pProxy1->m_clientObject), *scene);
        }
    } pairFilter;
    pairFilter.scene = &scene;
    world.getPairCache()->processAllOverlappingPairs(&pairFilter, &dispatcher);
    auto& moving = world.getNonStaticRigidBodies();
    for (int i = 0; i < moving.size();) {
        if (inScene(moving[i], scene)) {
            // Swaps the last entry into the gap and does not advance i, so the entry moved here is
            // tested as well.
            moving.swap(i, moving.size() - 1);
            moving.pop_back();
        } else {
            ++i;
        }
    }
    // Removing an object reorders Bullet's array, so the leaving ones are gathered first and
    // removed in a second loop.
    std::vector<btCollisionObject*> out;
    auto& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        if (inScene(objects[i], scene)) out.push_back(objects[i]);
    for (btCollisionObject* o : out)
        world.btCollisionWorld::removeCollisionObject(o); // not the rigid-body overload: done above
    // Our side: survivors that touched a leaving collider wake; the rest is forgotten.
    auto forget = [&](std::vector<Pair>& pairs) {
        std::erase_if(pairs, [&](const Pair& p) {
            const bool a = leaving(p.a), b = leaving(p.b);
            // Exactly one side leaves. If the survivor has a body it is woken, because it may have
            // been resting on something that is gone.
            if (a != b)
                if (RigidBody* ob = (a ? p.b : p.a)->impl().body; ob && ob->impl().inWorld)
                    ob->impl().rb->activate(true);
            return a || b;
        });
    };
    forget(prev);
    curr.clear(); // the step before last's pairs: stale, and may name colliders already freed
    events.clear();
    // The Impl state is reset before the lists are filtered, since the lists are what leads to the
    // leaving components.
    for (RigidBody* b : bodies)
        if (leaving(b)) {
            auto& bi = b->impl();
            bi.inWorld = false;
            bi.dirty = false;
            bi.sys = nullptr;
            bi.attached.clear();
            bi.solids.clear();
            bi.triggers.clear();
        }
    for (Collider* c : colliders)
        if (leaving(c)) {
            auto& ci = c->impl();
            ci.inWorld = false;
            ci.dirty = false;
            ci.sys = nullptr;
            ci.body = nullptr;
            ci.tag.body = nullptr;
        }
    std::erase_if(bodies, leaving);
    std::erase_if(dirtyBodies, leaving);
    std::erase_if(colliders, leaving);
    std::erase_if(statics, leaving);
    std::erase_if(dirtyColliders, leaving);
}

// Queues the body for rebuildBody() at the next flush(). The flag keeps it from being queued
// twice, and a body without a system is ignored.
void Physics3D::World::markDirty(RigidBody& b) {
    auto& bi = b.impl();
    if (bi.dirty || !bi.sys) return;
    bi.dirty = true;
    dirtyBodies.push_back(&b);
}

void Physics3D::World::markDirty(Collider& c) {
    auto& ci = c.impl();
    if (ci.dirty || !ci.sys) return;
    ci.dirty = true;
    dirtyColliders.push_back(&c);
}

// ---------------------------------------------------------------- flush
void Physics3D::World::flush() {
    if (filterChanged) {
        filterChanged = false;
        auto& objs = world.getCollisionObjectArray();
        for (int i = 0; i < objs.size(); ++i)
            world.refreshBroadphaseProxy(objs[i]);
    }
    // Colliders first (they may attach to bodies and dirty them), in order.
    for (size_t i = 0; i < dirtyColliders.size(); ++i) {
        Collider* c = dirtyColliders[i];
        // The flag is cleared before the work, and the loop uses an index, so something marked
        // again meanwhile is appended and handled in the same pass.
        c->impl().dirty = false;
        resolveCollider(*c);
    }
    dirtyColliders.clear();
    for (size_t i = 0; i < dirtyBodies.size(); ++i) {
        RigidBody* b = dirtyBodies[i];
        b->impl().dirty = false;
        rebuildBody(*b);
    }
    dirtyBodies.clear();
}

// Attaches the collider to the nearest registered body, starting at its own object and walking up
// the parents. With none it becomes static.
void Physics3D::World::resolveCollider(Collider& c) {
    auto& ci = c.impl();
    if (!ci.sys) return;
    RigidBody* nearest = nullptr;
    for (SceneObject* o = &c.object(); o && !nearest; o = o->parent())
        if (auto* rb = o->get<RigidBody>(); rb && rb->impl().sys) nearest = rb;
    if (nearest != ci.body) {
        if (ci.body) {
            std::erase(ci.body->impl().attached, &c);
            markDirty(*ci.body);
        }
        // The old pairs were recorded under the previous body, so they end here. If the shapes
        // still touch, the next step begins a new pair with the new body.
        purgePairs(c);
        ci.body = nearest;
        if (nearest) nearest->impl().attached.push_back(&c);
    }
    refreshGeometry(c);
    // The body's mass, centre and compound depend on this collider, so it is rebuilt even when the
    // attachment did not change.
    if (ci.body) markDirty(*ci.body);
    placeOwnObject(c);
}

// Manages the collider's separate Bullet object. Static colliders and triggers have one; a solid
// on a body does not, because it is part of the body's shape, and any earlier object is taken out
// of the world.
void Physics3D::World::placeOwnObject(Collider& c) {
    auto& ci = c.impl();
    const bool own = !ci.body || ci.builtTrigger;
    ci.tag.body = ci.body;
    ci.tag.collider = &c;
    ci.tag.trigger = ci.builtTrigger;
    if (!own || !ci.shape) {
        if (ci.inWorld) world.removeCollisionObject(ci.obj.get());
        ci.inWorld = false;
        std::erase(statics, &c);
        return;
    }
    if (!ci.obj) ci.obj = std::make_unique<btCollisionObject>();
    btCollisionObject* o = ci.obj.get();
    if (o->getCollisionShape() != ci.shape.get()) {
        // Taking the object out drops the pairs and cached contacts built for the old shape before
        // the new one is set.
        if (ci.inWorld) world.removeCollisionObject(o);
        ci.inWorld = false;
        o->setCollisionShape(ci.shape.get());
    }
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // A trigger on a body is kinematic since it is moved by hand each step. A collider without a
    // body is static.
    flags |= ci.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (ci.builtTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (o->getCollisionFlags() != flags && ci.inWorld) {
        world.removeCollisionObject(o);
        ci.inWorld = false;
    }
    o->setCollisionFlags(flags);
    o->setUserPointer(&ci.tag);
    o->setFriction(ci.friction);
    o->setRestitution(ci.restitution);
    if (ci.body) {
        const auto& bi = ci.body->impl();
        // The body frame sits at the centre of mass, so it is shifted back to the object's origin
        // before the collider's local pose is applied. With com (0, 1, 0), an unrotated body at
        // (0, 5, 0) and a local offset of (0, 0.5, 0), the trigger lands at (0, 4.5, 0).
        btTransform frame =
            bi.rb->getWorldTransform() * btTransform(btQuaternion::getIdentity(), bt(-bi.com)) * ci.local;
        o->setWorldTransform(frame);
        std::erase(statics, &c);
    } else {
        // Without a body, ci.local is used directly as the world pose.
        o->setWorldTransform(ci.local);
        if (std::find(statics.begin(), statics.end(), &c) == statics.end()) statics.push_back(&c);
    }
    if (!ci.inWorld) {
        world.addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        ci.inWorld = true;
    } else {
        world.updateSingleAabb(o);
    }
    // Bullet skips a pair when neither object is active. Marking statics as sleeping lets a
    // sleeping body on the floor cost nothing, while a body's trigger starts awake.
    o->forceActivationState(ci.body ? ACTIVE_TAG : ISLAND_SLEEPING);
}

// Rebuilds the rigid body's shape, centre of mass and mass from its attached colliders. The body
// is out of the world meanwhile, so Bullet does not hold pairs or bounds for a shape that is being
// replaced.
void Physics3D::World::rebuildBody(RigidBody& b) {
    auto& bi = b.impl();
    if (!bi.sys) return;
    btRigidBody* rb = bi.rb.get();
    if (bi.inWorld) world.removeRigidBody(rb);
    bi.inWorld = false;
    bi.solids.clear();
    bi.triggers.clear();
    for (Collider* c : bi.attached) {
        auto& ci = c->impl();
        // A collider without a shape takes no part in the body but stays attached, so it joins in
        // once refreshGeometry() gives it one.
        if (!ci.shape) continue;
        (ci.builtTrigger ? bi.triggers : bi.solids).push_back(c);
    }
    // Centre of mass: volume-weighted centre of the solids unless set.
    if (!bi.comSet) {
        Vec3 sum;
        float vol = 0;
        for (Collider* c : bi.solids) {
            sum += c->impl().localCenter * c->impl().volume;
            vol += c->impl().volume;
        }
        // Solids of volume 1 at x = 0 and volume 3 at x = 4 put the centre at x = 3. With no
        // volume at all the centre is the object's origin.
        bi.com = vol > 0 ? sum / vol : Vec3{};
    }
    const btTransform toCom(btQuaternion::getIdentity(), bt(-bi.com));
    bi.shapesInUse.clear();
    while (bi.compound.getNumChildShapes() > 0)
        bi.compound.removeChildShapeByIndex(bi.compound.getNumChildShapes() - 1);
    btCollisionShape* shape = &bi.empty;
    // A single solid whose pose matches the centre of mass is used directly, saving the compound.
    // A quaternion w of 1 or -1 both mean no rotation, hence the inner fabs.
    if (bi.solids.size() == 1) {
        btTransform t = toCom * bi.solids[0]->impl().local;
        const bool identity =
            t.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(t.getRotation().w()) - 1.0f) < 1e-7f;
        if (identity) shape = bi.solids[0]->impl().shape.get();
    }
    if (!bi.solids.empty() && shape == &bi.empty) {
        // Children are added in the order of solids, and colliderOfObject() depends on that to
        // turn a child index back into a collider.
        for (Collider* c : bi.solids)
            bi.compound.addChildShape(toCom * c->impl().local, c->impl().shape.get());
        shape = &bi.compound;
    }
    for (Collider* c : bi.solids)
        bi.shapesInUse.push_back(c->impl().shape);
    rb->setCollisionShape(shape);
    // Smallest half extent, for continuous detection.
    btVector3 lo, hi;
    if (!bi.solids.empty()) {
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        // For a box with half extents 0.5, 0.1 and 2 this is 0.1. The floor keeps a flat shape
        // from giving zero, and applySettings() derives the continuous detection sizes from it.
        bi.minExtent = std::max(0.001f, std::min(half.x(), std::min(half.y(), half.z())));
    }
    bi.tag.body = &b;
    bi.tag.collider = nullptr;
    bi.tag.trigger = false;
    rb->setUserPointer(&bi.tag);
    int flags = rb->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // A body without solids has just the placeholder shape, which must not push anything.
    if (bi.solids.empty())
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else
        flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rb->setCollisionFlags(flags);
    bi.aMass = -1; // force the mass properties
    // Runs before the body is added, because Bullet sorts bodies into its static and moving lists
    // by the mass and flags they have at that moment.
    applySettings(b);
    btTransform frame = bodyFrame(b, b.transform().position(), b.transform().rotation());
    rb->setWorldTransform(frame);
    // Bullet derives a kinematic body's velocity from the difference between this pose and the
    // world pose. Setting both the same keeps a rebuild from looking like motion.
    rb->setInterpolationWorldTransform(frame);
    rb->setInterpolationLinearVelocity(rb->getLinearVelocity());
    rb->setInterpolationAngularVelocity(rb->getAngularVelocity());
    world.addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    bi.inWorld = true;
    rb->activate(true);
    // The triggers are placed relative to the body frame and centre of mass, which have just been
    // settled.
    for (Collider* c : bi.triggers)
        placeOwnObject(*c);
    for (Joint* j : joints)
        if (j->get<RigidBody>() == &b || j->connectedBody.get() == &b)
            j->impl().configured = j->impl().constraint != nullptr;
}

// Copies the public fields to Bullet, comparing them with the values last applied (the a-prefixed
// members) so that unchanged settings cost little. The order matters: the kinematic state forces
// the mass, and the mass forces the sleep limits and gravity.
void Physics3D::World::applySettings(RigidBody& b) {
    auto& bi = b.impl();
    btRigidBody* rb = bi.rb.get();
    bool readd = false;
    if (bi.aKinematic != b.isKinematic) {
        bi.aKinematic = b.isKinematic;
        int flags = rb->getCollisionFlags();
        if (b.isKinematic)
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        else
            flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
        rb->setCollisionFlags(flags);
        bi.aMass = -1;
        readd = bi.inWorld;
        if (b.isKinematic) {
            // A body turned kinematic must not keep drifting with its old velocity.
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
            rb->setInterpolationWorldTransform(rb->getWorldTransform());
        }
        rb->activate(true);
    }
    if (bi.aMass != b.mass) {
        bi.aMass = b.mass;
        // Bullet treats mass 0 as immovable, which suits kinematic bodies. A dynamic body with
        // zero or negative mass gets a tiny one so that it can still move.
        const float m = b.isKinematic ? 0.0f : std::max(b.mass, 1e-7f);
        btVector3 inertia(0, 0, 0);
        if (m > 0) {
            btCollisionShape* s = rb->getCollisionShape();
            if (s && s != &bi.empty)
                s->calculateLocalInertia(m, inertia);
            else
                inertia.setValue(m * 0.1f, m * 0.1f, m * 0.1f);
        }
        rb->setMassProps(m, inertia);
        rb->updateInertiaTensor();
        bi.aGravity = !b.useGravity; // re-apply gravity after setMassProps
        // The angular sleep limit depends on the inertia just computed, so it is made to look out
        // of date.
        bi.aSleep = -1;
    }
    if (bi.aSleep != b.sleepThreshold) {
        // Energy per kilogram to Bullet's two speed limits: 1/2 v^2 for the
        // linear one, 1/2 w^2 I/m about the body's stiffest axis for the angular one.
        bi.aSleep = b.sleepThreshold;
        const float e = std::max(0.0f, b.sleepThreshold);
        const btVector3 inertia = rb->getLocalInertia();
        const float perKg =
            std::max(inertia.x(), std::max(inertia.y(), inertia.z())) / std::max(b.mass, 1e-7f);
        // A threshold of 0.005 gives a linear limit of sqrt(0.01) = 0.1 m/s. With an inertia of
        // 0.1 per kilogram the angular limit is sqrt(0.1), about 0.32 rad/s. A negligible inertia
        // uses the linear value instead of dividing by it.
        const float lin = std::sqrt(2 * e);
        const float ang = perKg > 1e-9f ? std::sqrt(2 * e / perKg) : lin;
        rb->setSleepingThresholds(lin, std::min(ang, 10.0f));
        // A threshold of zero or less means the body must not fall asleep. When a positive one is
        // set later, the state has to be forced, because Bullet's normal setter does not leave
        // DISABLE_DEACTIVATION.
        if (e <= 0)
            rb->setActivationState(DISABLE_DEACTIVATION);
        else if (rb->getActivationState() == DISABLE_DEACTIVATION)
            rb->forceActivationState(ACTIVE_TAG);
    }
    if (readd) {
        // Re-adding refreshes the pair filter and Bullet's static/dynamic lists.
        world.removeRigidBody(rb);
        world.addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        // The triggers' pairs also depend on whether the body is dynamic, so their proxies are
        // refreshed.
        for (Collider* c : bi.triggers)
            if (c->impl().inWorld) world.refreshBroadphaseProxy(c->impl().obj.get());
        rb->activate(true);
    }
    const bool gravityOn = b.useGravity && !b.isKinematic;
    if (bi.aGravity != gravityOn) {
        bi.aGravity = gravityOn;
        int flags = rb->getFlags();
        // Without this flag, addRigidBody() would give the body the world's gravity again whenever
        // it is re-added.
        rb->setFlags(gravityOn ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(gravityOn ? bt(sys.gravity()) : btVector3(0, 0, 0));
    }
    if (bi.aDrag != b.drag || bi.aAngDrag != b.angularDrag || bi.dampDt != lastDt) {
        bi.aDrag = b.drag;
        bi.aAngDrag = b.angularDrag;
        bi.dampDt = lastDt;
        // Bullet scales velocity by (1 - d)^dt; we want 1 / (1 + drag * dt) per
        // step. A high drag needs a d so close to 1 that a float cannot hold
        // 1 - d (at worst it rounds d to 1 and stops the body dead): such drags
        // are applied by hand before the step instead.
        auto damping = [&](float drag, float& keep) {
            keep = 1;
            if (drag <= 0) return 0.0f;
            const double perStep = 1.0 / (1.0 + double(drag) * lastDt);
            // With drag 1 and dt 0.02, a step keeps 1 / 1.02 = 0.980; raised to the power 50 that
            // leaves 0.37, so d is 0.63. With drag 10 it keeps 0.833 and leaves about 0.0001,
            // which is under the limit, so step() multiplies by 0.833 itself.
            const double left = std::pow(perStep, 1.0 / lastDt); // 1 - d
            if (left > 1e-3) return float(1.0 - left);
            keep = float(perStep);
            return 0.0f;
        };
        const float lin = damping(b.drag, bi.keepLin), ang = damping(b.angularDrag, bi.keepAng);
        rb->setDamping(lin, ang);
    }
    if (bi.aConstraints != b.constraints) {
        bi.aConstraints = b.constraints;
        const uint32_t c = b.constraints;
        // A factor of 0 removes an axis from the solver's changes and 1 leaves it free, so a set
        // lock bit becomes 0.
        rb->setLinearFactor(btVector3(c & lock::kPositionX ? 0 : 1, c & lock::kPositionY ? 0 : 1,
                                      c & lock::kPositionZ ? 0 : 1));
        rb->setAngularFactor(btVector3(c & lock::kRotationX ? 0 : 1, c & lock::kRotationY ? 0 : 1,
                                       c & lock::kRotationZ ? 0 : 1));
    }
    if (bi.aCcd != b.collisionDetection || bi.aMass < 0) {
        bi.aCcd = b.collisionDetection;
        if (b.collisionDetection == CollisionDetection::Discrete) {
            rb->setCcdMotionThreshold(0);
            rb->setCcdSweptSphereRadius(0);
        } else {
            // Continuous detection starts once a step moves the body more than half its smallest
            // half extent. The swept sphere is slightly smaller than the body so that it fits
            // inside the shape.
            rb->setCcdMotionThreshold(bi.minExtent * 0.5f);
            rb->setCcdSweptSphereRadius(bi.minExtent * 0.9f);
        }
    }
}

// ---------------------------------------------------------------- step
void Physics3D::World::teleport(RigidBody& b) {
    auto& bi = b.impl();
    btTransform frame = bodyFrame(b, b.transform().position(), b.transform().rotation());
    bi.rb->setWorldTransform(frame);
    bi.rb->setInterpolationWorldTransform(frame);
    if (bi.inWorld) world.updateSingleAabb(bi.rb.get());
    bi.rb->activate(true);
    for (Collider* c : bi.triggers)
        if (c->impl().inWorld) {
            c->impl().obj->setWorldTransform(frame * btTransform(btQuaternion::getIdentity(), bt(-bi.com)) *
                                             c->impl().local);
            world.updateSingleAabb(c->impl().obj.get());
        }
}

void Physics3D::World::writeBack(RigidBody& b) {
    auto& bi = b.impl();
    const btTransform& t = bi.rb->getWorldTransform();
    Quat rot = fromBt(t.getRotation());
    // Turns the centre of mass back into the object's origin, using the new rotation.
    Vec3 pos = fromBt(t.getOrigin()) - rot * bi.com;
    Transform& tr = b.transform();
    tr.setPositionAndRotation(pos, rot);
    // Clearing the flags here keeps the simulation's own write from being taken for a teleport by
    // game code in the next step. The colliders' objects move with the body, so theirs are cleared
    // too.
    tr.hasChanged = false;
    for (Collider* c : bi.attached)
        c->transform().hasChanged = false;
}

// Advances the world by dt. Preparation comes first, then joints, then Bullet, then poses, and
// events last, so hooks see transforms that are already up to date. A zero or negative dt does
// nothing, which also keeps it out of the divisions by lastDt.
void Physics3D::World::step(float dt) {
    if (dt <= 0) return;
    lastDt = dt;
    flush();
    // Before the step: settings, teleports, kinematic moves, geometry changes.
    for (size_t i = 0; i < bodies.size(); ++i) {
        RigidBody& b = *bodies[i];
        auto& bi = b.impl();
        applySettings(b);
        bool geometry = false;
        for (Collider* c : bi.attached)
            geometry |= refreshGeometry(*c);
        if (geometry)
            rebuildBody(b);
        else if (b.transform().hasChanged)
            teleport(b);
        b.transform().hasChanged = false;
        for (Collider* c : bi.attached)
            c->transform().hasChanged = false;
        btRigidBody* rb = bi.rb.get();
        if (bi.movePos || bi.moveRot) {
            btTransform t = rb->getWorldTransform();
            Quat rot = bi.moveRot ? bi.moveRotTarget.normalized() : fromBt(t.getRotation());
            // When only the rotation is given, the object's origin is worked out from the current
            // pose and kept. The body therefore turns about its origin, not its centre of mass.
            Vec3 objPos =
                bi.movePos ? bi.movePosTarget : fromBt(t.getOrigin()) - fromBt(t.getRotation()) * bi.com;
            btTransform target = bodyFrame(b, objPos, rot);
            rb->activate(true);
            if (bi.aKinematic) {
                rb->setWorldTransform(target); // Bullet derives the velocity from the motion
            } else {
                rb->setWorldTransform(target);
                rb->setInterpolationWorldTransform(target);
            }
        }
        if (bi.pendingAngAccel != Vec3{}) {
            // The acceleration is applied directly as a change of velocity: 10 rad/s² over 0.02 s
            // adds 0.2 rad/s. The angular factor keeps locked axes still.
            rb->setAngularVelocity(rb->getAngularVelocity() +
                                   bt(bi.pendingAngAccel * dt) * rb->getAngularFactor());
            rb->activate(true);
            bi.pendingAngAccel = {};
        }
        // Applies the drags that applySettings() could not express as Bullet damping. Sleeping and
        // kinematic bodies are left alone.
        if ((bi.keepLin != 1 || bi.keepAng != 1) && !bi.aKinematic && rb->isActive()) {
            rb->setLinearVelocity(rb->getLinearVelocity() * bi.keepLin);
            rb->setAngularVelocity(rb->getAngularVelocity() * bi.keepAng);
        }
        // Velocities before the solver changes them. collectPairs() uses them to report how fast
        // two bodies met, which can no longer be read after the step.
        bi.preLin = fromBt(rb->getLinearVelocity());
        bi.preAng = fromBt(rb->getAngularVelocity());
        // Triggers ride along with their body.
        const bool awake = rb->isActive();
        for (Collider* c : bi.triggers) {
            btCollisionObject* o = c->impl().obj.get();
            if (!o) continue;
            // A trigger shares its body's sleep state, so a sleeping body and its triggers do not
            // keep pairs with other resting objects busy.
            if (awake) {
                o->setWorldTransform(rb->getWorldTransform() *
                                     btTransform(btQuaternion::getIdentity(), bt(-bi.com)) * c->impl().local);
                if (o->getActivationState() != ACTIVE_TAG) o->forceActivationState(ACTIVE_TAG);
            } else if (o->getActivationState() != ISLAND_SLEEPING) {
                o->forceActivationState(ISLAND_SLEEPING);
            }
        }
    }
    for (size_t i = 0; i < statics.size(); ++i) {
        Collider& c = *statics[i];
        // Read before refreshGeometry(), so that a plain move is noticed even if the geometry
        // check reports no change.
        const bool moved = c.transform().hasChanged;
        if (refreshGeometry(c) || moved) {
            placeOwnObject(c);
            // Bodies resting on a static collider may be asleep and would stay where they are
            // after it moves.
            wakeTouching(c);
        }
        c.transform().hasChanged = false;
    }
    flush(); // colliders that changed between trigger and solid
    stepJoints(dt);

    // Zero substeps tells Bullet to take one step of exactly dt, with no leftover time kept and no
    // interpolation.
    world.stepSimulation(dt, 0, dt);

    for (size_t i = 0; i < bodies.size(); ++i) {
        RigidBody& b = *bodies[i];
        auto& bi = b.impl();
        btRigidBody* rb = bi.rb.get();
        const bool moved = bi.movePos || bi.moveRot;
        // Cleared before the checks below, so a target counts for this step alone.
        bi.movePos = bi.moveRot = false;
        if (!bi.inWorld) continue;
        if (bi.aKinematic) {
            // A kinematic body follows its transform, so the pose is written back only when
            // movePosition or moveRotation style targets moved it.
            if (moved) writeBack(b);
            continue;
        }
        if (!rb->isActive()) continue;
        const float maxW = std::max(0.0f, b.maxAngularVelocity);
        btVector3 w = rb->getAngularVelocity();
        // Scales the vector down and keeps its axis: 10 rad/s with a maximum of 7 is multiplied by
        // 0.7.
        if (w.length2() > maxW * maxW) rb->setAngularVelocity(w * (maxW / w.length()));
        writeBack(b);
    }
    collectPairs();
    diffPairs();
    deliver();
}

// ---------------------------------------------------------------- joints
void Physics3D::World::addJoint(Joint& j) {
    j.impl().sys = &sys;
    j.impl().configured = false;
    joints.push_back(&j);
}

void Physics3D::World::removeJoint(Joint& j) {
    releaseJoint(j);
    std::erase(joints, &j);
    j.impl().sys = nullptr;
}

// Counts how many joints ask for the same two bodies to pass through each other. With two joints
// the count goes 1, 2; releasing one leaves it at 1 and the pair stays ignored, and releasing the
// other restores collisions.
void Physics3D::World::ignoreCollision(btRigidBody* a, btRigidBody* b, bool ignore) {
    if (!a || !b || a == b) return;
    // Ordering the pointers makes (a, b) and (b, a) the same entry.
    if (a > b) std::swap(a, b);
    auto it = std::find_if(ignores.begin(), ignores.end(),
                           [&](const IgnorePair& p) { return p.a == a && p.b == b; });
    if (ignore) {
        if (it != ignores.end()) {
            ++it->count;
            return;
        }
        ignores.push_back({a, b, 1});
        a->setIgnoreCollisionCheck(b, true);
        b->setIgnoreCollisionCheck(a, true);
    } else if (it != ignores.end() && --it->count == 0) {
        a->setIgnoreCollisionCheck(b, false);
        b->setIgnoreCollisionCheck(a, false);
        ignores.erase(it);
    }
}

// Undoes what stepJoints() set up, and does nothing on a joint that was not configured. It uses
// the stored body pointers, since connectedBody may have changed since then.
void Physics3D::World::releaseJoint(Joint& j) {
    auto& ji = j.impl();
    if (ji.constraint) {
        world.removeConstraint(ji.constraint.get());
        ji.constraint.reset();
    }
    if (ji.ignoredA) ignoreCollision(ji.ignoredA, ji.ignoredB, false);
    ji.ignoredA = ji.ignoredB = nullptr;
    ji.configured = false;
}

// Configures new joints and applies spring forces, which Bullet takes up in the step that follows.
// A joint waits while its own body or its connected body is not in the world.
void Physics3D::World::stepJoints(float dt) {
    (void)dt;
    for (size_t i = 0; i < joints.size(); ++i) {
        Joint& j = *joints[i];
        auto& ji = j.impl();
        RigidBody* own = j.get<RigidBody>();
        if (!own || !own->impl().inWorld) continue;
        RigidBody* other = j.connectedBody.get();
        if (other && !other->impl().inWorld) continue;
        btRigidBody* ra = own->impl().rb.get();
        btRigidBody* rbOther = other ? other->impl().rb.get() : nullptr;
        if (!ji.configured) {
            ji.configured = true;
            if (j.autoConfigureConnectedAnchor) {
                // The connected anchor is chosen to coincide with the joint's anchor at this
                // moment. Without a connected body it is a fixed world point.
                Vec3 worldAnchor = j.transform().transformPoint(j.anchor);
                j.connectedAnchor =
                    other ? other->transform().inverseTransformPoint(worldAnchor) : worldAnchor;
            }
            if (!j.enableCollision && rbOther) {
                ignoreCollision(ra, rbOther, true);
                ji.ignoredA = ra;
                ji.ignoredB = rbOther;
            }
            if (auto* fj = dynamic_cast<FixedJoint*>(&j)) createFixed(*fj);
        }
        auto* sj = dynamic_cast<SpringJoint*>(&j);
        if (!sj) continue;
        const Vec3 pa = j.transform().transformPoint(j.anchor);
        const Vec3 pb = other ? other->transform().transformPoint(j.connectedAnchor) : j.connectedAnchor;
        Vec3 d = pb - pa;
        const float len = d.length();
        // A spring acts only outside its distance range. With a maximum of 2 and a length of 3 the
        // stretch is 1; with a minimum of 1 and a length of 0.4 it is -0.6, which pushes the ends
        // apart.
        float stretch = 0;
        if (len > sj->maxDistance)
            stretch = len - sj->maxDistance;
        else if (len < sj->minDistance)
            stretch = len - sj->minDistance;
        // Within the range there is no damping either, and coinciding anchors give no direction to
        // push along.
        if (stretch == 0 || len < 1e-6f) continue;
        const Vec3 axis = d / len;
        const btVector3 ca = ra->getCenterOfMassPosition();
        const Vec3 va = fromBt(ra->getVelocityInLocalPoint(bt(pa) - ca));
        Vec3 vb;
        if (rbOther)
            vb = fromBt(rbOther->getVelocityInLocalPoint(bt(pb) - rbOther->getCenterOfMassPosition()));
        // Positive when the anchors move apart, so damping then adds to the pull. With spring 50,
        // stretch 1, damper 2 and a speed of 1.5, the force is 50 + 3 = 53.
        const float closing = Vec3::dot(vb - va, axis);
        const Vec3 f = axis * (sj->spring * stretch + sj->damper * closing);
        // A negligible force returns before activate(), so it does not keep the bodies awake.
        if (f.sqrLength() < 1e-12f) continue;
        if (!own->isKinematic) {
            // The second argument is the offset from the centre of mass, so a force at an
            // off-centre anchor also turns the body.
            ra->applyForce(bt(f), bt(pa) - ca);
            ra->activate();
        }
        if (rbOther && !other->isKinematic) {
            rbOther->applyForce(bt(-f), bt(pb) - rbOther->getCenterOfMassPosition());
            rbOther->activate();
        }
    }
}

void Physics3D::World::createFixed(FixedJoint& j) {
    auto& ji = j.impl();
    RigidBody* own = j.get<RigidBody>();
    RigidBody* other = j.connectedBody.get();
    btRigidBody* ra = own->impl().rb.get();
    // Without a connected body, Bullet's shared fixed body stands in for the world.
    btRigidBody& rbB = other ? *other->impl().rb : btTypedConstraint::getFixedBody();
    // Frames: the joint's anchor in each body frame, holding the current relative pose.
    btTransform worldAnchor(ra->getWorldTransform().getRotation(),
                            bt(j.transform().transformPoint(j.anchor)));
    // Expressing the same world frame in both bodies makes the present relative pose the one the
    // constraint holds.
    btTransform frameA = ra->getWorldTransform().inverse() * worldAnchor;
    btTransform frameB = rbB.getWorldTransform().inverse() * worldAnchor;
    ji.constraint = std::make_unique<btFixedConstraint>(*ra, rbB, frameA, frameB);
    // The false leaves collisions between the two bodies to ignoreCollision(), which counts joints
    // and follows enableCollision.
    world.addConstraint(ji.constraint.get(), false);
}

// ---------------------------------------------------------------- contacts
void Physics3D::World::collectPairs() {
    curr.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        auto* t0 = static_cast<const ObjectTag*>(o0->getUserPointer());
        auto* t1 = static_cast<const ObjectTag*>(o1->getUserPointer());
        if (!t0 || !t1) continue;
        const size_t first = curr.size();
        for (int k = 0; k < np; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            Collider* c0 = colliderOfObject(o0, pt.m_index0);
            Collider* c1 = colliderOfObject(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // The collider with the lower serial is side a, so a pair looks the same whichever way
            // Bullet orders it. Serials 7 and 3 give the key 3 in the upper half and 7 in the
            // lower.
            const bool swap = c1->impl().serial < c0->impl().serial;
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            const uint64_t key = (uint64_t(a->impl().serial) << 32) | b->impl().serial;
            Pair* p = nullptr;
            // Searches just the pairs of the current manifold; repeats from other manifolds are
            // merged after sorting.
            for (size_t q = first; q < curr.size(); ++q)
                if (curr[q].key == key) p = &curr[q];
            if (!p) {
                curr.emplace_back();
                p = &curr.back();
                p->key = key;
                p->a = a;
                p->b = b;
                p->bodyA = a->impl().body;
                p->bodyB = b->impl().body;
                p->trigger = t0->trigger || t1->trigger;
                p->minDist = 1e30f;
            }
            // Bullet's normal points from object 1 to object 0; ours from b to a.
            const Vec3 n0 = fromBt(pt.m_normalWorldOnB);
            const Vec3 nab = swap ? -n0 : n0;
            p->minDist = std::min(p->minDist, pt.getDistance());
            // The impulse adds up over all of the pair's points, while the stored points stop at
            // kMaxPoints.
            p->impulse += nab * pt.m_appliedImpulse;
            if (p->pointCount < Contact::kMaxPoints) {
                ContactPoint& cp = p->points[p->pointCount++];
                cp.point = fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                cp.normal = nab;
                cp.separation = pt.getDistance();
            }
        }
    }
    // Keep touching pairs only (with hysteresis against flicker).
    size_t out = 0;
    for (size_t i = 0; i < curr.size(); ++i) {
        Pair& p = curr[i];
        // The binary search needs prev in key order. diffPairs() hands over a sorted list, and the
        // places that erase from it keep the order.
        const bool was = std::binary_search(prev.begin(), prev.end(), p);
        // A separation of 0.01 does not begin a contact, but keeps an existing one alive.
        if (p.minDist > (was ? kTouchKeep : kTouchBegin)) continue;
        if (p.pointCount > 0) {
            auto velAt = [](RigidBody* b, Vec3 point) {
                if (!b) return Vec3{};
                const auto& bi = b->impl();
                Vec3 c = fromBt(bi.rb->getCenterOfMassPosition());
                return bi.preLin + Vec3::cross(bi.preAng, point - c);
            };
            // The velocity of b relative to a at the first point, from before the solver ran. A
            // side without a body counts as standing still.
            p.relativeVelocity = velAt(p.bodyB, p.points[0].point) - velAt(p.bodyA, p.points[0].point);
        }
        // Compacts the list in place: out never passes i, so no unread pair is overwritten.
        curr[out++] = p;
    }
    curr.resize(out);
    std::sort(curr.begin(), curr.end());
    // The same collider pair from several manifolds: merge.
    out = 0;
    for (size_t i = 0; i < curr.size(); ++i) {
        if (out > 0 && curr[out - 1].key == curr[i].key) {
            // Sorting has put equal keys next to each other. The impulses are added and points are
            // appended up to the limit; the relative velocity of the first entry stays.
            Pair& d = curr[out - 1];
            d.impulse += curr[i].impulse;
            for (int k = 0; k < curr[i].pointCount && d.pointCount < Contact::kMaxPoints; ++k)
                d.points[d.pointCount++] = curr[i].points[k];
            continue;
        }
        curr[out++] = curr[i];
    }
    curr.resize(out);
}

// Walks the two sorted lists side by side. With previous keys 1 and 3 and current keys 1 and 2 it
// yields Stay 1, Begin 2, End 3.
void Physics3D::World::diffPairs() {
    events.clear();
    size_t i = 0, j = 0;
    while (i < prev.size() || j < curr.size()) {
        if (j == curr.size() || (i < prev.size() && prev[i].key < curr[j].key)) {
            // An end carries the previous step's pair, since the current list has no data for it.
            events.push_back({EventKind::End, prev[i++]});
        } else if (i == prev.size() || curr[j].key < prev[i].key) {
            events.push_back({EventKind::Begin, curr[j++]});
        } else {
            events.push_back({EventKind::Stay, curr[j++]});
            ++i;
        }
    }
    // The current pairs become the reference for the next step. curr now holds the old ones until
    // collectPairs() clears it.
    prev.swap(curr);
}

// Ends the contacts of a collider that is leaving or changing body. Erasing from prev means
// diffPairs() will not report the same end again.
void Physics3D::World::purgePairs(Collider& c) {
    for (size_t i = 0; i < prev.size();) {
        Pair& p = prev[i];
        if (p.a != &c && p.b != &c) {
            ++i;
            continue;
        }
        Collider* other = p.a == &c ? p.b : p.a;
        if (RigidBody* ob = other->impl().body; ob && ob->impl().inWorld) ob->impl().rb->activate(true);
        if (!unloading) {
            RemovedEnd r;
            r.pair = p;
            // The pair holds raw pointers and delivery comes later, so shared pointers keep the
            // colliders, bodies and objects alive until then.
            r.keep[0] = p.a->sharedSelf();
            r.keep[1] = p.b->sharedSelf();
            if (p.bodyA) r.keep[2] = p.bodyA->sharedSelf();
            if (p.bodyB) r.keep[3] = p.bodyB->sharedSelf();
            r.keepObjects[0] = p.a->object().sharedSelf();
            r.keepObjects[1] = p.b->object().sharedSelf();
            if (p.bodyA) r.keepObjects[2] = p.bodyA->object().sharedSelf();
            if (p.bodyB) r.keepObjects[3] = p.bodyB->object().sharedSelf();
            removedEnds.push_back(std::move(r));
        }
        // Erasing one entry keeps the rest in order, which the search and the comparison rely on;
        // i stays put to test the entry that moved up.
        prev.erase(prev.begin() + std::ptrdiff_t(i));
    }
}

// Wakes the bodies that touched c in the last step, leaving the pairs in place because the contact
// may continue.
void Physics3D::World::wakeTouching(Collider& c) {
    for (const Pair& p : prev) {
        if (p.a != &c && p.b != &c) continue;
        Collider* other = p.a == &c ? p.b : p.a;
        if (RigidBody* ob = other->impl().body; ob && ob->impl().inWorld) ob->impl().rb->activate(true);
    }
}

void Physics3D::World::deliver() {
    // Ends from earlier removals go out before this step's events, and those caused by the hooks
    // themselves go out after them.
    deliverRemovedEnds();
    delivering = true;
    for (size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        // A side that left the world meanwhile gets its end from purgePairs.
        if (!e.pair.a->impl().sys || !e.pair.b->impl().sys) continue;
        deliverPair(e.kind, e.pair);
    }
    delivering = false;
    events.clear();
    deliverRemovedEnds();
}

void Physics3D::World::deliverRemovedEnds() {
    // A hook may remove more colliders and queue further ends. Swapping the queue into a scratch
    // list keeps the loop's storage stable, and the outer loop repeats until nothing new arrives.
    while (!removedEnds.empty()) {
        removedScratch.clear();
        removedScratch.swap(removedEnds);
        for (auto& r : removedScratch)
            deliverPair(EventKind::End, r.pair);
        removedScratch.clear();
    }
}

// Both sides are told, a first. Each call builds its own event, seen from that side.
void Physics3D::World::deliverPair(EventKind kind, const Pair& p) {
    deliverSide(kind, p, true);
    deliverSide(kind, p, false);
}

// Builds the event from one side's point of view and passes the matching hook call to
// physics::deliver().
void Physics3D::World::deliverSide(EventKind kind, const Pair& p, bool sideA) {
    Collider* self = sideA ? p.a : p.b;
    Collider* other = sideA ? p.b : p.a;
    RigidBody* selfBody = sideA ? p.bodyA : p.bodyB;
    RigidBody* otherBody = sideA ? p.bodyB : p.bodyA;

    Contact contact;
    TriggerEvent trig;
    if (p.trigger) {
        trig.other = &other->object();
        trig.otherCollider = other;
        trig.otherBody = otherBody;
        trig.thisCollider = self;
    } else {
        // A contact names the other body's object when there is one, whereas a trigger event names
        // the other collider's own object.
        contact.other = otherBody ? &otherBody->object() : &other->object();
        contact.otherCollider = other;
        contact.otherBody = otherBody;
        contact.thisCollider = self;
        contact.pointCount = p.pointCount;
        // Pairs are stored as seen from a, with normals pointing from b to a. For side b the
        // normals, impulse and relative velocity are negated, so a normal points towards the
        // receiver on both sides.
        const float s = sideA ? 1.0f : -1.0f;
        for (int k = 0; k < p.pointCount; ++k) {
            contact.points[k] = p.points[k];
            contact.points[k].normal = p.points[k].normal * s;
        }
        contact.impulse = p.impulse * s;
        contact.relativeVelocity = p.relativeVelocity * s;
    }
    static const char* const kContactHooks[] = {"onContactBegin", "onContactStay", "onContactEnd"};
    static const char* const kTriggerHooks[] = {"onTriggerEnter", "onTriggerStay", "onTriggerExit"};
    // The names are indexed by the enum value, so EventKind has to keep the order Begin, Stay,
    // End.
    const char* hook = (p.trigger ? kTriggerHooks : kContactHooks)[int(kind)];
    physics::deliver(engine, &self->object(), selfBody ? &selfBody->object() : nullptr, hook,
                     [&](Component* c) {
                         if (p.trigger) {
                             if (kind == EventKind::Begin)
                                 c->onTriggerEnter(trig);
                             else if (kind == EventKind::Stay)
                                 c->onTriggerStay(trig);
                             else
                                 c->onTriggerExit(trig);
                         } else {
                             if (kind == EventKind::Begin)
                                 c->onContactBegin(contact);
                             else if (kind == EventKind::Stay)
                                 c->onContactStay(contact);
                             else
                                 c->onContactEnd(contact);
                         }
                     });
}

} // namespace fb
