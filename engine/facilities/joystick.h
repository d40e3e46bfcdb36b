// On-screen joystick: a round pad on a canvas whose knob follows the finger;
// it reads as two axes in -1 .. 1, like a stick on a game pad.
//
//     auto& pad = ui::createElement(canvas.object(), "Joystick");   // its size is the pad
//     pad.add<ui::Image>();                                         // the pad's picture, hit by the finger
//     auto& stick = pad.object().add<Joystick>();
//     stick.knob = &knobRect;                                       // a child moved with the finger
//     ... stick.Horizontal(), stick.Vertical()
//
// Contracts
//  - A press on the pad takes it; dragging moves the knob with the finger,
//    held within the pad's radius; the axes are the knob's offset over that
//    radius (the length of (Horizontal, Vertical) is at most 1). Releasing
//    centres the knob and the axes read 0.
//  - While no finger holds it and `keys` is on, the axes read the arrow keys
//    (the "Horizontal" and "Vertical" input axes), so a desktop player steers
//    with the keyboard.
//  - `first(engine)` is the first active joystick of the loaded scene (null
//    without one).
#pragma once

#include "engine/core/component.h"

namespace fb::ui {
class RectTransform;
}

namespace fb {

class Joystick : public Component {
  public:
    Ref<ui::RectTransform> knob;
    bool keys = true;

    float Horizontal() const;
    float Vertical() const;
    bool held() const { return m_held; }

    static Joystick* first(Engine& engine);

    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onDisable() override { release(); }

  private:
    void follow(Vec2 screen);
    void release();
    Vec2 m_value;
    bool m_held = false;
};

} // namespace fb
