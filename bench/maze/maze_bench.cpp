// The tilt maze: generating and laying out a 30 x 30 maze (the largest the
// menu offers), and the maze scenes' steady frames without drawing (the null
// renderer), so the counts are the game's own: allocations per frame with
// the ball rolling, the clock running and the pick-ups turning.
#include "bench/support/alloc_count.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/window.h"
#include "maze/generator.h"
#include "maze/maze_scenes.h"
#include "maze/spawner.h"
#include "maze/util.h"

#include <GLES3/gl32.h>

#include <benchmark/benchmark.h>

using namespace fb;

namespace {

constexpr float kDt = 1.0f / 60.0f;

void BM_GenerateMaze(benchmark::State& state) {
    const int n = int(state.range(0));
    Random random(1);
    for (auto _ : state) {
        maze::RecursiveTreeMazeGenerator g(n, n, random);
        g.GenerateMaze();
        benchmark::DoNotOptimize(g.GetMazeCell(0, 0));
    }
}

Engine& mazeEngine(Engine& engine, int size, SceneRecipe recipe) {
    engine.log().setEchoLevel(LogLevel::Off);
    engine.prefs().setInt("rowCount", size);
    engine.prefs().setInt("colCount", size);
    BuildList list;
    list.set(0, "Empty", [](Scene&) {});
    list.set(2, "Game", std::move(recipe));
    engine.start(std::move(list), 0);
    return engine;
}

/// The spawner's work when the maze scene starts: generating and laying out
/// (every floor, wall, pick-up and the goal spawned and tinted).
void BM_GenerateAndLayOut(benchmark::State& state) {
    const int n = int(state.range(0));
    Engine engine;
    mazeEngine(engine, n, maze::buildGame);
    engine.scenes().loadNow(2);
    engine.frame(kDt);
    auto* spawner = engine.scenes().findComponent<maze::MazeSpawner>();
    SceneObject& root = spawner->object();
    for (auto _ : state) {
        state.PauseTiming();
        for (Transform* piece : root.transform().children())
            engine.scenes().active().destroy(piece->object());
        engine.frame(kDt); // the old pieces go at the end of this frame
        spawner->powerUpSerial = 0;
        state.ResumeTiming();
        spawner->build(n, n, 1234);
    }
    state.counters["pieces"] = double(root.transform().childCount());
}

/// Loading the whole maze scene (recipe, templates, layout) and its first frame.
void BM_LoadMazeScene(benchmark::State& state) {
    Engine engine;
    mazeEngine(engine, int(state.range(0)), maze::buildGame);
    for (auto _ : state) {
        engine.scenes().loadNow(2);
        engine.frame(kDt);
    }
}

void BM_MazeFrame(benchmark::State& state) {
    Engine engine;
    mazeEngine(engine, int(state.range(0)), maze::buildGame);
    engine.scenes().loadNow(2);
    for (int i = 0; i < 180; ++i) // past the start delay: keys steer from here
        engine.frame(kDt);
    engine.input().keyEvent(Key::Up, true);
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long long before = bench::allocations();
        engine.frame(kDt);
        allocs += bench::allocations() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocs) / double(frames ? frames : 1);
}

/// Drawn frames of a 3 x 3 maze with the ball rolling: with the clock
/// running (its text changes every frame) and stopped, to tell its share.
void BM_MazeFrameDrawn(benchmark::State& state) {
    Engine engine;
    WindowConfig wc;
    wc.headless = true;
    auto window = Window::create(engine, wc);
    if (window) GlRenderer::install(engine, *window);
    mazeEngine(engine, 3, maze::buildGame);
    engine.scenes().loadNow(2);
    for (int i = 0; i < 180; ++i)
        engine.frame(kDt);
    engine.input().keyEvent(Key::Up, true);
    maze::Util::type = state.range(0) ? 1 : 0;
    for (int i = 0; i < 30; ++i)
        engine.frame(kDt);
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long long before = bench::allocations();
        engine.frame(kDt);
        if (window) glFinish();
        allocs += bench::allocations() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocs) / double(frames ? frames : 1);
    state.SetLabel(state.range(0) ? "clock running" : "clock stopped");
    engine.scenes().loadNow(0); // tear down while the context lives
}

BENCHMARK(BM_GenerateMaze)->Arg(3)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateAndLayOut)->Arg(3)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LoadMazeScene)->Arg(3)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MazeFrame)->Arg(3)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_MazeFrameDrawn)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(120);

} // namespace

BENCHMARK_MAIN();
