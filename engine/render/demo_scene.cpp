/*
 * Builds simple meshes in code and arranges them into a small lit scene with a camera, a sun, a
 * floor and five shapes. Each mesh builder first appends positions, normals and texture
 * coordinates, then adds triangles through tri, which reads those positions to settle the winding,
 * and ends with finish. buildRenderDemo then gives each mesh its own object and material. The
 * builders share no state, so each call yields a new mesh.
 */
#include "engine/render/demo_scene.h"

#include "engine/core/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"

namespace fb::demo {

namespace {
// Appends a triangle whose front (clockwise) side faces `outward`.
void tri(Mesh& m, uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    auto& t = m.triangles();
    // The cross product of two edges shows which way the order a, b, c faces; if that is against
    // outward, swapping b and c turns the triangle over. Callers can therefore pass corners in
    // either order, but the positions must already be in the mesh. A dot product of zero keeps the
    // order given.
    Vec3 n = Vec3::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (Vec3::dot(n, outward) < 0) std::swap(b, c);
    t.push_back(a);
    t.push_back(b);
    t.push_back(c);
}

// Call this last, after the vertices and triangles are in. The four builders below pass false
// because they write their own normals, which a recalculation would replace.
MeshPtr finish(MeshPtr m, bool smooth) {
    if (smooth) m->recalculateNormals();
    m->recalculateBounds();
    m->markChanged();
    return m;
}
} // namespace

MeshPtr cube(float size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cube";
    const float h = size * 0.5f;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // u must not be parallel to n, or the cross product for v would be zero. The two y faces
        // therefore use the x axis and the other four use y.
        Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 v = Vec3::cross(n, u);
        uint32_t base = uint32_t(m->positions.size());
        const float s[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (auto& k : s) {
            // Every face gets its own four corners, 24 in all, because a corner shared by three
            // faces needs three normals. For n = +x, u = +y and v = +z, so the first corner is (h,
            // -h, -h).
            m->positions.push_back((n + u * k[0] + v * k[1]) * h);
            m->normals.push_back(n);
            m->uvs.push_back({k[0] * 0.5f + 0.5f, k[1] * 0.5f + 0.5f});
        }
        tri(*m, base, base + 1, base + 2, n);
        tri(*m, base, base + 2, base + 3, n);
    }
    return finish(m, false);
}

MeshPtr plane(float size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    const float h = size * 0.5f;
    m->positions = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    m->normals.assign(4, Vec3::up());
    m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The corners run round the square, so the two triangles share the diagonal from 0 to 2.
    tri(*m, 0, 1, 2, Vec3::up());
    tri(*m, 0, 2, 3, Vec3::up());
    return finish(m, false);
}

MeshPtr sphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    for (int r = 0; r <= rings; ++r) {
        float v = float(r) / float(rings);
        float phi = v * kPi;
        // Runs one step past the last segment: the final column repeats the first position but has
        // u = 1. Without it the closing strip would run the texture backwards to u = 0. Both
        // counts are divisors, so neither may be zero.
        for (int s = 0; s <= segments; ++s) {
            float u = float(s) / float(segments);
            float th = u * 2 * kPi;
            Vec3 n{std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th)};
            m->positions.push_back(n * radius);
            m->normals.push_back(n);
            m->uvs.push_back({u, v});
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = uint32_t(r) * row + uint32_t(s), b = a + 1, c = a + row, d = c + 1;
            Vec3 out = (m->positions[a] + m->positions[d]) * 0.5f;
            // At the poles a whole row collapses to one point: a and b coincide in the first ring,
            // c and d in the last. The triangle that would have no area is left out, so 32
            // segments and 20 rings give 1280 - 64 = 1216 triangles.
            if (r > 0) tri(*m, a, b, d, out);
            if (r < rings - 1) tri(*m, a, d, c, out);
        }
    return finish(m, false);
}

MeshPtr cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    const float h = height * 0.5f;
    for (int s = 0; s <= segments; ++s) {
        float u = float(s) / float(segments), th = u * 2 * kPi;
        Vec3 n{std::cos(th), 0, std::sin(th)};
        m->positions.push_back(n * radius + Vec3{0, -h, 0});
        m->positions.push_back(n * radius + Vec3{0, h, 0});
        m->normals.push_back(n);
        m->normals.push_back(n);
        m->uvs.push_back({u, 0});
        m->uvs.push_back({u, 1});
    }
    for (int s = 0; s < segments; ++s) {
        // Side vertices come in bottom and top pairs, so a and b are one edge of the strip and c
        // and d the next.
        uint32_t a = uint32_t(s) * 2, b = a + 1, c = a + 2, d = a + 3;
        Vec3 out = m->positions[a] + m->positions[d];
        out.y = 0;
        tri(*m, a, c, d, out);
        tri(*m, a, d, b, out);
    }
    // Caps need their own rim vertices, since their normals point along y and the side's point
    // outwards. Rim vertex s sits at centre + 1 + s, and passing n to tri lets one loop serve both
    // caps.
    for (float y : {-h, h}) { // caps
        Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
        uint32_t centre = uint32_t(m->positions.size());
        m->positions.push_back({0, y, 0});
        m->normals.push_back(n);
        m->uvs.push_back({0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            float th = float(s) / float(segments) * 2 * kPi;
            m->positions.push_back({std::cos(th) * radius, y, std::sin(th) * radius});
            m->normals.push_back(n);
            m->uvs.push_back({0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)});
        }
        for (int s = 0; s < segments; ++s)
            tri(*m, centre, centre + 1 + uint32_t(s), centre + 2 + uint32_t(s), n);
    }
    return finish(m, false);
}

} // namespace fb::demo

namespace fb {

void buildRenderDemo(Scene& scene) {
    auto& camObj = scene.createObject("Main Camera");
    camObj.setTag("MainCamera");
    camObj.transform().setPosition({0, 4.2f, -8.5f});
    // Aim after placing the camera, because the direction depends on where it stands.
    camObj.transform().lookAt({0, 0.6f, 0});
    auto& cam = camObj.add<Camera>();
    cam.clearColor = Color::hex(0x9fd3f0);
    cam.fieldOfView = 50;

    auto& sun = scene.createObject("Sun");
    sun.transform().setEulerAngles({48, -35, 0});
    auto& light = sun.add<Light>();
    light.color = Color::hex(0xfff4e0);
    light.intensity = 0.9f;
    light.shadows = LightShadows::Soft;

    auto add = [&](const char* name, MeshPtr mesh, Color c, Vec3 pos, Vec3 euler = {}, float gloss = 0.35f) {
        auto& o = scene.createObject(name);
        o.transform().setPosition(pos);
        o.transform().setEulerAngles(euler);
        auto& r = o.add<MeshRenderer>();
        r.mesh = std::move(mesh);
        // A new material for each object, so changing one colour or gloss leaves the others alone.
        auto m = Material::make("lit", c);
        m->name = name;
        m->setFloat("_Glossiness", gloss);
        r.setSharedMaterial(m);
        return &o;
    };
    add("Floor", demo::plane(60), Color::hex(0xd8cdbb), {0, 0, 0}, {}, 0.05f);
    // The floor is at y = 0 and each shape's y is half its height, so it rests on it: 1.3 / 2 =
    // 0.65 here, 1.6 / 2 = 0.8 for the cylinder, and the radius for spheres. Change size and y
    // together; the turns are about y only, which keeps the contact.
    add("Red Cube", demo::cube(1.3f), Color::hex(0xe84a5f), {-2.2f, 0.65f, 0.4f}, {0, 25, 0});
    add("Blue Sphere", demo::sphere(0.8f, 32, 20), Color::hex(0x3f88c5), {0, 0.8f, 0.9f}, {}, 0.7f);
    add("Yellow Cylinder", demo::cylinder(0.55f, 1.6f, 32), Color::hex(0xffc145), {2.2f, 0.8f, 0.2f});
    add("Green Cube", demo::cube(0.7f), Color::hex(0x2ec4b6), {1.0f, 0.35f, -1.6f}, {0, -15, 0});
    add("Pink Sphere", demo::sphere(0.45f), Color::hex(0xff8fab), {-0.9f, 0.45f, -1.8f}, {}, 0.6f);
}

} // namespace fb
