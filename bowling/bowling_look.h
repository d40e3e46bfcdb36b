// Bowling's own look: the pin's lathe profile with its two stripes, and the
// game's menu icon (a pin and a ball).
//
//     auto pin = fb::content::lathe(BowlingKit::pinProfile(), 28, {.vByHeight = true});
//     auto stripes = fb::paint::bands(32, 256, white, BowlingKit::pinStripeBands(), red);
#pragma once

#include "engine/content/pictures.h"
#include "engine/content/shapes.h"

#include <vector>

namespace BowlingKit {

/// Height of a real-size pin (metres).
inline constexpr float kPinHeight = 0.381f;

/// A tenpin 0.381 tall, 0.12 across at the belly, standing on y = 0; its
/// stripes sit at y in [0.245, 0.262] and [0.272, 0.289].
fb::content::Profile pinProfile();
/// The two stripes' heights as fractions of the pin's height (bottom, top).
std::vector<fb::Vec2> pinStripeBands();

/// The game's menu icon, `size` pixels square.
fb::Image bowlingIcon(int size);

} // namespace BowlingKit
