// Small white shapes for UI art, made once per engine and shared by name:
// rounded rectangles (for Sliced images, so any size keeps its corners) and
// discs. Tint them with the Image's colour.
//
//     img.sprite = ui::roundedSprite(engine, 18);
//     img.type = ui::Image::Type::Sliced;
#pragma once

#include "engine/render/texture.h"

namespace fb {
class Engine;
}

namespace fb::ui {

/// A white rounded rectangle with corner radius `radius` pixels and a matching
/// nine-slice border (draw it Sliced). Registered as "ui/rounded/<radius>".
SpritePtr roundedSprite(Engine& engine, int radius);
/// A white anti-aliased disc of `diameter` pixels. Registered as "ui/disc/<d>".
SpritePtr discSprite(Engine& engine, int diameter);
/// Same shapes without an engine (not shared).
SpritePtr makeRoundedSprite(int radius);
SpritePtr makeDiscSprite(int diameter);

} // namespace fb::ui
