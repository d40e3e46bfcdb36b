// Frame cost of the ice-cream machine while cream is poured (a pour button
// held, the machine moving, pieces flying to the cone) and its heap
// allocations per frame, after a first level has warmed the pools.
#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "icecream/icecream_scene.h"

#include "bench/support/alloc_count.h"

#include <benchmark/benchmark.h>

namespace {

using namespace fb;
constexpr float kDt = 1.0f / 60;

struct Machine {
    Engine engine;
    Vec2 chocolate;
    Machine() {
        engine.log().setEchoLevel(LogLevel::Off);
        BuildList b;
        b.set(0, Game::kSceneName, Game::build);
        engine.start(std::move(b));
        engine.frame(kDt);
        engine.frame(kDt);
        std::vector<Game::CreamMachineSystem::CreamButton*> buttons;
        engine.scenes().findComponents(buttons);
        for (auto* btn : buttons)
            if (btn->CreamType == Game::IceCreamSystem::CreamType::CHOCOLATE)
                chocolate = btn->object().get<ui::RectTransform>()->screenRect().center();
        // A whole first level, so every pool (pieces, tweens) has grown to what a level needs.
        pour();
        auto* popUp = engine.scenes().findComponent<Game::View::GameFinishedPopUp>(true);
        for (int i = 0; i < 3000 && !popUp->object().activeSelf(); ++i)
            engine.frame(kDt);
        engine.input().fingerUp(0, chocolate);
        engine.frame(kDt);
        popUp->_nextLevelButton->click();
        pour();
        for (int i = 0; i < 60; ++i)
            engine.frame(kDt);
    }
    void pour() {
        if (auto* m = engine.scenes().findComponent<Game::View::MatchPopUp>()) m->Close();
        engine.frame(kDt);
        engine.input().fingerDown(0, chocolate);
        engine.frame(kDt);
    }
};

void BM_IceCreamFramePouring(benchmark::State& state) {
    Machine m;
    auto* cream = m.engine.scenes().findComponent<Game::CreamMachineSystem::CreamMachineCreamController>();
    long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long before = fb::bench::allocations();
        m.engine.frame(kDt);
        allocs += fb::bench::allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(frames ? frames : 1);
    state.counters["pieces"] = double(cream->percentage().recorded());
    state.counters["layer"] = double(cream->currentLayer());
}
// 600 frames: ten seconds of pouring, inside the second level.
BENCHMARK(BM_IceCreamFramePouring)->Unit(benchmark::kMicrosecond)->Iterations(600);

} // namespace

BENCHMARK_MAIN();
