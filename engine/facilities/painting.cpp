/*
 * Turns a held pointer into paint on a mesh's texture. PaintBrush::onFrame() casts a ray, asks the
 * canvas it hits for the texture coordinate through uvAt(), and lays dabs with paint() from the
 * previous point to the new one. The canvas edits the pixels of one shared texture in place and
 * marks it changed afterwards. That texture must exist first, so onCreate() makes one unless
 * resize() already has.
 */
#include "engine/facilities/painting.h"

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"

#include <algorithm>
#include <cmath>

namespace fb {

void PaintableTexture::onCreate() {
    if (!m_texture) resize(256, 256);
}

void PaintableTexture::resize(int w, int h) {
    // Each resize makes a new texture, so earlier paint is lost and the material has to be pointed
    // at the new one below. Sizes under 1 become 1.
    m_texture = std::make_shared<Texture>(Image(std::max(1, w), std::max(1, h)), "paint layer");
    m_texture->filter = TextureFilter::Linear;
    clear();
    if (auto* r = object().get<MeshRenderer>()) {
        MaterialPtr m = r->material();
        if (m) m->mainTexture = m_texture;
    }
}

void PaintableTexture::clear() {
    if (!m_texture) return;
    Image& img = m_texture->editImage();
    if (base.empty()) {
        img.fill(Color::white());
    } else {
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                // Picks one base pixel without blending: with a layer 256 wide and a base 64 wide,
                // x = 200 reads column 200 * 64 / 256 = 50. paintedShare() must use the same
                // mapping.
                const int bx = x * base.width / img.width, by = y * base.height / img.height;
                std::copy_n(base.pixel(bx, by), 4,
                            &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4]);
            }
    }
    m_texture->markChanged();
}

bool PaintableTexture::paint(Vec2 uv, float radius, Color color, float hardness) {
    if (!m_texture) return false;
    Image& img = m_texture->editImage();
    // The radius is scaled by the width on both axes, so a dab is round in pixels even on an
    // oblong image. It never shrinks below half a pixel.
    const float r = std::max(0.5f, radius * float(img.width));
    const float cx = uv.x * float(img.width), cy = uv.y * float(img.height);
    const int x0 = std::max(0, int(std::floor(cx - r))), x1 = std::min(img.width - 1, int(std::ceil(cx + r)));
    const int y0 = std::max(0, int(std::floor(cy - r))),
              y1 = std::min(img.height - 1, int(std::ceil(cy + r)));
    // A dab wholly outside the image leaves an empty range after clipping.
    if (x0 > x1 || y0 > y1) return false;
    const float inner = r * std::clamp(hardness, 0.0f, 1.0f);
    bool touched = false;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            if (d >= r) continue;
            // Strength is full up to the inner radius, then falls evenly to 0 at the rim. With r =
            // 10 and hardness 0.7 the inner radius is 7, so a pixel 8.5 away gets half.
            const float a = d <= inner ? 1.0f : 1.0f - (d - inner) / std::max(1e-4f, r - inner);
            Color c = color;
            c.a *= a;
            img.blend(x, y, c);
            touched = true;
        }
    if (touched) m_texture->markChanged();
    return touched;
}

bool PaintableTexture::uvAt(Vec3 worldPoint, Vec2& uv) const {
    auto* r = object().get<MeshRenderer>();
    const Mesh* mesh = r ? r->mesh.get() : nullptr;
    if (!mesh || mesh->uvs.size() != mesh->positions.size()) return false;
    const Vec3 p = transform().inverseTransformPoint(worldPoint);
    float best = INFINITY;
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
        const auto& tris = mesh->triangles(s);
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            const Vec3 a = mesh->positions[tris[i]], b = mesh->positions[tris[i + 1]],
                       c = mesh->positions[tris[i + 2]];
            // Barycentric weights of p projected on the triangle's plane, clamped into it.
            const Vec3 e0 = b - a, e1 = c - a, e2 = p - a;
            const float d00 = Vec3::dot(e0, e0), d01 = Vec3::dot(e0, e1), d11 = Vec3::dot(e1, e1);
            const float d20 = Vec3::dot(e2, e0), d21 = Vec3::dot(e2, e1), den = d00 * d11 - d01 * d01;
            // The divisor is four times the squared area, so triangles with almost no area are
            // skipped.
            if (std::fabs(den) < 1e-12f) continue;
            float v = (d11 * d20 - d01 * d21) / den, w = (d00 * d21 - d01 * d20) / den;
            // v is clamped first and w into what it leaves, so the weights stay non-negative and
            // sum to 1: v = 0.7 and w = 0.6 become 0.7 and 0.3, with u = 0.
            v = std::clamp(v, 0.0f, 1.0f);
            w = std::clamp(w, 0.0f, 1.0f - v);
            const float u = 1.0f - v - w;
            const Vec3 q = a * u + b * v + c * w;
            const float dist = (q - p).sqrLength();
            if (dist < best) {
                best = dist;
                uv = mesh->uvs[tris[i]] * u + mesh->uvs[tris[i + 1]] * v + mesh->uvs[tris[i + 2]] * w;
            }
        }
    }
    return best < INFINITY;
}

float PaintableTexture::paintedShare() const {
    if (!m_texture) return 0;
    const Image& img = m_texture->image();
    size_t changed = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.pixel(x, y);
            uint8_t ref[4] = {255, 255, 255, 255};
            const uint8_t* b = ref;
            if (!base.empty()) b = base.pixel(x * base.width / img.width, y * base.height / img.height);
            // One differing byte out of four is enough to count the pixel.
            changed += !std::equal(p, p + 4, b);
        }
    return float(changed) / float(std::max<size_t>(1, size_t(img.width) * size_t(img.height)));
}

void PaintBrush::onFrame() {
    PaintableTexture* canvas = target.get();
    const Input& input = engine().input();
    if (!canvas || !input.pointerHeld()) {
        m_stroking = false;
        return;
    }
    Camera* cam = Camera::main(engine());
    RaycastHit hit;
    Vec2 uv;
    // The order matters, as each test uses what the earlier ones produced. A miss ends the stroke,
    // so coming back onto the canvas starts afresh instead of drawing a line across the gap.
    if (!cam ||
        !Physics3D::of(engine()).raycast(cam->screenPointToRay(input.pointerPosition()), hit, maxDistance,
                                         mask) ||
        hit.object != &canvas->object() || !canvas->uvAt(hit.point, uv)) {
        m_stroking = false;
        return;
    }
    if (!m_stroking) m_dabs = 0;
    const float step = std::max(1e-4f, radius * spacing);
    const Vec2 from = m_stroking ? m_last : uv;
    // With radius 0.04 and spacing 0.35 a step is 0.014, so a move of 0.05 takes 4 dabs. A new
    // stroke has no distance and still gets one; beyond 256 the dabs spread further apart.
    const int n = std::clamp(int(std::ceil(Vec2::distance(from, uv) / step)), 1, 256);
    // Counting from 1 skips the starting point, painted last frame, and ends on uv itself.
    for (int i = 1; i <= n; ++i) {
        canvas->paint(from + (uv - from) * (float(i) / float(n)), radius, color, hardness);
        ++m_dabs;
    }
    m_last = uv;
    m_stroking = true;
}

} // namespace fb
