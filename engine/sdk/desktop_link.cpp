/*
 * Starts the desktop's opener on an https address and judges the outcome by its exit status. Each
 * early check logs its reason and returns false. After the spawn the caller is blocked in a
 * polling loop, for about 1.5 seconds at most, until the child exits or the wait runs out.
 */
#include "engine/sdk/desktop_link.h"

#include "engine/core/engine.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

extern char** environ;

namespace fb::sdk {

namespace {
// Empty PATH entries are skipped, and an unset PATH counts as having no directories.
bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
    return false;
}
} // namespace

bool openWithDesktop(Engine& engine, const std::string& url) {
    Log& log = engine.log();
    if (url.rfind("https://", 0) != 0) {
        log.error("open link: refused '", url, "': only https addresses are opened");
        return false;
    }
    constexpr const char* opener = "xdg-open";
    if (!onPath(opener)) {
        log.warn("open link: no program can open links here (", opener, " is not installed); the address is ",
                 url);
        return false;
    }
    // argv needs writable char pointers, so the strings are copied into locals that outlive the
    // spawn call.
    std::string arg0 = opener, arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself instead of setting errno.
    if (int err = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ); err != 0) {
        log.warn("open link: could not start ", opener, " (", std::strerror(err), "); the address is ", url);
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + kAnswerWait;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        // With WNOHANG, waitpid returns 0 while the child runs and its pid once it has ended,
        // which also reaps it.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
            log.warn("open link: ", opener, " could not open ", url, " (",
                     WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                       : std::string("stopped by a signal"),
                     "; is a browser installed?)");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach(); // the browser, in the foreground
    return true;
}

} // namespace fb::sdk
