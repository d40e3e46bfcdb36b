// Records a session's input as a script that `--script` plays back: fingers
// (the mouse is finger 0), keys, tilt, shake, scroll wheel, window focus and
// the runner's widget presses, each at its time in simulated seconds.
//
//     Recorder rec(engine, "# fidgetbox --seed 1 --scene Bowling\n");
//     rec.toFile("session.txt");
//     ... rec.setTime(now); feed input; rec.focus(engine.hasFocus()); engine.frame(dt); rec.flush();
//
// A time is written rounded down to the microsecond, so a replay at the same
// frame rate runs each command before the same frame it was fed before.
// Replayed headless with the same seed, a headless recording reaches the same
// state; a window's recording is replayed at a fixed frame rate, so its timing
// is close, not exact.
#pragma once

#include "engine/input/input.h"

#include <cstdio>
#include <string>

namespace fb {

class Engine;

class Recorder {
  public:
    /// Listens to `engine`'s input from now on; `header` opens the script.
    Recorder(Engine& engine, std::string header);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    /// Streams the script into `path` (each flush reaches the file); false with
    /// the reason in `error` when it cannot be created.
    bool toFile(const std::string& path, std::string& error);

    /// Simulated seconds of the frame the next input lands in.
    void setTime(double seconds) { m_time = seconds; }
    void press(const std::string& widget);
    /// Records a change of focus (repeats of the same state are ignored).
    void focus(bool hasFocus);
    /// Writes what was recorded so far to the file; false when a write failed.
    bool flush();
    /// Ends the script with a quit at `endTime` (so a replay stops where this
    /// run stopped), flushes and closes the file; false (with the reason) when
    /// anything failed.
    bool finish(double endTime, std::string& error);

    /// The script recorded so far (when not streaming to a file).
    const std::string& text() const { return m_text; }

  private:
    void heard(const InputFeed& feed);
    void line(const char* fmt, ...);

    Engine& m_engine;
    std::string m_text;
    std::FILE* m_file = nullptr;
    std::string m_path;
    bool m_writeFailed = false;
    double m_time = 0;
    bool m_focus = true;
    // A run of moves of one finger before one frame: only the last one counts.
    size_t m_lastMoveAt = std::string::npos;
    int m_lastMoveFinger = -1;
    double m_lastMoveTime = -1;
};

} // namespace fb
