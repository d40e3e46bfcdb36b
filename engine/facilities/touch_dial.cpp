/*
 * Turns a held press on a scene object into a selection, then uses that selection to turn a dial
 * or pull a rigid body. Presses arrive on the selectable itself or through a child part that looks
 * up the parent chain. The dial and the drag both poll isSelected() and keep their own tracking
 * flag, so each new hold starts from fresh reference values. For the dial, the frame hook changes
 * the angle and the late-frame hook poses the object.
 */
#include "engine/facilities/touch_dial.h"

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/facilities/touch_gestures.h"
#include "engine/physics/rigid_body.h"

#include <cmath>

namespace fb {

void FingerSelectable::onPointerDown(const PointerEvent&) { select(); }

void FingerSelectable::select() {
    // The gate applies to calls from code as well as to presses. deselect() has no such gate, so a
    // hold can still end after the switches go off.
    if (!TouchGestures::of(engine()).pressReachesScene(engine())) return;
    if (m_selected) return;
    // The flag changes before the event, so a handler that calls select() or deselect() sees the
    // new state.
    m_selected = true;
    onSelected.raise();
}

void FingerSelectable::onPointerUp(const PointerEvent&) { deselect(); }

void FingerSelectable::deselect() {
    if (!m_selected) return;
    m_selected = false;
    onDeselected.raise();
}

FingerSelectable* FingerSelectablePart::owner() const {
    // The search starts at the parent, so a FingerSelectable on the part's own object is not
    // considered.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* s = t->object().get<FingerSelectable>()) return s;
    return nullptr;
}

void FingerSelectablePart::onPointerDown(const PointerEvent&) {
    if (FingerSelectable* s = owner()) s->select();
}

void FingerSelectablePart::onPointerUp(const PointerEvent&) {
    if (FingerSelectable* s = owner()) s->deselect();
}

// ---------------------------------------------------------------- dial

void SelectableDial::onStart() {
    m_select = object().get<FingerSelectable>();
    m_rest = transform().localRotation();
}

void SelectableDial::onFrame() {
    FingerSelectable* sel = m_select.get();
    Camera* cam = Camera::main(engine());
    if (!sel || !sel->isSelected() || !cam) {
        // Dropping the tracking makes the next hold record a new start direction instead of
        // turning by the gap between two holds.
        m_tracking = false;
        return;
    }
    const Vec2 centre = cam->worldToScreenPoint(transform().position()).xy();
    const Vec2 p = engine().input().pointerPosition() - centre;
    // m_last stays as it was, so the turn made while crossing the centre is counted once the
    // finger is 4 pixels out again.
    if (p.length() < 4) return; // too near the centre to tell a direction
    if (!m_tracking) {
        m_tracking = true;
        m_last = p;
        return;
    }
    // Clockwise on the screen (y up) is a falling polar angle.
    const float turn = deltaAngle(std::atan2(p.y, p.x) * kRad2Deg, std::atan2(m_last.y, m_last.x) * kRad2Deg);
    m_last = p;
    const float before = angle;
    angle = clamp(angle + turn, clampMin, clampMax);
    // Listeners get the clamped change: at 355 with clampMax 360, a turn of 10 raises 5.
    if (angle != before) onAngleChanged.raise(angle - before);
}

void SelectableDial::onLateFrame() {
    if (angle == m_applied) return; // moving the object moves its colliders: only on a change
    m_applied = angle;
    // Clockwise as the camera sees it: the camera looks along the axis's world direction or against it.
    float sign = 1;
    if (Camera* cam = Camera::main(engine())) {
        const Vec3 worldAxis = transform().rotation() * axis;
        sign = Vec3::dot(worldAxis, cam->transform().forward()) >= 0 ? -1.0f : 1.0f;
    }
    // The pose is built from the rest rotation each time, so rounding errors do not add up.
    transform().setLocalRotation(m_rest * Quat::angleAxis(sign * angle, axis));
}

// ---------------------------------------------------------------- drag

void DragRigidbody::onStart() { m_select = object().get<FingerSelectable>(); }

void DragRigidbody::onPhysicsStep() {
    FingerSelectable* sel = m_select.get();
    RigidBody* rb = object().get<RigidBody>();
    Camera* cam = Camera::main(engine());
    if (!sel || !sel->isSelected() || !rb || !cam) {
        m_dragging = false;
        return;
    }
    if (!m_dragging) {
        m_dragging = true;
        // The depth is taken once per hold, so the body keeps its distance from the camera plane
        // while the finger moves.
        m_depth = cam->worldToScreenPoint(rb->position()).z;
    }
    const Vec2 finger = engine().input().pointerPosition();
    const Vec3 target = cam->screenToWorldPoint({finger.x, finger.y, m_depth});
    if (rb->isKinematic) {
        rb->movePosition(target);
        return;
    }
    const float dt = engine().time().deltaTime();
    // With the target 0.5 units away and dt 0.02, damping 1 gives a speed of 25 and damping 0.5
    // gives 12.5, which covers half the gap.
    if (dt > 0) rb->setVelocity((target - rb->position()) * (clamp01(damping) / dt));
}

} // namespace fb
