/*
 * Makes meshes, sounds and icons from arithmetic, with no asset files. The mesh makers lay down
 * positions and per-vertex data, then triangles, and the two that build their own triangles have
 * normals and bounds computed last, since those need both. The clips are filled sample by sample
 * inside a callback given to the resource store under a fixed key. The icons are painted back to
 * front on a unit canvas with y pointing up, so the order of the calls decides what covers what.
 */
#include "softbodies/soft_look.h"

#include "engine/content/mesh_makers.h"
#include "engine/content/shapes.h"
#include "engine/core/engine.h"

#include <cmath>
#include <vector>

namespace fb::Softbodies {

namespace {

using paint::Brush;
namespace sdf = content::sdf;

} // namespace

// Builds six separate (n + 1) x (n + 1) grids, one per cube side, and bends them towards a sphere.
// Neighbouring sides do not share vertices, so points along the cube's edges exist more than once:
// n = 2 gives 6 x 9 = 54 vertices.
MeshPtr gummyCube(float size, int divisions, float roundness) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "GummyCube";
    // At least one division, as coord and the uvs divide by n.
    const int n = divisions < 1 ? 1 : divisions;
    auto coord = [n](int i) { return -1.0f + 2.0f * float(i) / float(n); };
    // Roundness 0 keeps the cube and 1 gives a sphere of diameter size. With size 2 and roundness
    // 0.5 the corner (1, 1, 1) ends at about 0.79 on each axis, halfway between 1 and 0.577.
    auto shape = [&](Vec3 c) { return Vec3::lerp(c, c.normalized(), roundness) * (size * 0.5f); };
    std::vector<uint32_t> tris;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            const uint32_t base = uint32_t(mesh->positions.size());
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i) {
                    Vec3 c;
                    // Indexing from x reaches y and z only while Vec3 holds its three floats one
                    // after the other. The other two axes follow in cyclic order, so one loop
                    // serves all six sides.
                    float* v = &c.x;
                    v[axis] = side;
                    v[(axis + 1) % 3] = coord(i);
                    v[(axis + 2) % 3] = coord(j);
                    mesh->positions.push_back(shape(c));
                    mesh->uvs.push_back({float(i) / float(n), float(j) / float(n)});
                }
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    // A cell's corners, one row being n + 1 vertices long: with n = 4, base 0, i =
                    // 1 and j = 2, a is 11, b 12, c 16 and d 17.
                    uint32_t a = base + uint32_t(j * (n + 1) + i), b = a + 1, c = a + uint32_t(n + 1),
                             d = c + 1;
                    // The cube is centred on the origin, so the sum of two opposite corners points
                    // outwards; only its direction matters, hence no halving.
                    const Vec3 centre = mesh->positions[a] + mesh->positions[d];
                    const Vec3 normal = Vec3::cross(mesh->positions[b] - mesh->positions[a],
                                                    mesh->positions[d] - mesh->positions[a]);
                    // The fixed axis order winds the two opposite sides the same way, so one of
                    // them faces inwards. Swapping b and c turns both triangles of the cell, which
                    // share the diagonal a to d.
                    if (Vec3::dot(normal, centre) < 0) std::swap(b, c); // outward winding
                    tris.insert(tris.end(), {a, b, d, a, d, c});
                }
        }
    mesh->setTriangles(std::move(tris));
    mesh->recalculateNormals();
    mesh->recalculateBounds();
    return mesh;
}

ClipPtr squelchClip(Engine& engine) {
    return engine.resources().getOrMake<AudioClip>("soft/squelch", [] {
        const int frames = int(0.22f * float(kAudioSampleRate));
        std::vector<float> s(static_cast<size_t>(frames));
        // A fixed seed makes the noise, and so the clip, the same on every run.
        uint32_t noise = 12345u;
        float low = 0, phase = 0;
        for (int i = 0; i < frames; ++i) {
            const float t = float(i) / float(kAudioSampleRate);
            const float u = t / 0.22f;
            // The multiplication is meant to wrap modulo 2^32, which is well defined for unsigned
            // integers and would not be for signed ones.
            noise = noise * 1664525u + 1013904223u;
            const float white = float(int32_t(noise)) / 2147483648.0f;
            // A one-pole low-pass filter: each sample closes 8 percent of the gap to the noise,
            // which takes off the hiss.
            low += (white - low) * 0.08f;
            // A falling wet pitch under filtered noise, shaped like a press.
            const float freq = 420.0f - 260.0f * u + 60.0f * std::sin(t * 90.0f);
            // Phase is counted in turns and built up step by step, so the changing pitch bends the
            // wave without jumps. Computing the sine from freq x t would make the phase leap
            // whenever freq moves.
            phase += freq / float(kAudioSampleRate);
            const float body = std::sin(6.2831853f * phase) * (0.6f + 0.4f * std::sin(t * 160.0f));
            // Rises in a straight line over the first 12 ms, then fades out; at u = 0.5 the fade
            // is about 0.33. u stays below 1, which keeps the base of the power positive.
            const float env = std::min(1.0f, t / 0.012f) * std::pow(1.0f - u, 1.6f);
            // The tone and the filtered noise each stay within 1, so the sum cannot pass (0.45 +
            // 0.9) x 0.7 = 0.945 and does not clip.
            s[size_t(i)] = (0.45f * body + 0.9f * low) * env * 0.7f;
        }
        // An exact zero at the end, so that the clip does not stop on a step, which would be heard
        // as a click.
        s.back() = 0;
        return std::make_shared<AudioClip>("squelch", 1, std::move(s));
    });
}

ClipPtr boingClip(Engine& engine) {
    return engine.resources().getOrMake<AudioClip>("soft/boing", [] {
        const float seconds = 0.5f;
        const int frames = int(seconds * float(kAudioSampleRate));
        std::vector<float> s(static_cast<size_t>(frames));
        float phase = 0;
        for (int i = 0; i < frames; ++i) {
            const float t = float(i) / float(kAudioSampleRate);
            const float u = t / seconds;
            // A spring: a gliding pitch with a vibrato that slows and fades.
            const float wobble = std::sin(t * 6.2831853f * (14.0f - 6.0f * u)) * 0.22f * (1.0f - u);
            // Before the vibrato the pitch glides from 330 Hz at the start to about 192 Hz at half
            // a second.
            const float freq = (190.0f + 140.0f * std::exp(-t * 9.0f)) * (1.0f + wobble);
            phase += freq / float(kAudioSampleRate);
            // The second sine runs an octave higher at 30 percent. Together they peak at no more
            // than 1.3, which the 0.45 below brings to 0.585.
            const float tone = std::sin(6.2831853f * phase) + 0.3f * std::sin(12.566371f * phase);
            const float env = std::min(1.0f, t / 0.006f) * std::pow(1.0f - u, 1.8f);
            s[size_t(i)] = tone * env * 0.45f;
        }
        s.back() = 0;
        return std::make_shared<AudioClip>("boing", 1, std::move(s));
    });
}

// Lays one centre vertex and then rings of equal vertex count around it, forming an open dome with
// no underside. With 28 rings and 96 segments that is 1 + 28 x 96 = 2689 vertices.
MeshPtr slimeBlob(float radius, float height, int rings, int segments, Color rim, Color middle) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "SlimeBlob";
    // Both counts are used as divisors, and fewer than three segments would enclose no area.
    rings = std::max(rings, 1);
    segments = std::max(segments, 3);
    // Steep at the rim and flat on top: halfway out the height is still about 0.88 of the full
    // one, and at t = 1 it is 0. The max keeps a negative base out of the power.
    auto lift = [&](float t) { return height * std::pow(std::max(0.0f, 1.0f - t * t), 0.45f); };
    mesh->positions.push_back({0, lift(0), 0});
    mesh->uvs.push_back({0.5f, 0.5f});
    mesh->colors.push_back(middle);
    for (int r = 1; r <= rings; ++r) {
        const float t = float(r) / float(rings);
        for (int k = 0; k < segments; ++k) {
            const float a = 6.2831853f * float(k) / float(segments);
            // A slightly uneven rim, so it reads as a poured puddle.
            const float rr =
                radius * t * (1.0f + 0.05f * std::sin(a * 3.0f) + 0.03f * std::sin(a * 7.0f + 1.0f));
            mesh->positions.push_back({std::cos(a) * rr, lift(t), std::sin(a) * rr});
            mesh->uvs.push_back({0.5f + 0.5f * t * std::cos(a), 0.5f + 0.5f * t * std::sin(a)});
            // Squaring t holds the middle colour longer: halfway out only a quarter of the rim
            // colour is mixed in.
            mesh->colors.push_back(Color::lerp(middle, rim, t * t));
        }
    }
    std::vector<uint32_t> tris;
    // Ring 0 is the single centre vertex, so ring r starts at 1 + (r - 1) x segments: with 96
    // segments, ring 2 starts at 97. The remainder sends k = segments back to 0, closing the ring
    // without a doubled seam.
    auto at = [&](int r, int k) { return r == 0 ? 0u : uint32_t(1 + (r - 1) * segments + (k % segments)); };
    auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
        const Vec3 n =
            Vec3::cross(mesh->positions[b] - mesh->positions[a], mesh->positions[c] - mesh->positions[a]);
        if (n.y < 0) std::swap(b, c); // facing up
        tris.insert(tris.end(), {a, b, c});
    };
    // The centre is joined to ring 1 by a fan; each further pair of rings is joined by quads of
    // two triangles.
    for (int k = 0; k < segments; ++k)
        add(at(0, 0), at(1, k), at(1, k + 1));
    for (int r = 1; r < rings; ++r)
        for (int k = 0; k < segments; ++k) {
            add(at(r, k), at(r + 1, k), at(r + 1, k + 1));
            add(at(r, k), at(r + 1, k + 1), at(r, k + 1));
        }
    mesh->setTriangles(std::move(tris));
    mesh->recalculateNormals();
    mesh->recalculateBounds();
    return mesh;
}

// Draws the outline from bottom to top, has it turned into a solid of revolution, then colours the
// vertices by height and ties each to the bones nearest above and below it. boneHeights must be in
// ascending order and in the mesh's own units.
MeshPtr jellyTower(float radius, float height, const std::vector<Color>& layers,
                   const std::vector<float>& boneHeights) {
    const int n = std::max(1, int(layers.size()));
    const float layer = height / float(n);
    content::Profile profile{{0, 0}};
    const int steps = 10;
    for (int l = 0; l < n; ++l) {
        // Each layer is narrower than the one below: with three layers the factors are 1, about
        // 0.89 and about 0.79.
        const float taper = 1.0f - 0.32f * float(l) / float(n);
        for (int i = 0; i <= steps; ++i) {
            // A layer's first point has the same height as the last point of the layer below, so
            // only one of them is kept.
            if (l > 0 && i == 0) continue;
            const float f = float(i) / float(steps);
            // The width swells from 0.78 at a layer's edges to 1 at its middle, which makes the
            // waists between layers.
            const float bulge = 0.78f + 0.22f * std::sin(3.1415927f * f);
            profile.push_back({radius * taper * bulge, layer * (float(l) + f)});
        }
    }
    // A rounded lid over the top layer.
    const float lid = profile.back().x;
    // A quarter ellipse. It starts at 1 because the angle 0 would repeat the last outline point,
    // and the tip is added separately so that its radius is exactly 0.
    for (int i = 1; i < 8; ++i) {
        const float a = 1.5707963f * float(i) / 8.0f;
        profile.push_back({lid * std::cos(a), height + lid * 0.4f * std::sin(a)});
    }
    profile.push_back({0, height + lid * 0.4f});
    MeshPtr mesh = content::lathe(profile, 48, {.creaseAngleDeg = 80.0f, .vByHeight = true});
    mesh->name = "JellyTower";
    // Bands reach 1e-4 past their edges, so a vertex whose height is rounded slightly off a
    // boundary is still coloured. The last band goes on to twice the height to take in the lid.
    for (int l = 0; l < n; ++l)
        content::setColorBand(*mesh, layer * float(l) - 1e-4f,
                              l + 1 == n ? height * 2 : layer * float(l + 1) + 1e-4f, layers[size_t(l)]);

    mesh->boneWeights.assign(mesh->vertexCount(), {});
    const size_t bones = boneHeights.size();
    for (size_t v = 0; v < mesh->vertexCount() && bones > 0; ++v) {
        const float y = mesh->positions[v].y;
        BoneWeight& w = mesh->boneWeights[v];
        // Finds the first bone at or above the vertex, leaving hi - 1 as the last one below it.
        size_t hi = 0;
        while (hi < bones && boneHeights[hi] < y)
            ++hi;
        // Below the first bone or above the last there is nothing to blend, so the end bone takes
        // the full weight.
        if (hi == 0 || hi == bones) {
            w.bone[0] = uint32_t(hi == 0 ? 0 : bones - 1);
            w.weight[0] = 1;
            continue;
        }
        // For bones at 0, 1 and 2 and y = 1.25, hi is 2 and f is 0.25: bone 1 gets 0.75 and bone 2
        // gets 0.25. The two weights add up to 1.
        const float f = (y - boneHeights[hi - 1]) / std::max(1e-5f, boneHeights[hi] - boneHeights[hi - 1]);
        w.bone[0] = uint32_t(hi - 1);
        w.weight[0] = 1 - f;
        w.bone[1] = uint32_t(hi);
        w.weight[1] = f;
    }
    return mesh;
}

Image jellyIcon(int size) {
    return paint::iconTile(size, Color::hex(0x86F0E6), Color::hex(0x1BB5B0), [](paint::UnitCanvas& c) {
        c.ellipse({0.5f, 0.2f}, {0.38f, 0.08f}, Color(0, 0, 0, 0.2f));
        c.ellipse({0.5f, 0.22f}, {0.38f, 0.08f},
                  Brush::linear({0, 0.3f}, {0, 0.14f}, Color::white(), Color::hex(0xCFD8DC)));
        auto body = [](Vec2 p) {
            const float wob = 0.012f * std::sin(p.y * 40.0f);
            // Distances are negative inside a shape, so subtracting 0.05 grows the polygon and
            // rounds its corners; the sine then ripples the outline by up to 0.012.
            return sdf::polygon(p, {{0.24f, 0.24f}, {0.76f, 0.24f}, {0.68f, 0.66f}, {0.32f, 0.66f}}) - 0.05f +
                   wob;
        };
        c.full(body, Brush::linear({0, 0.7f}, {0, 0.2f}, Color::hex(0xFF6FA5).withAlpha(0.95f),
                                   Color::hex(0xD81B60).withAlpha(0.95f)));
        for (float x : {0.38f, 0.5f, 0.62f})
            c.full(
                [&](Vec2 p) {
                    // The larger of two distances is the overlap of two shapes: a stripe 0.018 to
                    // either side of its line, cut off 0.03 inside the body. The outer stripes
                    // lean towards the middle as they rise, following the taper.
                    return std::max(body(p) + 0.03f,
                                    std::fabs(p.x - (x + (p.y - 0.45f) * (x - 0.5f) * -0.4f)) - 0.018f);
                },
                Color(1, 1, 1, 0.18f));
        c.ellipse({0.5f, 0.69f}, {0.2f, 0.045f}, Color::hex(0xFF9EC4));
        c.full(
            [](Vec2 p) {
                return sdf::rotatedBox(p, {0.33f, 0.46f}, {0.025f, 0.12f}, 0.025f, -8);
            },
            Color(1, 1, 1, 0.55f));
        // The green arc comes before the red circle, which is painted over it.
        c.arc({0.58f, 0.86f}, 0.1f, 180, 250, 0.014f, Color::hex(0x33691E));
        c.circle({0.5f, 0.78f}, 0.065f,
                 Brush::radial({0.48f, 0.8f}, 0.08f, Color::hex(0xFF5252), Color::hex(0xB71C1C)));
        c.circle({0.48f, 0.8f}, 0.016f, Color(1, 1, 1, 0.8f));
    });
}

Image squishyIcon(int size) {
    return paint::iconTile(size, Color::hex(0xFFD1E8), Color::hex(0xB388FF), [](paint::UnitCanvas& c) {
        c.ellipse({0.5f, 0.2f}, {0.3f, 0.06f}, Color(0, 0, 0, 0.18f));
        // A ball pressed by a fingertip: squashed, bulging at the sides.
        auto body = [](Vec2 p) { return sdf::ellipse(p, {0.5f, 0.42f}, {0.33f, 0.24f}); };
        c.full(body, Brush::radial({0.42f, 0.52f}, 0.4f, Color::hex(0xFFB3D9), Color::hex(0xE0509A)));
        c.ellipse({0.4f, 0.52f}, {0.1f, 0.05f}, Color(1, 1, 1, 0.55f));
        c.circle({0.42f, 0.42f}, 0.022f, Color::hex(0x3A2340));
        c.circle({0.58f, 0.42f}, 0.022f, Color::hex(0x3A2340));
        c.arc({0.5f, 0.39f}, 0.04f, 200, 340, 0.012f, Color::hex(0x3A2340));
        // The fingertip is painted last so that it lies over the ball it presses.
        c.full(
            [](Vec2 p) {
                return sdf::rotatedBox(p, {0.56f, 0.78f}, {0.07f, 0.13f}, 0.06f, 12);
            },
            Brush::linear({0, 0.9f}, {0, 0.66f}, Color::hex(0xFFE0C2), Color::hex(0xF4B183)));
    });
}

Image slimeIcon(int size) {
    return paint::iconTile(size, Color::hex(0xC8F7C5), Color::hex(0x2EB872), [](paint::UnitCanvas& c) {
        // A puddle of slime stretched up towards a fingertip.
        auto blob = [](Vec2 p) {
            const float puddle = sdf::ellipse(p, {0.46f, 0.36f}, {0.3f, 0.17f});
            const float strand = sdf::segment(p, {0.5f, 0.4f}, {0.66f, 0.68f}, 0.05f);
            // Blends the two distances where they are close, so the strand flows out of the puddle
            // instead of meeting it in a hard crease.
            return sdf::smoothUnite(puddle, strand, 0.09f);
        };
        c.full(blob, Brush::radial({0.42f, 0.42f}, 0.38f, Color::hex(0xB9FF66), Color::hex(0x39B54A)));
        c.ellipse({0.36f, 0.41f}, {0.1f, 0.035f}, Color(1, 1, 1, 0.6f));
        c.circle({0.57f, 0.33f}, 0.02f, Color(1, 1, 1, 0.5f));
        c.full(
            [](Vec2 p) {
                return sdf::rotatedBox(p, {0.71f, 0.8f}, {0.07f, 0.13f}, 0.06f, -20);
            },
            Brush::linear({0, 0.92f}, {0, 0.68f}, Color::hex(0xFFE0C2), Color::hex(0xF4B183)));
    });
}

Image wobblyIcon(int size) {
    return paint::iconTile(size, Color::hex(0xFFE3A8), Color::hex(0xFF8A3D), [](paint::UnitCanvas& c) {
        c.ellipse({0.5f, 0.17f}, {0.3f, 0.06f}, Color(0, 0, 0, 0.18f));
        // Three jelly layers, leaning as they wobble.
        const Color layers[] = {Color::hex(0xFF5C8A), Color::hex(0xFFC43D), Color::hex(0x4DD0E1)};
        // Painted from the bottom up, each layer over the one below. Centres go (0.5, 0.26),
        // (0.545, 0.43), (0.59, 0.6) and half-widths 0.25, 0.21, 0.17, so the stack leans right as
        // it narrows.
        for (int i = 0; i < 3; ++i) {
            const float y = 0.26f + 0.17f * float(i), x = 0.5f + 0.045f * float(i),
                        w = 0.25f - 0.04f * float(i);
            c.full(
                [=](Vec2 p) {
                    return sdf::ellipse(p, {x, y}, {w, 0.1f});
                },
                Brush::linear({0, y + 0.1f}, {0, y - 0.1f}, layers[i] * 1.1f, layers[i] * 0.8f));
            c.ellipse({x - w * 0.45f, y + 0.03f}, {w * 0.22f, 0.025f}, Color(1, 1, 1, 0.45f));
        }
        c.arc({0.22f, 0.5f}, 0.08f, 120, 240, 0.014f, Color::hex(0x8D4A00));
        c.arc({0.82f, 0.62f}, 0.08f, -60, 60, 0.014f, Color::hex(0x8D4A00));
    });
}

Image dropletsIcon(int size) {
    return paint::iconTile(size, Color::hex(0xCDE7FF), Color::hex(0x4E6CFF), [](paint::UnitCanvas& c) {
        const struct {
            Vec2 at;
            float r;
            uint32_t colour;
        } drops[] = {{{0.5f, 0.5f}, 0.13f, 0xFF4F8B},
                     {{0.32f, 0.62f}, 0.09f, 0x4FC3F7},
                     {{0.68f, 0.64f}, 0.1f, 0xFFD54F},
                     {{0.36f, 0.34f}, 0.1f, 0x81C784},
                     {{0.66f, 0.36f}, 0.085f, 0xBA68C8}};
        for (const auto& d : drops) {
            const Color col = Color::hex(d.colour);
            c.circle(d.at, d.r,
                     Brush::radial(d.at + Vec2{-d.r * 0.3f, d.r * 0.3f}, d.r * 1.3f, Color::white(), col));
            // Offset and size scale with the radius, so every drop seems lit from the same upper
            // left. The spot ends about 0.72 r from the centre, well inside the drop.
            c.circle(d.at + Vec2{-d.r * 0.35f, d.r * 0.35f}, d.r * 0.22f, Color(1, 1, 1, 0.75f));
        }
    });
}

} // namespace fb::Softbodies
