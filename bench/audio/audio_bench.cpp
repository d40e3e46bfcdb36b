// Cost of the audio paths that run while the game plays: one device buffer
// of the mixer with many voices, and the synthesis of clips a scene builds.
#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// One 512-frame buffer (about 10 ms) with `voices` looping voices at assorted pitches.
void mixBuffer(benchmark::State& state) {
    const int voices = int(state.range(0));
    fb::Mixer mixer;
    const fb::ClipPtr clip = fb::synth::ambience(fb::synth::Ambience::Rain, 2.0f);
    for (int i = 0; i < voices; ++i)
        mixer.play(clip, {.volume = 0.1f, .pitch = 0.75f + 0.01f * float(i), .pan = 0.0f, .loop = true});
    std::vector<float> out(512 * 2);
    for (auto _ : state) {
        mixer.mix(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(mixBuffer)->Arg(1)->Arg(16)->Arg(64);

void synthPop(benchmark::State& state) {
    uint32_t seed = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(fb::synth::pop(0.5f, seed++));
}
BENCHMARK(synthPop);

void synthAmbience(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(fb::synth::ambience(fb::synth::Ambience::Water, 8.0f));
}
BENCHMARK(synthAmbience)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
