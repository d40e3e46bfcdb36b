// The pop toys' own shapes: board outlines (in the xy plane, counter-clockwise,
// centred, about `size` across) and the bubble's lathe profile.
#pragma once

#include "engine/content/shapes.h"

namespace fb::pop {

using content::Outline;
using content::Profile;

Outline catOutline(float size);
Outline bearOutline(float size);
Outline turtleOutline(float size);
/// The kids boards: 0 a bear, 1 a cat, 2 a bunny, each a body with legs.
Outline kidsOutline(int kind);
/// A heart board: the heart curve ends in a needle-thin tip that a bevelled
/// board cannot follow, so a moulded board has a blunt one.
Outline heartBoardOutline(float size);
/// A pop-it bubble: a rounded dome of radius 1 and height `height` standing on
/// y = 0; `pressed` turns it into the dimple pushed in below the base.
Profile bubbleDomeProfile(float height = 0.45f, bool pressed = false, int steps = 12);

} // namespace fb::pop
