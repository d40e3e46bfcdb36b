// The headless loop: which frames it draws, and record then replay reaching
// the same state in the real game's scenes.
#include "app/build_list.h"
#include "engine/ui/ui_system.h"
#include "programs/fidgetbox/dump.h"
#include "programs/fidgetbox/headless.h"
#include "programs/fidgetbox/hooks.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

using namespace fb;

namespace {

// Notes the frames the renderer would draw.
struct DrawLog : System {
    explicit DrawLog(Engine& e) : engine(e) {}
    Engine& engine;
    std::vector<int64_t> drawn;
    void render() override {
        if (engine.frameDrawn()) drawn.push_back(engine.time().frameCount());
    }
};

// Asks for the 45th frame to be drawn, as a toy reading the screen would.
struct Looker : Component {
    void onLateFrame() override {
        if (engine().time().frameCount() == 45) engine().requestDraw();
    }
};

TEST(HeadlessLoop, DrawsOnlyTheFramesSomethingLooksAt) {
    for (bool always : {false, true}) {
        test::TestEngine t([](Scene& s) { s.createObject("Looker").add<Looker>(); });
        auto& log = t.engine().systemOrAdd<DrawLog>();
        std::vector<std::string> shots;
        t.engine().screenshot = [&](const std::string& path) {
            shots.push_back(path + "@" + std::to_string(log.drawn.empty() ? 0 : log.drawn.back()));
            return true;
        };
        ScriptRunner script(t.engine(), parseScript("at 0.5 screenshot a\nat 1 screenshot b\n").commands);
        HeadlessLoop loop(t.engine(), script);
        loop.frames = 90;
        loop.drawAlways = always;
        loop.screenshotAtEnd = true;
        loop.run();
        EXPECT_EQ(loop.framesRun, 90);
        EXPECT_TRUE(loop.lastFrameDrawn);
        // Each screenshot sees the frame drawn just before it.
        EXPECT_EQ(shots, (std::vector<std::string>{"a@30", "b@60"}));
        if (always)
            EXPECT_EQ(log.drawn.size(), 90u);
        else
            EXPECT_EQ(log.drawn, (std::vector<int64_t>{30, 45, 60, 90}));
    }
}

TEST(HeadlessLoop, AQuitThatEndsInAScreenshotDrawsTheFrameBeforeIt) {
    test::TestEngine t;
    auto& log = t.engine().systemOrAdd<DrawLog>();
    ScriptRunner script(t.engine(), parseScript("at 0.25 quit\n").commands);
    HeadlessLoop loop(t.engine(), script);
    loop.frames = 600;
    loop.screenshotAtEnd = true;
    loop.run();
    EXPECT_EQ(loop.framesRun, 15);
    EXPECT_TRUE(loop.lastFrameDrawn);
    EXPECT_EQ(log.drawn, (std::vector<int64_t>{15}));
}

struct Session {
    std::string recording, dump;
    int64_t frames = 0;
};

// Plays `script` in scene `scene` for `frames` frames, recording its input.
Session play(const char* scene, const std::string& script, long long frames, bool record) {
    BuildList list = makeBuildList();
    test::TestEngine t(makeBuildList(), list.indexOf(scene));
    t.muteLog();
    Engine& engine = t.engine();
    std::unique_ptr<Recorder> rec;
    if (record) rec = std::make_unique<Recorder>(engine, "# recorded by a test\n");
    ParsedScript parsed = parseScript(script);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    ScriptRunner runner(engine, parsed.commands, gameHooks(engine, rec.get()));
    HeadlessLoop loop(engine, runner, rec.get());
    loop.frames = frames;
    loop.run();
    EXPECT_FALSE(runner.failed()) << runner.failure();
    Session s;
    std::string error;
    if (rec) {
        EXPECT_TRUE(rec->finish(loop.endTime, error)) << error;
        s.recording = rec->text();
    }
    s.dump = dumpScene(engine);
    s.frames = engine.time().frameCount();
    return s;
}

TEST(HeadlessLoop, PressScrollsTheMenuToACardFarDownItThenReplaysTheSame) {
    const std::string last = menuEntries().back().scene;
    Session original =
        play("MainMenu", "at 0.5 press " + last + "\nat 2.0 expect-scene " + last + "\n", 150, true);
    EXPECT_NE(original.recording.find("press " + last), std::string::npos) << original.recording;
    Session replay = play("MainMenu", original.recording, 300, false);
    EXPECT_EQ(replay.frames, original.frames);
    EXPECT_EQ(replay.dump, original.dump);
}

struct ReplayCase {
    const char* scene;
    const char* script;
    long long frames;
    std::vector<const char*> recorded; // lines the recording must hold
};

void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.scene; }

class RecordAndReplay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(RecordAndReplay, ReachesTheSameState) {
    const ReplayCase& c = GetParam();
    Session original = play(c.scene, c.script, c.frames, true);
    for (const char* line : c.recorded)
        EXPECT_NE(original.recording.find(line), std::string::npos) << line << " in\n" << original.recording;
    // Replayed without a frame count: the recording's own quit ends it.
    Session replay = play(c.scene, original.recording, c.frames * 2, false);
    EXPECT_EQ(replay.frames, original.frames);
    EXPECT_EQ(replay.dump, original.dump);
    // The input changed something, so equal dumps mean something.
    EXPECT_NE(play(c.scene, "", c.frames, false).dump, original.dump);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, RecordAndReplay,
    ::testing::Values(
        // A bowling frame: a device tilted and shaken, the window losing focus
        // for a moment, a key, then two flicks.
        ReplayCase{"BowlingMaple",
                   "at 0.2 tilt 0 -1 0\nat 0.25 shake\nat 0.3 focus off\nat 0.4 focus on\n"
                   "at 0.5 key a\nat 0.6 scroll 2\n"
                   "at 1.0 drag 640 120 625 560 0.15\nat 10.0 drag 640 120 655 560 0.15\n",
                   17 * 60,
                   {"tilt 0 -1 0", "shake", "focus off", "focus on", "key a down", "key a up", "scroll 2",
                    "down 640 120 0", "up 625 560 0", "quit"}},
        // A pop-it sweep across three rows, a tap and a second finger.
        ReplayCase{"KidsPopIt",
                   "at 0.3 drag 160 200 1100 200 0.35\nat 0.8 drag 160 222 1100 222 0.2\n"
                   "at 1.2 drag 1100 244 160 244 0.3\nat 1.7 tap 640 300\n"
                   "at 1.8 down 100 100 3\nat 1.9 up 100 100 3\n",
                   150,
                   {"move", "down 100 100 3"}}),
    [](const auto& info) { return std::string(info.param.scene); });

} // namespace
