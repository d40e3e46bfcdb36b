// pop_shots: writes before/after screenshots of the pop toys' scenes.
//   pop_shots [out-prefix]   (default /tmp/pop_) -> <prefix><scene>_<w>x<h>_{before,after}.png
// Runs off screen (SDL's offscreen driver) with the GL renderer.
#include "engine/core/engine.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/window.h"
#include "toys/pop/pop_scenes.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace fb;

namespace {

// The numbers here are the start indexes that main's table passes to shoot, so the two lists must
// change together.
BuildList popList() {
    BuildList b;
    b.set(33, pop::kKidsPopItScene, pop::buildKidsPopIt);
    b.set(37, pop::kPopItPressedScene, pop::buildPopItPressed);
    b.set(38, pop::kPopItAnimalsScene, pop::buildPopItAnimals);
    b.set(40, pop::kBubbleWrapScene, pop::buildBubbleWrap);
    b.set(41, pop::kTwoBoardPopItScene, pop::buildTwoBoardPopIt);
    return b;
}

// Each call builds its own engine and window, so nothing popped in one scene carries over to the
// next. The fixed seed and the 1/60 s step keep random choices and scene time from depending on
// the run.
bool shoot(int index, const char* name, int w, int h, const std::string& prefix) {
    EngineConfig config;
    config.seed = 3;
    config.width = w;
    config.height = h;
    Engine engine(config);
    auto window =
        Window::create(engine, {.title = "pop", .width = w, .height = h, .headless = true, .vsync = false});
    // A false return makes main stop with exit code 1 and leaves the later scenes and sizes
    // unshot.
    if (!window) return false;
    GlRenderer::install(engine, *window);
    engine.start(popList(), index);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            window->pollEvents();
            engine.frame(1.0f / 60);
            window->swapBuffers();
        }
    };
    frames(20);
    const std::string base = prefix + name + "_" + std::to_string(w) + "x" + std::to_string(h);
    engine.screenshot(base + "_before.png");
    // A finger sweeps across the middle of the screen in three rows.
    Input& in = engine.input();
    const float ys[3] = {0.62f, 0.5f, 0.38f};
    in.fingerDown(0, {w * 0.3f, h * ys[0]});
    frames(1);
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i <= 30; ++i) {
            const float t = float(i) / 30.0f;
            // Odd rows run right to left: row 0 ends at 0.7 of the width, where row 1 begins, so
            // the finger moves straight down between rows instead of jumping across.
            const float x = r % 2 ? 0.7f - 0.4f * t : 0.3f + 0.4f * t;
            in.fingerMove(0, {w * x, h * ys[r]});
            frames(1);
        }
    frames(3);
    // Taken with the finger still down, so the picture shows the held state and not what its
    // release sets off.
    engine.screenshot(base + "_after.png");
    in.fingerUp(0, {w * 0.5f, h * 0.38f});
    frames(2);
    std::printf("%s: %s_{before,after}.png\n", name, base.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a driver the caller has already set. Both must be in place before SDL
    // starts up with the first window.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string prefix = argc > 1 ? argv[1] : "/tmp/pop_";
    const struct {
        int index;
        const char* name;
    } scenes[] = {{33, "kids"}, {37, "pressed"}, {38, "animals"}, {40, "wrap"}, {41, "twoboard"}};
    const int sizes[2][2] = {{1280, 720}, {720, 1280}};
    for (auto& s : scenes)
        for (auto& sz : sizes)
            if (!shoot(s.index, s.name, sz[0], sz[1], prefix)) return 1;
    return 0;
}
