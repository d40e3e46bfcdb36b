// The bowling menu, its touch buttons, the pause and results panels, the
// title card, the fade and the match set-up from stored preferences.
#include "app/ui_handler.h"
#include "bowling/event_hub.h"
#include "bowling/game_script.h"
#include "bowling/match.h"
#include "bowling/menus.h"
#include "bowling/scoreboard.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

using namespace BowlingKit;
using fb::Vec2;

namespace {

// Place of the bowling menu in the build list. The alleys follow it directly, so alley 0 is scene
// 3 and alley 1 is scene 4.
constexpr int kMenu = 2;

// Position and scale are fractions of the screen, not pixels. The object's name is also the id
// that is sent when the button is pressed, so it must be one the menu knows.
TouchButton2& button(fb::Scene& s, const char* name, Vec2 at) {
    auto& o = s.createObject(name);
    o.transform().setPosition({at.x, at.y, 0});
    o.transform().setLocalScale({0.1f, 0.1f, 1});
    o.add<Picture>();
    return o.add<TouchButton2>();
}

/// Start, main menu, the bowling menu at kMenu and two alleys after it.
fb::BuildList menuBuild() {
    // The order matters: the menu finds an alley by counting on from its own index, so the two
    // alleys have to come right after kMenu.
    fb::BuildList b;
    b.set(0, "Start", [](fb::Scene& s) { s.createObject("Start"); });
    b.set(1, "MainMenu", [](fb::Scene& s) { s.createObject("Menu"); });
    b.set(kMenu, "BowlingMenu", [](fb::Scene& s) {
        auto& m = s.createObject("Menu").add<MainMenuState>();
        m.enemyTextures = {"none", "computer", "human"};
        m.aiLevels = {"easy", "normal", "hard"};
        m.alleySelect = {"alley1", "alley2"};
        m.graphicsTextures = {"low", "medium", "high"};
        m.enemyButton = &button(s, "Player2Toggle", {0.2f, 0.2f});
        m.aiDifficultyButton = &button(s, "AIToggle", {0.4f, 0.2f});
        m.selectedAlley = &button(s, "AlleyToggle", {0.6f, 0.2f});
        m.graphicsQuality = &button(s, "GraphicsToggle", {0.8f, 0.2f});
        button(s, "StartGame", {0.5f, 0.8f});
        m.mainPanel = &s.createObject("MainPanel");
        auto& config = s.createObject("ConfigPanel");
        // Starts hidden, so a lookup by name finds it after the SinglePlayer button has swapped
        // the panels and not before.
        config.setActive(false);
        m.configPanel = &config;
        button(s, "SinglePlayer", {0.2f, 0.8f});
        auto& cm = s.createObject("ConnectManager");
        cm.add<ConnectManager>();
        cm.setActive(false);
        // The manager's object is inactive at this point, so the enabler is given a direct pointer
        // to it.
        s.createObject("Enabler").add<ConnectEnabler>().connectManger = cm.get<ConnectManager>();
    });
    b.set(kMenu + 1, "Alley1", [](fb::Scene& s) { s.createObject("Lane1"); });
    b.set(kMenu + 2, "Alley2", [](fb::Scene& s) { s.createObject("Lane2"); });
    return b;
}

// Reads the engine's current screen size, so taps still land if that changes. On a 1280 by 720
// screen, (0.2, 0.8) becomes (256, 576).
Vec2 pixelsOf(fb::test::TestEngine& t, Vec2 fraction) {
    const auto& sc = t.engine().screen();
    return {fraction.x * float(sc.width), fraction.y * float(sc.height)};
}

struct Menu {
    fb::test::TestEngine t{menuBuild(), kMenu};
    // The first step lets the menu's start-up code run, so the tests find its defaults stored and
    // its pictures set.
    Menu() { t.step(); }
    void press(const char* name) {
        auto* o = t.find(name);
        // On failure this leaves press() but not the calling test. It also fails for a button that
        // is hidden, since the lookup passes over inactive objects.
        ASSERT_TRUE(o) << name;
        const auto p = o->transform().position();
        t.tap(pixelsOf(t, {p.x, p.y}));
        // A button sends its id after its highlight and not on the tap itself, so this wait has to
        // outlast the highlight.
        t.advance(0.3f);
    }
    // The default tells a missing key from a stored one: asking with -1 and getting 0 proves that
    // 0 was written.
    int pref(const char* key, int def = 0) { return t.engine().prefs().getInt(key, def); }
};

TEST(TouchButton2, FiresAfterTheHighlightOnlyInsideItsZone) {
    std::vector<std::string> pressed;
    fb::test::TestEngine t([](fb::Scene& s) { button(s, "Go", {0.5f, 0.5f}); });
    int key = 0;
    BaseGameManager::onButtonPress.subscribe(&key, [&](const std::string& id) { pressed.push_back(id); });
    t.step();
    auto& b = *t.find("Go")->get<TouchButton2>();
    // The centre of a 1280 by 720 screen is (640, 360). A tenth of each side gives 128 by 72, so
    // the zone starts half of that to the left and above, at (576, 324).
    EXPECT_EQ(b.getTouchZone(), (fb::Rect{640 - 64, 360 - 36, 128, 72}));

    t.tap({640 - 64, 360}); // on the left edge: outside
    t.advance(0.3f);
    EXPECT_TRUE(pressed.empty());

    t.tap({640, 360});
    EXPECT_TRUE(pressed.empty()); // the highlight comes first
    // Right after the tap the button is in its highlight state and has sent nothing. The id
    // arrives within the next 0.3 s, and the state then returns to Null.
    EXPECT_EQ(b.state(), TouchButton2::ButtonState::COLORUP);
    t.advance(0.3f);
    EXPECT_EQ(pressed, (std::vector<std::string>{"Go"}));
    EXPECT_EQ(b.state(), TouchButton2::ButtonState::Null);
    EXPECT_EQ(b.image()->color, b.endColor);

    // Real time: the button works while the game is paused.
    t.engine().time().setTimeScale(0);
    t.tap({640, 360});
    t.advance(0.3f);
    // One press from before and one made at time scale 0. The scale stays 0 for the rest of the
    // test.
    EXPECT_EQ(pressed.size(), 2u);

    b.disable();
    t.tap({640, 360});
    t.advance(0.3f);
    // A disabled button ignores the tap, so the count stays at 2.
    EXPECT_EQ(pressed.size(), 2u);
    EXPECT_EQ(b.image()->color, b.colorDisabled);
}

TEST(MainMenuState, CyclesOptionsAndShowsTheirPictures) {
    Menu m;
    // Nothing has been pressed yet, so the 0 was written when the menu started.
    EXPECT_EQ(m.pref("Alley", -1), 0);
    m.press("AIToggle");
    // A missing difficulty counts as 1, so the first press stores 2. The next two go to 0 and back
    // to 1, which shows the wrap over three levels.
    EXPECT_EQ(m.pref("AIDifficultyX", 1), 2);
    m.press("AIToggle");
    m.press("AIToggle");
    EXPECT_EQ(m.pref("AIDifficultyX", 1), 1);
    EXPECT_EQ(m.t.find("AIToggle")->get<Picture>()->picture, "normal");

    m.press("Player2Toggle");
    EXPECT_EQ(m.pref("Enemy"), 1);
    EXPECT_EQ(m.t.find("Player2Toggle")->get<Picture>()->picture, "computer");

    // With two alleys, two presses go from 0 to 1 and back to 0.
    m.press("AlleyToggle");
    m.press("AlleyToggle");
    EXPECT_EQ(m.pref("Alley"), 0);
    EXPECT_EQ(m.t.find("AlleyToggle")->get<Picture>()->picture, "alley1");

    // Set to the last of three levels, so that one press has to wrap to 0. This option lives in
    // the engine's screen settings and is not checked through a preference.
    m.t.engine().screen().qualityLevel = 2;
    m.press("GraphicsToggle");
    EXPECT_EQ(m.t.engine().screen().qualityLevel, 0);
    EXPECT_EQ(m.t.find("GraphicsToggle")->get<Picture>()->picture, "low");
    EXPECT_TRUE(m.t.logged("toggleQuality0 oldquality 2"));

    m.press("SinglePlayer");
    EXPECT_EQ(m.t.find("MainPanel"), nullptr); // hidden
    EXPECT_NE(m.t.find("ConfigPanel"), nullptr);
    EXPECT_TRUE(m.t.logged("SinglePlayerBtn"));
}

TEST(MainMenuState, ButtonsOnAPanelNeverShownGetTheirOptionAtStart) {
    fb::test::TestEngine t([](fb::Scene& s) {
        auto& panel = s.createObject("ConfigPanel");
        auto& m = s.createObject("Menu").add<MainMenuState>();
        m.enemyTextures = {"none", "computer", "human"};
        auto& b = button(s, "Player2Toggle", {0.5f, 0.5f});
        // The button becomes a child of the panel before the panel is hidden, so it is inactive by
        // the first step. Its picture must be right all the same once the panel is shown.
        b.object().transform().setParent(&panel.transform());
        m.enemyButton = &b;
        panel.setActive(false);
    });
    // Stored before the first step, so that the menu's start-up finds it.
    t.engine().prefs().setInt("Enemy", 2);
    t.step();
    // A hidden object cannot be found by name. The panel was the first one created, so it is taken
    // by position, and creating another object before it would break this.
    auto* panel = t.engine().scenes().active().objects()[0].get();
    panel->setActive(true);
    EXPECT_EQ(t.find("Player2Toggle")->get<Picture>()->picture, "human");
}

TEST(MainMenuState, StartConnectsAndLoadsTheAlleyAfterTheMenu) {
    // The first two fields are the choices made in the menu, the rest is what must come out. The
    // level is the menu's index plus one plus the alley, so alley 1 gives 4. Enemy 0 means one
    // human alone, 1 adds a computer and 2 a second human.
    struct Case {
        int enemy, alley;
        bool offline;
        int level, humans, computers;
    };
    const Case cases[] = {
        {1, 0, true, kMenu + 1, 1, 1}, // the computer on the first alley
        {0, 1, true, kMenu + 2, 1, 0},
        {2, 0, true, kMenu + 1, 2, 0},
    };
    for (const auto& c : cases) {
        Menu m;
        // Written after the menu has started, so the choice must be read when StartGame is
        // pressed. The alley goes through its button instead, one press per step from 0.
        m.t.engine().prefs().setInt("Enemy", c.enemy);
        for (int i = 0; i < c.alley; ++i)
            m.press("AlleyToggle");
        std::vector<int> args;
        int key = 0;
        // Subscribed before the press, because the event is raised during it. The flag is turned
        // into 1 or 0 so that all four arguments fit one vector.
        BaseGameManager::onConnect.subscribe(&key, [&](bool off, int lvl, int h, int ai) {
            args = {off ? 1 : 0, lvl, h, ai};
        });
        m.press("StartGame");
        EXPECT_EQ(args, (std::vector<int>{c.offline ? 1 : 0, c.level, c.humans, c.computers}));
        // Gives the scene change a frame to take effect before the active index is read.
        m.t.step();
        EXPECT_EQ(m.t.engine().scenes().activeIndex(), c.level);
        EXPECT_EQ(m.pref("HumansToSpawn"), c.humans);
        EXPECT_EQ(m.pref("AisToSpawn"), c.computers);
        EXPECT_TRUE(m.t.logged("StartGame"));
        // The handler writes to args, which ends with this pass of the loop, so it must be gone
        // before the next one.
        BaseGameManager::onConnect.unsubscribe(&key);
    }
}

TEST(ConnectManager, StaysUniqueAcrossMenuVisits) {
    Menu m;
    m.press("StartGame");
    m.t.step();
    // Loading the menu again builds its scene anew, with a ConnectManager of its own beside the
    // one left from the first visit.
    m.t.engine().scenes().load(kMenu);
    m.t.advance(0.1f);
    std::vector<ConnectManager*> live;
    m.t.engine().scenes().findComponents(live);
    EXPECT_EQ(live.size(), 1u);
    // The one that remains must be in the persistent scene, which outlasts scene loads. A copy
    // belonging to the menu would go with it.
    EXPECT_EQ(live[0]->object().scene().name(), m.t.engine().scenes().persistent().name());
}

TEST(MatchSetup, FromStoredPreferences) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> stored;
        std::vector<std::string> players;
        int difficulty;
    };
    // At least one human and at most two players take part: -3 humans still gives HumanPlayer1,
    // and with two humans stored the computer is dropped. In the rows that have a computer, its
    // number equals the difficulty: 2 gives AIPlayer2 and the default 1 gives AIPlayer1.
    const Case cases[] = {
        {"fresh install", {}, {"HumanPlayer1"}, 1},
        {"two humans", {{"HumansToSpawn", 2}, {"AisToSpawn", 0}}, {"HumanPlayer1", "HumanPlayer2"}, 1},
        {"human and hard computer",
         {{"HumansToSpawn", 1}, {"AisToSpawn", 1}, {"AIDifficultyX", 2}},
         {"HumanPlayer1", "AIPlayer2"},
         2},
        {"more than two players stored",
         {{"HumansToSpawn", 2}, {"AisToSpawn", 1}},
         {"HumanPlayer1", "HumanPlayer2"},
         1},
        {"nonsense counts", {{"HumansToSpawn", -3}, {"AisToSpawn", 9}}, {"HumanPlayer1", "AIPlayer1"}, 1},
    };
    for (const auto& c : cases) {
        // A new engine for each row, so preferences stored for one do not reach the next.
        fb::test::TestEngine t;
        for (auto [k, v] : c.stored)
            t.engine().prefs().setInt(k, v);
        const auto m = readMatch(t.engine().prefs());
        EXPECT_EQ(m.players, c.players) << c.name;
        EXPECT_EQ(m.difficulty, c.difficulty) << c.name;
        EXPECT_EQ(m.pins, "Pins1");
    }
}

/// A game scene's panels, with a referee and a scoreboard.
fb::BuildList gameBuild(int players) {
    fb::BuildList b;
    b.set(0, "Start", [](fb::Scene& s) { s.createObject("Start"); });
    b.set(1, "Alley", [players](fb::Scene& s) {
        s.createObject("Scoreboard").add<Scoreboard>();
        // The number of players is captured by value because the builder runs after gameBuild has
        // returned.
        s.createObject("Game").add<GameScript>().nomPlayers = players;
        auto& panel = s.createObject("PausePanel");
        panel.transform().setPosition({0.5f, 0, 0});
        auto& pauser = s.createObject("Pauser").add<PausePanel>();
        pauser.pausePanel = &panel;
        pauser.soundLabel = &s.createObject("SoundCaption").add<Label>();
        auto& r = s.createObject("Results").add<ResultsState>();
        // Left active here. ResultsState has to hide it by the end of the first step, and the
        // results test checks that before the game is over.
        auto& over = s.createObject("GameOverPanel");
        r.gameoverPanel = &over;
        r.pauseButton = &s.createObject("Pause");
        r.player1Label = &s.createObject("P1").add<Label>();
        r.player2Label = &s.createObject("P2").add<Label>();
        r.winnerLabel = &s.createObject("Winner").add<Label>();
        auto& card = s.createObject("TitleCard");
        // Starts off to the left at x -3. The depth of 2 is there to show later that the slide
        // leaves z alone.
        card.transform().setPosition({-3, 0, 2});
        card.add<TitleCard>().label = &card.add<Label>();
        auto& fade = s.createObject("Fade");
        // Fully transparent black, so a change in alpha is the fade and nothing else.
        fade.add<Picture>().color = fb::Color(0, 0, 0, 0);
        fade.add<FadeOutTexture>();
    });
    return b;
}

/// A game scene's panels, with a referee and a scoreboard.
struct GameScreen {
    fb::test::TestEngine t;
    explicit GameScreen(int players) : t(gameBuild(players), 1) { t.step(); }
    // Works for labels on active objects; for a hidden one the lookup gives null.
    std::string text(const char* name) { return t.find(name)->get<Label>()->text; }
};

TEST(PausePanel, TogglesTheTimeScaleAndRestartResumes) {
    GameScreen g(1);
    auto& time = g.t.engine().time();
    // Raises the press on the hub directly, so no touch button or highlight delay is involved.
    BaseGameManager::buttonPress("Pause");
    EXPECT_EQ(time.timeScale(), 0);
    g.t.advance(1.1f); // slides in real time
    // The panel was placed at 0.5 and must reach 1.4 although the time scale is 0. A slide in game
    // time would not have moved.
    EXPECT_NEAR(g.t.find("PausePanel")->transform().position().x, 1.4f, 1e-3);
    BaseGameManager::buttonPress("Pause");
    EXPECT_EQ(time.timeScale(), 1);

    // The toggle swaps 1 and 0. At another scale, such as 0.5, a press leaves the scale as it is.
    time.setTimeScale(0.5f);
    BaseGameManager::buttonPress("Pause");
    EXPECT_EQ(time.timeScale(), 0.5f);

    time.setTimeScale(1);
    BaseGameManager::buttonPress("Pause");
    BaseGameManager::buttonPress("Restart");
    // Restart puts the scale back at once, before the scene changes. Left at 0, the new game would
    // start frozen.
    EXPECT_EQ(time.timeScale(), 1);
    g.t.step();
    EXPECT_EQ(g.t.engine().scenes().activeIndex(), 1);
    EXPECT_TRUE(g.t.logged("PauseRestartBtn"));
    EXPECT_TRUE(g.t.logged("GmeOverBTNRestart"));
}

TEST(PausePanel, EscapePausesAndResumes) {
    GameScreen g(1);
    g.t.key(fb::Key::Escape);
    EXPECT_EQ(g.t.engine().time().timeScale(), 0);
    g.t.key(fb::Key::Escape);
    EXPECT_EQ(g.t.engine().time().timeScale(), 1);
}

TEST(PausePanel, SoundToggleShowsAndChangesWhatIsHeardFromTheFirstPress) {
    GameScreen g(1); // a fresh install: no "AudioVolume" yet, the sound switch on
    auto& prefs = g.t.engine().prefs();
    int toggles = 0, key = 0;
    BaseGameManager::onToggleAudio.subscribe(&key, [&] { ++toggles; });
    // With no volume stored and the switch on, the caption must already say on, so the first press
    // has to turn the sound off.
    EXPECT_EQ(g.text("SoundCaption"), "Sound: on");
    BaseGameManager::buttonPress("AudioToggle");
    g.t.step();
    // The default of -1 separates a stored 0 from a key that was never written.
    EXPECT_EQ(prefs.getFloat("AudioVolume", -1), 0);
    EXPECT_EQ(g.text("SoundCaption"), "Sound: off");
    BaseGameManager::buttonPress("AudioToggle");
    g.t.step();
    EXPECT_EQ(prefs.getFloat("AudioVolume", -1), 1);
    EXPECT_EQ(g.text("SoundCaption"), "Sound: on");

    // The game's sound switch turned off elsewhere: the toggle says so, and turns it back on.
    fb::app::UIHandler::isOnSound = false;
    // The volume is still 1 from the last press, so the caption has to follow the switch as well
    // as the volume.
    g.t.step();
    EXPECT_EQ(g.text("SoundCaption"), "Sound: off");
    BaseGameManager::buttonPress("AudioToggle");
    g.t.step();
    // The press turns the switch on instead of setting the volume to 0. The flag is static and
    // outlives this engine, so the test also needs it true again at the end.
    EXPECT_TRUE(fb::app::UIHandler::isOnSound);
    EXPECT_EQ(prefs.getInt("Sound", -1), 1);
    EXPECT_EQ(g.text("SoundCaption"), "Sound: on");
    // Three presses, three events; changing the flag directly raised none.
    EXPECT_EQ(toggles, 3);
}

TEST(ResultsState, TextsForOneAndTwoPlayers) {
    struct Case {
        int players;
        std::vector<int> p0, p1;
        const char* p1Text;
        const char* winner;
        bool p2Shown;
    };
    // All throws go into frame 0. 3 + 4 against 5 + 2 is a tie at 7, and 10 + 1 makes 11 and wins.
    // One player alone gets GAMEOVER in place of a winner.
    const Case cases[] = {
        {1, {3, 4}, {}, "Player 1 :  7", "GAMEOVER", false},
        {2, {3, 4}, {5, 2}, "Player 1 :  7", "No one wins!", true},
        {2, {3, 4}, {10, 1}, "Player 1 :  7", "Player 2 Wins!", true},
    };
    for (const auto& c : cases) {
        GameScreen g(c.players);
        // Hidden may show up as not found or as found but inactive, and both are accepted.
        EXPECT_FALSE(g.t.find("GameOverPanel") && g.t.find("GameOverPanel")->activeSelf());
        auto* board = g.t.engine().scenes().findComponent<Scoreboard>();
        for (size_t i = 0; i < c.p0.size(); ++i)
            board->getPlayerScore(0)->addScore(c.p0[i], 0);
        for (size_t i = 0; i < c.p1.size(); ++i)
            board->getPlayerScore(1)->addScore(c.p1[i], 0);
        // The result is dropped: the call is there so that frame 0 has been worked out before the
        // game over event. The second player is asked for in the rows that give them throws.
        board->getPlayerScore(0)->getScoreForFrame(0);
        if (!c.p1.empty()) board->getPlayerScore(1)->getScoreForFrame(0);
        BaseGameManager::gameover(true);
        BaseGameManager::gameover(true); // a repeat is harmless
        EXPECT_EQ(g.text("P1"), c.p1Text);
        EXPECT_EQ(g.text("Winner"), c.winner);
        // The lookup passes over inactive objects, so null here means that the second player's
        // label is hidden.
        EXPECT_EQ(g.t.engine().scenes().active().find("P2") != nullptr, c.p2Shown);
        EXPECT_TRUE(g.t.engine().scenes().active().find("GameOverPanel"));
        EXPECT_FALSE(g.t.engine().scenes().active().find("Pause"));
    }
}

TEST(TitleCard, SlidesInHoldsAndSlidesOut) {
    GameScreen g(1);
    auto& card = g.t.find("TitleCard")->transform();
    BaseGameManager::showTitleCard("Strike!");
    EXPECT_EQ(g.text("TitleCard"), "Strike!");
    // Running times since the title was shown: at 1.05 s the card is in the middle, at 1.95 s
    // still there, at 2.45 s on the move and at 3.15 s at x 3.
    g.t.advance(1.05f);
    EXPECT_NEAR(card.position().x, 0, 1e-3);
    g.t.advance(0.9f);
    EXPECT_NEAR(card.position().x, 0, 1e-3); // held
    g.t.advance(0.5f);
    EXPECT_GT(card.position().x, 0.1f); // on its way out
    EXPECT_LT(card.position().x, 2.9f);
    g.t.advance(0.7f);
    EXPECT_NEAR(card.position().x, 3, 1e-3);
    // The slide changes x and must keep the depth the scene gave the card.
    EXPECT_FLOAT_EQ(card.position().z, 2);
}

TEST(FadeOutTexture, DarkensAfterASecondAndFadingInCancelsIt) {
    GameScreen g(1);
    auto* pic = g.t.find("Fade")->get<Picture>();
    BaseGameManager::fadeOut();
    g.t.advance(0.9f);
    EXPECT_EQ(pic->color.a, 0); // the fade waits a second
    g.t.advance(0.7f);
    // 1.6 s after the call. With the first second spent waiting, the darkening itself takes no
    // more than 0.6 s.
    EXPECT_NEAR(pic->color.a, 1, 1e-3);
    BaseGameManager::fadeIn();
    // Fading in has no such wait, so 0.6 s is enough from full black.
    g.t.advance(0.6f);
    EXPECT_NEAR(pic->color.a, 0, 1e-3);

    // The referee fades in one frame after fading out: the screen never darkens.
    BaseGameManager::fadeOut();
    g.t.step();
    BaseGameManager::fadeIn();
    float darkest = 0;
    for (int i = 0; i < 150; ++i) {
        g.t.step();
        // Keeps the highest alpha seen, because a short dark flash would be over by the last step.
        darkest = std::max(darkest, pic->color.a);
    }
    EXPECT_EQ(darkest, 0);
}

TEST(CameraFOY, PicksTheFieldOfViewByScreenShape) {
    struct Case {
        int w, h;
        float fov;
    };
    // 1280 by 720 is 16:9 and takes 40, and 960 by 640 is 3:2 and takes 30. 1024 by 768 (4:3) and
    // 2000 by 900 (about 2.22) match neither and keep the camera's own 60.
    for (const Case& c :
         {Case{1280, 720, 40}, Case{1024, 768, 60}, Case{960, 640, 30}, Case{2000, 900, 60}}) {
        fb::EngineConfig cfg;
        fb::test::TestEngine t(
            [](fb::Scene& s) {
                auto& o = s.createObject("Cam");
                o.add<fb::Camera>().fieldOfView = 60;
                auto& f = o.add<CameraFOY>();
                f.cameraFOY3by2 = 30;
                f.cameraFOY16by9 = 40;
            },
            cfg);
        t.engine().screen().width = c.w;
        t.engine().screen().height = c.h;
        // Called by hand because the screen size was changed after the scene was built.
        t.find("Cam")->get<CameraFOY>()->apply();
        EXPECT_FLOAT_EQ(t.find("Cam")->get<fb::Camera>()->fieldOfView, c.fov) << c.w << "x" << c.h;
    }
}

} // namespace
