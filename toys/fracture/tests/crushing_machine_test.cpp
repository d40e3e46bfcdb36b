/*
 * Runs the crushing machine toy in a test engine and checks it from the tap to the pieces in the
 * tray. Each test gets a freshly built scene from the fixture, with the spawner and the machine
 * already looked up. A tap makes the spawner drop a toy, time is then advanced so that it falls on
 * the rollers, and the machine's crushed count and the toy's Triangles show the result. The
 * remaining checks cover the cool-down, which objects may be crushed, how many toys are kept and
 * the layer switches that must be undone when the scene goes.
 */
#include "engine/content/mesh_makers.h"
#include "engine/core/prefs.h"
#include "engine/facilities/haptics.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/engine_fixture.h"
#include "toys/fracture/crushing_machine.h"
#include "toys/fracture/triangle_explosion.h"

#include <gtest/gtest.h>

namespace fb::fracture {
namespace {

struct Crusher : ::testing::Test {
    test::TestEngine t{buildCrushingMachine};
    SpawnObjectsForCrushing* toy = nullptr;
    CrushingMachine* machine = nullptr;
    void SetUp() override {
        // Set before the first step and the first tap, since the drop test expects a haptic
        // request.
        t.engine().prefs().setInt("Vibrate", 1);
        t.step();
        toy = t.engine().scenes().findComponent<SpawnObjectsForCrushing>();
        machine = t.engine().scenes().findComponent<CrushingMachine>();
    }
    Vec2 centre() { return {t.engine().screen().width * 0.5f, t.engine().screen().height * 0.5f}; }
    int toys() {
        int n = 0;
        // A toy that has burst still counts, because bursting only hides the object. Destroyed
        // ones are skipped, as they can stay listed for a while.
        for (const auto& o : t.scene().objects())
            if (!o->destroyed() && o->layer() == kCrushableLayer && o->get<TriangleExplosion>()) ++n;
        return n;
    }
};

TEST_F(Crusher, ATapDropsAToyAndTheNextOnlyAfterTheCoolDown) {
    t.tap(centre());
    EXPECT_EQ(toy->dropped, 1);
    EXPECT_EQ(toys(), 1);
    EXPECT_FALSE(toy->newitem);
    EXPECT_TRUE(toy->CompleteParticle->activeSelf());
    EXPECT_EQ(Haptics::of(t.engine()).requests().size(), 1u);

    // The two waits add up to 2.1 s after the first drop, so the second tap falls inside the two
    // seconds and the third just outside.
    t.advance(1.5f);
    t.tap(centre()); // within two seconds of the drop: nothing
    EXPECT_EQ(toy->dropped, 1);
    t.advance(0.6f);
    t.tap(centre());
    EXPECT_EQ(toy->dropped, 2);
}

TEST_F(Crusher, ADroppedToyBurstsOnTheRollersIntoTheTray) {
    t.tap(centre());
    TriangleExplosion* te = nullptr;
    for (const auto& o : t.scene().objects())
        if (o->layer() == kCrushableLayer)
            if (auto* e = o->get<TriangleExplosion>()) te = e;
    ASSERT_NE(te, nullptr);
    t.advance(2.0f);
    EXPECT_EQ(machine->crushed, 1);
    // pieceCount() can be compared after the burst because the hidden toy keeps its mesh.
    EXPECT_EQ(int(te->Triangles.size()), te->pieceCount());
    EXPECT_GT(te->Triangles.size(), 50u);
    t.advance(2.0f); // the pieces came down below the machine
    float lowest = 1e9f;
    for (const auto& p : te->Triangles)
        lowest = std::min(lowest, p->transform().position().y);
    EXPECT_LT(lowest, -2.0f);
    EXPECT_EQ(t.errors(), 0);
}

TEST_F(Crusher, OnlyLayerSixObjectsWithABurstAreCrushed) {
    // Drops a 0.4 cube from 1.2 above the machine. Returns its burst component, or null when it
    // was made without one, so only calls with burst set may use the result.
    auto drop = [&](const char* name, int layer, bool burst) {
        auto& o = t.scene().createObject(name);
        o.setLayer(layer);
        o.transform().setPosition(machine->transform().position() + Vec3{0, 1.2f, 0});
        o.add<MeshRenderer>().mesh = content::cube(0.4f);
        o.add<BoxCollider>().size = {0.4f, 0.4f, 0.4f};
        o.add<RigidBody>();
        return burst ? &o.add<TriangleExplosion>() : nullptr;
    };
    TriangleExplosion* other = drop("OtherLayer", 0, true);
    t.advance(1.0f);
    EXPECT_FALSE(other->burst());
    t.scene().destroy(other->object()); // out of the way of the next
    drop("NoBurst", kCrushableLayer, false);
    t.advance(1.0f);
    EXPECT_EQ(machine->crushed, 0);
    t.scene().destroy(*t.find("NoBurst"));
    TriangleExplosion* crushable = drop("Crushable", kCrushableLayer, true);
    t.advance(1.0f);
    EXPECT_EQ(machine->crushed, 1);
    // A cube has 12 triangles and NoOfPieces is left at 1, so each triangle becomes a piece.
    EXPECT_EQ(crushable->Triangles.size(), 12u);
}

TEST_F(Crusher, KeepsTheLastFewToysAndPutsTheLayerSwitchesBack) {
    Physics3D& physics = Physics3D::of(t.engine());
    EXPECT_TRUE(physics.getIgnoreLayerCollision(kParticleLayer, kParticleLayer));
    std::vector<Ref<SceneObject>> dropped;
    // One drop more than the toy keeps, so that exactly the first must go.
    for (int i = 0; i < SpawnObjectsForCrushing::kKeep + 1; ++i) {
        t.tap(centre());
        for (const auto& o : t.scene().objects())
            if (o->layer() == kCrushableLayer && !o->destroyed() && o->get<TriangleExplosion>()) {
                // A toy stays in the scene over several rounds, so it is recorded only the first
                // time it is seen. The Ref can still be asked alive() after its object is gone.
                Ref<SceneObject> r = o.get();
                if (std::find(dropped.begin(), dropped.end(), r) == dropped.end()) dropped.push_back(r);
            }
        // Waits slightly longer than the cool-down, otherwise the next tap would drop nothing and
        // the count below would fall short.
        t.advance(SpawnObjectsForCrushing::kCoolDown + 0.1f);
    }
    ASSERT_EQ(dropped.size(), size_t(SpawnObjectsForCrushing::kKeep + 1));
    EXPECT_FALSE(dropped.front().alive()); // the oldest made way
    EXPECT_TRUE(dropped.back().alive());
    EXPECT_EQ(toys(), SpawnObjectsForCrushing::kKeep);

    // Loading an empty scene takes the toy down. The collision switches belong to the engine's
    // physics, which outlives the scene, so they must read false again afterwards.
    BuildList list;
    list.set(0, "Empty", [](Scene&) {});
    t.engine().scenes().setBuildList(std::move(list));
    t.engine().scenes().load(0);
    t.step();
    EXPECT_FALSE(physics.getIgnoreLayerCollision(kParticleLayer, kParticleLayer));
    EXPECT_FALSE(physics.getIgnoreLayerCollision(kParticleLayer, kMachineLayer));
}

} // namespace
} // namespace fb::fracture
