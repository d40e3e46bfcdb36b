/*
 * Checks level loading, the data folder lookup and the level events. The loader tests mostly write
 * small JSON files into a temporary folder, load it through an engine of their own, and then
 * compare the returned count, the logged lines and the LevelData found under levelPath(n). One
 * test loads the real data folder instead, so a broken shipped level fails here too. The event
 * test needs no files: it records the order of calls in a string.
 */
#include "icecream/levels/level_system.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Game::LevelSystem {
namespace {

namespace fs = std::filesystem;
using IceCreamSystem::kLayerCount;

/// A level folder of the test's own, removed afterwards.
struct LevelFolder {
    fs::path dir;
    explicit LevelFolder(const std::string& name) {
        // The process id keeps two runs of the tests at the same time out of each other's folder;
        // the name does so between tests of one run.
        dir = fs::temp_directory_path() / ("icecream-levels-" + name + "-" + std::to_string(::getpid()));
        // Clears what an earlier run with the same id may have left, since load would count those
        // files too.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~LevelFolder() { fs::remove_all(dir); }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and
    // load reads it whole.
    void write(const std::string& file, const std::string& text) const { std::ofstream(dir / file) << text; }
};

// Its LevelIndex is 4, yet the tests save it as Level1.json and Level3.json and find it as 1 and
// 3: a level is filed under the number in its file name, not under this field.
constexpr const char* kGood =
    R"({"LevelIndex": 4, "LevelImage": "Zebra", "CreamInfos": [{"Layer": 0, "CreamType": "CHOCOLATE"},
        {"Layer": 1, "CreamType": "VANILLA"}]})";

TEST(LevelFiles, TheShippedLevelsAllLoad) {
    fb::test::TestEngine t;
    // At least eight, so adding a level does not break the test; the loop below looks at the first
    // eight only.
    EXPECT_GE(LevelFiles::load(t.engine(), dataFolder() / "LevelDatas"), 8);
    EXPECT_EQ(t.errors(), 0);
    for (int n = 1; n <= 8; ++n) {
        auto level = t.engine().resources().get<LevelData>(levelPath(n));
        ASSERT_TRUE(level) << n;
        EXPECT_EQ(level->LevelIndex, n);
        EXPECT_EQ(int(level->CreamInfos.size()), kLayerCount);
    }
}

// Each case puts the bad file between two good ones, so the test also shows that loading goes on
// after a refusal.
TEST(LevelFiles, BadFilesAreNamedWithTheirFieldAndTheRestLoad) {
    struct Case {
        const char* text;
        const char* logged; // what the error line says besides the file's name
    } cases[] = {
        {R"({"LevelIndex": 2, "CreamInfos": [{"Layer": 0, "Cream)", "not valid JSON"}, // truncated
        {R"({"CreamInfos": []})", "LevelIndex: missing"},
        {R"({"LevelIndex": "two", "CreamInfos": []})", "LevelIndex: must be an integer"},
        {R"({"LevelIndex": 2, "LevelImage": 5, "CreamInfos": []})", "LevelImage: must be a string"},
        {R"({"LevelIndex": 2, "CreamInfos": {}})", "CreamInfos: must be a list"},
        {R"({"LevelIndex": 2, "CreamInfos": [{"Layer": 0, "CreamType": "CHOCOLATE"}, {"Layer": 1.5,
            "CreamType": "VANILLA"}]})",
         "CreamInfos[1].Layer: must be an integer"},
        {R"({"LevelIndex": 2, "CreamInfos": [{"Layer": 0, "CreamType": 1}]})",
         "CreamInfos[0].CreamType: must be a string"},
        {R"({"LevelIndex": 2, "CreamInfos": [{"Layer": 0, "CreamType": "MINT"}]})",
         "CreamInfos[0].CreamType: 'MINT' is not NONE, CHOCOLATE or VANILLA"},
        {R"([1, 2])", "the file must hold one object"},
        {R"({"LevelIndex": -3, "CreamInfos": []})", "LevelIndex: must not be negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew in every pass under the same name; the destructor has removed the previous one
        // by then.
        LevelFolder f("bad");
        f.write("Level1.json", kGood);
        f.write("Level2.json", c.text);
        f.write("Level3.json", kGood);
        fb::test::TestEngine t;
        t.muteLog();
        EXPECT_EQ(LevelFiles::load(t.engine(), f.dir), 2);
        EXPECT_EQ(t.errors(), 1);
        // The log names the file by its resource path, LevelDatas/Level2.json, although the folder
        // on disk has another name.
        EXPECT_TRUE(t.logged(std::string("LevelDatas/Level2.json: ") + c.logged));
        EXPECT_FALSE(t.engine().resources().get<LevelData>(levelPath(2)));
        EXPECT_EQ(LevelFiles::numbers(t.engine()), (std::vector<int>{1, 3}));
    }
}

TEST(LevelFiles, AnUnknownLayerIsSkippedAndTheLevelStands) {
    LevelFolder f("layer");
    // Layers 9 and -1 lie outside the cone and 7 inside it, so one of the three entries must
    // remain.
    f.write("Level1.json", R"({"LevelIndex": 1, "CreamInfos": [{"Layer": 9, "CreamType": "VANILLA"},
        {"Layer": -1, "CreamType": "VANILLA"}, {"Layer": 7, "CreamType": "CHOCOLATE"}]})");
    fb::test::TestEngine t;
    t.muteLog();
    ASSERT_EQ(LevelFiles::load(t.engine(), f.dir), 1);
    // The index in brackets is the entry's position in the file, counted before any entry is
    // dropped.
    EXPECT_TRUE(t.logged("LevelDatas/Level1.json: CreamInfos[0].Layer: 9 is not a layer of the cone"));
    EXPECT_TRUE(t.logged("CreamInfos[1].Layer: -1"));
    auto level = t.engine().resources().get<LevelData>(levelPath(1));
    ASSERT_TRUE(level);
    EXPECT_EQ(level->CreamInfos, (std::vector<CreamInfo>{{7, CreamType::CHOCOLATE}}));
}

TEST(LevelFiles, AMissingFolderOrStrayNamesLoadNothingAndSaySo) {
    fb::test::TestEngine t;
    t.muteLog();
    EXPECT_EQ(LevelFiles::load(t.engine(), "/nonexistent/LevelDatas"), 0);
    EXPECT_TRUE(t.logged("no level folder at '/nonexistent/LevelDatas'"));

    LevelFolder f("stray");
    // Zero, a leading zero, no number, a further extension and a number too large. The content is
    // valid, so only the name can be the reason for skipping a file.
    for (const char* name :
         {"Level0.json", "Level01.json", "Levelx.json", "Level1.json.bak", "Level9999999.json"})
        f.write(name, kGood);
    // Without this, a line logged by the first load could satisfy the check below.
    t.log().clear();
    EXPECT_EQ(LevelFiles::load(t.engine(), f.dir), 0);
    EXPECT_TRUE(t.logged("no level loaded"));
}

TEST(LevelFiles, TheDataFolderIsFoundBesideTheProgramOrInAnInstalledCopy) {
    LevelFolder root("install");
    const fs::path build = root.dir / "build", installed = root.dir / "prefix";
    fs::create_directories(build / "data" / "LevelDatas");
    fs::create_directories(installed / "bin");
    fs::create_directories(installed / "share" / "fidgetbox" / "data" / "LevelDatas");
    EXPECT_EQ(dataFolder(build), build / "data");
    // Compares the folders on disk rather than the text of the paths, so a result spelled with
    // ".." passes as well.
    EXPECT_TRUE(fs::equivalent(dataFolder(installed / "bin"), installed / "share" / "fidgetbox" / "data"));
    // Anywhere else: the source tree the program was built from.
    EXPECT_TRUE(fs::is_directory(dataFolder(root.dir / "elsewhere") / "LevelDatas"));
}

TEST(LevelEvents, InvokeCallsInOrderAndOwnersLeave) {
    fb::test::TestEngine t;                               // resets the events
    LevelEvents::InvokeEvent(LevelEventType::ON_STARTED); // no subscribers: nothing happens
    std::string calls;
    int a = 0, b = 0;
    // The addresses of a and b serve only as owner keys. Owner a subscribes on both sides of b, so
    // "abA" proves that the order of subscription counts and handlers are not grouped by owner.
    LevelEvents::SubscribeEvent(LevelEventType::ON_FINISHED, &a, [&] { calls += 'a'; });
    LevelEvents::SubscribeEvent(LevelEventType::ON_FINISHED, &b, [&] { calls += 'b'; });
    LevelEvents::SubscribeEvent(LevelEventType::ON_FINISHED, &a, [&] { calls += 'A'; });
    LevelEvents::SubscribeEvent(LevelEventType::ON_STARTED, &a, [&] { calls += 's'; });
    LevelEvents::InvokeEvent(LevelEventType::ON_FINISHED);
    EXPECT_EQ(calls, "abA");
    // One call drops a's handlers for both event types: afterwards ON_FINISHED reaches b alone and
    // ON_STARTED adds no 's'.
    LevelEvents::UnsubscribeAll(&a);
    calls.clear();
    LevelEvents::InvokeEvent(LevelEventType::ON_FINISHED);
    LevelEvents::InvokeEvent(LevelEventType::ON_STARTED);
    EXPECT_EQ(calls, "b");
}

} // namespace
} // namespace Game::LevelSystem
