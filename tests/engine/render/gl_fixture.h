// A headless engine with a real GL context (SDL's off-screen driver) and the
// GL renderer installed. Tests that need pictures derive from GlTest; without
// a context they are skipped with the reason.
#pragma once

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/window.h"

#include <gtest/gtest.h>
#include <memory>

namespace fb::test {

class GlTest : public ::testing::Test {
  protected:
    static constexpr int kW = 160, kH = 120;

    void SetUp() override {
        EngineConfig cfg;
        cfg.width = kW;
        cfg.height = kH;
        engine = std::make_unique<Engine>(cfg);
        engine->log().setEchoLevel(LogLevel::Error);
        WindowConfig wc;
        wc.width = kW;
        wc.height = kH;
        wc.headless = true;
        window = Window::create(*engine, wc);
        if (!window) {
            GTEST_SKIP() << "no OpenGL ES 3 context could be made (try SDL_VIDEODRIVER=offscreen): "
                         << (engine->log().lines().empty() ? "" : engine->log().lines().back().text);
        }
        renderer = &GlRenderer::install(*engine, *window);
    }

    void TearDown() override {
        engine.reset(); // the renderer frees its GL objects while the context lives
        window.reset();
    }

    /// Loads `recipe` as build index 0.
    template <class F> void start(F&& recipe) {
        BuildList b;
        b.set(0, "Test", std::forward<F>(recipe));
        engine->start(std::move(b));
    }

    Image frame(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine->frame(1.0f / 60.0f);
        Image img;
        EXPECT_TRUE(renderer->captureScreen(img));
        return img;
    }

    static Camera& addCamera(Scene& s, Vec3 pos, Vec3 lookAt, Color clear = Color::black()) {
        auto& o = s.createObject("Camera");
        o.setTag("MainCamera");
        o.transform().setPosition(pos);
        o.transform().lookAt(lookAt);
        auto& c = o.add<Camera>();
        c.clearColor = clear;
        return c;
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<Window> window;
    GlRenderer* renderer = nullptr;
};

/// Colour channels within `tol` (0-1 units).
inline ::testing::AssertionResult near(const Image& img, int x, int y, Color want, float tol = 0.08f) {
    Color got = img.get(x, y);
    if (std::fabs(got.r - want.r) <= tol && std::fabs(got.g - want.g) <= tol &&
        std::fabs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << "," << y << ") is (" << got.r << ", " << got.g << ", " << got.b << "), want ("
           << want.r << ", " << want.g << ", " << want.b << ") within " << tol;
}

} // namespace fb::test
