// The user interface's CPU cost: the UI system's walk of the Showcase scene
// (every widget on one canvas) with the pointer resting and moving, and the
// painting of the menu's icons at the size the menu shows them, and reading
// them back from the data folder.
#include "app/build_list.h"
#include "bench/support/alloc_count.h"
#include "engine/audio/audio.h"
#include "engine/content/pictures.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

using namespace fb;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// An engine in the Showcase scene, a second into it.
std::unique_ptr<Engine> showcase() {
    auto engine = std::make_unique<Engine>();
    engine->log().setEchoLevel(LogLevel::Off);
    engine->addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
    engine->start(makeBuildList(), makeBuildList().indexOf("Showcase"));
    for (int i = 0; i < 60; ++i)
        engine->frame(kDt);
    return engine;
}

// One UI system frame (routing, then layout and drawing) of the Showcase
// scene; `moving` moves the pointer a pixel every frame.
void showcaseUi(benchmark::State& state, bool moving) {
    auto engine = showcase();
    auto& ui = ui::UiSystem::of(*engine);
    float x = 300;
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long long before = bench::allocations();
        if (moving) engine->input().mouseMove({x = x > 900 ? 300 : x + 1, 400});
        ui.beginFrame();
        ui.lateFrame();
        Renderer::of(*engine).overlay().clear();
        allocs += bench::allocations() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocs) / double(frames ? frames : 1);
}

void BM_ShowcaseUiResting(benchmark::State& state) { showcaseUi(state, false); }
void BM_ShowcaseUiMoving(benchmark::State& state) { showcaseUi(state, true); }

// A whole Showcase frame without GL, for the UI's share of it.
void BM_ShowcaseFrame(benchmark::State& state) {
    auto engine = showcase();
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long long before = bench::allocations();
        engine->frame(kDt);
        allocs += bench::allocations() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocs) / double(frames ? frames : 1);
}

// Every toy's menu icon painted, and read back from a data folder as the menu
// does on every run after the first.
void BM_MenuIcons(benchmark::State& state) {
    for (auto _ : state)
        for (const app::MenuEntry& toy : menuEntries()) // each toy's own painter
            if (toy.icon) benchmark::DoNotOptimize(toy.icon(192));
}

void BM_MenuIconsKept(benchmark::State& state) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("fb_ui_bench_" + std::to_string(::getpid()));
    auto each = [&] {
        for (const app::MenuEntry& toy : menuEntries())
            if (toy.icon)
                benchmark::DoNotOptimize(
                    paint::keptPicture(folder.string(), toy.scene, [&toy] { return toy.icon(192); }));
    };
    each(); // painted and kept once
    for (auto _ : state)
        each();
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_ShowcaseUiResting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowcaseUiMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowcaseFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuIcons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuIconsKept)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
