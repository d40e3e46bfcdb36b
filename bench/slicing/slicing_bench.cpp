// The mesh slicer on a convex mesh of about 2,000 triangles (a uv sphere of
// 32 x 32), cut once through the middle at a slant; allocations per cut are
// counted (the two hulls and the slicer's working lists).
#include "engine/content/mesh_makers.h"
#include "engine/facilities/mesh_slicer.h"

#include "bench/support/alloc_count.h"

#include <benchmark/benchmark.h>

namespace {

using namespace fb;

void BM_SliceConvexMesh(benchmark::State& state) {
    MeshPtr mesh = content::sphere(1.0f, 32, 32);
    state.counters["triangles"] = double(mesh->triangleCount());
    long long allocs = 0, cuts = 0;
    for (auto _ : state) {
        const long long before = fb::bench::allocations();
        auto hull = slicer::sliceMesh(*mesh, {0.1f, 0.05f, 0}, {1, 0.4f, 0.2f});
        benchmark::DoNotOptimize(hull);
        allocs += fb::bench::allocations() - before;
        ++cuts;
    }
    state.counters["allocs/cut"] = double(allocs) / double(cuts);
}
BENCHMARK(BM_SliceConvexMesh)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
