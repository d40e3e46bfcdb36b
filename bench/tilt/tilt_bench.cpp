// Frame cost of the tilt toys while they are worked, and heap allocations
// per frame once warmed up (operator new is counted), with the audio mixed
// each frame as the device would pull it: the magnet ball rolled round by a
// turning tilt (clicks on magnets, thuds on walls), the wooden blocks dragged
// across the tray and poured by a tilt, the bamboo canes flicked by a finger,
// and fingers landing on and lifting off the scale's pad.
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "toys/tilt/bamboo.h"
#include "toys/tilt/cubetti.h"
#include "toys/tilt/magnet_box.h"
#include "toys/tilt/touch_count.h"

#include "bench/support/alloc_count.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using namespace fb;

/// Runs `scene`, feeding `input(engine, frame)` before each frame; measures after `warmup` frames.
void run(benchmark::State& state, const char* name, SceneRecipe recipe,
         const std::function<void(Engine&, long)>& input, int warmup = 600) {
    Engine engine;
    engine.log().setEchoLevel(LogLevel::Off);
    engine.addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
    engine.prefs().setInt("Sound", 1);   // the settings bar reads the switches when the scene starts
    engine.prefs().setInt("Vibrate", 1); // each buzz is logged and recorded by the haptics facility
    BuildList b;
    b.set(0, name, std::move(recipe));
    engine.start(std::move(b));
    engine.frame(1.0f / 60);
    std::vector<float> out(2 * 800);
    Mixer& mixer = Audio::of(engine)->mixer();
    long frame = 0;
    auto step = [&] {
        input(engine, frame++);
        engine.frame(1.0f / 60);
        mixer.mix(out.data(), 800);
    };
    for (int i = 0; i < warmup; ++i)
        step();
    long allocs = 0, frames = 0, voices = 0;
    for (auto _ : state) {
        const long before = fb::bench::allocations();
        step();
        allocs += fb::bench::allocations() - before;
        voices += mixer.voicesInUse();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(frames ? frames : 1);
    state.counters["voices"] = double(voices) / double(frames ? frames : 1);
}

void BM_MagnetBallRolledRound(benchmark::State& state) {
    run(state, tilt::kMagnetScene, tilt::buildMagnetBall, [](Engine& e, long f) {
        const float a = float(f) * 0.012f; // the tilt turns once in about nine seconds
        e.input().setAcceleration({0.55f * std::cos(a), 0.55f * std::sin(a), -0.83f});
    });
}
BENCHMARK(BM_MagnetBallRolledRound)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_WoodenBlocksDraggedAndPoured(benchmark::State& state) {
    run(state, tilt::kCubettiScene, tilt::buildCubetti, [](Engine& e, long f) {
        const long t = f % 240;
        if (t == 0)
            e.input().fingerDown(0, {640, 120});
        else if (t < 60)
            e.input().fingerMove(0, {640.0f + 6.0f * float(t), 120.0f + 5.0f * float(t)});
        else if (t == 60)
            e.input().fingerUp(0, {1000, 420});
        if (t == 120) e.input().setAcceleration({(f / 240) % 2 ? 0.5f : -0.5f, 0, -0.87f});
        if (t == 200) e.input().setAcceleration({0, 0, -1});
    });
}
BENCHMARK(BM_WoodenBlocksDraggedAndPoured)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_BambooFlicked(benchmark::State& state) {
    run(state, tilt::kBambooScene, tilt::buildBamboo, [](Engine& e, long f) {
        const long t = f % 150;
        if (t == 0)
            e.input().fingerDown(0, {700, 390});
        else if (t < 12)
            e.input().fingerMove(0, {700.0f - 18.0f * float(t), 390});
        else if (t == 12)
            e.input().fingerUp(0, {484, 390});
    });
}
BENCHMARK(BM_BambooFlicked)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_FingerScaleFingersOnAndOff(benchmark::State& state) {
    run(state, tilt::kScaleScene, tilt::buildFingerScale, [](Engine& e, long f) {
        const long t = f % 60;
        const int finger = int(t / 10);
        const Vec2 at{480.0f + 60.0f * float(finger), 140};
        if (t < 30 && t % 10 == 0) e.input().fingerDown(finger, at);
        if (t >= 30 && t % 10 == 0) e.input().fingerUp(finger - 3, {480.0f + 60.0f * float(finger - 3), 140});
    });
}
BENCHMARK(BM_FingerScaleFingersOnAndOff)->Unit(benchmark::kMicrosecond)->Iterations(600);

} // namespace

BENCHMARK_MAIN();
