// Slider and Scrollbar: values set by dragging a handle along a track.
//
//     auto& s = o.add<ui::Slider>();
//     s.minValue = 4; s.maxValue = 16; s.wholeNumbers = true;
//     s.fillRect = fill; s.handleRect = knob;   // RectTransforms inside the slider
//     s.setValue(4);
//     s.onValueChanged.subscribe(this, [](float v) { ... });
//
// Contracts
//  - Slider values are clamped to [minValue, maxValue] (and rounded with
//    `wholeNumbers`); `value()` applies the current range, so changing the
//    range re-clamps. `onValueChanged` fires only when the value changes.
//  - Pressing the track sets the value under the pointer; dragging follows
//    it; a press on the handle keeps the handle's offset from the pointer.
//    The track is the handle's parent (else the fill's parent, else the
//    slider itself).
//  - The fill's anchors cover the track from its start up to the value; the
//    handle's anchors sit at the value. `direction` picks the start.
//  - Scrollbar: `value` 0..1 is the handle's position, `size` 0..1 its length;
//    `numberOfSteps` > 1 snaps the value; same notification rule.
#pragma once

#include "engine/core/event.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

namespace fb::ui {

enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// What Slider and Scrollbar share: a handle moved along a track by pressing
/// and dragging, and a value-changed notification.
class TrackControl : public Selectable, public DragHandler {
  public:
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> handleRect;
    Event<float> onValueChanged;

    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEnable() override { updateVisuals(); }
    void onLateFrame() override;
    /// Places the fill and the handle for the current value.
    virtual void updateVisuals() = 0;

  protected:
    /// The rectangle the handle moves in: the handle's parent, else the control.
    virtual RectTransform* track() const;
    /// The handle's length as a fraction of the track (0 for a point handle).
    virtual float handleFraction() const { return 0; }
    /// Sets the value from a position along the track, 0..1 from its start.
    virtual void setAlong(float t) = 0;

  private:
    void setFromPointer(Vec2 screen);
    float m_grabOffset = 0; // along the track, canvas units
};

class Slider : public TrackControl {
  public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;

    float value() const { return constrain(m_value); }
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    float normalizedValue() const;
    void setNormalizedValue(float n) { setValue(lerpUnclamped(minValue, maxValue, clamp01(n))); }

    void updateVisuals() override;

  protected:
    /// The handle's parent, else the fill's parent, else the slider.
    RectTransform* track() const override;
    void setAlong(float t) override { setNormalizedValue(t); }

  private:
    float constrain(float v) const;
    void set(float v, bool notify);
    float m_value = 0;
};

class Scrollbar : public TrackControl {
  public:
    Scrollbar() { direction = Direction::BottomToTop; }
    int numberOfSteps = 0;

    float value() const { return m_value; }
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    float size() const { return m_size; }
    void setSize(float s);

    void updateVisuals() override;

  protected:
    float handleFraction() const override { return m_size; }
    void setAlong(float t) override { setValue(t); }

  private:
    void set(float v, bool notify);
    float m_value = 0, m_size = 0.2f;
};

} // namespace fb::ui
