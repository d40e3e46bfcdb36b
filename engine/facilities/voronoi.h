// Voronoi cells of points in a rectangle, with Lloyd relaxation: the shards
// of a breakable wall, a random but even spread of spots.
//
//     std::vector<Vec2> points = ...;                      // random spots on the wall
//     voronoi::Diagram d = voronoi::build(points, Rect(-w / 2, -h / 2, w, h), 1, &log);
//     for (const auto& cell : d.regions) makeShard(cell); // corners counter-clockwise
//
// Contracts
//  - The cell of a point is the part of the rectangle nearer to it than to
//    any other point: a convex polygon clipped to the rectangle, given as its
//    corners counter-clockwise (x right, y up), without repeated corners or
//    corners on a straight edge. The cells of distinct points cover the
//    rectangle without overlapping; a point inside the rectangle lies in its
//    own cell.
//  - `regions[i]` (and `sites[i]`) belong to points[i]: the result has one
//    entry per point, in the points' order.
//  - Each relaxation step moves every point to its cell's centroid and builds
//    the cells again; `sites` are the points after the last step. A step
//    count below 0 counts as 0.
//  - Degenerate input has a defined result and logs a warning (when `log` is
//    given), never a crash: no points give no cells; a point equal to an
//    earlier one (within kSamePoint of the rectangle's size) or not a finite
//    number gets an empty cell and stays where it is; a point outside the
//    rectangle keeps the part of the rectangle nearest to it, which may be
//    empty; a rectangle without area gives every point an empty cell.
//  - Exact half-plane clipping: O(n^2) for n points, quick for a few hundred.
#pragma once

#include "engine/math/math.h"

#include <span>
#include <vector>

namespace fb {
class Log;
}

namespace fb::voronoi {

/// Distance (relative to the rectangle's larger side) under which two points count as one.
inline constexpr float kSamePoint = 1e-6f;

using Polygon = std::vector<Vec2>;

struct Diagram {
    std::vector<Vec2> sites;      // the points after relaxation, in the input's order
    std::vector<Polygon> regions; // regions[i]: the cell of sites[i]
};

Diagram build(std::span<const Vec2> points, const Rect& bounds, int relaxationSteps, Log* log = nullptr);

/// Signed area of a polygon (positive when counter-clockwise).
float area(std::span<const Vec2> polygon);
/// Centroid of a polygon's area (its first corner when it has no area).
Vec2 centroid(std::span<const Vec2> polygon);

} // namespace fb::voronoi
