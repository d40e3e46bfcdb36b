/*
 * Runs the main loop: a frame advances the clocks, runs fixed physics steps, calls component hooks
 * and systems in a set order, then carries out the destruction that was requested. Components that
 * go live take slots in up to three hook lists and, if not yet started, a place in the start
 * queue. Both hold raw pointers, and taking a component down empties its entries instead of
 * shifting the others, so hooks can change the lists while a pass walks them. The gaps in the hook
 * lists close at the end of the frame. Teardown runs a tree's hooks before its objects leave the
 * scene.
 */
#include "engine/core/engine.h"

#include "engine/core/hook_call.h"
#include "engine/core/lifecycle.h"
#include "engine/core/prefs.h"

#include <algorithm>

namespace fb {

// m_random reads m_config, not the moved-from parameter, so m_config has to be declared before it
// in the class.
Engine::Engine(EngineConfig config) : m_config(std::move(config)), m_random(m_config.seed) {
    Log::setCurrent(&m_log);
    m_screen.width = m_config.width;
    m_screen.height = m_config.height;
    m_prefs = std::make_unique<Prefs>(m_log);
    if (m_config.dataDir.empty())
        m_prefs->openInMemory();
    else
        m_prefs->open(Prefs::pathInDir(m_config.dataDir));
    m_scenes = std::make_unique<SceneManager>(*this);
    m_scheduler.onError = [this](Component* owner, const char* what) {
        if (owner)
            m_log.error("Sequence of ", owner->typeName(), " on '", owner->object().name(),
                        "' failed: ", what);
        else
            m_log.error("Sequence failed: ", what);
    };
    for (auto& l : m_lists)
        l.reserve(1024);
    m_startQueue.reserve(256);
    m_destroyQueue.reserve(256);
    m_destroyScratch.reserve(256);
}

Engine::~Engine() {
    Log::setCurrent(&m_log);
    // Each scene unloads as a load would unload it: systems let go in one pass first.
    for (Scene* s : {&m_scenes->active(), &m_scenes->persistent()}) {
        notifySceneUnloading(*s);
        destroyAll(*s);
    }
    // Scenes go before systems, so systems still exist while the hooks above run. Prefs are saved
    // last to include what those hooks changed.
    m_scenes.reset();
    m_systems.clear();
    if (m_prefs) m_prefs->save();
    Log::setCurrent(nullptr);
}

// Systems are called in the order they were added. The loops over them use an index and re-read
// the size, so adding one during a pass does not invalidate the loop.
void Engine::addSystem(std::unique_ptr<System> system) { m_systems.push_back(std::move(system)); }

void Engine::start(BuildList list, int startIndex) {
    Log::setCurrent(&m_log);
    // The build list goes in first because startIndex refers to it.
    m_scenes->setBuildList(std::move(list));
    m_scenes->loadNow(startIndex);
}

// ---------------------------------------------------------------- hooks
void hookFailed(Engine& engine, const Component* c, const char* hook, const char* what) {
    if (c) // every component that runs hooks sits on an object
        engine.log().error(hook, " of ", c->typeName(), " on '", c->object().name(), "' failed: ", what);
    else
        engine.log().error(hook, " failed: ", what);
}

// Gives the component a slot at the end of each hook list it still needs. A hook whose default
// body has already run is skipped, and a slot of 0 or more means it is already listed, so a
// repeated call adds nothing.
void Engine::componentLive(Component* c) {
    const bool skip[3] = {c->m_noFrame, c->m_noLateFrame, c->m_noPhysicsStep};
    for (int l = 0; l < 3; ++l) {
        if (skip[l] || c->m_listSlot[l] >= 0) continue;
        c->m_listSlot[l] = int(m_lists[l].size());
        m_lists[l].push_back(c);
    }
    if (!c->m_started) queueStart(c);
}

void Engine::componentDead(Component* c) {
    for (int l = 0; l < 3; ++l) {
        int slot = c->m_listSlot[l];
        if (slot < 0) continue;
        // Emptied rather than erased: erasing would shift later components away from their stored
        // slots and disturb a pass in progress.
        m_lists[l][size_t(slot)] = nullptr;
        c->m_listSlot[l] = -1;
        m_listHoles = true;
    }
}

void Engine::queueStart(Component* c) {
    // m_startQueued keeps a component that goes live several times before its start from being
    // queued twice.
    if (c->m_started || c->m_startQueued) return;
    c->m_startQueued = true;
    m_startQueue.push_back(c);
}

void Engine::runStarts() {
    // The size is read again on each turn, so a component queued by another's onStart starts in
    // this same call.
    for (size_t i = 0; i < m_startQueue.size(); ++i) {
        Component* c = m_startQueue[i];
        if (!c) continue;
        // Cleared even when the component is not live, so that componentLive can queue it again
        // later.
        c->m_startQueued = false;
        if (c->m_started || !c->m_live) continue; // a disabled component starts when enabled
        c->m_started = true;
        callHook(*this, c, "onStart", [c] { c->onStart(); });
    }
    m_startQueue.clear();
}

template <class F> void Engine::each(List list, F&& f) {
    auto& v = m_lists[list];
    // The count is fixed up front: components added by a hook during this pass wait for the next
    // one. Access is by index because such an addition can reallocate the list.
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = v[i];
        if (!c || !c->m_started) continue;
        try {
            f(c);
        } catch (const std::exception& e) {
            static const char* names[] = {"onFrame", "onLateFrame", "onPhysicsStep"};
            hookFailed(*this, c, names[list], e.what());
        }
        bool unused = list == FrameList  ? c->m_noFrame
                      : list == LateList ? c->m_noLateFrame
                                         : c->m_noPhysicsStep;
        // Reached after the default body ran, also when an override calls it, and the component
        // then leaves this list for good. The stored slot is used instead of i because the hook
        // may have taken the component down and live again, which moves it to a new slot.
        if (unused && c->m_listSlot[list] >= 0) {
            v[size_t(c->m_listSlot[list])] = nullptr;
            c->m_listSlot[list] = -1;
            m_listHoles = true;
        }
    }
}

// Closes the gaps, keeping the order, and rewrites the slots: in [A, null, B], B moves from slot 2
// to 1. Must not run during a pass of each(), which relies on positions staying put.
void Engine::compactLists() {
    if (!m_listHoles) return;
    for (int l = 0; l < 3; ++l) {
        auto& v = m_lists[l];
        size_t out = 0;
        for (Component* c : v) {
            if (!c) continue;
            c->m_listSlot[l] = int(out);
            v[out++] = c;
        }
        v.resize(out);
    }
    m_listHoles = false;
}

// ---------------------------------------------------------------- frame
void Engine::physics() {
    const double fixed = m_time.m_fixedDeltaTime;
    m_time.m_physicsAccumulator += m_time.m_deltaTime;
    int steps = 0;
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over to the next
    // frame. The tolerance keeps rounding error from delaying a step that is due, and the cap of
    // 200 bounds the work of one frame; time beyond it stays accumulated.
    while (m_time.m_physicsAccumulator >= fixed - 1e-7 && steps < 200) {
        m_time.m_physicsAccumulator -= fixed;
        ++steps;
        m_time.m_inPhysicsStep = true;
        m_input.setInPhysicsStep(true);
        each(PhysicsList, [](Component* c) { c->onPhysicsStep(); });
        for (size_t i = 0; i < m_systems.size(); ++i)
            m_systems[i]->physicsStep(float(fixed));
        // Advanced after the hooks and systems, so during a step they see the fixed time at which
        // it begins.
        m_time.m_fixedTime += fixed;
        m_input.setInPhysicsStep(false);
        m_input.endPhysicsStep();
        m_time.m_inPhysicsStep = false;
    }
    // The tolerance can leave a tiny negative remainder after the last step.
    if (m_time.m_physicsAccumulator < 0) m_time.m_physicsAccumulator = 0;
}

void Engine::frame(float realDelta) {
    Log::setCurrent(&m_log);
    if (realDelta < 0) realDelta = 0;
    // Only game time is capped; m_realtime takes the full delta. With a delta of 0.5, a maximum of
    // 0.1 and a time scale of 0.5, game time advances by 0.05 and real time by 0.5.
    const float unscaled = std::min(realDelta, m_time.m_maximumDeltaTime);
    m_time.m_unscaledDeltaTime = unscaled;
    m_time.m_realtime += realDelta;
    m_time.m_deltaTime = unscaled * m_time.m_timeScale;
    m_time.m_time += m_time.m_deltaTime;
    // Moves a fifth of the way towards the current delta each frame, which evens out single
    // spikes.
    m_time.m_smoothDeltaTime += (m_time.m_deltaTime - m_time.m_smoothDeltaTime) * 0.2f;
    ++m_time.m_frameCount;
    m_scheduler.setClock({m_time.m_time, m_time.m_realtime, m_time.m_frameCount});

    m_input.beginFrame(unscaled);
    runStarts();
    for (size_t i = 0; i < m_systems.size(); ++i)
        m_systems[i]->beginFrame();
    physics();
    // Second pass, for components that went live in a system's beginFrame or during physics:
    // each() skips those not started, so without it they would miss this frame's onFrame.
    runStarts();
    each(FrameList, [](Component* c) { c->onFrame(); });
    m_scheduler.tick();
    for (size_t i = 0; i < m_systems.size(); ++i)
        m_systems[i]->frame();
    each(LateList, [](Component* c) { c->onLateFrame(); });
    for (size_t i = 0; i < m_systems.size(); ++i)
        m_systems[i]->lateFrame();
    m_frameDrawn = !m_drawOnDemand || m_drawRequested;
    // Cleared before render(), so a request made while rendering counts for the next frame, while
    // one made earlier in this frame draws now.
    m_drawRequested = false;
    for (size_t i = 0; i < m_systems.size(); ++i)
        m_systems[i]->render();
    m_scheduler.tickEndOfFrame();
    flushDestroys(false);
    m_scenes->endOfFrame();
    // Comes last because the destruction above leaves gaps in the lists.
    compactLists();
}

void Engine::focus(bool hasFocus) {
    if (m_focus == hasFocus) return;
    m_focus = hasFocus;
    if (!hasFocus) m_input.reset();
    // Collected first, since a hook may add objects or components and so invalidate the iteration
    // over the scenes.
    std::vector<Component*> live;
    for (Scene* s : {&m_scenes->active(), &m_scenes->persistent()})
        for (auto& o : s->objects())
            for (auto& c : o->components())
                if (c->m_live) live.push_back(c.get());
    for (Component* c : live)
        callHook(*this, c, "onFocus", [c, hasFocus] { c->onFocus(hasFocus); });
}

// ---------------------------------------------------------------- destruction
void Engine::requestDestroy(SceneObject& o, float delay) {
    // A delayed request leaves the flag clear until it is due, so an immediate request can still
    // overtake it.
    if (o.m_destroyRequested) return;
    if (delay <= 0) {
        // Marks the whole subtree at once, so lookups such as get() skip its components before the
        // end of the frame. Only the root is queued.
        auto mark = [](auto&& self, SceneObject& x) -> void {
            x.m_destroyRequested = true;
            for (auto& c : x.m_components)
                c->m_destroyRequested = true;
            for (auto* ch : x.transform().children())
                self(self, ch->object());
        };
        mark(mark, o);
    }
    // The due time is in game time, so the time scale stretches or shortens the delay.
    m_destroyQueue.push_back({o.sharedSelf(), {}, m_time.m_time + std::max(0.0f, delay)});
}

void Engine::requestDestroy(Component& c) {
    if (c.m_destroyRequested) return;
    c.m_destroyRequested = true;
    m_destroyQueue.push_back({{}, c.sharedSelf(), 0});
}

void Engine::flushDestroys(bool all) {
    if (m_destroyQueue.empty()) return;
    m_destroyScratch.clear();
    // Requests made by the hooks below land in the emptied queue and wait for the next flush,
    // leaving the list being walked untouched.
    m_destroyScratch.swap(m_destroyQueue);
    for (auto& p : m_destroyScratch) {
        if (!all && p.at > m_time.m_time) {
            m_destroyQueue.push_back(p);
            continue;
        }
        if (auto c = p.component.lock()) {
            destroyComponentNow(*c);
        } else if (auto o = p.object.lock()) {
            // True for a delayed request that has just come due: the flags are set now, before the
            // object's hooks run.
            if (!o->m_destroyRequested) {
                o->m_destroyRequested = true;
                for (auto& c2 : o->m_components)
                    c2->m_destroyRequested = true;
            }
            destroyNow(*o);
        }
    }
    m_destroyScratch.clear();
}

void Engine::destroyComponentNow(Component& c) {
    if (c.m_destroyed) return;
    Component* raw = &c;
    m_scheduler.stopAll(raw);
    Lifecycle::down(raw);
    // Set before onDestroy so that a nested call returns at once. Components that never got
    // onCreate get no onDestroy.
    c.m_destroyed = true;
    if (c.m_created) callHook(*this, raw, "onDestroy", [raw] { raw->onDestroy(); });
    std::replace(m_startQueue.begin(), m_startQueue.end(), raw, static_cast<Component*>(nullptr));
    // Holds the component through the erase, so its destructor cannot run while the vector is
    // being changed.
    auto keep = c.sharedSelf();
    std::erase_if(c.m_object->m_components, [raw](const auto& p) { return p.get() == raw; });
}

// With `alone`, one tree is removed from a living scene: its sequences, start queue entries,
// parent link and scene entries are cleaned up here. Without it, destroyAll does that work once
// for the whole scene.
void Engine::teardown(SceneObject& root, bool alone) {
    // Disable the whole tree first (onDisable, sequences stopped), then destroy it.
    root.m_activeSelf = false;
    root.updateActiveInHierarchy(false);
    m_teardownTree.clear();
    auto collect = [&](auto&& self, SceneObject& o) -> void {
        m_teardownTree.push_back(&o);
        for (auto* ch : o.transform().children())
            self(self, ch->object());
    };
    collect(collect, root);
    // Hooks below may destroy more objects; this walk uses its own copy.
    std::vector<SceneObject*> tree;
    // Taking the buffer leaves m_teardownTree free for a nested teardown; the larger allocation is
    // handed back at the end for reuse.
    tree.swap(m_teardownTree);
    // Parents were collected before their children, so walking backwards destroys children first:
    // A with children B and C gives C, B, A.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        for (auto& c : (*it)->m_components) {
            Component* raw = c.get();
            if (raw->m_destroyed) continue;
            if (alone) m_scheduler.stopAll(raw);
            Lifecycle::down(raw);
            raw->m_destroyed = true;
            if (raw->m_created) callHook(*this, raw, "onDestroy", [raw] { raw->onDestroy(); });
            if (alone && raw->m_startQueued)
                std::replace(m_startQueue.begin(), m_startQueue.end(), raw, static_cast<Component*>(nullptr));
        }
    }
    if (alone) {
        if (auto* p = root.transform().parent()) std::erase(p->m_children, &root.transform());
        root.transform().m_parent = nullptr;
        for (SceneObject* o : tree)
            o->m_tornDown = true;
        std::erase_if(root.scene().m_objects, [](const auto& p) { return p->m_tornDown; });
    }
    tree.clear();
    if (m_teardownTree.capacity() < tree.capacity()) m_teardownTree.swap(tree);
}

void Engine::destroyNow(SceneObject& root) {
    // Keeps the root alive when teardown drops the scene's own pointer to it.
    auto keep = root.sharedSelf();
    teardown(root, true);
}

void Engine::destroyAll(Scene& scene) {
    // Mark everything, tear the trees down, then clear the scene once: linear in its objects.
    for (auto& o : scene.m_objects) {
        o->m_destroyRequested = true;
        for (auto& c : o->m_components)
            c->m_destroyRequested = true;
    }
    m_scheduler.stopAllWhere([&](const Component* c) { return &c->scene() == &scene; });
    for (SceneObject* r : scene.roots())
        teardown(*r, false);
    for (Component*& c : m_startQueue)
        if (c && c->m_destroyed) c = nullptr;
    // Objects spawned by the hooks above are torn down with the rest.
    while (true) {
        bool more = false;
        // A root that was torn down is both inactive and marked, so it is not picked again; the
        // loop ends after a pass that finds no new ones.
        for (SceneObject* r : scene.roots())
            if (r->m_activeInHierarchy || !r->m_destroyRequested) {
                r->m_destroyRequested = true;
                for (auto& c : r->m_components)
                    c->m_destroyRequested = true;
                teardown(*r, false);
                more = true;
            }
        if (!more) break;
    }
    // Must precede the clear below, which can free the components these raw pointers refer to.
    for (Component*& c : m_startQueue)
        if (c && c->m_destroyed) c = nullptr;
    scene.m_objects.clear();
}

void Engine::notifySceneUnloading(Scene& scene) {
    for (size_t i = 0; i < m_systems.size(); ++i)
        m_systems[i]->sceneUnloading(scene);
}

void Engine::notifySceneLoaded(Scene& scene) {
    for (size_t i = 0; i < m_systems.size(); ++i)
        m_systems[i]->sceneLoaded(scene);
}

// ---------------------------------------------------------------- statics
namespace {
// A function-local static is built on first use, so a StaticReset constructed during another
// source file's static initialization finds the list ready.
std::vector<void (*)()>& resetters() {
    static std::vector<void (*)()> r;
    return r;
}
} // namespace

StaticReset::StaticReset(void (*fn)()) { resetters().push_back(fn); }

// Runs in registration order. Across source files that order is unspecified for globals, so reset
// functions should not depend on one another.
void StaticReset::resetAll() {
    for (auto fn : resetters())
        fn();
}

} // namespace fb
