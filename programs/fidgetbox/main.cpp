// Fidgetbox: the toy box. Opens a window and starts at build index 0, or runs
// headless for tests, scripts and screenshots (see --help).
#include "app/build_list.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/window.h"
#include "engine/sdk/desktop_link.h"
#include "engine/ui/ui_system.h"
#include "programs/fidgetbox/options.h"
#include "programs/fidgetbox/script.h"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

using namespace fb;

namespace {

int sceneIndex(const BuildList& list, const std::string& scene) {
    if (scene.empty()) return 0;
    bool digits = scene.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
        int i = std::atoi(scene.c_str());
        const auto* e = list.at(i);
        return e && !e->name.empty() && e->recipe ? i : -1;
    }
    int i = list.indexOf(scene);
    return i >= 0 && list.at(i)->recipe ? i : -1;
}

void listScenes(const BuildList& list, std::FILE* out) {
    for (int i = 0; i < list.size(); ++i) {
        const auto* e = list.at(i);
        if (!e->name.empty() && e->recipe) std::fprintf(out, "%d\t%s\n", i, e->name.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    Options opt;
    std::string error;
    if (!parseOptions(std::vector<std::string>(argv + 1, argv + argc), opt, error)) {
        std::fprintf(stderr, "fidgetbox: %s\n%s", error.c_str(), usage());
        return 2;
    }
    if (opt.help) {
        std::fputs(usage(), stdout);
        return 0;
    }
    BuildList list = makeBuildList();
    if (opt.listScenes) {
        listScenes(list, stdout);
        return 0;
    }
    int start = sceneIndex(list, opt.scene);
    if (start < 0) {
        std::fprintf(stderr, "fidgetbox: no scene '%s'; the scenes are:\n", opt.scene.c_str());
        listScenes(list, stderr);
        return 2;
    }

    ParsedScript script;
    if (!opt.script.empty()) {
        std::ifstream f(opt.script);
        if (!f) {
            std::fprintf(stderr, "fidgetbox: cannot read script '%s'\n", opt.script.c_str());
            return 2;
        }
        std::stringstream ss;
        ss << f.rdbuf();
        script = parseScript(ss.str());
        if (!script.ok()) {
            std::fprintf(stderr, "fidgetbox: %s: %s\n", opt.script.c_str(), script.error.c_str());
            return 2;
        }
    }

    EngineConfig config;
    config.seed = opt.seed;
    config.width = opt.width;
    config.height = opt.height;
    config.headless = opt.headless;
    config.dataDir = opt.dataDir;
    if (config.dataDir.empty()) {
        // A headless run keeps a store of its own, so it never touches the player's.
        auto dir = std::filesystem::path(Prefs::defaultPath()).parent_path();
        config.dataDir = (opt.headless ? dir / "headless" : dir).string();
    }
    if (!opt.headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "fidgetbox: no display (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                             "  Run headless:  fidgetbox --headless --seconds 5 --screenshot shot.png\n"
                             "  or under a virtual display:  xvfb-run -a fidgetbox\n");
        return 1;
    }

    Engine engine(config);
    WindowConfig wc;
    wc.width = opt.width;
    wc.height = opt.height;
    wc.headless = opt.headless;
    auto window = Window::create(engine, wc);
    if (window) {
        GlRenderer::install(engine, *window);
    } else if (!opt.headless) {
        std::fprintf(stderr, "fidgetbox: could not open a window (see the log above)\n");
        return 1;
    } else {
        engine.log().warn("no off-screen context: running without pictures");
    }
    engine.addSystem(
        std::make_unique<Audio>(opt.headless ? AudioDevice::Mode::None : AudioDevice::Mode::Default));
    engine.openUrl = [&engine](const std::string& url) { return sdk::openWithDesktop(engine, url); };
    engine.start(std::move(list), start);

    if (!opt.headless) {
        // The window: real time, until the player closes it.
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        Audio* audio = Audio::of(engine);
        while (window->pollEvents() && !engine.quitRequested()) {
            auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            // Without focus the game holds still and silent, and resumes where it was.
            audio->device().setPaused(!engine.hasFocus());
            if (!engine.hasFocus()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            engine.frame(dt);
            window->swapBuffers();
            if (int fps = engine.time().targetFrameRate(); fps > 0)
                std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(
                                                        std::chrono::duration<double>(1.0 / fps)));
        }
        return 0;
    }

    ScriptRunner::Hooks hooks;
    hooks.press = [&engine](const std::string& name) { return ui::UiSystem::of(engine).press(name); };
    ScriptRunner runner(engine, std::move(script.commands), hooks);

    const float dt = 1.0f / float(opt.fps);
    long long maxFrames = opt.frames >= 0 ? opt.frames : -1;
    if (maxFrames < 0 && opt.seconds >= 0) maxFrames = (long long)(opt.seconds * opt.fps + 0.5);
    if (maxFrames < 0) maxFrames = opt.script.empty() ? 300 : (long long)((runner.endTime() + 1.0) * opt.fps);

    for (long long frame = 0; frame < maxFrames; ++frame) {
        runner.beforeFrame(double(frame) * dt);
        if (runner.failed() || runner.quitRequested()) break;
        if (window) window->pollEvents();
        engine.frame(dt);
        if (window) window->swapBuffers();
        if (engine.quitRequested()) break;
    }
    if (!runner.failed() && !runner.quitRequested()) runner.beforeFrame(double(maxFrames) * dt);
    if (!opt.screenshot.empty()) {
        if (!engine.screenshot || !engine.screenshot(opt.screenshot)) {
            std::fprintf(stderr, "fidgetbox: could not write the screenshot '%s'\n", opt.screenshot.c_str());
            return 1;
        }
    }
    if (runner.failed()) {
        std::fprintf(stderr, "fidgetbox: %s\n", runner.failure().c_str());
        return 1;
    }
    return 0;
}
