// Frame cost of the renderer off screen (SDL offscreen driver, 1280x720):
// an empty frame, a 500-object lit scene at each quality level, the same scene
// without shared materials (no batching), and the scene on the null renderer.
// Counters: draw calls and triangles per frame. Each frame ends with glFinish
// so the GPU work is inside the measurement.
#include "engine/core/camera.h"
#include "engine/content/mesh_makers.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/window.h"

#include <GLES3/gl32.h>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using namespace fb;

// Holds the engine and, for GL runs, the window it draws into. ok stays false when the window
// could not be made, and a GL benchmark must then return before it starts the engine.
struct Rig {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Window> window;
    bool ok = false;

    explicit Rig(bool gl) {
        // Has to be set before Window::create, because SDL picks its driver when video starts. A
        // value already in the environment wins.
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        EngineConfig cfg;
        engine = std::make_unique<Engine>(cfg);
        engine->log().setEchoLevel(LogLevel::Error);
        if (gl) {
            WindowConfig wc;
            wc.headless = true;
            window = Window::create(*engine, wc);
            if (!window) return;
            GlRenderer::install(*engine, *window);
        }
        ok = true;
    }
    ~Rig() {
        // The engine goes first, while the window still exists for the renderer installed on it.
        // Left to the default, members die in reverse order of declaration and the window would go
        // first.
        engine.reset();
        window.reset();
    }
};

/// 500 objects on a floor: 5 meshes x 5 shared materials, or one material each.
void buildScene(Scene& s, int count, bool sharedMaterials) {
    auto& cam = s.createObject("Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 14, -26});
    cam.transform().lookAt({0, 0, 2});
    cam.add<Camera>();
    auto& sun = s.createObject("Sun");
    sun.transform().setEulerAngles({50, -30, 0});
    sun.add<Light>().shadows = LightShadows::Soft;
    auto& floor = s.createObject("Floor").add<MeshRenderer>();
    floor.mesh = content::plane(80, 80);
    floor.setSharedMaterial(Material::make("lit", Color::hex(0xd8cdbb)));
    MeshPtr meshes[5] = {content::cube(0.8f), content::sphere(0.5f), content::cylinder(0.4f, 1), content::cube(0.5f),
                         content::sphere(0.3f)};
    MaterialPtr mats[5];
    for (int i = 0; i < 5; ++i)
        mats[i] = Material::make("lit", Color::hsv(i / 5.0f, 0.6f, 0.9f));
    for (int i = 0; i < count; ++i) {
        auto& o = s.createObject("Thing");
        // A grid 25 wide with 1.4 between neighbours: 500 objects fill 20 rows, x from -16.8 to
        // 16.8 and z from -14 to 12.6.
        int gx = i % 25, gz = i / 25;
        o.transform().setPosition({(gx - 12) * 1.4f, 0.5f, (gz - 10) * 1.4f});
        // Object 10 turns by 370 % 360 = 10 degrees; 37 shares no factor with 360, so an angle
        // comes back only after 360 objects.
        o.transform().setEulerAngles({0, float(i * 37 % 360), 0});
        auto& r = o.add<MeshRenderer>();
        r.mesh = meshes[i % 5];
        // The material steps once per run of five meshes, so all 25 pairs occur, 20 times each in
        // 500 objects: object 7 gets mesh 2 and material 1. With i % 5 for both there would be
        // only five pairs. The other branch calls Material::make for each object, even where the
        // hue repeats after 97.
        r.setSharedMaterial(sharedMaterials
                                ? mats[(i / 5) % 5]
                                : Material::make("lit", Color::hsv(float(i % 97) / 97.0f, 0.6f, 0.9f)));
    }
}

// Needs an engine already started. The counters are read once after the loop, so they show the
// last frame's stats and not an average.
void runFrames(benchmark::State& state, Rig& rig) {
    for (int i = 0; i < 3; ++i)
        rig.engine->frame(1.0f / 60); // uploads, first-use compiles
    for (auto _ : state) {
        rig.engine->frame(1.0f / 60);
        // Without a window there is no GL context for glFinish to work on.
        if (rig.window) glFinish();
    }
    const RenderStats& st = Renderer::of(*rig.engine).stats();
    state.counters["drawCalls"] = st.drawCalls;
    state.counters["shadowCalls"] = st.shadowDrawCalls;
    state.counters["triangles"] = st.triangles;
}

void BM_EmptyFrame(benchmark::State& state) {
    Rig rig(true);
    if (!rig.ok) return state.SkipWithError("no GL context");
    // Set before start and the untimed frames, so first-use work at this level stays out of the
    // timing.
    rig.engine->screen().qualityLevel = int(state.range(0));
    BuildList b;
    b.set(0, "Empty", [](Scene& s) {
        auto& cam = s.createObject("Camera");
        cam.add<Camera>();
    });
    rig.engine->start(std::move(b));
    runFrames(state, rig);
}
BENCHMARK(BM_EmptyFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_LitScene500(benchmark::State& state) {
    Rig rig(true);
    if (!rig.ok) return state.SkipWithError("no GL context");
    rig.engine->screen().qualityLevel = int(state.range(0));
    BuildList b;
    b.set(0, "Lit", [](Scene& s) { buildScene(s, 500, true); });
    rig.engine->start(std::move(b));
    runFrames(state, rig);
}
BENCHMARK(BM_LitScene500)->ArgName("quality")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_LitScene500UniqueMaterials(benchmark::State& state) {
    Rig rig(true);
    if (!rig.ok) return state.SkipWithError("no GL context");
    // Matches the quality 1 run of BM_LitScene500, leaving the materials as the only difference.
    rig.engine->screen().qualityLevel = 1;
    BuildList b;
    b.set(0, "Lit", [](Scene& s) { buildScene(s, 500, false); });
    rig.engine->start(std::move(b));
    runFrames(state, rig);
}
BENCHMARK(BM_LitScene500UniqueMaterials)->Unit(benchmark::kMillisecond);

void BM_LitScene500NullRenderer(benchmark::State& state) {
    // Without GL the constructor cannot fail, so ok needs no check.
    Rig rig(false);
    BuildList b;
    b.set(0, "Lit", [](Scene& s) { buildScene(s, 500, true); });
    rig.engine->start(std::move(b));
    Renderer::of(*rig.engine);
    runFrames(state, rig);
}
BENCHMARK(BM_LitScene500NullRenderer)->Unit(benchmark::kMicrosecond);

} // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
