// Cost of one 3D physics step: a bowling-like scene (lane, gutters, ten
// capsule pins, a rolling ball) and a pile of 1,000 boxes. Heap allocations
// per step after warm-up are counted through a replaced operator new, which
// also sees every slab the Bullet heap (RecyclingHeap::bullet) takes; Bullet's
// own requests, served from that heap, are counted separately.
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/recycling_heap.h"
#include "engine/physics/rigid_body.h"

#include "bench/support/alloc_count.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace fb;

namespace {

constexpr float kDt = 0.02f;

struct Pose {
    SceneObject* object;
    Vec3 position;
    Quat rotation;
};

std::unique_ptr<Engine> makeEngine(SceneRecipe recipe) {
    auto e = std::make_unique<Engine>();
    e->log().setEchoLevel(LogLevel::Warning);
    BuildList list;
    list.set(0, "Bench", std::move(recipe));
    e->start(std::move(list), 0);
    return e;
}

SceneObject& staticBox(Scene& s, const char* name, Vec3 pos, Vec3 size) {
    auto& o = s.createObject(name);
    o.transform().setPosition(pos);
    o.add<BoxCollider>().size = size;
    return o;
}

void bowling(Scene& s) {
    staticBox(s, "Lane", {0, -0.05f, 9}, {1.05f, 0.1f, 18.3f});
    staticBox(s, "GutterL", {-0.65f, -0.1f, 9}, {0.25f, 0.05f, 18.3f});
    staticBox(s, "GutterR", {0.65f, -0.1f, 9}, {0.25f, 0.05f, 18.3f});
    staticBox(s, "Pit", {0, -0.5f, 19.5f}, {2.5f, 0.2f, 2});
    auto& pit = staticBox(s, "PitTrigger", {0, 0.2f, 19.2f}, {2, 1, 1});
    pit.get<BoxCollider>()->isTrigger = true;
    const float dz = 0.26f, dx = 0.15f;
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i <= row; ++i) {
            auto& pin = s.createObject("Pin");
            pin.transform().setPosition(
                {(float(i) - float(row) * 0.5f) * 2 * dx, 0.19f, 17.5f + float(row) * dz});
            auto& c = pin.add<CapsuleCollider>();
            c.radius = 0.06f;
            c.height = 0.38f;
            pin.add<RigidBody>().mass = 1.5f;
        }
    auto& ball = s.createObject("Ball");
    ball.transform().setPosition({0.03f, 0.11f, 1});
    ball.add<SphereCollider>().radius = 0.11f;
    auto& rb = ball.add<RigidBody>();
    rb.mass = 7;
    rb.collisionDetection = CollisionDetection::Continuous;
}

void pile(Scene& s) {
    staticBox(s, "Ground", {0, -0.5f, 0}, {60, 1, 60});
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            for (int z = 0; z < 10; ++z) {
                auto& o = s.createObject("Box");
                o.transform().setPosition({float(x) * 1.2f, 0.5f + float(y) * 1.05f, float(z) * 1.2f});
                o.transform().setEulerAngles({0, float((x * 7 + z * 3) % 20), 0});
                o.add<BoxCollider>();
                o.add<RigidBody>();
            }
}

std::vector<Pose> capture(Engine& e) {
    std::vector<Pose> out;
    for (auto& o : e.scenes().active().objects())
        out.push_back({o.get(), o->transform().position(), o->transform().rotation()});
    return out;
}

void restore(Engine& e, const std::vector<Pose>& poses) {
    for (const Pose& p : poses) {
        p.object->transform().setPositionAndRotation(p.position, p.rotation);
        if (auto* rb = p.object->get<RigidBody>()) {
            rb->setVelocity({});
            rb->setAngularVelocity({});
        }
    }
    if (auto* ball = e.scenes().active().find("Ball")) ball->get<RigidBody>()->setVelocity({0, 0, 8});
}

/// One world step per iteration; the scene is put back every `period` steps
/// (outside the timing) so the measured steps cover the whole run.
void runSteps(benchmark::State& state, SceneRecipe recipe, int period) {
    auto e = makeEngine(std::move(recipe));
    auto& phys = Physics3D::of(*e);
    const auto start = capture(*e);
    restore(*e, start);
    for (int i = 0; i < 2 * period; ++i) { // warm-up: pools and pair caches grow
        if (i == period) restore(*e, start);
        phys.physicsStep(kDt);
    }
    restore(*e, start);
    phys.physicsStep(kDt);
    long long allocs = 0, btRequests = 0, btUpstream = 0, steps = 0;
    int n = 1;
    for (auto _ : state) {
        if (n++ % period == 0) {
            state.PauseTiming();
            restore(*e, start);
            state.ResumeTiming();
        }
        const long long before = fb::bench::allocations();
        const RecyclingHeap::Stats btBefore = RecyclingHeap::bullet().stats();
        phys.physicsStep(kDt);
        allocs += fb::bench::allocations() - before;
        const RecyclingHeap::Stats btAfter = RecyclingHeap::bullet().stats();
        btRequests += (long long)(btAfter.requests - btBefore.requests);
        btUpstream += (long long)(btAfter.upstreamAllocs - btBefore.upstreamAllocs);
        ++steps;
    }
    state.counters["allocs/step"] = double(allocs) / double(steps ? steps : 1);
    state.counters["bt_requests/step"] = double(btRequests) / double(steps ? steps : 1);
    state.counters["bt_upstream/step"] = double(btUpstream) / double(steps ? steps : 1);
    state.counters["bt_heap_MiB"] = double(RecyclingHeap::bullet().stats().reservedBytes) / (1024.0 * 1024.0);
    state.counters["bodies"] = phys.bodyCount();
}

void BM_BowlingStep(benchmark::State& state) { runSteps(state, bowling, 150); }
// Whole periods, so every run times the same mix of busy and resting steps.
BENCHMARK(BM_BowlingStep)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_BoxPileStep(benchmark::State& state) { runSteps(state, pile, 200); }
BENCHMARK(BM_BoxPileStep)->Unit(benchmark::kMicrosecond)->Iterations(400);

/// The same bowling step through Engine::frame (hooks, time and input included).
void BM_BowlingFrame(benchmark::State& state) {
    auto e = makeEngine(bowling);
    const auto start = capture(*e);
    restore(*e, start);
    for (int i = 0; i < 300; ++i)
        e->frame(kDt);
    int n = 1;
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        if (n++ % 150 == 0) {
            state.PauseTiming();
            restore(*e, start);
            state.ResumeTiming();
        }
        const long long before = fb::bench::allocations();
        e->frame(kDt);
        allocs += fb::bench::allocations() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocs) / double(frames ? frames : 1);
}
BENCHMARK(BM_BowlingFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

/// Times unloading a scene built by `bodies` (N resting bodies on a floor):
/// the cost of loading an empty scene over it. Linear in N once objects are
/// marked first and cleared in one pass.
void timeUnload(benchmark::State& state, std::function<void(Scene&, int)> bodies) {
    const int n = int(state.range(0));
    auto e = std::make_unique<Engine>();
    e->log().setEchoLevel(LogLevel::Warning);
    BuildList list;
    list.set(0, "Empty", [](Scene&) {});
    list.set(1, "Bodies", [n, bodies](Scene& s) { bodies(s, n); });
    e->start(std::move(list), 0);
    for (auto _ : state) {
        state.PauseTiming();
        e->scenes().loadNow(1);
        e->frame(kDt); // the bodies enter the world and touch the floor
        state.ResumeTiming();
        e->scenes().loadNow(0);
    }
    state.counters["bodies"] = n;
}

/// Every box a root object with a body and a collider.
void BM_UnloadBodies(benchmark::State& state) {
    timeUnload(state, [](Scene& s, int n) {
        staticBox(s, "Ground", {0, -0.5f, 0}, {400, 1, 400});
        const int side = int(std::ceil(std::sqrt(double(n))));
        for (int i = 0; i < n; ++i) {
            auto& o = s.createObject("Box");
            o.transform().setPosition({float(i % side) * 1.5f, 0.5f, float(i / side) * 1.5f});
            o.add<BoxCollider>();
            o.add<RigidBody>();
        }
    });
}
BENCHMARK(BM_UnloadBodies)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000);

/// The same for the 2D world.
void BM_UnloadBodies2D(benchmark::State& state) {
    timeUnload(state, [](Scene& s, int n) {
        auto& g = s.createObject("Ground");
        g.transform().setPosition({0, -0.5f, 0});
        g.add<BoxCollider2D>().size = {float(n) * 1.5f + 10, 1};
        for (int i = 0; i < n; ++i) {
            auto& o = s.createObject("Box");
            o.transform().setPosition({float(i) * 1.5f - float(n) * 0.75f, 0.5f, 0});
            o.add<BoxCollider2D>();
            o.add<RigidBody2D>();
        }
    });
}
BENCHMARK(BM_UnloadBodies2D)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000);

} // namespace

BENCHMARK_MAIN();
