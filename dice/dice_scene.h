// The dice scene: an orthographic camera fitted to the screen over a felt
// table closed by four wooden rails, a face-reading zone, two die types
// (six sides with pips, ten sides with numbers), the menus (main, dice,
// colour, about), the total at the top and the settings bar.
#pragma once

#include "engine/content/pictures.h"
#include "engine/core/scene.h"

namespace fb::dice {

inline constexpr const char* kSceneName = "Dice";
/// Height of the face-reading zone: a resting die's up marker.
inline constexpr float kZoneHeight = 1.5f;

void build(Scene& scene);
Image icon(int size);

} // namespace fb::dice
