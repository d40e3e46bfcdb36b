// The ball, the flick, the players, the speed limits and the camera rig.
//
// Each player owns a ball (a child object). A human slides the ball sideways
// by dragging on it, turns it by dragging on the lane, and throws it with an
// upward flick; the computer waits, steps aside on its second ball and
// throws with a random force and a small random angle. Only the active
// player's ball is active, and the camera rig follows it.
//
// Contracts
//  - A ball is kinematic at its start until thrown, dynamic while rolling,
//    and put back by `reset` (on `onResetPlayer`), its aiming arrow shown
//    again. A throw while the time scale is 0 is ignored; a second throw
//    before the reset is ignored.
//  - Sliding the ball sideways before the throw keeps it on the lane
//    (`dragRange`).
//  - A player's reset also puts the player back at its starting x, so every
//    ball starts from the same place (the computer steps aside only for the
//    ball it is about to throw).
//  - The gutter (objects tagged "Gutter") captures a ball: on first contact
//    it raises `gutterBall`, keeps only the forward speed and snaps the ball
//    to the gutter's centre line; while touching, the speed correction repeats
//    every physics step.
//  - Speed limits act every physics step on a dynamic body only: MaxSpeed
//    caps at 11, MinSpeed lifts to 8 unless switched off by a "Slow" zone.
//  - FollowCamera and Constraint run after all other per-frame work.
#pragma once

#include "bowling/event_hub.h"
#include "bowling/rules.h"
#include "engine/anim/tween.h"
#include "engine/core/component.h"
#include "engine/core/task.h"
#include "engine/physics/physics.h"

#include <string>
#include <vector>

namespace fb {
class Engine;
class RigidBody;
} // namespace fb

namespace BowlingKit {

class Pin;

class Ball : public fb::Component {
  public:
    fb::Vec3 angVel{0, 5, 0};
    fb::Vec2 gutterPositions{-0.65f, 0.65f};
    fb::Ref<fb::SceneObject> pointerGO;
    fb::ForceMode forceMode = fb::ForceMode::Force;
    fb::Vec3 screenPoint;
    fb::Vec3 offset;
    float dragThreshold = 20;
    /// The x the ball can be slid to before the throw: the lane less the ball's radius.
    fb::Vec2 dragRange{-0.415f, 0.415f};

    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onPointerDown(const fb::PointerEvent& e) override;
    void onDrag(const fb::PointerEvent& e) override;
    void onPointerUp(const fb::PointerEvent& e) override;
    void onContactBegin(const fb::Contact& c) override;
    void onContactStay(const fb::Contact& c) override;

    /// Takes the current pose as the start pose (the player calls it once placed).
    void captureStart();
    void fireBall(fb::Vec3 vec) { _fireBall(vec); }
    void fireBallRPC(fb::Vec3 vec) { _fireBall(vec); }
    void reset();
    void onBallHitBowlingPit(const std::string& id);

    bool fired() const { return m_fired; }
    fb::RigidBody* body() const { return m_rigidBody.get(); }

  private:
    void _fireBall(fb::Vec3 vec);
    void gutterCorrection();

    fb::Ref<fb::RigidBody> m_rigidBody;
    fb::Vec3 m_initalPos;
    bool m_fired = false;
    fb::Quat m_initalRot;
    bool m_mouseDown = false;
    fb::Vec3 m_prevLoc;
    Subscriptions m_hub{this, {listen(BaseGameManager::onBallHitBowlingPit, &Ball::onBallHitBowlingPit)}};
};

class FlickScript : public fb::Component {
  public:
    float comfortZone = 0.1f;

    void onFrame() override;

  private:
    void handleSwipe();

    fb::Vec3 m_touchStart, m_touchEnd;
    float m_startTime = 0;
    bool m_couldbeswipe = false;
};

class BasePlayer : public fb::Component {
  public:
    float xScalar = 0.25f;
    float power = 100;
    int playerIndex = 0;
    float xMax = 1;

    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    virtual void onPlayerTurn(int pi);
    virtual void reset();

    void onResetPlayer(int pi);
    void onGameOver(bool vic);

    Ball* ball() const { return m_ball.get(); }
    bool myTurn() const { return m_myTurn; }
    bool hasFired() const { return m_fired; }

  protected:
    /// Takes the current x as the place every ball starts from.
    void captureStart() { m_startX = transform().position().x; }

    fb::Ref<Ball> m_ball;
    bool m_fired = false;
    bool m_gameOver = false;
    bool m_myTurn = false;
    int m_frame = 0;
    float m_startX = 0;
    fb::Tween m_step;

  private:
    Subscriptions m_hub{this,
                        {listen(BaseGameManager::onPlayerTurn, &BasePlayer::onPlayerTurn),
                         listen(BaseGameManager::onResetPlayer, &BasePlayer::onResetPlayer),
                         listen(BaseGameManager::onGameOver, &BasePlayer::onGameOver)}};
};

class HumanPlayer : public BasePlayer {
  public:
    float rotationSpeed = 5;
    float minAngle = 80;
    float maxAngle = 100;
    float powerScalarPerLevel = 0.25f;

    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;
    void onFlick(fb::Vec3 startPos, fb::Vec3 endPos, float swipeTime);

  private:
    float m_power = 100;
    float m_xScalar = 0;
    Subscriptions m_flicks{this, {listen(BaseGameManager::onFlick, &HumanPlayer::onFlick)}};
};

class AIPlayer : public BasePlayer {
  public:
    float minPower = 0.25f;
    float maxPower = 1000;
    float aiWaitTime = 1;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    /// Keeps a throw that is being prepared: the turn can pass to the
    /// computer just before the players are reset.
    void reset() override;

    float targetX() const { return m_targetX; }
    /// Finds the pin closest to the player; sets the target x. Pins spawned
    /// after the player (the rack) are looked up the first time it aims.
    void findClosestPin();
    int knownPins() const { return int(m_pins.size()); }

  private:
    fb::Task fireBallIE();
    void collectPins();

    std::vector<fb::Ref<Pin>> m_pins;
    std::vector<fb::Vec3> m_places;
    float m_targetX = 0;
    bool m_aiming = false;
};

/// The name the scoreboard and the results give player `playerIndex` of the
/// loaded game: "Computer" for the computer ("Computer 1", "Computer 2" when
/// both are), else "Player 1", "Player 2".
std::string playerName(fb::Engine& engine, int playerIndex);

class MinSpeed : public fb::Component {
  public:
    float minSpeed = 8;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onPhysicsStep() override;
    void onResetPlayer(int pi);
    void onBallHitBowlingPit(const std::string& id);
    bool isOn() const { return m_on; }

  private:
    fb::Ref<fb::RigidBody> m_rigidBody;
    bool m_on = true;
    Subscriptions m_hub{this,
                        {listen(BaseGameManager::onResetPlayer, &MinSpeed::onResetPlayer),
                         listen(BaseGameManager::onBallHitBowlingPit, &MinSpeed::onBallHitBowlingPit)}};
};

class MaxSpeed : public fb::Component {
  public:
    float maxSpeed = 11;

    void onCreate() override;
    void onPhysicsStep() override;

  private:
    fb::Ref<fb::RigidBody> m_rigidBody;
};

class FollowCamera : public fb::Component {
  public:
    float maxZ = 18;
    float lerpTime = 5;

    void onEnable() override;
    void onDisable() override;
    void onLateFrame() override;
    void onSetActiveBall(fb::Transform* b);

  private:
    fb::Ref<fb::SceneObject> m_ballTransform;
    Subscriptions m_hub{this, {listen(BaseGameManager::onSetActiveBall, &FollowCamera::onSetActiveBall)}};
};

class Constraint : public fb::Component {
  public:
    bool constraintX = false, constraintY = false, constraintZ = false;
    fb::Vec2 xAxis{-10, 10};
    fb::Vec2 yAxis{0, 40};
    fb::Vec2 zAxis{0, 40};

    void onLateFrame() override;
};

} // namespace BowlingKit
