// The Bullet side of the 3D physics (private to engine/physics).
//
// Layout: every RigidBody owns one btRigidBody whose shape is its solid
// colliders (one shape directly, several in a compound). A static collider
// owns a btCollisionObject. A trigger always owns its own object
// (CF_NO_CONTACT_RESPONSE), moved along with its body when it has one.
// Every Bullet object's user pointer is an `ObjectTag`, the one mapping back
// to our components (`colliderOf`).
#pragma once

#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace fb {

inline btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform bt(Vec3 p, Quat q) { return btTransform(bt(q), bt(p)); }

/// Routes Bullet's allocator through RecyclingHeap::bullet() (once per
/// process; later calls do nothing). Called before the first Bullet object is
/// made: by every world and every rigid body. Memory Bullet allocated before
/// the call is released through std::free, as Bullet's default would.
void installBulletHeap();

/// User pointer of every Bullet object we create.
struct ObjectTag {
    RigidBody* body = nullptr;    // the owning body (or nullptr: static)
    Collider* collider = nullptr; // the collider of an own object; nullptr: the body's solid shape
    bool trigger = false;
};

struct RigidBody::Impl {
    Physics3D* sys = nullptr; // set while registered
    btEmptyShape empty;
    btCompoundShape compound{false};
    std::unique_ptr<btRigidBody> rb;
    std::vector<Collider*> attached; // every collider that belongs to this body
    std::vector<Collider*> solids;   // in compound order (rebuilt at flush)
    std::vector<Collider*> triggers; // with own objects following the body
    std::vector<std::shared_ptr<btCollisionShape>> shapesInUse;
    ObjectTag tag;
    uint32_t serial = 0;
    bool inWorld = false;
    bool dirty = false; // shape or membership to rebuild at the next flush
    bool comSet = false;
    Vec3 com; // local, unscaled
    // settings as last applied
    float aMass = -1, aDrag = -1, aAngDrag = -1, aSleep = -1;
    bool aGravity = true, aKinematic = false;
    uint32_t aConstraints = ~0u;
    CollisionDetection aCcd = CollisionDetection::Discrete;
    float dampDt = 0;
    // Per-step velocity factors applied by hand where Bullet's damping cannot
    // hold the drag (1 when Bullet does it).
    float keepLin = 1, keepAng = 1;
    float minExtent = 0.5f;
    // moves and pending accelerations
    bool movePos = false, moveRot = false;
    Vec3 movePosTarget;
    Quat moveRotTarget;
    Vec3 pendingAngAccel;
    bool wroteBack = false;
    // velocities before the last step (contact relative velocity)
    Vec3 preLin, preAng;
    int jointRefs = 0;
};

/// What a collider's shape depends on besides its scale (each kind fills its own).
struct ShapeSignature {
    Vec3 center;
    float v[5] = {};
    bool operator==(const ShapeSignature&) const = default;
};

struct Collider::Impl {
    Physics3D* sys = nullptr; // set while registered
    uint32_t serial = 0;
    std::shared_ptr<btCollisionShape> shape;
    std::shared_ptr<btTriangleMesh> triangles;   // concave mesh data
    std::shared_ptr<btBvhTriangleMeshShape> bvh; // unscaled concave shape
    const Mesh* builtMesh = nullptr;
    uint64_t builtMeshVersion = 0;
    RigidBody* body = nullptr;              // attached body
    std::unique_ptr<btCollisionObject> obj; // own object (static or trigger)
    ObjectTag tag;
    bool inWorld = false;
    bool dirty = false;
    bool built = false;
    // last built geometry
    ShapeSignature sig;
    Vec3 scale{1, 1, 1};
    bool builtTrigger = false;
    const PhysicMaterial* builtMaterial = nullptr;
    float friction = 0.6f, restitution = 0;
    Combine frictionCombine = Combine::Average, bounceCombine = Combine::Average;
    btTransform local = btTransform::getIdentity(); // relative to the body object (or world when static)
    float volume = 1;
    Vec3 localCenter; // relative to the body object
};

struct Joint::Impl {
    Physics3D* sys = nullptr;
    bool configured = false;
    std::unique_ptr<btTypedConstraint> constraint; // fixed joints
    btRigidBody* ignoredA = nullptr;               // collision ignore pair in force
    btRigidBody* ignoredB = nullptr;
};

struct Physics3D::World {
    explicit World(Physics3D& owner);
    ~World();

    Physics3D& sys;
    Engine& engine;
    struct HeapHook {
        HeapHook() { installBulletHeap(); }
    } heapHook; // before the first Bullet member
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    struct Filter : btOverlapFilterCallback {
        World* w = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    } filter;

    LayerMatrix layers;
    bool filterChanged = false;
    uint32_t nextSerial = 1;
    float lastDt = 0.02f;
    bool unloading = false;

    std::vector<RigidBody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<Collider*> statics; // static own objects (watched for moves)
    std::vector<RigidBody*> dirtyBodies;
    std::vector<Collider*> dirtyColliders;
    std::vector<Joint*> joints;
    struct IgnorePair {
        const btCollisionObject* a;
        const btCollisionObject* b;
        int count;
    };
    std::vector<IgnorePair> ignores;

    // ---- contacts
    struct Pair {
        uint64_t key = 0;
        Collider* a = nullptr; // lower serial
        Collider* b = nullptr;
        RigidBody* bodyA = nullptr;
        RigidBody* bodyB = nullptr;
        bool trigger = false;
        float minDist = 0;
        int pointCount = 0;
        ContactPoint points[Contact::kMaxPoints]; // normals from b towards a
        Vec3 impulse;                             // on a
        Vec3 relativeVelocity;                    // of b relative to a
        bool operator<(const Pair& o) const { return key < o.key; }
    };
    enum class EventKind : uint8_t { Begin, Stay, End };
    struct Event {
        EventKind kind;
        Pair pair;
    };
    /// An end for a pair whose side left the world; keeps both sides readable.
    struct RemovedEnd {
        Pair pair;
        std::shared_ptr<Component> keep[4];
        std::shared_ptr<SceneObject> keepObjects[4];
    };
    std::vector<Pair> prev, curr;
    std::vector<Event> events;
    std::vector<RemovedEnd> removedEnds, removedScratch;
    bool delivering = false;

    // ---- pointer
    Ref<SceneObject> pressed;
    Vec2 pressPosition, lastPointer;

    // ---- scratch
    std::vector<Collider*> scratchColliders;
    std::vector<RaycastHit> scratchHits;

    // registration (components call these)
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    void markDirty(RigidBody& b);
    void markDirty(Collider& c);

    /// Takes every body, collider and joint of `scene` out at once (scene
    /// unload): one pass over each list instead of one removal per component.
    void unloadScene(const Scene& scene);

    // step
    void flush();
    void step(float dt);
    void applySettings(RigidBody& b);
    void rebuildBody(RigidBody& b);
    void resolveCollider(Collider& c);
    void detachCollider(Collider& c);
    void placeOwnObject(Collider& c);
    bool refreshGeometry(Collider& c);
    void teleport(RigidBody& b);
    void writeBack(RigidBody& b);
    void stepJoints(float dt);
    void createFixed(FixedJoint& j);
    void releaseJoint(Joint& j);
    void ignoreCollision(btRigidBody* a, btRigidBody* b, bool ignore);

    // events
    void collectPairs();
    void diffPairs();
    void deliver();
    void deliverRemovedEnds();
    void purgePairs(Collider& c);
    void deliverPair(EventKind kind, const Pair& p);
    void deliverSide(EventKind kind, const Pair& p, bool sideA);
    void wakeTouching(Collider& c);

    // queries
    bool accepts(const btCollisionObject* o, uint32_t layerMask, QueryTriggers triggers) const;
    void fillHit(RaycastHit& hit, Collider* c, Vec3 point, Vec3 normal, float distance) const;

    // pointer
    void routePointer();
};

/// Layer a Bullet object filters with: the body's object for a body's solid
/// shape, else the collider's own object.
int layerOf(const ObjectTag& t);
/// The collider behind a Bullet object (a compound's child by index).
Collider* colliderOfObject(const btCollisionObject* o, int childIndex);
bool isDynamic(const RigidBody* b);
float combine(Combine mode, float a, float b);
/// The body frame (object pose with the centre of mass offset) from an object pose.
btTransform bodyFrame(const RigidBody& b, Vec3 objPos, Quat objRot);

} // namespace fb
