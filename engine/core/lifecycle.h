// The engine's side of the component lifecycle (onCreate/onEnable/onDisable),
// for the core's own files: objects, scenes and the engine bring components
// up and down through it; game code never does.
#pragma once

namespace fb {

class Component;

struct Lifecycle {
    /// Creates the component if it never was, then enables it when it should be live.
    static void up(Component* c);
    /// Disables a live component.
    static void down(Component* c);
};

} // namespace fb
