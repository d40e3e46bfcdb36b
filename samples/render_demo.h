// A lit sample scene: a camera, a sun with soft shadows and a few coloured
// primitives on a floor. A quick look at the renderer (`--scene RenderDemo`);
// not listed in the player's menu.
//
//     build.set(index, "RenderDemo", fb::buildRenderDemo);
#pragma once

#include "engine/core/scene.h"

namespace fb {

void buildRenderDemo(Scene& scene);

} // namespace fb
