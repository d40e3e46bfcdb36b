/*
 * Builds picture buttons for a chooser row and marks the chosen one by making it non-interactable,
 * so selection needs no state besides the buttons themselves.
 */
#include "toys/kit/chooser.h"

#include "engine/ui/ui.h"

namespace fb::kit {

void highlightChosen(std::span<const Ref<ui::Button>> buttons, int index) {
    // Every button is switched on first, which frees the previous choice without having to
    // remember it. Empty references are skipped here and below.
    for (const auto& b : buttons)
        if (ui::Button* button = b.get()) button->interactable = true;
    if (index >= 0 && index < int(buttons.size()))
        if (ui::Button* chosen = buttons[size_t(index)].get()) chosen->interactable = false;
}

ui::Button& chooserButton(ui::RectTransform& row, const std::string& name, SpritePtr picture) {
    auto& rt = ui::createElement(row.object(), name);
    rt.sizeDelta = {160, 160};
    auto& img = rt.object().add<ui::Image>();
    img.sprite = std::move(picture);
    img.preserveAspect = true;
    auto& b = rt.object().add<ui::Button>();
    b.colors.normal = Color(0.8f, 0.8f, 0.88f, 0.8f);
    b.colors.highlighted = Color(0.92f, 0.92f, 0.98f, 0.95f);
    b.colors.pressed = Color(0.7f, 0.7f, 0.8f, 1);
    b.colors.disabled = Color::white(); // the chosen one
    return b;
}

} // namespace fb::kit
