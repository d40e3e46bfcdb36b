/*
 * Evaluates the easing curves as plain functions of progress. Loops up to Ease::Count cover the
 * end points and the range of each curve, so a newly added one is tested without changes here
 * unless it overshoots; a table pins the shapes at chosen points.
 */
#include "engine/anim/ease.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < int(Ease::Count); ++i) {
        const Ease e = Ease(i);
        EXPECT_NEAR(ease(e, 0.0f), 0.0f, 1e-6f) << toString(e);
        EXPECT_NEAR(ease(e, 1.0f), 1.0f, 1e-6f) << toString(e);
        // Outside [0, 1] the progress is clamped.
        EXPECT_NEAR(ease(e, -0.5f), 0.0f, 1e-6f) << toString(e);
        EXPECT_NEAR(ease(e, 2.0f), 1.0f, 1e-6f) << toString(e);
    }
}

// The figures come from the usual formulas. InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and an In
// curve mirrors its Out curve: InBounce at 0.5 is 1 - 0.765625 = 0.234375.
TEST(Ease, KnownValues) {
    struct Case {
        Ease e;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},    {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InSine, 0.5f, 0.29289322f},   {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InOutSine, 0.5f, 0.5f},       {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},     {Ease::OutBounce, 0.25f, 0.47265625f},
        {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::InOutElastic, 0.5f, 0.5f},
    };
    for (auto& c : cases)
        EXPECT_NEAR(ease(c.e, c.t), c.expected, 1e-5f) << toString(c.e) << " at " << c.t;
}

TEST(Ease, OnlyBackAndElasticLeaveTheUnitRange) {
    for (int i = 0; i < int(Ease::Count); ++i) {
        const Ease e = Ease(i);
        const bool overshoots = e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack ||
                                e == Ease::InElastic || e == Ease::OutElastic || e == Ease::InOutElastic;
        // Starting at the range's own ends means that only values outside it can move them.
        float lo = 0, hi = 1;
        for (int k = 0; k <= 200; ++k) {
            const float v = ease(e, float(k) / 200.0f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // Works both ways: a listed curve must overshoot and an unlisted one must not. The 1e-4
        // margin absorbs rounding.
        EXPECT_EQ(overshoots, lo < -1e-4f || hi > 1.0f + 1e-4f) << toString(e);
    }
}

TEST(Ease, DefaultIsOutQuad) { EXPECT_EQ(kDefaultEase, Ease::OutQuad); }

} // namespace
} // namespace fb
