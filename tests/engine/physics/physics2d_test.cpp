// The 2D world: falling and landing, contact and trigger events, ray casts.
#include "engine/physics/physics2d.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace fb {
namespace {

using test::TestEngine;

// Runs small 2D worlds through the test engine and checks where bodies end up, which events fire
// and what rays hit. A shared recipe drops a box through a trigger zone onto a static ground, and
// three of the four tests start from it. Recorder components copy what their handlers receive, and
// the tests read those counts back after advancing time. The last test builds its own world and
// turns gravity off to check forces and kinematic moves alone.
struct Recorder2D : Component {
    int begins = 0, ends = 0, enters = 0, exits = 0;
    std::string other;
    Contact2D last;
    void onContactBegin2D(const Contact2D& c) override {
        ++begins;
        last = c;
        other = c.other->name();
    }
    void onContactEnd2D(const Contact2D&) override { ++ends; }
    void onTriggerEnter2D(const TriggerEvent2D& t) override {
        ++enters;
        other = t.other->name();
    }
    void onTriggerExit2D(const TriggerEvent2D&) override { ++exits; }
};

// The ground's top is at y = 0, so the unit box rests at y = 0.5. The zone spans y 1.25 to 1.75;
// the box starts above it and its top rests at 1.0, so it enters and leaves exactly once on the
// way down.
void scene2d(Scene& s) {
    auto& g = s.createObject("Ground");
    g.transform().setPosition({0, -0.5f, 0});
    g.add<BoxCollider2D>().size = {20, 1};
    g.add<Recorder2D>();
    auto& b = s.createObject("Box");
    b.transform().setPosition({0, 3, 0});
    b.add<BoxCollider2D>().size = {1, 1};
    b.add<RigidBody2D>();
    b.add<Recorder2D>();
    auto& zone = s.createObject("Zone");
    zone.transform().setPosition({0, 1.5f, 0});
    auto& zc = zone.add<BoxCollider2D>();
    zc.size = {3, 0.5f};
    zc.isTrigger = true;
    zone.add<Recorder2D>();
}

TEST(Physics2D, ABoxFallsThroughATriggerAndLandsWithOneContact) {
    TestEngine t(scene2d);
    t.setFrameTime(0.02f);
    t.advance(3);
    auto* box = t.find("Box");
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(box->transform().eulerAngles().z, 0, 0.5f);
    auto& rec = *box->get<Recorder2D>();
    EXPECT_EQ(rec.begins, 1);
    EXPECT_EQ(rec.other, "Ground");
    EXPECT_GT(rec.last.normal.y, 0.99f); // from the ground towards the box
    // Positive while the box falls, so the value is the other body's velocity minus the recorder's
    // own.
    EXPECT_GT(rec.last.relativeVelocity.y, 1);
    EXPECT_EQ(t.find("Ground")->get<Recorder2D>()->begins, 1);
    auto& zone = *t.find("Zone")->get<Recorder2D>();
    EXPECT_EQ(zone.enters, 1);
    EXPECT_EQ(zone.exits, 1);
    EXPECT_EQ(zone.other, "Box");
    // Removing the box ends its contact.
    box->get<BoxCollider2D>()->setEnabled(false);
    // The end event is delivered by a step, so one has to run before the count is read.
    t.step();
    EXPECT_EQ(t.find("Ground")->get<Recorder2D>()->ends, 1);
}

TEST(Physics2D, UnloadKeepsSurvivorsSimulatingAndWakesThoseOnLeavingFloors) {
    BuildList b;
    b.set(0, "Floor", [](Scene& s) {
        scene2d(s);
        for (int i = 0; i < 8; ++i) {
            auto& o = s.createObject("Crate");
            o.transform().setPosition({2 + float(i), 0.5f, 0});
            o.add<BoxCollider2D>().size = {0.9f, 1};
            o.add<RigidBody2D>();
        }
    });
    b.set(1, "Void", [](Scene&) {});
    TestEngine t(std::move(b), 0);
    t.setFrameTime(0.02f);
    // The box leaves the scene that is about to unload, while the ground and the crates stay in
    // it.
    t.engine().scenes().dontDestroyOnLoad(*t.find("Box"));
    t.advance(3);
    ASSERT_NEAR(t.find("Box")->transform().position().y, 0.5f, 0.05f);
    t.engine().scenes().load(1);
    t.advance(1);
    // Nine bodies existed before the load: the box and eight crates.
    EXPECT_EQ(Physics2D::of(t.engine()).bodyCount(), 1);
    EXPECT_LT(t.find("Box")->transform().position().y, -1); // its ground left with the old scene
    EXPECT_EQ(t.errors(), 0);
}

TEST(Physics2D, RaycastHitsTheBodysObjectAndSkipsTriggers) {
    TestEngine t([](Scene& s) {
        scene2d(s);
        auto& child = s.createObject("Child", s.find("Box"));
        // Without a body of its own, the child's circle belongs to the box's body. At x = 2 it
        // lies clear of both the box and the zone, so a ray there can meet it alone.
        child.transform().setLocalPosition({2, 0, 0});
        child.add<CircleCollider2D>().radius = 0.25f;
    });
    t.setFrameTime(0.02f);
    t.step();
    auto& p = Physics2D::of(t.engine());
    RaycastHit2D hit;
    ASSERT_TRUE(p.raycast({0, 10}, {0, -1}, hit));
    EXPECT_EQ(hit.object->name(), "Box");
    EXPECT_NEAR(hit.point.y, 3.5f, 0.05f);
    ASSERT_TRUE(p.raycast({2, 10}, {0, -1}, hit));
    EXPECT_EQ(hit.object->name(), "Box");
    EXPECT_EQ(hit.collider->object().name(), "Child");
    ASSERT_TRUE(p.raycast({-1.2f, 10}, {0, -1}, hit)); // beside the box: through the zone to the ground
    EXPECT_EQ(hit.object->name(), "Ground");
    ASSERT_TRUE(p.raycast({-1.2f, 10}, {0, -1}, hit, kInfinity, kAllLayers, QueryTriggers::Collide));
    EXPECT_EQ(hit.object->name(), "Zone");
    // Five units down from y = 10 ends at y = 5, short of everything on this line.
    EXPECT_FALSE(p.raycast({-1.2f, 10}, {0, -1}, hit, 5));
}

TEST(Physics2D, ForcesImpulsesAndKinematicMoves) {
    TestEngine t([](Scene& s) {
        auto& a = s.createObject("A");
        a.add<CircleCollider2D>();
        a.add<RigidBody2D>().mass = 2;
        auto& k = s.createObject("K");
        k.transform().setPosition({5, 0, 0});
        k.add<BoxCollider2D>();
        k.add<RigidBody2D>().bodyType = BodyType2D::Kinematic;
    });
    t.setFrameTime(0.02f);
    auto& p = Physics2D::of(t.engine());
    p.setGravity({});
    t.step();
    auto& a = *t.find("A")->get<RigidBody2D>();
    a.addForce({10, 0}, ForceMode2D::Impulse);
    // An impulse acts at once and is divided by mass: 10 / 2 = 5.
    EXPECT_NEAR(a.velocity().x, 5, 1e-4f);
    a.addForce({0, 20}); // 10 m/s² over one step
    t.step();
    EXPECT_NEAR(a.velocity().y, 0.2f, 1e-4f);
    auto& k = *t.find("K")->get<RigidBody2D>();
    // The target is reached during the next step, not in this call.
    k.movePosition({6, 1});
    t.step();
    EXPECT_NEAR(t.find("K")->transform().position().x, 6, 1e-4f);
    EXPECT_NEAR(t.find("K")->transform().position().y, 1, 1e-4f);
    // The move must leave no speed behind, or the body would drift on after arriving.
    EXPECT_EQ(k.velocity(), Vec2{});
}

} // namespace
} // namespace fb
