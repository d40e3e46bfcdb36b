// The ball, the flick, the human and computer players, speed limits and the
// camera rig, in small physical scenes.
#include "bowling/event_hub.h"
#include "bowling/pins.h"
#include "bowling/players.h"
#include "engine/core/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

using namespace BowlingKit;
using fb::Vec2;
using fb::Vec3;

namespace {

/// A player object with a kinematic ball child.
template <class P> P& player(fb::Scene& s, const char* name, int index, float mass = 7) {
    auto& o = s.createObject(name);
    auto& p = o.add<P>();
    p.playerIndex = index;
    // The ball is the first child of its player, which is where the tests reach it, and is named
    // after it, as in "HumanBall".
    auto& ball = s.createObject(std::string(name) + "Ball", &o);
    // The height equals the radius of the sphere, so the ball just touches a floor at the player's
    // own height.
    ball.transform().setLocalPosition({0, 0.11f, 0});
    auto& rb = ball.add<fb::RigidBody>();
    rb.mass = mass;
    // Kinematic keeps the waiting ball in place until a throw; a reset has to restore this state.
    rb.isKinematic = true;
    ball.add<fb::SphereCollider>().radius = 0.11f;
    ball.add<Ball>();
    return p;
}

void lane(fb::Scene& s) {
    auto& cam = s.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 1, 13.5f});
    // The position must be set first, because the direction to the target depends on where the
    // camera stands.
    cam.transform().lookAt({0, 0, 17});
    cam.add<fb::Camera>();
    auto& floor = s.createObject("Lane");
    floor.transform().setPosition({0, -0.05f, 15});
    // The top of the box is at height 0 (-0.05 plus half of 0.1), and the lane runs from z -5 to
    // 35 with its edges at x -0.525 and 0.525.
    floor.add<fb::BoxCollider>().size = {1.05f, 0.1f, 40};
}

TEST(HumanPlayer, FlickThrowsWithSpeedTimesPowerOnlyOnItsTurn) {
    fb::test::TestEngine t([](fb::Scene& s) {
        lane(s);
        auto& human = player<HumanPlayer>(s, "Human", 0, 10000);
        // As an impulse the force divided by the mass is the speed gained at once, so the heavy
        // ball turns 300 000 into a plain 30.
        human.transform().child(0)->object().get<Ball>()->forceMode = fb::ForceMode::Impulse;
    });
    t.step();
    auto& human = *t.find("Human")->get<HumanPlayer>();
    auto* ball = human.ball();
    ASSERT_TRUE(ball);
    // The setup does not place the player: it has moved to its throwing spot by the end of the
    // first step.
    EXPECT_EQ(human.transform().position(), Vec3(0, 0.09684576f, 15.5f));

    BaseGameManager::flick({300, 100, 0}, {300, 700, 0}, 0.6f); // too slow
    BaseGameManager::flick({300, 700, 0}, {300, 100, 0}, 0.2f); // downward
    BaseGameManager::playersTurn(1);                            // someone else's turn
    // This flick is valid in itself and is repeated below on the right turn, so here the turn
    // alone blocks it.
    BaseGameManager::flick({300, 100, 0}, {300, 700, 0}, 0.2f);
    EXPECT_FALSE(ball->fired());
    BaseGameManager::playersTurn(0);
    // find() returns nothing for an inactive object, so this shows that the ball came back with
    // the turn.
    ASSERT_TRUE(t.find("HumanBall"));

    int fired = 0, key = 0;
    BaseGameManager::onFireBall.subscribe(&key, [&] { ++fired; });
    BaseGameManager::flick({300, 100, 0}, {300, 700, 0}, 0.2f);
    BaseGameManager::flick({300, 100, 0}, {300, 700, 0}, 0.2f); // a second flick is ignored
    EXPECT_TRUE(ball->fired());
    EXPECT_EQ(fired, 1);
    // The impulse shows in the velocity once physics has run a step.
    t.step();
    // 300 000 along the ball's forward axis as an impulse on 10 000 kg.
    EXPECT_NEAR(ball->body()->velocity().z, 30, 0.5f);
    EXPECT_NEAR(ball->body()->velocity().x, 0, 1e-3);

    // The ball rolls for a while so that the reset has a distance and a speed to undo.
    t.advance(0.5f);
    BaseGameManager::resetPlayer(0);
    t.step();
    EXPECT_FALSE(ball->fired());
    EXPECT_TRUE(ball->body()->isKinematic);
    EXPECT_NEAR(ball->transform().position().z, 15.5f, 1e-4);
}

TEST(FlickScript, UpwardSwipeRaisesFlickWithItsDuration) {
    std::vector<float> durations;
    fb::test::TestEngine t([](fb::Scene& s) { s.createObject("Flick").add<FlickScript>(); });
    int key = 0;
    BaseGameManager::onFlick.subscribe(&key, [&](Vec3 a, Vec3 b, float d) {
        // Start and end must arrive in the order of the swipe, since the sign of the vertical
        // travel tells up from down.
        EXPECT_LT(a.y, b.y);
        durations.push_back(d);
    });
    t.drag({640, 100}, {640, 700}, 0.2f);
    t.drag({640, 300}, {900, 300}, 0.2f); // no vertical travel
    // A fatal check, because the next line reads the first element.
    ASSERT_EQ(durations.size(), 1u);
    EXPECT_NEAR(durations[0], 0.2f, 0.05f);
}

TEST(Ball, DragOnTheBallSlidesItAndDragOnTheLaneTurnsIt) {
    fb::test::TestEngine t([](fb::Scene& s) {
        lane(s);
        player<HumanPlayer>(s, "Human", 0);
    });
    t.step();
    t.step();
    auto* ball = t.find("Human")->get<HumanPlayer>()->ball();
    auto* cam = fb::Camera::main(t.engine());
    // The touch point is projected from the ball, so the press hits it whatever the camera's exact
    // view.
    const Vec3 at = cam->worldToScreenPoint(ball->transform().position());
    const Vec3 start = ball->transform().position();
    t.press(at.xy());
    // A rise of 5 and then 8 pixels is small enough for the drag to remain a slide.
    t.move(at.xy() + Vec2{60, 5});
    t.move(at.xy() + Vec2{80, 8});
    EXPECT_GT(ball->transform().position().x, start.x + 0.02f);
    EXPECT_NEAR(ball->transform().position().z, start.z, 1e-4);
    EXPECT_NEAR(ball->transform().position().y, start.y, 1e-4);
    // Far to the side: the ball stops at the edge of the lane.
    t.move(at.xy() + Vec2{-900, 10});
    // The x of dragRange is the left limit, and the ball is held exactly on it.
    EXPECT_FLOAT_EQ(ball->transform().position().x, ball->dragRange.x);
    // Coming back from the edge shows that the limit does not end the drag.
    t.move(at.xy() + Vec2{80, 8});
    const float slid = ball->transform().position().x;
    t.move(at.xy() + Vec2{140, 40}); // 40 pixels up: a flick, not a slide
    // The pointer also went 60 pixels sideways in this move, and none of it may reach the ball.
    EXPECT_FLOAT_EQ(ball->transform().position().x, slid);
    t.release(at.xy() + Vec2{140, 40});

    // On the lane below the ball: turning about its own vertical axis.
    const Vec3 laneAt = cam->worldToScreenPoint({0, 0, 16.5f});
    // The pressed point lies at z 16.5, a unit beyond the ball's 15.5, so the press finds the lane
    // and not the ball.
    const float yaw = ball->transform().eulerAngles().y;
    t.press(laneAt.xy());
    // The pointer moves in small steps without rising, so the release cannot pass for an upward
    // flick.
    for (int i = 1; i <= 5; ++i)
        t.move(laneAt.xy() + Vec2{20.0f * float(i), 0});
    t.release(laneAt.xy() + Vec2{100, 0});
    EXPECT_NE(ball->transform().eulerAngles().y, yaw);
    EXPECT_NEAR(ball->transform().position().x, slid, 1e-4);
}

TEST(Ball, GutterSnapsToItsLineAndKeepsOnlyTheForwardSpeed) {
    int gutters = 0;
    fb::test::TestEngine t([](fb::Scene& s) {
        auto& g = s.createObject("RightGutter");
        // The tag is how the gutter is marked for the ball; the object's name plays no part in the
        // setup.
        g.setTag("Gutter");
        g.transform().setPosition({0.3f, -0.06f, 10});
        g.add<fb::BoxCollider>().size = {0.4f, 0.1f, 30};
        auto& b = s.createObject("Ball");
        // The underside of the ball is at 0.01 and the top of the gutter at -0.01, so it starts
        // just clear and makes contact while falling.
        b.transform().setPosition({0.3f, 0.12f, 0});
        b.add<fb::RigidBody>().mass = 7;
        b.add<fb::SphereCollider>().radius = 0.11f;
        b.add<Ball>();
    });
    int key = 0;
    BaseGameManager::onGutterBall.subscribe(&key, [&] { ++gutters; });
    t.step();
    auto* ball = t.find("Ball")->get<Ball>();
    ball->body()->setVelocity({1.5f, 0, 6});
    t.advance(0.1f);
    // At least one, since the ball may touch the gutter again within the same time.
    EXPECT_GE(gutters, 1);
    // Rolling at 1.5 for a tenth of a second would reach only about 0.45, so arriving at 0.65
    // takes the snap.
    EXPECT_NEAR(ball->transform().position().x, 0.65f, 0.03f);
    EXPECT_NEAR(ball->body()->velocity().x, 0, 0.05f);
    EXPECT_GT(ball->body()->velocity().z, 4.5f);
}

TEST(AIPlayer, SecondBallStepsToTheNearestStandingPin) {
    fb::test::TestEngine t([](fb::Scene& s) {
        lane(s);
        // From the player at z 15.5 the head pin is about 2.5 away and the back pin about 3.1. The
        // head pin is therefore the choice until it is cleared.
        for (auto [name, x, z] : {std::tuple{"HeadPin", 0.3f, 18.0f}, std::tuple{"BackPin", -0.2f, 18.6f}}) {
            auto& p = s.createObject(name);
            p.transform().setPosition({x, 0.2f, z});
            p.add<fb::RigidBody>().useGravity = false;
            p.add<Pin>();
        }
        auto& ai = player<AIPlayer>(s, "Computer", 0);
        // This start position is what the last reset in this test must restore.
        ai.transform().setPosition({0, 0, 15.5f});
        ai.aiWaitTime = 0.5f;
    });
    t.step();
    auto& ai = *t.find("Computer")->get<AIPlayer>();
    EXPECT_EQ(ai.knownPins(), 2);
    int fired = 0, key = 0;
    BaseGameManager::onFireBall.subscribe(&key, [&] { ++fired; });
    t.step(); // the computer starts preparing its throw ...
    // ... and the referee passes the turn and resets the players in the same frame.
    BaseGameManager::playersTurn(0);
    BaseGameManager::resetPlayer(0);
    // Three times the waiting time, so a second throw started by the turn or the reset would have
    // shown up by now.
    t.advance(1.5f);
    EXPECT_EQ(fired, 1);                             // one throw, not two
    EXPECT_FLOAT_EQ(ai.transform().position().x, 0); // the first ball from where it stands

    // The z of a cleared pin is written by hand here, as removePins() would leave it, so the back
    // pin becomes the nearest.
    t.find("HeadPin")->transform().setPosition({0.3f, 0.2f, 5000}); // knocked down and cleared
    BaseGameManager::resetPlayer(0);
    t.advance(2.2f);
    EXPECT_EQ(fired, 2);
    EXPECT_NEAR(ai.transform().position().x, -0.2f, 1e-3);
    // Without another reset the computer must not throw again, however long it waits.
    t.advance(3);
    EXPECT_EQ(fired, 2);

    // The reset brings player and ball back: the next frame starts from the same place.
    BaseGameManager::resetPlayer(0);
    // Read without a step in between: the player and its ball must be back when the reset call
    // returns.
    EXPECT_FLOAT_EQ(ai.transform().position().x, 0);
    EXPECT_NEAR(ai.ball()->transform().position().x, 0, 1e-4);
}

TEST(SpeedLimits, KeepARollingBallBetweenEightAndEleven) {
    fb::test::TestEngine t([](fb::Scene& s) {
        auto& b = s.createObject("Ball");
        auto& rb = b.add<fb::RigidBody>();
        // Without gravity and angular drag, the two limits are what should change the speed.
        rb.useGravity = false;
        rb.angularDrag = 0;
        b.add<fb::SphereCollider>().radius = 0.11f;
        b.add<MinSpeed>();
        b.add<MaxSpeed>();
    });
    t.step();
    auto* rb = t.find("Ball")->get<fb::RigidBody>();
    rb->setVelocity({0, 0, 3});
    t.advance(0.1f);
    EXPECT_NEAR(rb->velocity().length(), 8, 1e-3);
    rb->setVelocity({0, 0, 30});
    t.advance(0.1f);
    EXPECT_NEAR(rb->velocity().length(), 11, 1e-3);
    // In the slow zone the lower limit is off, so a speed of 2 is left alone instead of being
    // raised to 8.
    BaseGameManager::ballHitBowlingPit("laneSlowZone");
    rb->setVelocity({0, 0, 2});
    t.advance(0.1f);
    EXPECT_NEAR(rb->velocity().length(), 2, 1e-3);
    // Resetting the player switches the lower limit on again for the next ball.
    BaseGameManager::resetPlayer(0);
    t.advance(0.1f);
    EXPECT_NEAR(rb->velocity().length(), 8, 1e-3);
}

TEST(BasePlayer, OnlyTheActivePlayersBallIsActiveAndFollowed) {
    fb::test::TestEngine t([](fb::Scene& s) {
        player<HumanPlayer>(s, "P1", 0);
        player<HumanPlayer>(s, "P2", 1);
        auto& rig = s.createObject("Rig");
        rig.add<FollowCamera>();
    });
    t.step();
    // No turn has been announced yet: player 0 is the active one from the start.
    EXPECT_TRUE(t.find("P1Ball"));
    EXPECT_FALSE(t.find("P2Ball"));
    BaseGameManager::playersTurn(1);
    EXPECT_FALSE(t.find("P1Ball"));
    auto* ball2 = t.find("P2Ball");
    ASSERT_TRUE(ball2);
    // The ball is placed beyond the camera's limit and off to the side, to test both axes at once.
    ball2->transform().setPosition({0.4f, 0.1f, 30});
    t.advance(2);
    const Vec3 rig = t.find("Rig")->transform().position();
    EXPECT_NEAR(rig.z, 18, 0.01f); // follows the ball, no further than maxZ
    // The camera ignores the sideways offset of 0.4 and stays on the middle of the lane.
    EXPECT_NEAR(rig.x, 0, 1e-4);
}

} // namespace
