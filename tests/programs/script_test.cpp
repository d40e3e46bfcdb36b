// The headless runner's script: parsing errors and playback into an engine.
#include "bowling/widgets.h"
#include "engine/ui/ui.h"
#include "programs/fidgetbox/dump.h"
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
    ::testing::Values(
        BadLine{"at 1 tap 1 2\nat x tap 1 2", "line 2: 'x' is not a number (time)"},
        BadLine{"tap 1 2", "line 1: expected 'at T COMMAND"},
        BadLine{"# ok\n\nat 1 jump", "line 3: unknown command 'jump'"},
        BadLine{"at 1 tap 5", "line 1: missing y"}, BadLine{"at 1 tap 5 6 7", "unexpected '7'"},
        BadLine{"at 1 down 5 6 12", "finger must be 0 to 9"},
        BadLine{"at 1 key flarp", "unknown key 'flarp'"},
        BadLine{"at 1 key space sideways", "key state must be"},
        BadLine{"at 1 drag 1 2 3 4", "missing duration"}, BadLine{"at -1 shake", "must not be negative"},
        BadLine{"at 1 press", "missing widget name"}, BadLine{"at 2", "missing command"},
        // Beyond what a run or a float can hold.
        BadLine{"at 1e18 quit", "line 1: time must be from 0 to 86400"},
        BadLine{"at inf quit", "'inf' is not a number (time)"}, BadLine{"at 1 tap 1e39 5", "x must be from"},
        BadLine{"at 1 tilt 0 0 -1e300", "az must be from"},
        BadLine{"at 1 drag 0 0 9 9 1e30", "duration must be from 0 to 86400"},
        BadLine{"at 1 focus maybe", "focus must be 'on' or 'off'"}, BadLine{"at 1 scroll", "missing steps"}));

TEST(Script, ErrorsQuoteAShortExcerptOfALongWord) {
    const std::string word(100000, 'x');
    for (std::string bad :
         {"at 1 " + word, "at " + word + " quit", "at 1 key " + word, "at 1 shake " + word}) {
        ParsedScript s = parseScript(bad);
        ASSERT_FALSE(s.ok());
        EXPECT_LT(s.error.size(), 160u) << s.error.substr(0, 200);
        EXPECT_NE(s.error.find("(100000 characters)"), std::string::npos) << s.error.substr(0, 200);
    }
}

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
                        {[](const std::string&) { return false; }, {}, {}});
    runner.beforeFrame(0);
    EXPECT_TRUE(runner.failed());
    EXPECT_NE(runner.failure().find("no active widget named 'Nothing'"), std::string::npos);
}

// The dump's line for the object named `name`.
std::string dumpLine(const std::string& json, const std::string& name) {
    size_t at = json.find("{\"name\":\"" + name + "\"");
    if (at == std::string::npos) return {};
    return json.substr(at, json.find('\n', at) - at);
}

TEST(Dump, ListsObjectsAndWhatTheirWidgetsShow) {
    test::TestEngine t([](Scene& s) {
        auto& o = s.createObject("Quote\"d");
        o.transform().setPosition({1, 2, 3});
        o.transform().setRotation(Quat::euler(0, 90, 0));
        s.createObject("Hidden").setActive(false);
        auto& canvas = ui::createCanvas(s, "Canvas", {1280, 720});
        auto element = [&](const char* name) -> SceneObject& {
            auto& rt = ui::createElement(canvas.object(), name);
            rt.place({0, 0}, {100, 40}, {10, 20}, {0, 0});
            return rt.object();
        };
        element("Label").add<ui::Text>().text = "Hi \"you\"";
        element("Off").add<ui::Button>().interactable = false;
        element("Switch").add<ui::Toggle>().setIsOnWithoutNotify(true);
        element("Volume").add<ui::Slider>().setValueWithoutNotify(0.25f);
        auto& dd = element("Choice").add<ui::Dropdown>();
        dd.options = {"Maple", "Neon"};
        dd.setValueWithoutNotify(1);
        auto& fill = element("Meter").add<ui::Image>();
        fill.type = ui::Image::Type::Filled;
        fill.setFillAmount(0.5f);
        s.createObject("Score").add<ui::WorldText>().text = "300";
        s.createObject("Card").add<BowlingKit::Label>().text = "Strike!";
    });
    t.step();
    const std::string json = dumpScene(t.engine());
    struct Case {
        const char* object;
        const char* shows;
    } cases[] = {
        {"Quote\\\"d", "\"position\":[1,2,3],\"rotation\":[0,90,0]"},
        {"Hidden", "\"active\":false"},
        {"Label", "\"text\":\"Hi \\\"you\\\"\""},
        {"Label", "\"screenRect\":["},
        {"Off", "\"interactable\":false"},
        {"Switch", "\"interactable\":true,\"isOn\":true"},
        {"Volume", "\"value\":0.25"},
        {"Choice", "\"value\":1,\"option\":\"Neon\""},
        {"Meter", "\"fillAmount\":0.5"},
        {"Score", "\"text\":\"300\""},
        {"Card", "\"text\":\"Strike!\""},
    };
    for (const Case& c : cases) {
        std::string line = dumpLine(json, c.object);
        EXPECT_NE(line.find(c.shows), std::string::npos) << c.object << ": " << line;
    }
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
                                                          {"--seconds", "nan"},
                                                          {"--seconds", "1e9"},
                                                          {"--frames", "99999999999"},
                                                          {"--seconds", ""},
                                                          {"--data-dir", ""},
                                                          {"--screenshot", ""},
                                                          {"--script", ""},
                                                          {"--draw", "sometimes"}}) {
        Options x;
        EXPECT_FALSE(parseOptions(bad, x, err)) << bad[0];
        EXPECT_FALSE(err.empty());
    }
}

} // namespace
