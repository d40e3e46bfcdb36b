// ColorPicker: a user-interface widget that picks a colour on a wheel of hue
// (around) and saturation (out from the middle), with a brightness bar below
// and two swatches: the colour it started from and the colour picked.
//
//     ColorPicker& picker = makeColorPicker(menu, "ColorPicker", 520);  // the picker is the element
//     picker.setStartingColor(material->color);
//     picker.setColor(material->color);
//     picker.onColorChanged.subscribe(this, [this](Color c) { preview(c); });
//
// Contracts
//  - `color()` is opaque: hsv(hue, saturation, brightness). Pressing or
//    dragging on the wheel sets hue and saturation from the point (clamped
//    to the rim); the bar sets the brightness.
//  - `setColor` shows a colour without raising onColorChanged; the wheel's
//    knob and the bar follow. A grey keeps the hue it had.
//  - onColorChanged is raised only when the picked colour really changes.
#pragma once

#include "engine/core/event.h"
#include "engine/ui/rect_transform.h"

#include <string>

namespace fb {
namespace ui {
class Image;
class Slider;
} // namespace ui

class ColorPicker : public Component {
  public:
    Event<Color> onColorChanged;
    Ref<ui::RectTransform> wheel; ///< the hue and saturation disc (a ColorWheel)
    Ref<ui::Image> knob;          ///< marks the picked point on the wheel
    Ref<ui::Slider> brightness;   ///< 0 .. 1
    Ref<ui::Image> currentSwatch; ///< shows color()
    Ref<ui::Image> startSwatch;   ///< shows startingColor()

    Color color() const;
    void setColor(Color c);
    Color startingColor() const { return m_start; }
    void setStartingColor(Color c);
    float hue() const { return m_h; }
    float saturation() const { return m_s; }

    void onStart() override;
    /// Hue and saturation from a screen point on the wheel.
    void pick(Vec2 screen);

    /// Converts to hue, saturation and value, each 0 .. 1 (hue kept as `hue` for greys).
    static Vec3 toHsv(Color c, float hue = 0);

  private:
    void setBrightness(float v);
    void changed(Color before);
    void show();
    float m_h = 0, m_s = 0, m_v = 1;
    Color m_start = Color::white();
};

/// The wheel's element: presses and drags on it pick for the picker above it.
class ColorWheel : public Component {
  public:
    void onPointerDown(const PointerEvent& e) override { forward(e); }
    void onDrag(const PointerEvent& e) override { forward(e); }

  private:
    void forward(const PointerEvent& e);
};

/// A picker under `parent`: an element named `name` of `size` canvas units
/// square holding the wheel, with the bar and the swatches below it inside
/// the same element (the wheel takes the top 60 %).
ColorPicker& makeColorPicker(SceneObject& parent, const std::string& name, float size);

} // namespace fb
