// The game's build list: which scene sits at which build index, and which
// of them the main menu offers. This is the one place where scenes are named.
//
// A toy's row names its scene, its menu title and its icon painter, all from
// the toy's own folder:
//     {-1, pop::kBubbleWrapScene, "Bubble Wrap", pop::bubbleWrapIcon, pop::buildBubbleWrap},
#pragma once

#include "app/main_menu.h"
#include "engine/core/scene.h"

#include <string>
#include <vector>

namespace fb {

/// One scene of the game.
struct SceneInfo {
    int index;             // build index (-1: the next free one)
    std::string name;      // the scene's name, loaded by the menu and scripts
    std::string title;     // the menu button's label (empty: not in the menu)
    app::IconPainter icon; // the menu icon (none: a letter tile)
    SceneRecipe build;     // empty: reserved, not built yet
};

/// Every scene in build order, fixed indices included.
const std::vector<SceneInfo>& gameScenes();
/// The engine's build list made from gameScenes().
BuildList makeBuildList();
/// The toys the menu offers: every built scene with a title, in build order.
std::vector<app::MenuEntry> menuEntries();

} // namespace fb
