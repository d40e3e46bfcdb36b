// Scenes and the build list.
//
// A `Scene` owns its objects. The `BuildList` maps build indices to scene
// names and recipes (plain functions that fill a fresh scene; callable with no
// window). The `SceneManager` loads them.
//
// Contracts
//  - `load(...)` and `reload()` take effect at the end of the frame; several
//    requests in one frame are harmless (the last one wins).
//  - Loading: the old scene's objects are destroyed (onDisable, onDestroy),
//    the recipe runs, then every active component gets onCreate and onEnable
//    (object by object), and onStart runs at the start of the next frame.
//  - `loadAsync` reports progress up to 0.9 while it waits for
//    `allowActivation`; then the scene loads at the end of that frame and the
//    operation reads as done with progress 1.
//  - Objects handed to `dontDestroyOnLoad` live in a persistent scene that
//    survives loads; finds search the loaded scene first, then that one.
//  - A name or index that is not in the build list logs an error and loads
//    nothing. Reserved indices (scenes not built yet) behave the same.
#pragma once

#include "engine/core/component.h"
#include "engine/core/resources.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

class Engine;

class Scene {
  public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    int buildIndex() const { return m_buildIndex; }
    Engine& engine() const { return *m_engine; }

    /// A new empty object, active, at the origin.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    /// A copy of `tmpl` named after it; onCreate/onEnable of all its
    /// components run inside this call, after the whole tree is built.
    SceneObject& spawn(const Template& tmpl, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
    SceneObject& spawn(const Template& tmpl, SceneObject* parent = nullptr);
    /// Destroys the object and its children at the end of the frame (or after
    /// `delay` seconds of game time).
    void destroy(SceneObject& object, float delay = 0);
    void destroy(Component& component);

    /// First active object with this name (at any depth).
    SceneObject* find(std::string_view name) const;
    SceneObject* findWithTag(std::string_view tag) const;
    void findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
    template <class T> T* findComponent(bool includeInactive = false) const {
        for (auto& o : m_objects)
            if (!o->destroyed() && (includeInactive || o->activeInHierarchy()))
                if (auto t = o->get<T>()) return t;
        return nullptr;
    }
    template <class T> void findComponents(std::vector<T*>& out, bool includeInactive = false) const {
        for (auto& o : m_objects)
            if (!o->destroyed() && (includeInactive || o->activeInHierarchy())) o->getAll(out);
    }
    /// Every object, parents before children, in creation order.
    const std::vector<std::shared_ptr<SceneObject>>& objects() const { return m_objects; }
    std::vector<SceneObject*> roots() const;

    /// While a scope is open, added components wait for its end to get onCreate.
    struct BuildScope {
        explicit BuildScope(Scene& s) : scene(s) { ++s.m_buildDepth; }
        ~BuildScope() { scene.endBuild(); }
        Scene& scene;
    };

  private:
    friend class SceneObject;
    friend class SceneManager;
    friend class Engine;
    friend class Component;
    void endBuild();
    void adopt(std::shared_ptr<SceneObject> o);
    void release(SceneObject& o);

    Engine* m_engine;
    std::string m_name;
    int m_buildIndex;
    std::vector<std::shared_ptr<SceneObject>> m_objects;
    std::vector<Component*> m_awaiting; // components added inside a build scope
    int m_buildDepth = 0;
};

using SceneRecipe = std::function<void(Scene&)>;

class BuildList {
  public:
    struct Entry {
        std::string name;
        SceneRecipe recipe; // empty: reserved for a scene not built yet
        bool inMenu = false;
    };
    /// Puts `name` at `index` (growing the list with reserved slots).
    void set(int index, std::string name, SceneRecipe recipe, bool inMenu = false);
    /// Appends at the first free (unnamed) index at or after `from`; returns it.
    int add(std::string name, SceneRecipe recipe, bool inMenu = false, int from = 0);
    /// Keeps `index` free for a scene named `name` that is not built yet.
    void reserve(int index, std::string name);

    int size() const { return int(m_entries.size()); }
    const Entry* at(int index) const;
    int indexOf(std::string_view name) const; // -1 when absent
    const std::vector<Entry>& entries() const { return m_entries; }

  private:
    std::vector<Entry> m_entries;
};

class AsyncLoad {
  public:
    float progress() const { return m_progress; }
    bool isDone() const { return m_done; }
    bool allowActivation = true;

  private:
    friend class SceneManager;
    int m_index = -1;
    float m_progress = 0;
    bool m_done = false;
};

class SceneManager {
  public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void setBuildList(BuildList list) { m_build = std::move(list); }
    const BuildList& buildList() const { return m_build; }

    /// Requests a load at the end of this frame. False (and an error in the log)
    /// when the scene is unknown.
    bool load(int buildIndex);
    bool load(std::string_view name);
    void reload() { load(activeIndex()); }
    std::shared_ptr<AsyncLoad> loadAsync(int buildIndex);
    std::shared_ptr<AsyncLoad> loadAsync(std::string_view name);
    /// Loads at once (start-up and tests; never from inside a hook).
    bool loadNow(int buildIndex);

    Scene& active() const { return *m_active; }
    Scene& persistent() const { return *m_persistent; }
    int activeIndex() const { return m_active->buildIndex(); }
    const std::string& activeName() const { return m_active->name(); }
    bool hasPendingLoad() const { return m_pending >= 0; }
    /// Loads applied so far; a reload of the same scene changes it too.
    int loadCount() const { return m_loads; }

    void dontDestroyOnLoad(SceneObject& object);

    SceneObject* find(std::string_view name) const;
    SceneObject* findWithTag(std::string_view tag) const;
    template <class T> T* findComponent(bool includeInactive = false) const {
        if (auto t = m_active->findComponent<T>(includeInactive)) return t;
        return m_persistent->findComponent<T>(includeInactive);
    }
    template <class T> void findComponents(std::vector<T*>& out, bool includeInactive = false) const {
        m_active->findComponents(out, includeInactive);
        m_persistent->findComponents(out, includeInactive);
    }

    /// Runs at the end of every frame: advances async loads, applies a pending load.
    void endOfFrame();
    /// Called after every load with the new scene.
    std::function<void(Scene&)> onLoaded;

  private:
    int resolve(std::string_view name) const;
    bool validIndex(int index) const;
    void unload(Scene& scene);

    Engine& m_engine;
    BuildList m_build;
    std::unique_ptr<Scene> m_active;
    std::unique_ptr<Scene> m_persistent;
    int m_pending = -1;
    int m_loads = 0;
    std::vector<std::shared_ptr<AsyncLoad>> m_async;
};

} // namespace fb
