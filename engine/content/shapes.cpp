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
        Vec2 p0 = pts[i == 0 ? 0 : i - 1], p1 = pts[i], p2 = pts[i + 1];
        Vec2 p3 = pts[std::min(i + 2, pts.size() - 1)];
        for (int s = 0; s < steps; ++s) {
            float t = float(s) / float(steps), t2 = t * t, t3 = t2 * t;
            out.push_back((p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
                           (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
                          0.5f);
        }
    }
    out.push_back(pts.back());
    return out;
}

// Axis point, a smooth curve through `controls`, axis point.
Profile smoothProfile(float yBottom, std::span<const Vec2> controls, float yTop, int steps = 6) {
    Profile p{{0, yBottom}};
    for (Vec2 q : catmullRom(controls, steps))
        p.push_back({std::max(q.x, 0.0f), q.y});
    p.push_back({0, yTop});
    return p;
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

Outline catOutline(float s) {
    auto f = [s](Vec2 p) {
        float head = sdf::ellipse(p, {0, -0.08f * s}, {0.46f * s, 0.36f * s});
        const Vec2 earL[3] = {{-0.42f * s, 0.02f * s}, {-0.08f * s, 0.22f * s}, {-0.36f * s, 0.46f * s}};
        const Vec2 earR[3] = {{0.42f * s, 0.02f * s}, {0.36f * s, 0.46f * s}, {0.08f * s, 0.22f * s}};
        float ears = std::min(sdf::polygon(p, earL), sdf::polygon(p, earR));
        return sdf::smoothUnite(head, ears, 0.03f * s);
    };
    return radialOutline(f, {0, 0}, s, 240);
}

Outline bearOutline(float s) {
    auto f = [s](Vec2 p) {
        float head = sdf::circle(p, {0, -0.07f * s}, 0.38f * s);
        float ears = std::min(sdf::circle(p, {-0.3f * s, 0.26f * s}, 0.15f * s),
                              sdf::circle(p, {0.3f * s, 0.26f * s}, 0.15f * s));
        return sdf::smoothUnite(head, ears, 0.05f * s);
    };
    return radialOutline(f, {0, 0}, s, 240);
}

Outline turtleOutline(float s) {
    auto f = [s](Vec2 p) {
        float d = sdf::ellipse(p, {0, 0}, {0.3f * s, 0.25f * s});
        d = sdf::smoothUnite(d, sdf::ellipse(p, {0.4f * s, 0}, {0.11f * s, 0.09f * s}), 0.04f * s);
        for (int i = 0; i < 4; ++i) {
            Vec2 c{(i & 1 ? 0.2f : -0.18f) * s, (i & 2 ? 0.23f : -0.23f) * s};
            d = sdf::smoothUnite(d, sdf::ellipse(p, c, {0.09f * s, 0.07f * s}), 0.03f * s);
        }
        const Vec2 tail[3] = {{-0.27f * s, 0.05f * s}, {-0.27f * s, -0.05f * s}, {-0.41f * s, 0}};
        return sdf::smoothUnite(d, sdf::polygon(p, tail), 0.02f * s);
    };
    return radialOutline(f, {0, 0}, s, 240);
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
    if (signedArea(poly) < 0) std::reverse(idx.begin(), idx.end());
    auto inside = [&](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
        return cross2(b - a, p - a) >= 0 && cross2(c - b, p - b) >= 0 && cross2(a - c, p - c) >= 0;
    };
    size_t guard = 0;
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
Profile bowlingPinProfile() {
    const Vec2 c[] = {{0.026f, 0.0f},    {0.034f, 0.012f},  {0.047f, 0.045f}, {0.057f, 0.085f},
                      {0.0605f, 0.114f}, {0.058f, 0.142f},  {0.049f, 0.178f}, {0.036f, 0.212f},
                      {0.026f, 0.238f},  {0.0225f, 0.258f}, {0.024f, 0.28f},  {0.0295f, 0.308f},
                      {0.032f, 0.332f},  {0.030f, 0.356f},  {0.022f, 0.373f}, {0.010f, 0.3795f}};
    return smoothProfile(0.0f, c, 0.381f);
}

std::vector<Vec2> bowlingPinStripeBands() {
    const float h = 0.381f;
    return {{0.245f / h, 0.262f / h}, {0.272f / h, 0.289f / h}};
}

Profile bottleProfile() {
    const Vec2 c[] = {{0.029f, 0.0f},   {0.0345f, 0.006f}, {0.036f, 0.03f},   {0.036f, 0.1f},
                      {0.036f, 0.165f}, {0.032f, 0.2f},    {0.022f, 0.235f},  {0.0145f, 0.262f},
                      {0.0135f, 0.28f}, {0.0135f, 0.286f}, {0.0165f, 0.289f}, {0.0165f, 0.297f},
                      {0.012f, 0.3f}};
    return smoothProfile(0.0f, c, 0.3f, 5);
}

Profile balloonProfile() {
    const Vec2 c[] = {{0.009f, 0.0f},   {0.011f, 0.008f}, {0.006f, 0.018f}, {0.011f, 0.03f},
                      {0.035f, 0.055f}, {0.072f, 0.1f},   {0.1f, 0.15f},    {0.112f, 0.195f},
                      {0.108f, 0.235f}, {0.088f, 0.27f},  {0.052f, 0.293f}, {0.018f, 0.2995f}};
    return smoothProfile(0.0f, c, 0.3f, 6);
}

Profile bubbleDomeProfile(float height, bool pressed, int steps) {
    steps = std::max(steps, 3);
    Profile p;
    if (!pressed) {
        // A superellipse quarter: a steep wall that rounds over into a flat-ish top.
        p.push_back({0, 0});
        for (int i = 0; i <= steps; ++i) {
            float a = kPi * 0.5f * float(i) / float(steps);
            float c = std::cos(a), s = std::sin(a);
            p.push_back({std::pow(c, 0.8f), height * std::pow(s, 0.8f)});
        }
        p.back().x = 0;
        return p;
    }
    // Pushed through: a low rim ring, then a bowl that dips below the sheet.
    const float rim = 0.12f * height, depth = -0.55f * height, base = -height;
    p.push_back({0, base});
    p.push_back({1, base});
    p.push_back({1, 0});
    for (int i = 1; i <= steps; ++i) { // up over the rim, 1 -> 0.82
        float a = kPi * float(i) / float(steps);
        p.push_back({1.0f - 0.18f * float(i) / float(steps), rim * std::sin(a) + 0.0f});
    }
    for (int i = 1; i <= steps; ++i) { // the bowl, 0.82 -> 0
        float t = float(i) / float(steps);
        float r = 0.82f * (1.0f - t);
        float y = depth * std::sin(t * kPi * 0.5f);
        p.push_back({r, y});
    }
    return p;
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
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

} // namespace fb::content
