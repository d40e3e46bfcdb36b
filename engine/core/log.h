// The engine's log: one line per message, with a level, written to stderr
// and kept in a capture that tests and the headless runner read.
//
//  - `Log::error(...)` and friends take any values that stream with <<, and
//    join them: `log.error("no scene named '", name, "'")`. Values read as
//    they would in a fresh std::ostringstream; a manipulator (std::hex) lasts
//    to the end of its line only.
//  - Every line is captured (bounded to the last `kCaptureLimit` lines);
//    `contains(text)` asks whether any captured line holds `text`.
//  - The capture is a ring of lines kept for the log's life: a line of up to
//    `kLineBytes` is formatted straight into its slot, so logging on a steady
//    frame allocates nothing. A longer line is kept whole beside its slot.
//  - `lines()` reads the capture, oldest first, as `LogLine` values (copies,
//    for tests and tools; reading allocates, writing does not).
//  - `setEchoLevel` decides what reaches stderr (warnings and up by default,
//    everything with FIDGETBOX_LOG=debug). Tests mute expected errors with
//    `setEchoLevel(LogLevel::Off)`.
#pragma once

#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

enum class LogLevel { Debug, Info, Warning, Error, Off };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log;

/// The captured lines, oldest first (a view of the log's ring).
class LogLines {
  public:
    class iterator {
      public:
        using iterator_concept = std::forward_iterator_tag;
        using iterator_category = std::input_iterator_tag; // it yields copies
        using value_type = LogLine;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = LogLine;
        iterator() = default;
        iterator(const Log* log, size_t i) : m_log(log), m_i(i) {}
        LogLine operator*() const;
        iterator& operator++() { return ++m_i, *this; }
        iterator operator++(int) { return {m_log, m_i++}; }
        bool operator==(const iterator& o) const { return m_i == o.m_i; }

      private:
        const Log* m_log = nullptr;
        size_t m_i = 0;
    };

    explicit LogLines(const Log& log) : m_log(&log) {}
    size_t size() const;
    bool empty() const { return size() == 0; }
    LogLine operator[](size_t i) const { return *iterator(m_log, i); }
    LogLine front() const { return (*this)[0]; }
    LogLine back() const { return (*this)[size() - 1]; }
    iterator begin() const { return {m_log, 0}; }
    iterator end() const { return {m_log, size()}; }

  private:
    const Log* m_log;
};

class Log {
  public:
    static constexpr size_t kCaptureLimit = 4096;
    /// Longest line kept in its slot of the ring without allocating.
    static constexpr size_t kLineBytes = 192;

    Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    template <class... A> void debug(const A&... a) { line(LogLevel::Debug, a...); }
    template <class... A> void info(const A&... a) { line(LogLevel::Info, a...); }
    template <class... A> void warn(const A&... a) { line(LogLevel::Warning, a...); }
    template <class... A> void error(const A&... a) { line(LogLevel::Error, a...); }

    void write(LogLevel level, std::string_view text) { line(level, text); }

    LogLines lines() const { return LogLines(*this); }
    size_t size() const { return m_count; }
    /// Captured line `i`, oldest first; valid until the next line is written.
    std::string_view text(size_t i) const;
    LogLevel level(size_t i) const { return m_slots[slotOf(i)].level; }
    bool contains(std::string_view text) const;
    /// Number of captured lines at `level` or above.
    int count(LogLevel atLeast) const;
    void clear() { m_first = m_count = 0; }

    void setEchoLevel(LogLevel level) { m_echo = level; }
    LogLevel echoLevel() const { return m_echo; }

    /// The log of the engine that is running, for code that has no scene at hand.
    static Log& current();
    static void setCurrent(Log* log);

  private:
    struct Slot {
        LogLevel level = LogLevel::Debug;
        uint32_t length = 0;
        bool spilled = false; // longer than kLineBytes: the text is in `spill`
        std::string spill;    // kept with its capacity for the next long line here
    };
    /// Appends what the stream formats to the line being written.
    struct LineBuffer : std::streambuf {
        Log* log = nullptr;
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;
    };

    template <class... A> void line(LogLevel level, const A&... a) {
        begin(level);
        try {
            (m_out << ... << a);
        } catch (...) {
            end();
            throw;
        }
        end();
    }
    void begin(LogLevel level);
    void append(const char* s, size_t n);
    void end();
    size_t slotOf(size_t i) const { return (m_first + i) % kCaptureLimit; }

    std::vector<Slot> m_slots;       // the ring, kCaptureLimit slots
    std::unique_ptr<char[]> m_text;  // kLineBytes of text per slot
    size_t m_first = 0, m_count = 0; // oldest captured line, number captured
    Slot* m_open = nullptr;          // the line being written
    char* m_openText = nullptr;
    LineBuffer m_buffer;
    std::ostream m_out{&m_buffer};
    std::ios_base::fmtflags m_plainFlags;
    LogLevel m_echo = LogLevel::Warning;
};

const char* toString(LogLevel level);

} // namespace fb
