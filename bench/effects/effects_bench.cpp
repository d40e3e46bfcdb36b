// The leaves' step for 10,230 and 102,300 leaves on the main thread and as
// jobs on every core (compare the two for the parallel efficiency), and the
// angle-smoothed normals of a 10,000-vertex mesh.
#include "bench/support/alloc_count.h"
#include "effects/leaves.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "softbodies/normal_solver.h"

#include <benchmark/benchmark.h>

#include <thread>

using namespace fb;

namespace {

// Calls the leaves' physicsStep directly instead of running whole frames, so the rest of the
// engine's frame stays out of the timing.
void BM_LeafStep(benchmark::State& state) {
    const int count = int(state.range(0));
    const bool jobs = state.range(1) != 0;
    Engine engine{EngineConfig{}};
    engine.log().setEchoLevel(LogLevel::Off);
    BuildList list;
    // Captures by reference, which holds because count and jobs are declared before the engine and
    // so outlive it.
    list.set(0, "Leaves", [&](Scene& scene) {
        auto& head = scene.createObject("Head");
        auto& l = scene.createObject("Leaves").add<effects::GPUInstancing>();
        l.instanceCount = count;
        l.useJobs = jobs;
        l.head = &head;
        l.spawnHeight = 0.5f;
    });
    engine.start(std::move(list), 0);
    engine.frame(1.0f / 60);
    auto* l = engine.scenes().findComponent<effects::GPUInstancing>();
    // Done before the loop so that starting them counts in neither the times nor the allocations.
    l->physicsStep(1.0f / 60); // starts the workers
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = bench::allocations();
        l->physicsStep(1.0f / 60);
        allocs += bench::allocations() - before;
    }
    // Whole batches, so the figure can exceed the count asked for: 10,000 gives 10,230.
    state.counters["leaves"] = double(l->batchCount() * effects::kLeafBatch);
    state.counters["threads"] = jobs ? double(std::thread::hardware_concurrency()) : 1;
    state.counters["allocs/step"] = double(allocs) / double(state.iterations());
}

void BM_NormalSolver(benchmark::State& state) {
    MeshPtr mesh = content::sphere(1.0f, 124, 80); // about 10,000 vertices
    // Kept outside the loop so that every pass is handed the same workspace.
    NormalSolver::Workspace ws;
    for (auto _ : state)
        NormalSolver::RecalculateNormals(*mesh, 60, ws);
    state.counters["vertices"] = double(mesh->vertexCount());
}

} // namespace

// Wall time is needed because the main thread's CPU time would miss work done on other threads.
// For example, 8 ms without jobs and 2 ms with them on 8 threads is a speedup of 4, an efficiency
// of 0.5.
BENCHMARK(BM_LeafStep)
    ->ArgNames({"leaves", "jobs"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({102000, 0})
    ->Args({102000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_NormalSolver)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
