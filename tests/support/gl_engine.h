// An engine that draws off screen with the GL renderer, for tests that look
// at pictures. Tests that include this link fb_render.
//
//     auto gl = test::GlEngine::make(1280, 720);
//     if (!gl) GTEST_SKIP() << test::GlEngine::lastFailure();
//     gl->start(buildShowcase);
//     gl->frames(20);
//     Image img; gl->renderer->captureScreen(img);
#pragma once

#include "engine/core/engine.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/window.h"

#include <memory>
#include <string>

namespace fb::test {

struct GlEngine {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Window> window;
    GlRenderer* renderer = nullptr;

    /// Null when no GL ES 3 context can be made; lastFailure() says why.
    static std::unique_ptr<GlEngine> make(int width, int height) {
        auto gl = std::make_unique<GlEngine>();
        EngineConfig cfg;
        cfg.width = width;
        cfg.height = height;
        gl->engine = std::make_unique<Engine>(cfg);
        gl->engine->log().setEchoLevel(LogLevel::Error);
        WindowConfig wc;
        wc.width = width;
        wc.height = height;
        wc.headless = true;
        gl->window = Window::create(*gl->engine, wc);
        if (!gl->window) {
            const auto& lines = gl->engine->log().lines();
            failure() = "no OpenGL ES 3 context could be made (try SDL_VIDEODRIVER=offscreen): " +
                        (lines.empty() ? std::string() : lines.back().text);
            return nullptr;
        }
        gl->renderer = &GlRenderer::install(*gl->engine, *gl->window);
        return gl;
    }
    static const std::string& lastFailure() { return failure(); }

    /// Loads `recipe` as build index 0.
    void start(SceneRecipe recipe, const char* name = "Test") {
        BuildList b;
        b.set(0, name, std::move(recipe));
        engine->start(std::move(b));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->frame(1.0f / 60.0f);
    }

    ~GlEngine() {
        engine.reset(); // the renderer frees its GL objects while the context lives
        window.reset();
    }

  private:
    static std::string& failure() {
        static std::string s;
        return s;
    }
};

} // namespace fb::test
