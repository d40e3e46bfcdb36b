// The 3D world: force modes, resting, queries, events, kinematic pushes,
// joints, determinism, time scale and pointer events on colliders.
#include "engine/core/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace fb {
namespace {

using test::TestEngine;
// Exercises the 3D world end to end: a recipe builds a scene, the engine advances in steps of this
// length, and the tests compare positions, velocities, queries and recorded events with values
// worked out by hand. The fixture owns the engine and looks bodies up by name, while the free
// helpers build the ground, boxes and balls that most recipes share. Recorder components count
// events on the objects they sit on. Tests that load scenes from a build list create the engine
// themselves, and the determinism test runs two separate engines.
constexpr float kStep = 0.02f;

// Contact begin, contact end and trigger enter all write lastOther, so it names the partner of
// whichever came last. Stays and trigger exits change their counters and nothing else.
struct Recorder : Component {
    int begins = 0, stays = 0, ends = 0, enters = 0, triggerStays = 0, exits = 0;
    Contact lastBegin;
    TriggerEvent lastEnter;
    std::string lastOther;
    void onContactBegin(const Contact& c) override {
        ++begins;
        lastBegin = c;
        lastOther = c.other->name();
    }
    void onContactStay(const Contact&) override { ++stays; }
    void onContactEnd(const Contact& c) override {
        ++ends;
        lastOther = c.other->name();
    }
    void onTriggerEnter(const TriggerEvent& t) override {
        ++enters;
        lastEnter = t;
        lastOther = t.other->name();
    }
    void onTriggerStay(const TriggerEvent&) override { ++triggerStays; }
    void onTriggerExit(const TriggerEvent&) override { ++exits; }
};

// The top face is at y = 0, so a unit box rests at y = 0.5 and a ball at its radius. There is no
// rigid body, so the ground does not add to bodyCount().
SceneObject& ground(Scene& s, const char* name = "Ground") {
    auto& g = s.createObject(name);
    g.transform().setPosition({0, -0.5f, 0});
    g.add<BoxCollider>().size = {40, 1, 40};
    return g;
}

// The size goes to the collider and leaves the transform's scale at its default. With body false
// the object is a plain collider that does not fall, as the query tests need for their targets.
SceneObject& box(Scene& s, const char* name, Vec3 pos, Vec3 size = {1, 1, 1}, bool body = true) {
    auto& o = s.createObject(name);
    o.transform().setPosition(pos);
    o.add<BoxCollider>().size = size;
    if (body) o.add<RigidBody>();
    return o;
}

SceneObject& ball(Scene& s, const char* name, Vec3 pos, float radius = 0.5f) {
    auto& o = s.createObject(name);
    o.transform().setPosition(pos);
    o.add<SphereCollider>().radius = radius;
    o.add<RigidBody>();
    return o;
}

// The engine pointer is null until start() or the test itself fills it, and the helpers below
// dereference it unchecked.
struct Fixture : ::testing::Test {
    std::unique_ptr<TestEngine> t;
    // May be called repeatedly in one test. The new engine is built before the assignment destroys
    // the old one, and references taken from the old world dangle afterwards.
    void start(SceneRecipe recipe) {
        t = std::make_unique<TestEngine>(std::move(recipe));
        t->setFrameTime(kStep); // one physics step per frame
    }
    Physics3D& phys() { return Physics3D::of(t->engine()); }
    // The name must exist and carry a RigidBody, since neither lookup is checked. Tests that
    // expect an object to be gone call find() directly.
    RigidBody& rb(const char* name) { return *t->find(name)->get<RigidBody>(); }
    Vec3 pos(const char* name) { return t->find(name)->transform().position(); }
};

// ---------------------------------------------------------------- forces
TEST_F(Fixture, ForceModesOverOneStep) {
    struct Case {
        ForceMode mode;
        float mass;
        float atOnce;    // speed right after the call
        float afterStep; // speed after one 0.02 s step
    } cases[] = {
        {ForceMode::Force, 1, 0, 0.2f},         {ForceMode::Force, 2, 0, 0.1f},
        {ForceMode::Acceleration, 1, 0, 0.2f},  {ForceMode::Acceleration, 2, 0, 0.2f},
        {ForceMode::Impulse, 1, 10, 10},        {ForceMode::Impulse, 2, 5, 5},
        {ForceMode::VelocityChange, 1, 10, 10}, {ForceMode::VelocityChange, 2, 10, 10},
    };
    // The push is 10 in every case. Force with mass 2 gives 10 / 2 * 0.02 = 0.1 after the step,
    // and Impulse gives 10 / 2 = 5 at once. Acceleration and VelocityChange ignore mass, so their
    // rows match for both masses.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " mass " << c.mass);
        start([&](Scene& s) { box(s, "Box", {0, 10, 0}).get<RigidBody>()->mass = c.mass; });
        // Without gravity the y velocity must stay zero, which the last check of the loop relies
        // on.
        phys().setGravity({});
        t->step();
        RigidBody& b = rb("Box");
        b.addForce({10, 0, 0}, c.mode);
        EXPECT_NEAR(b.velocity().x, c.atOnce, 1e-5f);
        t->step();
        EXPECT_NEAR(b.velocity().x, c.afterStep, 1e-4f);
        t->step(); // forces are cleared after the step they acted in
        EXPECT_NEAR(b.velocity().x, c.afterStep, 1e-4f);
        EXPECT_NEAR(b.velocity().y, 0, 1e-6f);
    }
}

TEST_F(Fixture, TorqueLocksDragAndAngularLimit) {
    start([](Scene& s) {
        box(s, "Spin", {0, 10, 0});
        // Movement along y stays free, so a diagonal push shows that the lock stops x alone.
        box(s, "Locked", {5, 10, 0}).get<RigidBody>()->constraints = lock::kPositionX | lock::kRotation;
        box(s, "Draggy", {10, 10, 0}).get<RigidBody>()->drag = 5;
        // Drags this high need Bullet's damping within a float's step of 1.
        box(s, "Heavy", {15, 10, 0}).get<RigidBody>()->drag = 20;
        box(s, "Treacle", {20, 10, 0}).get<RigidBody>()->drag = 100;
    });
    phys().setGravity({});
    t->step();
    // Far above the limit, so the step has to clamp it.
    rb("Spin").setAngularVelocity({0, 100, 0});
    rb("Locked").addForce({10, 10, 0}, ForceMode::VelocityChange);
    rb("Locked").addTorque({0, 5, 0}, ForceMode::VelocityChange);
    for (const char* n : {"Draggy", "Heavy", "Treacle"})
        rb(n).setVelocity({1, 0, 0});
    t->step();
    EXPECT_NEAR(rb("Spin").angularVelocity().length(), 7.0f, 1e-4f); // the default limit
    // Compared exactly: a locked axis must carry no residue from the solver.
    EXPECT_EQ(rb("Locked").velocity().x, 0.0f);
    EXPECT_NEAR(rb("Locked").velocity().y, 10.0f, 1e-4f);
    EXPECT_EQ(rb("Locked").angularVelocity().y, 0.0f);
    // Drag divides the speed by 1 + drag * step. For 5, 20 and 100 that is 1 / 1.1 = 0.909, 1 /
    // 1.4 = 0.714 and 1 / 3 = 0.333, so even a huge drag slows the body without reversing it.
    EXPECT_NEAR(rb("Draggy").velocity().x, 1.0f / (1.0f + 5 * kStep), 1e-4f);
    EXPECT_NEAR(rb("Heavy").velocity().x, 1.0f / (1.0f + 20 * kStep), 1e-4f);
    EXPECT_NEAR(rb("Treacle").velocity().x, 1.0f / (1.0f + 100 * kStep), 1e-4f);
}

TEST_F(Fixture, ExplosionPushesAwayAndFallsOffWithDistance) {
    start([](Scene& s) {
        box(s, "Near", {1, 0, 0});
        box(s, "Far", {3, 0, 0});
        box(s, "Outside", {0, 0, 6});
    });
    phys().setGravity({});
    t->step();
    for (const char* n : {"Near", "Far", "Outside"})
        rb(n).addExplosionForce(10, {0, 0, 0}, 5, 0, ForceMode::VelocityChange);
    // The falloff is linear in the distance to the box's centre, not its nearest face: 10 * 0.8 =
    // 8 at distance 1, and 10 * 0.4 = 4 at distance 3.
    EXPECT_NEAR(rb("Near").velocity().x, 10 * (1 - 1 / 5.0f), 1e-4f);
    EXPECT_NEAR(rb("Far").velocity().x, 10 * (1 - 3 / 5.0f), 1e-4f);
    // Its nearest face is at z = 5.5, beyond the radius of 5, so it gets nothing at all.
    EXPECT_EQ(rb("Outside").velocity(), Vec3{});
}

// ---------------------------------------------------------------- resting, sleeping
TEST_F(Fixture, SphereSettlesOnPlaneAtItsRadiusAndSleeps) {
    start([](Scene& s) {
        ground(s);
        ball(s, "Ball", {0, 3, 0}, 0.5f);
    });
    t->advance(4);
    EXPECT_NEAR(pos("Ball").y, 0.5f, 0.02f);
    EXPECT_TRUE(rb("Ball").isSleeping());
    // Taking the floor away wakes what rested on it.
    t->find("Ground")->get<BoxCollider>()->setEnabled(false);
    // Half a second of free fall is about 1.2 m, enough to carry the ball from 0.5 to below zero.
    t->advance(0.5f);
    EXPECT_LT(pos("Ball").y, 0);
}

// Each case puts a resting, sleeping box through one waker; the box must move.
struct Waker {
    const char* name;
    // Runs once the box is asleep. It may step the engine itself, as the kinematic push does.
    std::function<void(Fixture&)> wake;
};

TEST_F(Fixture, RestingBodiesSleepAndEachWakerWakesThem) {
    const Waker cases[] = {
        {"velocity",
         [](Fixture& f) {
             f.rb("Box").setVelocity({1, 0, 0});
         }},
        {"force",
         [](Fixture& f) {
             // The force lasts for one step, so it has to be large: on a mass of 1, 200 * 0.02
             // gives 4 m/s.
             f.rb("Box").addForce({0, 0, 200});
         }},
        {"torque",
         [](Fixture& f) {
             // This turns the box almost in place, which is why the final check also accepts a
             // change of rotation.
             f.rb("Box").addTorque({0, 3, 0}, ForceMode::VelocityChange);
         }},
        {"teleport",
         [](Fixture& f) {
             f.t->find("Box")->transform().setPosition({0, 2, 0});
         }},
        {"kinematic push",
         [](Fixture& f) {
             // One target per step: 0.03 m in 0.02 s is 1.5 m/s. Forty steps take the pusher from
             // z = -2.2 to -1.0, where two unit boxes meet face to face.
             for (int i = 0; i < 40; ++i) {
                 f.rb("Pusher").movePosition({0, 0.5f, -2.2f + 0.03f * float(i + 1)});
                 f.t->step();
             }
         }},
        {"rolling ball",
         [](Fixture& f) {
             auto* b = f.t->find("Ball");
             // The gap from the ball's surface to the box is 1.5 - 0.3 = 1.2 m, about 0.2 s at 6
             // m/s, well inside the half second that follows.
             b->transform().setPosition({-2, 0.3f, 0});
             f.rb("Ball").setVelocity({6, 0, 0});
         }},
        {"floor moved away",
         [](Fixture& f) {
             // The floor's top drops from 0 to -2.5, so the box is left in the air without having
             // been touched.
             f.t->find("Ground")->transform().setPosition({0, -3, 0});
         }},
    };
    for (const Waker& w : cases) {
        SCOPED_TRACE(w.name);
        // A fresh world per case keeps one waker's effects out of the next. The pusher and the
        // ball start clear of the box so that it can fall asleep undisturbed.
        start([](Scene& s) {
            ground(s);
            box(s, "Box", {0, 0.5f, 0});
            box(s, "Pusher", {0, 0.5f, -2.2f}).get<RigidBody>()->isKinematic = true;
            ball(s, "Ball", {-5, 0.3f, 5}, 0.3f);
        });
        t->advance(4);
        // Without this an already moving box would pass, and the case would prove nothing about
        // waking.
        ASSERT_TRUE(rb("Box").isSleeping());
        const Vec3 rest = pos("Box");
        const Quat restRot = t->find("Box")->transform().rotation();
        w.wake(*this);
        t->advance(0.5f);
        // The dot of two unit quaternions is the cosine of half the angle between them, and its
        // sign is dropped because q and -q are the same rotation. Below 0.999 means a turn of more
        // than about 5 degrees.
        const bool turned = std::fabs(Quat::dot(t->find("Box")->transform().rotation(), restRot)) < 0.999f;
        EXPECT_TRUE(Vec3::distance(pos("Box"), rest) > 0.01f || turned);
    }
}

/// A coarse pin: a hull of three rings, narrow at the foot, as a lathe would give.
MeshPtr pinHull() {
    auto m = std::make_shared<Mesh>();
    // Each pair is a height and the radius of the ring at that height.
    const float rings[][2] = {{0.0f, 0.03f}, {0.1f, 0.06f}, {0.38f, 0.02f}};
    for (auto [y, r] : rings)
        for (int k = 0; k < 10; ++k) {
            // Ten points per ring, 36 degrees apart, make 30 vertices. No triangles are filled in,
            // as the mesh serves purely as a point set for a convex collider.
            const float a = float(k) * 2 * kPi / 10;
            m->positions.push_back({r * std::cos(a), y, r * std::sin(a)});
        }
    return m;
}

TEST_F(Fixture, AStandingRackOfPinsFallsAsleep) {
    // Tall bodies on small feet rock a little on the solver; they still settle.
    start([](Scene& s) {
        ground(s);
        // One mesh is shared by all ten pins.
        auto hull = pinHull();
        for (int i = 0; i < 10; ++i) {
            auto& pin = s.createObject("Pin");
            // Rows of four, four and two, 0.3 apart. The widest ring has a radius of 0.06, so
            // upright pins do not touch.
            pin.transform().setPosition({0.3f * float(i % 4), 0, 0.3f * float(i / 4)});
            auto& body = pin.add<RigidBody>();
            body.mass = 1.5f;
            body.setCenterOfMass({0, 0.13f, 0});
            auto& c = pin.add<MeshCollider>();
            c.mesh = hull;
            c.convex = true;
        }
    });
    t->advance(6);
    std::vector<RigidBody*> pins;
    t->engine().scenes().findComponents(pins);
    // Also guards the use of pins[0] below.
    ASSERT_EQ(pins.size(), 10u);
    for (RigidBody* p : pins)
        EXPECT_TRUE(p->isSleeping());
    pins[0]->sleepThreshold = 0; // never sleeps
    // The pin was just found asleep, and the check below needs it awake to show that the new
    // threshold keeps it so.
    pins[0]->wakeUp();
    t->advance(4);
    EXPECT_FALSE(pins[0]->isSleeping());
}

TEST_F(Fixture, TransformChangesTeleportAndScaleResizes) {
    start([](Scene& s) {
        ground(s);
        box(s, "Box", {0, 0.5f, 0});
    });
    t->advance(0.5f);
    t->find("Box")->transform().setPosition({3, 0.5f, 0});
    // The collider is now 2 high, so at y = 0.5 its lower half is inside the floor. The step has
    // to push it up until its centre is at 1.0.
    t->find("Box")->transform().setLocalScale({1, 2, 1});
    t->advance(1);
    EXPECT_NEAR(pos("Box").x, 3, 1e-3f);
    EXPECT_NEAR(pos("Box").y, 1.0f, 0.02f); // twice as tall, resting on the floor
}

// ---------------------------------------------------------------- queries
TEST_F(Fixture, RaycastsHonourDistanceMasksTriggersAndTheHitObjectRule) {
    // The targets line up along z and are 0.2 thick, so a ray from the origin meets each one 0.1
    // before its centre: 1.9, 2.9, 3.9 and 4.9. The parent and child stand aside at x = 3 for a
    // ray of their own.
    start([](Scene& s) {
        box(s, "Trigger", {0, 0, 3}, {1, 1, 0.2f}, false).get<BoxCollider>()->isTrigger = true;
        box(s, "L8", {0, 0, 4}, {1, 1, 0.2f}, false).setLayer(8);
        box(s, "Wall", {0, 0, 5}, {1, 1, 0.2f}, false);
        box(s, "Hidden", {0, 0, 2}, {1, 1, 0.2f}, false).setLayer(layers::kIgnoreRaycast);
        auto& parent = s.createObject("Parent");
        parent.transform().setPosition({3, 0, 0});
        parent.add<RigidBody>().useGravity = false;
        auto& child = s.createObject("Child", &parent);
        child.transform().setLocalPosition({0, 0, 6});
        child.add<SphereCollider>();
    });
    t->step();
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    // The two misses differ. In the first, the mask drops the hidden box, the trigger is ignored
    // and the rest lie beyond 2.5. In the last, the mask leaves layer 0 alone, and the wall at 4.9
    // is past the limit of 4.5.
    struct Case {
        float maxDistance;
        uint32_t mask;
        QueryTriggers triggers;
        const char* expect; // nullptr: no hit
        float distance;
    } cases[] = {
        {2.5f, layers::kDefaultRaycastMask, QueryTriggers::Ignore, nullptr, 0},
        {kInfinity, layers::kDefaultRaycastMask, QueryTriggers::Ignore, "L8", 3.9f},
        {kInfinity, layers::kDefaultRaycastMask & ~(1u << 8), QueryTriggers::Ignore, "Wall", 4.9f},
        {kInfinity, layers::kDefaultRaycastMask, QueryTriggers::Collide, "Trigger", 2.9f},
        {kInfinity, kAllLayers, QueryTriggers::Ignore, "Hidden", 1.9f},
        {4.5f, 1u << 0, QueryTriggers::Ignore, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect ? c.expect : "miss");
        RaycastHit hit;
        const bool got = phys().raycast(ray, hit, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(got, c.expect != nullptr);
        // After a miss the hit holds nothing worth checking.
        if (!got) continue;
        EXPECT_EQ(hit.object->name(), c.expect);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    }
    RaycastHit hit;
    ASSERT_TRUE(phys().raycast({3, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object->name(), "Parent");           // the body's object
    EXPECT_EQ(hit.collider->object().name(), "Child"); // the collider's own object
    EXPECT_EQ(hit.rigidBody, t->find("Parent")->get<RigidBody>());
    EXPECT_NEAR(hit.point.z, 5.5f, 1e-3f);

    std::vector<RaycastHit> all;
    // All layers and triggers are asked for, so the four boxes on the line all count. The results
    // come sorted from nearest to farthest.
    EXPECT_EQ(phys().raycastAll(ray, all, kInfinity, kAllLayers, QueryTriggers::Collide), 4);
    EXPECT_EQ(all.front().object->name(), "Hidden");
    EXPECT_EQ(all.back().object->name(), "Wall");

    std::vector<Collider*> found;
    // With default arguments an overlap reports triggers, whereas the default ray cast skips them.
    // The sphere covers z 2.7 to 3.3 and reaches nothing but the trigger.
    phys().overlapSphere({0, 0, 3}, 0.3f, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0]->isTrigger);
    // The box reaches both the trigger and the layer 8 target, and ignoring triggers leaves one.
    EXPECT_EQ(
        phys().overlapBox({0, 0, 3.5f}, {0.5f, 0.5f, 1.0f}, {}, found, kAllLayers, QueryTriggers::Ignore), 1);
    EXPECT_TRUE(phys().sphereCast(ray, 0.3f, hit, 10, layers::kDefaultRaycastMask & ~(1u << 8)));
    EXPECT_EQ(hit.object->name(), "Wall");
}

TEST_F(Fixture, CollidersAddedOrDisabledThisFrameAreSeenByQueries) {
    start([](Scene&) {});
    // Created after the recipe has run and with no step before the ray, so the query itself has to
    // take in pending collider changes.
    auto& o = box(t->scene(), "New", {0, 0, 5}, {1, 1, 1}, false);
    RaycastHit hit;
    EXPECT_TRUE(phys().raycast({0, 0, 0}, {0, 0, 1}, hit));
    o.get<BoxCollider>()->setEnabled(false);
    EXPECT_FALSE(phys().raycast({0, 0, 0}, {0, 0, 1}, hit));
}

// ---------------------------------------------------------------- events
struct Thrower : Component {
    void onContactBegin(const Contact&) override { throw std::runtime_error("boom"); }
};

TEST_F(Fixture, ContactsBeginOnceStayAndEndOnceOnBothSides) {
    start([](Scene& s) {
        ground(s).add<Recorder>();
        auto& b = box(s, "Box", {0, 2, 0});
        b.add<Thrower>(); // a throwing handler logs; the others still hear the event
        b.add<Recorder>();
    });
    // One error is expected here, from the throwing handler.
    t->muteLog();
    t->advance(1.5f);
    auto& boxRec = *t->find("Box")->get<Recorder>();
    auto& groundRec = *t->find("Ground")->get<Recorder>();
    EXPECT_EQ(boxRec.begins, 1);
    EXPECT_EQ(groundRec.begins, 1);
    // The 1.5 m fall takes about 0.55 s, which leaves more than 40 steps on the ground. The bound
    // is loose so that falling asleep early does not matter.
    EXPECT_GT(boxRec.stays, 10);
    EXPECT_EQ(boxRec.lastOther, "Ground");
    EXPECT_EQ(groundRec.lastOther, "Box");
    EXPECT_GT(boxRec.lastBegin.pointCount, 0);
    EXPECT_NEAR(boxRec.lastBegin.points[0].normal.y, 1, 1e-3f); // from the ground towards the box
    // Both sides get the same contact with the normal turned towards themselves.
    EXPECT_NEAR(groundRec.lastBegin.points[0].normal.y, -1, 1e-3f);
    EXPECT_GT(boxRec.lastBegin.impulse.y, 0);
    EXPECT_GT(boxRec.lastBegin.relativeVelocity.y, 1); // the ground rises towards the falling box
    EXPECT_EQ(t->errors(), 1);
    // Lift it away: one end on each side.
    rb("Box").useGravity = false;
    // With gravity off and no speed left, the lifted box hangs at y = 5. Otherwise it could land
    // again and spoil the counts.
    rb("Box").setVelocity({});
    t->find("Box")->transform().setPosition({0, 5, 0});
    t->advance(0.2f);
    EXPECT_EQ(boxRec.ends, 1);
    EXPECT_EQ(groundRec.ends, 1);
    EXPECT_EQ(boxRec.begins, 1);
}

TEST_F(Fixture, TriggersReportBodiesPassingThrough) {
    start([](Scene& s) {
        auto& zone = box(s, "Zone", {0, 0, 0}, {2, 1, 2}, false);
        zone.get<BoxCollider>()->isTrigger = true;
        zone.add<Recorder>();
        ball(s, "Ball", {0, 2, 0}, 0.25f).add<Recorder>();
    });
    t->advance(1.5f);
    auto& zone = *t->find("Zone")->get<Recorder>();
    EXPECT_EQ(zone.enters, 1);
    EXPECT_EQ(zone.exits, 1);
    EXPECT_GT(zone.triggerStays, 0);
    EXPECT_EQ(zone.lastOther, "Ball");
    EXPECT_EQ(zone.lastEnter.otherBody, &rb("Ball"));
    // The entering body hears of the trigger too, not just the zone.
    EXPECT_EQ(t->find("Ball")->get<Recorder>()->enters, 1);
    // A trigger overlap must not also be reported as a contact.
    EXPECT_EQ(zone.begins, 0);
    EXPECT_LT(pos("Ball").y, -2); // nothing stopped it
}

TEST_F(Fixture, TriggerChildOfABodyMovesWithItAndSkipsItsOwnBody) {
    start([](Scene& s) {
        auto& zone = box(s, "Zone", {0, -3, 0}, {4, 1, 4}, false);
        zone.get<BoxCollider>()->isTrigger = true;
        zone.add<Recorder>();
        auto& die = box(s, "Die", {0, 0, 0});
        // The marker has a collider but no body, so it rides on the die's body and overlaps the
        // die's own box from the start.
        auto& marker = s.createObject("T1", &die);
        marker.transform().setLocalPosition({0, -0.5f, 0});
        auto& sc = marker.add<SphereCollider>();
        sc.radius = 0.1f;
        sc.isTrigger = true;
    });
    // In 1.2 s the die falls about 7 m, and it needs 4 m for its top to pass the zone's underside.
    t->advance(1.2f);
    auto& zone = *t->find("Zone")->get<Recorder>();
    // Enter events are counted per collider rather than per body, and a trigger entering another
    // trigger counts as well.
    EXPECT_EQ(zone.enters, 2); // the die's box and its marker
    EXPECT_EQ(zone.exits, 2);
}

// Changes the scene while contact events are being delivered. scene() is called again after
// destroy(), so the object and this component must stay alive until the handler returns.
struct SelfDestruct : Component {
    void onContactBegin(const Contact&) override {
        scene().destroy(object());
        auto& o = scene().createObject("Spawned");
        o.transform().setPosition({5, 1, 0});
        o.add<SphereCollider>();
        o.add<RigidBody>();
    }
};

TEST_F(Fixture, DestroyingAndSpawningInsideAContactHandlerIsSafe) {
    start([](Scene& s) {
        ground(s).add<Recorder>();
        ball(s, "Bomb", {0, 1, 0}).add<SelfDestruct>();
    });
    t->advance(1);
    EXPECT_EQ(t->find("Bomb"), nullptr);
    ASSERT_NE(t->find("Spawned"), nullptr);
    EXPECT_NEAR(pos("Spawned").y, 0.5f, 0.05f); // the spawned body landed
    auto& g = *t->find("Ground")->get<Recorder>();
    // One begin from the bomb and one from the body it spawned.
    EXPECT_EQ(g.begins, 2);
    EXPECT_EQ(g.ends, 1); // the destroyed bomb's contact ended
    EXPECT_EQ(t->errors(), 0);
}

// ---------------------------------------------------------------- kinematic, joints
TEST_F(Fixture, KinematicBodyMovedIntoAStackPushesIt) {
    start([](Scene& s) {
        ground(s);
        box(s, "Low", {0, 0.5f, 0});
        box(s, "High", {0, 1.5f, 0});
        // The pusher spans y 0 to 1.5, so it meets the whole side of the lower box and the bottom
        // half of the upper one.
        auto& pusher = box(s, "Pusher", {-3, 0.75f, 0}, {1, 1.5f, 1});
        pusher.get<RigidBody>()->isKinematic = true;
    });
    t->advance(0.5f);
    for (int i = 0; i < 100; ++i) {
        // One target per step, 0.03 m apart, ends at x = -3 + 3 = 0. With half a metre from each
        // box, the lower one must then be near x = 1.
        rb("Pusher").movePosition({-3 + 0.03f * float(i + 1), 0.75f, 0});
        t->step();
    }
    EXPECT_NEAR(pos("Pusher").x, 0, 1e-4f);
    EXPECT_GT(pos("Low").x, 0.9f);
    EXPECT_GT(pos("High").x, 0.3f);
    // Switching to dynamic at run time: it falls under gravity.
    rb("Pusher").isKinematic = false;
    // Moved clear of the stack so that it lands on the bare floor, with its centre at half its
    // height of 1.5.
    t->find("Pusher")->transform().setPosition({10, 5, 0});
    t->advance(2);
    EXPECT_NEAR(pos("Pusher").y, 0.75f, 0.05f);
}

TEST_F(Fixture, SpringJointSettlesNearItsRestLength) {
    start([](Scene& s) {
        auto& o = ball(s, "Weight", {0, 4, 0}, 0.1f);
        auto& j = o.add<SpringJoint>();
        j.autoConfigureConnectedAnchor = false;
        // With no connected body the anchor is a point in the world. Automatic setup is turned off
        // above so that this value is kept.
        j.connectedAnchor = {0, 5, 0};
        j.minDistance = j.maxDistance = 1;
        j.spring = 200;
        j.damper = 5;
        // Starts 1.5 m below the anchor, half a metre past the rest length, so the spring has to
        // pull it back and settle.
        o.transform().setPosition({0, 3.5f, 0});
    });
    t->advance(6);
    const float expected = 1 + 9.81f / 200; // rest length plus the weight's stretch
    EXPECT_NEAR(Vec3::distance(pos("Weight"), {0, 5, 0}), expected, 0.01f);
}

TEST_F(Fixture, FixedJointHoldsTwoBodiesTogether) {
    start([](Scene& s) {
        ground(s);
        auto& a = box(s, "A", {0, 3, 0});
        box(s, "B", {1.5f, 3, 0});
        // The second box has to exist before this lookup, so it is created first.
        a.add<FixedJoint>().connectedBody = a.scene().find("B")->get<RigidBody>();
    });
    t->advance(3);
    // The boxes start with a gap of 0.5 between their faces. The joint has to keep that offset
    // through the fall and the landing.
    EXPECT_NEAR(Vec3::distance(pos("A"), pos("B")), 1.5f, 0.02f);
    EXPECT_NEAR(pos("A").y, 0.5f, 0.05f);
}

// ---------------------------------------------------------------- world
std::vector<Vec3> simulatePile() {
    TestEngine t([](Scene& s) {
        ground(s);
        for (int i = 0; i < 20; ++i) {
            // Small offsets and tilts make the boxes tumble into one another, so a difference in
            // solving order would show up in the result.
            auto& o = box(s, "B", {0.3f * float(i % 3), 1.0f + 1.1f * float(i), 0.2f * float(i % 2)});
            o.transform().setEulerAngles({float(i) * 7, float(i) * 13, 0});
        }
    });
    t.setFrameTime(kStep);
    t.advance(3);
    std::vector<Vec3> out;
    for (auto& o : t.scene().objects())
        out.push_back(o->transform().position());
    return out;
}

TEST(Physics3DWorld, TheSameSceneSimulatedTwiceGivesTheSameResult) {
    const auto a = simulatePile();
    const auto b = simulatePile();
    ASSERT_EQ(a.size(), b.size());
    // Compared exactly, without a tolerance: the same steps in the same order must give the same
    // floats.
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i], b[i]) << i;
}

TEST_F(Fixture, TimeScaleZeroStopsBodies) {
    start([](Scene& s) { ball(s, "Ball", {0, 10, 0}); });
    t->advance(0.2f);
    const Vec3 before = pos("Ball");
    t->engine().time().setTimeScale(0);
    t->advance(1);
    // Exact equality, since not even one small step may run while time is stopped.
    EXPECT_EQ(pos("Ball"), before);
    t->engine().time().setTimeScale(1);
    t->advance(0.2f);
    EXPECT_LT(pos("Ball").y, before.y);
}

TEST_F(Fixture, GravityAndLayerSwitchesPersistAcrossSceneLoads) {
    start([](Scene& s) {
        ground(s);
        box(s, "Ghost", {0, 1, 0}).setLayer(8);
        box(s, "Solid", {3, 1, 0});
    });
    phys().setGravity({0, -20, 0});
    phys().ignoreLayerCollision(8, 0);
    // Runs the recipe again, so both boxes start afresh, while the gravity and the layer switch
    // belong to the world and must outlive the scene.
    t->engine().scenes().reload();
    t->advance(1);
    EXPECT_EQ(phys().gravity(), (Vec3{0, -20, 0}));
    // Asked in the opposite order from the call above: the switch applies to the pair, whichever
    // layer is named first.
    EXPECT_TRUE(phys().getIgnoreLayerCollision(0, 8));
    EXPECT_LT(pos("Ghost").y, -1);            // fell through the floor
    EXPECT_NEAR(pos("Solid").y, 0.5f, 0.02f); // rests on it
    EXPECT_EQ(phys().bodyCount(), 2);         // the old scene's bodies are gone
}

TEST_F(Fixture, UnloadLeavesSurvivingBodiesSimulatingAndWakesThoseOnLeavingFloors) {
    BuildList b;
    b.set(0, "Floor", [](Scene& s) {
        ground(s);
        for (int i = 0; i < 30; ++i)
            box(s, "Crate", {float(i % 6) * 2 - 5, 0.5f, float(i / 6) * 2 - 5});
        box(s, "Keeper", {9, 0.5f, 9});
        auto& held = box(s, "Held", {-9, 0.5f, 9});
        // The joint ties a body that will be unloaded to one that survives, so the unload also has
        // to release the joint without disturbing the survivor.
        held.add<FixedJoint>().connectedBody = s.find("Keeper")->get<RigidBody>();
    });
    b.set(1, "Void", [](Scene&) {});
    t = std::make_unique<TestEngine>(std::move(b), 0);
    t->setFrameTime(kStep);
    t->engine().scenes().dontDestroyOnLoad(*t->find("Keeper"));
    t->advance(4);
    ASSERT_TRUE(rb("Keeper").isSleeping());
    // Thirty crates plus the two joined boxes; the ground has no body.
    EXPECT_EQ(phys().bodyCount(), 32);
    t->engine().scenes().load(1);
    t->advance(1);
    EXPECT_EQ(phys().bodyCount(), 1);
    // The ground had a collider but no body, so this count is what shows that it left too.
    EXPECT_EQ(phys().colliderCount(), 1);
    EXPECT_LT(pos("Keeper").y, -1); // its floor left with the old scene
    RaycastHit hit;
    // This ray would have struck the old floor at the origin. The survivor is far off to the side.
    EXPECT_FALSE(phys().raycast(Vec3{0, 5, 0}, Vec3{0, -1, 0}, hit));
    EXPECT_EQ(t->errors(), 0);
}

TEST_F(Fixture, DestroyingATouchingBodyInTheFrameItsSceneUnloadsIsSafe) {
    start([](Scene& s) {
        ground(s).add<Recorder>();
        box(s, "Box", {0, 0.5f, 0}).add<Recorder>();
    });
    t->advance(0.5f); // resting: the pair is held over several steps
    Scene& scene = t->engine().scenes().active();
    // The destroy and the reload are both pending in the same frame while the pair still touches,
    // so the box is due to go both on its own and with its scene.
    scene.destroy(*t->find("Box"));
    t->engine().scenes().reload(); // both at the end of this frame
    t->advance(0.2f);
    ASSERT_NE(t->find("Box"), nullptr); // the reloaded scene's own box
    EXPECT_EQ(phys().bodyCount(), 1);
    EXPECT_EQ(t->errors(), 0);
}

// ---------------------------------------------------------------- pointer
struct PointerRecorder : Component {
    // Kept in order of arrival, so the test checks the sequence as well as the counts.
    std::vector<std::string> events;
    void onPointerDown(const PointerEvent&) override { events.push_back("down"); }
    void onDrag(const PointerEvent&) override { events.push_back("drag"); }
    void onPointerUp(const PointerEvent&) override { events.push_back("up"); }
};

TEST_F(Fixture, PointerDownDragAndUpGoToThePressedBodysObject) {
    start([](Scene& s) {
        auto& cam = s.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        cam.add<Camera>();
        auto& parent = s.createObject("Ball");
        // Kinematic, so gravity does not pull the ball out from under the pointer.
        parent.add<RigidBody>().isKinematic = true;
        parent.add<PointerRecorder>();
        // The collider sits on a child without a recorder, so events arrive only if they are sent
        // to the object that has the body.
        s.createObject("Shell", &parent).add<SphereCollider>();
    });
    const Vec2 centre{640, 360};
    // A press on empty space must leave no trace: the expected list holds nothing from this pair.
    t->press({10, 10}); // misses
    t->release({10, 10});
    t->press(centre);
    t->move({900, 100}); // off the ball: still its drag
    t->release({900, 100});
    auto& rec = *t->find("Ball")->get<PointerRecorder>();
    EXPECT_EQ(rec.events, (std::vector<std::string>{"down", "drag", "up"}));
}

} // namespace
} // namespace fb
