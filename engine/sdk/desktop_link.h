// Opening a web address with the desktop's opener (`xdg-open`), with an
// honest answer: the platform hook the game installs as `Engine::openUrl`.
//
//     engine.openUrl = [&engine](const std::string& url) { return sdk::openWithDesktop(engine, url); };
//
// Contracts
//  - The address is passed as one argument to the opener, never through a
//    shell. Only https addresses are handed over.
//  - False, with the reason in the log, when no opener is installed or it
//    reports failure within `kAnswerWait` (no browser). An opener still
//    running after that is taken as the browser starting; it is reaped in the
//    background.
#pragma once

#include <chrono>
#include <string>

namespace fb {
class Engine;
}

namespace fb::sdk {

inline constexpr std::chrono::milliseconds kAnswerWait{1500};

bool openWithDesktop(Engine& engine, const std::string& url);

} // namespace fb::sdk
