/*
 * Runs callbacks now or after a real-time wait and turns their exceptions into log lines. A
 * delayed action is wrapped in startFunction before it enters the owner's sequence, so delayedFunc
 * itself catches nothing.
 */
#include "util/async_run.h"

#include "engine/core/engine.h"

namespace fb::AsyncRun {

std::string describe(const std::exception& e) {
    std::string s = std::string("Task Exception: ") + e.what() + ", ErrorId: ";
    if (auto* t = dynamic_cast<const TaskException*>(&e)) {
        auto it = t->data.find("ErrorId");
        if (it != t->data.end()) {
            // The pointer form of any_cast returns null on a type mismatch instead of throwing. A
            // string literal stored in std::any is held as const char*, hence the second test.
            if (auto* id = std::any_cast<std::string>(&it->second))
                s += *id;
            else if (auto* cid = std::any_cast<const char*>(&it->second))
                s += *cid;
        }
    }
    return s;
}

void startFunction(Log& log, const std::function<void()>& fn) {
    try {
        if (fn) fn();
    } catch (const std::exception& e) {
        log.error(describe(e));
    } catch (...) {
        log.error("Task Exception: unknown exception, ErrorId: ");
    }
}

// The action is taken by value so that the coroutine owns it across the wait.
Task delayedFunc(std::function<void()> action, int delayMs) {
    if (delayMs > 0) co_await waitRealtime(float(delayMs) / 1000.0f);
    if (action) action();
}

TaskId delayed(Component& owner, std::function<void()> action, float delay) {
    const int ms = int(delay) * 1000; // whole seconds only
    // The wrapper keeps this address, so the log must outlive the pending sequence.
    Log* log = &owner.log();
    return owner.startSequence(delayedFunc([log, a = std::move(action)] { startFunction(*log, a); }, ms));
}

} // namespace fb::AsyncRun
