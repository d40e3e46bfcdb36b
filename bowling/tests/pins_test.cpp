// Pins that detect their own fall, the rack's remove and reset, and the pit.
#include "bowling/event_hub.h"
#include "bowling/game_script.h"
#include "bowling/pins.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

using namespace BowlingKit;
using fb::Quat;
using fb::Vec3;

namespace {

/// Floating pins (no gravity) so the test poses them by hand.
struct Rack {
    fb::test::TestEngine t;
    int downs = 0, key = 0;
    explicit Rack(int count = 1)
        : t([count](fb::Scene& s) {
              for (int i = 0; i < count; ++i) {
                  auto& o = s.createObject("Pin" + std::to_string(i));
                  o.transform().setPosition({0.3f * float(i), 1, 18});
                  auto& rb = o.add<fb::RigidBody>();
                  rb.useGravity = false;
                  o.add<fb::CapsuleCollider>().radius = 0.06f;
                  o.add<Pin>();
              }
          }) {
        BaseGameManager::onPinDown.subscribe(&key, [this] { ++downs; });
        t.step();
    }
    Pin& pin(int i = 0) { return *t.engine().scenes().active().find("Pin" + std::to_string(i))->get<Pin>(); }
    void pose(int i, Vec3 offset, Quat rot) {
        auto& tr = pin(i).transform();
        tr.setPositionAndRotation(pin(i).standingPosition() + offset, rot);
        t.step();
    }
};

TEST(Pin, MovedWithoutTippingCountsOnce) {
    Rack r;
    r.pose(0, {0.2f, 0, 0}, {});
    EXPECT_EQ(r.downs, 0);
    r.pose(0, {0.3f, 0, 0}, {});
    EXPECT_EQ(r.downs, 1);
    EXPECT_TRUE(r.pin().isDown());
    r.pose(0, {0.6f, 0, 0}, Quat::euler(0, 0, 80));
    EXPECT_EQ(r.downs, 1);
}

TEST(Pin, LeanCountsOnTheFifthTiltedFrameAndOnlyOneWay) {
    Rack r;
    const Quat lean = Quat::euler(0, 0, 40); // z of the quaternion about 0.34
    ASSERT_GT(lean.z, 0.26f);
    for (int i = 0; i < 4; ++i)
        r.pose(0, {}, lean);
    r.pose(0, {}, {}); // settles back
    EXPECT_EQ(r.downs, 0);
    EXPECT_EQ(r.pin().wobbleCounter(), 4);
    r.pose(0, {}, lean); // a later short wobble completes the count
    EXPECT_EQ(r.downs, 1);

    Rack other;
    for (int i = 0; i < 10; ++i)
        other.pose(0, {}, Quat::euler(0, 0, -40));
    EXPECT_EQ(other.downs, 0);
    other.pose(0, {0.26f, 0, 0}, Quat::euler(0, 0, -40));
    EXPECT_EQ(other.downs, 1);
}

TEST(Pin, RemoveClearsFallenPinsAndStandsTheOthersUpAtRest) {
    Rack r(3);
    r.pose(1, {0.4f, 0, 0}, Quat::euler(0, 0, 70));
    ASSERT_EQ(r.downs, 1);
    // The pin setter lifts the standing pins; the referee then removes the fallen ones.
    BaseGameManager::setPins(true);
    r.pin(2).get<fb::RigidBody>()->setVelocity({1, 0, 0});
    r.t.advance(1.5f);
    EXPECT_GT(r.pin(0).transform().position().y, 1.01f);
    BaseGameManager::removePins();
    r.t.advance(2); // a lift in progress must not carry on
    for (int i : {0, 2}) {
        EXPECT_EQ(r.pin(i).transform().position(), r.pin(i).standingPosition()) << i;
        EXPECT_EQ(r.pin(i).get<fb::RigidBody>()->velocity(), Vec3()) << i;
        EXPECT_FALSE(r.pin(i).get<fb::RigidBody>()->isKinematic) << i;
        EXPECT_FALSE(r.pin(i).isDown()) << i;
    }
    EXPECT_FLOAT_EQ(r.pin(1).transform().position().z, 5000);
    EXPECT_TRUE(r.pin(1).isDown());
    EXPECT_EQ(r.downs, 1);
    EXPECT_TRUE(r.t.logged("Pins Reset"));

    BaseGameManager::resetPins();
    r.t.step();
    EXPECT_FALSE(r.pin(1).isDown());
    EXPECT_EQ(r.pin(1).transform().position(), r.pin(1).standingPosition());
    r.pose(1, {0.4f, 0, 0}, {});
    EXPECT_EQ(r.downs, 2); // counts again after a reset
}

TEST(Pin, ResetWritesTwoThrowsLeft) {
    fb::test::TestEngine t([](fb::Scene& s) {
        auto& label = s.createObject("Left").add<Label>();
        s.createObject("Game").add<GameScript>().RemainingThrow = &label;
        auto& o = s.createObject("Pin");
        o.add<fb::RigidBody>().useGravity = false;
        o.add<Pin>();
    });
    t.step();
    auto* label = t.find("Left")->get<Label>();
    label->setText("1");
    BaseGameManager::resetPins();
    EXPECT_EQ(label->text, "2");
    label->setText("1"); // the referee writes "1" in the same frame ...
    t.advance(0.05f);
    EXPECT_EQ(label->text, "2"); // ... and the pins win
}

TEST(BowlingPitTrigger, ReportsBallsOnly) {
    std::vector<std::string> ids;
    fb::test::TestEngine t([](fb::Scene& s) {
        auto& pit = s.createObject("Pit");
        pit.transform().setPosition({0, 0, 20});
        auto& box = pit.add<fb::BoxCollider>();
        box.isTrigger = true;
        box.size = {3, 1, 1};
        pit.add<BowlingPitTrigger>();
        for (auto [name, x] : {std::pair{"Ball", -1.0f}, std::pair{"Rock", 1.0f}}) {
            auto& b = s.createObject(name);
            b.transform().setPosition({x, 0, 18});
            auto& rb = b.add<fb::RigidBody>();
            rb.useGravity = false;
            b.add<fb::SphereCollider>().radius = 0.1f;
        }
    });
    int key = 0;
    BaseGameManager::onBallHitBowlingPit.subscribe(&key, [&](const std::string& id) { ids.push_back(id); });
    t.step();
    t.find("Ball")->get<fb::RigidBody>()->setVelocity({0, 0, 5});
    t.find("Rock")->get<fb::RigidBody>()->setVelocity({0, 0, 5});
    t.advance(1);
    EXPECT_EQ(ids, (std::vector<std::string>{"bowlingPit"}));
}

} // namespace
