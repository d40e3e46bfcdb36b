// The showcase scene, headless: it builds cleanly in both screen shapes,
// every sound control plays its own source, Burst emits, the ease dropdown
// drives the ball's tween, and the volume and spin controls do their jobs.
#include "samples/showcase.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace fb::showcase {
namespace {

// Tests the scene the way a user works it: a control is pressed or dragged by object name, frames
// are advanced, and the resulting component state is read back. The recipe wraps buildShowcase and
// adds a silent Audio system only when the engine has none, because a scene reload can run it
// again on the same engine. Both fixtures advance 0.1 seconds before the test body, since the
// layout is applied per frame. The parameterised fixture repeats its tests for several screen
// shapes, while the plain one covers behaviour that does not depend on size.
SceneRecipe showcaseWithSilentAudio() {
    return [](Scene& s) {
        Engine& e = s.engine();
        if (!Audio::of(e)) e.addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        buildShowcase(s);
    };
}

EngineConfig sized(int w, int h) {
    EngineConfig c;
    c.width = w;
    c.height = h;
    return c;
}

struct Shape {
    int w, h;
    const char* name;
};

class ShowcaseShapes : public ::testing::TestWithParam<Shape> {
  protected:
    // GetParam() may be used in this initialiser because the test framework sets the parameter
    // before it constructs the fixture.
    test::TestEngine t{showcaseWithSilentAudio(), sized(GetParam().w, GetParam().h)};
    ui::UiSystem& ui() { return ui::UiSystem::of(t.engine()); }
    void SetUp() override { t.advance(0.1f); }
};

TEST_P(ShowcaseShapes, BuildsCleanWithEveryControlReachableAndNoPanelsOverlapping) {
    EXPECT_EQ(t.errors(), 0);
    EXPECT_EQ(t.log().count(LogLevel::Warning), 0);
    std::vector<std::string> names = {"Burst",         "Volume slider", "Spin toggle",
                                      "Ease dropdown", "Replay ease",   "History"};
    for (const auto& s : showcaseSounds())
        names.push_back(buttonName(s));
    // Every control must be pressable at the same time, without scrolling, so a sound added to the
    // list also has to fit in all the tested shapes.
    for (const auto& n : names)
        EXPECT_NE(ui().findPressable(n), nullptr) << n << " is hidden or covered";

    const Rect screen{0, 0, float(GetParam().w), float(GetParam().h)};
    std::vector<Rect> blocks;
    // The order matters: the viewport checks below use blocks[1] and blocks[2] as the sounds and
    // controls panels.
    for (const char* n : {"Header", "Sounds Panel", "Controls Panel", "Burst"}) {
        Rect r = t.find(n)->get<ui::RectTransform>()->screenRect();
        EXPECT_GE(r.x, screen.x) << n;
        EXPECT_GE(r.y, screen.y) << n;
        EXPECT_LE(r.x + r.width, screen.width + 0.5f) << n;
        EXPECT_LE(r.y + r.height, screen.height + 0.5f) << n;
        blocks.push_back(r);
    }
    // Starting j at i + 1 checks each pair once and keeps a block from being compared with itself;
    // four blocks give six pairs.
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t j = i + 1; j < blocks.size(); ++j)
            EXPECT_FALSE(blocks[i].overlaps(blocks[j])) << "blocks " << i << " and " << j << " overlap";

    // The stage camera keeps out of the panels: its viewport sits beside
    // (landscape) or above (portrait) them.
    Rect view = Camera::main(t.engine())->pixelRect();
    EXPECT_FALSE(view.overlaps(blocks[1])) << "stage under the sounds panel";
    EXPECT_FALSE(view.overlaps(blocks[2])) << "stage under the controls panel";
    // Staying clear of the panels is not enough, as a tiny viewport would pass that too. At
    // 1280x720 the stage needs more than about 110,592 of the 921,600 pixels.
    EXPECT_GT(view.width * view.height, 0.12f * screen.width * screen.height);
}

TEST_P(ShowcaseShapes, EverySoundControlPlaysItsOwnSourceAndNamesItself) {
    Audio& audio = *Audio::of(t.engine());
    std::set<AudioSource*> sources;
    for (const auto& s : showcaseSounds()) {
        const std::string name = buttonName(s);
        // Taken afresh before each press because sounds started earlier in the loop may still hold
        // voices, so only the rise can be checked.
        const int voicesBefore = audio.mixer().voicesInUse();
        ASSERT_TRUE(ui().press(name)) << name;
        t.step();
        auto* src = t.find(name)->get<AudioSource>();
        ASSERT_NE(src, nullptr) << name;
        EXPECT_TRUE(src->isPlaying()) << name;
        ASSERT_NE(src->clip, nullptr) << name;
        EXPECT_GT(src->clip->frames(), 0) << name;
        EXPECT_EQ(src->loop, s.group == Group::Ambience) << name;
        EXPECT_GT(audio.mixer().voicesInUse(), voicesBefore) << name;
        // The label is the id with its first letter raised, plus a state for ambiences: "pop"
        // becomes "Pop" and "rain" becomes "Rain on". An id must therefore not be empty.
        std::string expected = s.id;
        expected[0] = char(std::toupper(expected[0]));
        if (s.group == Group::Ambience) expected += " on";
        EXPECT_EQ(t.find("Showcase")->get<Showcase>()->lastPlayed(), expected);
        sources.insert(src);
    }
    // The set drops duplicates, so equal sizes mean that no two controls share a source.
    EXPECT_EQ(sources.size(), showcaseSounds().size());
    EXPECT_EQ(t.errors(), 0);

    // A second press on an ambience switches its loop off.
    ASSERT_TRUE(ui().press("Ambience rain"));
    t.step();
    EXPECT_FALSE(t.find("Ambience rain")->get<AudioSource>()->isPlaying());
    // The loop above left wind switched on, so it must keep playing when rain alone is stopped.
    EXPECT_TRUE(t.find("Ambience wind")->get<AudioSource>()->isPlaying());
    EXPECT_EQ(t.find("Showcase")->get<Showcase>()->lastPlayed(), "Rain off");
}

// The lambda's names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, ShowcaseShapes,
                         ::testing::Values(Shape{1280, 720, "landscape"}, Shape{720, 1280, "portrait"},
                                           Shape{1920, 1080, "wide"}),
                         [](const auto& info) { return std::string(info.param.name); });

class ShowcaseTest : public ::testing::Test {
  protected:
    test::TestEngine t{showcaseWithSilentAudio()};
    ui::UiSystem& ui() { return ui::UiSystem::of(t.engine()); }
    Showcase& showcase() { return *t.find("Showcase")->get<Showcase>(); }
    void SetUp() override { t.advance(0.1f); }
};

TEST_F(ShowcaseTest, ClipsAreSynthesisedOncePerEngineAcrossReloads) {
    ASSERT_TRUE(ui().press("Sound chime"));
    t.step();
    // Kept as the reference for the second press, the reload and the direct clipFor() call, which
    // must all give this same clip.
    const ClipPtr first = t.find("Sound chime")->get<AudioSource>()->clip;
    ASSERT_TRUE(ui().press("Sound chime"));
    t.step();
    EXPECT_EQ(t.find("Sound chime")->get<AudioSource>()->clip, first);

    // The reload rebuilds the scene's objects, so the source is looked up by name again
    // afterwards.
    t.engine().scenes().reload();
    t.advance(0.1f);
    ASSERT_TRUE(ui().press("Sound chime"));
    t.step();
    EXPECT_EQ(t.find("Sound chime")->get<AudioSource>()->clip, first);
    // Index 2 relies on "chime" being third in showcaseSounds(); reordering that list means
    // changing this index.
    EXPECT_EQ(clipFor(t.engine(), showcaseSounds()[2]), first);
}

TEST_F(ShowcaseTest, BurstThrowsConfettiUpAndSparksThatDieOut) {
    auto* confetti = t.find("Confetti")->get<ParticleSystem>();
    auto* sparks = t.find("Sparks")->get<ParticleSystem>();
    EXPECT_EQ(confetti->particleCount() + sparks->particleCount(), 0);
    ASSERT_TRUE(ui().press("Burst"));
    t.advance(0.2f);
    // An assertion rather than an expectation, because the mean below divides by this count.
    ASSERT_GT(confetti->particleCount(), 50);
    EXPECT_GT(sparks->particleCount(), 50);
    float meanUp = 0;
    for (const Particle& p : confetti->particles())
        meanUp += p.velocity.y;
    EXPECT_GT(meanUp / float(confetti->particleCount()), 1.0f) << "confetti should fly up";
    EXPECT_EQ(showcase().lastPlayed(), "Burst");

    // A second press bursts again while the first is still in the air.
    const int live = confetti->particleCount();
    ASSERT_TRUE(ui().press("Burst"));
    t.advance(0.1f);
    EXPECT_GT(confetti->particleCount(), live);

    // Long enough for both bursts to expire; a system that kept emitting by itself would leave the
    // sum above zero.
    t.advance(5.0f);
    EXPECT_EQ(confetti->particleCount() + sparks->particleCount(), 0);
    EXPECT_EQ(t.errors(), 0);
}

TEST_F(ShowcaseTest, EaseDropdownReplaysTheBallWithTheChosenEase) {
    auto& ball = *t.find("Showcase")->get<EaseBall>();
    auto& dropdown = *t.find("Ease dropdown")->get<ui::Dropdown>();
    // The options must match the enum one for one, since int(e) serves below as the item's index.
    ASSERT_EQ(dropdown.options.size(), size_t(Ease::Count));
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutBack, Ease::InOutCubic, Ease::OutBounce}) {
        SCOPED_TRACE(toString(e));
        ASSERT_TRUE(ui().press("Ease dropdown"));
        t.step();
        ASSERT_TRUE(dropdown.isExpanded());
        // Scroll the list so the wanted item is in view, then choose it.
        const int n = int(dropdown.options.size()), visible = dropdown.maxVisibleItems;
        auto* list = dropdown.list()->get<ui::ScrollView>();
        ASSERT_NE(list, nullptr);
        // Position 1 is the top of the list and 0 the bottom. With 30 options and 6 visible, say,
        // item 12 gives 1 - 12/24 = 0.5, while item 27 gives -0.125 and is clamped to 0. There
        // must be more options than visible rows.
        list->setVerticalNormalizedPosition(clamp01(1.0f - float(int(e)) / float(n - visible)));
        t.step();
        const std::string item = "Item " + std::to_string(int(e)) + ": " + toString(e);
        ASSERT_TRUE(ui().press(item)) << item;
        t.step();
        EXPECT_FALSE(dropdown.isExpanded());
        EXPECT_EQ(ball.ease, e);
        EXPECT_EQ(dropdown.captionText->text, toString(e));

        // Half-way through the first play the ball sits where the curve says.
        t.advance(ball.duration * 0.5f);
        // Read from the tween instead of assumed to be 0.5, because the single steps above also
        // take time. The bounds keep x on the outward leg, where progress equals ease(e, x).
        const float x = ball.tween().elapsed() / ball.duration;
        ASSERT_GT(x, 0.3f);
        ASSERT_LT(x, 0.7f);
        EXPECT_NEAR(ball.progress(), ease(e, x), 1e-4f);
        // Linear lies on the line by definition. InOutCubic also crosses it at x = 0.5, but at
        // 0.55 it is already about 0.64, so this check needs x to be off the exact middle.
        if (e != Ease::Linear) {
            EXPECT_GT(std::fabs(ball.progress() - x), 0.02f) << "looks linear";
        }
        EXPECT_NEAR(t.find("Ball")->get<ui::RectTransform>()->anchorMin.x, ball.progress(), 1e-5f);
        // Unclamped because OutBack passes 1: with the default range, a progress of 1.1 puts the
        // ball at -1.6 + 3.2 * 1.1 = 1.92, beyond the range's end.
        EXPECT_NEAR(t.find("Ease Ball")->transform().position().x,
                    lerpUnclamped(ball.stageRange.x, ball.stageRange.y, ball.progress()), 1e-4f);
    }
    EXPECT_EQ(t.errors(), 0);
}

TEST_F(ShowcaseTest, VolumeSliderSetsTheMasterVolumeAndTheRing) {
    auto& slider = *t.find("Volume slider")->get<ui::Slider>();
    auto* ring = t.find("Volume ring")->find("Fill")->get<ui::Image>();
    EXPECT_NEAR(AudioListener::volume(t.engine()), slider.value() / 100.0f, 1e-5f);

    // Dragging the handle to the track's left end silences everything.
    Rect track = t.find("Volume slider")->find("Track")->get<ui::RectTransform>()->screenRect();
    Vec2 handle = t.find("Volume slider")->find("Track/Handle")->get<ui::RectTransform>()->screenCenter();
    // Ending 40 pixels past the track's left edge makes the slider clamp to its minimum, so the
    // zeros below can be compared exactly.
    t.drag(handle, {track.x - 40, handle.y}, 0.2f);
    EXPECT_EQ(slider.value(), 0);
    EXPECT_EQ(AudioListener::volume(t.engine()), 0.0f);
    EXPECT_EQ(ring->fillAmount(), 0.0f);

    // A value set from code must reach the volume and the ring just as a drag does.
    slider.setValue(35);
    EXPECT_NEAR(AudioListener::volume(t.engine()), 0.35f, 1e-5f);
    EXPECT_NEAR(ring->fillAmount(), 0.35f, 1e-5f);
    EXPECT_EQ(t.find("Volume ring")->find("Hole/Percent")->get<ui::Text>()->text, "35");
}

TEST_F(ShowcaseTest, SpinTogglePausesAndResumesTheStar) {
    Transform& star = t.find("Spinning Star")->transform();
    // Angles are compared through deltaAngle so that wrapping does no harm: from 350 to 20 degrees
    // counts as 30, not -330.
    auto angle = [&] { return star.eulerAngles().y; };
    float a0 = angle();
    t.advance(0.5f);
    EXPECT_GT(std::fabs(deltaAngle(a0, angle())), 10.0f);

    ASSERT_TRUE(ui().press("Spin toggle"));
    t.step();
    EXPECT_FALSE(t.find("Spin toggle")->get<ui::Toggle>()->isOn());
    // Measured again after the toggle's own frame, so any turn made before the pause took hold is
    // left out.
    a0 = angle();
    t.advance(0.5f);
    EXPECT_NEAR(deltaAngle(a0, angle()), 0.0f, 1e-3f);

    ASSERT_TRUE(ui().press("Spin toggle"));
    t.advance(0.5f);
    EXPECT_GT(std::fabs(deltaAngle(a0, angle())), 10.0f);
}

TEST_F(ShowcaseTest, HistoryShowsNewestFirstAndKeepsTheLastTwenty) {
    auto rows = [&] {
        std::vector<std::string> out;
        // Rows are numbered from 1 without gaps, and the first missing name ends the search. The
        // bound of 40 is well above the expected 20, so surplus rows would show up; inactive rows
        // are skipped as unused.
        for (int i = 1; i <= 40; ++i) {
            SceneObject* r = t.find("Row " + std::to_string(i));
            if (!r) break;
            if (r->activeSelf()) out.push_back(r->find("Text")->get<ui::Text>()->text);
        }
        return out;
    };
    EXPECT_TRUE(rows().empty());
    // Even turns press thud and odd ones pop, so the last turn, i = 24, is a thud. With the
    // marimba that makes 26 entries, of which the oldest six must drop out.
    for (int i = 0; i < 25; ++i) {
        ASSERT_TRUE(ui().press(i % 2 ? "Sound pop" : "Sound thud"));
        t.step();
    }
    ASSERT_TRUE(ui().press("Sound marimba G4"));
    t.step();
    const auto shown = rows();
    ASSERT_EQ(shown.size(), 20u);
    // The number is the row's position, not a running count, so the newest entry is 1 even after
    // 26 presses.
    EXPECT_EQ(shown[0], "1.  Marimba G4");
    EXPECT_EQ(shown[1], "2.  Thud");
    EXPECT_EQ(shown[2], "3.  Pop");
    EXPECT_NE(t.find("Last played")->find("Text")->get<ui::Text>()->text.find("Marimba G4"),
              std::string::npos);
}

} // namespace
} // namespace fb::showcase
