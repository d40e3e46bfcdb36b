/*
 * Plays the bottle game in a test engine with scripted swipes and checks the throw, the score, the
 * stored best and the share buttons. Game builds the scene, runs one frame and fetches
 * BottleScript, whose public fields the tests read after each swipe. Tests that need files on disk
 * give portrait() a TempDir folder, declared before the Game so that it is deleted after the
 * engine is gone. The share tests put lambdas in place of the engine's screenshot, clipboard and
 * URL hooks and look at what those received.
 */
#include "engine/core/prefs.h"
#include "engine/facilities/share.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/text.h"
#include "flip/bottle_flip.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fb::flip {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    TempDir() {
        // The process id keeps parallel runs apart, the test's name keeps the tests of one run
        // apart.
        path = fs::temp_directory_path() / ("fb_bottle_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run with the same process id may have left a stored best here, which would
        // spoil the score checks.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

EngineConfig portrait(const std::string& dataDir = {}) {
    EngineConfig c;
    c.width = 1080;
    c.height = 1920;
    c.dataDir = dataDir;
    return c;
}

struct Game {
    test::TestEngine t;
    BottleScript* bottle = nullptr;
    explicit Game(EngineConfig config = portrait()) : t(buildBottleFlip, config) {
        t.setFrameTime(0.02f);
        t.step();
        // Borrowed from the scene that t owns, so it must not be used once t is gone.
        bottle = t.engine().scenes().findComponent<BottleScript>();
    }
    /// An upward swipe of `pixels` whose moving frames take `seconds` of real time.
    void swipe(float pixels, float seconds) { t.drag({540, 300}, {540, 300 + pixels}, seconds + 0.001f); }
    /// Frames until the throw is over (or `limit` seconds passed).
    void waitForLanding(float limit = 8) {
        // At 0.02 s a frame the default limit is about 400 steps. Reaching it leaves IsJumping
        // true, so a test that needs the landing must check that itself.
        for (float s = 0; s < limit && bottle->IsJumping; s += 0.02f)
            t.step();
    }
};

TEST(BottleScript, SnapsSwipePowerToTheFixedThrows) {
    // The values sit on both sides of the steps: 4999 throws nothing and 5000 does, 7000 stays as
    // it is while 7001 jumps to 7800, and 12999 passes but 13000 drops back to 12000.
    const struct {
        float power, thrown;
    } cases[] = {{4999, 0},      {5000, 5000},   {7000, 7000},   {7001, 7800},   {7875, 7800},
                 {8000, 8100},   {8999, 8100},   {9000, 9000},   {10500, 10500}, {10501, 11350},
                 {11999, 11350}, {12000, 12000}, {12999, 12999}, {13000, 12000}, {40000, 12000}};
    for (const auto& c : cases)
        EXPECT_EQ(BottleScript::throwPower(c.power), c.thrown) << c.power;
}

TEST(BottleScript, ASwipeThrowsByItsSpeedOnlyWhenLongFastAndIdle) {
    {
        // 1500 pixels in 0.4 s real = 0.8 s game: power 7875, thrown as 7800.
        Game g;
        g.swipe(1500, 0.4f);
        EXPECT_TRUE(g.bottle->IsJumping);
        EXPECT_FLOAT_EQ(g.bottle->powerused, 7800);
        EXPECT_GT(g.bottle->object().transform().position().y, kBottleHome.y + 1.5f);
        // A second swipe during the throw is ignored.
        g.swipe(1500, 0.2f);
        EXPECT_FLOAT_EQ(g.bottle->powerused, 7800);
    }
    {
        Game g; // slow: power 4200, recorded but not thrown
        // 1000 pixels over 1.0 s of game time, times 4.2, is 4200: below the 5000 where throwPower
        // starts to throw.
        g.swipe(1000, 0.5f);
        EXPECT_FALSE(g.bottle->IsJumping);
        EXPECT_NEAR(g.bottle->powerused, 4200, 1);
    }
    {
        Game g; // shorter than a sixth of the screen height (320 px), however fast
        // By speed alone this would be 300 / 0.08 * 4.2 = 15750, plenty for a throw, so only the
        // length can turn it down. Unlike the slow swipe it leaves no power recorded.
        g.swipe(300, 0.04f);
        EXPECT_FALSE(g.bottle->IsJumping);
        EXPECT_EQ(g.bottle->powerused, 0);
    }
}

TEST(BottleScript, AStandingLandingScoresAndALyingOneEndsTheRunKeepingTheBest) {
    TempDir dir;
    {
        Game g(portrait(dir.path.string()));
        g.swipe(1500, 0.4f); // the 7800 throw: one turn, lands standing
        g.waitForLanding();
        ASSERT_FALSE(g.bottle->IsJumping);
        EXPECT_EQ(g.bottle->score, 1);
        EXPECT_EQ(g.bottle->ScoreText->text, "1");
        EXPECT_TRUE(g.bottle->Stop); // celebrating: input paused
        g.swipe(1500, 0.4f);
        EXPECT_FALSE(g.bottle->IsJumping);
        g.t.advance(2.6f);
        EXPECT_FALSE(g.bottle->Stop);

        // 2500 / 0.8 * 4.2 = 13125, and throwPower turns anything from 13000 up into 12000.
        g.swipe(2500, 0.4f); // far too hard: 12000, spins past standing and lies down
        g.waitForLanding();
        EXPECT_EQ(g.bottle->score, 0); // a new run at once
        EXPECT_EQ(g.bottle->ScoreText->text, "0");
        EXPECT_EQ(g.bottle->HighScoreText->text, "1");
        EXPECT_EQ(g.t.engine().prefs().getInt(kPrefBestScore), 1);
    }
    {
        // After a restart the best is still there; a worse run leaves it alone.
        Game g(portrait(dir.path.string()));
        EXPECT_EQ(g.bottle->HighScoreText->text, "1");
        g.swipe(2500, 0.4f);
        g.waitForLanding();
        EXPECT_EQ(g.t.engine().prefs().getInt(kPrefBestScore), 1);
    }
}

TEST(BottleScript, ANegativeStoredBestReadsAsZeroWithAnError) {
    TempDir dir;
    {
        // A bare engine, without the game, plants the bad value; its block ends before the Game
        // opens the same folder.
        Engine e(portrait(dir.path.string()));
        e.prefs().setInt(kPrefBestScore, -4);
    }
    Game g(portrait(dir.path.string()));
    EXPECT_EQ(g.bottle->HighScoreText->text, "0");
    EXPECT_TRUE(g.t.logged("negative"));
}

TEST(ShareScreenshot, WritesTheScreenshotInTheDataFolderAndOffersItOnce) {
    TempDir dir;
    Game g(portrait(dir.path.string()));
    int captures = 0;
    g.t.engine().screenshot = [&](const std::string& path) {
        ++captures;
        // Only the file's existence is checked later, so these few bytes are enough. They land
        // wherever the caller asked, which is how the test learns the chosen path.
        std::ofstream(path, std::ios::binary) << "\x89PNG fake";
        return true;
    };
    std::string copied;
    Share::of(g.t.engine()).clipboard = [&](const std::string& text) {
        copied = text;
        return true;
    };
    auto* share = g.t.engine().scenes().findComponent<ShareScreenshot>();
    share->shareScreenshot();
    share->shareScreenshot(); // a second tap while the first is being prepared
    EXPECT_TRUE(share->isProcessing);
    // Five frames of 0.02 s for the share to finish, since it is still processing when the call
    // returns.
    g.t.advance(0.1f);
    EXPECT_FALSE(share->isProcessing);
    EXPECT_EQ(captures, 1);

    const std::string expected = (dir.path / "screenshot.png").string();
    EXPECT_TRUE(fs::exists(expected));
    const auto& offers = Share::of(g.t.engine()).offers();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].request.path, expected);
    EXPECT_EQ(offers[0].request.text, "Check out my high score!");
    EXPECT_EQ(offers[0].request.type, "image/png");
    EXPECT_EQ(copied, expected);
    EXPECT_NE(share->Toast->text.find(expected), std::string::npos);
    EXPECT_TRUE(share->Toast->object().activeInHierarchy());
}

TEST(ShareScreenshot, AFailedCaptureOffersNothingAndSaysSo) {
    Game g;
    g.t.muteLog();
    g.t.engine().screenshot = [](const std::string&) { return false; };
    auto* share = g.t.engine().scenes().findComponent<ShareScreenshot>();
    share->shareScreenshot();
    g.t.advance(0.1f);
    EXPECT_TRUE(Share::of(g.t.engine()).offers().empty());
    EXPECT_EQ(share->Toast->text, "Could not save the screenshot");
    EXPECT_FALSE(share->isProcessing);
}

TEST(ShareScreenshot, RateOpensOnlyTheStorePage) {
    Game g;
    std::vector<std::string> opened;
    g.t.engine().openUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    g.t.engine().scenes().findComponent<ShareScreenshot>()->RateOnPlayStore();
    // Stops the test here if nothing was opened, because the next line reads the first entry.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], kStorePageUrl);
}

} // namespace
} // namespace fb::flip
