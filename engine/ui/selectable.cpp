/*
 * Turns pointer flags and group state into a tint, click events and on/off values. The pointer
 * hooks only record hover and press; the state is worked out afresh when asked for, and each late
 * frame moves the target's tint toward that state's colour. A toggle joins its group's list while
 * enabled, and turning it on makes the group switch the others off through their own setters.
 */
#include "engine/ui/selectable.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"

#include <algorithm>

namespace fb::ui {

bool Selectable::isInteractable() const { return interactable && groupsInteractable(object()); }

// The order is the priority: disabled hides a press, and a press hides hover, so a pressed widget
// the pointer has left still reads Pressed until the flag is cleared.
Selectable::State Selectable::state() const {
    if (!isInteractable()) return State::Disabled;
    if (m_pressed) return State::Pressed;
    if (m_hovered) return State::Highlighted;
    return State::Normal;
}

Graphic* Selectable::target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return get<Graphic>();
}

void Selectable::onPointerDown(const PointerEvent&) {
    if (isInteractable()) m_pressed = true;
}

// Without the reset, a widget disabled in mid-press could come back still pressed. Clearing
// m_tintStarted makes the next tint jump to its colour instead of fading from an old one.
void Selectable::onDisable() {
    m_hovered = m_pressed = false;
    m_tintStarted = false;
}

void Selectable::onLateFrame() {
    Graphic* g = target();
    if (!g || transition != Transition::ColorTint) return;
    Color want = colors.normal;
    switch (state()) {
    case State::Normal:
        want = colors.normal;
        break;
    case State::Highlighted:
        want = colors.highlighted;
        break;
    case State::Pressed:
        want = colors.pressed;
        break;
    case State::Disabled:
        want = colors.disabled;
        break;
    }
    float dt = engine().time().unscaledDeltaTime();
    if (!m_tintStarted || colors.fadeDuration <= 0) {
        m_tint = want;
        m_tintStarted = true;
    } else {
        // Starts from the current tint, so each frame covers a share of the remaining gap: with a
        // duration of 0.1 and dt of 0.02, a fifth of it.
        m_tint = Color::lerp(m_tint, want, dt / colors.fadeDuration);
    }
    g->setTint(m_tint);
}

void Button::onPointerClick(const PointerEvent&) { click(); }

void Button::click() {
    if (isActiveAndEnabled() && isInteractable()) onClick.raise();
}

// ---------------------------------------------------------------- ToggleGroup
void ToggleGroup::add(Toggle* t) {
    // Both setGroup and onEnable may add the same toggle, so duplicates are dropped here.
    if (std::find(m_toggles.begin(), m_toggles.end(), t) == m_toggles.end()) m_toggles.push_back(t);
}
void ToggleGroup::remove(Toggle* t) {
    m_toggles.erase(std::remove(m_toggles.begin(), m_toggles.end(), t), m_toggles.end());
}

void ToggleGroup::notifyOn(Toggle* on) {
    // Iterates over a copy because setIsOn raises events, and a listener that adds or removes
    // toggles would invalidate iterators into m_toggles.
    auto copy = m_toggles;
    for (Toggle* t : copy)
        if (t != on && t->isOn()) t->setIsOn(false);
}

bool ToggleGroup::anyOn() const {
    for (Toggle* t : m_toggles)
        if (t->isOn()) return true;
    return false;
}

// ---------------------------------------------------------------- Toggle
void Toggle::setGroup(ToggleGroup* g) {
    if (ToggleGroup* old = m_group.get()) old->remove(this);
    m_group = g;
    // A disabled toggle is only remembered here; onEnable adds it to the list later.
    if (g && isActiveAndEnabled()) {
        g->add(this);
        if (m_isOn) g->notifyOn(this);
    }
}

void Toggle::set(bool on, bool notify) {
    if (on == m_isOn) return;
    // Stored before anyone is told, so a nested call with the same value returns at the test
    // above.
    m_isOn = on;
    showGraphic();
    // The others go off, and raise their events, before this toggle raises its own. That holds for
    // setIsOnWithoutNotify too: it silences this toggle only.
    if (on)
        if (ToggleGroup* g = m_group.get()) g->notifyOn(this);
    if (notify) onValueChanged.raise(on);
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    ToggleGroup* g = m_group.get();
    // Blocks clicks only; setIsOn(false) from code still turns the last one off.
    if (m_isOn && g && !g->allowSwitchOff) return;
    setIsOn(!m_isOn);
}

void Toggle::onEnable() {
    if (ToggleGroup* g = m_group.get()) g->add(this);
    showGraphic();
}

void Toggle::onDisable() {
    Selectable::onDisable();
    if (ToggleGroup* g = m_group.get()) g->remove(this);
}

void Toggle::onLateFrame() {
    Selectable::onLateFrame();
    // Repeated each frame so a graphic assigned after the last change also gets the right
    // visibility.
    showGraphic();
}

void Toggle::showGraphic() {
    if (Graphic* g = graphic.get(); g && g->enabled() != m_isOn) g->setEnabled(m_isOn);
}

} // namespace fb::ui
