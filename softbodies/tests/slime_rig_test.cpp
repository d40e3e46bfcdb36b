/*
 * Tests two toys, the slime that a touch pulls and the bone rig held by springs, each on a small
 * hand-made object and again in its full scene. The slime cases call deformAt directly for exact
 * numbers, then go through screen touches to check the timing. The rig cases count joints, then
 * poke the tower and wait for it to stand again. Time passes through the test engine's calls, so
 * the waits are part of each case.
 */
#include "engine/core/camera.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh.h"
#include "softbodies/rigged_body.h"
#include "softbodies/slime_deformer.h"
#include "softbodies/soft_scenes.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace fb::Softbodies {
namespace {

void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Vertices placed for a first step at (0.5, 0, 0) (coming from the origin)
// and a second at (1, 0, 0).
enum : size_t { kBehind, kAtTouch, kAhead, kBeside, kVertexCount };

/// A slime of four loose vertices at the origin under a camera 10 units up.
void slimeOfFour(Scene& scene) {
    // Tagged as the main camera, which screenOf looks up, and pitched 90 degrees to look straight
    // down at the slime.
    auto& cam = scene.createObject("Main Camera");
    cam.setTag(kMainCameraTag);
    cam.add<Camera>();
    cam.transform().setPosition({0, 10, 0});
    cam.transform().setEulerAngles({90, 0, 0});
    auto mesh = std::make_shared<Mesh>();
    // In the order of the enum above. kAhead lies past the first touch at x = 0.5 but short of the
    // second at x = 1, so it changes from untouched to pulled.
    mesh->positions = {{-1, 0, 0}, {0.5f, 0, 0}, {0.7f, 0, 0.1f}, {0.5f, 0, -2}};
    mesh->setTriangles({0, 1, 2, 0, 2, 3});
    auto& slime = scene.createObject("Slime");
    slime.add<MeshRenderer>().mesh = mesh;
    slime.add<MeshDeformerSlime>();
}

struct SlimeTest : ::testing::Test {
    test::TestEngine t{slimeOfFour};
    MeshDeformerSlime* slime = nullptr;
    void SetUp() override {
        t.step();
        slime = t.engine().scenes().findComponent<MeshDeformerSlime>();
        ASSERT_TRUE(slime && slime->mesh);
    }
    Vec3 at(size_t i) const { return slime->mesh->positions[i]; }
    Vec2 screenOf(Vec3 world) { return Camera::main(t.engine())->worldToScreenPoint(world).xy(); }
};

TEST_F(SlimeTest, PullsTheVerticesBehindTheFingerByHowLongAgoTheyWerePulled) {
    // Waits past the first 0.05 s, during which a fresh slime refuses to deform.
    t.advance(0.2f);
    const std::vector<Vec3> start = slime->mesh->positions;
    ASSERT_TRUE(slime->deformAt({0.5f, 0, 0}));
    expectNear(at(kBehind), start[kBehind] + Vec3{0.1f, 0, 0}); // never pulled: the full amount
    expectNear(at(kAtTouch), start[kAtTouch]);                  // at the point: no direction
    expectNear(at(kAhead), start[kAhead]);                      // in front of the finger
    expectNear(at(kBeside), start[kBeside]);                    // 90 degrees off the drag
    EXPECT_EQ(slime->displacedVertices, slime->mesh->positions);

    // Half a second halves the full pull of 0.1. kBehind moves 0.1 + 0.05 = 0.15 in total;
    // kAtTouch, which the first step counted without moving, gets 0.05. These two checks are
    // looser as they depend on the elapsed time.
    t.advance(0.5f);
    ASSERT_TRUE(slime->deformAt({1, 0, 0}));
    expectNear(at(kBehind), start[kBehind] + Vec3{0.15f, 0, 0}, 2e-3f);   // pulled 0.5 s ago: half
    expectNear(at(kAtTouch), start[kAtTouch] + Vec3{0.05f, 0, 0}, 2e-3f); // its pull counted too
    // From (0.7, 0, 0.1) to (1, 0, 0) the direction is about (0.95, 0, -0.32), so the pull goes
    // towards the touch point and not along the drag.
    const Vec3 towards = (Vec3{1, 0, 0} - start[kAhead]).normalized();
    expectNear(at(kAhead), start[kAhead] + towards * 0.1f); // now behind, never pulled: full
    expectNear(at(kBeside), start[kBeside]);
    EXPECT_EQ(slime->steps(), 2);
    EXPECT_EQ(slime->originalVertices, start) << "the rest shape is kept as it was";
}

TEST_F(SlimeTest, AFarTouchOrOneTooSoonChangesNothing) {
    const std::vector<Vec3> start = slime->mesh->positions;
    EXPECT_FALSE(slime->deformAt({0.2f, 0, 0})) << "within 0.05 s of the scene's start";
    t.advance(0.2f);
    EXPECT_FALSE(slime->deformAt({1.5f, 0, 0})) << "beyond deformRadius of the origin";
    // Refusals leave the last point and time alone, so the final touch at x = 0.9 is measured from
    // the origin and isn't held back as too soon after a refused one.
    EXPECT_EQ(slime->lastDeformPos, Vec3{});
    EXPECT_EQ(slime->mesh->positions, start);
    EXPECT_EQ(slime->lastDeformTime, 0.0f);
    EXPECT_TRUE(slime->deformAt({0.9f, 0, 0})) << "back near the last point it pulls again";
}

TEST_F(SlimeTest, TwoTouchesThreeHundredthsApartDeformOnce) {
    // Frames of 0.01 s let several fit inside the 0.05 s minimum gap: the three after the press
    // are too soon, and 0.03 s more brings the held finger past it.
    t.setFrameTime(0.01f);
    t.advance(0.2f);
    t.press(screenOf({0.5f, 0, 0}));
    EXPECT_EQ(slime->steps(), 1);
    expectNear(slime->lastDeformPos, {0.5f, 0, 0}, 2e-3f); // the touch lands on the table plane
    const std::vector<Vec3> once = slime->mesh->positions;
    t.move(screenOf({0.6f, 0, 0})); // frames 0.01, 0.02 and 0.03 s later
    t.step();
    t.step();
    EXPECT_EQ(slime->steps(), 1);
    EXPECT_EQ(slime->mesh->positions, once);
    t.advance(0.03f);
    EXPECT_EQ(slime->steps(), 2) << "past minDistance the held finger pulls again";
    t.release(screenOf({0.6f, 0, 0}));
    t.advance(0.2f);
    EXPECT_EQ(slime->steps(), 2) << "no touch, no step";
}

TEST(SlimeScene, DraggingFromTheMiddleStretchesTheSlime) {
    test::TestEngine t(buildSlime);
    t.step();
    auto* slime = t.engine().scenes().findComponent<MeshDeformerSlime>();
    ASSERT_TRUE(slime && slime->mesh);
    EXPECT_EQ(slime->object().transform().position(), Vec3{});
    Camera* cam = Camera::main(t.engine());
    const Vec2 from = cam->worldToScreenPoint({0, 0, 0}).xy();
    const Vec2 to = cam->worldToScreenPoint({3.5f, 0, 1}).xy();
    t.advance(0.2f);
    // Spread over a second, so the slime can step many times at the minimum gap, each point close
    // to the one before.
    t.drag(from, to, 1.0f);
    EXPECT_GT(slime->steps(), 5);
    float reach = 0;
    for (const Vec3& v : slime->mesh->positions)
        reach = std::max(reach, v.x);
    EXPECT_GT(reach, 3.0f) << "the slime reaches out after the finger";
}

// Each bone holds a spring to each other one, so n present bones make n * (n - 1) joints: 4 give
// 12, 3 give 6 and 1 gives none.
struct RigCase {
    const char* name;
    int bones;
    bool withMissing;
    int joints;
};

TEST(Riggedbody, JoinsEveryBoneToEveryOtherFromBothEnds) {
    for (RigCase c : {RigCase{"four bones", 4, false, 12}, RigCase{"one bone", 1, false, 0},
                      RigCase{"three and a missing one", 3, true, 6}}) {
        SCOPED_TRACE(c.name);
        test::TestEngine t([&](Scene& scene) {
            auto& rig = scene.createObject("Rig").add<Riggedbody>();
            rig._mass = 0.4f;
            rig._drag = 0.5f;
            rig._angularDrag = 0.7f;
            rig._spring = 33;
            for (int i = 0; i < c.bones; ++i) {
                auto& bone = scene.createObject("Bone" + std::to_string(i));
                bone.transform().setPosition({0, float(i), 0});
                rig._bones.push_back(&bone);
            }
            // The empty Ref sits between real bones, so the rig has to skip it in the middle of
            // its list and still join those after it.
            if (c.withMissing) rig._bones.insert(rig._bones.begin() + 1, Ref<SceneObject>{});
        });
        t.step();
        auto* rig = t.engine().scenes().findComponent<Riggedbody>();
        EXPECT_EQ(rig->jointCount(), c.joints);
        int joints = 0;
        for (const auto& b : rig->_bones) {
            if (!b) continue;
            auto* rb = b->get<RigidBody>();
            ASSERT_TRUE(rb);
            EXPECT_EQ(rb->mass, 0.4f);
            EXPECT_EQ(rb->drag, 0.5f);
            EXPECT_EQ(rb->angularDrag, 0.7f);
            EXPECT_EQ(rb->constraints, lock::kRotationY);
            std::vector<SpringJoint*> springs;
            b->getAll(springs);
            for (SpringJoint* s : springs) {
                EXPECT_EQ(s->spring, 33);
                ASSERT_TRUE(s->connectedBody);
                EXPECT_NE(&s->connectedBody->object(), b.get()) << "a bone is never joined to itself";
            }
            joints += int(springs.size());
        }
        EXPECT_EQ(joints, c.joints);
    }
}

TEST(WobblyScene, APokeWobblesTheSkinnedTowerWhichThenStandsAgain) {
    test::TestEngine t(buildWobbly);
    t.step();
    auto* rig = t.engine().scenes().findComponent<Riggedbody>();
    auto* skin = t.engine().scenes().findComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(rig && skin && skin->mesh);
    EXPECT_EQ(rig->jointCount(), 12);
    // Lets the tower settle first, so that the standing position is a resting one to compare with
    // at the end.
    t.advance(2.0f);
    SceneObject* top = rig->_bones.back().get();
    const Vec3 standing = top->transform().position();
    EXPECT_NEAR(standing.y, 3.6f, 0.3f) << "the springs hold the tower up";

    // A copy, as the skinned positions change when the bones move.
    const std::vector<Vec3> before = skin->mesh->positions;
    Camera* cam = Camera::main(t.engine());
    t.tap(cam->worldToScreenPoint(standing).xy());
    // Short enough to catch the bend before the springs bring the tower back.
    t.advance(0.15f);
    float most = 0;
    for (size_t i = 0; i < before.size(); ++i)
        most = std::max(most, (skin->mesh->positions[i] - before[i]).length());
    EXPECT_GT(most, 0.05f) << "the poked tower bends";
    EXPECT_EQ(skin->sharedMesh()->positions.size(), before.size());

    t.advance(5.0f);
    expectNear(top->transform().position(), standing, 0.1f);
}

} // namespace
} // namespace fb::Softbodies
