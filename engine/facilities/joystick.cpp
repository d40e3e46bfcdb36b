/*
 * Pointer events write one stored offset, m_value, and the axis readers return either that offset
 * or the keyboard axes. Press and drag go through follow(), while lifting the finger and disabling
 * the component go through release(), which clears the hold and the offset together.
 */
#include "engine/facilities/joystick.h"

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace fb {

float Joystick::Horizontal() const {
    if (m_held || !keys) return m_value.x;
    return std::clamp(engine().input().axis("Horizontal"), -1.0f, 1.0f);
}

float Joystick::Vertical() const {
    if (m_held || !keys) return m_value.y;
    return std::clamp(engine().input().axis("Vertical"), -1.0f, 1.0f);
}

Joystick* Joystick::first(Engine& engine) { return engine.scenes().findComponent<Joystick>(); }

void Joystick::onPointerDown(const PointerEvent& e) {
    m_held = true;
    follow(e.position);
}

void Joystick::onDrag(const PointerEvent& e) {
    if (m_held) follow(e.position);
}

void Joystick::onPointerUp(const PointerEvent&) { release(); }

void Joystick::follow(Vec2 screen) {
    auto* pad = get<ui::RectTransform>();
    if (!pad) return;
    const Rect r = pad->screenRect();
    const float radius = std::min(r.width, r.height) * 0.5f;
    if (radius <= 0) return;
    // Dividing by the radius gives a fraction of the pad: with radius 50, a finger 80 right of the
    // centre gives 1.6, cut below to 1 with its direction kept.
    Vec2 offset = (screen - r.center()) / radius;
    const float length = offset.length();
    if (length > 1) offset = offset / length;
    m_value = offset;
    if (ui::RectTransform* k = knob.get()) {
        const Rect local = pad->rect();
        k->anchoredPosition = offset * (std::min(local.width, local.height) * 0.5f);
    }
}

void Joystick::release() {
    m_held = false;
    m_value = {};
    if (ui::RectTransform* k = knob.get()) k->anchoredPosition = {};
}

} // namespace fb
