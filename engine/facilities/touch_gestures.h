// Touch gestures: the switchboard that says whether touch and mouse input
// reach the gesture components, and `FingerTap`, a scene object that a
// finger (or the mouse) selects by tapping it.
//
//     auto& tap = die.add<FingerTap>();          // on an object with a collider
//     tap.onTap.subscribe(&control, &DiceControl::ToggleFreeze);
//
//     auto& lt = TouchGestures::of(engine());    // a contact sound locks input briefly
//     lt.touchEnabled = lt.mouseEnabled = false;
//
// Contracts
//  - The two switches are global for the engine (a system, so they outlive
//    scene loads) and start on. Gesture components take no new press while
//    the switch of its kind is off; the primary pointer merges fingers and
//    the mouse, so a press counts only while both are on (`pointerEnabled`).
//  - A tap is a press on the object's collider (main-camera ray, as the
//    physics world routes it) and a release within `kTapTime` seconds of
//    real time that moved less than `kTapSlop` pixels. A press over a
//    user-interface widget is not a press on the scene.
//  - Components that read the pointer themselves (swipes anywhere on the
//    screen) start a gesture only where `pressReachesScene` says so.
//  - `resetSwitches` turns both on again (tests, scene starts that want it).
#pragma once

#include "engine/core/engine.h"
#include "engine/core/event.h"

namespace fb {

class TouchGestures : public System {
  public:
    static TouchGestures& of(Engine& engine);

    bool touchEnabled = true;
    bool mouseEnabled = true;

    bool pointerEnabled() const { return touchEnabled && mouseEnabled; }
    /// True when a press now may act on the scene: both switches are on and
    /// the pointer is not over a user-interface widget.
    bool pressReachesScene(Engine& engine) const;
    void resetSwitches() { touchEnabled = mouseEnabled = true; }
};

class FingerTap : public Component {
  public:
    static constexpr float kTapTime = 0.4f;
    static constexpr float kTapSlop = 24.0f;

    Event<> onTap;

    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

  private:
    bool m_pressed = false;
    double m_pressTime = 0;
    Vec2 m_pressAt;
};

} // namespace fb
