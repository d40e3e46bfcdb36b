// The component model: scene objects with transforms, the components that
// live on them, and weak references between them.
//
// A `SceneObject` has a name, a tag, a layer (0-31), an active flag and a
// `Transform`, and carries components. Its scene owns it. A `Component` is a
// class with virtual hooks that the engine calls; game code overrides the ones
// it needs. Fields that a scene recipe sets are plain public members.
//
// Hooks, in the order the engine calls them (see engine.h for the frame):
//  - onCreate()      once, when the object is first active in the hierarchy:
//                    at scene load for every object before any onStart; inside
//                    the spawn call for spawned objects; on first activation.
//  - onEnable()      each time the component becomes enabled and its object
//                    active in the hierarchy (right after onCreate the first time).
//  - onStart()       once, before the component's first frame: at the start of
//                    the frame after its scene loaded, or before the first frame
//                    after spawning (so the spawner has set its fields by then).
//  - onPhysicsStep() every fixed physics step, before the world steps.
//  - onContact*/onTrigger*  after the physics step that produced them.
//  - onFrame()       every frame, after the physics steps.
//  - onLateFrame()   every frame, after every onFrame, sequences, tweens and animators.
//  - onPointer*()    UI and collider pointer events (routed by the UI and physics).
//  - onFocus(bool)   the application gained or lost focus.
//  - onDisable()     when it stops being enabled and active (also before destruction).
//  - onDestroy()     once, when the object or component is destroyed (end of frame).
// Deactivating and reactivating an object in one frame fires onDisable, then
// onEnable. A hook that throws (for instance by using a dead reference) logs
// one error naming the hook, the component and the object; the frame goes on.
//
// Destruction is deferred to the end of the frame; until then the object still
// reads as alive. References (`Ref<T>`) read as empty once the target is gone.
#pragma once

#include "engine/math/math.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace fb {

class Component;
class Engine;
class Scene;
class SceneObject;
class Log;
struct Task;

// ---------------------------------------------------------------- Ref
/// Thrown when code uses a reference whose target was destroyed; the engine
/// catches it around every hook and logs it.
struct DeadReference : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A weak reference to a scene object or component. Reads as empty once the
/// target is destroyed; `->` on an empty reference throws `DeadReference`.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* t) {
        if (t) m_ptr = std::static_pointer_cast<T>(t->sharedSelf());
    }
    template <class U> Ref(const Ref<U>& o) : m_ptr(o.m_ptr) {}

    T* get() const { return m_ptr.expired() ? nullptr : m_ptr.lock().get(); }
    explicit operator bool() const { return !m_ptr.expired(); }
    bool alive() const { return !m_ptr.expired(); }
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { m_ptr.reset(); }

  private:
    template <class U> friend class Ref;
    T& deref() const {
        T* t = get();
        if (!t) throw DeadReference("use of a destroyed or unset reference");
        return *t;
    }
    std::weak_ptr<T> m_ptr;
};

// ---------------------------------------------------------------- Transform
enum class Space { Self, World };

/// Position, rotation and scale of a scene object relative to its parent.
/// World values are derived through the parent chain (cached until a change).
class Transform {
  public:
    explicit Transform(SceneObject& owner) : m_object(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return *m_object; }

    // Local placement.
    Vec3 localPosition() const { return m_localPosition; }
    Quat localRotation() const { return m_localRotation; }
    Vec3 localScale() const { return m_localScale; }
    Vec3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }

    // World placement.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    /// World scale, ignoring skew.
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    /// Turns the object so that its forward axis points along `dir`.
    void setForward(Vec3 dir) { setRotation(Quat::lookRotation(dir, Vec3::up())); }

    void translate(Vec3 delta, Space space = Space::Self);
    void rotate(Vec3 eulerDeg, Space space = Space::Self);
    void rotate(Vec3 axis, float deg, Space space = Space::Self);
    void rotateAround(Vec3 point, Vec3 axis, float deg);
    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());

    const Mat4& localToWorld() const;
    /// The inverse of localToWorld(). A zero scale here or above has none: the
    /// axes it collapses map to 0, so points placed meanwhile stay finite.
    Mat4 worldToLocal() const;
    Vec3 transformPoint(Vec3 p) const { return localToWorld().multiplyPoint3x4(p); }
    Vec3 inverseTransformPoint(Vec3 p) const { return worldToLocal().multiplyPoint3x4(p); }
    /// Rotation only.
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return rotation().inverse() * d; }
    /// Rotation and scale.
    Vec3 transformVector(Vec3 v) const { return localToWorld().multiplyVector(v); }
    Vec3 inverseTransformVector(Vec3 v) const { return worldToLocal().multiplyVector(v); }

    // Hierarchy.
    Transform* parent() const { return m_parent; }
    Transform& root();
    /// Re-parents; with `worldPositionStays` the world placement is kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return int(m_children.size()); }
    Transform* child(int i) const { return i >= 0 && i < childCount() ? m_children[size_t(i)] : nullptr; }
    const std::vector<Transform*>& children() const { return m_children; }
    /// Direct child by name, or a path of names separated by '/'.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling() { setSiblingIndex(1 << 30); }

    /// Set by every change of this transform or an ancestor; cleared by whoever watches it.
    bool hasChanged = false;

  private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;
    void markDirty();

    SceneObject* m_object;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vec3 m_localPosition;
    Quat m_localRotation;
    Vec3 m_localScale{1, 1, 1};
    mutable Mat4 m_world;
    mutable bool m_worldDirty = true;
};

// ---------------------------------------------------------------- events passed to hooks
/// A pointer (mouse or finger) event on a widget or a collider.
struct PointerEvent {
    Vec2 position;      // screen pixels, origin bottom left
    Vec2 delta;         // movement since the last event of this pointer
    Vec2 pressPosition; // where the press began
    int pointerId = 0;  // finger id; 0 for the mouse
    int button = 0;     // 0 left, 1 right, 2 middle
    Vec2 scrollDelta;
    Vec3 worldPosition; // for collider events: the hit point
};

class Collider;
class RigidBody;
class Collider2D;
class RigidBody2D;

struct ContactPoint {
    Vec3 point;
    Vec3 normal; // points from the other collider towards this one
    float separation = 0;
};

/// A contact between this object's collider and another one, delivered after the physics step.
struct Contact {
    SceneObject* other = nullptr; // the other collider's body object, else its own object
    Collider* otherCollider = nullptr;
    RigidBody* otherBody = nullptr;
    Collider* thisCollider = nullptr;
    static constexpr int kMaxPoints = 4;
    ContactPoint points[kMaxPoints];
    int pointCount = 0;
    Vec3 relativeVelocity; // velocity of the other relative to this
    Vec3 impulse;          // total impulse applied in this step
};

/// A trigger volume overlapping another collider.
struct TriggerEvent {
    SceneObject* other = nullptr; // the other collider's own object
    Collider* otherCollider = nullptr;
    RigidBody* otherBody = nullptr;
    Collider* thisCollider = nullptr;
};

/// 2D counterparts.
struct Contact2D {
    SceneObject* other = nullptr;
    Collider2D* otherCollider = nullptr;
    RigidBody2D* otherBody = nullptr;
    Collider2D* thisCollider = nullptr;
    Vec2 point;
    Vec2 normal;
    Vec2 relativeVelocity;
};
struct TriggerEvent2D {
    SceneObject* other = nullptr;
    Collider2D* otherCollider = nullptr;
    Collider2D* thisCollider = nullptr;
};

// ---------------------------------------------------------------- Component
using TaskId = uint64_t;

/// The pointer hooks, in the order of the bits of Component::pointerHooks().
enum class PointerHook : uint8_t { Down, Up, Enter, Exit, Click, Drag, Scroll };

/// The engine's side of the component lifecycle (engine/core/lifecycle.h, the engine's own).
struct Lifecycle;

class Component : public std::enable_shared_from_this<Component> {
  public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *m_object; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;
    Log& log() const;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    /// True once the object (or this component) was handed to destroy().
    bool destroyed() const { return m_destroyRequested; }

    /// Readable type name, for logs.
    std::string typeName() const;

    // ---- hooks (see the header comment for when each runs)
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    virtual void onFrame() { m_noFrame = true; }
    virtual void onLateFrame() { m_noLateFrame = true; }
    virtual void onPhysicsStep() { m_noPhysicsStep = true; }
    virtual void onContactBegin(const Contact&) {}
    virtual void onContactStay(const Contact&) {}
    virtual void onContactEnd(const Contact&) {}
    virtual void onTriggerEnter(const TriggerEvent&) {}
    virtual void onTriggerStay(const TriggerEvent&) {}
    virtual void onTriggerExit(const TriggerEvent&) {}
    virtual void onContactBegin2D(const Contact2D&) {}
    virtual void onContactEnd2D(const Contact2D&) {}
    virtual void onTriggerEnter2D(const TriggerEvent2D&) {}
    virtual void onTriggerExit2D(const TriggerEvent2D&) {}
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerEnter(const PointerEvent&) {}
    virtual void onPointerExit(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onScroll(const PointerEvent&) {}
    virtual void onFocus(bool /*hasFocus*/) {}
    virtual void onDestroy() {}

    /// Whether this component's class overrides the pointer hook `h` (known
    /// from its type when it is added), so routing skips those that do not.
    bool handlesPointer(PointerHook h) const { return (m_pointerHooks >> int(h)) & 1u; }

    // ---- timed sequences (task.h): owned by this component; they stop when
    // its object is deactivated or destroyed.
    TaskId startSequence(Task task);
    void stopSequence(TaskId id);
    void stopAllSequences();

    /// Component-on-the-same-object lookups.
    template <class T> T* get() const;
    template <class T> T* getInChildren(bool includeInactive = false) const;
    template <class T> T* getInParent() const;

    std::shared_ptr<Component> sharedSelf() { return shared_from_this(); }

  private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;
    friend class SceneManager;
    friend struct Lifecycle;

    SceneObject* m_object = nullptr;
    bool m_enabled = true;
    bool m_created = false;
    bool m_started = false;
    bool m_startQueued = false;
    bool m_live = false; // onEnable called, onDisable not yet
    bool m_destroyRequested = false;
    bool m_destroyed = false;
    // Set by the default hook bodies so the engine stops calling them.
    bool m_noFrame = false, m_noLateFrame = false, m_noPhysicsStep = false;
    uint8_t m_pointerHooks = 0; // bit per PointerHook that the class overrides
    int m_listSlot[3] = {-1, -1, -1};
};

// ---------------------------------------------------------------- SceneObject
class SceneObject : public std::enable_shared_from_this<SceneObject> {
  public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void setLayer(int layer) { m_layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }
    /// Sets the layer of this object and every descendant.
    void setLayerRecursively(int layer);

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void setActive(bool active);

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    Scene& scene() const { return *m_scene; }
    Engine& engine() const;
    SceneObject* parent() const { return m_transform.parent() ? &m_transform.parent()->object() : nullptr; }

    /// Adds a component. Outside a scene build or spawn, its onCreate and
    /// onEnable run inside this call when the object is active.
    template <class T, class... A> T& add(A&&... args) {
        auto c = std::make_shared<T>(std::forward<A>(args)...);
        c->m_pointerHooks = pointerHooksOf<T>();
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    /// First component of type T (or derived), or nullptr.
    template <class T> T* get() const {
        for (auto& c : m_components)
            if (!c->m_destroyRequested)
                if (auto t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> void getAll(std::vector<T*>& out) const {
        for (auto& c : m_components)
            if (!c->m_destroyRequested)
                if (auto t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    /// Depth first, this object included.
    template <class T> T* getInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (auto t = get<T>()) return t;
        for (auto* ch : m_transform.children())
            if (auto t = ch->object().getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return;
        getAll(out);
        for (auto* ch : m_transform.children())
            ch->object().getAllInChildren(out, includeInactive);
    }
    /// This object and its ancestors.
    template <class T> T* getInParent() const {
        for (const SceneObject* o = this; o; o = o->parent())
            if (auto t = o->get<T>()) return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return m_components; }

    /// Descendant by name or '/'-separated path of names (inactive ones included).
    SceneObject* find(std::string_view path) const;
    /// True once destroy() was called on this object or an ancestor.
    bool destroyed() const { return m_destroyRequested; }

    std::shared_ptr<SceneObject> sharedSelf() { return shared_from_this(); }

  private:
    // A class overrides a hook when `&T::hook` no longer names Component's.
    template <class T> static constexpr uint8_t pointerHooksOf() {
        using Hook = void (Component::*)(const PointerEvent&);
        constexpr bool own[] = {!std::is_same_v<decltype(&T::onPointerDown), Hook>,
                                !std::is_same_v<decltype(&T::onPointerUp), Hook>,
                                !std::is_same_v<decltype(&T::onPointerEnter), Hook>,
                                !std::is_same_v<decltype(&T::onPointerExit), Hook>,
                                !std::is_same_v<decltype(&T::onPointerClick), Hook>,
                                !std::is_same_v<decltype(&T::onDrag), Hook>,
                                !std::is_same_v<decltype(&T::onScroll), Hook>};
        uint8_t bits = 0;
        for (int i = 0; i < 7; ++i)
            if (own[i]) bits |= uint8_t(1u << i);
        return bits;
    }
    friend class Scene;
    friend class SceneManager;
    friend class Component;
    friend class Engine;
    friend class Transform;
    void attach(std::shared_ptr<Component> c);
    void updateActiveInHierarchy(bool parentActive);

    Scene* m_scene;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroyRequested = false;
    bool m_tornDown = false; // its destroy hooks have run
    Transform m_transform;
    std::vector<std::shared_ptr<Component>> m_components;
};

template <class T> T* Component::get() const { return m_object->get<T>(); }
template <class T> T* Component::getInChildren(bool includeInactive) const {
    return m_object->getInChildren<T>(includeInactive);
}
template <class T> T* Component::getInParent() const { return m_object->getInParent<T>(); }

/// Layer numbers with fixed meaning.
namespace layers {
constexpr int kDefault = 0;
constexpr int kIgnoreRaycast = 2;
constexpr int kUI = 5;
/// Every layer except kIgnoreRaycast: the default mask of ray casts.
constexpr uint32_t kDefaultRaycastMask = ~(1u << kIgnoreRaycast);
} // namespace layers

} // namespace fb
