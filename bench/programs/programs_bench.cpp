// The game program from outside, as a player or a script starts it:
//  - StartUp/<scene>: process start to the first presented frame (the
//    program's "first frame presented" log line), drawn off screen at
//    1280x720. Start gets a fresh data folder (the first run: consent, the
//    first-run defaults); MainMenu a store an earlier run left.
//  - BowlingGame: the whole scripted game against the computer
//    (bowling_game.txt), headless, drawing only its screenshots.
//  - BowlingFrame/<draw>: one scripted frame of bowling (two throws, 12
//    simulated seconds) drawing every frame or only what is looked at.
//  - SameTimeTaps/<n>: the runner playing n taps due at one time (and their
//    releases a frame later) into an engine: linear in n.
// Times are wall clock, in milliseconds; each reports the median of its runs.
#include "engine/core/engine.h"
#include "programs/fidgetbox/script.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path scratch() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("fb_programs_bench_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

/// A data folder no run has used (repetitions call a benchmark again).
std::string freshFolder() {
    static int n = 0;
    return (scratch() / ("data" + std::to_string(n++))).string();
}

/// Runs the program with `args` and returns the seconds until a line of its
/// log contains `until` (or until it exits, when `until` is null); -1 on failure.
double run(std::vector<std::string> args, const char* until) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    const auto start = Clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        if (::chdir(scratch().c_str()) != 0) ::_exit(127);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        ::setenv("FIDGETBOX_LOG", "info", 1);
        std::vector<char*> argv{const_cast<char*>(FB_PROGRAM)};
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(FB_PROGRAM, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    double seconds = -1;
    std::FILE* log = ::fdopen(out[0], "r");
    char line[4096];
    std::string last; // the program's last line, shown when it fails
    while (std::fgets(line, sizeof line, log)) {
        if (until && seconds < 0 && std::strstr(line, until))
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
        last = line;
    }
    std::fclose(log);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "programs_bench: the program failed: %s", last.c_str());
        return -1;
    }
    if (!until) seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return seconds;
}

void report(benchmark::State& state, double seconds) {
    if (seconds < 0) {
        state.SkipWithError("the program failed (run it by hand to see why)");
        return;
    }
    state.SetIterationTime(seconds);
}

void StartUp(benchmark::State& state, const char* scene, bool freshStore) {
    const std::string warm = (scratch() / "warm").string();
    if (!freshStore) run({"--headless", "--scene", scene, "--frames", "2", "--data-dir", warm}, nullptr);
    for (auto _ : state) {
        const std::string dir = freshStore ? freshFolder() : warm;
        report(state,
               run({"--headless", "--draw", "always", "--scene", scene, "--frames", "1", "--data-dir", dir},
                   "first frame presented"));
    }
}

void BowlingGame(benchmark::State& state) {
    for (auto _ : state) {
        const std::string dir = freshFolder();
        report(state,
               run({"--headless", "--data-dir", dir, "--script", FB_SCRIPTS "/bowling_game.txt"}, nullptr));
    }
    state.counters["simulated_s"] = 386;
}

void BowlingFrame(benchmark::State& state, const char* draw) {
    // Two flicks at 1280x720, as bowling_game.txt throws them.
    const fs::path script = scratch() / "bowling_frame.txt";
    if (std::FILE* f = std::fopen(script.c_str(), "w")) {
        std::fputs("at 1.0 drag 640 120 625 560 0.15\nat 9.0 drag 640 120 655 560 0.15\nat 12.0 quit\n", f);
        std::fclose(f);
    }
    for (auto _ : state) {
        const std::string dir = freshFolder();
        report(state, run({"--headless", "--draw", draw, "--scene", "BowlingMaple", "--size", "1280x720",
                           "--data-dir", dir, "--script", script.string()},
                          nullptr));
    }
    state.counters["simulated_s"] = 12;
}

void SameTimeTaps(benchmark::State& state) {
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i)
        text += "at 1 tap 10 10\n";
    const fb::ParsedScript script = fb::parseScript(text);
    fb::Engine engine;
    engine.log().setEchoLevel(fb::LogLevel::Off);
    for (auto _ : state) {
        fb::ScriptRunner runner(engine, script.commands);
        runner.beforeFrame(1.0);
        runner.beforeFrame(1.0 + 1.0 / 60);
        benchmark::DoNotOptimize(runner.finished());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(SameTimeTaps)->Range(1000, 200000)->Unit(benchmark::kMillisecond)->Complexity();

// Medians of several runs; the process is the unit, so one iteration a run.
#define FB_WALL(b)                                                                                           \
    (b)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->ReportAggregatesOnly(true)
BENCHMARK_CAPTURE(StartUp, Start, "Start", true)->Apply([](auto* b) { FB_WALL(b)->Repetitions(7); });
BENCHMARK_CAPTURE(StartUp, MainMenu, "MainMenu", false)->Apply([](auto* b) { FB_WALL(b)->Repetitions(7); });
BENCHMARK(BowlingGame)->Apply([](auto* b) { FB_WALL(b)->Repetitions(3); });
BENCHMARK_CAPTURE(BowlingFrame, demand, "demand")->Apply([](auto* b) { FB_WALL(b)->Repetitions(3); });
BENCHMARK_CAPTURE(BowlingFrame, always, "always")->Apply([](auto* b) { FB_WALL(b)->Repetitions(1); });

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(scratch(), ec);
    return 0;
}
