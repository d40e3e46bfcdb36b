/*
 * Tests the shard mesh, the cutting of the wall, the blast, the shard timer and the refill. The
 * mesh test calls shardMesh directly, the fixture tests press the screen before a small wall of
 * five shards without gravity, and the last test runs the full scene. The tests move simulated
 * time themselves, so the checks on lifetimes depend on the order of their steps. Refs tell
 * whether an object still lives after the engine has destroyed it.
 */
#include "engine/content/mesh_makers.h"
#include "engine/core/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/engine_fixture.h"
#include "toys/fracture/breakable_wall.h"

#include <gtest/gtest.h>

namespace fb::fracture {
namespace {

// The z part of the 3D cross product: positive when b turns counter-clockwise from a.
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

Vec3 faceNormal(const Mesh& m, size_t triangle) {
    const auto& t = m.triangles();
    return content::faceNormal(m.positions[t[triangle * 3]], m.positions[t[triangle * 3 + 1]],
                               m.positions[t[triangle * 3 + 2]]);
}

TEST(ShardMesh, IsAPrismOpenAtTheBackWithItsFrontFaceTwice) {
    const voronoi::Polygon tri = {{0, 0}, {1, 0}, {0, 1}};
    const voronoi::Polygon penta = {{0, -1}, {1, -0.3f}, {0.6f, 0.8f}, {-0.6f, 0.8f}, {-1, -0.3f}};
    struct Case {
        const voronoi::Polygon* corners;
        size_t vertices, indices;
    };
    // The expected counts follow 3n vertices and 12n - 12 indices: 9 and 24 for the triangle, 15
    // and 48 for the pentagon.
    for (const Case c : {Case{&tri, 9, 24}, Case{&penta, 15, 48}}) {
        const size_t n = c.corners->size();
        SCOPED_TRACE(n);
        const MeshPtr m = shardMesh(*c.corners, 0.4f);
        ASSERT_EQ(m->positions.size(), c.vertices);
        ASSERT_EQ(m->triangles().size(), c.indices);
        for (size_t k = 0; k < n; ++k) {
            EXPECT_EQ(m->positions[k], Vec3((*c.corners)[k], 0.2f));
            EXPECT_EQ(m->positions[n + k], Vec3((*c.corners)[k], -0.2f));
            EXPECT_EQ(m->uvs[n + k], (*c.corners)[k]);
            EXPECT_EQ(m->uvs[2 * n + k], Vec2(-1, -1));
        }
        // (n - 2) triangles facing the camera (-z), (n - 2) facing inwards, then sides facing out.
        for (size_t j = 0; j + 2 < n; ++j) {
            EXPECT_NEAR(faceNormal(*m, 2 * j).z, -1, 1e-5f);
            EXPECT_NEAR(faceNormal(*m, 2 * j + 1).z, 1, 1e-5f);
        }
        const Vec2 mid = voronoi::centroid(*c.corners);
        // The last 2n triangles are the sides. In a convex polygon the direction from the centroid
        // to a corner has a positive dot product with the outward normals of both edges there, so
        // the sign tells which way a side faces.
        for (size_t s = 2 * (n - 2); s < c.indices / 3; ++s) {
            const Vec3 nrm = faceNormal(*m, s);
            const Vec3 at = m->positions[m->triangles()[s * 3]];
            EXPECT_NEAR(nrm.z, 0, 1e-5f);
            EXPECT_GT(Vec3::dot(nrm, Vec3(Vec2(at.x, at.y) - mid, 0)), 0) << "side " << s;
        }
    }
    EXPECT_TRUE(shardMesh({{0, 0}, {1, 0}}, 1)->positions.empty());
}

/// A wall of (4, 2, 0.5) at z = 5 seen by a camera at the origin, and a Shoot.
void wallScene(Scene& scene, int points) {
    auto& camObj = scene.createObject("Main Camera");
    camObj.setTag(kMainCameraTag);
    camObj.add<Camera>();
    auto& wall = scene.createObject("Wall");
    // Ten units from the camera matches Shoot::kDepth, so the centre of a blast lies in the plane
    // of the wall.
    wall.transform().setPosition({0, 0, 10});
    wall.transform().setLocalScale({4, 2, 0.5f});
    wall.add<MeshRenderer>().mesh = content::cube(1);
    auto& bw = wall.add<BreakableWall>();
    bw.NumberOfPoints = points;
    bw.ShardTemplate = Template{"Shard", [](SceneObject& root) {
                                    root.setLayer(kShardLayer);
                                    root.add<MeshRenderer>();
                                    root.add<MeshCollider>().convex = true;
                                    // Kinematic until blown; standing() relies on this flag to
                                    // tell which shards are still in the wall.
                                    root.add<RigidBody>().isKinematic = true;
                                }};
    scene.createObject("Shoot").add<Shoot>();
}

struct WallTest : ::testing::Test {
    test::TestEngine t{[](Scene& s) { wallScene(s, 5); }};
    BreakableWall* wall = nullptr;
    Shoot* shoot = nullptr;
    void SetUp() override {
        Physics3D::of(t.engine()).setGravity({0, 0, 0}); // shards stay where they are blown
        t.step();
        wall = t.engine().scenes().findComponent<BreakableWall>();
        shoot = t.engine().scenes().findComponent<Shoot>();
    }
    // Undoes the gravity change, so that it cannot carry over to another test.
    void TearDown() override { Physics3D::of(t.engine()).resetSettings(); }
    Vec2 centre() { return {t.engine().screen().width * 0.5f, t.engine().screen().height * 0.5f}; }
    int standing() const {
        int n = 0;
        // A destroyed shard leaves a Ref that tests false, so it is skipped before its body is
        // read.
        for (const auto& s : wall->shards)
            if (s && s->get<RigidBody>()->isKinematic) ++n;
        return n;
    }
};

TEST_F(WallTest, CutsTheWallIntoOneConvexShardPerPointCoveringIt) {
    ASSERT_EQ(wall->shards.size(), 5u);
    EXPECT_EQ(wall->transform().localScale(), Vec3(1, 1, 1));
    EXPECT_FALSE(wall->get<MeshRenderer>()->enabled());
    float area = 0;
    for (const auto& s : wall->shards) {
        ASSERT_TRUE(s.alive());
        EXPECT_EQ(s->parent(), &wall->object());
        EXPECT_EQ(s->transform().localPosition(), Vec3());
        const Mesh& m = *s->get<MeshRenderer>()->mesh;
        EXPECT_EQ(s->get<MeshCollider>()->mesh.get(), &m);
        // Vertices come in three sets of n; the second set, from n on, is the face at -depth/2,
        // here z = -0.25.
        const size_t n = m.positions.size() / 3;
        voronoi::Polygon front;
        for (size_t k = 0; k < n; ++k) {
            const Vec3 p = m.positions[n + k];
            EXPECT_TRUE(std::abs(p.x) <= 2 + 1e-4f && std::abs(p.y) <= 1 + 1e-4f && p.z == -0.25f);
            front.push_back({p.x, p.y});
        }
        for (size_t k = 0; k < n; ++k) // convex: every turn the same way
            EXPECT_GT(cross(front[(k + 1) % n] - front[k], front[(k + 2) % n] - front[(k + 1) % n]), 0);
        area += voronoi::area(front);
    }
    // The cells must add up to the wall's 4 x 2 = 8; a lost cell would lower the sum and an
    // overlap would raise it.
    EXPECT_NEAR(area, 8, 1e-3f);
}

TEST_F(WallTest, ATouchBlowsOutTheShardsAroundItAndEachGoesWithinItsLife) {
    // The finger on the wall's left end: the blast 10 units out lies in the wall's plane.
    shoot->ExplosionRadius = 1.2f;
    t.press({centre().x * 0.85f, centre().y});
    t.release({centre().x * 0.85f, centre().y});
    const int freed = 5 - standing();
    ASSERT_GT(freed, 0);
    ASSERT_LT(freed, 5);
    EXPECT_EQ(shoot->blown, freed);
    std::vector<Ref<SceneObject>> gone, kept;
    for (const auto& s : wall->shards) {
        if (s->get<RigidBody>()->isKinematic) {
            kept.push_back(s);
            continue;
        }
        const DestroyIn* d = s->get<DestroyIn>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Time, 3);
        gone.push_back(s);
    }
    // A life is 3 + 0.5 x (r - 0.5) seconds, so from 2.75 to 3.25: after 2.7 s none may be gone,
    // and after 3.3 s all must be.
    t.advance(2.7f);
    for (const auto& s : gone)
        EXPECT_TRUE(s.alive());
    t.advance(0.6f);
    for (const auto& s : gone)
        EXPECT_FALSE(s.alive());
    for (const auto& s : kept)
        EXPECT_TRUE(s.alive());
}

TEST_F(WallTest, NothingHappensWhileTheCentreLineMissesTheHitLayers) {
    shoot->HitLayers = 1u << 20; // nothing on it
    t.press(centre());
    t.advance(0.2f);
    t.release(centre());
    EXPECT_EQ(standing(), 5);

    // The camera turned away from the wall: the finger on the wall does nothing either.
    shoot->HitLayers = 1u << kShardLayer;
    // Seen from the origin the wall reaches atan(2 / 10), about 11 degrees, to either side, so a
    // turn of 60 degrees takes the centre line well off it.
    Camera::main(t.engine())->transform().setEulerAngles({0, 60, 0});
    t.press(centre());
    t.release(centre());
    EXPECT_EQ(standing(), 5);
}

TEST(DestroyIn, TheEarlierOfTwoTimersWins) {
    test::TestEngine t([](Scene& s) { s.createObject("Shard").add<DestroyIn>().Time = 3; });
    t.step();
    DestroyIn* d = t.engine().scenes().findComponent<DestroyIn>();
    const double first = d->deadline();
    const double now = t.engine().time().time();
    // The draw lies 2.75 to 3.25 s after onStart; the 0.02 s allows for time that passed before
    // now was read.
    EXPECT_GE(first - now, 2.75 - 0.02);
    EXPECT_LE(first - now, 3.25);
    d->again(10); // a later timer changes nothing
    EXPECT_EQ(d->deadline(), first);
    Ref<SceneObject> shard = &d->object();
    t.advance(0.5f);
    // This draw gives 0.25 to 0.75 s from here, well before the first deadline, which is at least
    // 2.75 s after the start. Once 0.8 s have passed the object must be gone.
    d->again(0.5f); // an earlier one takes over
    EXPECT_LT(d->deadline(), first);
    t.advance(0.8f);
    EXPECT_FALSE(shard.alive());
}

TEST(BreakableWallScene, HoldingBlowsAHoleAndAClearedWallIsPutUpAgain) {
    test::TestEngine t(buildBreakableWall);
    t.step();
    auto* wall = t.engine().scenes().findComponent<BreakableWall>();
    auto* shoot = t.engine().scenes().findComponent<Shoot>();
    const size_t count = wall->shards.size();
    EXPECT_GE(count, 50u);
    const Vec2 c{t.engine().screen().width * 0.5f, t.engine().screen().height * 0.5f};
    t.press(c);
    t.advance(0.1f);
    t.release(c);
    EXPECT_GT(shoot->blown, 0);
    EXPECT_EQ(t.errors(), 0);

    // Every shard blown: a fresh wall follows.
    const int loads = t.engine().scenes().loadCount();
    // The loop does not step the engine, so shards freed by the touch or by a neighbour's blast
    // are still there and may be hit again; the total below holds only if each is counted once.
    for (const auto& s : wall->shards)
        if (s) shoot->Explode(s->get<MeshCollider>()->bounds().center);
    EXPECT_EQ(shoot->blown, int(count));
    t.advance(WallRefill::kRefill + 0.2f);
    EXPECT_EQ(t.engine().scenes().loadCount(), loads + 1);
    // The reload replaced the objects, so wall and shoot must not be used from here on. The new
    // wall is looked up after a step, which lets its onStart cut the shards.
    t.step();
    EXPECT_GE(t.engine().scenes().findComponent<BreakableWall>()->shards.size(), 50u);
}

} // namespace
} // namespace fb::fracture
