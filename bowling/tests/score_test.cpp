// Ten-pin totals, throw classification, marks and the winner.
#include "bowling/event_hub.h"
#include "bowling/players.h"
#include "bowling/rules.h"
#include "bowling/scoreboard.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

using namespace BowlingKit;

namespace {

// Frames count from 0 to 9, while throwIndex counts from 1, reaching 3 only in the last frame.
// These are the numbers setScore and the label keys are given.
struct Throw {
    int frame, throwIndex, pins;
};

/// Frame and throw indices of a roll list, the way the referee reports them.
std::vector<Throw> framesOf(const std::vector<int>& rolls) {
    // Walks the rolls with a running frame and throw number. {10, 3, 4} gives frame 0 throw 1,
    // then frame 1 throw 1 and frame 1 throw 2, because a strike closes its frame after one ball.
    // The roll list is not validated, so a case has to be a legal game.
    std::vector<Throw> out;
    int frame = 0, t = 1, first = 0;
    for (int pins : rolls) {
        out.push_back({frame, t, pins});
        if (frame < 9) {
            if (t == 1 && pins == 10) {
                ++frame;
            } else if (t == 2) {
                ++frame;
                t = 1;
            } else {
                first = pins;
                t = 2;
            }
        } else {
            // The last frame is never left: the throw number just keeps counting, so after nine
            // open frames the rolls 10, 5, 3 become throws 1, 2 and 3 of frame 9.
            if (t == 1) first = pins;
            ++t;
        }
    }
    (void)first;
    return out;
}

/// A scoreboard in a headless scene, with every announcement it makes.
struct Board {
    // The engine is declared first, so the scene and its scoreboard exist before the constructor
    // body subscribes to the hub.
    fb::test::TestEngine t{[](fb::Scene& s) {
        s.createObject("PLAYER").add<Label>();
        s.createObject("Scoreboard").add<Scoreboard>();
    }};
    std::vector<std::string> titles, sounds;
    // Only the address matters: it identifies this board's subscriptions. The handlers also
    // capture this, so a Board must stay where it was built and not be copied or moved.
    int key = 0;

    Board() {
        BaseGameManager::onShowTitleCard.subscribe(&key,
                                                   [this](const std::string& s) { titles.push_back(s); });
        BaseGameManager::onStrike.subscribe(&key, [this] { sounds.push_back("strike"); });
        BaseGameManager::onSpare.subscribe(&key, [this] { sounds.push_back("spare"); });
        BaseGameManager::onGutterUI.subscribe(&key, [this] { sounds.push_back("gutter"); });
        // The count is folded into the name, so "pins0" shows both that the plain pin event fired
        // and which number it carried.
        BaseGameManager::onPinKnockDown.subscribe(
            &key, [this](int n) { sounds.push_back("pins" + std::to_string(n)); });
    }
    Scoreboard& board() { return *t.find("Scoreboard")->get<Scoreboard>(); }
    std::string text(const std::string& key) {
        auto* l = board().frameLabel(key);
        return l ? l->text : "<none>";
    }
    // Sends the rolls through the hub as a real throw would arrive. A zero is reported as a gutter
    // ball only when gutterZeros is set; otherwise it is a ball that reached the pins and hit
    // none.
    void play(const std::vector<int>& rolls, int player = 0, bool gutterZeros = false) {
        for (const auto& th : framesOf(rolls))
            BaseGameManager::setScore(th.frame, th.throwIndex, th.pins, gutterZeros && th.pins == 0, player);
    }
};

TEST(PlayerScore, FrameWalkTotals) {
    struct Case {
        const char* name;
        std::vector<int> rolls;
        std::vector<int> totals; // after frames 0, 1, ...
    };
    // Totals are cumulative and include whatever bonus balls exist so far. For {10, 5} frame 0 is
    // 10 + 5 = 15 and frame 1 adds its own 5 to make 20. For three strikes the frames add 30, then
    // 20, then 10. In the tenth frame each ball counts once, so 5, 5, 3 is 13 and not 16.
    const Case cases[] = {
        {"open frames", {3, 4, 2, 5}, {7, 14}},
        {"spare takes one bonus ball", {6, 4, 3, 2}, {13, 18}},
        {"strike takes two bonus balls", {10, 3, 4}, {17, 24}},
        {"strike waiting for its bonus", {10}, {10}},
        {"strike with one bonus ball so far", {10, 5}, {15, 20}},
        {"turkey", {10, 10, 10}, {30, 50, 60}},
        {"nine open then X 5 3",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 5, 3},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 18}},
        {"tenth 5 5 3",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 3},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 13}},
        {"all spares of 5", std::vector<int>(21, 5), {15, 30, 45, 60, 75, 90, 105, 120, 135, 150}},
    };
    for (const auto& c : cases) {
        fb::test::TestEngine t([](fb::Scene& s) { s.createObject("P").add<PlayerScore>(); });
        auto& ps = *t.find("P")->get<PlayerScore>();
        // Every ball is recorded before the first total is read, so early frames are checked with
        // their later bonus balls already known.
        for (const auto& th : framesOf(c.rolls))
            ps.addScore(th.pins, th.frame);
        for (size_t f = 0; f < c.totals.size(); ++f)
            EXPECT_EQ(ps.getScoreForFrame(int(f)), c.totals[f]) << c.name << ", frame " << f;
        // None of these games has twelve strikes, not even the turkey, whose strikes are all still
        // in a row.
        EXPECT_FALSE(ps.hasPerfectGame()) << c.name;
    }
}

TEST(PlayerScore, PerfectGameOnlyOnTheTwelfthStrikeAndBestScoreKept) {
    fb::test::TestEngine t([](fb::Scene& s) { s.createObject("P").add<PlayerScore>(); });
    auto& ps = *t.find("P")->get<PlayerScore>();
    for (int i = 0; i < 11; ++i) {
        // Strikes 0 to 8 go to their own frames, and min keeps the remaining ones in frame 9,
        // which takes three balls.
        ps.addScore(10, std::min(i, 9));
        ps.getScoreForFrame(std::min(i, 9));
    }
    // Frames 0 to 8 have both bonus balls and give 9 * 30 = 270; frame 9 holds two strikes so far,
    // 20 more.
    EXPECT_EQ(ps.getScore(), 290);
    EXPECT_FALSE(ps.hasPerfectGame());
    // The last ball adds 10 to frame 9 and completes the 300.
    ps.addScore(10, 9);
    EXPECT_EQ(ps.getScoreForFrame(9), 300);
    EXPECT_TRUE(ps.hasPerfectGame());
    EXPECT_EQ(ps.getScoreForFrame(0), 30); // an earlier frame does not lower the game score
    EXPECT_EQ(ps.getScore(), 300);
    EXPECT_EQ(ps.getScoreForFrame(5), 180); // a frame never played counts nothing more
}

TEST(Scoreboard, GutterGame) {
    Board b;
    // Twenty zeros fill ten frames with two balls each, all flagged as gutter balls.
    b.play(std::vector<int>(20, 0), 0, true);
    EXPECT_EQ(b.titles, std::vector<std::string>(20, "Gutter Ball!"));
    // Comparing the whole list also shows that a gutter ball raises no pin-count event beside its
    // own.
    EXPECT_EQ(b.sounds, std::vector<std::string>(20, "gutter"));
    for (int f = 0; f < 10; ++f) {
        EXPECT_EQ(b.text(Scoreboard::totalKey(f)), "0");
        EXPECT_EQ(b.text(Scoreboard::markKey(f, 1)), "0");
        EXPECT_EQ(b.text(Scoreboard::markKey(f, 2)), "0");
    }
    // The third throw of the tenth frame was not earned, so its label is there but blank.
    EXPECT_EQ(b.text("f9t3"), "");
}

TEST(Scoreboard, PerfectGame) {
    Board b;
    // Twelve balls are enough: nine single-ball frames and three in the tenth. The bonus balls
    // there are announced as strikes too.
    b.play(std::vector<int>(12, 10));
    EXPECT_EQ(b.titles, std::vector<std::string>(12, "Strike!"));
    for (int f = 0; f < 10; ++f)
        EXPECT_EQ(b.text(Scoreboard::totalKey(f)), std::to_string(30 * (f + 1)));
    EXPECT_EQ(b.text("f9t1"), "X");
    EXPECT_EQ(b.text("f9t2"), "X");
    EXPECT_EQ(b.text("f9t3"), "X");
    EXPECT_TRUE(b.board().getPlayerScore(0)->hasPerfectGame());
}

TEST(Scoreboard, MarksAndTitlesOfOneFrame) {
    struct Case {
        const char* name;
        std::vector<int> rolls;
        std::vector<std::string> marks; // of the last frame played, throws 1..3
        std::vector<std::string> lastTitles;
        std::string lastTotal;
    };
    // Nine frames without a pin bring the walk to the tenth frame and add nothing, so the expected
    // total is just the sum of the tail.
    const std::vector<int> nineOpen(18, 0);
    auto with = [&](std::vector<int> tail) {
        auto r = nineOpen;
        r.insert(r.end(), tail.begin(), tail.end());
        return r;
    };
    // Whether ten pins make "X" or "/" depends on the rack standing before the ball. After 4 and 6
    // the pins are set up anew, so 10 is a strike; after X and 0 the same rack is still up, so 10
    // completes a spare. Likewise X, 7, 3 ends in a spare, while X, 5, 3 stays a plain count.
    const Case cases[] = {
        {"0 then 10 is a spare", {0, 10}, {"0", "/", ""}, {"0 Pins!", "Spare!"}, "10"},
        {"10 on the first ball is a strike", {10}, {"X", "", ""}, {"Strike!"}, "10"},
        {"tenth X 5 3", with({10, 5, 3}), {"X", "5", "3"}, {"Strike!", "5 Pins!", "3 Pins!"}, "18"},
        {"tenth 5 5 3", with({5, 5, 3}), {"5", "/", "3"}, {"5 Pins!", "Spare!", "3 Pins!"}, "13"},
        {"tenth X X X", with({10, 10, 10}), {"X", "X", "X"}, {"Strike!", "Strike!", "Strike!"}, "30"},
        {"tenth X X 5", with({10, 10, 5}), {"X", "X", "5"}, {"Strike!", "Strike!", "5 Pins!"}, "25"},
        {"tenth X 7 3", with({10, 7, 3}), {"X", "7", "/"}, {"Strike!", "7 Pins!", "Spare!"}, "20"},
        {"tenth X 0 10", with({10, 0, 10}), {"X", "0", "/"}, {"Strike!", "0 Pins!", "Spare!"}, "20"},
        {"tenth X 0 0", with({10, 0, 0}), {"X", "0", "0"}, {"Strike!", "0 Pins!", "0 Pins!"}, "10"},
        {"tenth 4 6 6", with({4, 6, 6}), {"4", "/", "6"}, {"4 Pins!", "Spare!", "6 Pins!"}, "16"},
        {"tenth 4 6 10", with({4, 6, 10}), {"4", "/", "X"}, {"4 Pins!", "Spare!", "Strike!"}, "20"},
        {"tenth 0 10 is a spare", with({0, 10, 5}), {"0", "/", "5"}, {"0 Pins!", "Spare!", "5 Pins!"}, "15"},
        {"tenth 0 10 10", with({0, 10, 10}), {"0", "/", "X"}, {"0 Pins!", "Spare!", "Strike!"}, "20"},
        {"tenth 3 4", with({3, 4}), {"3", "4", ""}, {"3 Pins!", "4 Pins!"}, "7"},
    };
    for (const auto& c : cases) {
        Board b;
        b.play(c.rolls);
        // The marks are read from the frame of the last ball, which is 0 for the short cases and 9
        // for those built on nineOpen.
        const int frame = framesOf(c.rolls).back().frame;
        for (int j = 1; j <= 3; ++j) {
            // Only the tenth frame has a third mark; in earlier frames that slot is skipped and
            // its expected value is not looked at.
            const std::string key = frame == 9 || j < 3 ? Scoreboard::markKey(frame, j) : "";
            if (key.empty()) continue;
            EXPECT_EQ(b.text(key), c.marks[size_t(j - 1)]) << c.name << ", throw " << j;
        }
        // Stops the test before the subtraction below could step in front of the first title.
        ASSERT_GE(b.titles.size(), c.lastTitles.size()) << c.name;
        // Only the tail is compared, since the nine empty frames have already announced eighteen
        // titles of "0 Pins!".
        EXPECT_EQ(std::vector<std::string>(b.titles.end() - long(c.lastTitles.size()), b.titles.end()),
                  c.lastTitles)
            << c.name;
        EXPECT_EQ(b.text(Scoreboard::totalKey(frame)), c.lastTotal) << c.name;
    }
}

TEST(Scoreboard, NamesTheComputerComputer) {
    Board b;
    auto& ai = b.t.scene().createObject("Opponent").add<AIPlayer>();
    // The index ties the component to player 1; the throw for index 1 below must then be labelled
    // by kind and not by number.
    ai.playerIndex = 1;
    BaseGameManager::setScore(0, 1, 3, false, 0);
    EXPECT_EQ(b.t.find("PLAYER")->get<Label>()->text, "Player 1");
    BaseGameManager::setScore(0, 1, 4, false, 1);
    EXPECT_EQ(b.t.find("PLAYER")->get<Label>()->text, "Computer");

    // The result texts are built straight from the rules, without the scene: 120 beats 90, so the
    // second name goes into the winner line.
    const auto r = rules::resultsTexts(2, 90, 120, rules::playerName(0, false), rules::playerName(1, true));
    EXPECT_EQ(r.player2, "Computer :  120");
    EXPECT_EQ(r.winner, "Computer Wins!");
}

TEST(Scoreboard, TotalAfterAStrikeGrowsWithTheBonusBalls) {
    Board b;
    BaseGameManager::setScore(0, 1, 10, false, 0);
    EXPECT_EQ(b.text("f0s"), "10");
    // One bonus ball is known: frame 0 becomes 10 + 3 = 13, and frame 1 adds its own 3 for 16.
    BaseGameManager::setScore(1, 1, 3, false, 0);
    EXPECT_EQ(b.text("f0s"), "13");
    EXPECT_EQ(b.text("f1s"), "16");
    // The strike now has both bonus balls, 10 + 3 + 4 = 17, and the open frame brings the running
    // total to 17 + 7 = 24.
    BaseGameManager::setScore(1, 2, 4, false, 0);
    EXPECT_EQ(b.text("f0s"), "17");
    EXPECT_EQ(b.text("f1s"), "24");
}

TEST(Scoreboard, ZeroWithoutTheGutterIsAPlainCount) {
    Board b;
    // The fourth argument is what separates this from a gutter ball; the pin count is zero in
    // both.
    BaseGameManager::setScore(0, 1, 0, false, 0);
    EXPECT_EQ(b.titles.back(), "0 Pins!");
    EXPECT_EQ(b.sounds.back(), "pins0");
    EXPECT_EQ(b.text("f0t1"), "0");
}

TEST(Scoreboard, ShowsOnlyThePlayerWhoJustThrew) {
    Board b;
    // Fills the board far beyond what player 1 will have, so that leftovers would show after the
    // change of player.
    b.play(std::vector<int>(18, 0), 0); // player 0: nine frames
    BaseGameManager::setScore(9, 1, 10, false, 0);
    BaseGameManager::setScore(9, 2, 10, false, 0);
    BaseGameManager::setScore(9, 3, 10, false, 0);
    EXPECT_EQ(b.text("f9t3"), "X");
    EXPECT_EQ(b.t.find("PLAYER")->get<Label>()->text, "Player 1");

    BaseGameManager::setScore(0, 1, 7, false, 1);
    EXPECT_EQ(b.t.find("PLAYER")->get<Label>()->text, "Player 2");
    EXPECT_EQ(b.text("f0t1"), "7");
    EXPECT_EQ(b.text("f0s"), "7");
    // Each of these labels held something for player 0, so blanks prove that the board is redrawn
    // whole and not just at the cell of the new throw.
    for (const char* key : {"f9t1", "f9t2", "f9t3", "f9s", "f1s", "f0t2"})
        EXPECT_EQ(b.text(key), "") << key;
}

TEST(Scoreboard, WinnerIsTheLowerIndexOnATie) {
    struct Case {
        std::vector<int> p0, p1;
        int winner;
    };
    // The winner is a player number starting at 1, not an index. In the third case player 1 has 7,
    // and player 2 has 12 for the strike with its bonus plus 2, which makes 14. In the fourth it
    // is 9 against 7.
    const Case cases[] = {
        {std::vector<int>(21, 5), std::vector<int>(21, 5), 1}, // 150 : 150
        {{}, {}, 1},                                           // nobody scored
        {{3, 4}, {10, 1, 1}, 2},
        {{9, 0}, {3, 4}, 1},
    };
    for (const auto& c : cases) {
        Board b;
        // One player's balls are all sent before the other's, so scores must be kept per player
        // whatever the order of turns. An empty list sends nothing at all.
        b.play(c.p0, 0);
        b.play(c.p1, 1);
        EXPECT_EQ(b.board().getWinner(), c.winner);
    }
}

TEST(Scoreboard, UnknownPlayerIsLoggedNotRecorded) {
    Board b;
    b.t.muteLog();
    // The board knows indices 0 and 1. Index 2 must cause exactly one error and return before any
    // title is shown.
    BaseGameManager::setScore(0, 1, 5, false, 2);
    EXPECT_EQ(b.t.errors(), 1);
    EXPECT_TRUE(b.titles.empty());
}

TEST(Scoreboard, DropsAfterAThrowAndStaysDownAfterGameOver) {
    Board b;
    auto& tr = b.board().transform();
    EXPECT_FLOAT_EQ(tr.position().y, 2);
    BaseGameManager::setScore(0, 1, 5, false, 0);
    // Height 2 is the resting place and 1 the lowered one. The board is down shortly after one
    // second and back up about two seconds later.
    b.t.advance(1.05f);
    EXPECT_NEAR(tr.position().y, 1, 1e-3);
    b.t.advance(2.1f);
    EXPECT_NEAR(tr.position().y, 2, 1e-3);

    // The second call must change nothing. The throw that follows must not start another round
    // trip either: four seconds would be enough for the board to rise again, as the first half
    // shows.
    BaseGameManager::gameover(true);
    BaseGameManager::gameover(true);
    BaseGameManager::setScore(0, 2, 1, false, 0);
    b.t.advance(4);
    EXPECT_NEAR(tr.position().y, 1, 1e-3);
}

} // namespace
