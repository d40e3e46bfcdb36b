// The skinned mesh renderer: bones bend the renderer's copy of its mesh.
#include "engine/render/skinned_mesh.h"
#include "tests/support/engine_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace fb {
namespace {

void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

BoneWeight weights(uint32_t a, float wa, uint32_t b = 0, float wb = 0) {
    BoneWeight w;
    w.bone[0] = a;
    w.weight[0] = wa;
    w.bone[1] = b;
    w.weight[1] = wb;
    return w;
}

/// A strip along x from 0 to 2 with its root bone at 0 and its tip bone (a
/// child of the root) at 1; the vertices at x = 1 follow both bones half and
/// half, given as 2 and 2 so that only their ratio counts.
struct Strip {
    MeshPtr mesh = std::make_shared<Mesh>();
    SkinnedMeshRenderer* skin = nullptr;
    SceneObject* root = nullptr;
    SceneObject* tip = nullptr;

    explicit Strip(Scene& s, bool withBones = true) {
        for (float x : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f})
            for (float y : {-0.1f, 0.1f}) {
                mesh->positions.push_back({x, y, 0});
                mesh->normals.push_back({0, 0, -1});
                mesh->boneWeights.push_back(x < 1   ? weights(0, 1)
                                            : x > 1 ? weights(1, 1)
                                                    : weights(0, 2, 1, 2));
            }
        std::vector<uint32_t> tris;
        for (uint32_t q = 0; q < 4; ++q)
            tris.insert(tris.end(), {2 * q, 2 * q + 1, 2 * q + 3, 2 * q, 2 * q + 3, 2 * q + 2});
        mesh->setTriangles(std::move(tris));
        mesh->recalculateBounds();

        auto& body = s.createObject("Body");
        body.transform().setPosition({3, 1, 0}); // the strip's own space is not the world's
        root = &s.createObject("Root");
        root->transform().setPosition({3, 1, 0});
        tip = &s.createObject("Tip");
        tip->transform().setParent(&root->transform(), false);
        tip->transform().setLocalPosition({1, 0, 0});
        skin = &body.add<SkinnedMeshRenderer>();
        skin->setSharedMesh(mesh);
        if (withBones) {
            skin->bones = {root, tip};
            skin->bindBones();
        }
    }
    Vec3 at(size_t i) const { return skin->mesh->positions[i]; }
};

TEST(SkinnedMeshRenderer, TurningTheTipBoneBendsTheStripAfterIt) {
    test::TestEngine t([](Scene&) {});
    Strip s(t.scene());
    for (size_t i = 0; i < s.mesh->vertexCount(); ++i)
        expectNear(s.at(i), s.mesh->positions[i]); // bound where they stand: the bind pose

    s.tip->transform().setLocalEulerAngles({0, 0, 90});
    t.step();
    const Vec3 turnedX = Quat::euler(0, 0, 90) * Vec3{1, 0, 0}; // the tip's x axis after the turn
    const Vec3 turnedY = Quat::euler(0, 0, 90) * Vec3{0, 1, 0};
    EXPECT_GT(std::fabs(turnedX.y), 0.99f);
    for (size_t i = 0; i < 4; ++i)
        expectNear(s.at(i), s.mesh->positions[i]); // the root's half stays
    for (size_t i : {6u, 7u, 8u, 9u}) {            // the tip's half turns about x = 1
        const Vec3 p = s.mesh->positions[i];
        expectNear(s.at(i), Vec3{1, 0, 0} + turnedX * (p.x - 1) + turnedY * p.y);
    }
    // The shared joint takes the mean of both bones' moves.
    const Vec3 p = s.mesh->positions[5];
    expectNear(s.at(5), (p + Vec3{1, 0, 0} + turnedY * p.y) * 0.5f);
    const Vec3 n = s.skin->mesh->normals[8];
    EXPECT_NEAR(n.length(), 1, 1e-5f);
    expectNear(n, Vec3{0, 0, -1}); // a turn about z keeps the strip's face
    EXPECT_GT(s.skin->mesh->bounds().extents.y, 0.5f) << "bounds follow the bent strip";

    // Moving the whole rig carries the strip with it, in the renderer's space.
    s.root->transform().setPosition({4, 1, 0});
    t.step();
    expectNear(s.at(0), s.mesh->positions[0] + Vec3{1, 0, 0});
}

TEST(SkinnedMeshRenderer, WeightsCountByTheirShareAndBadInfluencesAreSkipped) {
    test::TestEngine t([](Scene&) {});
    Strip s(t.scene());
    s.root->transform().setPosition({3, 2, 0});     // root moves up 1, carrying the tip
    s.tip->transform().setLocalPosition({1, 1, 0}); // and the tip one more
    struct Case {
        const char* name;
        BoneWeight w;
        Vec3 move;
    } cases[] = {
        {"weights summing to 4 act as 0.5 and 0.5", weights(0, 2, 1, 2), {0, 1.5f, 0}},
        {"a single small weight is the whole move", weights(1, 0.1f), {0, 2, 0}},
        {"a bone out of range is skipped", weights(7, 1, 0, 1), {0, 1, 0}},
        {"a negative weight is skipped", weights(1, -1, 0, 1), {0, 1, 0}},
        {"no weight keeps the source", weights(0, 0), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.mesh->boneWeights[0] = c.w;
        s.skin->skin();
        expectNear(s.at(0), s.mesh->positions[0] + c.move);
    }
    // A destroyed bone no longer moves its vertices.
    s.mesh->boneWeights[0] = weights(1, 1);
    t.scene().destroy(*s.tip);
    t.step();
    expectNear(s.at(0), s.mesh->positions[0]);
}

TEST(SkinnedMeshRenderer, WithoutBonesTheMeshIsTheBindPoseAndTheSourceIsUntouched) {
    test::TestEngine t([](Scene&) {});
    Strip s(t.scene(), false);
    const std::vector<Vec3> before = s.mesh->positions;
    s.skin->transform().setEulerAngles({0, 45, 0});
    t.step();
    for (size_t i = 0; i < before.size(); ++i)
        expectNear(s.at(i), before[i]);
    EXPECT_NE(s.skin->mesh, s.skin->sharedMesh());
    EXPECT_TRUE(s.skin->mesh->dynamic);
    EXPECT_EQ(s.skin->object().get<MeshRenderer>(), s.skin) << "drawn as any mesh renderer";
    const auto& drawn = MeshRenderer::registered();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), s.skin), drawn.end());

    // Bones bent after the bind leave the shared mesh as it was.
    s.skin->bones = {s.root, s.tip};
    s.skin->bindBones();
    s.tip->transform().setLocalEulerAngles({0, 0, 60});
    t.step();
    EXPECT_EQ(s.mesh->positions, before);
}

} // namespace
} // namespace fb
