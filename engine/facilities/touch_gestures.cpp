/*
 * Decides whether a press may act on the scene, and raises a tap when an accepted press is
 * released soon enough and near enough to where it began.
 */
#include "engine/facilities/touch_gestures.h"

#include "engine/ui/ui_system.h"

namespace fb {

TouchGestures& TouchGestures::of(Engine& engine) { return engine.systemOrAdd<TouchGestures>(); }

bool TouchGestures::pressReachesScene(Engine& engine) const {
    return pointerEnabled() && !ui::UiSystem::of(engine).pointerOverUi();
}

void FingerTap::onPointerDown(const PointerEvent& e) {
    // Clearing first means a refused press cannot leave an earlier one waiting for its release.
    m_pressed = false;
    if (!TouchGestures::of(engine()).pressReachesScene(engine())) return;
    m_pressed = true;
    m_pressTime = engine().time().realtime();
    m_pressAt = e.position;
}

void FingerTap::onPointerUp(const PointerEvent& e) {
    if (!m_pressed) return;
    m_pressed = false;
    if (engine().time().realtime() - m_pressTime > kTapTime) return;
    if ((e.position - m_pressAt).length() >= kTapSlop) return;
    onTap.raise();
}

} // namespace fb
