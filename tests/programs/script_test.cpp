// The headless runner's script: parsing errors and playback into an engine.
#include "programs/fidgetbox/options.h"
#include "programs/fidgetbox/script.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

using namespace fb;

namespace {

struct BadLine {
    const char* script;
    const char* error;
};

class ScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptErrors, AreRefusedWithTheirLineNumber) {
    ParsedScript s = parseScript(GetParam().script);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.commands.empty());
    EXPECT_NE(s.error.find(GetParam().error), std::string::npos) << s.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptErrors,
    ::testing::Values(BadLine{"at 1 tap 1 2\nat x tap 1 2", "line 2: 'x' is not a number (time)"},
                      BadLine{"tap 1 2", "line 1: expected 'at T COMMAND"},
                      BadLine{"# ok\n\nat 1 jump", "line 3: unknown command 'jump'"},
                      BadLine{"at 1 tap 5", "line 1: missing y"}, BadLine{"at 1 tap 5 6 7", "unexpected '7'"},
                      BadLine{"at 1 down 5 6 12", "finger must be 0 to 9"},
                      BadLine{"at 1 key flarp", "unknown key 'flarp'"},
                      BadLine{"at 1 key space sideways", "key state must be"},
                      BadLine{"at 1 drag 1 2 3 4", "missing duration"},
                      BadLine{"at -1 shake", "must not be negative"},
                      BadLine{"at 1 press", "missing widget name"}, BadLine{"at 2", "missing command"}));

TEST(Script, ParsesEveryCommandAndSortsByTime) {
    ParsedScript s = parseScript("at 2 quit\n"
                                 "at 0.5 tap 10 20 # comment\n"
                                 "at 1 drag 0 0 100 0 0.5\n"
                                 "at 1 key left down\n"
                                 "at 1 press Main Menu Button\n"
                                 "at 1 expect-log popped 3 times\n"
                                 "at 1.5 tilt 0 -1 0\n");
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.commands.size(), 7u);
    EXPECT_EQ(s.commands[0].kind, ScriptCommand::Kind::Tap);
    EXPECT_EQ(s.commands[0].from, Vec2(10, 20));
    EXPECT_EQ(s.commands[3].text, "Main Menu Button");
    EXPECT_EQ(s.commands[4].text, "popped 3 times");
    EXPECT_EQ(s.commands.back().kind, ScriptCommand::Kind::Quit);
}

struct TouchLog : Component {
    std::vector<Vec2> downs, ups;
    int moves = 0;
    void onFrame() override {
        auto& in = engine().input();
        if (in.pointerDown()) downs.push_back(in.pointerPosition());
        if (in.pointerUp()) ups.push_back(in.pointerPosition());
        if (in.pointerHeld() && in.pointerDelta().sqrLength() > 0) ++moves;
    }
};

TEST(ScriptRunner, PlaysInputAndChecksAtTheirTimes) {
    test::TestEngine t([](Scene& s) { s.createObject("T").add<TouchLog>(); });
    auto s = parseScript("at 0.1 tap 10 20\n"
                         "at 0.3 drag 0 0 100 0 0.2\n"
                         "at 0.6 expect-scene Test\n"
                         "at 0.7 expect-scene Elsewhere\n");
    ScriptRunner runner(t.engine(), s.commands);
    double now = 0;
    for (int i = 0; i < 60; ++i, now += t.frameTime()) {
        runner.beforeFrame(now);
        t.step();
    }
    auto& log = *t.find("T")->get<TouchLog>();
    ASSERT_EQ(log.downs.size(), 2u);
    EXPECT_EQ(log.downs[0], Vec2(10, 20));
    EXPECT_EQ(log.ups.size(), 2u);
    EXPECT_EQ(log.ups[1], Vec2(100, 0));
    EXPECT_GE(log.moves, 5);
    EXPECT_TRUE(runner.failed());
    EXPECT_NE(runner.failure().find("line 4: expected scene 'Elsewhere' but 'Test' is loaded"),
              std::string::npos);
}

TEST(ScriptRunner, PressWithoutAWidgetFails) {
    test::TestEngine t;
    ScriptRunner runner(t.engine(), parseScript("at 0 press Nothing").commands,
                        {[](const std::string&) { return false; }});
    runner.beforeFrame(0);
    EXPECT_TRUE(runner.failed());
    EXPECT_NE(runner.failure().find("no active widget named 'Nothing'"), std::string::npos);
}

TEST(ScriptRunner, DumpListsObjectsWithTheirState) {
    test::TestEngine t([](Scene& s) {
        auto& o = s.createObject("Quote\"d");
        o.transform().setPosition({1, 2, 3});
        s.createObject("Hidden").setActive(false);
    });
    std::string json = dumpScene(t.engine());
    EXPECT_NE(json.find("\"name\":\"Quote\\\"d\""), std::string::npos);
    EXPECT_NE(json.find("\"position\":[1,2,3]"), std::string::npos);
    EXPECT_NE(json.find("\"active\":false"), std::string::npos);
}

TEST(Options, ParseAndRefuse) {
    Options o;
    std::string err;
    EXPECT_TRUE(
        parseOptions({"--headless", "--size", "720x1280", "--frames", "10", "--scene", "MainMenu"}, o, err));
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_EQ(o.frames, 10);
    for (auto bad : std::vector<std::vector<std::string>>{{"--size", "100"},
                                                          {"--frames", "-3"},
                                                          {"--fps", "0"},
                                                          {"--bogus"},
                                                          {"--script"},
                                                          {"--seconds", "nan"}}) {
        Options x;
        EXPECT_FALSE(parseOptions(bad, x, err)) << bad[0];
        EXPECT_FALSE(err.empty());
    }
}

} // namespace
