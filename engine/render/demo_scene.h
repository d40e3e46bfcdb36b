// A lit placeholder scene: a camera, a sun with shadows, and a few coloured
// primitives on a floor. `make run` and `--screenshot` show it until the real
// start scene exists; the render tests and the benchmark use its makers.
//
//   build.set(0, "RenderDemo", fb::buildRenderDemo);
#pragma once

#include "engine/core/scene.h"
#include "engine/render/mesh.h"

namespace fb {

void buildRenderDemo(Scene& scene);

/// Small primitive makers (clockwise front faces, normals, uvs, bounds).
/// Placeholders until engine/content's makers replace them here.
namespace demo {
MeshPtr cube(float size = 1);
MeshPtr plane(float size = 10);
MeshPtr sphere(float radius = 0.5f, int segments = 24, int rings = 16);
MeshPtr cylinder(float radius = 0.5f, float height = 1, int segments = 24);
} // namespace demo

} // namespace fb
