// AsyncRun: delayed actions on the main thread, with failures logged.
//
//     AsyncRun::delayed(*this, [] { spawnWave(); }, 2.7f);   // after 2 s: the fraction is dropped
//     co_await AsyncRun::delayedFunc([] { ... }, 250);        // inside a sequence: 250 ms later
//
// Contracts
//  - Everything runs on the main thread, in the sequence phase of the frame.
//  - Delays are real time (they run while the time scale is 0).
//  - delayed(owner, action, delay) waits the whole seconds of `delay` (0.9 s
//    runs the action at once, inside the call; 1.5 s waits 1000 ms) as a
//    sequence of `owner`, which stops it when the owner's object goes away.
//  - startFunction(log, fn) runs fn now. An exception escaping it (or the
//    action of `delayed`) is logged as "Task Exception: <message>, ErrorId: <id>"
//    where <id> is the string entry "ErrorId" of a TaskException's data (empty
//    otherwise), and goes no further.
//  - Routines that wait (Task) run through the engine's sequences, whose
//    escaping exceptions the engine logs with their owner.
#pragma once

#include "engine/core/component.h"
#include "engine/core/task.h"

#include <any>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace fb {
class Log;
}

namespace fb::AsyncRun {

/// An exception with extra data entries (such as "ErrorId").
struct TaskException : std::runtime_error {
    using std::runtime_error::runtime_error;
    std::map<std::string, std::any> data;
};

/// "Task Exception: <what>, ErrorId: <id>".
std::string describe(const std::exception& e);

void startFunction(Log& log, const std::function<void()>& fn);
/// Waits `delayMs` milliseconds of real time (none when <= 0), then runs `action`.
Task delayedFunc(std::function<void()> action, int delayMs);
TaskId delayed(Component& owner, std::function<void()> action, float delay);

} // namespace fb::AsyncRun
