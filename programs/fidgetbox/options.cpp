/*
 * Turns the command line into an Options value, checking the form and range of values as they are
 * met, and supplies the help text and the quoting used in error messages. parseOptions() walks the
 * arguments once from left to right, and its inner `value` moves the shared index past each value
 * it takes. The first mistake ends the walk with a message, and fields set before it stay set. An
 * option given twice keeps the later value. Whether options make sense together is left to the
 * caller.
 */
#include "programs/fidgetbox/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace fb {

// The text ends in a newline, so callers add none. It repeats the defaults set in Options (60,
// 1280x720, seed 1), so change both together.
const char* usage() {
    return "usage: fidgetbox [options]\n"
           "  --headless          run without a window, as fast as the machine allows\n"
           "  --scene NAME|INDEX  start in this scene instead of build index 0\n"
           "  --frames N          stop after N frames\n"
           "  --seconds S         stop after S simulated seconds\n"
           "  --fps N             frame rate of a headless run (default 60)\n"
           "  --size WxH          screen size (default 1280x720; 720x1280 is portrait)\n"
           "  --script FILE       play a script of timed input and checks\n"
           "  --record FILE       write this session's input as a script\n"
           "  --screenshot FILE   write a PNG of the last frame\n"
           "  --dump FILE         write the scene's objects as JSON at the end of the run\n"
           "  --draw demand|always  headless: draw only the frames looked at (default), or every one\n"
           "  --data-dir DIR      keep preferences and logs in DIR\n"
           "  --seed N            seed of the random source (default 1)\n"
           "  --list-scenes       print the build list and exit\n"
           "  --help              this text\n";
}

// "abc" comes back as 'abc'. A text of 50 comes back as its first 40 in quotes, then "..." and
// "(50 characters)", so a huge argument can't flood the terminal.
std::string excerpt(std::string_view text) {
    constexpr size_t kExcerpt = 40;
    std::string out(1, '\'');
    out.append(text.substr(0, kExcerpt));
    if (text.size() <= kExcerpt) return out += '\'';
    out.append("...' (");
    out.append(std::to_string(text.size()));
    return out.append(" characters)");
}

namespace {
// True only when the whole string is one whole number. from_chars takes no leading space or '+',
// reports overflow through ec, and stops at the 'f' of "60fps", which the test on ptr then
// refuses.
bool toInt(const std::string& s, long long& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}
} // namespace

// `args` comes without the program's name. `o` should hold its defaults on entry, since options
// that aren't given leave their fields untouched.
bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            // A next word that begins with "--" is the next option, so "--script --headless"
            // reports that --script needs a value. One dash passes, which lets "--frames -5" reach
            // the range check and its clearer message.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs a value";
                return false;
            }
            if (args[i + 1].empty()) {
                error = a + " needs a value, not an empty one";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--list-scenes")
            o.listScenes = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!toInt(v, n) || n < 0 || n > RunLimits::kMaxFrames)
                return error = "--frames wants a whole number from 0 to " +
                               std::to_string(RunLimits::kMaxFrames) + ", not " + excerpt(v),
                       false;
            o.frames = n;
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            char* end = nullptr;
            double s = std::strtod(v.c_str(), &end);
            // strtod stops at the first character it can't use, so anything left at `end` ("1.5s")
            // is refused. It also reads "inf" and "nan", hence isfinite(). An empty value, which
            // would read as 0, was already turned away by `value`.
            if (!end || *end || !std::isfinite(s) || s < 0 || s > RunLimits::kMaxSeconds)
                return error = "--seconds wants a number from 0 to " +
                               std::to_string(long(RunLimits::kMaxSeconds)) + ", not " + excerpt(v),
                       false;
            o.seconds = s;
        } else if (a == "--fps") {
            if (!value(v)) return false;
            if (!toInt(v, n) || n < 1 || n > 1000)
                return error = "--fps wants 1 to 1000, not " + excerpt(v), false;
            o.fps = int(n);
        } else if (a == "--size") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            long long w = 0, h = 0;
            // "1280x720" splits at the first 'x' into 1280 and 720. With "16x16x16" the second
            // part is "16x16", which toInt() refuses. The range check makes the casts to int below
            // lossless.
            if (x == std::string::npos || !toInt(v.substr(0, x), w) || !toInt(v.substr(x + 1), h) || w < 16 ||
                h < 16 || w > 8192 || h > 8192)
                return error = "--size wants WIDTHxHEIGHT (16 to 8192), not " + excerpt(v), false;
            o.width = int(w);
            o.height = int(h);
        } else if (a == "--draw") {
            if (!value(v)) return false;
            if (v != "always" && v != "demand")
                return error = "--draw wants 'demand' or 'always', not " + excerpt(v), false;
            o.drawAlways = v == "always";
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--record") {
            if (!value(o.record)) return false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--dump") {
            if (!value(o.dump)) return false;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            // Read as a signed number, so the largest seed accepted is 2^63 - 1 although the field
            // is unsigned.
            if (!toInt(v, n) || n < 0)
                return error = "--seed wants a whole number >= 0, not " + excerpt(v), false;
            o.seed = (unsigned long long)n;
        } else {
            error = "unknown option " + excerpt(a);
            return false;
        }
    }
    return true;
}

} // namespace fb
