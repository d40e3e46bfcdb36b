/*
 * Reads scripts of timed commands and plays them into the engine. parseScript() takes each line
 * apart with a LineParser and returns the commands sorted by time, or no commands and one error.
 * ScriptRunner then expects beforeFrame() ahead of each frame with a time that doesn't run
 * backwards: it first finishes what earlier commands left open (releases, postponed presses,
 * drags), then runs the commands now due. m_next marks the first command not yet run, and
 * looksAt() peeks ahead from there. A failed check is noted rather than thrown.
 */
#include "programs/fidgetbox/script.h"

#include "engine/core/engine.h"
#include "programs/fidgetbox/dump.h"
#include "programs/fidgetbox/options.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace fb {

namespace {

// '\r' counts as blank, so scripts with Windows line ends read the same. The result points into
// the caller's text, which must stay alive.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

/// Splits off the next whitespace-separated word.
std::string_view word(std::string_view& s) {
    // From "at 1.5 tap" this returns "at" and leaves "1.5 tap" in `s`. At the end of the text both
    // come out empty, which callers read as a missing word.
    s = trim(s);
    size_t end = s.find_first_of(" \t");
    std::string_view w = s.substr(0, end);
    s = end == std::string_view::npos ? std::string_view{} : trim(s.substr(end));
    return w;
}

bool number(std::string_view w, double& out) {
    if (w.empty()) return false;
    // strtod needs a terminating zero, which a view doesn't promise, hence the copy.
    std::string tmp(w);
    char* end = nullptr;
    out = std::strtod(tmp.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// An empty word fails through ec, and "3.0" fails because reading stops at the dot.
bool integer(std::string_view w, int& out) {
    auto r = std::from_chars(w.data(), w.data() + w.size(), out);
    return r.ec == std::errc() && r.ptr == w.data() + w.size();
}

// Reads one command from left to right, with `rest` holding what is still unread. A reader that
// fails fills `error` and returns false, so calls chained with && stop at the first mistake and
// keep its message.
struct LineParser {
    std::string_view rest;
    std::string error;

    /// A number within [lo, hi].
    bool num(const char* what, double& out, double lo, double hi) {
        std::string_view w = word(rest);
        if (!number(w, out)) {
            error =
                w.empty() ? std::string("missing ") + what : excerpt(w) + " is not a number (" + what + ")";
            return false;
        }
        // Where the range starts at 0, a negative number gets this plainer message instead of the
        // range.
        if (out < 0 && lo == 0) {
            error = std::string(what) + " must not be negative";
            return false;
        }
        if (out < lo || out > hi) {
            std::ostringstream e;
            e << what << " must be from " << lo << " to " << hi << ", not " << excerpt(w);
            error = e.str();
            return false;
        }
        return true;
    }
    /// A number that a float holds (positions, accelerations).
    bool num(const char* what, float& out) {
        double d;
        // The bounds keep the cast to float below within what a float can hold.
        if (!num(what, d, -double(FLT_MAX), double(FLT_MAX))) return false;
        out = float(d);
        return true;
    }
    bool seconds(const char* what, double& out) { return num(what, out, 0, RunLimits::kMaxSeconds); }
    // With no word left, `finger` keeps the caller's value and the line is still good.
    bool optFinger(int& finger) {
        std::string_view w = word(rest);
        if (w.empty()) return true;
        if (!integer(w, finger) || finger < 0 || finger > 9) {
            error = "finger must be 0 to 9, not " + excerpt(w);
            return false;
        }
        return true;
    }
    // Takes all that is left of the line, so widget and file names may contain spaces. Nothing
    // remains after it, which is why its callers don't ask end().
    bool text(const char* what, std::string& out) {
        out = std::string(trim(rest));
        rest = {};
        if (out.empty()) {
            error = std::string("missing ") + what;
            return false;
        }
        return true;
    }
    bool end() {
        if (!trim(rest).empty()) {
            error = "unexpected " + excerpt(trim(rest)) + " at the end";
            return false;
        }
        return true;
    }
};

} // namespace

ParsedScript parseScript(std::string_view text) {
    ParsedScript out;
    int lineNo = 0;
    size_t pos = 0;
    // `<=` together with the jump to size + 1 gives a last line without a newline its turn and
    // then ends the loop. For "a\nb" pos goes 0, 2, 4.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        // Cut before any word is read, so a '#' inside a name starts a comment too.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;

        // Drops the commands read so far, so a script with a mistake is refused whole and never
        // played in part.
        auto refuse = [&](const std::string& why) {
            out.commands.clear();
            out.error = "line " + std::to_string(lineNo) + ": " + why;
            return out;
        };
        LineParser p{line, {}};
        if (word(p.rest) != "at") return refuse("expected 'at T COMMAND ...'");
        ScriptCommand c;
        if (!p.seconds("time", c.at)) return refuse(p.error);
        // Kept with the command because the sort below can move it away from its place in the
        // file.
        c.line = lineNo;
        std::string_view cmd = word(p.rest);
        using K = ScriptCommand::Kind;
        bool ok = true;
        if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up") {
            c.kind = cmd == "tap" ? K::Tap : cmd == "down" ? K::Down : cmd == "move" ? K::Move : K::Up;
            // A tap uses finger 0, so a finger number after its position is refused by end();
            // down, move and up may name one.
            ok = p.num("x", c.from.x) && p.num("y", c.from.y) &&
                 (c.kind == K::Tap || p.optFinger(c.finger)) && p.end();
        } else if (cmd == "drag") {
            c.kind = K::Drag;
            double d = 0;
            ok = p.num("x1", c.from.x) && p.num("y1", c.from.y) && p.num("x2", c.to.x) &&
                 p.num("y2", c.to.y) && p.seconds("duration", d) && p.end();
            c.duration = float(d);
        } else if (cmd == "key") {
            c.kind = K::Key;
            c.text = std::string(word(p.rest));
            std::string_view state = word(p.rest);
            if (c.text.empty())
                p.error = "missing key name", ok = false;
            else if (keyFromName(c.text) == Key::None)
                p.error = "unknown key " + excerpt(c.text), ok = false;
            else if (state == "down")
                c.keyState = ScriptCommand::KeyState::Down;
            else if (state == "up")
                c.keyState = ScriptCommand::KeyState::Up;
            else if (!state.empty())
                p.error = "key state must be 'down' or 'up', not " + excerpt(state), ok = false;
            // end() is skipped after an earlier mistake, as it could replace that message with its
            // own.
            ok = ok && p.end();
        } else if (cmd == "tilt") {
            c.kind = K::Tilt;
            ok = p.num("ax", c.tilt.x) && p.num("ay", c.tilt.y) && p.num("az", c.tilt.z) && p.end();
        } else if (cmd == "shake") {
            c.kind = K::Shake;
            ok = p.end();
        } else if (cmd == "scroll") {
            c.kind = K::Scroll;
            // The wheel steps travel in `duration`, where run() picks them up for a Scroll.
            ok = p.num("steps", c.duration) && p.end();
        } else if (cmd == "focus") {
            c.kind = K::Focus;
            std::string_view state = word(p.rest);
            if (state != "on" && state != "off")
                p.error = state.empty() ? "missing 'on' or 'off'"
                                        : "focus must be 'on' or 'off', not " + excerpt(state),
                ok = false;
            c.on = state == "on";
            ok = ok && p.end();
        } else if (cmd == "press") {
            c.kind = K::Press;
            ok = p.text("widget name", c.text);
        } else if (cmd == "screenshot") {
            c.kind = K::Screenshot;
            ok = p.text("file name", c.text);
        } else if (cmd == "dump") {
            c.kind = K::Dump;
            ok = p.text("file name", c.text);
        } else if (cmd == "expect-scene") {
            c.kind = K::ExpectScene;
            ok = p.text("scene name", c.text);
        } else if (cmd == "expect-log") {
            c.kind = K::ExpectLog;
            ok = p.text("log text", c.text);
        } else if (cmd == "quit") {
            c.kind = K::Quit;
            ok = p.end();
        } else {
            return refuse(cmd.empty() ? "missing command after the time" : "unknown command " + excerpt(cmd));
        }
        if (!ok) return refuse(p.error);
        out.commands.push_back(std::move(c));
    }
    // Stable, so commands with the same time keep the order of the file: a "down" and an "up" both
    // at 1 must not change places.
    std::stable_sort(out.commands.begin(), out.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
    return out;
}

// ---------------------------------------------------------------- runner
ScriptRunner::ScriptRunner(Engine& engine, std::vector<ScriptCommand> commands, Hooks hooks)
    : m_engine(engine), m_commands(std::move(commands)), m_hooks(std::move(hooks)) {}

// Keeps the first failure alone, since later ones are often just its consequences.
void ScriptRunner::fail(const ScriptCommand& c, const std::string& why) {
    if (m_failure.empty()) m_failure = "script line " + std::to_string(c.line) + ": " + why;
}

// Old releases go out before new commands. With taps due in two frames running, the first
// finger-up is therefore fed before the second finger-down.
void ScriptRunner::beforeFrame(double now) {
    Input& in = m_engine.input();
    // Releases and key-ups scheduled by earlier commands (one frame later), in
    // the order they were scheduled; one pass, however many are due.
    std::erase_if(m_pending, [&](const Pending& p) {
        if (p.at > now) return false;
        // Calls press() directly and not run(), which would try to reveal the widget again and
        // could add to m_pending while it is being walked.
        if (p.press)
            press(*p.press);
        else if (p.keyUp)
            in.keyEvent(p.key, false);
        else
            in.fingerUp(p.finger, p.pos);
        return true;
    });
    std::erase_if(m_drags, [&](const Drag& d) {
        // The share of the way covered: a drag from 2 to 3 seconds stands at 0.25 when now is
        // 2.25.
        float f = d.end > d.start ? float((now - d.start) / (d.end - d.start)) : 1.0f;
        // Capped at 1, so a frame that oversteps the end still moves the finger exactly to `to`
        // before it is lifted.
        in.fingerMove(d.finger, Vec2::lerp(d.from, d.to, std::min(f, 1.0f)));
        if (f < 1.0f) return false;
        in.fingerUp(d.finger, d.to);
        return true;
    });
    // The small margin absorbs rounding in summed frame times: a command at 0.5 still runs when
    // now is 0.4999999999, not a frame late. Drags started here get their first move in the next
    // call.
    while (m_next < m_commands.size() && m_commands[m_next].at <= now + 1e-9)
        run(m_commands[m_next++], now);
}

// Tells whether a command due by `next` needs a picture, without running anything. It uses the
// same margin as beforeFrame(), so both agree on what is due, and may stop at the first later
// command because the list is sorted.
bool ScriptRunner::looksAt(double next, bool quitLooks) const {
    using K = ScriptCommand::Kind;
    for (size_t i = m_next; i < m_commands.size() && m_commands[i].at <= next + 1e-9; ++i) {
        K k = m_commands[i].kind;
        if (k == K::Screenshot || (quitLooks && k == K::Quit)) return true;
    }
    return false;
}

void ScriptRunner::press(const ScriptCommand& c) {
    if (!m_hooks.press || !m_hooks.press(c.text))
        fail(c, "no active widget named " + excerpt(c.text) + " to press");
}

void ScriptRunner::run(const ScriptCommand& c, double now) {
    using K = ScriptCommand::Kind;
    Input& in = m_engine.input();
    // Just past now, so whatever is scheduled for it waits for the next call, yet far below the
    // 0.001 s of a frame at the highest --fps.
    const double nextFrame = now + 1e-6;
    switch (c.kind) {
    case K::Tap:
        in.fingerDown(0, c.from);
        m_pending.push_back({nextFrame, false, 0, c.from, Key::None, nullptr});
        break;
    case K::Down:
        in.fingerDown(c.finger, c.from);
        break;
    case K::Move:
        in.fingerMove(c.finger, c.from);
        break;
    case K::Up:
        in.fingerUp(c.finger, c.from);
        break;
    case K::Drag:
        in.fingerDown(0, c.from);
        // Counts from now, not from the command's own time. The minimum length keeps the end after
        // the start, so a drag of 0 seconds gets its move and release in the next frame.
        m_drags.push_back({0, c.from, c.to, now, now + std::max(c.duration, 1e-4f)});
        break;
    case K::Key: {
        // The parser has already refused unknown names, so a parsed script gives a real key here.
        Key k = keyFromName(c.text);
        if (c.keyState == ScriptCommand::KeyState::Up) {
            in.keyEvent(k, false);
        } else {
            in.keyEvent(k, true);
            if (c.keyState == ScriptCommand::KeyState::PressAndRelease)
                m_pending.push_back({nextFrame, true, 0, {}, k, nullptr});
        }
        break;
    }
    case K::Tilt:
        in.setAcceleration(c.tilt);
        break;
    case K::Shake:
        in.shake();
        break;
    case K::Scroll:
        in.mouseWheel(c.duration);
        break;
    case K::Focus:
        // The hook comes first because it may also note the change for a recording; without one
        // the engine is told directly.
        if (m_hooks.focus)
            m_hooks.focus(c.on);
        else
            m_engine.focus(c.on);
        break;
    case K::Press:
        // When reveal() moved something, the press waits for the next frame; otherwise it happens
        // at once. The pending entry points at `c` inside m_commands, so that vector must not
        // change while a script plays.
        if (m_hooks.reveal && m_hooks.reveal(c.text))
            m_pending.push_back({nextFrame, false, 0, {}, Key::None, &c});
        else
            press(c);
        break;
    case K::Screenshot:
        // Commands run ahead of their frame, so the picture is that of an earlier one; looksAt()
        // lets the caller know in time that it has to be drawn.
        if (!m_engine.screenshot)
            fail(c, "screenshots need the renderer (this run has none)");
        else if (!m_engine.screenshot(c.text))
            fail(c, "could not write screenshot " + excerpt(c.text));
        else
            m_engine.log().info("screenshot written to ", c.text);
        break;
    case K::Dump: {
        std::ofstream f(c.text);
        f << dumpScene(m_engine);
        f.close();
        // Tested after close(), when buffered output has been written and a full disk would show.
        if (!f) fail(c, "could not write " + excerpt(c.text));
        break;
    }
    case K::ExpectScene:
        // The whole name must match, as it stands before this frame runs.
        if (m_engine.scenes().activeName() != c.text)
            fail(c, "expected scene " + excerpt(c.text) + " but " + excerpt(m_engine.scenes().activeName()) +
                        " is loaded");
        break;
    case K::ExpectLog:
        if (!m_engine.log().contains(c.text)) fail(c, "no log line so far contains " + excerpt(c.text));
        break;
    case K::Quit:
        // Just a flag: other commands due in the same call still run after it.
        m_quit = true;
        break;
    }
}

} // namespace fb
