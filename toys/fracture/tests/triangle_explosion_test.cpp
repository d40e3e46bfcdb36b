/*
 * Checks the triangle burst on small meshes whose pieces can be counted by hand. Most tests build
 * a Burst, which sets up one breakable object in its own engine, then call split() to start the
 * sequence and step over its one-frame wait. They then compare Triangles with the source mesh: the
 * number, order, geometry, names and materials of the pieces. The others cover repeated hits,
 * tidying away, skinned objects and an object without a mesh.
 */
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh.h"
#include "tests/support/engine_fixture.h"
#include "toys/fracture/triangle_explosion.h"

#include <gtest/gtest.h>

namespace fb::fracture {
namespace {

/// A cube (12 triangles, one sub-mesh) at (1, 2, 3), turned 30 degrees, with a box collider.
SceneObject& breakable(Scene& scene, MeshPtr mesh, int pieces) {
    auto& o = scene.createObject("Breakable");
    o.transform().setPosition({1, 2, 3});
    o.transform().setEulerAngles({0, 30, 0});
    auto& r = o.add<MeshRenderer>();
    r.mesh = std::move(mesh);
    // Two materials although a plain cube has one sub-mesh: the second is used once a test splits
    // the index list in two.
    r.setSharedMaterials({content::litMaterial(scene.engine(), Color::hex(0xFF0000), 0.5f),
                          content::litMaterial(scene.engine(), Color::hex(0x00FF00), 0.5f)});
    o.add<BoxCollider>();
    o.add<TriangleExplosion>().NoOfPieces = pieces;
    return o;
}

// Owns the engine, so object and te stay usable as long as the Burst does and the object is not
// destroyed. The mesh may be null, which gives an object with nothing to burst.
struct Burst {
    test::TestEngine t;
    SceneObject* object = nullptr;
    TriangleExplosion* te = nullptr;
    explicit Burst(MeshPtr mesh, int pieces) : t([mesh, pieces](Scene& s) { breakable(s, mesh, pieces); }) {
        t.step();
        object = t.find("Breakable");
        te = object->get<TriangleExplosion>();
    }
    void split() {
        // Starting the sequence runs it up to its first wait, so the collider is still on and no
        // piece exists until the step below.
        te->startSequence(te->SplitMesh(true));
        t.step(); // the one-frame wait
    }
};

TEST(TriangleExplosion, BurstsTheFirstShareOfEachIndexListAndHidesTheObject) {
    struct Case {
        int noOfPieces;
        size_t pieces;
    };
    // The cube has 36 indices. Divisor 5 gives a limit of 36 / 5 = 7, and the triangles starting
    // at 0, 3 and 6 lie below it, so 3 burst. Divisor 13 gives a limit of 2, which still admits
    // the one at 0, while 37 gives 0 and admits none. Zero and negative divisors burst nothing.
    for (const Case c : {Case{1, 12}, Case{2, 6}, Case{3, 4}, Case{5, 3}, Case{12, 1}, Case{13, 1},
                         Case{37, 0}, Case{0, 0}, Case{-2, 0}}) {
        SCOPED_TRACE(c.noOfPieces);
        Burst b(content::cube(1), c.noOfPieces);
        EXPECT_EQ(b.te->pieceCount(), int(c.pieces));
        b.split();
        EXPECT_EQ(b.te->Triangles.size(), c.pieces);
        // Hiding doesn't depend on the number of pieces: it holds for the cases with none as well.
        EXPECT_FALSE(b.object->get<MeshRenderer>()->enabled());
        EXPECT_FALSE(b.object->get<BoxCollider>()->enabled());
        EXPECT_TRUE(b.object->activeSelf()); // stays, invisible
        EXPECT_EQ(b.t.errors(), 0);
    }
}

TEST(TriangleExplosion, PiecesAreTheTrianglesInOrderSeenFromBothSides) {
    const MeshPtr cube = content::cube(1);
    Burst b(cube, 2);
    b.split();
    ASSERT_EQ(b.te->Triangles.size(), 6u);
    const auto& L = cube->triangles();
    // With divisor 2 the limit is 18, so the pieces are triangles 0 to 5, and piece t uses the
    // indices from t * 3 on.
    for (size_t t = 0; t < 6; ++t) {
        SCOPED_TRACE(t);
        SceneObject& o = *b.te->Triangles[t];
        EXPECT_EQ(o.name(), "Triangle " + std::to_string(t));
        EXPECT_EQ(o.layer(), kParticleLayer);
        // A quaternion and its negative are the same turn, hence the absolute value of the dot
        // product.
        EXPECT_NEAR(std::abs(Quat::dot(o.transform().rotation(), b.object->transform().rotation())), 1.0f,
                    1e-4f);
        EXPECT_LT((o.transform().position() - b.object->transform().position()).length(), 1e-4f);
        const Mesh& m = *o.get<MeshRenderer>()->mesh;
        ASSERT_EQ(m.positions.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            // Compared without a transform: a piece keeps the mesh's local coordinates and gets
            // its place from the object's position and rotation.
            EXPECT_EQ(m.positions[k], cube->positions[L[t * 3 + k]]);
            EXPECT_EQ(m.normals[k], cube->normals[L[t * 3 + k]]);
            EXPECT_EQ(m.uvs[k], cube->uvs[L[t * 3 + k]]);
        }
        // The second triple is the same triangle wound the other way, which makes the piece
        // visible from behind.
        EXPECT_EQ(m.triangles(), (std::vector<uint32_t>{0, 1, 2, 2, 1, 0}));
        ASSERT_NE(o.get<BoxCollider>(), nullptr);
        EXPECT_GT(o.get<BoxCollider>()->size.x * o.get<BoxCollider>()->size.y * o.get<BoxCollider>()->size.z,
                  0.0f); // a solid box even around a flat triangle
        EXPECT_NE(o.get<RigidBody>(), nullptr);
    }
}

TEST(TriangleExplosion, NamesRestartAndMaterialsFollowEachSubMesh) {
    auto mesh = content::cube(1);
    // A copy, because the next line replaces the list it was read from.
    std::vector<uint32_t> all = mesh->triangles();
    mesh->setTriangles({all.begin(), all.begin() + 12}, 0); // 4 triangles
    mesh->setTriangles({all.begin() + 12, all.end()}, 1);   // 8 triangles
    Burst b(mesh, 1);
    b.split();
    ASSERT_EQ(b.te->Triangles.size(), 12u);
    const MeshRenderer& r = *b.object->get<MeshRenderer>();
    // Triangles runs on across sub-meshes while the names restart: entries 0 to 3 come from the
    // first, and entry 4 is triangle 0 of the second. The last, entry 11, is therefore number 11 -
    // 4 = 7.
    EXPECT_EQ(b.te->Triangles[3]->name(), "Triangle 3");
    EXPECT_EQ(b.te->Triangles[4]->name(), "Triangle 0");
    EXPECT_EQ(b.te->Triangles[11]->name(), "Triangle 7");
    EXPECT_EQ(b.te->Triangles[0]->get<MeshRenderer>()->sharedMaterial(), r.materials[0]);
    EXPECT_EQ(b.te->Triangles[4]->get<MeshRenderer>()->sharedMaterial(), r.materials[1]);
}

TEST(TriangleExplosion, PiecesFlyApartAndAreTidiedAway) {
    Burst b(content::cube(1), 1);
    b.split();
    const Vec3 centre = b.object->transform().position();
    b.t.advance(0.3f);
    int moved = 0;
    // The distance is what tells a push from a fall: at 9.81 units/s² a drop from rest covers only
    // about 0.44 in 0.3 s, less than the 0.5 asked for.
    for (const auto& p : b.te->Triangles)
        if ((p->transform().position() - centre).length() > 0.5f) ++moved;
    EXPECT_GT(moved, 6); // pushed out by the blast, not just falling

    // Copied first, since DesTroyParticles empties the vector and the pieces' end has to be
    // checked afterwards.
    std::vector<Ref<SceneObject>> pieces = b.te->Triangles;
    b.te->DesTroyParticles();
    EXPECT_TRUE(b.te->Triangles.empty());
    b.t.advance(0.1f); // destroyed at the frame's end, released after the next physics step
    for (const auto& p : pieces)
        EXPECT_FALSE(p.alive());
}

TEST(TriangleExplosion, BurstsOnceWhenHitAgain) {
    Burst b(content::cube(1), 1);
    b.te->startSequence(b.te->SplitMesh(true));
    // The burst flag is set before the wait, so this call ends at once instead of making a second
    // set of 12 pieces.
    b.te->startSequence(b.te->SplitMesh(true)); // a second hit inside the wait
    b.t.step();
    b.te->startSequence(b.te->SplitMesh(true)); // and one after the burst
    b.t.advance(0.2f);
    EXPECT_EQ(b.te->Triangles.size(), 12u);
}

TEST(TriangleExplosion, ASkinnedObjectBurstsItsSharedMeshAndAnObjectWithBothAtOnce) {
    // Different sizes give different corner positions, so the first vertex of a piece tells which
    // mesh it was cut from.
    const MeshPtr cube = content::cube(1), other = content::cube(3);
    test::TestEngine t([&](Scene& s) {
        auto& skinned = s.createObject("Skinned");
        auto& skin = skinned.add<SkinnedMeshRenderer>();
        skin.setSharedMesh(cube);
        skin.setSharedMaterial(content::litMaterial(s.engine(), Color::hex(0x0000FF), 0.5f));
        skinned.add<TriangleExplosion>();
        auto& both = s.createObject("Both");
        both.add<MeshRenderer>().mesh = other; // the mesh filter wins
        both.add<SkinnedMeshRenderer>().setSharedMesh(cube);
        // 36 / 4 gives a limit of 9, so the triangles at 0, 3 and 6 burst: 3 pieces.
        both.add<TriangleExplosion>().NoOfPieces = 4;
    });
    t.step();
    auto* skinned = t.find("Skinned")->get<TriangleExplosion>();
    skinned->startSequence(skinned->SplitMesh(true));
    EXPECT_TRUE(skinned->Triangles.empty()); // waits a frame
    t.step();
    ASSERT_EQ(skinned->Triangles.size(), 12u);
    EXPECT_EQ(skinned->Triangles[0]->get<MeshRenderer>()->mesh->positions[0],
              cube->positions[cube->triangles()[0]]);
    EXPECT_EQ(skinned->Triangles[0]->get<MeshRenderer>()->sharedMaterial(),
              skinned->get<SkinnedMeshRenderer>()->sharedMaterial());
    EXPECT_FALSE(skinned->get<SkinnedMeshRenderer>()->enabled());

    auto* both = t.find("Both")->get<TriangleExplosion>();
    both->startSequence(both->SplitMesh(true));
    ASSERT_EQ(both->Triangles.size(), 3u); // no wait
    EXPECT_EQ(both->Triangles[0]->get<MeshRenderer>()->mesh->positions[0],
              other->positions[other->triangles()[0]]);
    // The plain renderer supplied the mesh, but the skinned one has to be hidden too or the object
    // would remain in view.
    EXPECT_FALSE(both->get<SkinnedMeshRenderer>()->enabled());
}

TEST(TriangleExplosion, WithoutAMeshItOnlyHides) {
    Burst b(nullptr, 1);
    // The missing mesh is logged as a warning, not an error, so the error count below stays at 0.
    b.t.muteLog();
    b.split();
    EXPECT_TRUE(b.te->Triangles.empty());
    EXPECT_FALSE(b.object->get<MeshRenderer>()->enabled());
    EXPECT_EQ(b.t.errors(), 0);
}

} // namespace
} // namespace fb::fracture
