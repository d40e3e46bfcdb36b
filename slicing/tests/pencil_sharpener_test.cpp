/*
 * Drives the pencil sharpener scene with simulated swipes and judges them by the pencil's z scale,
 * which shrinks when a swipe sharpens. One test sorts out which swipes count; the other follows a
 * pencil from its first step until it is used up, counted and replaced. The count is static, so
 * the fixture resets it before the scene's first step and again at the end.
 */
#include "slicing/pencil_sharpener.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace fb::slicing {
namespace {

struct Sharpener {
    test::TestEngine t{buildPencilSharpener};
    Sharpener() {
        PencilSharpner::ResetCounter();
        t.step();
    }
    ~Sharpener() { PencilSharpner::ResetCounter(); }
    PencilSharpner& toy() { return *t.engine().scenes().findComponent<PencilSharpner>(); }
    float length() { return toy().Pencil->transform().localScale().z; }
    void swipe(Vec2 from, Vec2 to) { t.drag(from, to, 0.1f); }
};

TEST(PencilSharpner, OnlyALongEnoughRightwardSwipeAfterTheFirstTwoSecondsSharpens) {
    Sharpener g;
    const float start = g.length();
    g.swipe({300, 300}, {700, 300}); // too early
    EXPECT_FLOAT_EQ(g.length(), start);
    g.t.advance(2.0f);
    EXPECT_FALSE(g.toy().StopRotation);

    struct Case {
        const char* name;
        Vec2 from, to;
        bool sharpens;
    };
    // The limit is read from the toy, so the short case stays at 80% of it when it is tuned.
    const float least = g.toy().SwipeValue;
    const Case cases[] = {
        {"leftward", {700, 300}, {300, 300}, false},
        {"too short", {300, 300}, {300 + least * 0.8f, 300}, false},
        {"straight up", {300, 200}, {300, 600}, false},
        {"rightward", {300, 300}, {700, 320}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float before = g.length();
        g.swipe(c.from, c.to);
        g.t.advance(0.4f);
        if (c.sharpens) {
            EXPECT_LT(g.length(), before);
            EXPECT_FALSE(g.toy().Tutorial->activeSelf());
        } else {
            EXPECT_FLOAT_EQ(g.length(), before);
        }
    }
}

TEST(PencilSharpner, EachSwipeIsOneStepAndAUsedUpPencilIsCountedAndReplaced) {
    Sharpener g;
    g.t.advance(2.1f);
    const float start = g.length();
    g.swipe({200, 300}, {900, 300}); // a long swipe still makes one step
    g.t.advance(0.4f);
    const float step = start - g.length();
    // The expected step is PositionScale times one frame's time, so a swipe that sharpened over
    // several frames would fail here.
    EXPECT_NEAR(step, g.toy().PositionScale * g.t.frameTime(), 1e-4f);

    // The cap of 200 swipes ends the loop if the pencil is never used up; the count check below
    // then fails.
    for (int i = 0; i < 200 && PencilSharpner::counter == 0; ++i) {
        g.swipe({200, 300}, {600, 300});
        g.t.advance(0.25f);
    }
    EXPECT_EQ(PencilSharpner::counter, 1);
    EXPECT_TRUE(g.toy().StopRotation);
    EXPECT_LE(g.length(), 1.0f);
    g.t.advance(1.2f);
    EXPECT_FLOAT_EQ(g.length(), start); // a new pencil
    EXPECT_EQ(PencilSharpner::counter, 1);
    EXPECT_EQ(g.t.errors(), 0);
}

} // namespace
} // namespace fb::slicing
