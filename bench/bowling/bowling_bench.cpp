// A whole ten-frame game of two computer players on the real alley, headless
// at 60 frames per second (about five and a half minutes of game time).
// Target: under 5 s of wall time per game in a Release build.
#include "bowling/bowling_scenes.h"
#include "bowling/game_script.h"
#include "engine/core/prefs.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ComputerGame(benchmark::State& state) {
    int64_t frames = 0, throws = 0;
    for (auto _ : state) {
        fb::StaticReset::resetAll();
        fb::Engine e;
        fb::BuildList b;
        b.set(0, "Start", [](fb::Scene& s) { s.createObject("Start"); });
        b.set(1, "BowlingMaple", BowlingKit::buildAlleyMaple);
        e.start(std::move(b), 0);
        e.resources().addTemplate(BowlingKit::computerPlayerTemplate("HumanPlayer1", 2, 0));
        e.prefs().setInt("AisToSpawn", 1);
        e.prefs().setInt("HumansToSpawn", 1);
        e.scenes().load(1);
        for (int i = 0; i < 60 * 900; ++i) {
            e.frame(1.0f / 60);
            ++frames;
            auto* g = e.scenes().findComponent<BowlingKit::GameScript>();
            if (g && g->isGameOver()) break;
        }
        throws += 1;
    }
    state.counters["frames/game"] = benchmark::Counter(double(frames) / double(throws));
}
BENCHMARK(BM_ComputerGame)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
