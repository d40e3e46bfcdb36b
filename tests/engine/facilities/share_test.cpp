/*
 * Tests offering a file for sharing, with files in a folder of its own and a replaceable clipboard
 * function in place of the system's. The fixture points the engine's data directory at that
 * folder. An offer counts once the file exists and has content; the clipboard's answer is recorded
 * but does not decide whether the offer succeeds.
 */
#include "engine/facilities/share.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fb {
namespace {

namespace fs = std::filesystem;

struct ShareTest : ::testing::Test {
    // One folder per test and process: cases run side by side.
    fs::path dir =
        fs::temp_directory_path() / ("fb_share_test_" + std::to_string(::getpid()) + "_" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Declared after dir because the lambda reads it; leftovers in the folder are removed before
    // the engine starts.
    Engine engine{[this] {
        fs::remove_all(dir);
        EngineConfig c;
        c.dataDir = dir.string();
        return c;
    }()};
    ~ShareTest() override { fs::remove_all(dir); }
};

TEST_F(ShareTest, DataPathTakesOnlyPlainFileNames) {
    engine.log().setEchoLevel(LogLevel::Off);
    EXPECT_EQ(Share::dataPath(engine, "screenshot.png"), (dir / "screenshot.png").string());
    // Dot names and names with a separator give an empty string, not a path.
    for (const char* bad : {"", ".", "..", "../x.png", "a/b.png", "/etc/passwd"})
        EXPECT_EQ(Share::dataPath(engine, bad), "") << bad;
}

TEST_F(ShareTest, OffersAWrittenFileAndPutsItsPathOnTheClipboard) {
    engine.log().setEchoLevel(LogLevel::Off);
    Share& share = Share::of(engine);
    std::string clip;
    share.clipboard = [&](const std::string& text) {
        clip = text;
        return true;
    };
    const std::string path = Share::dataPath(engine, "shot.png");
    EXPECT_FALSE(share.offer({path, "t", "s", "image/png"})); // not written yet
    std::ofstream(path).close();
    EXPECT_FALSE(share.offer({path, "t", "s", "image/png"})); // empty
    // A refused offer leaves no record and does not reach the clipboard.
    EXPECT_TRUE(share.offers().empty());
    EXPECT_EQ(clip, "");

    // The temporary stream closes at the end of the statement, so the three bytes are on file
    // before offer looks.
    std::ofstream(path) << "png";
    ASSERT_TRUE(share.offer({path, "t", "s", "image/png"}));
    EXPECT_EQ(clip, path);
    ASSERT_EQ(share.offers().size(), 1u);
    EXPECT_TRUE(share.offers()[0].onClipboard);
    EXPECT_NE(share.offers()[0].message.find(path), std::string::npos);

    share.clipboard = [](const std::string&) { return false; }; // a clipboard that refuses
    ASSERT_TRUE(share.offer({path, "t", "s", "image/png"}));
    EXPECT_FALSE(share.offers().back().onClipboard);
    // The message still carries the path, so the file can be found without the clipboard.
    EXPECT_NE(share.offers().back().message.find(path), std::string::npos);
}

} // namespace
} // namespace fb
