// The engine context: one object that owns the scene manager, time, input,
// the sequence scheduler, the preference store, the log, the random source,
// the resource registry and the subsystems (physics, audio, renderer, UI ...).
// The game has one; each test makes its own. Components reach it through
// `engine()`.
//
// One frame, `frame(realDelta)`, in this order:
//   1. time and input are sampled; pending onStart hooks run
//   2. fixed physics steps in game time: for each step, every onPhysicsStep,
//      then each system's physicsStep (world step, contact and trigger hooks)
//   3. pending onStart hooks (objects spawned during physics), then every onFrame
//   4. sequences resume; systems' frame() (tweens, animators, particles)
//   5. every onLateFrame; systems' lateFrame()
//   6. systems' render() (the renderer draws only when the frame is drawn; see requestDraw)
//   7. end-of-frame sequences; deferred destruction; a requested scene load
//
// Subsystems plug in as `System`s; the core knows nothing of Bullet, GL or SDL.
#pragma once

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace fb {

class Prefs;

/// A subsystem with hooks into the frame. Systems run in the order added; a
/// system may be added from inside a hook (it joins the loop in progress).
class System {
  public:
    virtual ~System() = default;
    /// After input, before physics: pointer routing (UI, colliders).
    virtual void beginFrame() {}
    virtual void physicsStep(float /*dt*/) {}
    virtual void frame() {}
    virtual void lateFrame() {}
    virtual void render() {}
    /// Before the scene's objects are destroyed, and after a new one loaded.
    virtual void sceneUnloading(Scene&) {}
    virtual void sceneLoaded(Scene&) {}
};

enum class Orientation { Any, Landscape, Portrait };

/// Screen and device settings the game reads and sets.
struct Screen {
    int width = 1280;
    int height = 720;
    float dpi = 96;
    bool fullScreen = false;
    Orientation orientation = Orientation::Any;
    bool keepAwake = false;
    int qualityLevel = 1; // 0 low, 1 medium (the level the start scene and the menu set), 2 high
    float shadowDistance = 40;
};

struct EngineConfig {
    uint64_t seed = 1;
    int width = 1280, height = 720;
    /// Folder of the preference store; empty keeps it in memory.
    std::string dataDir;
    bool headless = true;
};

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Log& log() { return m_log; }
    const Log& log() const { return m_log; }
    Time& time() { return m_time; }
    Input& input() { return m_input; }
    Random& random() { return m_random; }
    Resources& resources() { return m_resources; }
    SceneManager& scenes() { return *m_scenes; }
    Scheduler& sequences() { return m_scheduler; }
    Prefs& prefs() { return *m_prefs; }
    Screen& screen() { return m_screen; }
    const EngineConfig& config() const { return m_config; }

    void addSystem(std::unique_ptr<System> system);
    /// The installed system of type S, or a new one (made from this engine when
    /// S takes it, else default-made) added now. Subsystems' `of()` use it.
    template <class S> S& systemOrAdd() {
        if (auto* s = system<S>()) return *s;
        std::unique_ptr<S> made;
        if constexpr (std::is_constructible_v<S, Engine&>)
            made = std::make_unique<S>(*this);
        else
            made = std::make_unique<S>();
        S& ref = *made;
        addSystem(std::move(made));
        return ref;
    }
    template <class S> S* system() const {
        for (auto& s : m_systems)
            if (auto p = dynamic_cast<S*>(s.get())) return p;
        return nullptr;
    }

    /// Sets the build list and loads `startIndex` at once.
    void start(BuildList list, int startIndex = 0);
    /// Runs one frame that took `realDelta` seconds of real time.
    void frame(float realDelta);
    /// The application gained or lost focus: every live component hears it.
    void focus(bool hasFocus);
    bool hasFocus() const { return m_focus; }

    /// Drawing: by default every frame is drawn. With draw-on-demand (headless
    /// runs) a frame is drawn only when something asked for it: a component
    /// that captures the screen or reads a render target calls requestDraw()
    /// before the frame's render step (onFrame, onLateFrame); called later, it
    /// asks for the next frame. Nothing but pictures may depend on it: the game
    /// steps the same way drawn or not.
    void setDrawOnDemand(bool onDemand) { m_drawOnDemand = onDemand; }
    bool drawOnDemand() const { return m_drawOnDemand; }
    void requestDraw() { m_drawRequested = true; }
    /// True from the render step on when this frame is drawn.
    bool frameDrawn() const { return m_frameDrawn; }

    void quit() { m_quit = true; }
    bool quitRequested() const { return m_quit; }

    /// Screen capture (set by the renderer). False when nothing can capture.
    std::function<bool(const std::string& pngPath)> screenshot;
    /// Opens an address in the user's browser (set by the platform layer).
    std::function<bool(const std::string& url)> openUrl;

  private:
    // The component model's side: lifecycle, destruction and scene changes.
    friend struct Lifecycle;
    friend class Scene;
    friend class SceneManager;
    void componentLive(Component* c);
    void componentDead(Component* c);
    void queueStart(Component* c);
    void requestDestroy(SceneObject& o, float delay);
    void requestDestroy(Component& c);
    /// Destroys every object of `scene` now (scene unload).
    void destroyAll(Scene& scene);
    void notifySceneUnloading(Scene& scene);
    void notifySceneLoaded(Scene& scene);
    void markLevelLoaded() { m_time.m_levelLoadTime = m_time.m_time; }

    enum List { FrameList, LateList, PhysicsList };
    template <class F> void each(List list, F&& f);
    void runStarts();
    void physics();
    void flushDestroys(bool all);
    void destroyNow(SceneObject& o);
    /// Disables and destroys the tree under `root`; `alone` also stops its
    /// sequences and takes it out of its scene (destroyAll does both at once).
    void teardown(SceneObject& root, bool alone);
    void destroyComponentNow(Component& c);
    void compactLists();

    EngineConfig m_config;
    Log m_log;
    Time m_time;
    Input m_input;
    Random m_random;
    Resources m_resources;
    Scheduler m_scheduler;
    Screen m_screen;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<SceneManager> m_scenes;
    std::vector<std::unique_ptr<System>> m_systems;

    std::vector<Component*> m_lists[3];
    bool m_listHoles = false;
    std::vector<Component*> m_startQueue;
    struct PendingDestroy {
        std::weak_ptr<SceneObject> object;
        std::weak_ptr<Component> component;
        double at = 0;
    };
    std::vector<PendingDestroy> m_destroyQueue;
    std::vector<PendingDestroy> m_destroyScratch;
    std::vector<SceneObject*> m_teardownTree;
    bool m_quit = false;
    bool m_focus = true;
    bool m_drawOnDemand = false;
    bool m_drawRequested = false;
    bool m_frameDrawn = true;
};

/// Resets process-wide statics of the game (switches, counters, instances).
/// Components with statics register a reset function once:
///     static StaticReset s_reset([] { UIHandler::isOnSound = true; });
class StaticReset {
  public:
    explicit StaticReset(void (*fn)());
    static void resetAll();
};

} // namespace fb
