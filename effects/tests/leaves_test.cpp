/*
 * Checks leaf motion at three levels: the step functions alone, the GPUInstancing component that
 * keeps leaves in batches, and the full scene driven by a pointer on a joystick. The step tests
 * start from calm(), change the fields they need, and pass a matrix and a velocity that the step
 * updates in place. stepLeaf draws on a Random, while stepLeafJob takes a seed, which lets a test
 * recompute the component's result leaf by leaf.
 */
#include "effects/leaves.h"
#include "engine/core/random.h"
#include "engine/facilities/joystick.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"
#include "util/matrix_helper.h"

#include <gtest/gtest.h>

namespace fb::effects {
namespace {

Vec3 positionOf(const Mat4& m) { return MatrixHelper::decompose(m).translation; }

// force * deltaTime is 10 * 0.1 = 1 here, which keeps expected pushes easy to work out. Fields not
// set keep the defaults of LeafStep.
LeafStep calm() {
    LeafStep s;
    s.force = 10;
    s.radius = 2;
    s.deltaTime = 0.1f;
    s.groundHeight = -100; // far below: no ground unless a case says so
    return s;
}

TEST(LeafStep, TheHeadPushesOnlyWhenFastAndWithinItsRadius) {
    struct Case {
        float headSpeed;
        Vec3 leaf;
        bool pushed;
    };
    // The cases bracket both limits. Speed 0.4 gives no push and 0.6 does, so the threshold lies
    // between them; a leaf at x = 2, exactly the radius, is left alone, while one at 1.9 is
    // pushed.
    for (Case c : {Case{0.4f, {0.5f, 0, 0}, false}, Case{0.6f, {0.5f, 0, 0}, true}, Case{3, {2, 0, 0}, false},
                   Case{3, {2.5f, 0, 0}, false}, Case{3, {1.9f, 0, 0}, true}}) {
        SCOPED_TRACE(c.headSpeed);
        SCOPED_TRACE(c.leaf.x);
        LeafStep s = calm();
        s.speed = c.headSpeed;
        Mat4 m = Mat4::trs(c.leaf, Quat::identity(), Vec3::one());
        Vec3 v;
        Random rng(1);
        stepLeaf(m, v, s, rng);
        EXPECT_EQ(v != Vec3{}, c.pushed);
        if (c.pushed) {
            EXPECT_GT(positionOf(m).x, c.leaf.x); // away from the head
        }
    }
}

TEST(LeafStep, ALeafAtTheHeadTakesTheFullPushAndIsLifted) {
    LeafStep s = calm();
    s.speed = 4; // above 1: the push takes min(S, 1) = 1
    s.headPosition = {0, 0, 0};
    Mat4 m = Mat4::identity();
    Vec3 v;
    Random rng(1);
    stepLeaf(m, v, s, rng);
    // k = (1 - 0) * 0.1 * 10 * 1; only the upward bias acts: v.y = -0.4 * k, damped first.
    EXPECT_NEAR(v.y, -0.4f, 1e-5f);
    // The leaf rises although v.y is negative, because the step subtracts velocity from position.
    // Keep this sign in mind when reading the other expectations.
    EXPECT_GT(positionOf(m).y, 0.0f);
}

TEST(LeafStep, ARestingLeafSlowerThanFrictionStopsOnTheGround) {
    LeafStep s = calm();
    s.groundHeight = 0;
    s.friction = 0.5f;
    s.gravity = {0, -1, 0};
    // Starting just below the ground makes the step treat the leaf as landed and put it back at y
    // = 0. Its speed of about 0.14 is under the friction of 0.5, so it stops. The scale of 2 shows
    // that rebuilding the matrix keeps the leaf's size.
    Mat4 m = Mat4::trs({3, -0.01f, 0}, Quat::identity(), {2, 2, 2});
    Vec3 v{0.1f, 0, 0.1f};
    Random rng(1);
    stepLeaf(m, v, s, rng);
    EXPECT_EQ(v, Vec3{});
    const auto d = MatrixHelper::decompose(m);
    EXPECT_FLOAT_EQ(d.translation.y, 0.0f);
    EXPECT_NEAR(d.scale.x, 2.0f, 1e-5f);

    // Faster than friction: slowed by friction, not stopped.
    m = Mat4::trs({3, -0.01f, 0}, Quat::identity(), Vec3::one());
    Vec3 fast{0, 0, 2};
    stepLeaf(m, fast, s, rng);
    // Damping takes 2 down to 1.8, then friction takes off 0.5, leaving about 1.3.
    EXPECT_NEAR(fast.length(), 2 * (1 - 0.1f) - 0.5f, 0.05f);
}

TEST(LeafStep, OnlyAFastLeafTumbles) {
    LeafStep s = calm();
    for (float speed : {4.0f, 6.0f}) {
        Mat4 m = Mat4::identity();
        // Dividing by 0.9 makes the speed after damping 4 or 6, one on each side of the limit of
        // 5.
        Vec3 v{speed / 0.9f, 0, 0}; // damping takes a tenth first
        Random rng(7);
        stepLeaf(m, v, s, rng);
        const Quat q = MatrixHelper::decompose(m).rotation;
        // A w near 1 or -1 means no rotation, since q and -q are the same turn; hence the absolute
        // value.
        EXPECT_EQ(std::fabs(q.w) > 0.99999f, speed < 5) << speed;
    }
}

TEST(LeafStepJob, ARestingLeafDriftsTowardNegativeXAndZ) {
    LeafStep s = calm();
    s.groundHeight = 0;
    s.friction = 0.5f;
    s.deltaTime = 0.05f;
    Mat4 m = Mat4::trs({1, -0.01f, 1}, Quat::identity(), Vec3::one());
    Vec3 v;
    stepLeafJob(m, v, s, 1);
    const float dt = s.deltaTime;
    // With friction at 0.5, a drift of 0.05 added before the friction step would have been
    // stopped.
    EXPECT_NEAR(v.x, dt, 1e-6f); // the drift survives: friction came first
    const Vec3 p = positionOf(m);
    // Position loses velocity times deltaTime: 1 - 0.05 * 0.05 = 0.9975, alike on both axes.
    EXPECT_NEAR(p.x, 1 - dt * dt, 1e-6f);
    EXPECT_NEAR(p.z, 1 - dt * dt, 1e-6f);
}

TEST(LeafStepJob, TumblesAboveSpeedOneTowardTheSameRotationEveryFrame) {
    EXPECT_EQ(seededRotation(5), seededRotation(5));
    EXPECT_NE(seededRotation(5), seededRotation(6));
    LeafStep s = calm();
    for (float speed : {0.8f, 1.5f}) {
        Mat4 m = Mat4::identity();
        Vec3 v{speed / 0.9f, 0, 0};
        stepLeafJob(m, v, s, 9);
        const Quat q = MatrixHelper::decompose(m).rotation;
        // With this deltaTime, one step covers three quarters of the way from the current rotation
        // to the one given by the seed.
        const Quat want = Quat::slerp(Quat::identity(), seededRotation(9), 0.75f);
        if (speed > 1) {
            // The dot product of two equal rotations is 1 or -1, depending on the sign of the
            // quaternions.
            EXPECT_NEAR(std::fabs(Quat::dot(q, want)), 1.0f, 1e-4f);
        } else {
            EXPECT_GT(std::fabs(q.w), 0.99999f);
        }
    }
}

TEST(GPUInstancing, TheJobVariantMatchesTheSameStepRunSerially) {
    test::TestEngine t([](Scene& scene) {
        auto& head = scene.createObject("Head");
        auto& l = scene.createObject("Leaves").add<GPUInstancing>();
        l.instanceCount = 3000;
        l.head = &head;
        l.useJobs = true;
        l.spawnHeight = 0.5f;
    });
    t.step();
    auto* l = t.engine().scenes().findComponent<GPUInstancing>();
    std::vector<GPUInstancing::Batch> serial;
    std::vector<GPUInstancing::Velocities> serialV;
    for (size_t b = 0; b < l->matrices.size(); ++b) {
        // Copies the batch contents, not the pointers, since physicsStep changes the component's
        // own batches and the serial run needs the state before it.
        serial.push_back(*l->matrices[b]);
        serialV.push_back(*l->velocities[b]);
    }
    l->physicsStep(0.02f);
    // These fields have to mirror what the component passes to its own steps, or the two runs
    // drift apart. headPosition keeps its default, and the test does not move Head.
    LeafStep s;
    s.force = l->force;
    s.radius = l->radius;
    s.deltaTime = 0.02f;
    s.groundHeight = l->groundHeight;
    s.friction = l->friction;
    s.gravity = l->gravity;
    s.speed = l->velocityUtil->speed;
    for (size_t b = 0; b < serial.size(); ++b)
        for (int i = 0; i < kLeafBatch; ++i) {
            // The seed is the index in the batch plus the batch number plus one, so leaf 0 of
            // batch 1 and leaf 1 of batch 0 both get 2. Exact equality is expected, as both sides
            // do the same arithmetic on the same input.
            stepLeafJob(serial[b][size_t(i)], serialV[b][size_t(i)], s, uint32_t(i) + uint32_t(b) + 1);
            ASSERT_EQ(serialV[b][size_t(i)], (*l->velocities[b])[size_t(i)]) << b << " " << i;
        }
}

void leavesScene(Scene& scene) {
    auto& head = scene.createObject("Head");
    auto& l = scene.createObject("Leaves").add<GPUInstancing>();
    l.instanceCount = 0;
    l.head = &head;
}

TEST(GPUInstancing, BatchesAreAlwaysFull) {
    struct Case {
        int count, batches;
    };
    // The expected counts fit count / 1023 + 1 in whole numbers: 1022 gives 1, 1023 gives 2 and
    // 2046 gives 3. An exact multiple therefore gets one more batch, and a count of 0 still gets
    // one.
    for (Case c : {Case{0, 1}, Case{1022, 1}, Case{1023, 2}, Case{2045, 2}, Case{2046, 3}}) {
        test::TestEngine t([&](Scene& scene) {
            leavesScene(scene);
            scene.engine().scenes().findComponent<GPUInstancing>();
        });
        auto* l = t.engine().scenes().findComponent<GPUInstancing>(true);
        l->instanceCount = c.count;
        // The count was set after the scene was built, so onStart is called by hand to size the
        // batches from it.
        l->onStart();
        EXPECT_EQ(l->batchCount(), c.batches) << c.count;
        EXPECT_EQ(l->velocities.size(), size_t(c.batches));
    }
}

TEST(Movement, TheJoystickMovesTheHeadAndTheLeavesScatter) {
    test::TestEngine t(buildLeaves);
    t.step();
    auto* stick = t.engine().scenes().findComponent<Joystick>();
    ASSERT_NE(stick, nullptr);
    auto* leaves = t.engine().scenes().findComponent<GPUInstancing>();
    ASSERT_EQ(leaves->batchCount(), 10);
    SceneObject* head = leaves->head.get();
    const Vec3 start = head->transform().position();
    // Hold the stick up and to the right.
    const Rect pad = stick->get<ui::RectTransform>()->screenRect();
    t.press(pad.center());
    // Half the width and half the height from the center is the pad's corner. The pointer stays
    // down while time advances, so the stick remains deflected until the release below.
    t.move(pad.center() + Vec2{pad.width * 0.5f, pad.height * 0.5f});
    t.advance(1.5f);
    EXPECT_GT(stick->Horizontal(), 0.5f);
    const Vec3 moved = head->transform().position() - start;
    EXPECT_GT(moved.x, 2.0f);
    // Pushing the stick up moves the head along z, not y.
    EXPECT_GT(moved.z, 2.0f);
    // Leaves resting at groundHeight are left out by the 0.05 margin, so a positive count means
    // that some were lifted.
    int flying = 0;
    for (const auto& b : leaves->matrices)
        for (const Mat4& m : *b)
            if (positionOf(m).y > leaves->groundHeight + 0.05f) ++flying;
    EXPECT_GT(flying, 0);
    t.release(pad.center());
    t.step();
    EXPECT_EQ(stick->Horizontal(), 0.0f);
}

} // namespace
} // namespace fb::effects
