// 2D shapes shared by the mesh makers and the painter: outlines (closed
// polygons for extrusion and polygon fills), lathe profiles for toy bodies,
// and signed distance functions.
//
//  - Outlines are counter-clockwise (x right, y up), centred on the origin,
//    not closed (the last point is not a copy of the first).
//  - Lathe profiles are (radius, y) points ordered bottom to top. A closed
//    solid starts and ends on the axis (radius 0).
//  - Signed distances are negative inside, positive outside, in the same units
//    as the points.
//
//     auto star = fb::content::starOutline(5, 0.4f, 1.0f);
//     auto vase = fb::content::lathe(fb::content::smoothProfile(0, controls, 0.3f), 32);
//
// Toys keep their own shapes (an animal board, a pin) in their folders, built
// from these.
#pragma once

#include "engine/math/math.h"

#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

namespace fb::content {

using Outline = std::vector<Vec2>;
using Profile = std::vector<Vec2>; // (radius, y)

// ---------------------------------------------------------------- outlines
Outline circleOutline(float radius, int segments = 48);
Outline ellipseOutline(Vec2 radii, int segments = 48);
/// A regular polygon with its first corner at `startDeg` (0 = +x).
Outline regularPolygonOutline(int sides, float radius, float startDeg = 90.0f);
/// `points` tips at `outer`, valleys at `inner`; the first tip points up.
Outline starOutline(int points, float inner, float outer);
/// A heart `size` wide (about 0.95 size tall) with its point at the bottom.
Outline heartOutline(float size, int segments = 96);
Outline roundedRectOutline(float width, float height, float radius, int cornerSegments = 8);
/// Rounded petals between radii `inner` (the dips) and `outer` (the tips).
Outline flowerOutline(int petals, float inner, float outer, int segmentsPerPetal = 16);
/// The outline of the region where `sdf` < 0, seen from `centre`: one ray per
/// step of angle finds the outermost boundary. Exact for regions that are
/// star-shaped about `centre`, a filled-in hull of the rest.
Outline radialOutline(const std::function<float(Vec2)>& sdf, Vec2 centre, float maxRadius, int rays = 180);

/// Signed area (positive for counter-clockwise).
float signedArea(std::span<const Vec2> polygon);
float perimeter(std::span<const Vec2> polygon);
bool pointInPolygon(std::span<const Vec2> polygon, Vec2 p);
/// Triangles (index triples, counter-clockwise) covering a simple polygon.
std::vector<uint32_t> triangulate(std::span<const Vec2> polygon);
/// Removes points closer than `minDistance` to the previous and points on a straight line.
Outline simplify(std::span<const Vec2> polygon, float minDistance = 1e-4f, float maxAngleDeg = 0.5f);

// ---------------------------------------------------------------- lathe profiles
/// A closed solid's profile: the axis at `yBottom`, a smooth curve through
/// `controls` (`steps` samples between neighbours), the axis at `yTop`.
Profile smoothProfile(float yBottom, std::span<const Vec2> controls, float yTop, int steps = 6);
/// The outline of a lathe solid seen from the side (x scaled by `widthScale`).
Outline sideOutline(const Profile& profile, float widthScale = 1.0f);

// ---------------------------------------------------------------- signed distances
namespace sdf {
inline float circle(Vec2 p, Vec2 c, float r) { return (p - c).length() - r; }
inline float box(Vec2 p, Vec2 c, Vec2 half, float radius = 0.0f) {
    Vec2 d{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
    Vec2 o{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    return o.length() + std::min(std::max(d.x, d.y), 0.0f) - radius;
}
/// Distance to the segment ab, minus half the thickness.
inline float segment(Vec2 p, Vec2 a, Vec2 b, float halfThickness) {
    Vec2 pa = p - a, ba = b - a;
    float h = clamp01(Vec2::dot(pa, ba) / std::max(Vec2::dot(ba, ba), 1e-12f));
    return (pa - ba * h).length() - halfThickness;
}
/// Approximate ellipse distance (exact on the axes, good near the curve).
inline float ellipse(Vec2 p, Vec2 c, Vec2 r) {
    Vec2 q{(p.x - c.x) / r.x, (p.y - c.y) / r.y};
    float k = q.length();
    if (k < 1e-6f) return -std::min(r.x, r.y);
    Vec2 g{q.x / r.x, q.y / r.y};
    return (k - 1.0f) * k / std::max(g.length(), 1e-6f);
}
/// Exact distance to a polygon (non-zero fill).
float polygon(Vec2 p, std::span<const Vec2> poly);
float polygon(Vec2 p, std::initializer_list<Vec2> poly);
/// A rounded box around `c` turned by `deg` degrees anticlockwise.
float rotatedBox(Vec2 p, Vec2 c, Vec2 half, float radius, float deg);
/// A stroke `half` thick along the circle arc from `a0` to `a1` degrees (anticlockwise).
float arc(Vec2 p, Vec2 c, float r, float a0, float a1, float half);
/// A stroke `half` thick along the open polyline.
float polyline(Vec2 p, std::initializer_list<Vec2> points, float half);
inline float unite(float a, float b) { return std::min(a, b); }
inline float subtract(float a, float b) { return std::max(a, -b); }
inline float intersect(float a, float b) { return std::max(a, b); }
/// Union with a rounded blend of width k.
inline float smoothUnite(float a, float b, float k) {
    float h = clamp01(0.5f + 0.5f * (b - a) / k);
    return lerpUnclamped(b, a, h) - k * h * (1.0f - h);
}
} // namespace sdf

} // namespace fb::content
