// Frame cost of tweens, animators and particles in steady state, and the heap
// allocations per frame (reported as the "allocs/frame" counter; should be 0).
#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/fx/particle_system.h"

#include "bench/support/alloc_count.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace fb;

// Steps the engine before taking the first allocation count, so buffers that grow in the opening
// frames are left out of the result. The scene must already be started.
void runFrames(benchmark::State& state, Engine& e) {
    for (int i = 0; i < 10; ++i)
        e.frame(1.0f / 60); // warm up
    long frames = 0;
    const long before = fb::bench::allocations();
    for (auto _ : state) {
        e.frame(1.0f / 60);
        ++frames;
    }
    // The fallback to 1 avoids a division by zero if the loop never ran.
    state.counters["allocs/frame"] = double(fb::bench::allocations() - before) / double(frames ? frames : 1);
}

void BM_Tweens(benchmark::State& state) {
    Engine e;
    BuildList b;
    const int n = int(state.range(0));
    b.set(0, "Bench", [n](Scene& s) {
        for (int i = 0; i < n; ++i) {
            auto& o = s.createObject("T");
            // Endless back-and-forth loops keep all n tweens alive, so the load stays the same
            // however many frames are measured.
            tween::move(o.transform(), {1, 2, 3}, 1).setLoops(-1, LoopType::Yoyo).setEase(Ease::InOutSine);
        }
    });
    e.start(std::move(b));
    runFrames(state, e);
}
BENCHMARK(BM_Tweens)->Arg(100)->Arg(1000);

/// What a game event does over and over (a throw, a pop): a fade with a
/// getter and setter, a move whose completion starts the next one, and a short
/// sequence. Reported per event after the pools warmed up; should be 0.
struct Juggler : Component {
    Color tint = Color::white();
    int landed = 0;
    Task settle() {
        co_await wait(0.05f);
        ++landed;
    }
    void event() {
        tween::fade(
            *this, [this] { return tint; }, [this](Color c) { tint = c; }, 0, 0.1f);
        // Both moves reuse the z read here, so the object swings between x = 1 and x = 0 without
        // drifting in depth.
        const float z = transform().position().z;
        tween::move(transform(), {1, 0, z}, 0.1f).onComplete([this, z] {
            tween::move(transform(), {0, 0, z}, 0.1f).setDelay(0.05f);
        });
        startSequence(settle());
    }
};

void BM_TweenAndSequencePerEvent(benchmark::State& state) {
    Engine e;
    BuildList b;
    b.set(0, "Bench", [](Scene& s) { s.createObject("J").add<Juggler>(); });
    e.start(std::move(b));
    auto* j = e.scenes().active().findComponent<Juggler>();
    // One event lasts 0.1 s for the first move, 0.05 s of delay and 0.1 s for the second, 0.25 s
    // or 15 frames. Running 20 lets everything finish before the next event, so work does not pile
    // up.
    auto event = [&] {
        j->event();
        for (int i = 0; i < 20; ++i)
            e.frame(1.0f / 60);
    };
    for (int i = 0; i < 5; ++i)
        event(); // warm up
    long events = 0;
    const long before = fb::bench::allocations();
    for (auto _ : state) {
        event();
        ++events;
    }
    state.counters["allocs/event"] = double(fb::bench::allocations() - before) / double(events ? events : 1);
}
BENCHMARK(BM_TweenAndSequencePerEvent);

void BM_Animators(benchmark::State& state) {
    Engine e;
    BuildList b;
    // All animators share this clip and controller, so the figures show the cost per instance and
    // not of building clips. The empty event adds its dispatch to the measured work.
    auto clip = std::make_shared<AnimationClip>("bob", WrapMode::Loop);
    clip->position("", {{0, {0, 0, 0}}, {0.5f, {0, 1, 0}}, {1, {0, 0, 0}}}, Interpolation::Smooth)
        .scale("", {{0, {1, 1, 1}}, {1, {2, 2, 2}}})
        .event(0.5f, [] {});
    auto ctl = std::make_shared<AnimatorController>();
    ctl->addState("bob", clip);
    const int n = int(state.range(0));
    b.set(0, "Bench", [n, ctl](Scene& s) {
        for (int i = 0; i < n; ++i)
            s.createObject("A").add<Animator>().controller = ctl;
    });
    e.start(std::move(b));
    runFrames(state, e);
}
BENCHMARK(BM_Animators)->Arg(100)->Arg(1000);

void BM_Particles(benchmark::State& state) {
    Engine e;
    BuildList b;
    b.set(0, "Bench", [](Scene& s) {
        auto& ps = s.createObject("P").add<ParticleSystem>();
        // 500 particles a second living 2 s settle at 1000, which is exactly the limit set below.
        ps.rateOverTime = 500;
        ps.startLifetime = 2;
        ps.maxParticles = 1000;
        ps.gravityModifier = 1;
        ps.drag = 0.5f;
    });
    e.start(std::move(b));
    Mesh mesh;
    // 180 frames are 3 s, longer than one lifetime, so particles are already dying and being
    // replaced when the measurement starts.
    for (int i = 0; i < 180; ++i)
        e.frame(1.0f / 60); // fill the pool
    auto* ps = e.scenes().active().findComponent<ParticleSystem>();
    // A first fill outside the measured loop lets the mesh grow to size before allocations are
    // counted; the same mesh is then reused each frame.
    ps->fillBillboards(mesh, {0, 0, -10}, Quat::identity());
    long frames = 0;
    const long before = fb::bench::allocations();
    for (auto _ : state) {
        e.frame(1.0f / 60);
        ps->fillBillboards(mesh, {0, 0, -10}, Quat::identity());
        ++frames;
    }
    state.counters["allocs/frame"] = double(fb::bench::allocations() - before) / double(frames ? frames : 1);
    // Reports the live count at the end, which tells whether the timing was taken with a full
    // pool.
    state.counters["particles"] = double(ps->particleCount());
}
BENCHMARK(BM_Particles);

} // namespace

BENCHMARK_MAIN();
