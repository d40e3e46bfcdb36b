/*
 * Produces 2D point lists and signed distances from plain numbers, with no state kept between
 * calls. The circle, polygon, star and flower makers step an angle upward, which gives
 * counter-clockwise points, and stop one step short of a full turn so the first point isn't
 * repeated. `radialOutline` goes from a distance function back to points and ends in `simplify`,
 * as `sideOutline` does. `smoothProfile` runs its controls through `catmullRom`, and `triangulate`
 * uses `signedArea` to settle the winding before it cuts.
 */
#include "engine/content/shapes.h"

#include <algorithm>
#include <cmath>

namespace fb::content {

namespace {

float cross2(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Catmull-Rom through `pts`, `steps` samples per span, ends included.
std::vector<Vec2> catmullRom(std::span<const Vec2> pts, int steps) {
    std::vector<Vec2> out;
    if (pts.size() < 2) return {pts.begin(), pts.end()};
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        // The end spans have no outer neighbour, so the end point stands in for it: for i = 0, p0
        // equals p1 and the curve leaves with half the first span as its tangent.
        Vec2 p0 = pts[i == 0 ? 0 : i - 1], p1 = pts[i], p2 = pts[i + 1];
        Vec2 p3 = pts[std::min(i + 2, pts.size() - 1)];
        for (int s = 0; s < steps; ++s) {
            // t stops short of 1 because the next span starts on that point; the last one is added
            // after the loop. Three points at 6 steps give 2 * 6 + 1 = 13.
            float t = float(s) / float(steps), t2 = t * t, t3 = t2 * t;
            out.push_back((p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
                           (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
                          0.5f);
        }
    }
    out.push_back(pts.back());
    return out;
}

} // namespace

// ---------------------------------------------------------------- outlines
Outline circleOutline(float radius, int segments) { return ellipseOutline({radius, radius}, segments); }

Outline ellipseOutline(Vec2 radii, int segments) {
    segments = std::max(segments, 3);
    Outline o;
    o.reserve(size_t(segments));
    for (int i = 0; i < segments; ++i) {
        float a = 2.0f * kPi * float(i) / float(segments);
        o.push_back({std::cos(a) * radii.x, std::sin(a) * radii.y});
    }
    return o;
}

Outline regularPolygonOutline(int sides, float radius, float startDeg) {
    sides = std::max(sides, 3);
    Outline o;
    for (int i = 0; i < sides; ++i) {
        float a = startDeg * kDeg2Rad + 2.0f * kPi * float(i) / float(sides);
        o.push_back({std::cos(a) * radius, std::sin(a) * radius});
    }
    return o;
}

Outline starOutline(int points, float inner, float outer) {
    points = std::max(points, 2);
    Outline o;
    for (int i = 0; i < points * 2; ++i) {
        // Tips and valleys alternate, so the step is half the angle between tips: 5 points make 10
        // corners 36 degrees apart, the even ones at `outer`.
        float a = kPi * 0.5f + kPi * float(i) / float(points);
        float r = (i % 2 == 0) ? outer : inner;
        o.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    return o;
}

Outline heartOutline(float size, int segments) {
    // The classic heart curve, traced counter-clockwise from the top cusp,
    // then scaled so it is `size` wide and centred on its bounding box.
    Outline o;
    segments = std::max(segments, 16);
    for (int i = 0; i < segments; ++i) {
        float t = -2.0f * kPi * float(i) / float(segments);
        float s = std::sin(t);
        o.push_back({16.0f * s * s * s, 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) -
                                            2.0f * std::cos(3 * t) - std::cos(4 * t)});
    }
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (Vec2 p : o) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    Vec2 c = (lo + hi) * 0.5f;
    float k = size / (hi.x - lo.x);
    for (Vec2& p : o)
        p = (p - c) * k;
    return o;
}

Outline roundedRectOutline(float width, float height, float radius, int cornerSegments) {
    float hx = width * 0.5f, hy = height * 0.5f;
    // A radius above half the shorter side would push the corner centres past each other; a 4 by 2
    // rectangle with radius 3 gets 1, and its short sides become semicircles.
    radius = clamp(radius, 0.0f, std::min(hx, hy));
    cornerSegments = std::max(cornerSegments, 1);
    Outline o;
    const Vec2 centres[4] = {{hx - radius, hy - radius},
                             {-hx + radius, hy - radius},
                             {-hx + radius, -hy + radius},
                             {hx - radius, -hy + radius}};
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i <= cornerSegments; ++i) {
            if (radius <= 0 && i > 0) break;
            float a = kPi * 0.5f * (float(c) + float(i) / float(cornerSegments));
            Vec2 p = centres[c] + Vec2{std::cos(a), std::sin(a)} * radius;
            if (o.empty() || Vec2::distance(o.back(), p) > 1e-6f) o.push_back(p);
        }
    }
    if (o.size() > 1 && Vec2::distance(o.front(), o.back()) < 1e-6f) o.pop_back();
    return o;
}

Outline flowerOutline(int petals, float inner, float outer, int segmentsPerPetal) {
    petals = std::max(petals, 2);
    int n = petals * std::max(segmentsPerPetal, 4);
    Outline o;
    for (int i = 0; i < n; ++i) {
        float a = kPi * 0.5f + 2.0f * kPi * float(i) / float(n);
        // The cosine is 1 at a petal's tip and 0 at the dip halfway to the next, and the square
        // root broadens the petal. With 5 petals, tips are 72 degrees apart and the dip at 36
        // gives cos(90) = 0.
        float lobe = std::sqrt(std::fabs(std::cos(float(petals) * (a - kPi * 0.5f) * 0.5f)));
        float r = inner + (outer - inner) * lobe;
        o.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    return o;
}

Outline radialOutline(const std::function<float(Vec2)>& sdf, Vec2 centre, float maxRadius, int rays) {
    Outline o;
    rays = std::max(rays, 8);
    const int steps = 400;
    for (int i = 0; i < rays; ++i) {
        float a = 2.0f * kPi * float(i) / float(rays);
        Vec2 dir{std::cos(a), std::sin(a)};
        // The march goes inward, so the first negative sample belongs to the outermost part found;
        // -1 marks a ray that met none. A part thinner than maxRadius / 400 along the ray can fall
        // between two samples.
        float outside = maxRadius, inside = -1;
        for (int s = 1; s <= steps; ++s) {
            float r = maxRadius * (1.0f - float(s) / float(steps));
            if (sdf(centre + dir * r) < 0) {
                inside = r;
                break;
            }
            outside = r;
        }
        if (inside < 0) continue; // the ray misses the region
        for (int k = 0; k < 24; ++k) {
            float m = 0.5f * (inside + outside);
            (sdf(centre + dir * m) < 0 ? inside : outside) = m;
        }
        o.push_back(centre + dir * inside);
    }
    return simplify(o, maxRadius * 1e-4f, 0.5f);
}

float signedArea(std::span<const Vec2> poly) {
    float a = 0;
    for (size_t i = 0, n = poly.size(); i < n; ++i)
        a += cross2(poly[i], poly[(i + 1) % n]);
    return a * 0.5f;
}

float perimeter(std::span<const Vec2> poly) {
    float l = 0;
    for (size_t i = 0, n = poly.size(); i < n; ++i)
        l += Vec2::distance(poly[i], poly[(i + 1) % n]);
    return l;
}

bool pointInPolygon(std::span<const Vec2> poly, Vec2 p) {
    bool in = false;
    for (size_t i = 0, n = poly.size(), j = n - 1; i < n; j = i++) {
        Vec2 a = poly[i], b = poly[j];
        // Counts edges crossed by a ray from `p` towards +x. The same strict test on both ends
        // puts a corner level with `p` on one side for both its edges, and rules out level edges,
        // so b.y - a.y isn't zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

std::vector<uint32_t> triangulate(std::span<const Vec2> poly) {
    std::vector<uint32_t> tris;
    const size_t n = poly.size();
    if (n < 3) return tris;
    std::vector<uint32_t> idx(n);
    for (size_t i = 0; i < n; ++i)
        idx[i] = uint32_t(i);
    // The corner and inside tests below expect counter-clockwise order. Only the index list is
    // turned, so the triangles still refer to `poly` as it was passed in.
    if (signedArea(poly) < 0) std::reverse(idx.begin(), idx.end());
    auto inside = [&](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
        return cross2(b - a, p - a) >= 0 && cross2(c - b, p - b) >= 0 && cross2(a - c, p - c) >= 0;
    };
    size_t guard = 0;
    // Ear clipping: each pass takes one index out, as an ear or as a dropped corner, so the list
    // shrinks to a last triangle. n points give at most n - 2 triangles.
    while (idx.size() > 3 && guard < n * n) {
        bool clipped = false;
        for (size_t i = 0, m = idx.size(); i < m; ++i) {
            uint32_t ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
            Vec2 a = poly[ia], b = poly[ib], c = poly[ic];
            if (cross2(b - a, c - b) <= 1e-12f) continue; // reflex or flat corner
            bool ear = true;
            for (uint32_t j : idx) {
                if (j == ia || j == ib || j == ic) continue;
                Vec2 p = poly[j];
                // A repeated point sits on the triangle's own corner and would pass the inclusive
                // `inside` test, blocking an ear that nothing really covers.
                if ((p == a) || (p == b) || (p == c)) continue;
                if (inside(p, a, b, c)) {
                    ear = false;
                    break;
                }
            }
            if (!ear) continue;
            tris.insert(tris.end(), {ia, ib, ic});
            idx.erase(idx.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) { // degenerate input: drop the flattest corner and carry on
            size_t best = 0;
            float bestArea = 1e30f;
            for (size_t i = 0, m = idx.size(); i < m; ++i) {
                float ar = std::fabs(
                    cross2(poly[idx[i]] - poly[idx[(i + m - 1) % m]], poly[idx[(i + 1) % m]] - poly[idx[i]]));
                if (ar < bestArea) bestArea = ar, best = i;
            }
            idx.erase(idx.begin() + long(best));
        }
        ++guard;
    }
    if (idx.size() == 3) tris.insert(tris.end(), {idx[0], idx[1], idx[2]});
    return tris;
}

Outline simplify(std::span<const Vec2> poly, float minDistance, float maxAngleDeg) {
    Outline o;
    for (Vec2 p : poly)
        if (o.empty() || Vec2::distance(o.back(), p) > minDistance) o.push_back(p);
    while (o.size() > 1 && Vec2::distance(o.front(), o.back()) <= minDistance)
        o.pop_back();
    bool changed = true;
    while (changed && o.size() > 3) {
        changed = false;
        // After an erase the next point moves into slot i and is passed over until the next sweep;
        // sweeps go on until one removes nothing. An outline of 3 points isn't reduced further.
        for (size_t i = 0; i < o.size() && o.size() > 3; ++i) {
            Vec2 a = o[(i + o.size() - 1) % o.size()], b = o[i], c = o[(i + 1) % o.size()];
            if (std::fabs(Vec2::signedAngle(b - a, c - b)) < maxAngleDeg) {
                o.erase(o.begin() + long(i));
                changed = true;
            }
        }
    }
    return o;
}

// ---------------------------------------------------------------- lathe profiles
Profile smoothProfile(float yBottom, std::span<const Vec2> controls, float yTop, int steps) {
    Profile p{{0, yBottom}};
    // The spline can swing past its controls near the axis, and a negative radius would fold the
    // surface through it, so the radius is held at 0.
    for (Vec2 q : catmullRom(controls, steps))
        p.push_back({std::max(q.x, 0.0f), q.y});
    p.push_back({0, yTop});
    return p;
}

Outline sideOutline(const Profile& profile, float widthScale) {
    Outline o;
    // Right side upward, then left side downward, which keeps the loop counter-clockwise for a
    // positive `widthScale`. End points on the axis come up on both sides, and `simplify` removes
    // the copies.
    for (Vec2 q : profile)
        o.push_back({q.x * widthScale, q.y});
    for (size_t i = profile.size(); i-- > 0;)
        o.push_back({-profile[i].x * widthScale, profile[i].y});
    return simplify(o, 1e-5f, 0.1f);
}

// ---------------------------------------------------------------- signed distances
float sdf::polygon(Vec2 p, std::span<const Vec2> v) {
    const size_t n = v.size();
    if (n == 0) return 1e30f;
    float d = Vec2::dot(p - v[0], p - v[0]);
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * clamp01(Vec2::dot(w, e) / std::max(Vec2::dot(e, e), 1e-20f));
        d = std::min(d, Vec2::dot(b, b));
        // All three true is an edge going up from v[i] to v[j], all three false one going down; in
        // both cases it passes to the right of `p`, and each such crossing flips `inside`.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

float sdf::polygon(Vec2 p, std::initializer_list<Vec2> poly) {
    return polygon(p, std::span<const Vec2>(poly.begin(), poly.size()));
}

float sdf::rotatedBox(Vec2 p, Vec2 c, Vec2 half, float radius, float deg) {
    // Turns the point back instead of turning the box, so `box` can stay axis-aligned: at 90
    // degrees an offset of (0, 1) becomes (1, 0), a step along the box's own x.
    const float cs = std::cos(-deg * kDeg2Rad), sn = std::sin(-deg * kDeg2Rad);
    const Vec2 d = p - c;
    return box({d.x * cs - d.y * sn, d.x * sn + d.y * cs}, {0, 0}, half, radius);
}

float sdf::arc(Vec2 p, Vec2 c, float r, float a0, float a1, float half) {
    const Vec2 d = p - c;
    // Measures the angle from `a0` and wraps it, so arcs across the 180 degree seam work: for 170
    // to 200, a point at -170 gives -340, wrapped to 20, within the span of 30. Past the span, the
    // nearer end decides, which rounds the caps.
    const float span = a1 - a0, ang = repeat(std::atan2(d.y, d.x) * kRad2Deg - a0, 360.0f);
    if (ang <= span) return std::fabs(d.length() - r) - half;
    const Vec2 e0 = c + Vec2{std::cos(a0 * kDeg2Rad), std::sin(a0 * kDeg2Rad)} * r;
    const Vec2 e1 = c + Vec2{std::cos(a1 * kDeg2Rad), std::sin(a1 * kDeg2Rad)} * r;
    return std::min(Vec2::distance(p, e0), Vec2::distance(p, e1)) - half;
}

float sdf::polyline(Vec2 p, std::initializer_list<Vec2> points, float half) {
    // Fewer than two points make no segment, so the result stays at this far-outside value.
    float d = 1e9f;
    const Vec2* prev = nullptr;
    for (const Vec2& q : points) {
        if (prev) d = std::min(d, segment(p, *prev, q, half));
        prev = &q;
    }
    return d;
}

} // namespace fb::content
