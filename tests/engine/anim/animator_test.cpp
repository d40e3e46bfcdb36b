/*
 * Runs animation clips through the state-driven Animator and the simpler Animation player, and
 * checks the poses, events and transitions they produce. The fixture builds a "Panel" with a child
 * "Knob", and clips address them by path, the empty path being the object that holds the player.
 * Several tests share one three-state controller whose events count into an int owned by the test.
 * Expected poses follow from linear interpolation between two keys at the time advanced.
 */
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"

#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

using test::TestEngine;

// A stand-in for a widget value driven by a setter track (a fill amount).
struct Fill : Component {
    // Both fields are written only by the "load" clip: its setter track sets the amount, and its
    // end event counts the calls.
    float amount = 0;
    int finished = 0;
};

struct AnimatorTest : ::testing::Test {
    AnimatorTest()
        : t([](Scene& s) {
              auto& root = s.createObject("Panel");
              root.add<Fill>();
              s.createObject("Knob", &root);
          }) {
        // 1/64 is exact in binary, so 32 frames add up to exactly 0.5 s and events or exit times
        // on such a boundary are reached in a predictable frame.
        t.setFrameTime(1.0f / 64.0f);
    }
    SceneObject& panel() { return *t.find("Panel"); }
    SceneObject& knob() { return *panel().find("Knob"); }
    TestEngine t;
};

// "slide": the panel moves from x 0 to x 2 over 1 s; "spin" loops a child's
// rotation; "idle" holds the panel at x 0.
AnimatorControllerPtr makeController(int* events) {
    // The clips' events keep the raw pointer, so the int passed in must outlive the playback.
    auto idle = std::make_shared<AnimationClip>("idle", WrapMode::Loop);
    idle->position("", {{0, {0, 0, 0}}}).setLength(1);
    auto slide = std::make_shared<AnimationClip>("slide");
    slide->position("", {{0, {0, 0, 0}}, {1, {2, 0, 0}}}).event(0.5f, [events] { ++*events; });
    auto spin = std::make_shared<AnimationClip>("spin", WrapMode::Loop);
    spin->rotation("Knob", {{0, {0, 0, 0}}, {1, {0, 0, 360}}}).event(0.25f, [events] { ++*events; });
    auto ctl = std::make_shared<AnimatorController>();
    // Added first, and with no default set this is the state the Animator starts in.
    ctl->addState("idle", idle);
    ctl->addState("slide", slide);
    ctl->addState("spin", spin);
    ctl->addAnyStateTransition("slide").whenTrigger("go");
    // Must be added before the unconditional exit below. Both are due at the end of "slide" and
    // the first match wins, so in the other order "spin" would never be reached.
    ctl->addTransition("slide", "spin").atExitTime(1).whenBool("spinAfter");
    ctl->addTransition("slide", "idle").atExitTime(1);
    // Has no exit time, so it can leave the loop at any moment once "stop" exceeds 0.5.
    ctl->addTransition("spin", "idle").whenGreater("stop", 0.5f);
    return ctl;
}

TEST_F(AnimatorTest, StatePlaysItsClipAndFiresItsEventOncePerPass) {
    int events = 0;
    auto& a = panel().add<Animator>();
    a.controller = makeController(&events);
    t.step();
    EXPECT_EQ(a.currentState(), "idle");
    a.play("slide");
    t.advance(0.5f);
    EXPECT_NEAR(panel().transform().localPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(a.normalizedTime(), 0.5f, 1e-5f);
    EXPECT_EQ(events, 1);
    a.play("spin");
    events = 0;
    t.advance(2.25f); // passes at 0.25, 1.25 and 2.25
    EXPECT_EQ(events, 3);
    // For a looping clip the normalized time keeps counting whole passes; only the pose wraps, to
    // a quarter of 360 degrees.
    EXPECT_NEAR(a.normalizedTime(), 2.25f, 1e-4f);
    EXPECT_NEAR(knob().transform().localEulerAngles().z, 90.0f, 1e-2f);
}

TEST_F(AnimatorTest, TriggerExitTimeBoolAndFloatTransitions) {
    int events = 0;
    auto& a = panel().add<Animator>();
    a.controller = makeController(&events);
    // Set before the first step, so "idle" is left within that step and "slide" starts at time 0.
    a.setTrigger("go");
    t.step();
    EXPECT_EQ(a.currentState(), "slide");
    // The trigger was consumed: the any-state transition does not fire again.
    t.advance(0.5f);
    EXPECT_EQ(a.currentState(), "slide");
    // Had the trigger fired again, "slide" would have restarted and shown less than 0.5 here.
    EXPECT_NEAR(a.normalizedTime(), 0.5f, 1e-5f);
    a.setBool("spinAfter", true);
    t.advance(0.5f); // exit time reached: the first matching transition wins
    EXPECT_EQ(a.currentState(), "spin");
    t.advance(1);
    EXPECT_EQ(a.currentState(), "spin");
    a.setFloat("stop", 1);
    t.step();
    EXPECT_EQ(a.currentState(), "idle");
    // The new state's pose is applied in the same step as the transition.
    EXPECT_EQ(panel().transform().localPosition().x, 0.0f);
}

TEST_F(AnimatorTest, EnablingRestartsTheDefaultStateAndDisablingResetsIt) {
    int events = 0;
    auto ctl = makeController(&events);
    ctl->setDefaultState("slide");
    auto& a = panel().add<Animator>();
    a.controller = ctl;
    a.setBool("spinAfter", true);
    t.advance(0.75f);
    EXPECT_NEAR(panel().transform().localPosition().x, 1.5f, 1e-5f);
    // The reset happens inside this call, with no step needed.
    a.setEnabled(false);
    EXPECT_EQ(panel().transform().localPosition().x, 0.0f); // default state's first frame
    t.advance(0.5f);
    EXPECT_EQ(panel().transform().localPosition().x, 0.0f);
    a.setEnabled(true);
    EXPECT_FALSE(a.getBool("spinAfter")); // parameters back to their defaults
    EXPECT_EQ(a.currentState(), "slide");
    t.advance(0.25f);
    EXPECT_NEAR(panel().transform().localPosition().x, 0.5f, 1e-5f);
    // Passes the exit time of "slide" again. It leads to "idle" this time because "spinAfter", set
    // before the disabling, has been reset to false.
    t.advance(1);
    EXPECT_EQ(a.currentState(), "idle");
}

TEST_F(AnimatorTest, SetterTrackDrivesAValueAndActiveTrackSwitchesAChild) {
    // The loading overlay: a clip advances the fill from 0 to 1 over 2 s and
    // calls an operation at the end.
    auto load = std::make_shared<AnimationClip>("load");
    load->floatTrack("", {{0, 0}, {2, 1}}, [](SceneObject& o, float v) { o.get<Fill>()->amount = v; })
        .active("Knob", {{0, false}, {1, true}})
        .event(2, [](SceneObject& o) { ++o.get<Fill>()->finished; });
    auto& a = panel().add<Animator>();
    // No controller was assigned, so edit() has to supply one to add the state to.
    a.edit().addState("load", load);
    Fill& fill = *panel().get<Fill>();
    t.advance(0.5f);
    EXPECT_NEAR(fill.amount, 0.25f, 1e-5f);
    // The active track holds a key's value until the next key, so the knob stays off until 1 s.
    EXPECT_FALSE(knob().activeSelf());
    t.advance(1.5f);
    EXPECT_EQ(fill.amount, 1.0f);
    EXPECT_TRUE(knob().activeSelf());
    EXPECT_EQ(fill.finished, 1);
    // The clip does not loop: it rests at its end, and the event there must not repeat.
    t.advance(1);
    EXPECT_EQ(fill.finished, 1);
}

TEST_F(AnimatorTest, UnknownNamesAreLoggedAndAThrowingEventDoesNotStopPlayback) {
    t.muteLog();
    auto clip = std::make_shared<AnimationClip>("c");
    // The first track has no target and the second one does; the unresolved path must not keep the
    // panel from moving.
    clip->position("Missing/Child", {{0, {0, 0, 0}}, {1, {1, 0, 0}}})
        .position("", {{0, {0, 0, 0}}, {1, {1, 0, 0}}})
        .event(0.25f, [] { throw DeadReference("gone"); });
    auto& a = panel().add<Animator>();
    a.edit().addState("c", clip);
    // An unknown name leaves the default state "c" playing, which the final position relies on.
    a.play("nope");
    a.setBool("nope", true);
    t.advance(0.5f);
    EXPECT_TRUE(t.logged("no state named 'nope'"));
    EXPECT_TRUE(t.logged("unknown parameter 'nope'"));
    EXPECT_TRUE(t.logged("no object at path 'Missing/Child'"));
    EXPECT_TRUE(t.logged("animation event of Animator"));
    EXPECT_NEAR(panel().transform().localPosition().x, 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, LegacyPlayerSeeksSamplesPlaysAndStops) {
    auto zip = std::make_shared<AnimationClip>("Zip");
    // Falls 4 units in 2 s, so the knob's height is -2 times the clip time.
    zip->position("Knob", {{0, {0, 0, 0}}, {2, {0, -4, 0}}});
    auto& anim = panel().add<Animation>();
    anim.playAutomatically = false;
    anim.addClip(zip);
    anim.setTime("Zip", 0.5f);
    t.step();
    EXPECT_EQ(knob().transform().localPosition().y, 0.0f); // nothing moves until sampled
    anim.sample();
    EXPECT_NEAR(knob().transform().localPosition().y, -1.0f, 1e-5f);
    // Play continues from the time that was set instead of rewinding: 0.5 s and another 0.5 s give
    // -2.
    ASSERT_TRUE(anim.play("Zip"));
    EXPECT_TRUE(anim.isPlaying("Zip"));
    t.advance(0.5f);
    EXPECT_NEAR(knob().transform().localPosition().y, -2.0f, 1e-5f);
    t.advance(1.5f); // reaches the end: holds the end pose, stops and rewinds
    EXPECT_EQ(knob().transform().localPosition().y, -4.0f);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_EQ(anim.time("Zip"), 0.0f);
    // The clip was rewound when it ended, so this pass starts at 0. Stopping at 0.5 s freezes the
    // pose at -1.
    anim.play("Zip");
    t.advance(0.5f);
    anim.stop();
    t.advance(0.5f);
    EXPECT_NEAR(knob().transform().localPosition().y, -1.0f, 1e-5f);
    EXPECT_FALSE(anim.isPlaying());
}

} // namespace
} // namespace fb
