// Fidgetbox: the toy box. Opens a window and starts at build index 0, or runs
// headless for tests, scripts and screenshots (see --help).
#include "app/build_list.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/window.h"
#include "engine/sdk/desktop_link.h"
#include "programs/fidgetbox/dump.h"
#include "programs/fidgetbox/headless.h"
#include "programs/fidgetbox/hooks.h"
#include "programs/fidgetbox/options.h"
#include "programs/fidgetbox/recorder.h"
#include "programs/fidgetbox/script.h"

#include <SDL.h>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

using namespace fb;

namespace {

// Turns the --scene text into a build index, or -1 when it names nothing that can be started.
// Empty text gives 0 without looking at the list. Text made of digits alone is taken as an index,
// so a scene whose name is all digits can't be reached by that name. "3" gives 3 if entry 3 has
// both a name and a recipe, otherwise -1.
int sceneIndex(const BuildList& list, const std::string& scene) {
    if (scene.empty()) return 0;
    bool digits = scene.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
        int i = -1;
        auto r = std::from_chars(scene.data(), scene.data() + scene.size(), i);
        if (r.ec != std::errc()) return -1; // beyond any index
        const auto* e = list.at(i);
        return e && !e->name.empty() && e->recipe ? i : -1;
    }
    int i = list.indexOf(scene);
    // An entry found by name needs a recipe too, so both ways in refuse a scene that can't be
    // built.
    return i >= 0 && list.at(i)->recipe ? i : -1;
}

// Skips the entries that sceneIndex() refuses by number, and keeps the build index of the rest, so
// the printed numbers may have gaps and each one works with --scene.
void listScenes(const BuildList& list, std::FILE* out) {
    for (int i = 0; i < list.size(); ++i) {
        const auto* e = list.at(i);
        if (!e->name.empty() && e->recipe) std::fprintf(out, "%d\t%s\n", i, e->name.c_str());
    }
}

/// Reads a script file: a regular file of at most RunLimits::kMaxScriptBytes.
bool readScript(const std::string& path, std::string& text, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    auto st = fs::status(path, ec);
    if (ec || !fs::exists(st)) return error = "cannot read script " + excerpt(path) + ": no such file", false;
    // Checked before opening, because a pipe could block the open and a device could deliver bytes
    // without end.
    if (!fs::is_regular_file(st)) return error = "script " + excerpt(path) + " is not a regular file", false;
    auto size = fs::file_size(path, ec);
    if (ec || size > uintmax_t(RunLimits::kMaxScriptBytes))
        return error = "script " + excerpt(path) + " is larger than " +
                       std::to_string(RunLimits::kMaxScriptBytes >> 20) + " MB",
               false;
    // Binary mode keeps the bytes as they are on disk; the parser strips a '\r' at a line's end
    // itself.
    std::ifstream f(path, std::ios::binary);
    if (!f) return error = "cannot read script " + excerpt(path), false;
    // One byte more than the limit, so that a file that grew after the size check gives itself
    // away. Reading 4194305 bytes means it is over the 4194304 allowed.
    text.resize(size_t(RunLimits::kMaxScriptBytes) + 1);
    f.read(text.data(), std::streamsize(text.size()));
    // The read normally runs into the end of the file and sets the stream's fail state, so
    // gcount() tells how much arrived, not the stream's state.
    text.resize(size_t(f.gcount()));
    if (text.size() > size_t(RunLimits::kMaxScriptBytes))
        return error = "script " + excerpt(path) + " grew beyond the limit while read", false;
    return true;
}

// Builds the header of a recording. Its lines begin with '#', which parseScript() drops, so the
// file plays back with the header in place. The frame rate is written for headless runs alone, as
// a windowed run has no fixed one to repeat.
std::string replayHint(const Options& o) {
    std::string h = "# Recorded input; replay with:\n#   fidgetbox --headless --script THIS_FILE --seed " +
                    std::to_string(o.seed) + " --size " + std::to_string(o.width) + "x" +
                    std::to_string(o.height);
    if (!o.scene.empty()) h += " --scene " + o.scene;
    if (o.headless) h += " --fps " + std::to_string(o.fps);
    return h + "\n";
}

} // namespace

// Exits with 2 when the options, scene, script or record file can't be used, with 1 on other
// failures and with 0 otherwise. Options, scene and script are checked before the engine is built,
// so a typing mistake opens no window.
int main(int argc, char** argv) {
    // Taken before anything else, so the time logged with the first presented frame includes
    // option parsing and set-up.
    const auto started = std::chrono::steady_clock::now();
    Options opt;
    std::string error;
    if (!parseOptions(std::vector<std::string>(argv + 1, argv + argc), opt, error)) {
        std::fprintf(stderr, "fidgetbox: %s\n%s", error.c_str(), usage());
        return 2;
    }
    // Comes after the whole command line was parsed, so a bad option next to --help still ends in
    // an error.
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
        std::fprintf(stderr, "fidgetbox: no scene %s; the scenes are:\n", excerpt(opt.scene).c_str());
        listScenes(list, stderr);
        return 2;
    }

    ParsedScript script;
    if (!opt.script.empty()) {
        std::string text;
        if (!readScript(opt.script, text, error)) {
            std::fprintf(stderr, "fidgetbox: %s\n", error.c_str());
            return 2;
        }
        script = parseScript(text);
        if (!script.ok()) {
            std::fprintf(stderr, "fidgetbox: %s: %s\n", opt.script.c_str(), script.error.c_str());
            return 2;
        }
    }
    // Catches an explicit 0 only, since frames is -1 when not given. A short --seconds can also
    // come to no frames (0.001 at 60 per second rounds to 0); that is caught after the run through
    // framesRun.
    if (!opt.screenshot.empty() && opt.headless && opt.frames == 0) {
        std::fprintf(stderr,
                     "fidgetbox: --frames 0 runs no frame, so there is no picture for --screenshot\n");
        return 1;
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
    // SDL_VIDEODRIVER counts as well, because SDL has drivers that need neither display server.
    if (!opt.headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "fidgetbox: no display (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                             "  Run headless:  fidgetbox --headless --seconds 5 --screenshot shot.png\n"
                             "  or under a virtual display:  xvfb-run -a fidgetbox\n");
        return 1;
    }

    Engine engine(config);
    bool presented = false;
    // Shared by the window loop and the headless loop. It holds `presented` and `started` by
    // reference, so both must outlive every call.
    auto present = [&](Window& w) {
        w.swapBuffers();
        if (presented) return;
        presented = true; // the start-up benchmark waits for this line
        engine.log().info(
            "first frame presented, ",
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count(),
            " ms after start");
    };
    WindowConfig wc;
    wc.width = opt.width;
    wc.height = opt.height;
    wc.headless = opt.headless;
    auto window = Window::create(engine, wc);
    // A windowed run can't go on without a window, but a headless one still steps the game and
    // runs its checks.
    if (window) {
        GlRenderer::install(engine, *window);
    } else if (!opt.headless) {
        std::fprintf(stderr, "fidgetbox: could not open a window (see the log above)\n");
        return 1;
    } else {
        engine.log().warn("no off-screen context: running without pictures");
    }
    // Added in both modes, before the window loop, which uses the result of Audio::of() without a
    // null check.
    engine.addSystem(
        std::make_unique<Audio>(opt.headless ? AudioDevice::Mode::None : AudioDevice::Mode::Default));
    engine.openUrl = [&engine](const std::string& url) { return sdk::openWithDesktop(engine, url); };
    // Declared after the engine so that it is destroyed first: its destructor still reaches into
    // the engine's input.
    std::unique_ptr<Recorder> recorder;
    if (!opt.record.empty()) {
        // Set up before engine.start(), so input fed while the first scene starts is heard too,
        // and a path that can't be written ends the program before any scene runs.
        recorder = std::make_unique<Recorder>(engine, replayHint(opt));
        if (!recorder->toFile(opt.record, error)) {
            std::fprintf(stderr, "fidgetbox: --record: %s\n", error.c_str());
            return 2;
        }
    }
    engine.start(std::move(list), start);

    if (!opt.headless) {
        // The window: real time, until the player closes it.
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        Audio* audio = Audio::of(engine);
        double played = 0; // seconds handed to the game: the recording's clock
        while (true) {
            // Must come before pollEvents(), as the events fed there are written with this time.
            if (recorder) recorder->setTime(played);
            if (!window->pollEvents() || engine.quitRequested()) break;
            // Asked after polling, so a change of focus that came with these events is written in
            // the same pass. Repeats are ignored by the recorder.
            if (recorder) recorder->focus(engine.hasFocus());
            auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            // Moved on in passes without focus too, otherwise the whole time away would reach the
            // game as one huge step.
            last = now;
            // Without focus the game holds still and silent, and resumes where it was.
            audio->device().setPaused(!engine.hasFocus());
            // Polls about 20 times a second while waiting. Skipping the rest leaves `played`
            // alone, so the recording's clock stands still together with the game.
            if (!engine.hasFocus()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            engine.frame(dt);
            played += dt;
            present(*window);
            if (recorder) recorder->flush();
            // Caps the rate, counting from the start of the pass so the work done is part of the
            // wait: at 50 frames per second a pass that took 8 ms sleeps another 12. A target of 0
            // or less means no wait.
            if (int fps = engine.time().targetFrameRate(); fps > 0)
                std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(
                                                        std::chrono::duration<double>(1.0 / fps)));
        }
        if (recorder && !recorder->finish(played, error)) {
            std::fprintf(stderr, "fidgetbox: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }

    ScriptRunner runner(engine, std::move(script.commands), gameHooks(engine, recorder.get()));

    HeadlessLoop loop(engine, runner, recorder.get());
    loop.frameTime = 1.0f / float(opt.fps);
    // --frames wins over --seconds, which wins over the script's length; with none of them the
    // loop keeps its own default. Seconds round to the nearest frame (2.5 at 60 gives 150), and a
    // script whose endTime() is 4.5 gets one second more, 330 frames.
    if (opt.frames >= 0)
        loop.frames = opt.frames;
    else if (opt.seconds >= 0)
        loop.frames = (long long)(opt.seconds * opt.fps + 0.5);
    else if (!opt.script.empty())
        loop.frames = (long long)((runner.endTime() + 1.0) * opt.fps);
    loop.drawAlways = opt.drawAlways;
    loop.screenshotAtEnd = !opt.screenshot.empty();
    if (window) {
        // The result is dropped, so unlike the window loop this run doesn't stop on it.
        loop.poll = [&window] { window->pollEvents(); };
        loop.present = [&window, &present] { present(*window); };
    }
    loop.run();

    int status = 0;
    if (!opt.screenshot.empty()) {
        if (loop.framesRun == 0) {
            std::fprintf(stderr, "fidgetbox: no frame ran, so there is no picture for --screenshot\n");
            status = 1;
        } else {
            if (!loop.lastFrameDrawn) {
                // The run ended where nothing foresaw it (the game quit, a check
                // failed): draw its state once more, without time passing.
                engine.requestDraw();
                engine.frame(0);
            }
            if (!engine.screenshot || !engine.screenshot(opt.screenshot)) {
                std::fprintf(stderr, "fidgetbox: could not write the screenshot %s (see the log above)\n",
                             excerpt(opt.screenshot).c_str());
                status = 1;
            }
        }
    }
    if (!opt.dump.empty()) {
        std::ofstream f(opt.dump);
        f << dumpScene(engine);
        // Closed before the test, so a write that fails only when the buffer is emptied is noticed
        // as well.
        f.close();
        if (!f) {
            std::fprintf(stderr, "fidgetbox: could not write the dump %s\n", excerpt(opt.dump).c_str());
            status = 1;
        }
    }
    // A failure here sets the status without returning, so a failed script check below is still
    // reported.
    if (recorder && !recorder->finish(loop.endTime, error)) {
        std::fprintf(stderr, "fidgetbox: %s\n", error.c_str());
        status = 1;
    }
    if (runner.failed()) {
        std::fprintf(stderr, "fidgetbox: %s\n", runner.failure().c_str());
        return 1;
    }
    return status;
}
