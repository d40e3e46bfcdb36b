/*
 * Tests the wall toy, where a held finger fires breakable things at a wall, and the MeshBreak
 * component on its own. The fixture builds the toy's scene and looks up the spawner and the wall.
 * Spawning is tested through the finger, while breaking is tested by spawning a chosen template
 * directly with fire(), so the kind of projectile is known. Time is then advanced past the impact
 * and past the projectile's lifetime. The last test uses a small hand-made scene to separate a
 * tagged wall from an ordinary floor.
 */
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/engine_fixture.h"
#include "toys/fracture/breakable_wall.h"
#include "toys/fracture/wall_to_break.h"

#include <gtest/gtest.h>

namespace fb::fracture {
namespace {

struct WallToy : ::testing::Test {
    test::TestEngine t{buildWallToBreak};
    WallToBreak* toy = nullptr;
    WallToBreakObjects* wall = nullptr;
    void SetUp() override {
        t.step();
        toy = t.engine().scenes().findComponent<WallToBreak>();
        wall = t.engine().scenes().findComponent<WallToBreakObjects>();
    }
    Vec2 centre() { return {t.engine().screen().width * 0.5f, t.engine().screen().height * 0.5f}; }
    /// Spawns entry `i` of the toy's templates where a tap at the centre would.
    SceneObject& fire(int i) {
        // `i` must be a valid index into Destroy_Particle: the tests use 0 to 2 for plate, pot and
        // egg and 3 for the block robot.
        return t.scene().spawn(toy->Destroy_Particle[size_t(i)], Vec3{0, 0, 1}, Quat{});
    }
};

TEST_F(WallToy, AHeldFingerSpawnsAtMostOneProjectilePerCoolDownAtTheCellHit) {
    t.press(centre());
    EXPECT_EQ(toy->spawned, 1);
    t.advance(0.5f); // 30 frames held
    // The press has already spawned one, so this allows three to five more in the half second, far
    // fewer than the 30 frames held.
    EXPECT_GE(toy->spawned, 4);
    EXPECT_LE(toy->spawned, 6);
    t.release(centre());
    t.step();
    // Read after the release has been stepped, so that whatever spawned up to then is part of the
    // baseline.
    const int n = toy->spawned;
    t.advance(0.3f); // let go: no more
    EXPECT_EQ(toy->spawned, n);

    // Only bit 20 is set, so the ray considers layer 20 alone. The 0.3 s pause has outlasted the
    // cool-down, which leaves the mask as the reason that nothing comes.
    toy->mask = 1u << 20; // a ray that hits nothing on the mask spawns nothing
    t.tap(centre());
    EXPECT_EQ(toy->spawned, n);
}

TEST_F(WallToy, AProjectileBreaksOnTheWallAndIsGoneTwoSecondsAfterItCame) {
    for (int i = 0; i < 3; ++i) { // plate, pot, egg
        SCOPED_TRACE(i);
        SceneObject& p = fire(i);
        // The projectile is destroyed within this round, so its end is checked through the Ref.
        // `p` and `bm` may only be used before that.
        Ref<SceneObject> ref = &p;
        BreakMesh* bm = p.get<BreakMesh>();
        ASSERT_NE(bm, nullptr);
        for (const auto& item : bm->Items)
            EXPECT_TRUE(item->isTrigger);
        EXPECT_GE(bm->Items.size(), 4u);
        EXPECT_FALSE(bm->BreakParts->activeSelf());
        // The wall's count runs on over all three projectiles, so each round compares with its own
        // start.
        const int before = wall->broken;
        t.advance(1.0f);
        EXPECT_EQ(wall->broken, before + 1);
        EXPECT_TRUE(bm->BreakParts->activeSelf());
        EXPECT_FALSE(bm->MR->enabled());
        // 1.0 + 1.1 = 2.1 s since the spawn, just past the two-second lifetime.
        t.advance(1.1f);
        EXPECT_FALSE(ref.alive());
    }
}

TEST_F(WallToy, TheBlockRobotFallsApartOnTheWall) {
    SceneObject& robot = fire(3);
    Ref<SceneObject> ref = &robot;
    MeshBreak* mb = robot.get<MeshBreak>();
    ASSERT_NE(mb, nullptr);
    // The pieces ride along without bodies of their own and get them only when the robot breaks.
    for (const auto& p : mb->Pieces)
        EXPECT_EQ(p->get<RigidBody>(), nullptr);
    t.advance(1.0f);
    EXPECT_TRUE(mb->broken);
    // The robot's own body and box are put out of action, so only the loose pieces go on falling
    // and colliding.
    EXPECT_FALSE(robot.get<RigidBody>()->useGravity);
    EXPECT_FALSE(robot.get<BoxCollider>()->enabled());
    for (const auto& p : mb->Pieces)
        EXPECT_NE(p->get<RigidBody>(), nullptr);
    t.advance(3.0f); // its DestroyIn tidies it away
    EXPECT_FALSE(ref.alive());
}

TEST(MeshBreak, OnlyAWallBreaksItAndPiecesWithABodyAreLeftAlone) {
    test::TestEngine t([](Scene& s) {
        auto& floor = s.createObject("Floor");
        floor.transform().setPosition({0, -1, 0});
        floor.add<BoxCollider>().size = {10, 1, 10};
        auto& wall = s.createObject("Wall");
        // The tag is what makes this a wall to MeshBreak: the floor has a collider too but no tag,
        // and resting on it must break nothing.
        wall.setTag("wall");
        wall.transform().setPosition({3, 0, 0});
        wall.add<BoxCollider>().size = {1, 10, 10};
        auto& thing = s.createObject("Thing");
        thing.add<RigidBody>();
        thing.add<BoxCollider>();
        auto& mb = thing.add<MeshBreak>();
        mb.force = 100;
        for (int i = 0; i < 3; ++i) {
            auto& piece = s.createObject("Piece", &thing);
            piece.transform().setLocalPosition({0, 0.3f * float(i), 0});
            piece.add<BoxCollider>().size = {0.2f, 0.2f, 0.2f};
            mb.Pieces.push_back(&piece);
        }
        // The odd mass serves as a marker: if breaking replaced or reset this body, it would no
        // longer read 7.
        mb.Pieces[2]->add<RigidBody>().mass = 7; // already loose
    });
    t.step();
    auto* mb = t.engine().scenes().findComponent<MeshBreak>();
    t.advance(0.5f); // resting on the floor: untagged, nothing
    EXPECT_FALSE(mb->broken);
    EXPECT_EQ(mb->Pieces[0]->get<RigidBody>(), nullptr);
    // The wall's near face is at x = 3 - 0.5 = 2.5, so at 12 units/s the thing gets there well
    // within the second that follows.
    mb->get<RigidBody>()->setVelocity({12, 0, 0});
    t.advance(1.0f);
    ASSERT_TRUE(mb->broken);
    EXPECT_NE(mb->Pieces[0]->get<RigidBody>(), nullptr);
    EXPECT_EQ(mb->Pieces[2]->get<RigidBody>()->mass, 7);
}

} // namespace
} // namespace fb::fracture
