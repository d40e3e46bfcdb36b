/*
 * Two tests drive the glass and night light toys through simulated touches, with vibration on and
 * no audio device. The templated fixture builds a scene, runs one frame so that it has started,
 * then looks up the toy component. Each test then taps or drags in screen coordinates and reads
 * the result from scene objects, sounds and recorded haptic requests.
 */
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "engine/facilities/haptics.h"
#include "tests/support/engine_fixture.h"
#include "toys/switches/glass.h"
#include "toys/switches/night_switch.h"

#include <gtest/gtest.h>

namespace fb::switches {
namespace {

template <class T> struct Toy {
    test::TestEngine t;
    T* toy = nullptr;
    explicit Toy(SceneRecipe recipe) : t(std::move(recipe)) {
        t.engine().prefs().setInt("Vibrate", 1);
        // Mode None lets isPlaying() be checked without a real audio output.
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.step();
        toy = t.engine().scenes().findComponent<T>();
    }
    size_t buzzes() { return Haptics::of(t.engine()).requests().size(); }
    int count(const char* name) {
        int n = 0;
        // Destroyed objects can still be in the list, so they are skipped.
        for (auto& o : t.scene().objects())
            if (!o->destroyed() && o->name() == name) ++n;
        return n;
    }
};

TEST(GlassBrake, EveryTapOnThePaneLeavesACrackAtThePaneHitAndTheyPileUp) {
    Toy<GlassBrake> g(buildGlassCrack);
    const Vec2 mid{640, 360};
    g.t.tap({640, 700}); // off the glass: the hint goes, nothing cracks
    EXPECT_FALSE(g.toy->TextHide->activeSelf());
    EXPECT_EQ(g.count("Crack"), 0);
    EXPECT_EQ(g.buzzes(), 0u);

    g.t.tap(mid);
    g.t.tap(mid);
    g.t.tap({300, 200});
    EXPECT_EQ(g.count("Crack"), 3);
    EXPECT_EQ(g.buzzes(), 3u);
    EXPECT_TRUE(g.toy->PlaySwitchButton->isPlaying());
    // The crack sits on the pane's centre, not where the finger was.
    SceneObject* crack = g.t.find("Crack");
    const Vec3 p = crack->transform().position();
    const float pane = 1.6f;
    // With panes 1.6 wide and an edge at x = 0, centres lie at 0.8, 2.4 and so on: 0.8 + 0.8 = 1.6
    // leaves remainder 0.
    EXPECT_NEAR(std::fmod(std::abs(p.x) + pane * 0.5f, pane), 0, 1e-3f);
    // Five idle seconds show that cracks do not expire.
    g.t.advance(5);
    EXPECT_EQ(g.count("Crack"), 3);
}

TEST(NightLight, TheSwitchAlternatesUpAndDownAndCountsOnlyAcceptedSwipes) {
    Toy<scrollswitch> n(buildNightLight);
    scrollswitch& s = *n.toy;
    const Vec3 rest = s.Button->transform().position();
    auto swipe = [&](float dy) {
        // The drag is centred on y = 360: dy = 200 runs from 260 to 460, and -200 runs back.
        n.t.drag({640, 360 - dy * 0.5f}, {640, 360 + dy * 0.5f}, 0.2f);
        n.t.advance(0.6f);
    };
    swipe(200);
    EXPECT_EQ(s.Counter, 1);
    EXPECT_EQ(s.Count->text, "1");
    EXPECT_TRUE(s.PlayNightSound->isPlaying());
    EXPECT_TRUE(s.On->activeSelf());
    EXPECT_FALSE(s.Off->activeSelf());
    EXPECT_NEAR((s.Button->transform().position() - s.pointB->transform().position()).length(), 0, 1e-3f);

    swipe(200); // up twice counts once
    EXPECT_EQ(s.Counter, 1);
    n.t.tap({640, 360}); // no movement: nothing
    EXPECT_EQ(s.Counter, 1);

    swipe(-200);
    EXPECT_EQ(s.Counter, 2);
    EXPECT_FALSE(s.PlayNightSound->isPlaying());
    EXPECT_FALSE(s.On->activeSelf());
    EXPECT_TRUE(s.Off->activeSelf());
    EXPECT_NEAR((s.Button->transform().position() - rest).length(), 0, 1e-4f);
    EXPECT_EQ(n.buzzes(), 2u);
}

} // namespace
} // namespace fb::switches
