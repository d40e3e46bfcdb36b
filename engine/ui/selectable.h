// Selectables: the interactive widgets' base (state and colour tint), Button,
// Toggle and ToggleGroup.
//
//     auto& b = o.add<ui::Button>();      // on an object with an Image
//     b.onClick.subscribe(this, [this] { startGame(); });
//
//     auto& t = o.add<ui::Toggle>();
//     t.graphic = checkmarkImage;        // shown while on
//     t.onValueChanged.subscribe(this, [](bool on) { ... });
//
// Contracts
//  - A selectable is usable when `interactable` and every CanvasGroup above
//    it is interactable. An unusable one ignores the pointer and reports no
//    clicks or changes from it.
//  - ColorTint: the target graphic (default: the first Graphic on the same
//    object) is tinted with normal / highlighted (pointer over) / pressed /
//    disabled colours, fading over `fadeDuration` seconds of real time.
//  - Button raises `onClick` on a click (see ui_system.h for what a click is).
//  - Toggle flips `isOn` on a click and raises `onValueChanged(isOn)` only when
//    the value really changed. `graphic` is enabled exactly while on. In a
//    ToggleGroup, turning one on turns the others off; without
//    `allowSwitchOff` the one that is on cannot be turned off by a click.
//  - Derived widgets that override pointer hooks call the Selectable's.
#pragma once

#include "engine/core/event.h"
#include "engine/ui/graphic.h"

#include <vector>

namespace fb::ui {

class Selectable : public Component {
  public:
    enum class State { Normal, Highlighted, Pressed, Disabled };
    enum class Transition { None, ColorTint };
    struct Colors {
        Color normal = Color::white();
        Color highlighted{0.92f, 0.92f, 0.92f, 1};
        Color pressed{0.76f, 0.76f, 0.76f, 1};
        Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
        float fadeDuration = 0.1f;
    };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Colors colors;
    Ref<Graphic> targetGraphic;

    bool isInteractable() const;
    State state() const;
    Graphic* target() const;

    void onPointerEnter(const PointerEvent&) override { m_hovered = true; }
    void onPointerExit(const PointerEvent&) override { m_hovered = false; }
    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override { m_pressed = false; }
    void onDisable() override;
    void onLateFrame() override;

  protected:
    bool m_hovered = false, m_pressed = false;

  private:
    Color m_tint = Color::white();
    bool m_tintStarted = false;
};

class Button : public Selectable {
  public:
    Event<> onClick;
    void onPointerClick(const PointerEvent&) override;
    /// Clicks from code: raises onClick when usable.
    void click();
};

class Toggle;

class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;
    void add(Toggle* t);
    void remove(Toggle* t);
    /// `on` was turned on: turn the others off.
    void notifyOn(Toggle* on);
    bool anyOn() const;

  private:
    std::vector<Toggle*> m_toggles;
};

class Toggle : public Selectable {
  public:
    Ref<Graphic> graphic;
    Event<bool> onValueChanged;

    bool isOn() const { return m_isOn; }
    void setIsOn(bool on) { set(on, true); }
    void setIsOnWithoutNotify(bool on) { set(on, false); }
    void setGroup(ToggleGroup* g);
    ToggleGroup* group() const { return m_group.get(); }

    void onPointerClick(const PointerEvent&) override;
    void onEnable() override;
    void onDisable() override;
    void onLateFrame() override;

  private:
    void set(bool on, bool notify);
    void showGraphic();
    bool m_isOn = false;
    Ref<ToggleGroup> m_group;
};

} // namespace fb::ui
