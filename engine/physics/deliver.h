// Delivery of physics events to components, shared by the 3D and 2D worlds:
// after a step, every live component on the collider's object and on its
// body's object hears the event; each call is guarded, so a throwing handler
// logs one error and the others still hear it. Handlers may destroy or spawn.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/hook_call.h"

#include <memory>

namespace fb::physics {

/// Calls `call(component)` for the live components of the two objects (either may be null).
template <class F>
void deliver(Engine& engine, SceneObject* self, SceneObject* body, const char* hook, F&& call) {
    SceneObject* targets[2] = {self, body != self ? body : nullptr};
    for (SceneObject* o : targets) {
        if (!o) continue;
        for (size_t i = 0; i < o->components().size(); ++i) {
            std::shared_ptr<Component> keep = o->components()[i]; // alive through its own handler
            Component* c = keep.get();
            if (c->destroyed() || !c->isActiveAndEnabled()) continue;
            callHook(engine, c, hook, [&] { call(c); });
        }
    }
}

} // namespace fb::physics
