// For engine subsystems only (physics, UI, animation, particles): calling a
// component's hook so that a failure stays inside that hook. Game code never
// needs this; the engine already guards every hook it calls.
//
//   fb::callHook(engine, c, "onContactBegin", [&] { c->onContactBegin(contact); });
#pragma once

#include <exception>

namespace fb {

class Component;
class Engine;

/// Logs one error naming the hook, the component and its object.
void hookFailed(Engine& engine, const Component* c, const char* hook, const char* what);

/// Runs `f` as `hook` of `c` (null when no component owns the call, e.g. a
/// tween's callback). An exception logs through hookFailed; the caller goes on.
template <class F> void callHook(Engine& engine, const Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        hookFailed(engine, c, hook, e.what());
    }
}

} // namespace fb
