/*
 * Generates meshes in code: boxes from face grids, round solids by turning a profile or stepping
 * angles, extrusions by stitching rings of outline points, and merged meshes from transformed
 * parts. A maker either starts from newMesh, adds geometry and ends in finish, which fits the
 * bounds and marks the mesh changed, or adapts another maker's result. Builder reverses each
 * triangle as it stores it. Vertices are shared where shading runs smoothly and repeated where a
 * normal or texture coordinate has to break.
 */
#include "engine/content/mesh_makers.h"

#include <algorithm>
#include <cmath>

namespace fb::content {

namespace {

// Appends vertices and triangles. The makers below list a triangle's corners
// counter-clockwise as seen from outside (dot(cross(b - a, c - a), N) < 0 for
// the outward N); tri() stores them in the engine's clockwise order.
struct Builder {
    Mesh& m;
    // Grows the three arrays together so their lengths stay equal. Callers keep the returned index
    // or count on from a base size read beforehand.
    uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back(uv);
        return uint32_t(m.positions.size() - 1);
    }
    void tri(uint32_t a, uint32_t b, uint32_t c) { m.triangles().insert(m.triangles().end(), {a, c, b}); }
};

MeshPtr newMesh(const char* name) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    return m;
}

// Has to follow the last change to the positions, since the bounds come from them; hexNut calls it
// again because turning the vertices outdates the first bounds.
MeshPtr finish(MeshPtr m) {
    fitBounds(*m);
    m->markChanged();
    return m;
}

// Expects a vector along one axis and ignores its sign: (0, 0, -1) gives 2, the index of the
// matching extent.
int axisOf(Vec3 v) { return std::fabs(v.x) > 0.5f ? 0 : (std::fabs(v.y) > 0.5f ? 1 : 2); }

// The six faces of a box: outward normal N and in-face axes U (the viewer's
// right) and V (the viewer's up), chosen so that cross(U, V) = -N.
struct Face {
    Vec3 n, u, v;
};
// The order matters: plane takes entry 2, facing +y, and quad takes entry 5, facing -z, by index.
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
};

// A grid on one face at distance hn along N, sampled at the in-face
// coordinates `us` x `vs`; `place` may move each point (rounded boxes).
template <class Place>
void faceGrid(Builder& b, const Face& f, float hn, const std::vector<float>& us, const std::vector<float>& vs,
              Place place) {
    const float u0 = us.front(), u1 = us.back(), v0 = vs.front(), v1 = vs.back();
    const uint32_t base = uint32_t(b.m.positions.size());
    for (float v : vs)
        for (float u : us) {
            // place may change the point and normal, but the uvs come from the unmoved u and v, so
            // a rounded face keeps the flat face's texture layout.
            Vec3 p = f.n * hn + f.u * u + f.v * v, n = f.n;
            place(p, n);
            b.vertex(p, n, {(u - u0) / (u1 - u0), (v - v0) / (v1 - v0)});
        }
    const uint32_t nu = uint32_t(us.size());
    for (uint32_t j = 0; j + 1 < vs.size(); ++j)
        for (uint32_t i = 0; i + 1 < nu; ++i) {
            // c is the corner diagonally opposite a. With nu = 3 and base = 0 the first cell
            // splits into 0-1-4 and 0-4-3.
            uint32_t a = base + j * nu + i, c = a + nu + 1;
            b.tri(a, a + 1, c);
            b.tri(a, c, a + nu);
        }
}

std::vector<float> evenly(float half, int divisions) {
    std::vector<float> s;
    for (int i = 0; i <= divisions; ++i)
        s.push_back(-half + 2.0f * half * float(i) / float(divisions));
    return s;
}

Vec2 perp(Vec2 e) { return Vec2{e.y, -e.x}.normalized(); } // outward for counter-clockwise outlines

// A loop of outline points at one depth; vertex normals are the wall's 2D
// normal scaled by `nxy` plus `nz` along z.
struct Ring {
    std::vector<Vec2> pts;
    float z = 0, nxy = 1, nz = 0, v = 0;
};

// Per-corner shading of a closed counter-clockwise loop.
struct WallShading {
    std::vector<Vec2> edgeN, cornerN;
    std::vector<bool> smooth;
    std::vector<float> u; // length along the loop, 0..1, one per corner plus the closing one
};

// Edge i runs from point i to i + 1, and corner i joins edges i - 1 and i. With a 30-degree limit
// a regular 24-sided loop, turning 15 degrees per corner, is smooth, while a square stays hard.
WallShading wallShading(const std::vector<Vec2>& pts, float smoothAngleDeg) {
    const size_t n = pts.size();
    WallShading s;
    s.edgeN.resize(n);
    s.cornerN.resize(n);
    s.smooth.resize(n);
    for (size_t i = 0; i < n; ++i)
        s.edgeN[i] = perp(pts[(i + 1) % n] - pts[i]);
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = s.edgeN[(i + n - 1) % n], b = s.edgeN[i];
        s.smooth[i] = Vec2::angle(a, b) < smoothAngleDeg;
        Vec2 sum = a + b;
        // Two unit normals sum to a length of 2 cos(half their angle), so this fails only beyond
        // about 177 degrees, where the sum is too short to give a reliable direction.
        if (sum.length() > 0.05f) {
            s.cornerN[i] = sum.normalized();
        } else { // a hairpin: outwards is forwards at a spike, backwards at a cusp
            Vec2 din = (pts[i] - pts[(i + n - 1) % n]).normalized(),
                 dout = (pts[(i + 1) % n] - pts[i]).normalized();
            s.cornerN[i] = (din.x * dout.y - din.y * dout.x) >= 0 ? din : -din;
        }
    }
    // n corners give n + 1 entries, so the closing wall ends at 1 instead of returning to 0. A
    // square gives 0, 0.25, 0.5, 0.75, 1.
    float total = perimeter(pts), run = 0;
    s.u.push_back(0);
    for (size_t i = 0; i < n; ++i) {
        run += Vec2::distance(pts[i], pts[(i + 1) % n]);
        s.u.push_back(total > 0 ? run / total : 0);
    }
    return s;
}

// The wall between two rings (lo has the smaller z). `inward` walls face the
// outline's inside (holes).
void band(Builder& b, const Ring& lo, const Ring& hi, const WallShading& sh, bool inward) {
    // Both rings need the same points in the same order. Each wall gets four vertices of its own,
    // which lets neighbours differ in normal at a hard corner and in u at the seam.
    const size_t n = lo.pts.size();
    const float flip = inward ? -1.0f : 1.0f;
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        Vec2 na = (sh.smooth[i] ? sh.cornerN[i] : sh.edgeN[i]) * flip;
        Vec2 nb = (sh.smooth[j] ? sh.cornerN[j] : sh.edgeN[i]) * flip;
        auto nrm = [](Vec2 n2, const Ring& r) { return Vec3(n2 * r.nxy, r.nz).normalized(); };
        uint32_t alo = b.vertex(Vec3(lo.pts[i], lo.z), nrm(na, lo), {sh.u[i], lo.v});
        // Uses i + 1, not j: j wraps to 0 on the last wall and would run the whole texture
        // backwards across it.
        uint32_t blo = b.vertex(Vec3(lo.pts[j], lo.z), nrm(nb, lo), {sh.u[i + 1], lo.v});
        uint32_t ahi = b.vertex(Vec3(hi.pts[i], hi.z), nrm(na, hi), {sh.u[i], hi.v});
        uint32_t bhi = b.vertex(Vec3(hi.pts[j], hi.z), nrm(nb, hi), {sh.u[i + 1], hi.v});
        if (!inward) {
            b.tri(alo, ahi, bhi);
            b.tri(alo, bhi, blo);
        } else {
            b.tri(alo, bhi, ahi);
            b.tri(alo, blo, bhi);
        }
    }
}

// A flat cap at depth z: facing -z (front) or +z (back); uvs map `lo..hi` to 0..1 as seen from outside.
void cap(Builder& b, const std::vector<Vec2>& pts, const std::vector<uint32_t>& tris, float z, bool front,
         Vec2 lo, Vec2 hi) {
    const uint32_t base = uint32_t(b.m.positions.size());
    Vec2 size{std::max(hi.x - lo.x, 1e-6f), std::max(hi.y - lo.y, 1e-6f)};
    for (Vec2 p : pts) {
        float u = (p.x - lo.x) / size.x, v = (p.y - lo.y) / size.y;
        b.vertex(Vec3(p, z), {0, 0, front ? -1.0f : 1.0f}, {front ? u : 1.0f - u, v});
    }
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        if (front)
            b.tri(base + tris[t], base + tris[t + 1], base + tris[t + 2]);
        else
            b.tri(base + tris[t], base + tris[t + 2], base + tris[t + 1]);
    }
}

// Moves each corner along its normal so that both its edges shift by d. At a square's corner c is
// 0.707, so d = 0.1 moves the point by 0.141. The floor of 0.35 caps the move at about 2.9 d.
// Point count and order stay, as band requires.
std::vector<Vec2> inset(const std::vector<Vec2>& pts, const WallShading& sh, float d) {
    std::vector<Vec2> out(pts.size());
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 m = sh.cornerN[i];
        float c = std::max(Vec2::dot(m, sh.edgeN[i]), 0.35f); // limits the miter on spiky corners
        out[i] = pts[i] - m * (d / c);
    }
    return out;
}

// Distance from the origin to the farthest crossing of the ray at `angle` with the polygon.
float rayDistance(const std::vector<Vec2>& poly, float angle) {
    // Solves t * d = a + s * e with 2D cross products: crossing with e removes s, crossing with d
    // removes t. Without a crossing the result is 0.
    Vec2 d{std::cos(angle), std::sin(angle)};
    float best = 0;
    for (size_t i = 0, n = poly.size(); i < n; ++i) {
        Vec2 a = poly[i], e = poly[(i + 1) % n] - a;
        float den = d.x * e.y - d.y * e.x;
        if (std::fabs(den) < 1e-12f) continue;
        float t = (a.x * e.y - a.y * e.x) / den; // along the ray
        float s = (a.x * d.y - a.y * d.x) / den; // along the edge
        // extrudeRing aims rays straight at corners, where rounding can put s just outside 0..1 on
        // both edges; the slack keeps such a hit.
        if (t >= 0 && s >= -1e-5f && s <= 1 + 1e-5f) best = std::max(best, t);
    }
    return best;
}

// Determinant of the 3x3 part without translation, negative when the transform mirrors. It is
// equal for a matrix and its transpose, so row or column order makes no difference.
float det3(const Mat4& t) {
    const auto& m = t.m;
    return m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]) -
           m[1][0] * (m[0][1] * m[2][2] - m[2][1] * m[0][2]) +
           m[2][0] * (m[0][1] * m[1][2] - m[1][1] * m[0][2]);
}

} // namespace

// ---------------------------------------------------------------- boxes and flats
MeshPtr cube(float size) {
    auto m = box({size, size, size});
    m->name = "Cube";
    return m;
}

MeshPtr box(Vec3 size) {
    auto m = newMesh("Box");
    Builder b{*m};
    for (const Face& f : kFaces) {
        // Each extent is looked up by the axis its direction lies along: a (2, 4, 6) box has hn =
        // 1, hu = 3 and hv = 2 on the +x face.
        float hn = size[axisOf(f.n)] * 0.5f, hu = size[axisOf(f.u)] * 0.5f, hv = size[axisOf(f.v)] * 0.5f;
        faceGrid(b, f, hn, evenly(hu, 1), evenly(hv, 1), [](Vec3&, Vec3&) {});
    }
    return finish(m);
}

MeshPtr plane(float width, float depth, int subdivisions) {
    auto m = newMesh("Plane");
    Builder b{*m};
    subdivisions = std::max(subdivisions, 1);
    faceGrid(b, kFaces[2], 0.0f, evenly(width * 0.5f, subdivisions), evenly(depth * 0.5f, subdivisions),
             [](Vec3&, Vec3&) {});
    return finish(m);
}

MeshPtr quad(float width, float height) {
    auto m = newMesh("Quad");
    Builder b{*m};
    faceGrid(b, kFaces[5], 0.0f, evenly(width * 0.5f, 1), evenly(height * 0.5f, 1), [](Vec3&, Vec3&) {});
    return finish(m);
}

MeshPtr roundedBox(Vec3 size, float radius, int segments) {
    Vec3 half = size * 0.5f;
    radius = clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    if (radius <= 1e-6f) return box(size);
    segments = std::max(segments, 1);
    auto m = newMesh("RoundedBox");
    Builder b{*m};
    Vec3 inner = half - Vec3::one() * radius;
    // In-face samples: flat middle, then the rounding at even angle steps up to
    // the 45-degree line where the neighbouring face takes over.
    auto samples = [&](float h) {
        // With half size 1, radius 0.25 and two segments, in is 0.75 and the positive samples are
        // 0.75, 0.854 and 1. Projected below, they become 22.5-degree steps round an edge.
        float in = h - radius;
        std::vector<float> s;
        for (int k = segments; k >= 0; --k)
            s.push_back(-in - radius * std::tan(kPi * 0.25f * float(k) / float(segments)));
        for (int k = 0; k <= segments; ++k) {
            float x = in + radius * std::tan(kPi * 0.25f * float(k) / float(segments));
            // When the radius uses up the whole half size, in is 0 and both loops produce the
            // centre sample; dropping the second avoids cells of no width.
            if (x > s.back() + 1e-6f) s.push_back(x);
        }
        return s;
    };
    for (const Face& f : kFaces) {
        float hn = half[axisOf(f.n)];
        faceGrid(b, f, hn, samples(half[axisOf(f.u)]), samples(half[axisOf(f.v)]), [&](Vec3& p, Vec3& n) {
            // c is the nearest point of the inner box. Flat parts stay where they are, while
            // points near an edge or corner are pulled to distance radius from it. Neighbouring
            // faces land on the same points along their 45-degree border.
            Vec3 c{clamp(p.x, -inner.x, inner.x), clamp(p.y, -inner.y, inner.y),
                   clamp(p.z, -inner.z, inner.z)};
            n = (p - c).normalized();
            p = c + n * radius;
        });
    }
    return finish(m);
}

// ---------------------------------------------------------------- solids of revolution
MeshPtr lathe(const Profile& input, int segments, const LatheOptions& opt) {
    segments = std::max(segments, 3);
    auto m = newMesh("Lathe");
    Profile p;
    // Repeated points are dropped because a segment without length has no normal; negative radii
    // are moved onto the axis.
    for (Vec2 q : input)
        if (p.empty() || Vec2::distance(p.back(), q) > 1e-7f) p.push_back({std::max(q.x, 0.0f), q.y});
    if (p.size() < 2) return finish(m);
    // A straight profile encloses no area, so height decides: (1, 1) to (1, 0) is reversed to
    // climb, and perp then gives (1, 0), away from the axis.
    if (signedArea(p) < 0 || (std::fabs(signedArea(p)) < 1e-12f && p.front().y > p.back().y))
        std::reverse(p.begin(), p.end());
    const float onAxis = 1e-6f;
    if (opt.capEnds && p.front().x > onAxis) p.insert(p.begin(), Vec2{0, p.front().y});
    if (opt.capEnds && p.back().x > onAxis) p.push_back({0, p.back().y});
    const size_t n = p.size();

    std::vector<Vec2> segN(n - 1);
    for (size_t s = 0; s + 1 < n; ++s)
        segN[s] = perp(p[s + 1] - p[s]);
    std::vector<float> vs(n);
    float yMin = p[0].y, yMax = p[0].y, run = 0;
    for (Vec2 q : p)
        yMin = std::min(yMin, q.y), yMax = std::max(yMax, q.y);
    vs[0] = 0;
    // vs first holds running length; the next loop scales it to 0..1 or replaces it with relative
    // height, using 0 when there is no range to divide by.
    for (size_t i = 1; i < n; ++i)
        vs[i] = run += Vec2::distance(p[i], p[i - 1]);
    for (size_t i = 0; i < n; ++i)
        vs[i] =
            opt.vByHeight ? (yMax > yMin ? (p[i].y - yMin) / (yMax - yMin) : 0) : (run > 0 ? vs[i] / run : 0);

    // The 2D normal of point i as seen from segment s (s = i - 1 or i).
    auto pointNormal = [&](size_t i, size_t s) {
        if (i == 0 || i == n - 1) {
            Vec2 sn = segN[s];
            // A profile closing flat onto the axis gets a pole pointing straight along it.
            if (p[i].x <= onAxis && std::fabs(sn.y) > std::cos(opt.creaseAngleDeg * 0.5f * kDeg2Rad))
                return Vec2{0, sign(sn.y)};
            return sn;
        }
        Vec2 a = segN[i - 1], c = segN[i];
        // Past the crease angle the answer depends on s, so the two segments get different normals
        // at this point; otherwise both get the average.
        if (Vec2::angle(a, c) > opt.creaseAngleDeg) return segN[s];
        return (a + c).normalized();
    };
    Builder b{*m};
    auto ring = [&](size_t i, Vec2 n2) {
        uint32_t first = uint32_t(m->positions.size());
        bool axis = p[i].x <= onAxis;
        // Off the axis the first vertex is repeated at t = 1 to close the texture. On the axis
        // each triangle has its own pole vertex, centred over it: four segments give t = 0.125,
        // 0.375, 0.625 and 0.875.
        int count = axis ? segments : segments + 1;
        for (int j = 0; j < count; ++j) {
            float t = (float(j) + (axis ? 0.5f : 0.0f)) / float(segments), a = 2.0f * kPi * t;
            float c = std::cos(a), s = std::sin(a);
            b.vertex({p[i].x * c, p[i].y, p[i].x * s}, Vec3{n2.x * c, n2.y, n2.x * s}.normalized(),
                     {t, vs[i]});
        }
        return first;
    };
    uint32_t shared = 0;
    bool haveShared = false;
    for (size_t s = 0; s + 1 < n; ++s) {
        bool axisLo = p[s].x <= onAxis, axisHi = p[s + 1].x <= onAxis;
        // A segment lying on the axis sweeps out no surface, and the next one must not reuse a
        // ring from before it.
        if (axisLo && axisHi) {
            haveShared = false;
            continue;
        }
        // Reuse the previous segment's top ring when the point is smooth.
        Vec2 nLo = pointNormal(s, s);
        // Has to match the angle test in pointNormal, because a shared ring carries the averaged
        // normal, which suits only a smooth point.
        bool smoothLo = s > 0 && Vec2::angle(segN[s - 1], segN[s]) <= opt.creaseAngleDeg;
        uint32_t lo = (haveShared && smoothLo) ? shared : ring(s, nLo);
        uint32_t hi = ring(s + 1, pointNormal(s + 1, s));
        shared = hi;
        haveShared = true;
        // A step at a pole is one triangle, elsewhere two. j + 1 needs no wrap, since rings off
        // the axis hold segments + 1 vertices.
        for (uint32_t j = 0; j < uint32_t(segments); ++j) {
            if (axisLo)
                b.tri(lo + j, hi + j + 1, hi + j);
            else if (axisHi)
                b.tri(lo + j, lo + j + 1, hi + j);
            else {
                b.tri(lo + j, lo + j + 1, hi + j + 1);
                b.tri(lo + j, hi + j + 1, hi + j);
            }
        }
    }
    return finish(m);
}

// Turns a half circle from the bottom pole to the top. No angle exceeds the 180-degree crease, so
// rings are shared: 4 segments and 2 rings give 4 + 5 + 4 = 13 vertices.
MeshPtr sphere(float radius, int segments, int rings) {
    rings = std::max(rings, 2);
    Profile p;
    for (int i = 0; i <= rings; ++i) {
        float a = -kPi * 0.5f + kPi * float(i) / float(rings);
        p.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    p.front().x = p.back().x = 0;
    auto m = lathe(p, segments, {.creaseAngleDeg = 180.0f});
    for (size_t i = 0; i < m->positions.size(); ++i)
        m->normals[i] = m->positions[i].normalized();
    m->name = "Sphere";
    return m;
}

MeshPtr capsule(float radius, float height, int segments) {
    // height includes both round ends: radius 0.5 and height 2 give hc = 0.5, a straight part 1
    // long. A height below twice the radius gives a sphere of that radius.
    float hc = std::max(height * 0.5f - radius, 0.0f);
    int k = std::max(segments / 4, 3);
    Profile p;
    for (int i = 0; i <= k; ++i) {
        float a = -kPi * 0.5f + kPi * 0.5f * float(i) / float(k);
        p.push_back({radius * std::cos(a), -hc + radius * std::sin(a)});
    }
    // Without a straight part the arcs meet at the equator, so the second starts one step later
    // and does not repeat that point.
    for (int i = hc > 0 ? 0 : 1; i <= k; ++i) {
        float a = kPi * 0.5f * float(i) / float(k);
        p.push_back({radius * std::cos(a), hc + radius * std::sin(a)});
    }
    p.front().x = p.back().x = 0;
    auto m = lathe(p, segments, {.creaseAngleDeg = 180.0f});
    for (size_t i = 0; i < m->positions.size(); ++i) {
        Vec3 q = m->positions[i];
        m->normals[i] = (q - Vec3{0, clamp(q.y, -hc, hc), 0}).normalized();
    }
    m->name = "Capsule";
    return m;
}

MeshPtr cone(float radius, float height, int segments, bool capped) {
    Profile p{{radius, 0}, {0, height}};
    if (capped) p.insert(p.begin(), Vec2{0, 0});
    // The base is added by hand above; with capEnds on, lathe would close an uncapped cone as
    // well.
    auto m = lathe(p, segments, {.capEnds = false});
    m->name = "Cone";
    return m;
}

MeshPtr cylinder(float radius, float height, int segments, bool capped) {
    segments = std::max(segments, 3);
    auto m = newMesh("Cylinder");
    Builder b{*m};
    const float h = height * 0.5f;
    uint32_t lo = uint32_t(m->positions.size());
    for (int j = 0; j <= segments; ++j) {
        float t = float(j) / float(segments), a = 2.0f * kPi * t, c = std::cos(a), s = std::sin(a);
        b.vertex({radius * c, -h, radius * s}, {c, 0, s}, {t, 0});
    }
    uint32_t hi = uint32_t(m->positions.size());
    for (int j = 0; j <= segments; ++j) {
        float t = float(j) / float(segments), a = 2.0f * kPi * t, c = std::cos(a), s = std::sin(a);
        b.vertex({radius * c, h, radius * s}, {c, 0, s}, {t, 1});
    }
    for (uint32_t j = 0; j < uint32_t(segments); ++j) {
        b.tri(lo + j, lo + j + 1, hi + j + 1);
        b.tri(lo + j, hi + j + 1, hi + j);
    }
    if (capped) {
        for (int top = 0; top < 2; ++top) {
            float y = top ? h : -h, ny = top ? 1.0f : -1.0f;
            // Caps need their own vertices, as their normals point along y. The centre goes in
            // first, so rim vertex j has index centre + 1 + j.
            uint32_t centre = b.vertex({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
            for (int j = 0; j < segments; ++j) {
                float a = 2.0f * kPi * float(j) / float(segments), c = std::cos(a), s = std::sin(a);
                b.vertex({radius * c, y, radius * s}, {0, ny, 0}, {0.5f + 0.5f * c, 0.5f + 0.5f * s * ny});
            }
            for (uint32_t j = 0; j < uint32_t(segments); ++j) {
                uint32_t r0 = centre + 1 + j, r1 = centre + 1 + (j + 1) % uint32_t(segments);
                if (top)
                    b.tri(centre, r0, r1);
                else
                    b.tri(centre, r1, r0);
            }
        }
    }
    return finish(m);
}

MeshPtr torus(float R, float r, int segments, int sides) {
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    auto m = newMesh("Torus");
    Builder b{*m};
    for (int i = 0; i <= segments; ++i) {
        float u = float(i) / float(segments), t = 2.0f * kPi * u;
        for (int j = 0; j <= sides; ++j) {
            float v = float(j) / float(sides), f = 2.0f * kPi * v;
            Vec3 n{std::cos(f) * std::cos(t), std::sin(f), std::cos(f) * std::sin(t)};
            b.vertex(Vec3{R * std::cos(t), 0, R * std::sin(t)} + n * r, n, {u, v});
        }
    }
    const uint32_t row = uint32_t(sides + 1);
    for (uint32_t i = 0; i < uint32_t(segments); ++i)
        for (uint32_t j = 0; j < uint32_t(sides); ++j) {
            uint32_t a = i * row + j, bb = a + row;
            b.tri(a, bb, bb + 1);
            b.tri(a, bb + 1, a + 1);
        }
    return finish(m);
}

// ---------------------------------------------------------------- extrusions
MeshPtr extrude(const Outline& input, float depth, const ExtrudeOptions& opt) {
    auto m = newMesh("Extrusion");
    std::vector<Vec2> pts = simplify(input, 1e-7f, 0.0f);
    if (pts.size() < 3) return finish(m);
    if (signedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
    Builder b{*m};
    const float z0 = -depth * 0.5f, z1 = depth * 0.5f;
    const float bevel = clamp(opt.bevel, 0.0f, depth * 0.5f);
    const int bs = bevel > 0 ? std::max(opt.bevelSegments, 1) : 0;
    WallShading sh = wallShading(pts, opt.smoothAngleDeg);
    Vec2 lo = pts[0], hi = pts[0];
    for (Vec2 q : pts)
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)}, hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};

    // Rings from the front cap round the bevel, along the wall, round the back bevel.
    std::vector<Ring> rings;
    // k counts down from cap to wall. With a bevel of 0.1, k = bs is inset by 0.1, lies at z0 and
    // faces -z; k = 0 has no inset, lies at z0 + 0.1 and faces sideways. Without a bevel only k =
    // 0 runs, giving one ring at z0.
    for (int k = bs; k >= 0; --k) {
        float a = kPi * 0.5f * float(k) / float(std::max(bs, 1));
        float in = bs ? bevel * (1.0f - std::cos(a)) : 0.0f;
        rings.push_back({inset(pts, sh, in), z0 + bevel - bevel * std::sin(a), std::cos(a), -std::sin(a), 0});
    }
    for (int k = 0; k <= bs; ++k) {
        float a = kPi * 0.5f * float(k) / float(std::max(bs, 1));
        float in = bs ? bevel * (1.0f - std::cos(a)) : 0.0f;
        rings.push_back({inset(pts, sh, in), z1 - bevel + bevel * std::sin(a), std::cos(a), std::sin(a), 0});
    }
    for (Ring& r : rings)
        r.v = depth > 0 ? (r.z - z0) / depth : 0;
    // Skips walls without height, as when the two bevels use up the depth and the middle rings
    // coincide.
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        if (rings[i + 1].z - rings[i].z > 1e-7f) band(b, rings[i], rings[i + 1], sh, false);

    const std::vector<Vec2>& face = rings.front().pts;
    // The back ring has the same inset and point order as the front one, so one triangulation
    // serves both caps.
    std::vector<uint32_t> tris = triangulate(face);
    cap(b, face, tris, z0, true, lo, hi);
    cap(b, rings.back().pts, tris, z1, false, lo, hi);
    return finish(m);
}

MeshPtr extrudeRing(const Outline& outerIn, const Outline& innerIn, float depth, int samples) {
    auto m = newMesh("Ring");
    // Both outlines are resampled along shared rays from the origin, so the origin must lie inside
    // both. Where a ray crosses an outline several times, only the farthest crossing survives.
    if (outerIn.size() < 3 || innerIn.size() < 3) return finish(m);
    // Shared ray angles: even steps plus every corner of both outlines.
    std::vector<float> angles;
    for (int i = 0; i < samples; ++i)
        angles.push_back(2.0f * kPi * float(i) / float(samples));
    for (const Outline* o : {&outerIn, &innerIn})
        for (Vec2 q : *o)
            angles.push_back(repeat(std::atan2(q.y, q.x), 2.0f * kPi));
    std::sort(angles.begin(), angles.end());
    std::vector<float> uniq;
    for (float a : angles)
        if (uniq.empty() || a - uniq.back() > 1e-4f) uniq.push_back(a);
    // An angle just under a full turn is the same ray as one near 0, which comparing sorted
    // neighbours cannot reveal.
    if (uniq.size() > 1 && uniq.back() - uniq.front() > 2.0f * kPi - 1e-4f) uniq.pop_back();
    std::vector<Vec2> outer, inner;
    for (float a : uniq) {
        Vec2 d{std::cos(a), std::sin(a)};
        outer.push_back(d * rayDistance(outerIn, a));
        inner.push_back(d * rayDistance(innerIn, a));
    }
    Builder b{*m};
    const float z0 = -depth * 0.5f, z1 = depth * 0.5f;
    WallShading so = wallShading(outer, 30.0f), si = wallShading(inner, 30.0f);
    band(b, {outer, z0, 1, 0, 0}, {outer, z1, 1, 0, 1}, so, false);
    band(b, {inner, z0, 1, 0, 0}, {inner, z1, 1, 0, 1}, si, true);
    // Caps: a strip between the two loops.
    Vec2 lo = outer[0], hi = outer[0];
    for (Vec2 q : outer)
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)}, hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    std::vector<Vec2> both = outer;
    both.insert(both.end(), inner.begin(), inner.end());
    const uint32_t n = uint32_t(outer.size());
    std::vector<uint32_t> tris;
    // Outer point k and inner point n + k lie on one ray, so each step is a quad. With n = 4, k =
    // 3 wraps to o0 = 3, o1 = 0, i0 = 7, i1 = 4.
    for (uint32_t k = 0; k < n; ++k) {
        uint32_t o0 = k, o1 = (k + 1) % n, i0 = n + k, i1 = n + (k + 1) % n;
        tris.insert(tris.end(), {o0, o1, i1, o0, i1, i0});
    }
    cap(b, both, tris, z0, true, lo, hi);
    cap(b, both, tris, z1, false, lo, hi);
    return finish(m);
}

MeshPtr hexNut(float acrossFlats, float holeRadius, float thickness, int holeSegments) {
    // The flats lie at R cos 30 from the centre, so a width of 10 gives R = 5.77 and flats at 5.
    // The hole radius then stops at 4.75, leaving a wall.
    float R = acrossFlats / std::sqrt(3.0f);
    holeRadius = clamp(holeRadius, 0.0f, acrossFlats * 0.5f * 0.95f);
    auto m = extrudeRing(regularPolygonOutline(6, R, 0.0f), circleOutline(holeRadius, holeSegments),
                         thickness, holeSegments);
    // Lay it flat: (x, y, z) -> (x, z, -y), a proper rotation (winding kept).
    for (Vec3& p : m->positions)
        p = {p.x, p.z, -p.y};
    for (Vec3& q : m->normals)
        q = {q.x, q.z, -q.y};
    m->name = "HexNut";
    return finish(m);
}

// ---------------------------------------------------------------- batching and colours
MeshPtr combine(const std::vector<MeshPart>& parts) {
    auto out = newMesh("Combined");
    bool colours = false;
    int subs = 1;
    // One coloured part gives the whole result colours, with white filling in for the others, and
    // the largest submesh count wins.
    for (const MeshPart& p : parts)
        if (p.mesh) colours |= !p.mesh->colors.empty(), subs = std::max(subs, p.mesh->subMeshCount());
    out->setSubMeshCount(subs);
    for (const MeshPart& part : parts) {
        if (!part.mesh) continue;
        const Mesh& src = *part.mesh;
        const uint32_t base = uint32_t(out->positions.size());
        const size_t n = src.positions.size();
        // The inverse transpose keeps normals perpendicular under uneven scale: doubling x turns
        // the normal direction (1, 1) into (0.5, 1), not (2, 1).
        Mat4 nt = part.transform.inverse().transpose();
        for (size_t i = 0; i < n; ++i) {
            out->positions.push_back(part.transform.multiplyPoint3x4(src.positions[i]));
            out->normals.push_back(i < src.normals.size() ? nt.multiplyVector(src.normals[i]).normalized()
                                                          : Vec3{});
            out->uvs.push_back(i < src.uvs.size() ? src.uvs[i] : Vec2{});
            if (colours) out->colors.push_back(i < src.colors.size() ? src.colors[i] : Color::white());
        }
        const bool mirrored = det3(part.transform) < 0;
        for (int s = 0; s < src.subMeshCount(); ++s) {
            const auto& t = src.triangles(s);
            // Submesh s of each part joins submesh s of the result, so parts have to agree on what
            // each index stands for.
            auto& dst = out->triangles(s);
            for (size_t k = 0; k + 2 < t.size(); k += 3) {
                if (mirrored)
                    dst.insert(dst.end(), {base + t[k], base + t[k + 2], base + t[k + 1]});
                else
                    dst.insert(dst.end(), {base + t[k], base + t[k + 1], base + t[k + 2]});
            }
        }
    }
    return finish(out);
}

void setColor(Mesh& mesh, Color color) {
    mesh.colors.assign(mesh.positions.size(), color);
    mesh.markChanged();
}

void setColorBand(Mesh& mesh, float lo, float hi, Color color) {
    // White is filled in only when the colours do not match the vertex count, so repeated calls
    // can lay several bands on one mesh.
    if (mesh.colors.size() != mesh.positions.size())
        mesh.colors.assign(mesh.positions.size(), Color::white());
    for (size_t i = 0; i < mesh.positions.size(); ++i)
        if (mesh.positions[i].y >= lo && mesh.positions[i].y <= hi) mesh.colors[i] = color;
    mesh.markChanged();
}

void flipWinding(Mesh& mesh) {
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        auto& t = mesh.triangles(s);
        for (size_t k = 0; k + 2 < t.size(); k += 3)
            std::swap(t[k + 1], t[k + 2]);
    }
    for (Vec3& n : mesh.normals)
        n = -n;
    mesh.markChanged();
}

// Stores centre and half size: corners (0, 0, 0) and (2, 4, 6) give (1, 2, 3) for both. An empty
// mesh has no first vertex to start from.
void fitBounds(Mesh& mesh) {
    if (mesh.positions.empty()) {
        mesh.setBounds({});
        return;
    }
    Vec3 lo = mesh.positions[0], hi = lo;
    for (Vec3 p : mesh.positions)
        lo = Vec3::min(lo, p), hi = Vec3::max(hi, p);
    mesh.setBounds({(lo + hi) * 0.5f, (hi - lo) * 0.5f});
}

// Summing unnormalised cross products lets larger triangles weigh more. Only triangles sharing a
// vertex index blend, so vertices repeated at a hard edge keep separate normals.
void computeNormals(Mesh& mesh) {
    mesh.normals.assign(mesh.positions.size(), Vec3{});
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& t = mesh.triangles(s);
        for (size_t k = 0; k + 2 < t.size(); k += 3) {
            Vec3 a = mesh.positions[t[k]], b = mesh.positions[t[k + 1]], c = mesh.positions[t[k + 2]];
            Vec3 n = Vec3::cross(b - a, c - a); // outward, length = twice the area
            for (int i = 0; i < 3; ++i)
                mesh.normals[t[k + size_t(i)]] += n;
        }
    }
    for (Vec3& n : mesh.normals) {
        float l = n.length(); // small meshes have tiny sums: no Vec3::normalized cut-off
        // Vertices that no triangle uses, or whose sums cancel out, point up instead of having no
        // direction.
        n = l > 1e-30f ? n / l : Vec3::up();
    }
    mesh.markChanged();
}

} // namespace fb::content
