// The bowling referee and the practice lane's simpler one.
//
// `GameScript` counts the pins that fall during a throw, waits for the ball to
// reach the pit, then runs the fixed reset sequence: report the throw to the
// scoreboard, sweep, fade, clear or reset the pins, pass the turn, end the
// game after the tenth frame. It talks to everything through the event hub.
//
// Contracts
//  - A pit entry (trigger id containing "Pit") starts one reset sequence;
//    entries while a sequence runs, or after game over, are ignored.
//  - Frames 0..8: a strike ends the player's frame; otherwise two balls. The
//    tenth frame gets a third ball after a strike or a spare in its first two
//    balls: at a full rack after a second strike or a spare, at the pins left
//    standing after a strike and a count.
//  - With several players, every player plays a frame before the frame index
//    moves on; the game ends when the last player finishes the tenth frame.
//  - Every throw ends: a ball that has not reached the pit `throwTimeout`
//    seconds after it was thrown (stopped on the lane, stuck somewhere) is
//    scored as it lies, as if it had reached the pit then.
//  - All waits are in scaled time (pause stops the referee).
//  - `ins` is the running game (pins write the throws-left label through it).
//
// `DummyScene` cycles the rack (two balls, or one after a strike) for ever
// and keeps no score; its throws end the same way.
#pragma once

#include "bowling/event_hub.h"
#include "bowling/widgets.h"
#include "engine/core/component.h"
#include "engine/core/task.h"

#include <string>

namespace BowlingKit {

class Scoreboard;

/// What both referees share: every throw ends. A ball that has not reached
/// the pit `throwTimeout` seconds after it was thrown counts as arriving then.
class Referee : public fb::Component {
  public:
    float throwTimeout = 6;

    void onFireBall();
    virtual void onBallHitBowlingPit(const std::string& id) = 0;

  protected:
    /// The ball of the current throw has reached the pit.
    void arrived() { m_rolling = false; }

  private:
    fb::Task watchThrow(int serial);

    int m_throwSerial = 0;
    bool m_rolling = false;
};

class GameScript : public Referee {
  public:
    static int MAX_NOM_FRAMES;
    static fb::Ref<GameScript> ins;

    float timeToWaitBeforeResettingPins = 2;
    bool testPerfectGame = false;
    int nomFrames = 9;
    fb::Ref<Label> RemainingThrow;
    int nomPlayers = 1;

    void onEnable() override;
    void onDisable() override;
    void onStart() override;

    void onPinDown();
    void onGutterBall();
    void onGameOver(bool vic);
    void onBallHitBowlingPit(const std::string& id) override;

    void nextTurn();
    void doGameOver();
    void handleThrow1();
    void handleThrow2();
    void handleFinalThrow();
    void showFrame();
    void handleDebugScore();

    // Read by tests and the scene dump.
    int throwIndex() const { return m_throw; }
    int frame() const { return m_frame; }
    int pinCount() const { return m_score; }
    int currentTurn() const { return m_currentTurn; }
    bool isGameOver() const { return m_gameover; }
    bool canReset() const { return m_canReset; }
    bool gutterBall() const { return m_gutterBall; }

  private:
    fb::Task resetPins();
    fb::Task resetPins2();
    void setRemaining(const char* text);

    Subscriptions m_hub{this,
                        {listen(BaseGameManager::onBallHitBowlingPit, &GameScript::onBallHitBowlingPit),
                         listen(BaseGameManager::onPinDown, &GameScript::onPinDown),
                         listen(BaseGameManager::onGutterBall, &GameScript::onGutterBall),
                         listen(BaseGameManager::onGameOver, &GameScript::onGameOver),
                         listen(BaseGameManager::onFireBall, &GameScript::onFireBall)}};

    int m_throw = 0;
    int m_frame = 0;
    int m_score = 0;
    bool m_gutterBall = false;
    bool m_gameover = false;
    int m_prevScore = 0;
    bool m_canReset = true;
    int m_currentTurn = 0;
    fb::Ref<Scoreboard> m_scoreboard;
    std::string m_title; // the frame title, kept between throws
};

class DummyScene : public Referee {
  public:
    void onEnable() override;
    void onDisable() override;

    void onPinDown();
    void onBallHitBowlingPit(const std::string& id) override;

    int playerTurn() const { return m_playerTurn; }
    int pinCount() const { return m_score; }
    int throwCount() const { return m_throw; }
    bool isClear() const { return m_isClear; }

  private:
    fb::Task cycle();

    Subscriptions m_hub{this,
                        {listen(BaseGameManager::onPinDown, &DummyScene::onPinDown),
                         listen(BaseGameManager::onBallHitBowlingPit, &DummyScene::onBallHitBowlingPit),
                         listen(BaseGameManager::onFireBall, &DummyScene::onFireBall)}};

    int m_playerTurn = 1;
    int m_score = 0;
    int m_throw = 0;
    bool m_isClear = true;
};

} // namespace BowlingKit
