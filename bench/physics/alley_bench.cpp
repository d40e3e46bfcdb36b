// The real bowling alley left alone: after the pins have settled, what one
// frame and one world step cost when nothing moves. Resting bodies should be
// asleep, so an idle alley costs little more than an empty scene.
#include "bowling/bowling_scenes.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr float kDt = 1.0f / 60;

std::unique_ptr<fb::Engine> idleAlley() {
    fb::StaticReset::resetAll();
    auto e = std::make_unique<fb::Engine>();
    e->log().setEchoLevel(fb::LogLevel::Warning);
    fb::BuildList b;
    b.set(0, "BowlingMaple", BowlingKit::buildAlleyMaple);
    e->start(std::move(b), 0);
    for (int i = 0; i < 60 * 10; ++i) // ten seconds: the rack settles
        e->frame(kDt);
    return e;
}

void sleepingCounters(benchmark::State& state, fb::Engine& e) {
    std::vector<fb::RigidBody*> bodies;
    e.scenes().findComponents(bodies);
    int asleep = 0, dynamic = 0;
    for (auto* b : bodies) {
        if (b->isKinematic) continue;
        ++dynamic;
        asleep += b->isSleeping() ? 1 : 0;
    }
    state.counters["dynamic_bodies"] = dynamic;
    state.counters["asleep"] = asleep;
}

/// One whole engine frame of the idle alley (physics, hooks, UI; headless, no GL).
void BM_IdleAlleyFrame(benchmark::State& state) {
    auto e = idleAlley();
    for (auto _ : state)
        e->frame(kDt);
    sleepingCounters(state, *e);
}
BENCHMARK(BM_IdleAlleyFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

/// The world step alone.
void BM_IdleAlleyStep(benchmark::State& state) {
    auto e = idleAlley();
    auto& phys = fb::Physics3D::of(*e);
    for (auto _ : state)
        phys.physicsStep(0.02f);
    sleepingCounters(state, *e);
}
BENCHMARK(BM_IdleAlleyStep)->Unit(benchmark::kMicrosecond)->Iterations(600);

} // namespace

BENCHMARK_MAIN();
