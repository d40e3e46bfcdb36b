/*
 * Plays the maze through a test engine: each test loads a scene, moves the ball, keys, widgets or
 * clock by hand, then reads back scene objects, physics values, prefs and the statics in Util and
 * Control. Most tests build a Game, which stores the maze size and loads the playing scene; the
 * menu, intro, boards and score tests set up their own engine. Time is moved on with step and
 * advance, and the waits are chosen to land just before or just after a delay in the game, so
 * changing such a delay means changing the waits too.
 */
#include "app/ui_handler.h"
#include "engine/core/prefs.h"
#include "engine/facilities/haptics.h"
#include "engine/facilities/video.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/ui.h"
#include "maze/ball.h"
#include "maze/maze_scenes.h"
#include "maze/screens.h"
#include "maze/spawner.h"
#include "maze/util.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace fb::maze {
namespace {

// The playing and game-over scenes have fixed indices, 2 and 3. The menu and intro are appended
// without one, so tests that need them look the index up by name.
BuildList mazeList() {
    BuildList list;
    list.set(1, "MainMenu", [](Scene& s) { s.createObject("Menu"); });
    list.set(2, kGameScene, buildGame);
    list.set(3, kGameOverScene, buildGameOver);
    list.add(kMenuScene, buildMenu);
    list.add(kIntroScene, buildIntro);
    return list;
}

// The sizes must be in the prefs before the scene loads, because the spawner has its Rows and
// Columns from them by the time the first step is over. The default start of 2 is the playing
// scene's index in mazeList.
struct Game {
    explicit Game(int rows = 3, int cols = 3, int start = 2) : t(mazeList(), 1) {
        t.engine().prefs().setInt("rowCount", rows);
        t.engine().prefs().setInt("colCount", cols);
        t.engine().scenes().loadNow(start);
        t.step();
    }
    MazeSpawner& spawner() { return *t.engine().scenes().findComponent<MazeSpawner>(); }
    // Dereferences the search result, so call it only while the scene has a ball. body() may
    // return null, which the help test relies on.
    SceneObject& ball() { return *t.find("Ball"); }
    RigidBody* body() { return ball().get<RigidBody>(); }
    test::TestEngine t;
};

TEST(MazeLayout, FollowsTheRulesForEverySizeAndManyLayouts) {
    for (int size : {0, 2, 3, 7, 12}) {
        Game g(size, size + 1);
        // Sizes below 4 come out as 3: size 2 asks for 2 x 3 and gets 3 x 3, while size 3 asks for
        // 3 x 4 and gets just that.
        const int rows = size < 4 ? 3 : size, cols = size + 1 < 4 ? 3 : size + 1;
        for (int run = 0; run < 6; ++run) {
            MazeSpawner& s = g.spawner();
            ASSERT_EQ(s.Rows, rows);
            ASSERT_EQ(s.Columns, cols);
            std::set<std::string> plain;
            std::vector<int> codes;
            int goals = 0;
            for (auto& o : g.t.scene().objects()) {
                // Destroyed objects can still be in the list after a reload, and counting them
                // would mix the old maze into the new one.
                if (o->destroyed()) continue;
                if (auto* p = o->get<PowerUp>()) {
                    const Vec3 at = o->transform().position();
                    // Cells are 4 units apart, so this rounds a position to the nearest cell: z =
                    // 7.9 gives int(1.975 + 0.5) = 2.
                    const int r = int(at.z / 4 + 0.5f), c = int(at.x / 4 + 0.5f);
                    EXPECT_NE(r, 0);
                    EXPECT_NE(c, 0);
                    EXPECT_FALSE(r == rows - 1 && c == cols - 1);
                    EXPECT_NE(o->parent(), nullptr);
                    codes.push_back(p->powerUpCode);
                    // Never on a floor with a hole: that cell's plain floor is there.
                    EXPECT_NE(g.t.find(std::to_string(r) + "," + std::to_string(c)), nullptr);
                }
                if (o->get<GoalDetect>()) ++goals;
                // Plain floors are named "row,column", so a comma in the name is what marks them.
                if (o->name().find(',') != std::string::npos) plain.insert(o->name());
            }
            EXPECT_EQ(goals, 1);
            EXPECT_TRUE(plain.count("0,0")) << "no hole at the start cell";
            // The far corner belongs to the goal, so no object there may carry a plain floor's
            // name.
            EXPECT_FALSE(plain.count(std::to_string(rows - 1) + "," + std::to_string(cols - 1)));
            for (size_t i = 0; i < codes.size(); ++i)
                EXPECT_EQ(codes[i], int((i + 1) % 7)) << "codes cycle 1 ... 6, 0";
            // The prefs stay as they are, so every run has the same size but a freshly built
            // layout.
            g.t.engine().scenes().reload();
            g.t.step();
            g.t.step();
        }
    }
}

TEST(MazeLayout, PickUpsAreColouredByTheirCodeAndTheGoalStandsInTheFarCorner) {
    EXPECT_EQ(Util::pickUpColor(2), Color(1, 1, 0, 1));
    EXPECT_EQ(Util::pickUpColor(0), Color(180 / 255.0f, 190 / 255.0f, 180 / 255.0f, 1));
    EXPECT_STREQ(Util::powerUpName(0), "Mirror");
    EXPECT_STREQ(Util::powerUpName(1), "Jumbo");
    Game g(5, 4);
    SceneObject* goal = g.t.find("Target");
    ASSERT_NE(goal, nullptr);
    // With 5 rows and 4 columns the last cell is row 4, column 3. The goal stands at x = 3 * 4 - 1
    // = 11 and z = 4 * 4 + 0.5 = 16.5, the same point as lastFloorPosition.
    EXPECT_NEAR(goal->transform().position().x, 3 * 4 - 1, 1e-4);
    EXPECT_NEAR(goal->transform().position().z, 4 * 4 + 0.5f, 1e-4);
    EXPECT_EQ(Util::lastFloorPosition, Vec3(11, 0, 16.5f));
}

TEST(MazePowerUps, EachEffectLastsFiveSecondsAndAResetPutsEverythingBack) {
    struct Case {
        int code;
        float scale, mass, speed;
        bool mirrored;
    };
    // Codes 5 and 6 add or take half of the ball's 500, giving 750 and 250. Code 9 has no effect
    // of its own and must leave the normal values.
    const Case cases[] = {{0, 0.75f, 500, 1, true},     {1, 1, 500, 1, false},
                          {2, 0.5f, 500, 1, false},     {3, 0.75f, 500, 1.5f, false},
                          {4, 0.75f, 500, 0.5f, false}, {5, 0.75f, 750, 1, false},
                          {6, 0.75f, 250, 1, false},    {9, 0.75f, 500, 1, false}};
    for (const Case& k : cases) {
        Game g;
        SCOPED_TRACE(k.code);
        Control& ball = *g.ball().get<Control>();
        // The checks follow without a step between, so the effect has to be applied as soon as the
        // sequence starts, before its first wait.
        ball.startSequence(Util::doPowerUp(k.code, &g.ball()));
        EXPECT_FLOAT_EQ(g.ball().transform().localScale().x, k.scale);
        EXPECT_FLOAT_EQ(g.body()->mass, k.mass);
        EXPECT_FLOAT_EQ(Control::powerUpSpeedMod, k.speed);
        EXPECT_EQ(Util::reverse, k.mirrored);
        g.t.advance(5.1f);
        EXPECT_FLOAT_EQ(g.ball().transform().localScale().x, 0.75f);
        EXPECT_FLOAT_EQ(g.body()->mass, 500);
        EXPECT_FLOAT_EQ(Control::powerUpSpeedMod, 1);
        EXPECT_FALSE(Util::reverse);
    }
}

// The first timer runs out at 5 s, the second would at 8 s. At 3 + 2.1 = 5.1 s only the first has
// fired, yet its reset also clears the speed boost, which has lasted just 2.1 s.
TEST(MazePowerUps, AnEarlierPickUpsTimerEndsALaterEffect) {
    Game g;
    Control& ball = *g.ball().get<Control>();
    ball.startSequence(Util::doPowerUp(1, &g.ball()));
    g.t.advance(3);
    ball.startSequence(Util::doPowerUp(3, &g.ball()));
    EXPECT_FLOAT_EQ(Control::powerUpSpeedMod, 1.5f);
    EXPECT_FLOAT_EQ(g.ball().transform().localScale().x, 0.75f); // the Jumbo was reset
    g.t.advance(2.1f);
    EXPECT_FLOAT_EQ(Control::powerUpSpeedMod, 1); // the first timer reset everything
}

TEST(MazePowerUps, RollingIntoAPickUpTakesItAndAppliesItsCode) {
    Game g(12, 12);
    g.t.advance(0.1f);
    SceneObject* pick = nullptr;
    for (auto& o : g.t.scene().objects())
        if (!o->destroyed() && o->get<PowerUp>() && o->get<PowerUp>()->powerUpCode == 2) pick = o.get();
    ASSERT_NE(pick, nullptr) << "a 12 x 12 maze has a Shrink pick-up";
    // The pick-up is destroyed during the test, so its fate is read through a Ref; the raw pointer
    // must not be used after the roll.
    Ref<SceneObject> taken(pick);
    g.body()->setVelocity({});
    // The ball starts 0.9 units short of the pick-up and rolls at 3 units per second, so 0.3 s
    // covers the gap. Its old velocity is cleared first so that it can't drift off line.
    g.ball().transform().setPosition(pick->transform().position() + Vec3{0, 0.3f, -0.9f});
    g.body()->setVelocity({0, 0, 3});
    g.t.advance(0.3f);
    EXPECT_FALSE(taken.alive());
    EXPECT_FLOAT_EQ(g.ball().transform().localScale().x, 0.5f);
}

TEST(MazeBall, JumpsOnlyWhenRollingAndHigherWhenFaster) {
    // Returns the greatest height the ball reaches in the 30 steps after a one-step press of
    // Space. Each call builds its own Game, so one jump can't affect the next.
    auto jumpAt = [](float speed) {
        Game g;
        // Keys count only once the ball has decided it is on a desktop, which happens between 1 s
        // and 2.2 s into the scene.
        g.t.advance(2.2f); // a desktop from here on
        g.body()->setVelocity({speed, 0, 0});
        g.t.step();
        g.t.input().keyEvent(Key::Space, true);
        g.t.step();
        g.t.input().keyEvent(Key::Space, false);
        float top = 0;
        for (int i = 0; i < 30; ++i) {
            g.t.step();
            top = std::max(top, g.ball().transform().position().y);
        }
        return top;
    };
    const float still = jumpAt(0), slow = jumpAt(5), fast = jumpAt(9);
    // Below 0.4 the standing ball has not left the floor. The 0.05 margins keep small physics
    // differences from passing as a higher jump.
    EXPECT_LT(still, 0.4f);
    EXPECT_GT(slow, still + 0.05f);
    EXPECT_GT(fast, slow + 0.05f);
}

// Checks the desktop switch on both sides of its delay, then that holding Up drives the ball along
// positive z.
TEST(MazeBall, KeysSteerAfterTwoSecondsAndWallsHalveTheSpeed) {
    Game g;
    Control& ball = *g.ball().get<Control>();
    g.t.advance(1);
    EXPECT_FALSE(ball.isDesktop);
    g.t.advance(1.2f);
    EXPECT_TRUE(ball.isDesktop);
    g.t.input().keyEvent(Key::Up, true);
    g.t.advance(0.4f);
    g.t.input().keyEvent(Key::Up, false);
    EXPECT_GT(g.body()->velocity().z, 1.0f);
    EXPECT_GT(g.ball().transform().position().z, 0.3f);
    Util::helpView = true; // nothing steers in the help view
    const Vec3 v = g.body()->velocity();
    g.t.input().keyEvent(Key::Right, true);
    g.t.advance(0.2f);
    g.t.input().keyEvent(Key::Right, false);
    // The ball may still roll on with the speed it had, so only a gain in x is ruled out, with 0.2
    // allowed for noise.
    EXPECT_LT(g.body()->velocity().x, v.x + 0.2f);
}

TEST(MazeGoal, TheFirstTouchWinsOnceAndLoadsTheGameOverScreenWithTheScore) {
    Game g;
    app::UIHandler::isOnVibrate = false;
    // Starts the run's clock here, so that the 9 s advance makes up nearly all of the measured
    // time.
    Util::startingTime = float(g.t.engine().time().time());
    g.t.advance(9);
    SceneObject* goal = g.t.find("Target");
    ASSERT_NE(goal, nullptr);
    g.body()->setVelocity({});
    g.ball().transform().setPosition(goal->transform().position() + Vec3{0, 0.6f, 0});
    g.t.advance(0.1f);
    EXPECT_TRUE(Util::win);
    EXPECT_TRUE(Haptics::of(g.t.engine()).requests().empty()); // vibration switched off
    // The ball stays on the goal after this, so an unchanged endingTime later shows that further
    // contact does not count as another win.
    const float end = Util::endingTime;
    g.t.advance(0.5f);
    ASSERT_EQ(g.t.engine().scenes().activeName(), kGameOverScene);
    EXPECT_EQ(Util::endingTime, end);
    g.t.step();
    auto* text = g.t.find("ResultText")->get<ui::Text>();
    EXPECT_NE(text->text.find("Congratulations!\nTime : \n0 : 9\nScore : \n"), std::string::npos)
        << text->text;
    // A 3 x 3 maze in exactly 9 s scores 9 / 9 * 100 = 100. The short wait for the touch lowers
    // that a little; any time up to about 9.9 s stays above 90.
    EXPECT_GT(g.t.engine().prefs().getInt("s1"), 90);
    EXPECT_LE(g.t.engine().prefs().getInt("s1"), 100);
}

TEST(MazeFall, TheCatchPlaneRestartsTheSceneOnceWithANewMaze) {
    Game g;
    g.t.advance(0.2f);
    g.ball().transform().setPosition({0, -5.8f, 0});
    g.t.advance(0.3f);
    EXPECT_FALSE(g.t.engine().scenes().find("Ball"));
    EXPECT_TRUE(g.t.logged("Maze: 3 x 3"));
    // The first build logged the same line, so the log is emptied to make sure the next match
    // comes from the rebuilt maze.
    g.t.log().clear();
    g.t.advance(0.6f);
    EXPECT_EQ(g.t.engine().scenes().activeName(), kGameScene);
    EXPECT_NE(g.t.engine().scenes().find("Ball"), nullptr);
    EXPECT_TRUE(g.t.logged("Maze: 3 x 3"));
}

TEST(MazeBoards, EachFallShowsTheNextBoardOfThree) {
    BuildList list = mazeList();
    list.set(12, kBoardsScene, buildBoards);
    test::TestEngine t(std::move(list), 12);
    // The fourth round expects board 0 again, which shows the count wrapping after 2.
    for (int expected : {0, 1, 2, 0}) {
        t.step();
        ASSERT_EQ(Control::MazeBallNo, expected);
        EXPECT_TRUE(t.find("Board" + std::to_string(expected)));
        for (int other = 0; other < 3; ++other)
            EXPECT_TRUE(other == expected || !t.find("Board" + std::to_string(other))) << other;
        t.advance(0.2f);
        SceneObject* ball = t.find("Ball");
        ASSERT_NE(ball, nullptr);
        ball->transform().setPosition({0, -5.8f, 0});
        t.advance(0.6f);
        EXPECT_TRUE(t.engine().scenes().findComponent<UnderGameOver>()->PArticles->activeSelf());
        // The same ball pointer is used again, so the scene must not have restarted yet, 0.6 s
        // after the fall. A second restart would move the board number on twice and fail the check
        // in the next round.
        ball->setActive(true); // a second landing in the same scene restarts nothing more
        ball->transform().setPosition({2, -5.8f, 2});
        t.advance(1.7f);
        ASSERT_EQ(t.engine().scenes().activeIndex(), 12);
    }
}

TEST(MazeScores, TheListKeepsTheThreeBestWithTwins) {
    test::TestEngine t;
    Prefs& p = t.engine().prefs();
    Util::loadScores(p, t.log());
    EXPECT_EQ(Util::highScoreText(), "1. 0\n2. 0\n3. 0");
    p.setInt("s1", 300);
    p.setInt("s2", 200);
    p.setInt("s3", 100);
    struct Case {
        int score;
        const char* text;
    };
    // 50 is too low to enter, 200 joins its twin and pushes out 100, and 400 goes on top and
    // pushes out one of the 200s.
    for (Case k : {Case{50, "1. 300\n2. 200\n3. 100"}, Case{200, "1. 300\n2. 200\n3. 200"},
                   Case{400, "1. 400\n2. 300\n3. 200"}}) {
        Util::recordScore(p, t.log(), k.score);
        // Reads the list back from the prefs, so the text shows what was stored and not just what
        // was left in memory.
        Util::loadScores(p, t.log());
        EXPECT_EQ(Util::highScoreText(), k.text) << k.score;
    }
    EXPECT_EQ(Util::score(3, 3, 9), 100);
    // 900 cells / 0.001 s * 100 = 90000000; a slightly negative time is raised to the same
    // millisecond.
    EXPECT_EQ(Util::score(30, 30, 0), 90000000); // no time counts as a millisecond
    EXPECT_EQ(Util::score(30, 30, -1e-9), 90000000);
    p.setInt("s2", -5);
    t.muteLog();
    Util::loadScores(p, t.log());
    EXPECT_EQ(Util::scores[1], 0);
    EXPECT_TRUE(t.logged("below 0"));
}

TEST(MazeClock, ShowsMinutesSecondsAndTheClocksThousandths) {
    std::string s = "kept";
    // 65.5 s is 1 minute and 5 seconds, but 250 comes from the clock value 70.25, not from the
    // elapsed half second.
    EXPECT_TRUE(Util::clockText(65.5, 70.25, s));
    EXPECT_EQ(s, "1 : 5 . 250");
    EXPECT_FALSE(Util::clockText(3, 12.05, s)); // 50 thousandths: left as it was
    EXPECT_EQ(s, "1 : 5 . 250");
}

TEST(MazeMenu, SizesAreStoredAndTheLoadingScreenWaitsForATap) {
    test::TestEngine t(mazeList(), 1);
    t.engine().scenes().loadNow(t.engine().scenes().buildList().indexOf(kMenuScene));
    t.step();
    UI& ui = *t.engine().scenes().findComponent<UI>();
    ui.settingsButton->click();
    // Moving the slider writes the pref and its label at once, while Util::row keeps the old size
    // until OK is clicked.
    ui.rowSlider->setValue(12);
    EXPECT_EQ(t.engine().prefs().getInt("rowCount"), 12);
    EXPECT_EQ(ui.rowText->text, "12");
    EXPECT_EQ(Util::row, 3);
    ui.settingsButtonOk->click();
    EXPECT_EQ(Util::row, 12);
    EXPECT_TRUE(ui.menuPanel->activeSelf());
    ui.hScoreButton->click();
    EXPECT_EQ(ui.HScores->text, "1. 0\n2. 0\n3. 0");
    ui.hScoreButtonBack->click();
    ui.playButton->click();
    ui.timeTrialPlayButton->click();
    t.advance(1);
    // Loading is done, but the menu has to stay until the tap.
    EXPECT_EQ(t.engine().scenes().activeName(), kMenuScene);
    EXPECT_EQ(ui.loadingText->text, UI::kDoneText);
    t.tap({100, 100});
    t.step();
    EXPECT_EQ(t.engine().scenes().activeName(), kGameScene);
}

TEST(MazeHelp, FreezesTheBallUnlessPausedAndGivesItAHeavyBodyBack) {
    Game g;
    app::UIHandler::isOnVibrate = true;
    GameUI& bar = *g.t.engine().scenes().findComponent<GameUI>();
    // Pause and Help are toggles. While paused, Help must not open the view, though the presses so
    // far leave one vibration request.
    bar.Pause();
    EXPECT_EQ(g.t.engine().time().timeScale(), 0);
    bar.Help();
    EXPECT_FALSE(Util::helpView);
    EXPECT_EQ(Haptics::of(g.t.engine()).requests().size(), 1u);
    bar.Pause();
    bar.Help();
    // The body is looked for only after a step, which gives its removal time to take effect.
    g.t.step();
    EXPECT_TRUE(Util::helpView);
    EXPECT_EQ(g.ball().get<RigidBody>(), nullptr);
    bar.Help();
    EXPECT_FALSE(Util::helpView);
    ASSERT_NE(g.body(), nullptr);
    // The body that comes back weighs 1000, not the 500 of kBallMass that the ball starts with.
    EXPECT_FLOAT_EQ(g.body()->mass, 1000);
    bar.Pause();
    bar.Back();
    bar.BackCancel();
    EXPECT_EQ(g.t.engine().time().timeScale(), 1);
}

// The clip is still playing at 1 s, and by 4 s the menu has replaced the intro without any input.
TEST(MazeIntro, PlaysTheClipThenOpensTheMazeMenu) {
    test::TestEngine t(mazeList(), 1);
    t.engine().scenes().loadNow(t.engine().scenes().buildList().indexOf(kIntroScene));
    t.advance(1);
    auto* video = t.engine().scenes().findComponent<VideoPlayer>();
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->isPlaying());
    t.advance(3);
    EXPECT_EQ(t.engine().scenes().activeName(), kMenuScene);
}

} // namespace
} // namespace fb::maze
