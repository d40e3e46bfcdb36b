// LocalAnalyticsLog: an analytics SDK that appends every event to a local
// log of JSON lines, one object per line:
//
//     {"name":"gamestarted","time":"2025-01-31T09:15:02.417Z","userId":"...","userProperties":{"sign_up_method":"..."}}
//
// Contracts (in addition to analytics.h)
//  - The log is the file `analytics.jsonl` in the engine's data folder
//    (EngineConfig::dataDir); with no data folder it stays in memory. The
//    file is created with the first recorded event, never before, and each
//    line is flushed as it is written.
//  - A line that would take the file past `settings.maxFileBytes` first moves
//    it to `analytics.jsonl.1` (replacing the older one) and starts a new
//    file: at most two files, each within the limit.
//  - lines() keeps the last `settings.maxLines` lines of the run.
//  - checkDependencies answers `settings.checkResult` from a worker thread;
//    the worker only calls `done`.
//  - Names and values are JSON-escaped; nothing is interpreted.
//  - A write failure is logged once, on the main thread (the next frame); the
//    event stays in memory.
#pragma once

#include "engine/sdk/analytics.h"

#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace fb::sdk {

class LocalAnalyticsLog : public Analytics {
  public:
    struct Settings {
        DependencyStatus checkResult = DependencyStatus::Available;
        size_t maxFileBytes = 1 << 20;
        size_t maxLines = 1000;
    };
    Settings settings;

    explicit LocalAnalyticsLog(Engine& engine);
    ~LocalAnalyticsLog() override;
    static LocalAnalyticsLog& install(Engine& engine);

    void checkDependencies(std::function<void(DependencyStatus)> done) override;
    void setCollectionEnabled(bool enabled) override;
    void setUserProperty(const std::string& name, const std::string& value) override;
    void setUserId(const std::string& id) override;
    void setSessionTimeout(std::chrono::milliseconds timeout) override;
    void logEvent(const std::string& name) override;

    void frame() override;

    /// Blocks until every dependency check has answered (tests; the game never waits).
    void waitForChecks();
    /// The last lines recorded in this run, oldest first.
    std::vector<std::string> lines() const;
    /// The file of the log; empty when it stays in memory.
    const std::string& path() const { return m_path; }
    std::chrono::milliseconds sessionTimeout() const;
    bool collectionEnabled() const;

  private:
    Engine& m_engine;
    std::string m_path;
    mutable std::mutex m_mutex;
    std::deque<std::string> m_lines;
    size_t m_fileBytes = 0;
    std::map<std::string, std::string> m_userProperties;
    std::string m_userId;
    bool m_hasUserId = false;
    bool m_collection = true;
    std::chrono::milliseconds m_sessionTimeout{30 * 60 * 1000};
    std::ofstream m_file;
    std::string m_writeError; // reported on the main thread
    bool m_writeErrorReported = false;
    std::vector<std::thread> m_workers;
};

} // namespace fb::sdk
