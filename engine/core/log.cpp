/*
 * Formats each message straight into a ring of fixed-size line slots and echoes it to stderr when
 * its level is high enough. A line is opened by begin, filled by append as the stream pushes
 * characters through LineBuffer, and closed by end, which alone counts it. Readers therefore see
 * finished lines only. One process-wide pointer selects the current log.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fb {

namespace {
Log* g_current = nullptr;
}

const char* toString(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    default:
        return "off";
    }
}

Log::Log() : m_slots(kCaptureLimit), m_text(new char[kCaptureLimit * kLineBytes]) {
    m_buffer.log = this;
    // Taken before anything is streamed, so end() can undo manipulators such as std::hex.
    m_plainFlags = m_out.flags();
    // Any other value, "warning" included, leaves the default echo level.
    if (const char* env = std::getenv("FIDGETBOX_LOG")) {
        if (!std::strcmp(env, "debug"))
            m_echo = LogLevel::Debug;
        else if (!std::strcmp(env, "info"))
            m_echo = LogLevel::Info;
        else if (!std::strcmp(env, "error"))
            m_echo = LogLevel::Error;
        else if (!std::strcmp(env, "off"))
            m_echo = LogLevel::Off;
    }
}

void Log::begin(LogLevel level) {
    if (m_open) end(); // a value whose << logs: its line ends the one it interrupts
    if (m_count == kCaptureLimit) {
        m_first = (m_first + 1) % kCaptureLimit; // the oldest line makes room
        --m_count;
    }
    // When full, m_first 0 and m_count 4096 became 1 and 4095, so this gives slot 0, the one just
    // vacated.
    const size_t slot = slotOf(m_count);
    m_open = &m_slots[slot];
    m_openText = &m_text[slot * kLineBytes];
    m_open->level = level;
    m_open->length = 0;
    m_open->spilled = false;
}

void Log::append(const char* s, size_t n) {
    Slot& l = *m_open;
    // With 190 bytes held, 5 more would make 195 > 192, so the 190 move to the spill first;
    // exactly 192 still fits.
    if (!l.spilled && l.length + n > kLineBytes) {
        l.spill.assign(m_openText, l.length);
        l.spilled = true;
    }
    if (l.spilled)
        l.spill.append(s, n);
    else
        std::memcpy(m_openText + l.length, s, n);
    l.length += uint32_t(n);
}

void Log::end() {
    if (!m_open) return;
    ++m_count;
    const std::string_view t = text(m_count - 1);
    // The second test matters for a line written at level Off, which would pass the first.
    if (m_open->level >= m_echo && m_echo != LogLevel::Off)
        std::fprintf(stderr, "[%s] %.*s\n", toString(m_open->level), int(t.size()), t.data());
    m_open = nullptr;
    // The next line starts as a fresh stream would.
    m_out.flags(m_plainFlags);
    m_out.precision(6);
    m_out.width(0);
    m_out.fill(' ');
    m_out.clear();
}

Log::LineBuffer::int_type Log::LineBuffer::overflow(int_type c) {
    if (c != traits_type::eof() && log->m_open) {
        const char ch = traits_type::to_char_type(c);
        log->append(&ch, 1);
    }
    // Reports success even with no line open, so dropped characters don't put the stream in a
    // failed state.
    return traits_type::not_eof(c);
}

std::streamsize Log::LineBuffer::xsputn(const char* s, std::streamsize n) {
    if (log->m_open && n > 0) log->append(s, size_t(n));
    return n;
}

std::string_view Log::text(size_t i) const {
    const size_t slot = slotOf(i);
    const Slot& l = m_slots[slot];
    if (l.spilled) return l.spill;
    return {&m_text[slot * kLineBytes], l.length};
}

bool Log::contains(std::string_view t) const {
    for (size_t i = 0; i < m_count; ++i)
        if (text(i).find(t) != std::string_view::npos) return true;
    return false;
}

int Log::count(LogLevel atLeast) const {
    int n = 0;
    for (size_t i = 0; i < m_count; ++i)
        n += level(i) >= atLeast;
    return n;
}

size_t LogLines::size() const { return m_log->size(); }

LogLine LogLines::iterator::operator*() const { return {m_log->level(m_i), std::string(m_log->text(m_i))}; }

Log& Log::current() {
    static Log fallback;
    return g_current ? *g_current : fallback;
}

// Not owned: the log must outlive its time as current; null brings back the fallback.
void Log::setCurrent(Log* log) { g_current = log; }

} // namespace fb
