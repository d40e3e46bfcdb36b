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
//     auto pin = fb::content::lathe(fb::content::bowlingPinProfile(), 32);
#pragma once

#include "engine/math/math.h"

#include <functional>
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
/// Board silhouettes about `size` across, facing the viewer.
Outline catOutline(float size);
Outline bearOutline(float size);
Outline turtleOutline(float size);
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
// Heights and radii are in metres of a real toy; scale the mesh to taste.
/// A tenpin about 0.38 tall, 0.12 across at the belly; stripes sit at
/// y in [0.245, 0.262] and [0.272, 0.289] (see `bowlingPinStripeBands`).
Profile bowlingPinProfile();
/// Band heights of the pin's two red stripes as fractions of its height.
std::vector<Vec2> bowlingPinStripeBands();
/// A soda bottle about 0.30 tall with a shoulder, a neck and a lip (closed at the top).
Profile bottleProfile();
/// A balloon 0.30 tall: round top, taper to a tied knot at the bottom.
Profile balloonProfile();
/// A pop-it bubble: a rounded dome of radius 1 and height `height` standing on
/// y = 0; `pressed` turns it into the dimple pushed in below the base.
Profile bubbleDomeProfile(float height = 0.45f, bool pressed = false, int steps = 12);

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
