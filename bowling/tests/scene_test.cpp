// The bowling scenes as a player meets them: a whole game between two
// computer players on the real alley, the menu starting a match, and a human
// flick on the lane.
#include "bowling/bowling_scenes.h"
#include "bowling/event_hub.h"
#include "bowling/game_script.h"
#include "bowling/menus.h"
#include "bowling/players.h"
#include "bowling/presentation.h"
#include "bowling/scoreboard.h"
#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace BowlingKit;

namespace {

// The alleys follow the menu directly, so an alley's scene index is kMenu + 1 plus its number.
constexpr int kMenu = 2;

// The order is part of the setup: maple, neon and practice stand in the order in which the menu's
// alley button cycles through them. The two bare scenes in front keep the menu at its index.
fb::BuildList bowlingBuild() {
    fb::BuildList b;
    b.set(0, "Start", [](fb::Scene& s) { s.createObject("Start"); });
    b.set(1, "MainMenu", [](fb::Scene& s) { s.createObject("Menu"); });
    b.set(kMenu, "Bowling", buildBowlingMenu);
    b.set(kMenu + 1, "BowlingMaple", buildAlleyMaple);
    b.set(kMenu + 2, "BowlingNeon", buildAlleyNeon);
    b.set(kMenu + 3, "BowlingPractice", buildPracticeLane);
    return b;
}

/// Ten-pin total of one player's rolls, computed here independently.
int tenPinTotal(const std::vector<int>& r) {
    // Rolls past the end read as zero, so a bonus at the end of an unfinished game stays within
    // the list.
    auto at = [&](size_t i) { return i < r.size() ? r[i] : 0; };
    int total = 0;
    size_t i = 0;
    // The loop stops after ten frames, so the extra balls of the last frame count as its bonus and
    // not as a frame of their own.
    for (int f = 0; f < 10 && i < r.size(); ++f) {
        if (at(i) == 10) {
            // A strike uses up one roll but looks at two more: 10, 3, 4 gives 17 for the strike
            // and 7 for the next frame, 24 in all.
            total += 10 + at(i + 1) + at(i + 2);
            i += 1;
        } else if (at(i) + at(i + 1) == 10) {
            // A spare adds the one roll after it: 7, 3, 5 gives 15, and the 5 is counted again in
            // its own frame.
            total += 10 + at(i + 2);
            i += 2;
        } else {
            total += at(i) + at(i + 1);
            i += 2;
        }
    }
    return total;
}

struct Roll {
    int frame, throwIndex, pins, player;
};

/// Plays a whole game headless; returns the rolls reported to the scoreboard.
std::vector<Roll> playComputerGame(fb::test::TestEngine& t, int alley, float maxSeconds) {
    // Player 1 is a computer too: the template the spawner asks for first.
    t.engine().resources().addTemplate(computerPlayerTemplate("HumanPlayer1", 2, 0));
    // The settings ask for one human and one computer, but the template added above fills the
    // human's place with a computer, so nobody has to flick.
    auto& prefs = t.engine().prefs();
    prefs.setInt("HumansToSpawn", 1);
    prefs.setInt("AisToSpawn", 1);
    prefs.setInt("AIDifficultyX", 1);
    std::vector<Roll> rolls;
    static int key;
    BaseGameManager::onSetScore.subscribe(&key, [&rolls](int f, int th, int pins, bool, int p) {
        rolls.push_back({f, th, pins, p});
    });
    // Loaded after the template and the settings are in place, since the players are spawned from
    // them.
    t.engine().scenes().load(kMenu + 1 + alley);
    // Coarser frames keep the run short: 900 seconds of play take at most about 27 000 steps.
    t.setFrameTime(1.0f / 30);
    for (float s = 0; s < maxSeconds; s += t.frameTime()) {
        t.step();
        // Searched again in each frame and checked for null, because the game object belongs to
        // the scene and need not be there from the first step.
        auto* game = t.engine().scenes().findComponent<GameScript>();
        // The end of the game alone is not enough: the results must also be on the screen, because
        // the caller reads their texts.
        if (game && game->isGameOver() && t.find("GameOverPanel")) break;
    }
    // The handler holds a reference to the local list, so it must be gone before the function
    // returns.
    BaseGameManager::onSetScore.unsubscribe(&key);
    return rolls;
}

TEST(BowlingScene, ComputerAgainstComputerPlaysToTheResults) {
    for (int alley : {0, 1}) {
        // The engine starts in a bare scene, which leaves room to set the players before the alley
        // is loaded.
        fb::test::TestEngine t(bowlingBuild(), 0);
        const auto rolls = playComputerGame(t, alley, 900);
        ASSERT_TRUE(t.find("GameOverPanel"))
            << "alley " << alley << ": no results after " << rolls.size() << " throws";
        EXPECT_EQ(t.errors(), 0) << "alley " << alley;

        ASSERT_FALSE(rolls.empty());
        std::vector<int> byPlayer[2];
        for (const auto& r : rolls) {
            // These checks are fatal because the player number is used as an index into the two
            // lists just below.
            ASSERT_GE(r.player, 0);
            ASSERT_LT(r.player, 2);
            ASSERT_GE(r.pins, 0);
            ASSERT_LE(r.pins, 10);
            byPlayer[r.player].push_back(r.pins);
        }
        // Every frame of both players was played: ten frames each, in turn.
        for (int p = 0; p < 2; ++p) {
            // Frames are numbered from zero, so the tenth is 9.
            EXPECT_EQ(rolls.back().frame, 9);
            int lastFrame = -1;
            for (const auto& r : rolls)
                if (r.player == p) {
                    // Equal is allowed, since the throws of one frame share its number; going
                    // backwards is not.
                    EXPECT_GE(r.frame, lastFrame);
                    lastFrame = r.frame;
                }
            EXPECT_EQ(lastFrame, 9) << "player " << p;
        }
        auto* board = t.engine().scenes().findComponent<Scoreboard>();
        ASSERT_TRUE(board);
        const int p1 = tenPinTotal(byPlayer[0]), p2 = tenPinTotal(byPlayer[1]);
        // The score kept by the board is compared with the total worked out here from the raw
        // rolls, so the two calculations check each other.
        EXPECT_EQ(board->getPlayerScore(0)->getScore(), p1) << "alley " << alley;
        EXPECT_EQ(board->getPlayerScore(1)->getScore(), p2) << "alley " << alley;
        EXPECT_EQ(board->frameLabel("f9s")->text, std::to_string(p2)); // the last player's board
        EXPECT_EQ(t.find("Player1Total")->get<Label>()->text, "Computer 1 :  " + std::to_string(p1));
        EXPECT_EQ(t.find("Player2Total")->get<Label>()->text, "Computer 2 :  " + std::to_string(p2));
        // The expected text is built from the scores themselves, so the test holds for whatever
        // result the physics produce, a tie included.
        const char* winner = p1 > p2 ? "Computer 1 Wins!" : (p2 > p1 ? "Computer 2 Wins!" : "No one wins!");
        EXPECT_EQ(t.find("Winner")->get<Label>()->text, winner);
        EXPECT_FALSE(t.find("Pause")); // hidden with the results
        EXPECT_FALSE(t.find("BallsLeft"));
    }
}

TEST(BowlingScene, MenuStartsTheSelectedAlleyWithTheChosenOpponent) {
    fb::test::TestEngine t(bowlingBuild(), kMenu);
    t.muteLog();
    t.step();
    // The buttons are pressed by name through the event hub, so their place on the screen does not
    // matter here.
    BaseGameManager::buttonPress("SinglePlayer");
    BaseGameManager::buttonPress("Player2Toggle"); // none -> computer
    BaseGameManager::buttonPress("AlleyToggle");   // maple -> neon
    BaseGameManager::buttonPress("StartGame");
    // Some time passes so that the scene change can take effect before the new scene is examined.
    t.advance(0.2f);
    EXPECT_EQ(t.engine().scenes().activeIndex(), kMenu + 2);
    std::vector<BasePlayer*> players;
    t.engine().scenes().findComponents(players, true);
    EXPECT_EQ(players.size(), 2u);
    // The chosen opponent must have reached both the spawned players and the game's own count.
    EXPECT_EQ(t.engine().scenes().findComponent<GameScript>()->nomPlayers, 2);
    EXPECT_EQ(t.errors(), 0);
}

TEST(BowlingScene, TheMenuOffersNoOnlineGameAndOneDeviceObjectLivesOn) {
    fb::test::TestEngine t(bowlingBuild(), kMenu);
    t.muteLog();
    t.advance(0.2f);
    EXPECT_FALSE(t.find("Multiplayer")); // no network play: no button that starts a lone game
    // A tap on the empty spot, to show that no invisible button remains there either.
    t.tap({640, 180});                   // where it was
    t.advance(0.5f);
    EXPECT_EQ(t.engine().scenes().activeIndex(), kMenu);

    // The menu is entered again after one alley and after two others, which would expose an object
    // created anew by each visit.
    for (int index : {kMenu + 1, kMenu, kMenu + 2, kMenu + 3, kMenu}) {
        t.engine().scenes().load(index);
        t.advance(0.1f);
        std::vector<RotateDevice*> devices;
        t.engine().scenes().findComponents(devices, true);
        // Exactly one: zero would mean that it was lost with a scene, and two that the returning
        // menu added another.
        EXPECT_EQ(devices.size(), 1u) << "after loading " << index;
    }
}

TEST(BowlingScene, TheMenuShowsTheAlleyFromTheStartAndOffersThePracticeLane) {
    fb::test::TestEngine t(bowlingBuild(), kMenu);
    t.muteLog();
    t.step();
    t.step();
    // The picture is taken from the menu's own state, before a button has been pressed.
    auto* alley = t.engine().scenes().findComponent<MainMenuState>()->selectedAlley.get();
    ASSERT_TRUE(alley && alley->image());
    EXPECT_EQ(alley->image()->picture, "Maple");
    // Two presses lead from maple past neon to the practice lane.
    BaseGameManager::buttonPress("AlleyToggle");
    BaseGameManager::buttonPress("AlleyToggle");
    EXPECT_EQ(alley->image()->picture, "Practice");
    BaseGameManager::buttonPress("StartGame");
    t.advance(0.3f);
    EXPECT_EQ(t.engine().scenes().activeIndex(), kMenu + 3);
    // The component is looked up as well, so the right index with the wrong scene behind it would
    // still fail.
    EXPECT_TRUE(t.engine().scenes().findComponent<DummyScene>());
    EXPECT_EQ(t.errors(), 0);
}

/// WCAG contrast of two colours (1 to 21).
float contrast(fb::Color a, fb::Color b) {
    auto lum = [](fb::Color c) {
        // Each channel is converted from its stored sRGB value to linear light, since brightness
        // can only be added up there. Very dark values use the straight part of the curve.
        auto ch = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * ch(c.r) + 0.7152f * ch(c.g) + 0.0722f * ch(c.b);
    };
    const float la = lum(a), lb = lum(b);
    // The brighter colour is always on top, so the order of the arguments does not matter. The
    // 0.05 keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

TEST(BowlingScene, TheTitleCardIsDrawnAboveTheFadeAndReadsWellOnBothAlleys) {
    for (int alley : {kMenu + 1, kMenu + 2}) {
        fb::test::TestEngine t(bowlingBuild(), alley);
        t.muteLog();
        t.step();
        t.step();
        int fade = -1, card = -1, i = 0;
        // Children of the canvas are drawn in their order, so a higher index means closer to the
        // viewer.
        for (auto* child : t.find("BowlingCanvas")->transform().children()) {
            if (child->object().name() == "Fade view") fade = i;
            if (child->object().name() == "CardBack view") card = i;
            ++i;
        }
        // Both indices start at -1. Without this check a missing fade would let any card pass; a
        // missing card fails on the next line by itself.
        ASSERT_GE(fade, 0);
        EXPECT_GT(card, fade) << "alley " << alley << ": the card is drawn after (above) the fade";
        auto* back = t.find("CardBack");
        // 4.5 is the WCAG minimum for normal text.
        EXPECT_GE(contrast(back->get<Picture>()->color, back->get<Label>()->color), 4.5f)
            << "alley " << alley;
    }
}

/// One human on the maple alley, with the pins of every scored throw.
struct HumanOnTheAlley {
    // The alley is opened directly, without the menu or stored settings.
    fb::test::TestEngine t{bowlingBuild(), kMenu + 1};
    std::vector<int> reports;
    int key = 0;
    HumanPlayer* human = nullptr;
    HumanOnTheAlley() {
        BaseGameManager::onSetScore.subscribe(
            &key, [this](int, int, int pins, bool, int) { reports.push_back(pins); });
        // The player needs time to appear; searching for it straight away could find nothing.
        t.advance(0.5f);
        human = t.engine().scenes().findComponent<HumanPlayer>();
    }
    // The handler uses this object, so it must not stay subscribed after the object is gone.
    ~HumanOnTheAlley() { BaseGameManager::onSetScore.unsubscribe(&key); }
};

TEST(BowlingScene, AHumanFlickKnocksPinsAndIsScored) {
    HumanOnTheAlley a;
    ASSERT_TRUE(a.human && a.human->ball());
    const auto start = a.human->ball()->transform().position();
    // On the real alley the ball starts at z 0, not at the 15.5 of the small test scenes.
    EXPECT_NEAR(start.z, 0, 0.01f);
    // A vertical swipe in the middle of the screen, 440 pixels in 0.15 seconds: short enough in
    // time to count as a flick.
    a.t.drag({640, 120}, {640, 560}, 0.15f);
    EXPECT_TRUE(a.human->ball()->fired());
    // Long enough for the roll, the scoring and the return of the ball, all of which are checked
    // below.
    a.t.advance(8);
    ASSERT_EQ(a.reports.size(), 1u);
    EXPECT_GT(a.reports[0], 0);             // straight down the middle
    EXPECT_FALSE(a.human->ball()->fired()); // back at the start for the next ball
    EXPECT_EQ(a.t.errors(), 0);
}

TEST(BowlingScene, WhenTheBallIsBackTheScreenIsClearAndTheArrowShows) {
    HumanOnTheAlley a;
    ASSERT_TRUE(a.human && a.human->ball());
    auto* fade = a.t.find("Fade")->get<Picture>();
    auto* pointer = a.human->ball()->pointerGO.get();
    ASSERT_TRUE(pointer);
    std::vector<float> alphaWhenReady;
    std::vector<bool> arrowWhenReady;
    int key = 0;
    // The fade and the arrow are sampled at the moment of the reset, because a check a few frames
    // later would miss a screen that clears too late.
    BaseGameManager::onResetPlayer.subscribe(&key, [&](int) {
        alphaWhenReady.push_back(fade->color.a);
        arrowWhenReady.push_back(pointer->activeSelf());
    });
    // The second ball starts from what the first reset left behind, so a state that is restored
    // only once would show.
    for (int ball = 0; ball < 2; ++ball) {
        a.t.drag({640, 120}, {640, 560}, 0.15f);
        EXPECT_TRUE(a.human->ball()->fired()) << "ball " << ball;
        // The arrow must go as soon as the ball is thrown, without waiting for another frame.
        EXPECT_FALSE(pointer->activeSelf());
        a.t.advance(8);
        EXPECT_EQ(fade->color.a, 0) << "ball " << ball << ": still clear while the next one can be thrown";
        EXPECT_TRUE(pointer->activeSelf()) << "ball " << ball;
    }
    // The handler refers to local variables and has to be removed before they go out of scope.
    BaseGameManager::onResetPlayer.unsubscribe(&key);
    // One reset for each ball; a repeated one would add a third sample.
    ASSERT_EQ(alphaWhenReady.size(), 2u);
    for (float alpha : alphaWhenReady)
        EXPECT_EQ(alpha, 0);
    EXPECT_EQ(arrowWhenReady, (std::vector<bool>{true, true}));
}

TEST(BowlingScene, ABallDraggedToTheWallStaysOnTheLaneAndItsThrowEnds) {
    HumanOnTheAlley a;
    ASSERT_TRUE(a.human && a.human->ball());
    auto& t = a.t;
    auto* ball = a.human->ball();
    auto* cam = fb::Camera::main(t.engine());
    const fb::Vec2 at = cam->worldToScreenPoint(ball->transform().position()).xy();
    t.press(at);
    // The pointer rises by a single pixel in each move, so the drag stays a slide and does not
    // become a flick.
    t.move({at.x - 300, at.y + 1});
    t.move({20, at.y + 2});
    t.release({20, at.y + 2});
    const float x = ball->transform().position().x;
    // The lane's edge is at -0.525 and the ball's radius is 0.11, so its centre may go no further
    // than -0.415, with a small margin for rounding.
    EXPECT_GE(x, -0.525f + 0.11f - 1e-4f); // inside the lane, clear of the wall
    // The ball must also have travelled well to the side, or the limit above would hold without
    // being tested.
    EXPECT_LT(x, -0.3f);
    t.drag({640, 100}, {640, 560}, 0.15f);
    EXPECT_TRUE(ball->fired());
    // More time than for a throw down the middle, as a ball along the edge may take longer to
    // finish.
    t.advance(14);
    EXPECT_EQ(a.reports.size(), 1u); // the throw ended and was scored
    EXPECT_FALSE(ball->fired());
    EXPECT_EQ(t.errors(), 0);
}

TEST(BowlingScene, TheWholeBoardShowsClearOfThePauseButtonAndButtonsKeepTheirShape) {
    struct Shape {
        int w, h;
    };
    // Filled by the landscape run and compared with in the portrait run, so the landscape shape
    // must come first in the list.
    float landscapeAspect = 0;
    for (Shape sc : {Shape{1280, 720}, Shape{720, 1280}}) {
        fb::test::TestEngine t(bowlingBuild(), kMenu + 2);
        t.muteLog();
        // The size is changed after the scene is built, so the layout has to adapt while it is
        // running.
        t.engine().screen().width = sc.w;
        t.engine().screen().height = sc.h;
        t.advance(0.2f);
        BaseGameManager::setScore(0, 1, 7, false, 0); // the board drops in
        // The wait covers the drop, so the corners are measured with the board in its final place.
        t.advance(1.2f);
        const auto zone = t.find("Pause")->get<TouchButton2>()->getTouchZone();
        const float aspect = zone.width / zone.height;
        if (sc.w > sc.h) landscapeAspect = aspect;
        EXPECT_NEAR(aspect, landscapeAspect, 0.02f)
            << sc.w << "x" << sc.h << ": the pause button keeps its shape";
        auto* cam = fb::Camera::main(t.engine());
        auto& board = t.find("Scoreboard")->transform();
        // The corners are given in the board's own coordinates and carried through its transform
        // and the camera into pixels, where the screen and the button are measured too.
        for (fb::Vec3 corner : {fb::Vec3{-1.9f, -0.26f, 0}, fb::Vec3{1.9f, -0.26f, 0},
                                fb::Vec3{-1.9f, 0.26f, 0}, fb::Vec3{1.9f, 0.26f, 0}}) {
            const fb::Vec3 p = cam->worldToScreenPoint(board.transformPoint(corner));
            const std::string at = std::to_string(sc.w) + "x" + std::to_string(sc.h) + " corner " +
                                   std::to_string(corner.x) + "," + std::to_string(corner.y);
            EXPECT_GE(p.x, 0) << at;
            EXPECT_LE(p.x, float(sc.w)) << at;
            EXPECT_GE(p.y, 0) << at;
            EXPECT_LE(p.y, float(sc.h)) << at;
            // Left of, above or below the button counts as clear. The right is not considered,
            // since the button sits in the right-hand corner of the screen.
            const bool clear = p.x < zone.x || p.y > zone.y + zone.height || p.y < zone.y;
            // The upper right corner is the one nearest to the button, so the others need no check
            // against it.
            if (corner.x > 0 && corner.y > 0) {
                EXPECT_TRUE(clear) << at << ": under the pause button";
            }
        }
    }
}

TEST(AudioVolume, FollowsTheSoundSwitch) {
    fb::test::TestEngine t([](fb::Scene& s) {
        auto& o = s.createObject("Speaker");
        o.add<fb::AudioSource>().volume = 0.6f;
        o.add<AudioVolume>();
    });
    t.muteLog();
    auto* src = t.find("Speaker")->get<fb::AudioSource>();
    // Nothing has been stored yet, and a missing setting must leave the volume as it was set up.
    EXPECT_FLOAT_EQ(src->volume, 0.6f); // fresh install: on
    t.engine().prefs().setFloat("AudioVolume", 0);
    // The setting is written first, because the toggle makes the component read it again.
    BaseGameManager::toggleAudio();
    EXPECT_FLOAT_EQ(src->volume, 0);
    t.engine().prefs().setFloat("AudioVolume", 1);
    BaseGameManager::toggleAudio();
    // Switching back restores the source's own 0.6 and not the stored 1, so the original volume
    // must survive the silent phase.
    EXPECT_FLOAT_EQ(src->volume, 0.6f);
}

} // namespace
