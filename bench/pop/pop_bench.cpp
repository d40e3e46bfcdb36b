// Frame cost of the bubble wrap with a finger held down and with a finger
// swiping fast across the sheet (the pick sweeps the path between frames),
// and heap allocations per steady-state frame (operator new is counted).
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "toys/pop/fidget_wrap.h"
#include "toys/pop/pop_scenes.h"

#include "bench/support/alloc_count.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace fb;

struct Wrap {
    Engine engine;
    pop::FidgetWrap* wrap = nullptr;
    Wrap() {
        BuildList b;
        b.set(0, pop::kBubbleWrapScene, pop::buildBubbleWrap);
        engine.start(std::move(b));
        engine.frame(1.0f / 60);
        wrap = engine.scenes().findComponent<pop::FidgetWrap>();
        // The finger goes down on a bubble, pops it and stays there.
        Camera* cam = Camera::main(engine);
        const Vec2 at = cam->worldToScreenPoint(wrap->BubblesWrap[12]->transform().position()).xy();
        engine.input().fingerDown(0, at);
        for (int i = 0; i < 30; ++i)
            engine.frame(1.0f / 60);
    }
};

void BM_BubbleWrapFrameFingerHeld(benchmark::State& state) {
    Wrap w;
    long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long before = fb::bench::allocations();
        w.engine.frame(1.0f / 60);
        allocs += fb::bench::allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(frames ? frames : 1);
    state.counters["pops"] = double(w.wrap->NoOfPopItsForReset);
}
BENCHMARK(BM_BubbleWrapFrameFingerHeld)->Unit(benchmark::kMicrosecond);

// The finger crosses the whole sheet every few frames, about 160 pixels a
// frame, back and forth: every frame sweeps a long path and pops what is on it.
void BM_BubbleWrapFrameFastSwipe(benchmark::State& state) {
    Wrap w;
    Camera* cam = Camera::main(w.engine);
    const float y = cam->worldToScreenPoint(w.wrap->BubblesWrap[35]->transform().position()).y;
    const float left = 200, right = 1080;
    float x = left, step = 160;
    long allocs = 0, frames = 0;
    for (auto _ : state) {
        x += step;
        if (x > right || x < left) step = -step, x += 2 * step;
        w.engine.input().fingerMove(0, {x, y});
        const long before = fb::bench::allocations();
        w.engine.frame(1.0f / 60);
        allocs += fb::bench::allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(frames ? frames : 1);
    state.counters["pops"] = double(w.wrap->NoOfPopItsForReset);
}
BENCHMARK(BM_BubbleWrapFrameFastSwipe)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
