// The engine's log: one line per message, with a level, written to stderr
// and kept in a capture that tests and the headless runner read.
//
//  - `Log::error(...)` and friends take any values that stream with <<, and
//    join them: `log.error("no scene named '", name, "'")`.
//  - Every line is captured (bounded to the last `kCaptureLimit` lines);
//    `contains(text)` asks whether any captured line holds `text`.
//  - `setEchoLevel` decides what reaches stderr (warnings and up by default,
//    everything with FIDGETBOX_LOG=debug). Tests mute expected errors with
//    `setEchoLevel(LogLevel::Off)`.
#pragma once

#include <deque>
#include <sstream>
#include <string>
#include <string_view>

namespace fb {

enum class LogLevel { Debug, Info, Warning, Error, Off };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static constexpr size_t kCaptureLimit = 4096;

    Log();

    template <class... A> void debug(const A&... a) { write(LogLevel::Debug, join(a...)); }
    template <class... A> void info(const A&... a) { write(LogLevel::Info, join(a...)); }
    template <class... A> void warn(const A&... a) { write(LogLevel::Warning, join(a...)); }
    template <class... A> void error(const A&... a) { write(LogLevel::Error, join(a...)); }

    void write(LogLevel level, std::string text);

    const std::deque<LogLine>& lines() const { return m_lines; }
    bool contains(std::string_view text) const;
    /// Number of captured lines at `level` or above.
    int count(LogLevel atLeast) const;
    void clear() { m_lines.clear(); }

    void setEchoLevel(LogLevel level) { m_echo = level; }
    LogLevel echoLevel() const { return m_echo; }

    /// The log of the engine that is running, for code that has no scene at hand.
    static Log& current();
    static void setCurrent(Log* log);

  private:
    template <class... A> static std::string join(const A&... a) {
        if constexpr (sizeof...(A) == 1 && (std::is_convertible_v<A, std::string> && ...)) {
            return std::string(a...);
        } else {
            std::ostringstream s;
            (s << ... << a);
            return s.str();
        }
    }

    std::deque<LogLine> m_lines;
    LogLevel m_echo = LogLevel::Warning;
};

const char* toString(LogLevel level);

} // namespace fb
