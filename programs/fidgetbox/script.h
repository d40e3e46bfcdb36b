// The headless runner's script: timed input and checks, one command a line.
//
//     # comment
//     at 0.5 tap 640 360
//     at 1.0 drag 100 100 900 100 0.4
//     at 2.0 press Continue
//     at 3.0 expect-scene MainMenu
//     at 3.5 screenshot menu.png
//
// Times are simulated seconds from the start; positions are screen pixels
// with the origin at the bottom left. `parseScript` refuses the whole script
// at its first malformed line, naming the line number and the fault.
// These commands are the public face of the headless runner: keep them stable.
#pragma once

#include "engine/input/input.h"
#include "engine/math/math.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

class Engine;

struct ScriptCommand {
    enum class Kind {
        Tap,
        Down,
        Move,
        Up,
        Drag,
        Key,
        Tilt,
        Shake,
        Scroll,
        Focus,
        Press,
        Screenshot,
        Dump,
        ExpectScene,
        ExpectLog,
        Quit
    };
    enum class KeyState { PressAndRelease, Down, Up };
    Kind kind = Kind::Quit;
    double at = 0;
    int line = 0;
    Vec2 from, to;
    float duration = 0; // drag seconds; scroll steps
    bool on = false;    // focus
    int finger = 0;
    Vec3 tilt;
    KeyState keyState = KeyState::PressAndRelease;
    std::string text; // key name, widget name, file, scene name or log text
};

struct ParsedScript {
    std::vector<ScriptCommand> commands; // sorted by time, stable
    std::string error;                   // "line 3: ..." when the script is refused
    bool ok() const { return error.empty(); }
};

ParsedScript parseScript(std::string_view text);

/// Plays a parsed script into an engine, frame by frame.
class ScriptRunner {
  public:
    struct Hooks {
        /// Clicks the active widget named `name`; false when there is none.
        std::function<bool(const std::string& name)> press;
        /// The window gains or loses focus; empty: engine.focus.
        std::function<void(bool hasFocus)> focus;
        /// Brings the widget named `name` into view as its press comes; true
        /// when that moved something, and the click then waits one frame for
        /// the layout. Empty: the click comes at once.
        std::function<bool(const std::string& name)> reveal;
    };
    ScriptRunner(Engine& engine, std::vector<ScriptCommand> commands, Hooks hooks = {});

    /// Runs every command due at or before `now` (simulated seconds); call before each frame.
    void beforeFrame(double now);
    bool failed() const { return !m_failure.empty(); }
    const std::string& failure() const { return m_failure; }
    bool quitRequested() const { return m_quit; }
    bool finished() const { return m_next >= m_commands.size() && m_pending.empty(); }
    /// Time of the last command.
    double endTime() const { return m_commands.empty() ? 0 : m_commands.back().at; }
    /// True when the commands due at `next` look at the frame drawn before it:
    /// a screenshot, or (when `quitLooks`, a run ending in a screenshot) a quit.
    bool looksAt(double next, bool quitLooks) const;

  private:
    struct Pending {
        double at;
        bool keyUp; // else a finger up
        int finger;
        Vec2 pos;
        Key key;
        const ScriptCommand* press = nullptr; // a click waiting for its widget's scroll
    };
    void run(const ScriptCommand& c, double now);
    void press(const ScriptCommand& c);
    void fail(const ScriptCommand& c, const std::string& why);

    Engine& m_engine;
    std::vector<ScriptCommand> m_commands;
    Hooks m_hooks;
    size_t m_next = 0;
    std::vector<Pending> m_pending;
    struct Drag {
        int finger;
        Vec2 from, to;
        double start, end;
    };
    std::vector<Drag> m_drags;
    std::string m_failure;
    bool m_quit = false;
};

} // namespace fb
