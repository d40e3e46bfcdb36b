// The flick, the computer's pin choice, speed limits, the gutter and the
// small menu rules.
#include "bowling/rules.h"

#include <gtest/gtest.h>

using namespace BowlingKit;
using fb::Vec2;
using fb::Vec3;

namespace {

TEST(FlickRules, UpwardFlickBecomesAForwardForce) {
    rules::FlickSettings rank0; // xScalar 0, power 100
    // 600 pixels in 0.2 seconds are 3000 pixels a second, and times the power of 100 that makes
    // 300 000.
    auto f = rules::flickForce({300, 100, 0}, {300, 700, 0}, 0.2f, rank0);
    ASSERT_TRUE(f);
    EXPECT_NEAR(f->x, 0, 1e-3);
    EXPECT_NEAR(f->y, 0, 1e-3);
    EXPECT_NEAR(f->z, 300000, 1);

    // With rank 0 the sideways part is ignored: straight along the ball's forward axis.
    auto slanted = rules::flickForce({300, 100, 0}, {400, 700, 0}, 0.2f, rank0);
    ASSERT_TRUE(slanted);
    EXPECT_NEAR(slanted->x, 0, 1e-3);
    // The force uses the full length of the swipe, about 608 pixels, so a slanted flick is
    // slightly stronger than its vertical part alone: about 304 138.
    EXPECT_NEAR(slanted->z, Vec2(100, 600).length() / 0.2f * 100, 1);
}

TEST(FlickRules, RejectedFlicks) {
    struct Case {
        const char* name;
        Vec3 start, end;
        float seconds;
        float xScalar;
    };
    // The durations cover both ends: exactly half a second is already too long, and zero is
    // refused because the speed is a distance divided by the time. The last row runs at about 56
    // degrees, well outside its range.
    const Case cases[] = {
        {"downward", {300, 700, 0}, {300, 100, 0}, 0.2f, 0},
        {"mostly sideways", {100, 100, 0}, {700, 300, 0}, 0.2f, 0},
        {"half a second", {300, 100, 0}, {300, 700, 0}, 0.5f, 0},
        {"too slow", {300, 100, 0}, {300, 700, 0}, 0.8f, 0},
        {"no time at all", {300, 100, 0}, {300, 700, 0}, 0.0f, 0},
        {"outside 80-100 degrees with a sideways weight", {300, 100, 0}, {500, 400, 0}, 0.2f, 1},
    };
    for (const auto& c : cases) {
        // New settings for each row, with the sideways weight as the one value changed.
        rules::FlickSettings s;
        s.xScalar = c.xScalar;
        EXPECT_FALSE(rules::flickForce(c.start, c.end, c.seconds, s)) << c.name;
    }
    rules::FlickSettings ranked;
    ranked.xScalar = 0.05f; // a near-vertical flick passes and keeps some sideways force
    // 50 pixels across and 600 up is an angle of about 85 degrees, inside the range of 80 to 100.
    auto f = rules::flickForce({300, 100, 0}, {350, 700, 0}, 0.2f, ranked);
    ASSERT_TRUE(f);
    EXPECT_GT(f->x, 0);
}

TEST(FlickRules, SwipeNeedsMoreThanTheComfortZone) {
    // Only vertical travel counts, and it must exceed the zone: 0.2 passes against 0.1, while
    // exactly 0.1 does not, even with 50 across.
    EXPECT_TRUE(rules::isSwipe({0, 0}, {0, 0.2f}, 0.1f));
    EXPECT_FALSE(rules::isSwipe({0, 0}, {50, 0.1f}, 0.1f));
}

TEST(ComputerRules, ClosestPinIsTheHeadPinAndClearedPinsAreNeverChosen) {
    // A rack seen from the player at z = 15.5 looking towards -z... or +z: only distance counts.
    std::vector<Vec3> rack = {{-0.3f, 0, -6.5f}, {0, 0, -6.0f}, {0.3f, 0, -6.5f}, {0.15f, 0, -6.25f}};
    // The result is an index into the list. Pin 1 is about 5.8 away, and pin 3 follows at about
    // 6.0.
    EXPECT_EQ(rules::closestPin({0, 0.1f, -0.21f}, rack), 1);
    // Clearing is nothing but a large z: the pin stays in the list and loses on distance, so the
    // indices of the others do not shift.
    rack[1].z = 5000; // cleared away
    rack[3].z = 5000;
    // From x 0.4 pin 2 is about 6.29 away and pin 0 about 6.33, so the sideways part decides.
    EXPECT_EQ(rules::closestPin({0.4f, 0.1f, -0.21f}, rack), 2);
    // An empty list gives -1, which a caller must check before using it as an index.
    EXPECT_EQ(rules::closestPin({0, 0, 0}, {}), -1);
}

TEST(BallRules, SpeedLimitsAndGutterSnap) {
    EXPECT_NEAR(rules::capSpeed({0, 0, 20}, 11).z, 11, 1e-4);
    EXPECT_EQ(rules::capSpeed({0, 3, 4}, 11), Vec3(0, 3, 4));
    // The vector has length 5 and is scaled by 8/5 to (0, 4.8, 6.4), so its direction is kept.
    EXPECT_NEAR(rules::raiseSpeed({0, 3, 4}, 8).length(), 8, 1e-4);
    // A ball practically at rest has no usable direction, so it becomes exactly zero instead of
    // being scaled up.
    EXPECT_EQ(rules::raiseSpeed({0, 0, 1e-6f}, 8), Vec3());
    EXPECT_EQ(rules::raiseSpeed({0, 0, 9}, 8), Vec3(0, 0, 9));

    // The x holds the line of the left gutter and the y that of the right one.
    const Vec2 gutters{-0.65f, 0.65f};
    EXPECT_FLOAT_EQ(rules::gutterSnapX(0.3f, gutters), 0.65f);
    EXPECT_FLOAT_EQ(rules::gutterSnapX(-0.01f, gutters), -0.65f);
    // The sign of the position picks the side, so the exact middle has none and stays put.
    EXPECT_FLOAT_EQ(rules::gutterSnapX(0, gutters), 0);
}

TEST(MenuRules, OptionCyclingQualityAndStartArguments) {
    std::vector<int> seen;
    // Each result is fed back in as the next value, so the wrap from 2 to 0 is part of the run.
    for (int v = 1, i = 0; i < 4; ++i)
        seen.push_back(v = rules::nextOption(v, 3));
    EXPECT_EQ(seen, (std::vector<int>{2, 0, 1, 2}));
    EXPECT_EQ(rules::nextOption(7, 3), 0); // a stale stored value starts over

    EXPECT_EQ(rules::nextQualityLevel(0), 1);
    EXPECT_EQ(rules::nextQualityLevel(1), 2);
    EXPECT_EQ(rules::nextQualityLevel(2), 0);
    // Levels 0 to 2 form the cycle; a level beyond them is returned unchanged, unlike the options
    // above, which start over.
    EXPECT_EQ(rules::nextQualityLevel(4), 4);

    struct Case {
        int enemy, alley;
        rules::ConnectArgs expected;
    };
    const int firstAlley = 21; // the menu sits at 20
    // The scene is the first alley plus the chosen one, so alley 1 gives 22. The last two numbers
    // divide the players: enemy 1 gives 1 and 1, enemy 2 gives 2 and 0, and an unknown 5 is
    // treated like 0.
    const Case cases[] = {
        {0, 0, {true, 21, 1, 0}},
        {1, 0, {true, 21, 1, 1}},
        {2, 1, {true, 22, 2, 0}},
        {5, 0, {true, 21, 1, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules::startArgs(c.enemy, c.alley, firstAlley), c.expected) << c.enemy << " " << c.alley;
}

TEST(MenuRules, ResultsTexts) {
    auto one = rules::resultsTexts(1, 123, 0);
    EXPECT_EQ(one.player1, "Player 1 :  123");
    EXPECT_EQ(one.winner, "GAMEOVER");
    EXPECT_FALSE(one.showPlayer2);
    struct Case {
        int p1, p2;
        const char* winner;
    };
    // A tie, the narrowest possible win and a clear win for the other side, so equality and both
    // orders are covered.
    for (const Case& c : {Case{150, 150, "No one wins!"}, Case{151, 150, "Player 1 Wins!"},
                          Case{90, 200, "Player 2 Wins!"}}) {
        auto r = rules::resultsTexts(2, c.p1, c.p2);
        EXPECT_EQ(r.winner, std::string(c.winner));
        EXPECT_EQ(r.player2, "Player 2 :  " + std::to_string(c.p2));
        EXPECT_TRUE(r.showPlayer2);
    }
}

TEST(MenuRules, FieldOfViewByScreenShape) {
    // The values belong to the shapes 3:2, 16:9 and 4:3 in this order, which is not the order of
    // their width.
    rules::FovSettings s{30, 40, 50};
    EXPECT_EQ(rules::fieldOfViewFor(1280.0f / 720, s), 40.0f);
    EXPECT_EQ(rules::fieldOfViewFor(1.5f, s), 30.0f);
    EXPECT_EQ(rules::fieldOfViewFor(4.0f / 3, s), 50.0f);
    // A shape that matches none of the three gives an empty result instead of the nearest value.
    EXPECT_FALSE(rules::fieldOfViewFor(2.1f, s));
    // A difference of 0.005 still counts as equal and 0.02 does not, so the tolerance lies between
    // them.
    EXPECT_TRUE(rules::isAlmostCorrect(1.505f, 1.5f));
    EXPECT_FALSE(rules::isAlmostCorrect(1.52f, 1.5f));
}

TEST(LayoutRules, ItemsKeepTheirShapeAndTheirEdgeOnAnyScreen) {
    const rules::ScreenPlace pause{{0.94f, 0.92f}, {0.07f, 0.1f}};
    // At 1280 by 720, the size the fractions were laid out for, nothing may change.
    const auto same = rules::fitToScreen(pause, false, 1280, 720);
    EXPECT_FLOAT_EQ(same.place.x, 0.94f);
    EXPECT_FLOAT_EQ(same.size.y, 0.1f);

    const auto tall = rules::fitToScreen(pause, false, 720, 1280);
    // Fractions of a portrait screen say little about shape, so both sides are converted to pixels
    // first.
    const float px = tall.size.x * 720, py = tall.size.y * 1280;
    EXPECT_NEAR(px / py, (0.07f * 1280) / (0.1f * 720), 1e-3); // unstretched
    // The gaps to the right and top edges started as 76.8 and 57.6 pixels. They may shrink or
    // grow, but only together, keeping that 4 to 3 ratio.
    EXPECT_NEAR((1 - tall.place.x) * 720, (1 - tall.place.y) * 1280 * (0.06f * 1280) / (0.08f * 720), 1e-2);
    // The place is the centre of the item, so half its width is added to find its right edge.
    EXPECT_LT(tall.place.x + tall.size.x / 2, 1); // still on the screen, in its corner
    EXPECT_GT(tall.place.y, 0.85f);

    const auto inPanel = rules::fitToScreen({{0, 0.19f}, {0.32f, 0.1f}}, true, 720, 1280);
    EXPECT_FLOAT_EQ(inPanel.place.x, 0);
    // Inside a panel the offset of 136.8 pixels is scaled by the same factor as the height of 72
    // pixels, so spacing and items stay in proportion.
    EXPECT_NEAR(inPanel.place.y * 1280, 0.19f * 720 * inPanel.size.y * 1280 / (0.1f * 720), 1e-2);
}

} // namespace
