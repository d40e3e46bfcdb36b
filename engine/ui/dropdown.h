// Dropdown: a button showing the chosen option that opens a list of options.
//
//     auto& d = o.add<ui::Dropdown>();    // on an object with an Image
//     d.options = {"Easy", "Medium", "Hard"};
//     d.captionText = label;              // a Text inside it
//     d.setValue(1);
//     d.onValueChanged.subscribe(this, [](int i) { ... });
//
// Contracts
//  - `value()` is an index into `options`, clamped to the list (0 when empty);
//    `onValueChanged` fires only when it changes. The caption shows the
//    chosen option.
//  - A click opens the list: objects "Dropdown List" (a scroll view holding
//    one button per option, named "Item <i>: <option>") and "Blocker" (a
//    transparent full-screen catcher that closes the list) are created as the
//    last children of the root canvas, so they draw above everything else in
//    it. Choosing an item sets the value and closes the list.
//  - The list shows at most `maxVisibleItems` items and scrolls beyond that.
//    It opens below the dropdown, or above it when there is no room below.
#pragma once

#include "engine/core/event.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

#include <string>
#include <vector>

namespace fb::ui {

class Dropdown : public Selectable {
  public:
    std::vector<std::string> options;
    Ref<Text> captionText;
    Event<int> onValueChanged;
    float itemHeight = 0; // 0: the dropdown's own height
    int maxVisibleItems = 6;
    Color listColor = Color::hex(0xffffff);
    Color itemColor = Color::hex(0xffffff);
    Color selectedItemColor = Color::hex(0xdbe7ff);
    Color itemTextColor = Color::hex(0x2b2d42);

    int value() const;
    void setValue(int v) { set(v, true); }
    void setValueWithoutNotify(int v) { set(v, false); }
    void show();
    void hide();
    bool isExpanded() const { return bool(m_list); }
    SceneObject* list() const { return m_list.get(); }

    void onPointerClick(const PointerEvent&) override;
    void onDisable() override;
    void onLateFrame() override;

  private:
    void set(int v, bool notify);
    void refreshShownValue();
    int m_value = 0;
    Ref<SceneObject> m_list, m_blocker;
};

} // namespace fb::ui
