// Command-line options of the game program.
#pragma once

#include <string>
#include <vector>

namespace fb {

struct Options {
    bool headless = false;
    std::string scene; // name or build index; empty: index 0
    int frames = -1;
    double seconds = -1;
    int fps = 60;
    int width = 1280, height = 720;
    std::string script;
    std::string screenshot;
    std::string dataDir;
    unsigned long long seed = 1;
    bool listScenes = false;
    bool help = false;
};

/// Parses argv; on failure returns false with a message in `error`.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* usage();

} // namespace fb
