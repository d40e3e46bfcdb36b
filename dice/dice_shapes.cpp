/*
 * Builds the two dice as meshes, together with the data needed to read them. makeSixSided and
 * makeTenSided each fill a DieShape with a drawn mesh, a hull for collisions and a list of outward
 * normals with their values. The small helpers write body triangles to submesh 0 and ink to
 * submesh 1, so the two can have different materials. sixSided and tenSided keep the results in
 * the engine's resources, and upFace reads a rotation against the same face list.
 */
#include "dice/dice_shapes.h"

#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"

#include <array>
#include <cmath>

namespace fb::dice {

namespace {

// Ink floats this far above the face; at equal depth the two surfaces would flicker through each
// other.
constexpr float kInkLift = 0.004f;

/// Adds the triangle (a, b, c) to `sub`, wound to face along `n`.
void tri(Mesh& m, int sub, Vec3 a, Vec3 b, Vec3 c, Vec3 n) {
    // Swapping two corners reverses the winding, so callers may pass them in either order. Each
    // triangle gets its own three vertices, which keeps the shading flat across a face.
    if (Vec3::dot(content::faceNormal(a, b, c), n) < 0) std::swap(b, c);
    const uint32_t base = uint32_t(m.positions.size());
    for (Vec3 p : {a, b, c}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back({0, 0});
    }
    auto& t = m.triangles(sub);
    t.insert(t.end(), {base, base + 1, base + 2});
}

void quad(Mesh& m, int sub, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    tri(m, sub, a, b, c, n);
    tri(m, sub, a, c, d, n);
}

/// A flat disc of ink on a face.
void pip(Mesh& m, Vec3 centre, Vec3 n, Vec3 u, Vec3 v, float radius) {
    constexpr int kSegments = 20;
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = float(i) / kSegments * 2 * kPi, a1 = float(i + 1) / kSegments * 2 * kPi;
        tri(m, 1, centre, centre + (u * std::cos(a0) + v * std::sin(a0)) * radius,
            centre + (u * std::cos(a1) + v * std::sin(a1)) * radius, n);
    }
}

/// A bar of ink from p to q (face coordinates along u, v), `t` thick, square ends.
void bar(Mesh& m, Vec3 origin, Vec3 n, Vec3 u, Vec3 v, Vec2 p, Vec2 q, float t) {
    // Half the thickness, along the bar. Both ends are pushed out by it so that strokes meeting at
    // a right angle fill their shared corner.
    Vec2 d = (q - p).normalized() * (t * 0.5f);
    Vec2 side{-d.y, d.x};
    p = p - d;
    q = q + d;
    auto at = [&](Vec2 w) { return origin + u * w.x + v * w.y; };
    quad(m, 1, at(p + side), at(q + side), at(q - side), at(p - side), n);
}

/// Seven-segment digits: bit 0 top, then clockwise, the middle last.
constexpr std::array<uint8_t, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void digit(Mesh& m, Vec3 origin, Vec3 n, Vec3 u, Vec3 v, Vec2 at, int value, float w, float h, float t) {
    const float x0 = at.x - w * 0.5f, x1 = at.x + w * 0.5f, y0 = at.y - h * 0.5f, y1 = at.y + h * 0.5f,
                ym = at.y;
    // Listed in the bit order of kSegments; change both or neither. value indexes that table
    // unchecked and must be 0 to 9, which is why number splits a 10 into two digits.
    const Vec2 ends[7][2] = {{{x0, y1}, {x1, y1}}, {{x1, y1}, {x1, ym}}, {{x1, ym}, {x1, y0}},
                             {{x0, y0}, {x1, y0}}, {{x0, y0}, {x0, ym}}, {{x0, ym}, {x0, y1}},
                             {{x0, ym}, {x1, ym}}};
    for (int s = 0; s < 7; ++s)
        if (kSegments[size_t(value)] >> s & 1) bar(m, origin, n, u, v, ends[s][0], ends[s][1], t);
}

void number(Mesh& m, Vec3 centre, Vec3 n, Vec3 up, int value) {
    const Vec3 v = up.normalized(), u = Vec3::cross(v, n).normalized(); // to the reader's right
    const Vec3 o = centre + n * kInkLift;
    const float w = 0.15f, h = 0.27f, t = 0.05f;
    if (value >= 10) {
        digit(m, o, n, u, v, {-w * 0.75f, 0}, value / 10, w, h, t);
        digit(m, o, n, u, v, {w * 0.75f, 0}, value % 10, w, h, t);
    } else {
        digit(m, o, n, u, v, {0, 0}, value, w, h, t);
    }
    // Upside down a 6 looks like a 9, so both get a bar below the foot.
    if (value == 6 || value == 9)
        bar(m, o, n, u, v, {-w * 0.5f, -h * 0.5f - 0.07f}, {w * 0.5f, -h * 0.5f - 0.07f}, t);
}

} // namespace

DieShape makeSixSided() {
    DieShape s;
    auto body = content::roundedBox({kDieSize, kDieSize, kDieSize}, 0.11f * kDieSize, 4);
    s.hull = content::box({kDieSize, kDieSize, kDieSize});
    Mesh ink;
    ink.setSubMeshCount(2);
    // Opposite faces add up to 7.
    const struct {
        Vec3 n, u;
        int value;
    } faces[6] = {{{0, 1, 0}, {1, 0, 0}, 1},  {{0, -1, 0}, {1, 0, 0}, 6}, {{0, 0, 1}, {1, 0, 0}, 2},
                  {{0, 0, -1}, {1, 0, 0}, 5}, {{1, 0, 0}, {0, 0, 1}, 3},  {{-1, 0, 0}, {0, 0, 1}, 4}};
    static const Vec2 spots[7] = {{0, 0}, {-1, 1}, {1, -1}, {-1, -1}, {1, 1}, {-1, 0}, {1, 0}};
    static const std::vector<int> layout[7] = {
        {}, {0}, {1, 2}, {0, 1, 2}, {1, 2, 3, 4}, {0, 1, 2, 3, 4}, {1, 2, 3, 4, 5, 6}};
    // The outermost pip edge lies 0.27 + 0.085 = 0.355 die sizes from the centre line, inside the
    // flat part of the face, which ends at 0.5 - 0.11 = 0.39.
    const float half = kDieSize * 0.5f, spacing = 0.27f * kDieSize;
    for (const auto& f : faces) {
        const Vec3 v = Vec3::cross(f.n, f.u);
        const Vec3 centre = f.n * (half + kInkLift);
        for (int i : layout[f.value])
            pip(ink, centre + (f.u * spots[i].x + v * spots[i].y) * spacing, f.n, f.u, v,
                (f.value == 1 ? 0.13f : 0.085f) * kDieSize);
        s.faces.push_back({f.n, f.value});
    }
    ink.triangles(0).clear();
    s.mesh = content::combine(
        {{body, Mat4::identity()}, {std::make_shared<Mesh>(std::move(ink)), Mat4::identity()}});
    return s;
}

DieShape makeTenSided() {
    // A pentagonal trapezohedron: two apexes and two rings of five, the
    // rings' height making every kite flat.
    const float r = 1.0f, apex = 1.1f;
    const float c36 = std::cos(36 * kDeg2Rad);
    // Seen from the side, the line from the apex to the tail corner, at radius 1 and height -ring,
    // must pass midway between the two side corners, at radius c36 and height ring. So apex - c36
    // * (apex + ring) = ring, which gives about 0.116 here.
    const float ring = apex * (1 - c36) / (1 + c36);
    std::array<Vec3, 5> up, low;
    for (int k = 0; k < 5; ++k) {
        const float a = float(k) * 72 * kDeg2Rad, b = a + 36 * kDeg2Rad;
        up[size_t(k)] = {r * std::cos(a), ring, r * std::sin(a)};
        low[size_t(k)] = {r * std::cos(b), -ring, r * std::sin(b)};
    }
    const Vec3 top{0, apex, 0}, bottom{0, -apex, 0};
    struct Kite {
        Vec3 tip, side1, tail, side2;
    };
    std::vector<Kite> kites;
    for (int k = 0; k < 5; ++k)
        kites.push_back({top, up[size_t(k)], low[size_t(k)], up[size_t((k + 1) % 5)]});
    for (int k = 0; k < 5; ++k)
        kites.push_back({bottom, low[size_t(k)], up[size_t((k + 1) % 5)], low[size_t((k + 1) % 5)]});
    // Scale to kDieSize between opposite faces.
    const Vec3 n0 = content::faceNormal(kites[0].tip, kites[0].side1, kites[0].tail);
    // Distance from the centre to a face. Opposite faces are twice this apart, so after scaling
    // the die rests with its centre at kDieSize / 2, like the cube.
    const float inradius = std::fabs(Vec3::dot(n0, kites[0].tip));
    const float scale = kDieSize * 0.5f / inradius;

    Mesh body, ink;
    body.setSubMeshCount(1);
    ink.setSubMeshCount(2);
    DieShape s;
    // Upper kite k and the lower kite opposite it add up to 11.
    for (size_t i = 0; i < kites.size(); ++i) {
        Kite k = kites[i];
        for (Vec3* p : {&k.tip, &k.side1, &k.tail, &k.side2})
            *p = *p * scale;
        const Vec3 centre = (k.tip + k.side1 + k.tail + k.side2) * 0.25f;
        Vec3 n = content::faceNormal(k.tip, k.side1, k.tail);
        if (Vec3::dot(n, centre) < 0) n = n * -1.0f;
        quad(body, 0, k.tip, k.side1, k.tail, k.side2, n);
        const int upper = int(i % 5);
        // Upper kites take 1, 3, 5, 7, 9. Lower kite k is opposite upper kite (k + 3) % 5: for i =
        // 5 that is kite 3, worth 7, so the value is 11 - 7 = 4. The lower five come out as 4, 2,
        // 10, 8, 6.
        const int value = i < 5 ? 2 * upper + 1 : 11 - (2 * ((upper + 3) % 5) + 1);
        const Vec3 toTip = k.tip - centre;
        const Vec3 along = toTip - n * Vec3::dot(toTip, n);
        number(ink, centre + along * 0.12f, n, along, value);
        s.faces.push_back({n, value});
    }
    ink.triangles(0).clear();
    auto bodyMesh = std::make_shared<Mesh>(std::move(body));
    content::fitBounds(*bodyMesh);
    s.hull = bodyMesh;
    s.mesh = content::combine(
        {{bodyMesh, Mat4::identity()}, {std::make_shared<Mesh>(std::move(ink)), Mat4::identity()}});
    return s;
}

// Returns a reference to the shape held by the resources, so it is valid only while they keep it.
const DieShape& sixSided(Engine& engine) {
    return *engine.resources().getOrMake<DieShape>("dice/six",
                                                   [] { return std::make_shared<DieShape>(makeSixSided()); });
}

const DieShape& tenSided(Engine& engine) {
    return *engine.resources().getOrMake<DieShape>("dice/ten",
                                                   [] { return std::make_shared<DieShape>(makeTenSided()); });
}

// Picks the face whose rotated normal points most nearly up. Unit normals give at least -1, so the
// first face always replaces the starting -2; on a tie the earlier face stays, and a shape without
// faces gives 0.
int upFace(const DieShape& shape, Quat rotation) {
    int best = 0;
    float bestDot = -2;
    for (const DieFace& f : shape.faces) {
        const float d = (rotation * f.normal).y;
        if (d > bestDot) {
            bestDot = d;
            best = f.value;
        }
    }
    return best;
}

} // namespace fb::dice
