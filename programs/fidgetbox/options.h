// Command-line options of the game program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fb {

/// Limits of a run: longer runs, larger scripts and later times are refused.
struct RunLimits {
    static constexpr long long kMaxFrames = 10'000'000;   // about 46 hours at 60 frames per second
    static constexpr double kMaxSeconds = 24 * 3600.0;    // one day of simulated time
    static constexpr long long kMaxScriptBytes = 4 << 20; // a script is text a person could read
};

struct Options {
    bool headless = false;
    std::string scene; // name or build index; empty: index 0
    long long frames = -1;
    double seconds = -1;
    int fps = 60;
    int width = 1280, height = 720;
    std::string script;
    std::string record;
    std::string screenshot;
    std::string dump;
    std::string dataDir;
    unsigned long long seed = 1;
    /// Headless: draw every frame, or only the frames something looks at.
    bool drawAlways = false;
    bool listScenes = false;
    bool help = false;
};

/// Parses argv; on failure returns false with a message in `error`.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* usage();

/// `text` in quotes, cut to a short excerpt when it is long (for error messages).
std::string excerpt(std::string_view text);

} // namespace fb
