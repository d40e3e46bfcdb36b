/*
 * Taps through the vegetable cutting scene and checks what a tap releases, how far the stand
 * slides and how one vegetable hands over to the next. A slice counts as dropped when its rigid
 * body stops being kinematic. The score and the choice of vegetable are static, so the fixture
 * calls ResetCounter and sets the starting vegetable before the first step, and resets again at
 * the end.
 */
#include "engine/physics/rigid_body.h"
#include "engine/ui/text.h"
#include "slicing/veggie_cut.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <tuple>

namespace fb::slicing {
namespace {

using V = CarrotKnife::Vegetable;

struct Veggies {
    test::TestEngine t{buildVeggieCut};
    Veggies(int first = 0) {
        CarrotKnife::ResetCounter();
        CarrotKnife::Randomer = first;
        t.step();
    }
    ~Veggies() { CarrotKnife::ResetCounter(); }
    CarrotKnife& toy() { return *t.engine().scenes().findComponent<CarrotKnife>(); }
    void tap() { t.tap({200, 200}); }
};

TEST(CarrotKnife, StandSlidesByTheTableOfCuts) {
    // Each row gives a vegetable, the cut counter and the slide expected when -0.1 is passed in.
    // Some rows sit on both sides of a change, such as carrot 3 (-0.1) and 4 (-0.075).
    const std::tuple<V, int, float> cases[] = {
        {V::Carrot, 0, -0.1f},      {V::Carrot, 3, -0.1f},    {V::Carrot, 4, -0.075f},
        {V::Carrot, 9, -0.09f},     {V::Carrot, 19, -0.09f},  {V::Cucumber, 0, -0.08f},
        {V::Cucumber, 8, -0.05f},   {V::Cucumber, 9, -0.07f}, {V::Cucumber, 15, -0.05f},
        {V::Cucumber, 19, -0.045f}, {V::Daikon, 2, -0.1f},    {V::Daikon, 16, -0.09f},
    };
    for (const auto& [veg, counter, slide] : cases)
        EXPECT_FLOAT_EQ(CarrotKnife::slideFor(veg, counter, -0.1f), slide) << int(veg) << " " << counter;
}

TEST(CarrotKnife, ATapDropsOneSliceAndSlidesTheStand) {
    Veggies g;
    CarrotKnife& k = g.toy();
    ASSERT_TRUE(k.Fruits[0]->activeSelf());
    EXPECT_FALSE(k.Fruits[1]->activeSelf());
    const float z0 = k.Envoiment->transform().position().z;
    g.tap();
    EXPECT_TRUE(k.stop);
    EXPECT_TRUE(k.Knife->isInState("carrotKnife"));
    g.t.advance(0.12f);
    EXPECT_EQ(k.Counter, 1);
    EXPECT_FALSE(k.stop);
    EXPECT_FALSE(k.CarrotsParts[0]->get<RigidBody>()->isKinematic);
    EXPECT_TRUE(k.CarrotsParts[1]->get<RigidBody>()->isKinematic);
    g.t.advance(k.Time + 0.05f);
    EXPECT_NEAR(k.Envoiment->transform().position().z, z0 + k.ZValue, 1e-4f);
}

TEST(CarrotKnife, TheLastTapOfACarrotBringsTheCucumberAndCountsIt) {
    Veggies g;
    CarrotKnife* k = &g.toy();
    // The last part is the end piece that no tap releases, so n parts take n - 1 taps.
    const int releasable = int(k->CarrotsParts.size()) - 1;
    for (int i = 0; i < releasable; ++i) {
        g.tap();
        g.t.advance(0.15f);
    }
    EXPECT_EQ(k->Counter, releasable);
    EXPECT_TRUE(k->Shater->activeSelf());
    EXPECT_TRUE(k->CarrotsParts.back()->get<RigidBody>()->isKinematic); // the end piece stays
    g.tap();                                                            // ignored while finishing
    EXPECT_EQ(k->Counter, releasable);
    g.t.advance(1.1f);
    // Looked up again after the wait, so the checks read the component that is live then and not a
    // pointer from before the change.
    k = &g.toy();
    EXPECT_EQ(CarrotKnife::ScoreCounter, 1);
    EXPECT_EQ(k->Count->text, "1");
    EXPECT_TRUE(k->Fruits[1]->activeSelf());
    EXPECT_FALSE(k->Fruits[0]->activeSelf());
    EXPECT_EQ(k->Counter, 0);
}

TEST(CarrotKnife, TapsDuringACucumbersWaitNeverTakeTheEndPieceAndCountItOnce) {
    Veggies g(V::Cucumber);
    CarrotKnife* k = &g.toy();
    const int releasable = int(k->CuCumberParts.size()) - 1;
    // The three extra taps come after the last slice has gone; they must neither release the end
    // piece nor raise the score twice.
    for (int i = 0; i < releasable + 3; ++i) { // a new cut every 0.13 s, inside the previous one's wait
        g.tap();
        g.t.advance(0.12f);
    }
    EXPECT_EQ(k->Counter, releasable);
    EXPECT_TRUE(k->CuCumberParts.back()->get<RigidBody>()->isKinematic);
    g.t.advance(1.5f);
    k = &g.toy();
    EXPECT_EQ(CarrotKnife::ScoreCounter, 1);
    EXPECT_EQ(CarrotKnife::Randomer, V::Daikon);
    EXPECT_TRUE(k->Fruits[2]->activeSelf());
    EXPECT_EQ(g.t.errors(), 0);
}

} // namespace
} // namespace fb::slicing
