#include "softbodies/soft_look.h"

#include "engine/content/shapes.h"
#include "engine/core/engine.h"

#include <cmath>
#include <vector>

namespace fb::Softbodies {

namespace {

using paint::Brush;
namespace sdf = content::sdf;

} // namespace

MeshPtr gummyCube(float size, int divisions, float roundness) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "GummyCube";
    const int n = divisions < 1 ? 1 : divisions;
    auto coord = [n](int i) { return -1.0f + 2.0f * float(i) / float(n); };
    auto shape = [&](Vec3 c) { return Vec3::lerp(c, c.normalized(), roundness) * (size * 0.5f); };
    std::vector<uint32_t> tris;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            const uint32_t base = uint32_t(mesh->positions.size());
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i) {
                    Vec3 c;
                    float* v = &c.x;
                    v[axis] = side;
                    v[(axis + 1) % 3] = coord(i);
                    v[(axis + 2) % 3] = coord(j);
                    mesh->positions.push_back(shape(c));
                    mesh->uvs.push_back({float(i) / float(n), float(j) / float(n)});
                }
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    uint32_t a = base + uint32_t(j * (n + 1) + i), b = a + 1, c = a + uint32_t(n + 1),
                             d = c + 1;
                    const Vec3 centre = mesh->positions[a] + mesh->positions[d];
                    const Vec3 normal = Vec3::cross(mesh->positions[b] - mesh->positions[a],
                                                    mesh->positions[d] - mesh->positions[a]);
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
        uint32_t noise = 12345u;
        float low = 0, phase = 0;
        for (int i = 0; i < frames; ++i) {
            const float t = float(i) / float(kAudioSampleRate);
            const float u = t / 0.22f;
            noise = noise * 1664525u + 1013904223u;
            const float white = float(int32_t(noise)) / 2147483648.0f;
            low += (white - low) * 0.08f;
            // A falling wet pitch under filtered noise, shaped like a press.
            const float freq = 420.0f - 260.0f * u + 60.0f * std::sin(t * 90.0f);
            phase += freq / float(kAudioSampleRate);
            const float body = std::sin(6.2831853f * phase) * (0.6f + 0.4f * std::sin(t * 160.0f));
            const float env = std::min(1.0f, t / 0.012f) * std::pow(1.0f - u, 1.6f);
            s[size_t(i)] = (0.45f * body + 0.9f * low) * env * 0.7f;
        }
        s.back() = 0;
        return std::make_shared<AudioClip>("squelch", 1, std::move(s));
    });
}

Image jellyIcon(int size) {
    return paint::iconTile(size, Color::hex(0x86F0E6), Color::hex(0x1BB5B0), [](paint::UnitCanvas& c) {
        c.ellipse({0.5f, 0.2f}, {0.38f, 0.08f}, Color(0, 0, 0, 0.2f));
        c.ellipse({0.5f, 0.22f}, {0.38f, 0.08f},
                  Brush::linear({0, 0.3f}, {0, 0.14f}, Color::white(), Color::hex(0xCFD8DC)));
        auto body = [](Vec2 p) {
            const float wob = 0.012f * std::sin(p.y * 40.0f);
            return sdf::polygon(p, {{0.24f, 0.24f}, {0.76f, 0.24f}, {0.68f, 0.66f}, {0.32f, 0.66f}}) - 0.05f +
                   wob;
        };
        c.full(body, Brush::linear({0, 0.7f}, {0, 0.2f}, Color::hex(0xFF6FA5).withAlpha(0.95f),
                                   Color::hex(0xD81B60).withAlpha(0.95f)));
        for (float x : {0.38f, 0.5f, 0.62f})
            c.full(
                [&](Vec2 p) {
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
        c.full(
            [](Vec2 p) {
                return sdf::rotatedBox(p, {0.56f, 0.78f}, {0.07f, 0.13f}, 0.06f, 12);
            },
            Brush::linear({0, 0.9f}, {0, 0.66f}, Color::hex(0xFFE0C2), Color::hex(0xF4B183)));
    });
}

} // namespace fb::Softbodies
