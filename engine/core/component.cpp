/*
 * Moves components through create, enable and disable, and keeps the transform tree that decides
 * where an object is and whether it is active. `attach`, `setEnabled` and
 * `updateActiveInHierarchy` lead to `Lifecycle::up` or `Lifecycle::down`, which read the flags and
 * run the hooks that are due. While the scene's `m_buildDepth` is above zero, newly attached
 * components wait in `m_awaiting` instead. World-space setters in `Transform` are turned into
 * local values, and a change marks the subtree dirty so that `localToWorld` recomputes it on the
 * next read.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/hook_call.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene.h"

#include <algorithm>
#include <cmath>
#include <cxxabi.h>

namespace fb {

// ---------------------------------------------------------------- lifecycle helpers
void Lifecycle::up(Component* c) {
    Engine& e = c->engine();
    if (!c->m_created) {
        // Set before the hook so that a nested call can't run `onCreate` twice. The hook runs for
        // a disabled component too; `onEnable` waits for the check below.
        c->m_created = true;
        callHook(e, c, "onCreate", [c] { c->onCreate(); });
    }
    // Read after `onCreate`, which may have destroyed or disabled the component, or already
    // brought it up.
    if (c->m_destroyRequested || c->m_live) return;
    if (c->m_enabled && c->object().activeInHierarchy()) {
        // Live before the hook, so a component that disables itself inside `onEnable` passes the
        // check in `down` and gets its `onDisable`.
        c->m_live = true;
        e.componentLive(c);
        callHook(e, c, "onEnable", [c] { c->onEnable(); });
    }
}

void Lifecycle::down(Component* c) {
    // Keeps the hooks paired: a component that never went live gets no `onDisable`.
    if (!c->m_live) return;
    c->m_live = false;
    Engine& e = c->engine();
    e.componentDead(c);
    callHook(e, c, "onDisable", [c] { c->onDisable(); });
}

namespace {
void bringUp(Component* c) { Lifecycle::up(c); }
void bringDown(Component* c) { Lifecycle::down(c); }
} // namespace

// ---------------------------------------------------------------- Component
Component::~Component() = default;

Transform& Component::transform() const { return m_object->transform(); }
Scene& Component::scene() const { return m_object->scene(); }
Engine& Component::engine() const { return m_object->engine(); }
Log& Component::log() const { return engine().log(); }

bool Component::isActiveAndEnabled() const { return m_enabled && m_object && m_object->activeInHierarchy(); }

void Component::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (!m_object || !m_object->activeInHierarchy() || m_destroyRequested) return;
    if (scene().m_buildDepth > 0 && !m_created) return; // the build scope brings it up
    if (enabled)
        bringUp(this);
    else
        bringDown(this);
}

std::string Component::typeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // The demangler's buffer comes from malloc, hence the free, which accepts null; on failure the
    // mangled name is used. `fb::Camera` comes out as `Camera`.
    std::string name = status == 0 && d ? d : mangled;
    std::free(d);
    if (name.rfind("fb::", 0) == 0) name = name.substr(4);
    return name;
}

TaskId Component::startSequence(Task task) {
    // Deactivating an object stops its sequences, so none may start while it is inactive.
    // `m_enabled` isn't asked: a disabled component on an active object can start one.
    if (!m_object || !m_object->activeInHierarchy() || m_destroyRequested) {
        log().error("Sequence couldn't be started because the object '", m_object ? m_object->name() : "",
                    "' is inactive");
        return 0;
    }
    return engine().sequences().start(this, std::move(task));
}
void Component::stopSequence(TaskId id) { engine().sequences().stop(id); }
void Component::stopAllSequences() { engine().sequences().stopAll(this); }

// ---------------------------------------------------------------- SceneObject
SceneObject::SceneObject(Scene& scene, std::string name)
    : m_scene(&scene), m_name(std::move(name)), m_transform(*this) {}

SceneObject::~SceneObject() = default;

Engine& SceneObject::engine() const { return m_scene->engine(); }

void SceneObject::attach(std::shared_ptr<Component> c) {
    c->m_object = this;
    Component* raw = c.get();
    m_components.push_back(std::move(c));
    if (m_scene->m_buildDepth > 0) {
        m_scene->m_awaiting.push_back(raw);
        return;
    }
    // On an inactive object not even `onCreate` runs until the object is first activated.
    if (m_activeInHierarchy) bringUp(raw);
}

void SceneObject::setLayerRecursively(int layer) {
    setLayer(layer);
    for (auto* ch : m_transform.children())
        ch->object().setLayerRecursively(layer);
}

void SceneObject::setActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    SceneObject* p = parent();
    updateActiveInHierarchy(p ? p->activeInHierarchy() : true);
}

void SceneObject::updateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && m_activeSelf;
    // Children depend on their parent through this result alone, so if it hasn't changed the whole
    // subtree can be left as it is.
    if (now == m_activeInHierarchy) return;
    m_activeInHierarchy = now;
    const bool building = m_scene->m_buildDepth > 0;
    // Hooks may add components and move the vector's storage, so the loop goes by index and asks
    // for the size again each time.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        if (c->m_destroyed) continue;
        if (now) {
            if (!building || c->m_created) bringUp(c);
        } else {
            // Sequences end before `onDisable`, also for a component that was disabled already and
            // that `bringDown` passes over.
            engine().sequences().stopAll(c);
            bringDown(c);
        }
    }
    for (size_t i = 0; i < m_transform.m_children.size(); ++i)
        m_transform.m_children[i]->object().updateActiveInHierarchy(now);
}

SceneObject* SceneObject::find(std::string_view path) const {
    Transform* t = m_transform.find(path);
    return t ? &t->object() : nullptr;
}

// ---------------------------------------------------------------- Transform
void Transform::markDirty() {
    // The world matrix of each descendant contains this one, so all of them go stale together.
    hasChanged = true;
    m_worldDirty = true;
    for (auto* c : m_children)
        c->markDirty();
}

void Transform::setLocalPosition(Vec3 p) {
    m_localPosition = p;
    markDirty();
}
void Transform::setLocalRotation(Quat q) {
    m_localRotation = q.normalized();
    markDirty();
}
void Transform::setLocalScale(Vec3 s) {
    m_localScale = s;
    markDirty();
}

const Mat4& Transform::localToWorld() const {
    if (m_worldDirty) {
        Mat4 local = Mat4::trs(m_localPosition, m_localRotation, m_localScale);
        m_world = m_parent ? m_parent->localToWorld() * local : local;
        m_worldDirty = false;
    }
    return m_world;
}

Mat4 Transform::worldToLocal() const {
    Mat4 inv = localToWorld().inverse();
    bool finite = true;
    for (const auto& column : inv.m)
        for (float f : column)
            finite &= std::isfinite(f);
    if (finite) return inv;
    // A zero scale has no inverse. The parts are then undone one by one, with 1 / 0 taken as 0: a
    // scale of (2, 0, 1) gives (0.5, 0, 1), so the flat axis maps to 0 instead of infinity.
    const Vec3 s = lossyScale();
    const Vec3 undo{s.x != 0 ? 1 / s.x : 0, s.y != 0 ? 1 / s.y : 0, s.z != 0 ? 1 / s.z : 0};
    return Mat4::scale(undo) * Mat4::rotate(rotation().inverse()) * Mat4::translate(-position());
}

Vec3 Transform::position() const { return m_parent ? localToWorld().translation() : m_localPosition; }

Quat Transform::rotation() const {
    // Multiplies the quaternions up the chain instead of reading the matrix, where scale is mixed
    // in.
    Quat q = m_localRotation;
    for (Transform* p = m_parent; p; p = p->m_parent)
        q = p->m_localRotation * q;
    return q;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = m_localScale;
    for (Transform* p = m_parent; p; p = p->m_parent)
        s = Vec3::scale(p->m_localScale, s);
    return s;
}

void Transform::setPosition(Vec3 p) {
    setLocalPosition(m_parent ? m_parent->worldToLocal().multiplyPoint3x4(p) : p);
}

void Transform::setRotation(Quat q) { setLocalRotation(m_parent ? m_parent->rotation().inverse() * q : q); }

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void Transform::translate(Vec3 d, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::rotate(Vec3 eulerDeg, Space space) {
    Quat r = Quat::euler(eulerDeg);
    // A turn multiplied on the right is about the object's own axes, on the left about the
    // world's.
    if (space == Space::Self)
        setLocalRotation(m_localRotation * r);
    else
        setRotation(r * rotation());
}

void Transform::rotate(Vec3 axis, float deg, Space space) {
    if (space == Space::Self)
        setLocalRotation(m_localRotation * Quat::angleAxis(deg, axis));
    else
        setRotation(Quat::angleAxis(deg, axis) * rotation());
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float deg) {
    Quat q = Quat::angleAxis(deg, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    if (d.sqrLength() < 1e-12f) return;
    setRotation(Quat::lookRotation(d, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->m_parent)
        t = t->m_parent;
    return *t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    // The walk begins at the object itself, so `setParent` also refuses to make an object its own
    // parent.
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &ancestor) return true;
    return false;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    if (parent && parent->isChildOf(*this)) {
        m_object->engine().log().error("Can't parent '", m_object->name(), "' under its own descendant '",
                                       parent->object().name(), "'");
        return;
    }
    // World values are read before the links change; afterwards they would be worked out through
    // the new parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (m_parent) std::erase(m_parent->m_children, this);
    m_parent = parent;
    if (parent) {
        parent->m_children.push_back(this);
        if (&parent->object().scene() != &m_object->scene())
            m_object->engine().scenes().dontDestroyOnLoad(m_object->transform().root().object());
    }
    if (worldPositionStays) {
        m_worldDirty = true;
        if (parent) {
            // A world scale of 2 under a parent scaled 4 needs a local scale of 0.5.
            Vec3 ps = parent->lossyScale();
            // Under a zero-scaled parent the world scale is kept as the local one,
            // so the object shows at its size once the parent grows again.
            m_localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                            ps.z != 0 ? ws.z / ps.z : ws.z};
        } else {
            m_localScale = ws;
        }
        setRotation(wr);
        setPosition(wp);
    }
    markDirty();
    // Comes last so that hooks fired by a change of active state see the object in its new place.
    m_object->updateActiveInHierarchy(parent ? parent->object().activeInHierarchy() : true);
}

Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first child of that name is taken and the search doesn't go back, so a second one
        // with the same name isn't looked into. An empty path gives nullptr.
        for (auto* c : t->m_children)
            if (c->object().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return t == this ? nullptr : const_cast<Transform*>(t);
}

int Transform::siblingIndex() const {
    if (!m_parent) return 0;
    auto& c = m_parent->m_children;
    return int(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!m_parent) return;
    auto& c = m_parent->m_children;
    std::erase(c, this);
    // Clamped after the removal, when size() is the last valid slot: among 3 siblings, index 9
    // becomes 2.
    index = std::clamp(index, 0, int(c.size()));
    c.insert(c.begin() + index, this);
}

} // namespace fb
