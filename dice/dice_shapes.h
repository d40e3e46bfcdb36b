// The dice's shapes: a six-sided die with pips and a ten-sided die
// (a pentagonal trapezohedron) with numbers, each one mesh of two parts:
// sub-mesh 0 the body (the die material), sub-mesh 1 the ink (the dot
// material), and where each face points.
//
//  - Both dice are `kDieSize` across between opposite faces, centred on the
//    origin, so a die at rest has its centre kDieSize / 2 above the ground.
//  - Opposite faces add up to 7 (six sides) and 11 (ten sides, 1 ... 10).
//  - The ten-sided die's numbers read upright when its face points up and
//    the apex it leans to points away from the viewer; 6 and 9 are underlined.
#pragma once

#include "engine/render/mesh.h"

#include <vector>

namespace fb {
class Engine;
}

namespace fb::dice {

inline constexpr float kDieSize = 1.0f;

struct DieFace {
    Vec3 normal; // outward, unit, in the die's own space
    int value;
};

struct DieShape {
    MeshPtr mesh;
    /// The body's outline for a convex collider (no ink).
    MeshPtr hull;
    std::vector<DieFace> faces;
};

DieShape makeSixSided();
DieShape makeTenSided();
/// The shapes made once per engine (kept in its resources).
const DieShape& sixSided(Engine& engine);
const DieShape& tenSided(Engine& engine);

/// The value of the face whose normal, turned by `rotation`, points most nearly up.
int upFace(const DieShape& shape, Quat rotation);

} // namespace fb::dice
