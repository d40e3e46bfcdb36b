/*
 * Converts pointer positions to values, and values back to anchors. A press or drag is mapped into
 * the track's local space, reduced to 0..1 and passed to setAlong, which ends in the control's own
 * set: store, place the rectangles, then raise the event. The press also records the grab offset
 * that later drags subtract. Late frames repeat the placement, so fields changed directly, such as
 * the range or direction, show up without a setter call.
 */
#include "engine/ui/slider.h"

#include <cstdio>

namespace fb::ui {

namespace {
bool horizontal(Direction d) { return d == Direction::LeftToRight || d == Direction::RightToLeft; }
bool reversed(Direction d) { return d == Direction::RightToLeft || d == Direction::TopToBottom; }

// Position along a track's own rectangle as 0..1 from its start.
float along(const RectTransform& track, Vec2 screen, Direction d, float offset, float handleFraction) {
    Rect r = track.rect();
    Vec2 l = track.screenToLocal(screen);
    float len = horizontal(d) ? r.width : r.height;
    float pos = horizontal(d) ? l.x - r.x : l.y - r.y;
    pos -= offset;
    // The handle's centre can travel only the track length minus the handle's length.
    float usable = len * (1.0f - handleFraction);
    // A handle that fills the track has nowhere to go; this also avoids dividing by almost zero.
    if (usable <= 1e-4f) return 0;
    // Length 200 with a 0.2 handle leaves 160 usable, so position 100 gives (100 - 20) / 160 =
    // 0.5.
    float t = (pos - len * handleFraction * 0.5f) / usable;
    t = clamp01(t);
    return reversed(d) ? 1.0f - t : t;
}

void placeAlong(RectTransform& rt, Direction d, float from, float to) {
    // Mirrors the span and swaps its ends so from stays the lower one: 0..0.3 becomes 0.7..1.
    if (reversed(d)) {
        float f = 1.0f - to;
        to = 1.0f - from;
        from = f;
    }
    if (horizontal(d)) {
        rt.anchorMin.x = from;
        rt.anchorMax.x = to;
    } else {
        rt.anchorMin.y = from;
        rt.anchorMax.y = to;
    }
}

// Offset of the pointer from the handle's centre along the track, when it is on the handle.
float grabOffset(const RectTransform* handle, const RectTransform& track, Vec2 screen, Direction d) {
    // Off the handle the offset is 0, so the handle's centre jumps to the pointer.
    if (!handle || !handle->containsScreenPoint(screen)) return 0;
    Vec2 p = track.screenToLocal(screen), c = track.screenToLocal(handle->screenCenter());
    return horizontal(d) ? p.x - c.x : p.y - c.y;
}

} // namespace

// ---------------------------------------------------------------- TrackControl
RectTransform* TrackControl::track() const {
    if (RectTransform* h = handleRect.get(); h && h->object().parent())
        if (auto* p = h->object().parent()->get<RectTransform>()) return p;
    return get<RectTransform>();
}

void TrackControl::setFromPointer(Vec2 screen) {
    if (RectTransform* t = track()) setAlong(along(*t, screen, direction, m_grabOffset, handleFraction()));
}

void TrackControl::onPointerDown(const PointerEvent& e) {
    Selectable::onPointerDown(e);
    if (!isInteractable()) return;
    RectTransform* t = track();
    if (!t) return;
    // Must be set before setFromPointer, which subtracts it; otherwise pressing a handle
    // off-centre would shift the value.
    m_grabOffset = grabOffset(handleRect.get(), *t, e.position, direction);
    setFromPointer(e.position);
}

void TrackControl::onDrag(const PointerEvent& e) {
    if (isInteractable()) setFromPointer(e.position);
}

void TrackControl::onLateFrame() {
    Selectable::onLateFrame();
    updateVisuals();
}

// ---------------------------------------------------------------- Slider
float Slider::constrain(float v) const {
    // Sorted because minValue may be larger than maxValue, and clamp needs its bounds in order.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    // An empty range has no position to interpolate, so it reads as the start.
    if (approximately(minValue, maxValue)) return 0;
    return inverseLerp(minValue, maxValue, value());
}

void Slider::set(float v, bool notify) {
    float nv = constrain(v);
    // Read through value(), so the comparison uses the old number as constrained by the current
    // range, not the raw stored one.
    float old = value();
    m_value = nv;
    updateVisuals();
    // Raised last, so listeners see the new value and the rectangles already placed.
    if (nv != old && notify) onValueChanged.raise(nv);
}

RectTransform* Slider::track() const {
    if (RectTransform* h = handleRect.get(); h && h->object().parent())
        if (auto* p = h->object().parent()->get<RectTransform>()) return p;
    if (RectTransform* f = fillRect.get(); f && f->object().parent())
        if (auto* p = f->object().parent()->get<RectTransform>()) return p;
    return get<RectTransform>();
}

void Slider::updateVisuals() {
    float n = normalizedValue();
    // The fill spans from the start to the value, while the handle gets both anchors at the same
    // point.
    if (RectTransform* f = fillRect.get()) placeAlong(*f, direction, 0, n);
    if (RectTransform* h = handleRect.get()) placeAlong(*h, direction, n, n);
}

// ---------------------------------------------------------------- Scrollbar
void Scrollbar::set(float v, bool notify) {
    v = clamp01(v);
    // Snaps to evenly spaced stops that include both ends: with 5 steps, 0.4 becomes round(1.6) /
    // 4 = 0.5.
    if (numberOfSteps > 1) v = std::round(v * float(numberOfSteps - 1)) / float(numberOfSteps - 1);
    float old = m_value;
    m_value = v;
    updateVisuals();
    if (v != old && notify) onValueChanged.raise(v);
}

void Scrollbar::setSize(float s) {
    m_size = clamp01(s);
    updateVisuals();
}

void Scrollbar::updateVisuals() {
    if (RectTransform* h = handleRect.get()) {
        // Scaled by the free length so the handle stays on the track: value 0.5 and size 0.2 cover
        // 0.4 to 0.6. The pointer mapping in along() uses the same free length, so the two must
        // change together.
        float start = m_value * (1.0f - m_size);
        placeAlong(*h, direction, start, start + m_size);
    }
}

} // namespace fb::ui
