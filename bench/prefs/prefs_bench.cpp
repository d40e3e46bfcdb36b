// What a preference write costs the caller (the frame): with the file free,
// while another process holds its write lock, and a fresh folder's first-run
// defaults written as one transaction.
#include "engine/core/log.h"
#include "engine/core/prefs.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

using namespace fb;
namespace fs = std::filesystem;

namespace {

struct Folder {
    fs::path dir = fs::temp_directory_path() / ("fb_prefs_bench_" + std::to_string(::getpid()));
    Folder() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Folder() { fs::remove_all(dir); }
    std::string file() const { return Prefs::pathInDir(dir.string()); }
};

void BM_WriteFree(benchmark::State& state) {
    Folder f;
    Log log;
    Prefs p(log);
    p.open(f.file());
    int i = 0;
    for (auto _ : state)
        p.setInt("Sound", ++i & 1);
}
BENCHMARK(BM_WriteFree)->Unit(benchmark::kMicrosecond);

// The lock is held elsewhere for the whole run: the call must not wait for it.
void BM_WriteWhileLockedElsewhere(benchmark::State& state) {
    Folder f;
    Log log;
    log.setEchoLevel(LogLevel::Off);
    Prefs p(log);
    p.open(f.file());
    p.setInt("Sound", 1);
    sqlite3* other = nullptr;
    sqlite3_open(f.file().c_str(), &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    int i = 0;
    for (auto _ : state)
        p.setInt("Sound", ++i & 1);
    state.counters["queued"] = double(p.queuedWrites());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    p.save();
}
BENCHMARK(BM_WriteWhileLockedElsewhere)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_FirstRunDefaults(benchmark::State& state) {
    Log log;
    for (auto _ : state) {
        state.PauseTiming();
        Folder f;
        state.ResumeTiming();
        Prefs p(log);
        p.open(f.file());
        {
            Prefs::Transaction t(p);
            p.setInt("Vibrate", 1);
            p.setInt("Sound", 1);
            p.setInt("FirstTimeInstall", 0);
        }
        state.counters["commits"] = double(p.commits());
    }
}
BENCHMARK(BM_FirstRunDefaults)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
