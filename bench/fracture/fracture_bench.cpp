// The two ways of breaking things: a 2,000-triangle mesh burst into one
// piece per triangle, and a 100-cell Voronoi wall blown out round its middle.
// Each iteration builds the scene, then times the frame of the break (the
// burst's pieces made, or the wall's blast), the next second of frames (60
// frames, 50 physics steps with every piece flying and landing), and counts heap allocations per frame in the
// second after that, once the break has settled (operator new and malloc counted). No renderer: this is the
// game's and the physics' share of a frame.
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "toys/fracture/breakable_wall.h"
#include "toys/fracture/crushing_machine.h"
#include "toys/fracture/triangle_explosion.h"
#include "toys/fracture/wall_to_break.h"

#include "bench/support/alloc_count.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace fb;
using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

void floor(Scene& s) {
    auto& f = s.createObject("Floor");
    f.transform().setPosition({0, -3, 0});
    f.add<BoxCollider>().size = {60, 1, 60};
}

struct Figures {
    double breakMs = 0, secondMs = 0;
    long long allocs = 0, frames = 0;
    int bodies = 0;
    void report(benchmark::State& state, int runs) const {
        state.counters["break_frame_ms"] = breakMs / runs;
        state.counters["next_second_ms_per_frame"] = secondMs / (60.0 * runs);
        state.counters["allocs_per_frame_settled"] = double(allocs) / double(frames ? frames : 1);
        state.counters["bodies"] = bodies;
    }
    /// The next second, then the settled second (allocations counted).
    void follow(Engine& engine) {
        const auto t = Clock::now();
        for (int i = 0; i < 60; ++i)
            engine.frame(kDt);
        secondMs += msSince(t);
        for (int i = 0; i < 60; ++i) {
            const long long before = bench::allocations();
            engine.frame(kDt);
            allocs += bench::allocations() - before;
            ++frames;
        }
        bodies = Physics3D::of(engine).bodyCount();
    }
};

/// Argument 1: the pieces pass through one another (as in the crushing
/// machine, whose scene switches that layer pair off); 0: they pile up.
void BM_TriangleBurst2000(benchmark::State& state) {
    Figures f;
    int runs = 0;
    for (auto _ : state) {
        Engine engine;
        engine.log().setEchoLevel(LogLevel::Off);
        Physics3D::of(engine).ignoreLayerCollision(fracture::kParticleLayer, fracture::kParticleLayer,
                                                   state.range(0) != 0);
        BuildList b;
        b.set(0, "Burst", [](Scene& s) {
            floor(s);
            auto& o = s.createObject("Breakable");
            auto& r = o.add<MeshRenderer>();
            r.mesh = content::sphere(1, 50, 20); // 2,000 triangles
            o.add<SphereCollider>().radius = 1;
            o.add<fracture::TriangleExplosion>().NoOfPieces = 1;
        });
        engine.start(std::move(b));
        engine.frame(kDt);
        auto* te = engine.scenes().findComponent<fracture::TriangleExplosion>();
        te->startSequence(te->SplitMesh(true)); // waits a frame, then makes the pieces
        const auto t = Clock::now();
        engine.frame(kDt);
        f.breakMs += msSince(t);
        f.follow(engine);
        benchmark::DoNotOptimize(te->Triangles.size());
        ++runs;
    }
    f.report(state, runs);
}
BENCHMARK(BM_TriangleBurst2000)
    ->ArgName("passThrough")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_WallBreak100(benchmark::State& state) {
    Figures f;
    double cutMs = 0;
    int runs = 0, blown = 0;
    for (auto _ : state) {
        Engine engine;
        engine.log().setEchoLevel(LogLevel::Off);
        BuildList b;
        b.set(0, "Wall", [](Scene& s) {
            floor(s);
            auto& w = s.createObject("Wall");
            w.transform().setLocalScale({10, 5.4f, 0.4f});
            w.add<MeshRenderer>().mesh = content::cube(1);
            auto& bw = w.add<fracture::BreakableWall>();
            bw.NumberOfPoints = 100;
            bw.ShardTemplate = Template{"Shard", [](SceneObject& root) {
                                            root.setLayer(fracture::kShardLayer);
                                            root.add<MeshRenderer>();
                                            root.add<MeshCollider>().convex = true;
                                            root.add<RigidBody>().isKinematic = true;
                                        }};
            s.createObject("Shoot").add<fracture::Shoot>();
        });
        engine.start(std::move(b));
        auto t = Clock::now();
        engine.frame(kDt); // scene start: 100 cells cut into shards
        cutMs += msSince(t);
        engine.frame(kDt);
        auto* shoot = engine.scenes().findComponent<fracture::Shoot>();
        shoot->ExplosionRadius = 3;
        t = Clock::now();
        blown += shoot->Explode({0, 0, -0.5f}); // the blast, then its frame
        engine.frame(kDt);
        f.breakMs += msSince(t);
        f.follow(engine);
        ++runs;
    }
    f.report(state, runs);
    state.counters["cut_frame_ms"] = cutMs / runs;
    state.counters["shards_blown"] = double(blown) / runs;
}
BENCHMARK(BM_WallBreak100)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The fracture scenes' steady frames without a renderer (so the GL
/// driver's own allocations are not counted): the game's and engine's
/// allocations per frame, 5 seconds after the scene started (the crushing
/// machine after a toy was crushed, its pieces lying in the tray).
void BM_FractureSceneSteady(benchmark::State& state) {
    const std::pair<const char*, SceneRecipe> scenes[] = {
        {fracture::kBreakableWallScene, fracture::buildBreakableWall},
        {fracture::kCrushingMachineScene, fracture::buildCrushingMachine},
        {fracture::kWallToBreakScene, fracture::buildWallToBreak},
    };
    const auto& [name, recipe] = scenes[state.range(0)];
    Engine engine;
    engine.log().setEchoLevel(LogLevel::Off);
    BuildList b;
    b.set(0, name, recipe);
    engine.start(std::move(b));
    engine.frame(kDt);
    const Vec2 centre{float(engine.screen().width) * 0.5f, float(engine.screen().height) * 0.6f};
    engine.input().fingerDown(0, centre);
    engine.frame(kDt);
    engine.input().fingerUp(0, centre);
    for (int i = 0; i < 300; ++i)
        engine.frame(kDt);
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long long before = bench::allocations();
        engine.frame(kDt);
        allocs += bench::allocations() - before;
        ++frames;
    }
    state.SetLabel(name);
    state.counters["allocs_per_frame"] = double(allocs) / double(frames ? frames : 1);
    state.counters["bodies"] = Physics3D::of(engine).bodyCount();
}
BENCHMARK(BM_FractureSceneSteady)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(120);

} // namespace

BENCHMARK_MAIN();
