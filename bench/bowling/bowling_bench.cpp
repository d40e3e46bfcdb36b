// Bowling benchmarks, headless at 60 frames per second:
//  - a whole ten-frame game of two computer players on the real alley (about
//    five and a half minutes of game time; target: under 5 s of wall time per
//    game in a Release build);
//  - heap allocations per throw in a second game, after a first one has
//    warmed every cache and pool up (target: 0);
//  - pins left lying uncounted when a throw is scored, over twelve games on
//    both alleys with six seeds (target: 0).
#include "bench/support/alloc_count.h"
#include "bowling/bowling_scenes.h"
#include "bowling/event_hub.h"
#include "bowling/game_script.h"
#include "bowling/pins.h"
#include "bowling/rules.h"
#include "engine/core/prefs.h"

#include <benchmark/benchmark.h>

namespace {

/// Two computer players; alley 0 is the maple lane, 1 the neon one.
struct Match {
    fb::Engine e;
    explicit Match(uint64_t seed = 1) {
        fb::StaticReset::resetAll();
        fb::BuildList b;
        b.set(0, "Start", [](fb::Scene& s) { s.createObject("Start"); });
        b.set(1, "BowlingMaple", BowlingKit::buildAlleyMaple);
        b.set(2, "BowlingNeon", BowlingKit::buildAlleyNeon);
        e.start(std::move(b), 0);
        e.resources().addTemplate(BowlingKit::computerPlayerTemplate("HumanPlayer1", 2, 0));
        e.prefs().setInt("AisToSpawn", 1);
        e.prefs().setInt("HumansToSpawn", 1);
        e.random().setSeed(seed);
    }
    /// Frames until game over (at most 15 minutes of game time); the frames played.
    int64_t playToTheEnd() {
        int64_t frames = 0;
        for (int i = 0; i < 60 * 900; ++i) {
            e.frame(1.0f / 60);
            ++frames;
            auto* g = e.scenes().findComponent<BowlingKit::GameScript>();
            if (g && g->isGameOver()) break;
        }
        return frames;
    }
};

void BM_ComputerGame(benchmark::State& state) {
    int64_t frames = 0, games = 0;
    for (auto _ : state) {
        Match m;
        m.e.scenes().load(1);
        frames += m.playToTheEnd();
        games += 1;
    }
    state.counters["frames/game"] = benchmark::Counter(double(frames) / double(games));
}
BENCHMARK(BM_ComputerGame)->Unit(benchmark::kSecond)->Iterations(3);

void BM_AllocationsPerThrow(benchmark::State& state) {
    for (auto _ : state) {
        Match m;
        m.e.scenes().load(1);
        m.playToTheEnd(); // the first game fills every cache
        m.e.scenes().reload();
        for (int i = 0; i < 60; ++i) // the new scene is built and settled
            m.e.frame(1.0f / 60);
        int throws = 0, key = 0;
        BowlingKit::BaseGameManager::onSetScore.subscribe(&key,
                                                          [&throws](int, int, int, bool, int) { ++throws; });
        const long long before = fb::bench::allocations();
        m.playToTheEnd();
        const long long allocations = fb::bench::allocations() - before;
        BowlingKit::BaseGameManager::onSetScore.unsubscribe(&key);
        state.counters["throws"] = throws;
        state.counters["allocs/throw"] = double(allocations) / double(std::max(throws, 1));
    }
}
BENCHMARK(BM_AllocationsPerThrow)->Unit(benchmark::kSecond)->Iterations(1);

void BM_PinsLyingUncounted(benchmark::State& state) {
    for (auto _ : state) {
        int throws = 0, lying = 0;
        for (int alley : {1, 2})
            for (uint64_t seed = 1; seed <= 6; ++seed) {
                Match m(seed);
                std::vector<BowlingKit::Pin*> pins;
                int key = 0;
                BowlingKit::BaseGameManager::onSetScore.subscribe(&key, [&](int, int, int, bool, int) {
                    ++throws;
                    pins.clear();
                    m.e.scenes().findComponents(pins);
                    for (auto* p : pins)
                        if (!p->isDown() && BowlingKit::rules::tiltDegrees(p->transform().rotation()) > 45)
                            ++lying;
                });
                m.e.scenes().load(alley);
                m.playToTheEnd();
                BowlingKit::BaseGameManager::onSetScore.unsubscribe(&key);
            }
        state.counters["throws"] = throws;
        state.counters["pins lying uncounted"] = lying;
    }
}
BENCHMARK(BM_PinsLyingUncounted)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
