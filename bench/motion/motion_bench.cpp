// Frame cost of the motion toys while they are worked, and heap allocations
// per frame once warmed up (operator new is counted): the particle trail with
// a new swipe every 40 frames (its pool goes round), the breath held and let
// go, the clock's knob circled, the spanner turned and the world's slider
// dragged to and fro.
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "toys/motion/breathing.h"
#include "toys/motion/clock.h"
#include "toys/motion/spinning.h"
#include "toys/motion/trail.h"
#include "toys/motion/world.h"

#include "bench/support/alloc_count.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>

namespace {

using namespace fb;

/// Runs `scene`, feeding `input(engine, frame)` before each frame; measures after `warmup` frames.
void run(benchmark::State& state, const char* name, SceneRecipe recipe,
         const std::function<void(Engine&, long)>& input, int warmup = 600) {
    Engine engine;
    engine.log().setEchoLevel(LogLevel::Off);
    BuildList b;
    b.set(0, name, std::move(recipe));
    engine.start(std::move(b));
    engine.frame(1.0f / 60);
    long frame = 0;
    auto step = [&] {
        input(engine, frame++);
        engine.frame(1.0f / 60);
    };
    for (int i = 0; i < warmup; ++i)
        step();
    long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long before = fb::bench::allocations();
        step();
        allocs += fb::bench::allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(frames ? frames : 1);
    if (auto* trail = engine.scenes().findComponent<motion::SwipeOnParticles>())
        state.counters["live_trails"] = trail->liveTrails();
    if (auto* hands = engine.scenes().findComponent<motion::HandsFollower>())
        state.counters["clock_ticks"] = hands->ticks;
}

/// A point going round a circle of `r` pixels about `c`, `step` degrees a frame.
Vec2 round(Vec2 c, float r, long frame, float step) {
    const float a = float(frame) * step * kDeg2Rad;
    return c + Vec2{std::cos(a), std::sin(a)} * r;
}

void BM_ParticleTrailSwiping(benchmark::State& state) {
    run(state, motion::kTrailScene, motion::buildParticleTrail, [](Engine& e, long f) {
        const Vec2 p = round({640, 360}, 220, f, 4);
        if (f % 40 == 0) e.input().fingerDown(0, p);
        else if (f % 40 == 39) e.input().fingerUp(0, p);
        else e.input().fingerMove(0, p);
    });
}
BENCHMARK(BM_ParticleTrailSwiping)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_BreathingHeldAndLetGo(benchmark::State& state) {
    run(state, motion::kBreathingScene, motion::buildBreathing, [](Engine& e, long f) {
        if (f % 300 == 0) e.input().fingerDown(0, {640, 400});
        if (f % 300 == 240) e.input().fingerUp(0, {640, 400});
    });
}
BENCHMARK(BM_BreathingHeldAndLetGo)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_ClockKnobCircled(benchmark::State& state) {
    Vec2 knob;
    run(state, motion::kClockScene, motion::buildClock, [&](Engine& e, long f) {
        if (f == 0) {
            auto* dial = e.scenes().findComponent<SelectableDial>();
            knob = Camera::main(e)->worldToScreenPoint(dial->transform().position()).xy();
            e.input().fingerDown(0, knob + Vec2{0, 60});
            return;
        }
        e.input().fingerMove(0, round(knob, 60, f, -3)); // clockwise, a tick every other frame
    });
}
BENCHMARK(BM_ClockKnobCircled)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_SpinningToysTurned(benchmark::State& state) {
    run(state, motion::kSpinningScene, motion::buildSpinningToys, [](Engine& e, long f) {
        if (f % 120 == 0) e.input().keyEvent(Key::Right, true);
        if (f % 120 == 100) e.input().keyEvent(Key::Right, false);
    });
}
BENCHMARK(BM_SpinningToysTurned)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_RotatingWorldSlid(benchmark::State& state) {
    Vec2 from;
    run(state, motion::kWorldScene, motion::buildRotatingWorld, [&](Engine& e, long f) {
        if (f == 0) {
            from = e.scenes().find("Turn")->get<ui::RectTransform>()->screenRect().center();
            e.input().fingerDown(0, from);
            return;
        }
        e.input().fingerMove(0, from + Vec2{300.0f * std::sin(float(f) * 0.03f), 0});
    });
}
BENCHMARK(BM_RotatingWorldSlid)->Unit(benchmark::kMicrosecond)->Iterations(600);

} // namespace

BENCHMARK_MAIN();
