// Frame cost of the floating ball held up in the fan's stream, and of the
// throw-into-basket toy while a tap throws a ball every
// half second (each throw reuses a prepared ball), and heap allocations per
// frame once the pool has gone round once (operator new is counted).
#include "engine/core/engine.h"
#include "toys/throw/ball_throw.h"
#include "toys/throw/floating_ball.h"

#include "bench/support/alloc_count.h"

#include <benchmark/benchmark.h>

namespace {

using namespace fb;

void BM_ThrowIntoBasketFrameWhileThrowing(benchmark::State& state) {
    Engine engine;
    BuildList b;
    b.set(0, throwing::kSceneName, throwing::build);
    engine.start(std::move(b));
    engine.frame(1.0f / 60);
    const Vec2 at{float(engine.screen().width) * 0.5f, float(engine.screen().height) * 0.62f};
    long frame = 0;
    auto step = [&] {
        // Down and up on alternate frames every 31 frames: a throw each time the lock is over.
        if (frame % 31 == 0) engine.input().fingerDown(0, at);
        if (frame % 31 == 1) engine.input().fingerUp(0, at);
        engine.frame(1.0f / 60);
        ++frame;
    };
    // Warm up until every prepared ball has been thrown once and is reused.
    for (int i = 0; i < 31 * (throwing::BallThrow::kPoolSize + 4); ++i)
        step();
    long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long before = fb::bench::allocations();
        step();
        allocs += fb::bench::allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(frames ? frames : 1);
    if (auto* toy = engine.scenes().findComponent<throwing::BallThrow>())
        state.counters["caught"] = double(toy->Caught);
}
BENCHMARK(BM_ThrowIntoBasketFrameWhileThrowing)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_FloatingBallFrameHeld(benchmark::State& state) {
    Engine engine;
    BuildList b;
    b.set(0, throwing::kFloatingBallScene, throwing::buildFloatingBall);
    engine.start(std::move(b));
    engine.frame(1.0f / 60);
    engine.input().fingerDown(0, {640, 360});
    for (int i = 0; i < 240; ++i) // lifted, spinning, the air stream full
        engine.frame(1.0f / 60);
    long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long before = fb::bench::allocations();
        engine.frame(1.0f / 60);
        allocs += fb::bench::allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(frames ? frames : 1);
}
BENCHMARK(BM_FloatingBallFrameHeld)->Unit(benchmark::kMicrosecond)->Iterations(600);

} // namespace

BENCHMARK_MAIN();
