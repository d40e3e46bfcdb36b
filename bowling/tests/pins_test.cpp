// Pins that detect their own fall, the rack's remove and reset, and the pit.
#include "bowling/bowling_scenes.h"
#include "bowling/event_hub.h"
#include "bowling/game_script.h"
#include "bowling/pins.h"
#include "bowling/rules.h"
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
        // The address of key identifies the subscription, so key has to be a member that lives as
        // long as the handler may be called.
        BaseGameManager::onPinDown.subscribe(&key, [this] { ++downs; });
        // One frame runs before a test reads standingPosition() or moves a pin.
        t.step();
    }
    Pin& pin(int i = 0) { return *t.engine().scenes().active().find("Pin" + std::to_string(i))->get<Pin>(); }
    // The offset is measured from the standing position, not from where the pin is now, so
    // successive poses do not add up. Each call also advances one frame, which makes the number of
    // calls the number of tilted frames a pin sees.
    void pose(int i, Vec3 offset, Quat rot) {
        auto& tr = pin(i).transform();
        tr.setPositionAndRotation(pin(i).standingPosition() + offset, rot);
        t.step();
    }
};

TEST(Pin, MovedWithoutTippingCountsOnce) {
    Rack r;
    // A shift of 0.2 leaves the pin standing and 0.3 fells it, so the limit lies between the two
    // even without tilt.
    r.pose(0, {0.2f, 0, 0}, {});
    EXPECT_EQ(r.downs, 0);
    r.pose(0, {0.3f, 0, 0}, {});
    EXPECT_EQ(r.downs, 1);
    EXPECT_TRUE(r.pin().isDown());
    // Moving further and tipping over as well must not report the same pin twice.
    r.pose(0, {0.6f, 0, 0}, Quat::euler(0, 0, 80));
    EXPECT_EQ(r.downs, 1);
}

TEST(Pin, LeanCountsOnTheFifthTiltedFrame) {
    Rack r;
    const Quat lean = Quat::euler(0, 0, 40); // z of the quaternion about 0.34
    // For a turn about z this component is the sine of half the angle: 40 degrees gives sin 20 =
    // 0.34, while 30 degrees would give 0.259 and stop the test here.
    ASSERT_GT(lean.z, 0.26f);
    for (int i = 0; i < 4; ++i)
        r.pose(0, {}, lean);
    r.pose(0, {}, {}); // settles back
    EXPECT_EQ(r.downs, 0);
    // An upright frame does not clear the counter. It stays at 4, which is why a single leaning
    // frame is enough below.
    EXPECT_EQ(r.pin().wobbleCounter(), 4);
    r.pose(0, {}, lean); // a later short wobble completes the count
    EXPECT_EQ(r.downs, 1);
}

TEST(Pin, ALeanInAnyDirectionCountsASpinDoesNot) {
    struct Case {
        const char* name;
        fb::Vec3 euler;
        bool counts;
    };
    // The pin stays on its spot in these cases, so tilt alone decides. Two turns combine: 30 and
    // 30 degrees lean the axis by about 41 degrees (cosine 0.75), 15 and 15 by about 21.
    const Case cases[] = {
        {"right", {0, 0, -40}, true},
        {"left", {0, 0, 40}, true},
        {"backwards", {-40, 0, 0}, true},
        {"forwards", {40, 0, 0}, true},
        {"lying on its side", {0, 0, 95}, true},
        {"diagonally", {30, 0, 30}, true},
        {"spun on its base", {0, 90, 0}, false},
        {"a small wobble", {15, 0, 15}, false},
    };
    for (const auto& c : cases) {
        // A new rack for each case, because tilted frames accumulate and a fallen pin does not
        // count again.
        Rack r;
        const Quat q = Quat::euler(c.euler.x, c.euler.y, c.euler.z);
        for (int i = 0; i < 4; ++i)
            r.pose(0, {}, q);
        EXPECT_EQ(r.downs, 0) << c.name;
        // The fifth frame decides: four tilted frames must still leave the count at zero.
        r.pose(0, {}, q);
        EXPECT_EQ(r.downs, c.counts ? 1 : 0) << c.name;
    }
}

TEST(Pin, ARealPinTippedOverInPlaceCountsInEachDirection) {
    // The game's own rack, real size with the origin at the base, on a floor.
    for (Vec3 axis : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}}) {
        fb::test::TestEngine t([](fb::Scene& s) {
            // The templates must be registered before findTemplate(), whose result is dereferenced
            // right away.
            registerBowlingTemplates(s.engine());
            auto& floor = s.createObject("Deck");
            floor.transform().setPosition({0, -0.1f, 19});
            // The box is 0.2 high and centred at -0.1, so its top is at height 0, level with the
            // origin of the rack.
            floor.add<fb::BoxCollider>().size = {3, 0.2f, 4};
            s.spawn(*s.engine().resources().findTemplate("Pins1"), {0, 0, 0}, Quat::identity());
        });
        t.muteLog();
        int downs = 0, key = 0;
        BaseGameManager::onPinDown.subscribe(&key, [&downs] { ++downs; });
        auto* head = t.find("Pin1");
        ASSERT_TRUE(head);
        // The spin starts the fall without moving the pin first, so detection has to work from the
        // tilt that physics produces.
        head->get<fb::RigidBody>()->setAngularVelocity(axis * 6);
        t.advance(2);
        auto* pin = head->get<Pin>();
        const float moved = Vec3::distance(head->transform().position(), pin->standingPosition());
        // Checked before isDown(): if this passes and the next line fails, the pin did fall and
        // its detection missed it.
        EXPECT_GT(rules::tiltDegrees(head->transform().rotation()), 60) << "axis " << axis.x << "," << axis.z;
        EXPECT_TRUE(pin->isDown()) << "axis " << axis.x << "," << axis.z << ", moved " << moved;
        // The tipped pin must count once and must not be joined by a neighbour.
        EXPECT_EQ(downs, 1);
    }
}

TEST(Pin, RemoveClearsFallenPinsAndStandsTheOthersUpAtRest) {
    Rack r(3);
    // Both the shift and the tilt would fell this pin, yet it is reported once.
    r.pose(1, {0.4f, 0, 0}, Quat::euler(0, 0, 70));
    ASSERT_EQ(r.downs, 1);
    // The pin setter lifts the standing pins; the referee then removes the fallen ones.
    BaseGameManager::setPins(true);
    // A sideways speed gives the zero velocity checked below something to undo.
    r.pin(2).get<fb::RigidBody>()->setVelocity({1, 0, 0});
    r.t.advance(1.5f);
    // The pins start at height 1, so this shows that the lift was under way when the removal
    // interrupts it.
    EXPECT_GT(r.pin(0).transform().position().y, 1.01f);
    BaseGameManager::removePins();
    r.t.advance(2); // a lift in progress must not carry on
    for (int i : {0, 2}) {
        EXPECT_EQ(r.pin(i).transform().position(), r.pin(i).standingPosition()) << i;
        EXPECT_EQ(r.pin(i).get<fb::RigidBody>()->velocity(), Vec3()) << i;
        EXPECT_FALSE(r.pin(i).get<fb::RigidBody>()->isKinematic) << i;
        EXPECT_FALSE(r.pin(i).isDown()) << i;
    }
    // A fallen pin is parked far down the lane instead of destroyed, so that resetPins() can bring
    // it back. Until then it still reports itself as down.
    EXPECT_FLOAT_EQ(r.pin(1).transform().position().z, 5000);
    EXPECT_TRUE(r.pin(1).isDown());
    EXPECT_EQ(r.downs, 1);
    EXPECT_TRUE(r.t.logged("Pins Reset"));

    BaseGameManager::resetPins();
    r.t.step();
    EXPECT_FALSE(r.pin(1).isDown());
    EXPECT_EQ(r.pin(1).transform().position(), r.pin(1).standingPosition());
    // Shifted without tilt this time: the reset must also have re-armed the check on distance.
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
    // The first write happens inside the resetPins() call, before a frame has passed.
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
        // The box reaches from x -1.5 to 1.5 and its front face is at z 19.5, so both bodies, at x
        // -1 and 1, run into it.
        box.size = {3, 1, 1};
        pit.add<BowlingPitTrigger>();
        for (auto [name, x] : {std::pair{"Ball", -1.0f}, std::pair{"Rock", 1.0f}}) {
            // Apart from their side the two bodies differ only in name, so the name must be what
            // the pit tells them apart by.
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
    // At speed 5 the spheres touch the box after about 0.28 seconds, so one second also covers the
    // way through it.
    t.advance(1);
    // One entry means that the rock stayed silent and the ball was not reported a second time
    // while crossing.
    EXPECT_EQ(ids, (std::vector<std::string>{"bowlingPit"}));
}

} // namespace
