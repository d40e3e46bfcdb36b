/*
 * Tests cutting a mesh by a plane into an upper and a lower hull, each closed by a cap. The two
 * helpers turn geometry into numbers: volume shows whether material was lost or added, and
 * openEdges shows whether a surface has holes or flipped triangles. The first tests call sliceMesh
 * on bare meshes in local space; the last one cuts a rotated and scaled scene object with a world
 * plane and builds objects from the hulls.
 */
#include "engine/facilities/mesh_slicer.h"

#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

namespace fb {
namespace {

/// Signed volume of a closed mesh whose front faces point outwards.
double volume(const Mesh& m) {
    double v = 0;
    for (int s = 0; s < m.subMeshCount(); ++s) {
        const auto& t = m.triangles(s);
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            const Vec3 a = m.positions[t[i]], b = m.positions[t[i + 1]], c = m.positions[t[i + 2]];
            // Each triangle forms a tetrahedron with the origin, signed by its winding, and the
            // parts outside the mesh cancel. For a unit cube centred on the origin each face gives
            // 1 * 0.5 / 3 = 1/6, and six faces give 1.
            v += double(Vec3::dot(a, Vec3::cross(b, c))) / 6.0;
        }
    }
    return v;
}

/// Edges of the mesh, with positions welded, that are not matched by an edge
/// running the other way: zero for a closed, consistently wound surface.
int openEdges(const Mesh& m) {
    auto key = [](Vec3 p) {
        // Rounding to a grid of 1e-4 makes vertices that were duplicated for separate normals or
        // uvs share one key: 0.5 and 0.50002 both become 5000.
        auto q = [](float f) { return long(std::lround(f * 1e4f)); };
        return std::tuple{q(p.x), q(p.y), q(p.z)};
    };
    using Key = decltype(key(Vec3{}));
    std::map<std::pair<Key, Key>, int> edges;
    for (int s = 0; s < m.subMeshCount(); ++s) {
        const auto& t = m.triangles(s);
        for (size_t i = 0; i + 2 < t.size(); i += 3)
            for (int k = 0; k < 3; ++k) {
                // The modulo wraps the third corner back to the first, giving the edges 0-1, 1-2
                // and 2-0.
                const Key a = key(m.positions[t[i + size_t(k)]]),
                          b = key(m.positions[t[i + size_t(k + 1) % 3]]);
                // Both ends fell on the same grid point, so the edge has no length after welding
                // and nothing to pair with.
                if (a == b) continue;
                // A neighbour wound the same way runs this edge from b to a, which brings both
                // counters back to zero. Two triangles running it in the same direction add up
                // instead and are reported.
                ++edges[{a, b}];
                --edges[{b, a}];
            }
    }
    int open = 0;
    for (const auto& [edge, n] : edges)
        open += std::abs(n);
    // One unmatched edge leaves +1 under one key and -1 under its reverse, hence the halving.
    return open / 2;
}

struct Cut {
    const char* name;
    MeshPtr mesh;
    // The normal need not have unit length; several cases below pass longer ones.
    Vec3 point, normal;
};

TEST(MeshSlicer, HullsAreClosedAndKeepTheVolume) {
    // The cases include planes through existing vertices, where a corner belongs to neither side.
    // With normal (1, 0, -1) through the centre, the four corners with x equal to z lie exactly on
    // the plane.
    const Cut cuts[] = {
        {"cube, straight", content::cube(1), {0.1f, 0, 0}, {1, 0, 0}},
        {"cube, oblique", content::cube(1), {0, 0.05f, 0}, {0.3f, 1, -0.45f}},
        {"cube, along a diagonal through four corners", content::cube(1), {0, 0, 0}, {1, 0, -1}},
        {"cube, one corner on the plane", content::cube(1), {-0.5f, 0.5f, 0.5f}, {1, 2, 3}},
        {"box, near the end", content::box({3, 1, 1.5f}), {1.3f, 0, 0}, {1, 0.02f, 0}},
        {"sphere", content::sphere(0.8f, 24, 12), {0.2f, 0.1f, 0}, {1, 1, 0}},
        {"capped cylinder, across", content::cylinder(0.3f, 2, 20), {0, 0.4f, 0}, {0.2f, 1, 0}},
        {"capped cylinder, along its axis", content::cylinder(0.3f, 2, 20), {0.05f, 0, 0}, {1, 0, 0}},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.name);
        auto hull = slicer::sliceMesh(*c.mesh, c.point, c.normal);
        ASSERT_TRUE(hull);
        EXPECT_EQ(openEdges(*c.mesh), 0); // the fixture itself is closed
        EXPECT_EQ(openEdges(*hull->upper), 0);
        EXPECT_EQ(openEdges(*hull->lower), 0);
        const double whole = volume(*c.mesh), up = volume(*hull->upper), down = volume(*hull->lower);
        EXPECT_GT(up, 0);
        EXPECT_GT(down, 0);
        // The tolerance scales with the whole volume, so large and small meshes are held to the
        // same relative error.
        EXPECT_NEAR(up + down, whole, 1e-4 * whole);

        // Each hull lies on its side of the plane, and its cap is the last sub-mesh.
        const Vec3 n = c.normal.normalized();
        // With a unit normal the dot product is a distance from the plane, so 1e-4 is a slack in
        // length.
        for (Vec3 p : hull->upper->positions)
            EXPECT_GE(Vec3::dot(p - c.point, n), -1e-4f);
        for (Vec3 p : hull->lower->positions)
            EXPECT_LE(Vec3::dot(p - c.point, n), 1e-4f);
        EXPECT_EQ(hull->upper->subMeshCount(), c.mesh->subMeshCount() + 1);
        EXPECT_FALSE(hull->upper->triangles(hull->upper->subMeshCount() - 1).empty());
    }
}

TEST(MeshSlicer, PlanesThatMissOrOnlyTouchGiveNothing) {
    auto cube = content::cube(1);
    // Touching is not cutting: for the corner case the dot product with (1, 2, 3) peaks at 0.5 + 1
    // + 1.5 = 3, reached at that single corner, so one side would be empty.
    const std::tuple<const char*, Vec3, Vec3> planes[] = {
        {"beside the mesh", {3, 0, 0}, {1, 0, 0}},     {"on a face", {0, 0.5f, 0}, {0, 1, 0}},
        {"along an edge", {0.5f, 0.5f, 0}, {1, 1, 0}}, {"at a corner", {0.5f, 0.5f, 0.5f}, {1, 2, 3}},
        {"no normal", {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& [name, point, normal] : planes) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(slicer::sliceMesh(*cube, point, normal));
    }
    EXPECT_FALSE(slicer::sliceMesh(Mesh{}, {}, {0, 1, 0}));
}

TEST(MeshSlicer, CutFacesGetUnitNormalsAndUvsAndTheCapFacesOut) {
    auto cube = content::cube(1);
    const Vec3 n = Vec3{1, 1, 0}.normalized();
    auto hull = slicer::sliceMesh(*cube, {0.1f, 0, 0}, n);
    ASSERT_TRUE(hull);
    for (const MeshPtr& m : {hull->upper, hull->lower}) {
        ASSERT_EQ(m->normals.size(), m->positions.size());
        ASSERT_EQ(m->uvs.size(), m->positions.size());
        for (Vec3 v : m->normals)
            EXPECT_NEAR(v.length(), 1.0f, 1e-4f);
        for (Vec2 uv : m->uvs) {
            EXPECT_GE(uv.x, -1e-4f);
            EXPECT_LE(uv.x, 1 + 1e-4f);
            EXPECT_GE(uv.y, -1e-4f);
            EXPECT_LE(uv.y, 1 + 1e-4f);
        }
        // Every cap triangle is front-facing towards the side it was cut from.
        const Vec3 out = m == hull->upper ? n * -1.0f : n;
        // The upper hull lies on the +n side, so its cap looks along -n; the lower hull's cap
        // looks along +n.
        const auto& cap = m->triangles(m->subMeshCount() - 1);
        ASSERT_FALSE(cap.empty());
        for (size_t i = 0; i < cap.size(); i += 3) {
            const Vec3 a = m->positions[cap[i]], b = m->positions[cap[i + 1]], c = m->positions[cap[i + 2]];
            // The cross product's length is twice the triangle's area, so the small negative slack
            // admits slivers with almost no area.
            EXPECT_GE(Vec3::dot(Vec3::cross(b - a, c - a), out), -1e-6f);
            EXPECT_NEAR(Vec3::dot(m->normals[cap[i]], out), 1.0f, 1e-5f);
        }
    }
    // The cut side faces keep their flat normals: the cube's +x face stays +x.
    bool plusX = false;
    // The upper hull holds the cube's +x side, so at least one vertex normal must still point
    // there.
    for (Vec3 v : hull->upper->normals)
        plusX |= Vec3::dot(v, Vec3::right()) > 0.999f;
    EXPECT_TRUE(plusX);
}

TEST(MeshSlicer, HullObjectsSitWhereTheCutObjectWasWithItsMaterialsAndTheCrossSection) {
    test::TestEngine t;
    t.step();
    Scene& scene = t.scene();
    auto& loaf = scene.createObject("Loaf");
    loaf.transform().setPosition({2, 1, -3});
    loaf.transform().setEulerAngles({0, 0, 90}); // the loaf's local +x now points along world +y
    // Scaling acts along the local axes before the rotation, so the doubled length ends up along
    // world y.
    loaf.transform().setLocalScale({2, 1, 1});
    auto& r = loaf.add<MeshRenderer>();
    r.mesh = content::cube(1);
    auto crust = content::litMaterial(t.engine(), Color::hex(0xC27B3A));
    auto crumb = content::litMaterial(t.engine(), Color::hex(0xFFF1D0));
    r.setSharedMaterial(crust);

    // A world plane at y = 1.5 cuts the loaf (world y from 0 to 2) across its long axis.
    auto hull = slicer::slice(loaf, {0, 1.5f, 0}, {0, 1, 0}, crumb);
    ASSERT_TRUE(hull);
    SceneObject& top = hull->createUpperHull(loaf, nullptr); // falls back to the slice's material
    SceneObject& rest = hull->createLowerHull(loaf, crumb);
    for (SceneObject* piece : {&top, &rest}) {
        EXPECT_EQ(piece->transform().position(), loaf.transform().position());
        EXPECT_LT(Quat::angle(piece->transform().rotation(), loaf.transform().rotation()), 0.01f);
        EXPECT_EQ(piece->transform().lossyScale(), loaf.transform().lossyScale());
        auto* pr = piece->get<MeshRenderer>();
        ASSERT_TRUE(pr);
        // One material for the cube's single sub-mesh and one for the cap, in sub-mesh order.
        ASSERT_EQ(pr->materials.size(), 2u);
        EXPECT_EQ(pr->materials[0], crust);
        EXPECT_EQ(pr->materials[1], crumb);
        EXPECT_FALSE(piece->get<BoxCollider>());
    }
    for (Vec3 p : top.get<MeshRenderer>()->mesh->positions)
        EXPECT_GE(top.transform().transformPoint(p).y, 1.5f - 1e-4f);
    for (Vec3 p : rest.get<MeshRenderer>()->mesh->positions)
        EXPECT_LE(rest.transform().transformPoint(p).y, 1.5f + 1e-4f);
    // A quarter of the loaf's length is above the plane.
    EXPECT_NEAR(volume(*hull->upper) / volume(*r.mesh), 0.25, 1e-4);

    // The loaf ends at y = 2, so a plane at y = 5 misses it; the second object has no mesh to cut.
    EXPECT_FALSE(slicer::slice(loaf, {0, 5, 0}, {0, 1, 0}, crumb));
    EXPECT_FALSE(slicer::slice(scene.createObject("Empty"), {0, 0, 0}, {0, 1, 0}, crumb));
}

} // namespace
} // namespace fb
