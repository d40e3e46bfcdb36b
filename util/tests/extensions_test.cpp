// Numeric, ordinal, vector and quaternion helpers.
#include "util/extensions.h"
#include "util/geometry.h"

#include <gtest/gtest.h>

using namespace fb;
namespace X = fb::Extensions;
namespace V = fb::VectorExtensionMethods;

namespace {

TEST(Extensions, OrdinalSuffixes) {
    // The cases cover 11 to 13 alone and within larger numbers, where the last digit must not
    // decide. They also cover 21, 22 and 123, where it must, and zero and negatives, which take
    // "th".
    const std::pair<int, const char*> cases[] = {
        {1, "st"},  {2, "nd"},   {3, "rd"},   {4, "th"},   {11, "th"}, {12, "th"}, {13, "th"},  {21, "st"},
        {22, "nd"}, {111, "th"}, {112, "th"}, {123, "rd"}, {0, "th"},  {-1, "th"}, {-21, "th"}, {1001, "st"}};
    for (auto [v, s] : cases)
        EXPECT_STREQ(X::toOrdinal(v), s) << v;
}

TEST(Extensions, RoundOffGoesHalfToEven) {
    // The pairs ending in 5 are the ties: 15 and 25 both go to 20, from opposite sides. The others
    // round to the nearest ten in either sign.
    const std::pair<int, int> cases[] = {{15, 20}, {25, 20},   {35, 40},   {24, 20},   {26, 30},
                                         {0, 0},   {-15, -20}, {-25, -20}, {-26, -30}, {5, 0}};
    for (auto [in, out] : cases)
        EXPECT_EQ(X::roundOff(in), out) << in;
    // Exact for values a double cannot hold.
    EXPECT_EQ(X::roundOff(9007199254740995LL), 9007199254741000LL);
}

TEST(Extensions, IntegerRemapDividesBeforeMultiplying) {
    EXPECT_EQ(X::remap(5, 0, 10, 0, 100), 0);
    // Only at the end of the range does the quotient reach 1, giving 0 + 1 * 100.
    EXPECT_EQ(X::remap(10, 0, 10, 0, 100), 100);
    EXPECT_EQ(X::remap(25, 0, 10, 5, 15), 25);
    EXPECT_EQ(X::remap(7, 3, 3, 40, 90), 40); // zero range: quotient 0
    EXPECT_FLOAT_EQ(X::remap(5.0f, 0.0f, 10.0f, 0.0f, 100.0f), 50.0f);
    EXPECT_FLOAT_EQ(X::remap(15.0f, 0.0f, 10.0f, 0.0f, 100.0f), 150.0f); // unclamped
    // The target range may run backwards: 2.5 / 10 = 0.25, and 0.25 * (0 - 100) + 100 = 75.
    EXPECT_FLOAT_EQ(X::linearRemap(2.5f, 0.0f, 10.0f, 100.0f, 0.0f), 75.0f);
}

TEST(Extensions, CollectionsAndRandomPicks) {
    const std::vector<int> v{10, 20, 30, 40};
    EXPECT_EQ(X::removeAt(v, 0), (std::vector<int>{20, 30, 40}));
    EXPECT_EQ(X::removeAt(v, 2), (std::vector<int>{10, 20, 40}));
    EXPECT_THROW(X::removeAt(v, 4), std::out_of_range);
    EXPECT_THROW(X::randomElement(std::vector<int>{}), std::out_of_range);

    // A fixed seed makes the 200 picks the same on each run, so the check that all four elements
    // turn up cannot fail by chance.
    X::seedRand(7);
    bool seen[4] = {};
    for (int i = 0; i < 200; ++i) {
        int e = X::randomElement(v);
        ASSERT_TRUE(e == 10 || e == 20 || e == 30 || e == 40);
        // Maps the values 10, 20, 30 and 40 to the indexes 0 to 3.
        seen[e / 10 - 1] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
    for (int i = 0; i < 50; ++i) {
        // The comparison is strict, so a probability of 0 never negates. The next line uses 1.01
        // because the generator's range includes 1, which is not below 1.0.
        EXPECT_EQ(X::withRandomSign(3, 0.0f), 3);
        EXPECT_EQ(X::withRandomSign(3, 1.01f), -3);
    }
}

TEST(VectorExtensions, DirectionsAndProjections) {
    EXPECT_EQ(V::getDirection(Vec3(1, 2, 3), Vec3(1, 2, 3)), Vec3());
    EXPECT_EQ(V::getDirection(Vec2(1, 2), Vec2(1, 2)), Vec2());
    EXPECT_EQ(V::getDirection(Vec3(1, 2, 3), Vec3(1, 2, 3.000001f)), Vec3()); // below 1e-5
    // A 3-4-5 triangle: the length is 5, so the direction is (3/5, 0, 4/5).
    Vec3 d = V::getDirection(Vec3(3, 0, 4), Vec3());
    EXPECT_NEAR(d.x, 0.6f, 1e-6f);
    EXPECT_NEAR(d.z, 0.8f, 1e-6f);

    // The axis has length 5 and isNormalized is left false, so it is scaled to unit length first
    // and the projection keeps the point's own y of 2.
    Vec3 p = V::nearestPointOnAxis({0, 5, 0}, {3, 2, 1});
    EXPECT_NEAR(p.y, 2.0f, 1e-6f);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    // With isNormalized the direction is used as given (here scaled by 2 twice).
    EXPECT_NEAR(V::nearestPointOnAxis({0, 2, 0}, {3, 2, 1}, true).y, 8.0f, 1e-5f);
    // The offset from the line's point is (4, 6, 0). Its dot product with the x direction is 4,
    // and stepping 4 along x from (0, 1, 0) gives (4, 1, 0).
    Vec3 q = V::nearestPointOnLine({1, 0, 0}, {4, 7, 0}, {0, 1, 0});
    EXPECT_EQ(q, Vec3(4, 1, 0));
    EXPECT_EQ(V::withZ(Vec2(1, 2), 3), Vec3(1, 2, 3));
}

TEST(VectorExtensions, QuaternionExpAndPow) {
    EXPECT_EQ(V::exp({0, 0, 0, 0}), Quat(0, 0, 0, 1));
    // exp of a pure quaternion (axis * t, 0) is the rotation by 2t about the axis.
    Quat e = V::exp({0, kPi / 4, 0, 0});
    Quat r90 = Quat::angleAxis(90, Vec3::up());
    EXPECT_TRUE(X::approximately(e, r90, 1e-6f));

    Quat half = V::pow(r90, 0.5f);
    EXPECT_TRUE(X::approximately(half, Quat::angleAxis(45, Vec3::up()), 1e-6f));
    EXPECT_NEAR(V::magnitude(half), 1.0f, 1e-6f);
    // A non-unit quaternion: the magnitude is raised to the power as well.
    Quat big = V::scalarMultiply(r90, 4.0f);
    // The magnitude 4 raised to 0.5 is 2, while the angle is halved separately.
    EXPECT_NEAR(V::magnitude(V::pow(big, 0.5f)), 2.0f, 1e-5f);
    // Opposite signs describe the same rotation.
    EXPECT_TRUE(X::approximately(r90, V::scalarMultiply(r90, -1), 1e-6f));
    // The dot product with identity is cos 45 = 0.707, which leaves a difference of about 0.293,
    // well over the allowed 0.1.
    EXPECT_FALSE(X::approximately(r90, Quat::identity(), 0.1f));
}

TEST(VectorExtensions, FindIndexNamesMissingArguments) {
    const std::vector<int> v{4, 8, 15};
    // The predicate is stored as an exact std::function because findIndex deduces T from this
    // argument too, and a bare lambda would not match.
    std::function<bool(const int&)> over5 = [](const int& i) { return i > 5; };
    EXPECT_EQ(V::findIndex(v, over5), 1);
    EXPECT_EQ(V::findIndex(v, std::function<bool(const int&)>([](const int& i) { return i > 99; })), -1);
    try {
        // nullptr carries no element type, so T must be given explicitly.
        V::findIndex<int>(nullptr, over5);
        // Reached only if nothing was thrown, so a missing exception fails the test.
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "items");
    }
    try {
        V::findIndex(v, std::function<bool(const int&)>());
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "predicate");
    }
}

TEST(Geometry, RectfEdgesGrowDownward) {
    Rectf r{2, 3, 10, 4};
    EXPECT_EQ(r.left(), 2);
    EXPECT_EQ(r.right(), 12);
    EXPECT_EQ(r.top(), 3);
    EXPECT_EQ(r.bottom(), 7);
    EXPECT_EQ(r.bottomRight(), (Vector2f{12, 7}));
    // Rectf::one has its corner at (1, 1) as well as a size of 1 by 1, so its far corner is (2,
    // 2).
    EXPECT_EQ(Rectf::one.bottomRight(), (Vector2f{2, 2}));
    Boundaries b;
    EXPECT_TRUE(b.xmin < -1e30f && b.zmax > 1e30f);
}

} // namespace
