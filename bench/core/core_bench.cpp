// Cost of the core frame loop: hook calls, sequence resumes, and heap
// allocations per steady-state frame (counted by a replaced operator new).
#include "engine/core/engine.h"

#include "bench/support/alloc_count.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace fb;

namespace {

struct Empty : Component {
    void onFrame() override {}
    void onLateFrame() override {}
};
struct Empty2 : Component {
    void onFrame() override {}
};

struct Looper : Component {
    Task loop() {
        for (;;)
            co_await nextFrame();
    }
    Task waiter() {
        for (;;)
            co_await wait(0.01f);
    }
};

std::unique_ptr<Engine> makeEngine(SceneRecipe recipe) {
    auto e = std::make_unique<Engine>();
    e->log().setEchoLevel(LogLevel::Warning);
    BuildList list;
    list.set(0, "Bench", std::move(recipe));
    e->start(std::move(list), 0);
    for (int i = 0; i < 5; ++i)
        e->frame(1.0f / 60);
    return e;
}

void reportAllocs(benchmark::State& state, Engine& e) {
    long long before = fb::bench::allocations();
    for (int i = 0; i < 100; ++i)
        e.frame(1.0f / 60);
    state.counters["allocs/frame"] = double(fb::bench::allocations() - before) / 100.0;
}

// 10,000 objects, two components each: three frame hooks per object.
void BM_FrameWith10kObjects(benchmark::State& state) {
    auto e = makeEngine([](Scene& s) {
        for (int i = 0; i < 10000; ++i) {
            auto& o = s.createObject("O");
            o.add<Empty>();
            o.add<Empty2>();
        }
    });
    for (auto _ : state)
        e->frame(1.0f / 60);
    state.counters["per_hook"] = benchmark::Counter(30000.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
    reportAllocs(state, *e);
}
BENCHMARK(BM_FrameWith10kObjects)->Unit(benchmark::kMicrosecond);

// 10,000 sequences resumed every frame.
void BM_Resume10kSequences(benchmark::State& state) {
    auto e = makeEngine([](Scene& s) {
        auto& o = s.createObject("Seq");
        o.add<Looper>();
    });
    auto* l = e->scenes().find("Seq")->get<Looper>();
    for (int i = 0; i < 10000; ++i)
        l->startSequence(l->loop());
    for (int i = 0; i < 3; ++i)
        e->frame(1.0f / 60);
    for (auto _ : state)
        e->frame(1.0f / 60);
    state.counters["per_resume"] = benchmark::Counter(10000.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
    reportAllocs(state, *e);
}
BENCHMARK(BM_Resume10kSequences)->Unit(benchmark::kMicrosecond);

// 10,000 sequences in timed waits (most of them checked, not resumed, each frame).
void BM_Wait10kSequences(benchmark::State& state) {
    auto e = makeEngine([](Scene& s) { s.createObject("Seq").add<Looper>(); });
    auto* l = e->scenes().find("Seq")->get<Looper>();
    for (int i = 0; i < 10000; ++i)
        l->startSequence(l->waiter());
    for (int i = 0; i < 3; ++i)
        e->frame(1.0f / 60);
    for (auto _ : state)
        e->frame(1.0f / 60);
    reportAllocs(state, *e);
}
BENCHMARK(BM_Wait10kSequences)->Unit(benchmark::kMicrosecond);

// A component that logs a line on every frame, as a toy noting each touch
// does: the line is formatted and kept in the log's capture (not echoed). The
// log has filled its capture first, so every line replaces the oldest.
struct Chatty : Component {
    int n = 0;
    void onFrame() override {
        ++n;
        log().debug("touch ", n, " at ", 412.5f, ", ", 96.25f, " on '", object().name(), "'");
    }
};

void BM_FrameLoggingALine(benchmark::State& state) {
    auto e = makeEngine([](Scene& s) { s.createObject("Finger").add<Chatty>(); });
    e->log().setEchoLevel(LogLevel::Off);
    for (size_t i = 0; i < Log::kCaptureLimit; ++i)
        e->frame(1.0f / 60);
    for (auto _ : state)
        e->frame(1.0f / 60);
    reportAllocs(state, *e);
}
BENCHMARK(BM_FrameLoggingALine)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
