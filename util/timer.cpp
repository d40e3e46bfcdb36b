/*
 * Finds or creates the timer component and runs each delayed callback as a sequence on it.
 */
#include "util/timer.h"

#include "engine/core/engine.h"

namespace fb::Utils {

namespace {
// Parameters are taken by value so the coroutine frame still owns them after timerWait returns.
Task waitThenRun(float time, std::function<void()> callback) {
    co_await wait(time);
    if (callback) callback();
}
} // namespace

Timer& Timer::instance(Engine& engine) {
    if (Timer* t = engine.scenes().findComponent<Timer>()) return *t;
    return engine.scenes().active().createObject("Timer").add<Timer>();
}

void Timer::onCreate() { engine().scenes().dontDestroyOnLoad(object()); }

void Timer::timerWait(float time, std::function<void()> callback) {
    startSequence(waitThenRun(time, std::move(callback)));
}

} // namespace fb::Utils
