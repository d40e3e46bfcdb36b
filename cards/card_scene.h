// The card memory scene: the board of eighteen cards between a title and a
// row of two buttons ("Give up", "?"), the help panel, the win banner, the
// one-shot audio player (turn, win) and the settings bar.
#pragma once

#include "engine/content/pictures.h"
#include "engine/core/scene.h"

namespace fb::cards {

inline constexpr const char* kSceneName = "CardMemory";

/// The card template (a Card on a button with a CardPicture, and its
/// "Face" label), registered once per engine.
Template cardTemplate();
void build(Scene& scene);

} // namespace fb::cards
