/*
 * Checks the flat shapes that meshes and pictures are built from: outlines, profiles and signed
 * distance functions. A table of outlines runs through one test that compares each signed area
 * with the area of its triangulation and, where one is given, with a formula. The other tests take
 * points whose distance is easy to work out by hand, and follow a profile from its controls to its
 * side view.
 */
#include "engine/content/shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace fb;
using namespace fb::content;

namespace {

struct OutlineCase {
    const char* name;
    std::function<Outline()> make;
    float area; // expected, or 0 to only require a positive area
};

// The rounded rectangle loses four corner squares but keeps a full circle: 2 - (4 - pi) * 0.25 *
// 0.25, about 1.946. The hexagon of radius 1 is six equilateral triangles, about 2.598.
const OutlineCase kOutlines[] = {
    {"circle", [] { return circleOutline(1, 256); }, kPi},
    {"star", [] { return starOutline(5, 0.4f, 1); }, 5 * 0.4f * std::sin(kPi / 5)},
    {"square", [] { return roundedRectOutline(2, 1, 0); }, 2},
    {"roundedRect", [] { return roundedRectOutline(2, 1, 0.25f, 64); }, 2 - (4 - kPi) * 0.0625f},
    {"hexagon", [] { return regularPolygonOutline(6, 1); }, 1.5f * std::sqrt(3.0f)},
    {"heart", [] { return heartOutline(1); }, 0},
    {"flower", [] { return flowerOutline(5, 0.5f, 1); }, 0},
    {"sideOfALathe",
     [] {
         return sideOutline(smoothProfile(0, std::vector<Vec2>{{0.3f, 0.2f}, {0.5f, 0.5f}, {0.2f, 0.9f}}, 1));
     },
     0},
};

class Outlines : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(Outlines, AreCounterClockwiseAndTriangulateToTheirArea) {
    Outline o = GetParam().make();
    ASSERT_GE(o.size(), 3u);
    float area = signedArea(o);
    EXPECT_GT(area, 0);
    if (GetParam().area > 0) {
        EXPECT_NEAR(area, GetParam().area, GetParam().area * 0.002f);
    }
    auto tris = triangulate(o);
    // A simple polygon of n points always splits into n - 2 triangles, so the star's ten points
    // give 8 triangles and 24 indices.
    ASSERT_EQ(tris.size(), (o.size() - 2) * 3);
    float sum = 0;
    for (size_t i = 0; i < tris.size(); i += 3) {
        Vec2 a = o[tris[i]], b = o[tris[i + 1]], c = o[tris[i + 2]];
        float t = 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
        // Allows a sliver to come out slightly negative through rounding.
        EXPECT_GE(t, -1e-6f) << "triangle " << i / 3 << " is flipped";
        sum += t;
    }
    // With no triangle flipped, an overlap would push the sum above the outline's area.
    EXPECT_NEAR(sum, area, std::fabs(area) * 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Outlines, ::testing::ValuesIn(kOutlines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Outlines, HeartIsSizedAndPointsDown) {
    Outline h = heartOutline(2);
    float lo = 1e9f, hi = -1e9f, bottomX = 0, bottomY = 1e9f;
    for (Vec2 p : h) {
        lo = std::min(lo, p.x), hi = std::max(hi, p.x);
        if (p.y < bottomY) bottomY = p.y, bottomX = p.x;
    }
    EXPECT_NEAR(hi - lo, 2, 1e-4f);
    EXPECT_NEAR(bottomX, 0, 1e-3f); // the point is at the bottom centre
    EXPECT_TRUE(pointInPolygon(h, {0.5f, 0.3f}));
    EXPECT_FALSE(pointInPolygon(h, {0, 0.9f})); // the dip between the lobes
}

TEST(Outlines, RadialOutlineTracesTheRegion) {
    // The circle is off centre, but the tracing origin still lies inside it. Its area is pi *
    // 0.25, about 0.785.
    Outline o = radialOutline([](Vec2 p) { return sdf::circle(p, {0.1f, 0}, 0.5f); }, {0, 0}, 1, 360);
    EXPECT_NEAR(signedArea(o), kPi * 0.25f, 0.01f);
    // A distance that is positive everywhere has no inside to trace, and the answer is an empty
    // outline.
    EXPECT_TRUE(radialOutline([](Vec2) { return 1.0f; }, {0, 0}, 1).empty());
}

TEST(Sdf, PolygonDistanceIsSignedAndExact) {
    Outline sq = roundedRectOutline(2, 2, 0);
    EXPECT_NEAR(sdf::polygon({0, 0}, sq), -1, 1e-5f);
    EXPECT_NEAR(sdf::polygon({3, 0}, sq), 2, 1e-5f);
    EXPECT_NEAR(sdf::polygon({2, 2}, sq), std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(sdf::box({3, 0}, {0, 0}, {1, 1}), 2, 1e-5f);
    EXPECT_NEAR(sdf::ellipse({2, 0}, {0, 0}, {2, 1}), 0, 1e-5f);
    // Only the sign is checked, because inside an ellipse the value is an estimate.
    EXPECT_LT(sdf::ellipse({0, 0.5f}, {0, 0}, {2, 1}), 0);
}

TEST(Profiles, SmoothProfileStartsAndEndsOnTheAxisAndPassesItsControls) {
    const std::vector<Vec2> controls{{0.2f, 0.1f}, {0.5f, 0.4f}, {0.3f, 0.8f}};
    Profile p = smoothProfile(0, controls, 1, 4);
    ASSERT_GE(p.size(), 4u);
    EXPECT_EQ(p.front(), Vec2(0, 0));
    EXPECT_EQ(p.back(), Vec2(0, 1));
    for (Vec2 c : controls)
        EXPECT_NE(std::find(p.begin(), p.end(), c), p.end()) << c.x << ", " << c.y;
    // Seen from the side: mirrored about the axis, as wide as the widest control.
    Outline side = sideOutline(p, 2);
    float lo = 1e9f, hi = -1e9f;
    for (Vec2 q : side)
        lo = std::min(lo, q.x), hi = std::max(hi, q.x);
    // The second argument scales the outline: the widest control, 0.5, becomes 1.0, with room for
    // a slight bulge of the curve.
    EXPECT_NEAR(hi, 1.0f, 0.02f);
    EXPECT_NEAR(lo, -hi, 1e-6f);
}

TEST(Sdf, StrokesAndTurnedBoxes) {
    // After a quarter turn the box reaches 1 upwards, which leaves 0.5 to the point at 1.5.
    EXPECT_NEAR(sdf::rotatedBox({0, 1.5f}, {0, 0}, {1, 0.1f}, 0, 90), 0.5f, 1e-5f); // long side now vertical
    EXPECT_NEAR(sdf::arc({0, 1}, {0, 0}, 1, 0, 180, 0.1f), -0.1f, 1e-5f);           // on the arc
    EXPECT_NEAR(sdf::arc({0, -1}, {0, 0}, 1, 0, 180, 0.1f), std::sqrt(2.0f) - 0.1f,
                1e-5f); // off: nearest end
    // The point lies in the middle of the second segment, so the distance is minus the half width.
    EXPECT_NEAR(sdf::polyline({1, 1}, {{0, 0}, {1, 0}, {1, 2}}, 0.05f), -0.05f, 1e-5f);
    EXPECT_NEAR(sdf::polygon({0, 0}, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}), -1, 1e-5f);
}

} // namespace
