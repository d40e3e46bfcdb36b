// The card memory game's look: fourteen face pictures, the card back and the
// menu icon, all painted in code.
//
//  - Faces and the back are painted once per engine and shared through its
//    resources (the scene reloads after every game); each face sprite is
//    named after its picture ("apple", "star" ...).
//  - Cards are 0.72 as wide as tall, white with a coloured rim, the picture
//    large and bold so it reads on a phone held upright.
#pragma once

#include "engine/content/pictures.h"

#include <vector>

namespace fb {
class Engine;
}

namespace fb::cards {

inline constexpr int kCardPixelsWide = 200, kCardPixelsHigh = 278;

/// The names of the face pictures, in sprite order.
const std::vector<const char*>& faceNames();
/// Face `index` of faceNames(), painted at the card size.
Image paintFace(int index);
Image paintBack();

std::vector<SpritePtr> faceSprites(Engine& engine);
SpritePtr backSprite(Engine& engine);

Image icon(int size);

} // namespace fb::cards
