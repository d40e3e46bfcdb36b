// Touch gestures on scene objects, beside FingerTap (touch_gestures.h):
// `FingerSelectable`, an object a finger holds selected; `SelectableDial`,
// a dial that turns with the finger circling its centre; `DragRigidbody`,
// a rigid body pulled along under the finger.
//
//     auto& sel = dial.add<FingerSelectable>();      // the dial has a collider
//     auto& d = dial.add<SelectableDial>();
//     d.clampMax = 300;                              // degrees, clockwise on screen
//     d.onAngleChanged.subscribe(&toy, &Toy::ChangeAngle);
//     knob.add<FingerSelectable>(); knob.add<DragRigidbody>();
//
// Contracts
//  - A FingerSelectable is selected from a press on its object's collider
//    (the physics world's pointer routing: the hit collider's body's object)
//    until that press is released, wherever the finger is then. A press
//    counts only while TouchGestures::pointerEnabled(); a press over a UI
//    widget is not a press on the scene. onSelected / onDeselected fire on
//    each change.
//  - A FingerSelectablePart (on a child with its own collider: a dial's
//    finger hole) passes its presses to the FingerSelectable of the nearest
//    parent that has one.
//  - A SelectableDial uses the FingerSelectable on its object. While it is
//    selected, each frame the finger's turn about the dial's centre on the
//    screen (clockwise positive) is added to `angle`, which stays within
//    clampMin … clampMax; onAngleChanged(delta) fires when the angle moved.
//    Every late frame the object's local rotation is its rotation at start
//    turned by `angle` clockwise (as seen by the main camera) about `axis`
//    (local), so code may set `angle` directly (a spring back).
//  - A DragRigidbody uses the FingerSelectable on its object. While selected
//    and enabled it gives its RigidBody the velocity that reaches, in one
//    physics step, the world point under the finger at the depth where the
//    press began, scaled by `damping` (0 … 1); a kinematic body is moved
//    there. Disabled, it leaves the body alone.
//  - No allocation per frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace fb {

class FingerSelectable : public Component {
  public:
    bool isSelected() const { return m_selected; }
    /// Starts a selection as a press would (the switches permitting).
    void select();
    /// Ends a selection from code (the toy reloads, a lock).
    void deselect();

    Event<> onSelected, onDeselected;

    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onDisable() override { deselect(); }

  private:
    bool m_selected = false;
};

class FingerSelectablePart : public Component {
  public:
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

  private:
    FingerSelectable* owner() const;
};

class SelectableDial : public Component {
  public:
    float angle = 0; ///< degrees
    float clampMin = 0, clampMax = 360;
    Vec3 axis{0, 0, 1}; ///< local turning axis

    Event<float> onAngleChanged;

    void onStart() override;
    void onFrame() override;
    void onLateFrame() override;

  private:
    Ref<FingerSelectable> m_select;
    Quat m_rest;
    float m_applied = 0; // the angle the object shows
    Vec2 m_last;
    bool m_tracking = false;
};

class DragRigidbody : public Component {
  public:
    float damping = 1;

    void onStart() override;
    void onPhysicsStep() override;

  private:
    Ref<FingerSelectable> m_select;
    float m_depth = 0;
    bool m_dragging = false;
};

} // namespace fb
