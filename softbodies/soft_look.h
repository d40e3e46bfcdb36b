// The soft toys' look: their meshes, squelch sounds and menu icons.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/content/pictures.h"
#include "engine/render/mesh.h"

#include <vector>

namespace fb {
class Engine;
}

namespace fb::Softbodies {

/// A cube of edge `size` puffed towards a sphere by `roundness` (0 a cube,
/// 1 a ball), `divisions` quads along each edge of each face. The faces'
/// shared edge and corner vertices sit at exactly equal positions.
MeshPtr gummyCube(float size, int divisions, float roundness);
/// A short wet squelch (made once per engine).
ClipPtr squelchClip(Engine& engine);
/// A springy boing, wobbling down in pitch (made once per engine).
ClipPtr boingClip(Engine& engine);

/// A puddle of slime lying on y = 0 around the origin: a dome of `radius`
/// and `height` over a polar grid of `rings` x `segments` cells (no seam),
/// facing up, its vertex colours lighter towards the middle.
MeshPtr slimeBlob(float radius, float height, int rings, int segments, Color rim, Color middle);
/// A jelly tower on y = 0 up to `height` and a rounded lid: a lathe of stacked bulging layers
/// in the given colours (bottom first), weighted to bones at the heights
/// `boneHeights` (ascending) by linear blending between the two nearest.
MeshPtr jellyTower(float radius, float height, const std::vector<Color>& layers,
                   const std::vector<float>& boneHeights);

Image jellyIcon(int size);
Image squishyIcon(int size);
Image slimeIcon(int size);
Image wobblyIcon(int size);
Image dropletsIcon(int size);

} // namespace fb::Softbodies
