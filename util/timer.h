// Utils::Timer: runs a callback after a delay in scaled game time.
//
//     Utils::Timer::instance(engine()).timerWait(1.5f, [] { ... });
//
// Contracts
//  - instance(engine) is the timer component in the loaded scene (or the
//    persistent one); with none, a new object named "Timer" carrying one.
//  - A timer's object survives scene loads, and so do its waits.
//  - timerWait starts a sequence: wait `time` seconds of scaled time (stopped
//    while the time scale is 0), then run `callback` if it is set. The
//    callback outlives the scene that asked for it, so it must not capture
//    raw pointers into that scene (capture Ref<> instead).
#pragma once

#include "engine/core/component.h"

#include <functional>

namespace fb {
class Engine;
}

namespace fb::Utils {

class Timer : public Component {
  public:
    static Timer& instance(Engine& engine);

    void timerWait(float time, std::function<void()> callback);

    void onCreate() override;
};

} // namespace fb::Utils
