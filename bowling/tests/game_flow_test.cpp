// The referee: throws, frames, turns, the tenth frame and game over.
#include "bowling/event_hub.h"
#include "bowling/game_script.h"
#include "bowling/scoreboard.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

using namespace BowlingKit;

namespace {

// One onSetScore event without its gutter flag, comparable so that whole games can be checked as
// lists.
struct Report {
    int frame, throwIndex, pins, player;
    bool operator==(const Report&) const = default;
};
// Lets a failed gtest comparison print a report readably, such as {f0 t1 10 p0}.
std::ostream& operator<<(std::ostream& o, const Report& r) {
    return o << "{f" << r.frame << " t" << r.throwIndex << " " << r.pins << " p" << r.player << "}";
}

/// A lane without physics: the test plays the pins and the ball through the hub.
struct Lane {
    fb::test::TestEngine t;
    std::vector<Report> reports;
    std::vector<std::string> events, titles;
    int gameOvers = 0;
    // Its address identifies this lane as the subscriber; the value is not used.
    int key = 0;

    explicit Lane(int players, bool perfect = false)
        : t([players, perfect](fb::Scene& s) {
              auto& label = s.createObject("RemainingThrow").add<Label>();
              s.createObject("Scoreboard").add<Scoreboard>();
              auto& g = s.createObject("Game").add<GameScript>();
              g.nomPlayers = players;
              g.testPerfectGame = perfect;
              g.RemainingThrow = &label;
          }) {
        using B = BaseGameManager;
        // The subscriptions are made before the first step, so events raised during that step are
        // recorded as well.
        B::onSetScore.subscribe(&key, [this](int f, int th, int pins, bool, int p) {
            reports.push_back({f, th, pins, p});
        });
        B::onResetPin.subscribe(&key, [this] { events.push_back("reset"); });
        B::onRemovePin.subscribe(&key, [this] { events.push_back("remove"); });
        B::onPlayerTurn.subscribe(&key, [this](int p) { events.push_back("turn" + std::to_string(p)); });
        B::onShowTitleCard.subscribe(&key, [this](const std::string& s) { titles.push_back(s); });
        B::onGameOver.subscribe(&key, [this](bool) { ++gameOvers; });
        t.step();
    }
    GameScript& game() { return *t.find("Game")->get<GameScript>(); }
    std::string remaining() { return t.find("RemainingThrow")->get<Label>()->text; }

    /// Knocks `pins` down, sends the ball into the pit and waits for the referee.
    void roll(int pins, bool gutter = false) {
        // events holds just the latest ball's events, while reports, titles and gameOvers run on
        // through the whole lane.
        events.clear();
        // The pins and the gutter flag go in before the pit entry, which is what sets off the
        // scoring of the throw.
        for (int i = 0; i < pins; ++i)
            BaseGameManager::pinDown();
        if (gutter) BaseGameManager::gutterBall();
        BaseGameManager::ballHitBowlingPit("bowlingPit");
        // Ends as soon as the referee is ready for another ball. The bound of 600 steps turns a
        // referee that never gets there into a failure instead of an endless loop.
        for (int i = 0; i < 600 && !game().canReset(); ++i)
            t.step();
        // A failed ASSERT leaves only this function, so the calling test goes on. It also requires
        // a void return type.
        ASSERT_TRUE(game().canReset());
    }
    void rolls(const std::vector<int>& list) {
        for (int p : list)
            roll(p);
    }
};

TEST(GameScript, StrikeEndsTheFrameAfterOneBall) {
    Lane lane(1);
    lane.roll(10);
    EXPECT_EQ(lane.reports, (std::vector<Report>{{0, 1, 10, 0}}));
    // With one player the turn passes from player 0 back to player 0, so a turn event is still
    // expected.
    EXPECT_EQ(lane.events, (std::vector<std::string>{"turn0", "reset"}));
    EXPECT_EQ(lane.titles.back(), "Frame 2 throw 1");
    // frame() counts from 0 while the title counts from 1, so both name the second frame.
    EXPECT_EQ(lane.game().frame(), 1);
}

TEST(GameScript, OpenFrameRemovesThenResets) {
    Lane lane(1);
    lane.roll(7);
    // Seven down leaves three standing: the fallen pins are cleared away, the rack is not reset
    // and the turn stays. The label shows the one throw left.
    EXPECT_EQ(lane.events, (std::vector<std::string>{"remove"}));
    EXPECT_EQ(lane.remaining(), "1");
    EXPECT_EQ(lane.titles.back(), "Frame 1 throw 2");
    lane.roll(2);
    EXPECT_EQ(lane.events, (std::vector<std::string>{"reset", "turn0"}));
    EXPECT_EQ(lane.remaining(), "2");
    EXPECT_EQ(lane.titles.back(), "Frame 2 throw 1");
    EXPECT_EQ(lane.reports, (std::vector<Report>{{0, 1, 7, 0}, {0, 2, 2, 0}}));
}

TEST(GameScript, TenthFrameDecidesTheThirdBall) {
    struct Case {
        const char* name;
        std::vector<int> tenth;
        const char* third; // how the pins are set for the third ball ("" none)
    };
    // The second ball decides. After X 7 or X 0 the new rack is not cleared, so the third ball
    // plays at what is left; after a spare or a second strike it gets a full rack.
    const Case cases[] = {
        {"3 4 ends after two", {3, 4}, ""},
        {"X 7: the third ball goes at the three left", {10, 7, 3}, "remove"},
        {"X 0: the third ball goes at the ten left", {10, 0, 10}, "remove"},
        {"6 4 gets a third on a full rack", {6, 4, 5}, "reset"},
        {"X X X", {10, 10, 10}, "reset"},
        {"0 10 gets a third on a full rack", {0, 10, 3}, "reset"},
    };
    for (const auto& c : cases) {
        Lane lane(1);
        // Eighteen single pins make nine open frames, which puts the lane at the tenth, index 9.
        lane.rolls(std::vector<int>(18, 1));
        EXPECT_EQ(lane.game().frame(), 9) << c.name;
        for (size_t i = 0; i < c.tenth.size(); ++i) {
            EXPECT_EQ(lane.gameOvers, 0) << c.name << ", ball " << i + 1;
            lane.roll(c.tenth[i]);
            // The first event after the second ball tells how the pins are set for the third.
            // Cases with an empty string have no third ball and are covered by the game over check
            // after the loop.
            if (i == 1 && *c.third) {
                EXPECT_EQ(lane.events.front(), c.third) << c.name;
            }
        }
        // At least one is asked for, so the test does not depend on how often the event is raised.
        EXPECT_GE(lane.gameOvers, 1) << c.name;
        EXPECT_EQ(lane.reports.back(), (Report{9, int(c.tenth.size()), c.tenth.back(), 0})) << c.name;
        // Nothing more is reported after game over.
        lane.roll(5);
        EXPECT_EQ(lane.reports.size(), 18 + c.tenth.size()) << c.name;
    }
}

TEST(GameScript, AThrowThatNeverReachesThePitIsScoredAsItLies) {
    Lane lane(1);
    // The ball is fired but no pit entry follows, so only the referee's own watch can end the
    // throw. It must still be waiting at 5.5 s and have scored by 8.5 s.
    BaseGameManager::fireBall();
    for (int i = 0; i < 3; ++i)
        BaseGameManager::pinDown();
    lane.t.advance(5.5f);
    EXPECT_TRUE(lane.reports.empty()); // still rolling, perhaps
    lane.t.advance(3);
    EXPECT_EQ(lane.reports, (std::vector<Report>{{0, 1, 3, 0}}));
    lane.t.advance(3);
    EXPECT_TRUE(lane.game().canReset());
    EXPECT_EQ(lane.titles.back(), "Frame 1 throw 2");

    // A ball that reaches the pit is scored once: its watch does not score it again.
    BaseGameManager::fireBall();
    lane.roll(2);
    // Long enough for the second ball's watch to run out; a double score would show as a third
    // report.
    lane.t.advance(10);
    EXPECT_EQ(lane.reports.size(), 2u);
}

TEST(GameScript, PerfectGameEndsAfterTheTwelfthBall) {
    Lane lane(1);
    // Nine strikes fill the first nine frames and two more open the tenth, so the game must still
    // be running with one ball to come.
    for (int i = 0; i < 11; ++i)
        lane.roll(10);
    EXPECT_EQ(lane.gameOvers, 0);
    lane.roll(10);
    EXPECT_GE(lane.gameOvers, 1);
    EXPECT_TRUE(lane.game().isGameOver());
    // Ten frames of 10 + 10 + 10.
    EXPECT_EQ(lane.t.find("Scoreboard")->get<Scoreboard>()->getPlayerScore(0)->getScore(), 300);
}

TEST(GameScript, TwoPlayersTakeTurnsOnTheSameFrame) {
    Lane lane(2);
    // Player 0: 3 4 every frame; player 1: strikes, tenth X X X.
    std::vector<Report> expected;
    for (int f = 0; f < 10; ++f) {
        lane.roll(3);
        lane.roll(4);
        expected.push_back({f, 1, 3, 0});
        expected.push_back({f, 2, 4, 0});
        // Holds in the tenth frame too: player 0 finishing must hand over the turn, not end the
        // game.
        EXPECT_EQ(lane.game().currentTurn(), 1) << "frame " << f;
        EXPECT_EQ(lane.gameOvers, 0);
        // Strikes take one ball in a normal frame and all three in the tenth.
        const int balls = f == 9 ? 3 : 1;
        for (int b = 0; b < balls; ++b) {
            EXPECT_EQ(lane.gameOvers, 0);
            lane.roll(10);
            expected.push_back({f, b + 1, 10, 1});
        }
        // After the last frame the game is over, so no next turn is checked.
        if (f < 9) {
            EXPECT_EQ(lane.game().currentTurn(), 0) << "frame " << f;
        }
    }
    EXPECT_EQ(lane.reports, expected);
    EXPECT_GE(lane.gameOvers, 1);
    auto& board = *lane.t.find("Scoreboard")->get<Scoreboard>();
    // Player 0 has ten open frames of 3 + 4 = 7. Player 1 has 300, and getWinner counts from 1, so
    // it returns 2.
    EXPECT_EQ(board.getPlayerScore(0)->getScore(), 70);
    EXPECT_EQ(board.getPlayerScore(1)->getScore(), 300);
    EXPECT_EQ(board.getWinner(), 2);
}

TEST(GameScript, TestSwitchCountsEveryThrowAsTen) {
    Lane lane(1, true);
    lane.roll(3);
    lane.roll(0);
    // The 3 and the 0 are both reported as 10, so each is a strike and the second one already
    // belongs to frame 1.
    EXPECT_EQ(lane.reports, (std::vector<Report>{{0, 1, 10, 0}, {1, 1, 10, 0}}));
}

TEST(GameScript, GutterFlagIsReportedForOneThrowOnly) {
    Lane lane(1);
    bool lastGutter = false;
    int key = 0;
    // A key of its own keeps this listener apart from the lane's. It writes to a local variable,
    // so it is unsubscribed before the test returns.
    BaseGameManager::onSetScore.subscribe(&key, [&](int, int, int, bool g, int) { lastGutter = g; });
    lane.roll(0, true);
    EXPECT_TRUE(lastGutter);
    lane.roll(4);
    EXPECT_FALSE(lastGutter);
    BaseGameManager::onSetScore.unsubscribe(&key);
}

TEST(GameScript, IgnoresPitEntriesWhileBusyOtherIdsAndPause) {
    Lane lane(1);
    BaseGameManager::pinDown();
    BaseGameManager::ballHitBowlingPit("bowlingPit");
    lane.t.advance(1);
    // The first entry is still being waited out, so this one must not produce a second report.
    BaseGameManager::ballHitBowlingPit("bowlingPit"); // during the 2 s wait
    lane.t.advance(6);
    EXPECT_EQ(lane.reports.size(), 1u);

    BaseGameManager::ballHitBowlingPit("laneSlowZone");
    lane.t.advance(6);
    EXPECT_EQ(lane.reports.size(), 1u);

    // At time scale 0 the wait does not run out, so nothing is reported. The entry is not lost:
    // its report arrives once the scale is back at 1.
    lane.t.engine().time().setTimeScale(0);
    BaseGameManager::ballHitBowlingPit("bowlingPit");
    lane.t.advance(6);
    EXPECT_EQ(lane.reports.size(), 1u);
    lane.t.engine().time().setTimeScale(1);
    lane.t.advance(6);
    EXPECT_EQ(lane.reports.size(), 2u);
}

TEST(DummyScene, CyclesTheRackWithoutScoring) {
    std::vector<std::string> events;
    fb::test::TestEngine t([](fb::Scene& s) { s.createObject("Practice").add<DummyScene>(); });
    int key = 0;
    BaseGameManager::onResetPin.subscribe(&key, [&] { events.push_back("reset"); });
    BaseGameManager::onRemovePin.subscribe(&key, [&] { events.push_back("remove"); });
    BaseGameManager::onResetPlayer.subscribe(&key,
                                             [&](int p) { events.push_back("player" + std::to_string(p)); });
    auto& d = *t.find("Practice")->get<DummyScene>();
    auto roll = [&](int pins) {
        for (int i = 0; i < pins; ++i)
            BaseGameManager::pinDown();
        BaseGameManager::ballHitBowlingPit("bowlingPit");
        // The second entry comes while the first is being handled and must add no events.
        BaseGameManager::ballHitBowlingPit("bowlingPit");
        t.advance(8.2f);
    };
    roll(4);
    roll(3);
    roll(10);
    // One pair of events per ball: 4 pins leave a rack to clear, 3 more end the two-ball cycle
    // with a reset, and 10 at once reset it straight away.
    EXPECT_EQ(events,
              (std::vector<std::string>{"remove", "player0", "reset", "player0", "reset", "player0"}));
    EXPECT_TRUE(d.isClear());
    EXPECT_EQ(d.pinCount(), 0);
    EXPECT_TRUE(t.logged("here"));

    // A ball that never reaches the pit still ends its throw.
    events.clear();
    BaseGameManager::fireBall();
    t.advance(15);
    // No pins and no pit entry count as a first ball that missed: the rack is cleared for a second
    // one, not reset.
    EXPECT_EQ(events, (std::vector<std::string>{"remove", "player0"}));
    EXPECT_TRUE(d.isClear());
}

} // namespace
