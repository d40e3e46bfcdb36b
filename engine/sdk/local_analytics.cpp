/*
 * Stands in for an analytics service by turning each event into one line of JSON, kept in a
 * bounded queue in memory and, when a data directory is configured, appended to a file. User
 * properties and the user id are stored as they are set and copied into every later event. One
 * mutex guards this state, as calls may come from several threads. A write failure is noted while
 * logging and reported later by frame().
 */
#include "engine/sdk/local_analytics.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace fb::sdk {

const char* toString(DependencyStatus s) {
    switch (s) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableDisabled:
        return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
        return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
        return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating:
        return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdateRequired:
        return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableOther:
        return "UnavailableOther";
    }
    return "?";
}

// An Analytics system already installed is preferred; the local log is added only when none is
// found.
Analytics& Analytics::of(Engine& engine) {
    if (auto* a = engine.system<Analytics>()) return *a;
    return LocalAnalyticsLog::install(engine);
}

namespace {
std::string utcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    const int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
}
} // namespace

LocalAnalyticsLog::LocalAnalyticsLog(Engine& engine) : m_engine(engine) {
    if (!engine.config().dataDir.empty())
        m_path = (std::filesystem::path(engine.config().dataDir) / "analytics.jsonl").string();
}

// Checks must be joined before the members go, since destroying a std::thread that is still
// joinable ends the program.
LocalAnalyticsLog::~LocalAnalyticsLog() { waitForChecks(); }

void LocalAnalyticsLog::waitForChecks() {
    // The threads are moved out under the lock and joined without it: a callback still running may
    // call back into this object, and would deadlock if the mutex were held here.
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_mutex);
        workers.swap(m_workers);
    }
    for (auto& w : workers)
        if (w.joinable()) w.join();
}

LocalAnalyticsLog& LocalAnalyticsLog::install(Engine& engine) {
    return engine.systemOrAdd<LocalAnalyticsLog>();
}

void LocalAnalyticsLog::checkDependencies(std::function<void(DependencyStatus)> done) {
    // Copied on the calling thread, so the worker never reads `settings` and a later change does
    // not alter this answer.
    const DependencyStatus result = settings.checkResult;
    std::lock_guard lock(m_mutex);
    m_workers.emplace_back([done = std::move(done), result] {
        if (done) done(result);
    });
}

void LocalAnalyticsLog::setCollectionEnabled(bool enabled) {
    std::lock_guard lock(m_mutex);
    m_collection = enabled;
}

void LocalAnalyticsLog::setUserProperty(const std::string& name, const std::string& value) {
    std::lock_guard lock(m_mutex);
    m_userProperties[name] = value;
}

void LocalAnalyticsLog::setUserId(const std::string& id) {
    std::lock_guard lock(m_mutex);
    m_userId = id;
    // Tells an id that was never set, logged as null, from one set to an empty string.
    m_hasUserId = true;
}

void LocalAnalyticsLog::setSessionTimeout(std::chrono::milliseconds timeout) {
    std::lock_guard lock(m_mutex);
    m_sessionTimeout = timeout;
}

std::chrono::milliseconds LocalAnalyticsLog::sessionTimeout() const {
    std::lock_guard lock(m_mutex);
    return m_sessionTimeout;
}

bool LocalAnalyticsLog::collectionEnabled() const {
    std::lock_guard lock(m_mutex);
    return m_collection;
}

void LocalAnalyticsLog::logEvent(const std::string& name) {
    // Held through the file write, so lines from different threads cannot mix and the file keeps
    // the same order as memory.
    std::lock_guard lock(m_mutex);
    if (!m_collection) return;
    nlohmann::json j;
    j["time"] = utcNow();
    j["name"] = name;
    j["userProperties"] = m_userProperties;
    j["userId"] = m_hasUserId ? nlohmann::json(m_userId) : nlohmann::json(nullptr);
    // Invalid UTF-8 in a name is replaced rather than thrown.
    std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!m_path.empty()) {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (!m_file.is_open()) {
            fs::create_directories(fs::path(m_path).parent_path(), ec);
            m_file.open(m_path, std::ios::app);
            // Bytes left by earlier runs count towards the limit.
            const auto size = fs::file_size(m_path, ec);
            m_fileBytes = ec ? 0 : size_t(size);
        }
        // The 1 is the newline. With a limit of 1000 and 950 bytes written, a 49-byte line still
        // fits and a 50-byte line starts a new file. An empty file is never rotated, so a line
        // longer than the limit is still written.
        if (m_file && m_fileBytes > 0 && m_fileBytes + line.size() + 1 > settings.maxFileBytes) {
            m_file.close();
            // Keeps one older file, replacing any previous one. If the rename fails, the file is
            // reopened for appending so that its events are not truncated away.
            fs::rename(m_path, m_path + ".1", ec);
            m_file.clear();
            m_file.open(m_path, ec ? std::ios::app : std::ios::trunc);
            m_fileBytes = 0;
        }
        if (m_file) {
            m_file << line << '\n';
            m_file.flush();
            m_fileBytes += line.size() + 1;
        }
        // Only the first failure is kept, for frame() to report.
        if (!m_file && m_writeError.empty()) m_writeError = std::strerror(errno);
    }
    // Memory gets the line whether or not the file did, and keeps at least one even if maxLines is
    // 0.
    m_lines.push_back(std::move(line));
    while (m_lines.size() > std::max<size_t>(1, settings.maxLines))
        m_lines.pop_front();
}

// Reports a write failure once, copying the text out so that the engine's log is called without
// holding the mutex.
void LocalAnalyticsLog::frame() {
    std::string error;
    {
        std::lock_guard lock(m_mutex);
        if (m_writeError.empty() || m_writeErrorReported) return;
        m_writeErrorReported = true;
        error = m_writeError;
    }
    m_engine.log().warn("Analytics log '", m_path, "' could not be written (", error,
                        "); events stay in memory");
}

std::vector<std::string> LocalAnalyticsLog::lines() const {
    std::lock_guard lock(m_mutex);
    return {m_lines.begin(), m_lines.end()};
}

} // namespace fb::sdk
