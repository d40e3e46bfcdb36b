#include "engine/core/log.h"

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

Log::Log() {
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

void Log::write(LogLevel level, std::string text) {
    if (level >= m_echo && m_echo != LogLevel::Off)
        std::fprintf(stderr, "[%s] %s\n", toString(level), text.c_str());
    if (m_lines.size() >= kCaptureLimit) m_lines.pop_front();
    m_lines.push_back({level, std::move(text)});
}

bool Log::contains(std::string_view text) const {
    for (const auto& l : m_lines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

int Log::count(LogLevel atLeast) const {
    int n = 0;
    for (const auto& l : m_lines)
        n += l.level >= atLeast;
    return n;
}

Log& Log::current() {
    static Log fallback;
    return g_current ? *g_current : fallback;
}

void Log::setCurrent(Log* log) { g_current = log; }

} // namespace fb
