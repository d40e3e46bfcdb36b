/*
 * Checks the geometry that the pop meshes are built from, without an engine. One test triangulates
 * each board outline and compares the areas, the other walks the bubble profile in both its raised
 * and its pressed form.
 */
#include "toys/pop/pop_shapes.h"

#include <gtest/gtest.h>

#include <functional>

namespace fb::pop {
namespace {

// The boards are extruded from these outlines: each must be a simple
// counter-clockwise polygon whose triangles cover it without flips.
TEST(PopShapes, BoardOutlinesAreCounterClockwiseAndTriangulate) {
    const std::pair<const char*, std::function<Outline()>> boards[] = {
        {"cat", [] { return catOutline(6.4f); }},          {"bear", [] { return bearOutline(6.4f); }},
        {"turtle", [] { return turtleOutline(6.6f); }},    {"kids0", [] { return kidsOutline(0); }},
        {"kids1", [] { return kidsOutline(1); }},          {"kids2", [] { return kidsOutline(2); }},
        {"heart", [] { return heartBoardOutline(6.6f); }},
    };
    for (const auto& [name, make] : boards) {
        const Outline o = make();
        ASSERT_GE(o.size(), 3u) << name;
        const float area = content::signedArea(o);
        EXPECT_GT(area, 0) << name;
        const auto tris = content::triangulate(o);
        // Cutting a simple polygon of n corners gives n - 2 triangles of three indices each, so
        // 100 corners need 294 indices.
        ASSERT_EQ(tris.size(), (o.size() - 2) * 3) << name;
        float sum = 0;
        for (size_t i = 0; i < tris.size(); i += 3) {
            const Vec2 a = o[tris[i]], b = o[tris[i + 1]], c = o[tris[i + 2]];
            // Half the cross product of two edges is the signed area, negative for a clockwise
            // triangle; the small tolerance lets degenerate slivers pass.
            const float t = 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
            EXPECT_GE(t, -1e-6f) << name << ": triangle " << i / 3 << " is flipped";
            sum += t;
        }
        // With no flipped triangle, a sum equal to the outline's own area rules out gaps and
        // doubled cover.
        EXPECT_NEAR(sum, area, area * 1e-3f) << name;
    }
}

TEST(PopShapes, RaisedBubbleStandsOnTheSheetAndPressedOneDipsBelow) {
    for (bool pressed : {false, true}) {
        const Profile p = bubbleDomeProfile(0.45f, pressed);
        ASSERT_GE(p.size(), 4u);
        // A lathe profile has to begin and end on the axis, or the turned surface would have a
        // hole there.
        EXPECT_EQ(p.front().x, 0);
        EXPECT_EQ(p.back().x, 0);
        float low = 1e9f;
        for (Vec2 q : p) {
            low = std::min(low, q.y);
            EXPECT_GE(q.x, 0);
        }
        if (pressed) {
            EXPECT_LT(p.back().y, 0); // the dimple's centre
        } else {
            EXPECT_EQ(low, 0);
        }
    }
}

} // namespace
} // namespace fb::pop
