/*
 * Builds, searches and replaces the scenes that own the game's objects. Spawning and loading both
 * work inside a BuildScope, which holds back component hooks until the outermost scope closes.
 * Load requests are only checked and recorded; endOfFrame() picks at most one and passes it to
 * loadNow(), which empties the active scene, swaps in a new one and runs its recipe. The
 * persistent scene stays outside that swap and takes over object trees moved into it.
 */
#include "engine/core/scene.h"

#include "engine/core/engine.h"
#include "engine/core/lifecycle.h"

#include <algorithm>

namespace fb {

// ---------------------------------------------------------------- Scene
Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : m_engine(&engine), m_name(std::move(name)), m_buildIndex(buildIndex) {
    m_objects.reserve(256);
}

Scene::~Scene() = default;

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
    auto o = std::make_shared<SceneObject>(*this, std::move(name));
    // Taken before the pointer is moved away. It stays valid when the vector grows, since only the
    // shared pointers move.
    SceneObject& ref = *o;
    m_objects.push_back(std::move(o));
    if (parent) ref.transform().setParent(&parent->transform(), false);
    return ref;
}

SceneObject& Scene::spawn(const Template& tmpl, Vec3 position, Quat rotation, SceneObject* parent) {
    // Closes on return, so hooks see the final position and the complete tree. Inside another open
    // scope they wait for that one instead.
    BuildScope scope(*this);
    SceneObject& o = createObject(tmpl.name, parent);
    o.transform().setPositionAndRotation(position, rotation);
    if (tmpl.build) {
        try {
            tmpl.build(o);
        } catch (const std::exception& e) {
            // The object is still returned, holding whatever the recipe added before it threw.
            m_engine->log().error("Template '", tmpl.name, "' failed to build: ", e.what());
        }
    }
    return o;
}

SceneObject& Scene::spawn(const Template& tmpl, SceneObject* parent) {
    return spawn(tmpl, parent ? parent->transform().position() : Vec3{},
                 parent ? parent->transform().rotation() : Quat{}, parent);
}

void Scene::endBuild() {
    // Only the outermost scope gets past this: depth 2 drops to 1 and returns, depth 1 drops to 0
    // and runs the hooks.
    if (--m_buildDepth > 0) return;
    // Hooks may spawn more objects; those join this list through their own scope.
    std::vector<Component*> awaiting;
    // Emptying the member first keeps this loop off a vector that hooks can grow, and keeps a
    // nested spawn from running the same components again.
    awaiting.swap(m_awaiting);
    for (Component* c : awaiting) {
        // An earlier hook in this loop can destroy a later entry, so each is tested just before
        // its turn.
        if (c->destroyed() || c->object().destroyed()) continue;
        if (c->object().activeInHierarchy()) Lifecycle::up(c);
    }
}

void Scene::destroy(SceneObject& object, float delay) { m_engine->requestDestroy(object, delay); }
void Scene::destroy(Component& component) { m_engine->requestDestroy(component); }

SceneObject* Scene::find(std::string_view name) const {
    for (auto& o : m_objects)
        if (o->activeInHierarchy() && !o->destroyed() && o->name() == name) return o.get();
    return nullptr;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
    for (auto& o : m_objects)
        if (o->activeInHierarchy() && !o->destroyed() && o->tag() == tag) return o.get();
    return nullptr;
}

// Appends without clearing `out`, so a caller that reuses the vector must empty it first.
void Scene::findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    for (auto& o : m_objects)
        if (o->activeInHierarchy() && !o->destroyed() && o->tag() == tag) out.push_back(o.get());
}

// Unlike the finds, this also returns inactive objects and those marked destroyed but still in the
// list.
std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> r;
    for (auto& o : m_objects)
        if (!o->parent()) r.push_back(o.get());
    return r;
}

// Leaves the former scene's list alone; the caller must remove the entry there, as
// dontDestroyOnLoad() does.
void Scene::adopt(std::shared_ptr<SceneObject> o) {
    o->m_scene = this;
    m_objects.push_back(std::move(o));
}

// Drops this scene's share of ownership. Unless another shared_ptr holds the object, `o` dangles
// afterwards.
void Scene::release(SceneObject& o) {
    std::erase_if(m_objects, [&](const auto& p) { return p.get() == &o; });
}

// ---------------------------------------------------------------- BuildList
void BuildList::set(int index, std::string name, SceneRecipe recipe, bool inMenu) {
    if (index < 0) return;
    // Setting index 5 in a list of 2 resizes it to 6. Slots 2 to 4 stay unnamed, so validIndex()
    // rejects them and add() can fill them.
    if (index >= size()) m_entries.resize(size_t(index) + 1);
    m_entries[size_t(index)] = {std::move(name), std::move(recipe), inMenu};
}

int BuildList::add(std::string name, SceneRecipe recipe, bool inMenu, int from) {
    int i = std::max(0, from);
    // Reserved slots have a name and are passed over. With names at 0 and 2 in a list of 3, `from`
    // 0 gives 1 and `from` 2 gives 3.
    while (i < size() && !m_entries[size_t(i)].name.empty())
        ++i;
    set(i, std::move(name), std::move(recipe), inMenu);
    return i;
}

void BuildList::reserve(int index, std::string name) { set(index, std::move(name), nullptr, false); }

// The pointer leads into the vector, so a set() that grows the list invalidates it.
const BuildList::Entry* BuildList::at(int index) const {
    return index >= 0 && index < size() ? &m_entries[size_t(index)] : nullptr;
}

int BuildList::indexOf(std::string_view name) const {
    for (int i = 0; i < size(); ++i)
        if (m_entries[size_t(i)].name == name) return i;
    return -1;
}

// ---------------------------------------------------------------- SceneManager
SceneManager::SceneManager(Engine& engine) : m_engine(engine) {
    // An empty scene makes active() usable before the first load. Its index of -1 makes reload()
    // fail in validIndex() until then.
    m_active = std::make_unique<Scene>(engine, "", -1);
    m_persistent = std::make_unique<Scene>(engine, "DontDestroyOnLoad", -1);
}

SceneManager::~SceneManager() = default;

bool SceneManager::validIndex(int index) const {
    const auto* e = m_build.at(index);
    if (!e || e->name.empty()) {
        m_engine.log().error("Scene with build index ", index, " couldn't be loaded: the build list has ",
                             m_build.size(), " entries");
        return false;
    }
    if (!e->recipe) {
        m_engine.log().error("Scene '", e->name, "' (build index ", index,
                             ") couldn't be loaded: it is not built yet");
        return false;
    }
    return true;
}

int SceneManager::resolve(std::string_view name) const {
    int i = m_build.indexOf(name);
    if (i < 0)
        m_engine.log().error("Scene '", name, "' couldn't be loaded because it is not in the build list");
    return i;
}

bool SceneManager::load(int buildIndex) {
    if (!validIndex(buildIndex)) return false;
    m_pending = buildIndex;
    return true;
}

bool SceneManager::load(std::string_view name) {
    int i = resolve(name);
    return i >= 0 && load(i);
}

std::shared_ptr<AsyncLoad> SceneManager::loadAsync(int buildIndex) {
    auto op = std::make_shared<AsyncLoad>();
    op->m_index = buildIndex;
    if (!validIndex(buildIndex)) {
        // A refused request comes back done with progress still 0, so isDone() alone doesn't prove
        // that a scene was loaded.
        op->m_done = true;
        return op;
    }
    m_async.push_back(op);
    return op;
}

std::shared_ptr<AsyncLoad> SceneManager::loadAsync(std::string_view name) {
    int i = resolve(name);
    if (i < 0) {
        auto op = std::make_shared<AsyncLoad>();
        op->m_done = true;
        return op;
    }
    return loadAsync(i);
}

void SceneManager::unload(Scene& scene) {
    // Must come before destroyAll(), so listeners are told ahead of the teardown.
    m_engine.notifySceneUnloading(scene);
    m_engine.destroyAll(scene);
}

bool SceneManager::loadNow(int buildIndex) {
    if (!validIndex(buildIndex)) return false;
    // Refers into m_build, so the build list must not be replaced or grown while the recipe and
    // its hooks run.
    const auto& entry = *m_build.at(buildIndex);
    unload(*m_active);
    m_active = std::make_unique<Scene>(m_engine, entry.name, buildIndex);
    ++m_loads;
    m_engine.markLevelLoaded();
    {
        // This inner block ends before the notifications below, so the hooks of the new components
        // run ahead of them.
        Scene::BuildScope scope(*m_active);
        try {
            entry.recipe(*m_active);
        } catch (const std::exception& e) {
            // A recipe that throws still counts as a load: the partly filled scene stays active
            // and the function returns true.
            m_engine.log().error("Scene '", entry.name, "' failed to build: ", e.what());
        }
    }
    m_engine.log().info("Loaded scene '", entry.name, "' (", buildIndex, ")");
    m_engine.notifySceneLoaded(*m_active);
    if (onLoaded) onLoaded(*m_active);
    return true;
}

void SceneManager::endOfFrame() {
    std::shared_ptr<AsyncLoad> activating;
    for (auto& op : m_async) {
        if (op->m_done) continue;
        // Progress goes 0.3, 0.6, 0.9 over three calls, so activation comes at the fourth call at
        // the earliest.
        if (op->m_progress < 0.9f) {
            // The recipe runs at activation, so "loading" is a short ramp to 0.9.
            op->m_progress = std::min(0.9f, op->m_progress + 0.3f);
        } else if (op->allowActivation && !activating) {
            // One operation activates per frame; others that are ready stay queued for later
            // frames.
            activating = op;
        }
    }
    // An activating operation overrides an index set by load() in the same frame.
    if (activating) m_pending = activating->m_index;
    if (m_pending < 0) return;
    int index = m_pending;
    // Cleared before loading, so a load() requested by the recipe or a hook survives until the
    // next frame's end.
    m_pending = -1;
    loadNow(index);
    if (activating) {
        activating->m_progress = 1.0f;
        activating->m_done = true;
    }
    std::erase_if(m_async, [](const auto& op) { return op->m_done; });
}

void SceneManager::dontDestroyOnLoad(SceneObject& object) {
    // The whole tree moves, even when the caller passes a child, so parent and children never end
    // up in different scenes.
    SceneObject& root = object.transform().root().object();
    Scene& from = root.scene();
    if (&from == m_persistent.get()) return;
    std::vector<SceneObject*> tree;
    auto collect = [&](auto&& self, SceneObject& o) -> void {
        tree.push_back(&o);
        for (auto* c : o.transform().children())
            self(self, c->object());
    };
    collect(collect, root);
    for (SceneObject* o : tree) {
        auto it = std::find_if(from.m_objects.begin(), from.m_objects.end(),
                               [&](const auto& p) { return p.get() == o; });
        if (it == from.m_objects.end()) continue;
        // This copy keeps the object alive between the erase from the old scene and the adoption
        // by the new one.
        auto keep = *it;
        from.m_objects.erase(it);
        m_persistent->adopt(std::move(keep));
    }
}

SceneObject* SceneManager::find(std::string_view name) const {
    if (auto o = m_active->find(name)) return o;
    return m_persistent->find(name);
}

SceneObject* SceneManager::findWithTag(std::string_view tag) const {
    if (auto o = m_active->findWithTag(tag)) return o;
    return m_persistent->findWithTag(tag);
}

} // namespace fb
