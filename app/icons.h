// The shell's own pictures: the game's logo and the interface icons of the
// settings bar and the menus ("gear", "home", "sound_on", "sound_off",
// "vibrate_on", "vibrate_off", "back", "restart", "play", "pause", "star").
// Toys paint their menu icons in their own folders (see app/build_list.h).
//
//     Image gear = app::icon("gear", 160);
#pragma once

#include "engine/content/pictures.h"

#include <string>
#include <string_view>
#include <vector>

namespace fb::app {

/// The named icon, `size` pixels square; an unknown name gives a letter tile.
Image icon(std::string_view name, int size);
/// Every name `icon` paints.
const std::vector<std::string>& iconNames();

} // namespace fb::app
