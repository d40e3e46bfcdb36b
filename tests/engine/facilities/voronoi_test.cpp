/*
 * Checks Voronoi diagrams by their defining properties instead of stored output. Random inputs go
 * through expectPartition, which tests the shape of the cells, their total area and, for sampled
 * points, that the nearest site owns the cell they lie in. Small hand-made inputs then pin exact
 * areas and corner counts, the effect of relaxation, and the warnings for degenerate input.
 * Regions and sites share the index of the input point, and the tests rely on that throughout.
 */
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/facilities/voronoi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace fb::voronoi {
namespace {

constexpr float kTol = 1e-3f;

// Twice the signed area of the triangle o, a, b: positive when the three turn counter-clockwise.
float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

/// Inside or on the border of a counter-clockwise convex polygon.
bool inside(const Polygon& p, Vec2 q, float tol = kTol) {
    for (size_t k = 0; k < p.size(); ++k) {
        const Vec2 a = p[k], b = p[(k + 1) % p.size()];
        // Dividing by the edge length turns the cross product into a signed distance from the
        // edge, so tol is a length whatever the size of the polygon.
        if (cross(a, b, q) / (b - a).length() < -tol) return false;
    }
    return !p.empty();
}

std::vector<Vec2> randomPoints(int n, const Rect& r, uint64_t seed) {
    Random rng(seed);
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i) {
        const float x = rng.range(r.x, r.x + r.width);
        out.push_back({x, rng.range(r.y, r.y + r.height)});
    }
    return out;
}

/// Every cell convex, counter-clockwise, in the rectangle, the cells'
/// areas summing to the rectangle's; points of the rectangle lie in the cell
/// of their nearest site.
void expectPartition(const Diagram& d, const Rect& r, uint64_t seed) {
    float total = 0;
    for (size_t i = 0; i < d.regions.size(); ++i) {
        SCOPED_TRACE(i);
        const Polygon& cell = d.regions[i];
        // An empty cell is allowed here, as a site may own no part of the rectangle. It adds no
        // area, and the sampling below still fails if such a site turns out to be nearest to a
        // point.
        if (cell.empty()) continue;
        ASSERT_GE(cell.size(), 3u);
        for (size_t k = 0; k < cell.size(); ++k) {
            const size_t n = cell.size();
            // Strictly greater than zero, so collinear corners fail as well as clockwise ones.
            EXPECT_GT(cross(cell[k], cell[(k + 1) % n], cell[(k + 2) % n]), 0.0f) << "corner " << k;
            EXPECT_TRUE(r.x - kTol <= cell[k].x && cell[k].x <= r.x + r.width + kTol);
            EXPECT_TRUE(r.y - kTol <= cell[k].y && cell[k].y <= r.y + r.height + kTol);
        }
        total += area(cell);
    }
    EXPECT_NEAR(total, r.width * r.height, r.width * r.height * 1e-4f);
    for (const Vec2 q : randomPoints(300, r, seed + 99)) {
        // A brute-force search finds the owner independently of the diagram. It uses d.sites, not
        // the input points, because relaxation moves the sites. On a tie the lower index stays.
        size_t best = 0;
        for (size_t i = 1; i < d.sites.size(); ++i)
            if ((d.sites[i] - q).length() < (d.sites[best] - q).length()) best = i;
        EXPECT_TRUE(inside(d.regions[best], q)) << q.x << ", " << q.y;
    }
}

TEST(Voronoi, CellsOfRandomPointsPartitionTheRectangleAroundTheirSites) {
    const Rect r(-3, -2, 6, 4);
    for (const int n : {1, 2, 5, 30, 100}) {
        for (const int steps : {0, 1, 3}) {
            SCOPED_TRACE(testing::Message() << n << " points, " << steps << " steps");
            const auto points = randomPoints(n, r, uint64_t(n * 7 + steps));
            const Diagram d = build(points, r, steps);
            ASSERT_EQ(d.regions.size(), size_t(n));
            ASSERT_EQ(d.sites.size(), size_t(n));
            expectPartition(d, r, uint64_t(n));
            for (int i = 0; i < n; ++i)
                EXPECT_TRUE(inside(d.regions[size_t(i)], d.sites[size_t(i)])) << "site " << i;
        }
    }
}

TEST(Voronoi, TwoPointsSplitTheRectangleDownTheMiddle) {
    const Vec2 points[] = {{-1, 0}, {1, 0.5f}}; // bisector slanted: not a plain vertical cut
    // A single site owns the whole rectangle: four corners and an area of 4 * 2 = 8.
    const Diagram one = build(std::span<const Vec2>(points, 1), Rect(-2, -1, 4, 2), 0);
    ASSERT_EQ(one.regions[0].size(), 4u);
    EXPECT_FLOAT_EQ(area(one.regions[0]), 8);

    const Vec2 level[] = {{-1, 0}, {1, 0}};
    const Diagram d = build(level, Rect(-2, -1, 4, 2), 0);
    ASSERT_EQ(d.regions[0].size(), 4u);
    ASSERT_EQ(d.regions[1].size(), 4u);
    EXPECT_NEAR(area(d.regions[0]), 4, 1e-5f);
    for (Vec2 c : d.regions[0])
        EXPECT_LE(c.x, 1e-5f);
    for (Vec2 c : d.regions[1])
        EXPECT_GE(c.x, -1e-5f);
    // The bisector runs from x = 0.3125 on the bottom edge to x = -0.1875 on the top. It meets no
    // corner or side edge, so both cells have four corners.
    const Diagram slanted = build(points, Rect(-2, -1, 4, 2), 0);
    EXPECT_EQ(slanted.regions[0].size() + slanted.regions[1].size(), 8u); // two quads, no collinear corners
}

TEST(Voronoi, RelaxationMovesSitesToTheirCentroids) {
    const Rect r(0, 0, 10, 5);
    const auto points = randomPoints(40, r, 3);
    const Diagram before = build(points, r, 0);
    const Diagram once = build(points, r, 1);
    // One step puts each site on the centroid of the cell it had in the unrelaxed diagram, hence
    // the comparison across the two diagrams.
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_LT((once.sites[i] - centroid(before.regions[i])).length(), 1e-4f) << i;

    auto spread = [](const Diagram& d) { // mean distance of a site from its cell's centroid
        float sum = 0;
        for (size_t i = 0; i < d.sites.size(); ++i)
            sum += (d.sites[i] - centroid(d.regions[i])).length();
        return sum / float(d.sites.size());
    };
    const Diagram relaxed = build(points, r, 6);
    EXPECT_LT(spread(relaxed), spread(before) * 0.5f);
    EXPECT_EQ(build(points, r, -3).sites, before.sites); // negative: no steps
}

TEST(Voronoi, DegenerateInputGivesDefinedCellsAndAWarning) {
    const Rect r(-1, -1, 2, 2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Log log;
    log.setEchoLevel(LogLevel::Off);

    EXPECT_TRUE(build({}, r, 1, &log).regions.empty());
    EXPECT_TRUE(log.contains("no points"));

    // Rejected points keep their slots with empty cells, so later indices don't shift. The two
    // usable sites still share the full area of 2 * 2 = 4.
    const Vec2 twice[] = {{0.2f, 0.1f}, {-0.5f, 0.3f}, {0.2f, 0.1f}, {nan, 0}};
    const Diagram dup = build(twice, r, 2, &log);
    ASSERT_EQ(dup.regions.size(), 4u);
    EXPECT_TRUE(dup.regions[2].empty());
    EXPECT_TRUE(dup.regions[3].empty());
    EXPECT_NEAR(area(dup.regions[0]) + area(dup.regions[1]), 4, 1e-4f);
    EXPECT_TRUE(log.contains("point 2 repeats point 0"));
    EXPECT_TRUE(log.contains("point 3 is not a number"));

    // Points outside the rectangle still count as sites, but cells are clipped to it. Even the
    // corner (1, 1) is nearer to (0, 0) than to (5, 5), so the first cell is empty.
    const Vec2 out[] = {{5, 5}, {0, 0}, {-0.9f, 3}, {0.5f, -0.5f}};
    const Diagram far = build(out, r, 0, &log);
    float total = 0;
    for (const auto& c : far.regions)
        total += area(c);
    EXPECT_NEAR(total, 4, 1e-4f);
    EXPECT_TRUE(far.regions[0].empty()); // nothing of the rectangle is nearest to it
    EXPECT_TRUE(log.contains("outside the rectangle"));
    expectPartition(build(out, r, 3, &log), r, 5);

    const Vec2 one[] = {{0, 0}};
    // A rectangle of zero width still yields one region per point, left empty.
    const Diagram flat = build(one, Rect(0, 0, 0, 3), 1, &log);
    ASSERT_EQ(flat.regions.size(), 1u);
    EXPECT_TRUE(flat.regions[0].empty());
    EXPECT_TRUE(log.contains("has no area"));
}

} // namespace
} // namespace fb::voronoi
