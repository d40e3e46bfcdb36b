#include "engine/content/mesh_makers.h"
#include "softbodies/normal_solver.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

// A unit cube whose faces have their own vertices (24): the corners are split.
MeshPtr splitCube() { return content::cube(1.0f); }

TEST(NormalSolver, CubeSeamsStaySharpBelowTheirAngleAndSmoothBeyondIt) {
    struct Case {
        float angle;
        bool smooth;
    };
    for (Case c : {Case{60, false}, Case{89, false}, Case{91, true}, Case{180, true}}) {
        SCOPED_TRACE(c.angle);
        MeshPtr mesh = splitCube();
        NormalSolver::RecalculateNormals(*mesh, c.angle);
        ASSERT_EQ(mesh->normals.size(), mesh->vertexCount());
        for (size_t i = 0; i < mesh->vertexCount(); ++i) {
            const Vec3 p = mesh->positions[i];
            const Vec3 n = mesh->normals[i];
            EXPECT_NEAR(n.length(), 1.0f, 1e-5f);
            if (c.smooth) {
                // Every copy of a corner takes in all three faces: one normal, outwards.
                for (size_t j = 0; j < mesh->vertexCount(); ++j)
                    if (mesh->positions[j] == p) {
                        EXPECT_NEAR((mesh->normals[j] - n).length(), 0.0f, 1e-6f);
                    }
                EXPECT_GT(Vec3::dot(n, p.normalized()), 0.9f);
                EXPECT_GT(std::min({std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)}), 0.3f);
            } else {
                // Each copy keeps its own face: one axis only.
                const float biggest = std::max({std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)});
                EXPECT_NEAR(biggest, 1.0f, 1e-5f);
            }
        }
    }
}

TEST(NormalSolver, SplitSeamOfAFlatStripIsShadedAsOne) {
    // Two quads side by side in a gentle fold, the shared edge split into copies.
    Mesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0},    {0, 0, 1}, {1, 0, 1},
                   {1, 0, 0}, {2, 0.2f, 0}, {1, 0, 1}, {2, 0.2f, 1}};
    m.setTriangles({0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7});
    NormalSolver::RecalculateNormals(m, 60);
    EXPECT_NEAR((m.normals[1] - m.normals[4]).length(), 0.0f, 1e-6f); // the seam's copies agree
    EXPECT_GT(m.normals[1].y, 0.99f);
    EXPECT_LT(m.normals[1].x, 0.0f); // tilted half way between the two faces
    EXPECT_NEAR(m.normals[0].y, 1.0f, 1e-6f);
}

TEST(NormalSolver, DegenerateFacesAddNothingAndBadIndicesDoNotCrash) {
    Mesh m;
    m.positions = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}};
    m.setTriangles({0, 1, 2, 0, 3, 9});
    NormalSolver::RecalculateNormals(m, 60);
    for (const Vec3& n : m.normals)
        EXPECT_EQ(n, Vec3{});
}

TEST(NormalSolver, GridKeysRoundHalvesToEven) {
    using Key = NormalSolver::VertexKey;
    EXPECT_EQ(Key(Vec3{0.000005f, 0, 0})._x, Key(Vec3{0.0000049f, 0, 0})._x);
    EXPECT_EQ(Key(Vec3{1.0f, -2.0f, 0.5f}), Key(Vec3{1.0000001f, -2.0f, 0.5f}));
    EXPECT_EQ(Key(Vec3{1.0f, -2.0f, 0.5f})._y, -200000);
    EXPECT_NE(Key(Vec3{1, 2, 3}).hash(), Key(Vec3{3, 2, 1}).hash());
}

} // namespace
} // namespace fb
