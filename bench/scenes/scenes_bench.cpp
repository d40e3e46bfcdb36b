// Every built scene of the game in steady state: the cost of a frame and the
// heap allocations per frame, with the GL renderer drawing off screen (or the
// null renderer when no GL context can be made). Scenes that leave by
// themselves (the start scene's loading overlay) are measured where they go.
#include "app/build_list.h"
#include "bench/support/alloc_count.h"
#include "engine/audio/audio.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/window.h"

#include <benchmark/benchmark.h>

using namespace fb;

namespace {

constexpr float kDt = 1.0f / 60.0f;

void BM_SceneFrame(benchmark::State& state) {
    const int index = int(state.range(0));
    EngineConfig cfg;
    Engine engine(cfg);
    engine.log().setEchoLevel(LogLevel::Off);
    WindowConfig wc;
    wc.headless = true;
    auto window = Window::create(engine, wc);
    if (window) GlRenderer::install(engine, *window);
    engine.addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
    engine.start(makeBuildList(), index);
    for (int i = 0; i < 180; ++i)
        engine.frame(kDt); // warm up: caches, pools, first layouts
    state.SetLabel(engine.scenes().activeName() + (window ? "" : " (no GL)"));

    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long long before = bench::allocations();
        engine.frame(kDt);
        allocs += bench::allocations() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocs) / double(frames ? frames : 1);
    engine.scenes().loadNow(engine.scenes().activeIndex()); // tear down while the context lives
}

void sceneArgs(benchmark::internal::Benchmark* b) {
    BuildList list = makeBuildList();
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i)->recipe) b->Arg(i);
}

BENCHMARK(BM_SceneFrame)->Apply(sceneArgs)->Unit(benchmark::kMicrosecond)->Iterations(120);

} // namespace

BENCHMARK_MAIN();
