// The soft toys' look: their meshes, squelch sounds and menu icons.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/content/pictures.h"
#include "engine/render/mesh.h"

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

Image jellyIcon(int size);
Image squishyIcon(int size);

} // namespace fb::Softbodies
