// The rendering effects on a 1280 x 720 picture, each frame ended with
// glFinish so the GPU work is inside the measurement: the bloom at both
// quality settings beside a plain full-screen copy measured in the same run,
// and the two ray-marching effects in their toy scenes. Without a GL context
// the benchmarks say so and measure nothing. Allocations counted on GL include
// the driver's (a software rasteriser allocates per draw and per compute work
// group); BM_BloomPassesAlone and BM_RayMarchPassAlone count the effects' own.
// The ray-marching rows run at each quality level; their CPU time is the whole
// process's (the software rasteriser's threads too).
#include "bench/support/alloc_count.h"
#include "effects/bloom/bloom.h"
#include "effects/raymarch/raymarch.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/window.h"

#include <GLES3/gl32.h>
#include <benchmark/benchmark.h>

using namespace fb;

namespace {

constexpr float kDt = 1.0f / 60.0f;

/// `quality` (-1: the engine's own) is set before the scene starts and kept.
void measure(benchmark::State& state, SceneRecipe recipe, int quality = -1) {
    EngineConfig cfg;
    cfg.width = 1280;
    cfg.height = 720;
    Engine engine(cfg);
    engine.log().setEchoLevel(LogLevel::Off);
    WindowConfig wc;
    wc.width = cfg.width;
    wc.height = cfg.height;
    wc.headless = true;
    auto window = Window::create(engine, wc);
    if (!window) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    GlRenderer::install(engine, *window);
    BuildList list;
    list.set(0, "Bench", std::move(recipe));
    if (quality >= 0) engine.screen().qualityLevel = quality;
    engine.start(std::move(list));
    for (int i = 0; i < 5; ++i)
        engine.frame(kDt); // shaders, targets, pools
    glFinish();
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long long before = bench::allocations();
        engine.frame(kDt);
        glFinish();
        allocs += bench::allocations() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocs) / double(frames ? frames : 1);
    engine.scenes().loadNow(0); // tear down while the context lives
}

/// Copies the picture through, as an effect that does nothing would.
struct PlainCopy : ImageEffect {
    void apply(RenderTexture& source, RenderTexture& destination) override {
        renderer().blit(source, &destination);
    }
};

/// A camera over a few bright and dark boxes, with `effect` on it.
SceneRecipe withEffect(std::shared_ptr<ImageEffect> effect) {
    return [effect](Scene& s) {
        auto& co = s.createObject("Main Camera");
        co.setTag("MainCamera");
        co.transform().setPosition({0, 0, -8});
        auto& cam = co.add<Camera>();
        cam.clearColor = Color(0.05f, 0.03f, 0.12f, 1);
        cam.effects.push_back(effect);
        for (int i = 0; i < 5; ++i) {
            auto& o = s.createObject("Box");
            o.transform().setPosition({-4.0f + 2.0f * float(i), 0, 0});
            auto& r = o.add<MeshRenderer>();
            r.mesh = content::cube(1.2f);
            r.setSharedMaterial(Material::make("unlit", i % 2 ? Color::white() : Color(0.3f, 0.2f, 0.6f, 1)));
        }
    };
}

void BM_PlainCopy(benchmark::State& state) { measure(state, withEffect(std::make_shared<PlainCopy>())); }

void BM_Bloom(benchmark::State& state) {
    auto bloom = std::make_shared<bloom::VideoBloom>();
    bloom->HighQuality = state.range(0) != 0;
    bloom->LargeAmount = 1;
    measure(state, withEffect(bloom));
}

/// The bloom's own work, without a GPU: a renderer that draws nothing runs
/// its passes, so what allocates here is the effect's code alone.
void BM_BloomPassesAlone(benchmark::State& state) {
    struct Passes : NullRenderer {
        using NullRenderer::NullRenderer;
        using Renderer::runEffect;
    };
    Engine engine{EngineConfig{}};
    Passes r(engine);
    RenderTexture picture(1280, 720), output(1280, 720);
    bloom::VideoBloom bloom;
    bloom.LargeAmount = 1;
    bloom.HighQuality = state.range(0) != 0;
    r.runEffect(bloom, picture, output); // materials' properties, pool entries
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long long before = bench::allocations();
        r.runEffect(bloom, picture, output);
        allocs += bench::allocations() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocs) / double(frames ? frames : 1);
}

/// Master's own work per frame (gathering the shapes, filling the records,
/// setting the kernel's inputs), on a renderer that offers compute but runs
/// nothing, so what allocates here is the effect's code alone.
void BM_RayMarchPassAlone(benchmark::State& state) {
    struct Kernel : ComputeShader {
        bool valid() const override { return true; }
        void setBuffer(int, GpuBuffer&) override {}
        void setImage(int, Texture&, ImageAccess) override {}
        void setTexture(std::string_view, Texture&) override {}
        void setFloat(std::string_view, float) override {}
        void setInt(std::string_view, int) override {}
        void setVector(std::string_view, Vec4) override {}
        void setMatrix(std::string_view, const Mat4&) override {}
        bool dispatch(int, int, int) override { return true; }
    };
    struct Buffer : GpuBuffer {
        Buffer(size_t count, size_t stride) { m_count = count, m_stride = stride; }
        void setData(const void*, size_t, size_t) override {}
        bool getData(void*, size_t, size_t) const override { return false; }
        uint32_t handle() const override { return 0; }
    };
    struct ComputeOnly : NullRenderer {
        using NullRenderer::NullRenderer;
        using Renderer::runEffect;
        bool computeSupported() const override { return true; }
        std::shared_ptr<ComputeShader> createComputeShader(const std::string&) override {
            return std::make_shared<Kernel>();
        }
        std::shared_ptr<GpuBuffer> createBuffer(size_t count, size_t stride) override {
            return std::make_shared<Buffer>(count, stride);
        }
    };
    Engine engine{EngineConfig{}};
    engine.log().setEchoLevel(LogLevel::Off);
    auto owned = std::make_unique<ComputeOnly>(engine);
    ComputeOnly& r = *owned;
    engine.addSystem(std::move(owned));
    BuildList list;
    list.set(0, "Bench", raymarch::buildRayMarch);
    engine.start(std::move(list));
    engine.frame(kDt);
    auto* master = engine.scenes().findComponent<raymarch::Master>();
    RenderTexture picture(1280, 720), output(1280, 720);
    r.runEffect(master->effect(), picture, output); // kernel, buffer, target
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long long before = bench::allocations();
        r.runEffect(master->effect(), picture, output);
        allocs += bench::allocations() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocs) / double(frames ? frames : 1);
    state.counters["shapes"] = double(master->records().size());
}

// The toys at each quality level: the top one marches every pixel, the lower ones a coarser picture.
void BM_RayMarchShapes(benchmark::State& state) {
    measure(state, raymarch::buildRayMarch, int(state.range(0)));
}
void BM_RayMarchFractal(benchmark::State& state) {
    measure(state, raymarch::buildFractal, int(state.range(0)));
}

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Bloom)->ArgName("HighQuality")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BloomPassesAlone)->ArgName("HighQuality")->Arg(1)->Arg(0);
BENCHMARK(BM_RayMarchPassAlone);
BENCHMARK(BM_RayMarchShapes)
    ->ArgName("quality")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_RayMarchFractal)
    ->ArgName("quality")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
