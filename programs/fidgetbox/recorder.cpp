/*
 * Turns the input the engine hears into script lines in a text buffer, and streams that buffer to
 * a file when one was opened. Input feeds arrive through the listener set in the constructor;
 * presses and focus changes are handed in by the owner. Lines are stamped with m_time, so the time
 * must be set before input is fed, and finish() comes last. The m_lastMove fields mark a move line
 * that may still be replaced, and whatever adds another line or empties the buffer has to forget
 * it.
 */
#include "programs/fidgetbox/recorder.h"

#include "engine/core/engine.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstring>

namespace fb {

Recorder::Recorder(Engine& engine, std::string header) : m_engine(engine), m_text(std::move(header)) {
    m_focus = engine.hasFocus();
    engine.input().listener = [this](const InputFeed& f) { heard(f); };
}

// The listener holds `this`, so it must go before the object does. Text not yet flushed isn't
// written here.
Recorder::~Recorder() {
    m_engine.input().listener = nullptr;
    if (m_file) std::fclose(m_file);
}

bool Recorder::toFile(const std::string& path, std::string& error) {
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        error = "cannot create '" + path + "': " + std::strerror(errno);
        return false;
    }
    m_path = path;
    return flush();
}

void Recorder::line(const char* fmt, ...) {
    char buf[160];
    // Rounded down, so the command runs before the same frame on replay.
    int n = std::snprintf(buf, sizeof buf, "at %.6f ", std::floor(m_time * 1e6) / 1e6);
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf + n, sizeof buf - size_t(n), fmt, args);
    va_end(args);
    m_text += buf;
    m_text += '\n';
}

void Recorder::heard(const InputFeed& f) {
    using K = InputFeed::Kind;
    // Two moves of finger 0 at the same time leave just the second. With a move of finger 1
    // between them all three lines stay, because the marker then belongs to finger 1.
    if (f.kind == K::FingerMove && m_lastMoveFinger == f.finger && m_lastMoveTime == m_time &&
        m_lastMoveAt != std::string::npos)
        m_text.resize(m_lastMoveAt); // only the last move before a frame counts
    m_lastMoveFinger = -1;
    const size_t start = m_text.size();
    // %.9g: a float comes back bit for bit.
    switch (f.kind) {
    case K::FingerDown:
        line("down %.9g %.9g %d", f.position.x, f.position.y, f.finger);
        break;
    case K::FingerMove:
        line("move %.9g %.9g %d", f.position.x, f.position.y, f.finger);
        m_lastMoveAt = start;
        m_lastMoveFinger = f.finger;
        m_lastMoveTime = m_time;
        break;
    case K::FingerUp:
        line("up %.9g %.9g %d", f.position.x, f.position.y, f.finger);
        break;
    case K::Wheel:
        line("scroll %.9g", f.steps);
        break;
    case K::Key: {
        // Names with a space ("left shift") are written with '_', which the parser reads back.
        std::string name = keyName(f.key);
        for (char& c : name)
            if (c == ' ') c = '_';
        line("key %s %s", name.c_str(), f.down ? "down" : "up");
        break;
    }
    case K::Acceleration:
        line("tilt %.9g %.9g %.9g", f.acceleration.x, f.acceleration.y, f.acceleration.z);
        break;
    case K::Shake:
        line("shake");
        break;
    }
}

void Recorder::press(const std::string& widget) {
    m_lastMoveFinger = -1;
    // The newline that line() added is turned into a space and the name appended directly, so its
    // length isn't bound by line()'s buffer.
    line("press");
    m_text.back() = ' ';
    m_text += widget;
    m_text += '\n';
}

void Recorder::focus(bool hasFocus) {
    if (hasFocus == m_focus) return;
    m_focus = hasFocus;
    m_lastMoveFinger = -1;
    line("focus %s", hasFocus ? "on" : "off");
}

bool Recorder::flush() {
    // Without a file the text stays in memory for text().
    if (!m_file || m_text.empty()) return !m_writeFailed;
    if (std::fwrite(m_text.data(), 1, m_text.size(), m_file) != m_text.size() || std::fflush(m_file) != 0)
        m_writeFailed = true;
    // Cleared after a failed write too; m_writeFailed stays set, so later calls keep reporting it.
    m_text.clear();
    m_lastMoveFinger = -1;
    return !m_writeFailed;
}

bool Recorder::finish(double endTime, std::string& error) {
    // Detached first, so no input can land behind the closing quit.
    m_engine.input().listener = nullptr;
    m_time = endTime;
    m_lastMoveFinger = -1;
    line("quit");
    if (!m_file) return true;
    bool ok = flush();
    // fclose() stands first in the expression so that the file is closed even when the flush
    // failed.
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    if (!ok) error = "could not write the recording '" + m_path + "'";
    return ok;
}

} // namespace fb
