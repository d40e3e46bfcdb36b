// Chooser buttons: a row of picture buttons that pick what a toy shows (a
// board, a shape, a colour), with the chosen one shown as selected.
//
//     auto& b = kit::chooserButton(row, "ChooseHeart", heartSprite);
//     kit::highlightChosen(Btns, chosen);   // every button on, the chosen one off
//
// The chosen button is the non-interactable one (drawn in its `disabled`
// colour, white), so the highlight always names one choice: call
// highlightChosen with what the toy really shows, after the toy accepted or
// refused the change.
#pragma once

#include "engine/core/component.h"
#include "engine/render/texture.h"

#include <span>
#include <string>

namespace fb::ui {
class Button;
class RectTransform;
} // namespace fb::ui

namespace fb::kit {

/// Makes every button interactable, then the one at `index` not (an index
/// out of range leaves them all interactable).
void highlightChosen(std::span<const Ref<ui::Button>> buttons, int index);
/// A 160 x 160 picture button under `row`, tinted when pressed, white when chosen.
ui::Button& chooserButton(ui::RectTransform& row, const std::string& name, SpritePtr picture);

} // namespace fb::kit
