// The `dump` command's JSON: every object of the loaded scene (then the
// persistent ones) with its name, tag, layer, whether it is active, its world
// position and rotation (Euler degrees), and what its widgets show: label
// text, slider and scrollbar values, toggle states, dropdown choices, filled
// images, whether buttons are interactable, UI rectangles on screen.
//
// The runner writes it; components know nothing of it. A widget kind the
// dump should show gets a line in DumpWriter::component.
#pragma once

#include <string>

namespace fb {

class Engine;

std::string dumpScene(Engine& engine);

} // namespace fb
