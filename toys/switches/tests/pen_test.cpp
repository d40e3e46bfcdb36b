/*
 * These tests cover the pen's click timing, its held press and the way a part returns to its
 * place. Every test builds its own engine through the fixture and moves the clock by hand, since
 * the toy accepts clicks by elapsed time. The click counter is static and so shared by all pens,
 * which is why the first test checks that a scene start clears it.
 */
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/prefs.h"
#include "engine/facilities/haptics.h"
#include "engine/fx/particle_system.h"
#include "tests/support/engine_fixture.h"
#include "toys/switches/clicky_pen.h"

#include <gtest/gtest.h>

namespace fb::switches {
namespace {

struct Pen {
    test::TestEngine t{buildClickyPen};
    PenAnimated* toy = nullptr;
    Pen() {
        t.engine().prefs().setInt("Vibrate", 1);
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.step();
        toy = t.engine().scenes().findComponent<PenAnimated>();
    }
    const Vec2 pen{640, 360};
    // Four parts must agree: object1 and object2 shown, object0 and object01 hidden. A
    // half-finished change therefore reads as not extended.
    bool extended() {
        return toy->object1->activeSelf() && toy->object2->activeSelf() && !toy->object0->activeSelf() &&
               !toy->object01->activeSelf();
    }
};

TEST(PenAnimated, APressClicksOnlyTwoSecondsAfterTheLastClickOrTheStart) {
    Pen p;
    PenAnimated::Counter = 5; // left from an earlier visit: the scene start sets it back
    // A static member outlives the reload, so only the toy's own start can bring the 5 back to 0.
    p.t.engine().scenes().reload();
    p.t.step();
    p.t.step();
    // The reload builds new components, so the old pointer must be fetched again before use.
    p.toy = p.t.engine().scenes().findComponent<PenAnimated>();
    EXPECT_EQ(PenAnimated::Counter, 0);
    p.t.tap(p.pen); // the start's own two seconds have not passed
    EXPECT_EQ(PenAnimated::Counter, 0);
    EXPECT_FALSE(p.extended());

    p.t.advance(2);
    p.t.tap(p.pen);
    EXPECT_EQ(PenAnimated::Counter, 1);
    EXPECT_EQ(p.toy->Count->text, "1");
    EXPECT_TRUE(p.extended());
    EXPECT_TRUE(p.toy->object1->get<Animator>()->enabled());
    EXPECT_FALSE(p.toy->object0->get<Animator>()->enabled());
    EXPECT_TRUE(p.toy->PlaySwitchButton->isPlaying());
    EXPECT_TRUE(p.toy->ParticlePen[1]->isPlaying());
    EXPECT_EQ(Haptics::of(p.t.engine()).requests().size(), 1u);

    p.t.advance(1);
    p.t.tap(p.pen); // a second later: nothing
    EXPECT_EQ(PenAnimated::Counter, 1);
    // Together with the second above, this makes just over 2.1 seconds since the accepted click;
    // the ignored tap did not restart the wait.
    p.t.advance(1.1f);
    p.t.tap(p.pen);
    EXPECT_EQ(PenAnimated::Counter, 2);
    EXPECT_FALSE(p.extended());
    EXPECT_TRUE(p.toy->object0->activeSelf());
}

TEST(PenAnimated, AFingerHeldOnThePenClicksItEveryTwoSeconds) {
    Pen p;
    p.t.advance(2);
    p.t.press(p.pen);
    p.t.advance(5);
    EXPECT_EQ(PenAnimated::Counter, 3); // at 2, 4 and 6 seconds
    p.t.release(p.pen);
    p.t.tap({20, 20}); // beside the pen
    EXPECT_EQ(PenAnimated::Counter, 3);
}

TEST(ResetPen, APartComesBackToItsPlaceWhenShownAgain) {
    Pen p;
    SceneObject& tip = *p.toy->object2;
    const Vec3 home = tip.get<ResetPen>()->Position;
    // The part must be active before the move, so that the later off and on is a real change of
    // state.
    tip.setActive(true);
    tip.transform().setPosition({5, 5, 5});
    tip.setActive(false);
    tip.setActive(true);
    EXPECT_NEAR((tip.transform().position() - home).length(), 0, 1e-4f);
}

} // namespace
} // namespace fb::switches
