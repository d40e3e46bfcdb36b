// Every built scene of the game in steady state: the cost of a drawn frame
// (each frame ends with glFinish, so the GPU work is inside the measurement),
// its draw calls and its heap allocations, beside an empty frame (one camera,
// nothing to draw) measured in the same run. The null renderer stands in when
// no GL context can be made. Scenes that leave by themselves (the start
// scene's loading overlay) are measured where they go.
//
// frame1Programs: shader programs the first frame compiled.
//
// allocs/frame counts the whole process, the GL driver included. On a
// software rasteriser the driver allocates in every drawn frame: about two
// per instance a draw call runs, three per streamed buffer upload, some per
// block of binned triangles and a few at the end of the frame; game code and
// the renderer itself allocate nothing in a steady frame.
//
// CPU time is the whole process (the software rasteriser's threads too): the
// work a frame costs, steadier than wall time on a busy machine.
//
// The second argument is the quality level: -1 keeps the level the scene
// starts at (the player's), 0 and 1 force one after the scene has loaded.
#include "app/build_list.h"
#include "bench/support/alloc_count.h"
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/window.h"

#include <GLES3/gl32.h>
#include <benchmark/benchmark.h>

using namespace fb;

namespace {

constexpr float kDt = 1.0f / 60.0f;

void measure(benchmark::State& state, BuildList list, int index, int quality) {
    EngineConfig cfg;
    Engine engine(cfg);
    engine.log().setEchoLevel(LogLevel::Off);
    WindowConfig wc;
    wc.headless = true;
    auto window = Window::create(engine, wc);
    if (window) GlRenderer::install(engine, *window);
    engine.addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
    engine.start(std::move(list), index);
    if (quality >= 0) engine.screen().qualityLevel = quality;
    engine.frame(kDt);
    const int firstPrograms = Renderer::of(engine).stats().programsBuilt;
    for (int i = 0; i < 180; ++i) {
        if (quality >= 0) engine.screen().qualityLevel = quality;
        engine.frame(kDt); // warm up: caches, pools, first layouts
    }
    if (window) glFinish();
    state.SetLabel(engine.scenes().activeName() + (window ? "" : " (no GL)"));

    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long long before = bench::allocations();
        engine.frame(kDt);
        if (window) glFinish();
        allocs += bench::allocations() - before;
        ++frames;
    }
    const RenderStats& st = Renderer::of(engine).stats();
    state.counters["allocs/frame"] = double(allocs) / double(frames ? frames : 1);
    state.counters["drawCalls"] = st.drawCalls;
    state.counters["triangles"] = st.triangles;
    state.counters["quality"] = engine.screen().qualityLevel;
    state.counters["frame1Programs"] = firstPrograms;
    engine.scenes().loadNow(engine.scenes().activeIndex()); // tear down while the context lives
}

void BM_EmptyFrame(benchmark::State& state) {
    BuildList b;
    b.set(0, "Empty", [](Scene& s) { s.createObject("Camera").add<Camera>(); });
    measure(state, std::move(b), 0, int(state.range(0)));
}

void BM_SceneFrame(benchmark::State& state) {
    measure(state, makeBuildList(), int(state.range(0)), int(state.range(1)));
}

void sceneArgs(benchmark::internal::Benchmark* b) {
    BuildList list = makeBuildList();
    for (int q : {-1, 0, 1})
        for (int i = 0; i < list.size(); ++i)
            if (list.at(i)->recipe) b->Args({i, q});
}

BENCHMARK(BM_EmptyFrame)
    ->ArgName("quality")
    ->Arg(-1)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_SceneFrame)
    ->ArgNames({"scene", "quality"})
    ->Apply(sceneArgs)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120)
    ->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
