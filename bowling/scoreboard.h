// The numbers of a bowling game: each player's rolls, the ten-pin frame walk,
// and the scoreboard that classifies, marks and totals every throw.
//
//     PlayerScore s;                 // (a component; one per player on the board)
//     s.addScore(10, 0);             // a strike in frame 0
//     s.addScore(3, 1); s.addScore(4, 1);
//     s.getScoreForFrame(0);         // 17
//     s.getScoreForFrame(1);         // 24
//
// Contracts
//  - Rolls are recorded in throwing order; `m_rollFrameCount[f]` is the number
//    of rolls up to and including frame f's latest one.
//  - The walk counts at most ten frames and takes bonus balls from whatever is
//    recorded: a strike whose bonus balls are not thrown yet is 10 plus the
//    balls thrown so far. 300 is reached only by twelve strikes.
//  - `getScoreForFrame` keeps the best total seen in `m_score` and sets
//    `m_perfectGame` at 300; neither ever goes back. A frame without any
//    recorded roll totals 0 (the game never asks for one).
//  - The Scoreboard reacts to `onSetScore` (one per throw): it records the
//    roll, raises the title and sound events of the throw's class (gutter,
//    strike, spare, plain count) and shows the marks and totals of the player
//    who just threw. "X" marks a strike, "/" a spare, anything else the count;
//    in the tenth frame a throw at a rack set again after a strike or a spare
//    is marked like a first ball.
//  - A player index without a PlayerScore (2 or more) is logged and ignored.
#pragma once

#include "bowling/event_hub.h"
#include "bowling/widgets.h"
#include "engine/anim/tween.h"
#include "engine/core/component.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace BowlingKit {

class PlayerScore : public fb::Component {
  public:
    int currentRoll = 0;
    int score = 0;

    /// Room for a whole game is made up front (a game records without allocating).
    PlayerScore();

    void addScore(int score, int frameIndex);
    /// Cumulative total after frame `index`; updates m_score and m_perfectGame.
    int getScoreForFrame(int index);
    /// The same walk with `frameIndex` taken directly as the roll limit.
    int calculateScore(int frameIndex);
    int getScore() const { return m_score; }
    bool hasPerfectGame() const { return m_perfectGame; }
    bool isPlayerDone() const { return m_playerDone; }
    void setPlayerDone(bool done) { m_playerDone = done; }

    const std::vector<int>& rolls() const { return m_rolls; }

  private:
    int scoreAllRolls(int frameIndex);
    int scoreStrike(int frameIndex);
    int scoreSpare(int frameIndex);
    int scoreNormal(int frameIndex);
    int sumUpRollsFromCurrent(int numberOfRolls, int frameIndex) const;

    std::map<int, int> m_rollFrameCount;
    std::vector<int> m_rolls;
    bool m_perfectGame = false;
    bool m_playerDone = false;
    int m_score = 0;
};

class Scoreboard : public fb::Component {
  public:
    static int MAX_PLAYERS;

    float yHeight = 1;
    fb::Ref<Label> playerLabel;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    void onSetScore(int frameIndex, int throwIndex, int score, bool gutterBall, int playerIndex);
    void onGameOver(bool vic);
    /// The score of player `index`, or nullptr.
    PlayerScore* getPlayerScore(int index) const;
    /// 1 + the index of the best total; ties go to the lower index.
    int getWinner() const;
    void moveUp();
    void moveDown();

    /// The label under `key` ("f0t1", "f9t3", "f4s" ...), or nullptr.
    Label* frameLabel(const std::string& key) const;
    bool gameOver() const { return m_gameOver; }

    /// "f" + frame + "t" + throw.
    static std::string markKey(int frameIndex, int throwIndex);
    /// "f" + frame + "s".
    static std::string totalKey(int frameIndex);

  private:
    void makeLabel(const std::string& name, const std::string& font, const std::string& initial);

    int m_prevScore = 0;
    /// The players' names, looked up at the first throw of each.
    std::array<std::string, 2> m_names;
    /// Pins of the throws of the frame in progress (throw index - 1).
    std::array<int, 3> m_frameThrows{};
    std::map<std::string, fb::Ref<Label>> m_frameLabels;
    bool m_gameOver = false;
    std::map<int, fb::Ref<PlayerScore>> m_playerScore;
    int m_playerIndex = 0;
    std::map<std::string, std::string> m_dictionary;
    fb::Tween m_tween;
    Subscriptions m_hub{this,
                        {listen(BaseGameManager::onSetScore, &Scoreboard::onSetScore),
                         listen(BaseGameManager::onGameOver, &Scoreboard::onGameOver)}};
};

} // namespace BowlingKit
