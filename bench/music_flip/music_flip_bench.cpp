// Frame cost and heap allocations per steady-state frame of the music toys
// and the flip games while they are played: a finger swept to and fro over
// the xylophone, drums struck ten times a second, flute holes held one after
// another, the mixer's wind slider dragged to and fro, a bottle thrown again
// and again, a coin tossed again and again (operator new is counted). The
// renderer is absent: this is the game's own work and its sound.
#include "bench/support/alloc_count.h"
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "flip/bottle_flip.h"
#include "flip/coin_flip.h"
#include "toys/music/ambient_mixer.h"
#include "toys/music/drums.h"
#include "toys/music/woodwinds.h"
#include "toys/music/xylophone.h"

#include <benchmark/benchmark.h>

namespace {

using namespace fb;

constexpr float kDt = 1.0f / 60.0f;

/// Input for frame `i` of a run.
using Play = void (*)(Engine&, long);

void run(benchmark::State& state, const char* name, SceneRecipe recipe, Play play, bool vibrate = false) {
    EngineConfig config;
    Engine engine(config);
    engine.log().setEchoLevel(LogLevel::Off);
    engine.addSystem(std::make_unique<Audio>(AudioDevice::Mode::None)); // sources play into an unpulled mixer
    engine.prefs().setInt("Sound", 1);
    engine.prefs().setInt("Vibrate", vibrate ? 1 : 0);
    BuildList list;
    list.set(0, name, std::move(recipe));
    engine.start(std::move(list));
    long frame = 0;
    for (; frame < 600; ++frame) { // warm up: pools, clips, first layouts, a few rounds of play
        play(engine, frame);
        engine.frame(kDt);
    }
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        play(engine, frame++);
        const long long before = bench::allocations();
        engine.frame(kDt);
        allocs += bench::allocations() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocs) / double(frames ? frames : 1);
}

Vec2 onScreen(Engine& e, const char* object) {
    SceneObject* o = e.scenes().find(object);
    return o ? Camera::main(e)->worldToScreenPoint(o->transform().position()).xy() : Vec2{};
}

void sweepBars(Engine& e, long i) {
    const float t = float(i % 120) / 119.0f; // to and fro every two seconds
    const float s = t < 0.5f ? t * 2 : 2 - t * 2;
    const Vec2 p = Vec2::lerp(onScreen(e, "BarC5"), onScreen(e, "BarC6"), s);
    if (i == 0)
        e.input().fingerDown(0, p);
    else
        e.input().fingerMove(0, p);
}

void strikeDrums(Engine& e, long i) {
    static const char* pieces[] = {"Kick", "Snare", "TomHigh", "HiHat", "Crash", "FloorTom"};
    const Vec2 at = onScreen(e, pieces[(i / 6) % 6]);
    if (i % 6 == 0) e.input().fingerDown(0, at);
    if (i % 6 == 1) e.input().fingerUp(0, at);
}

/// A finger from hole to hole along the flute, lifted between them.
void playFlute(Engine& e, long i) {
    static const char* holes[] = {"FluteHoleC5", "FluteHoleE5", "FluteHoleG5", "FluteHoleA5"};
    const Vec2 at = onScreen(e, holes[(i / 30) % 4]);
    if (i % 30 == 0) e.input().fingerDown(0, at);
    if (i % 30 == 25) e.input().fingerUp(0, at);
}

/// The wind's slider dragged to and fro.
void mixWind(Engine& e, long i) {
    const float t = float(i % 120) / 119.0f;
    const Vec2 at{700 + 300 * (t < 0.5f ? t * 2 : 2 - t * 2), 459};
    if (i == 0)
        e.input().fingerDown(0, at);
    else
        e.input().fingerMove(0, at);
}

/// A swipe up the screen every four seconds.
void swipeUp(Engine& e, long i, float pixels) {
    const long k = i % 240;
    const Vec2 from{640, 150};
    if (k == 0) e.input().fingerDown(0, from);
    if (k > 0 && k <= 6) e.input().fingerMove(0, from + Vec2{0, pixels * float(k) / 6.0f});
    if (k == 7) e.input().fingerUp(0, from + Vec2{0, pixels});
}

void BM_XylophoneSwept(benchmark::State& state) {
    run(state, music::kXylophoneScene, music::buildXylophone, sweepBars, state.range(0) != 0);
}
void BM_DrumsStruck(benchmark::State& state) {
    run(state, music::kDrumsScene, music::buildDrums, strikeDrums, state.range(0) != 0);
}
void BM_WoodwindsPlayed(benchmark::State& state) {
    run(state, music::kWoodwindsScene, music::buildWoodwinds, playFlute);
}
void BM_AmbientMixed(benchmark::State& state) {
    run(state, music::kAmbientMixerScene, music::buildAmbientMixer, mixWind);
}
void BM_BottleThrown(benchmark::State& state) {
    run(state, flip::kBottleFlipScene, flip::buildBottleFlip, [](Engine& e, long i) { swipeUp(e, i, 450); });
}
void BM_CoinTossed(benchmark::State& state) {
    run(state, flip::kCoinFlipScene, flip::buildCoinFlip, [](Engine& e, long i) { swipeUp(e, i, 400); });
}

// vibrate:1 adds the haptics' own cost (each buzz is recorded and logged).
BENCHMARK(BM_XylophoneSwept)
    ->ArgName("vibrate")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1200);
BENCHMARK(BM_DrumsStruck)
    ->ArgName("vibrate")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1200);
BENCHMARK(BM_WoodwindsPlayed)->Unit(benchmark::kMicrosecond)->Iterations(1200);
BENCHMARK(BM_AmbientMixed)->Unit(benchmark::kMicrosecond)->Iterations(1200);
BENCHMARK(BM_BottleThrown)->Unit(benchmark::kMicrosecond)->Iterations(1200);
BENCHMARK(BM_CoinTossed)->Unit(benchmark::kMicrosecond)->Iterations(1200);

} // namespace

BENCHMARK_MAIN();
