/*
 * Presses the hydraulic press and the brick mould through their own handlers and reads back what
 * became of the scene. The fixture builds a scene from a recipe, adds audio, runs one step and
 * finds the toy's component; the tests then call its handlers and advance time between the checks.
 * Each test has a fixture of its own, so no state passes from one to the next.
 */
#include "engine/audio/audio.h"
#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"
#include "toys/spin/press.h"

#include <gtest/gtest.h>

namespace fb::spin {
namespace {

template <class T> struct Toy {
    test::TestEngine t;
    T* toy = nullptr;
    explicit Toy(SceneRecipe recipe) : t(std::move(recipe)) {
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.step();
        toy = t.engine().scenes().findComponent<T>();
    }
    float headY() { return toy->targetTransform->transform().position().y; }
    // `chosen` must be 0 or more here: a negative index cast to size_t would become huge and read
    // far outside Items.
    SceneObject* item() { return toy->Items[size_t(toy->chosen)].get(); }
};

TEST(HydraulicPress, HoldingLowersTheHeadAndReleasingLeavesItWhereItIs) {
    Toy<HydraullicPress> p(buildHydraulicPress);
    ASSERT_GE(p.toy->chosen, 0);
    EXPECT_TRUE(p.item()->activeSelf());
    EXPECT_EQ(p.toy->Toy->color, p.toy->color[size_t(p.toy->chosen)]);
    const float top = p.headY();

    p.toy->OnPointerDown();
    EXPECT_TRUE(p.toy->AS->isPlaying());
    p.t.advance(1);
    const float held = p.headY();
    EXPECT_LT(held, top - 0.5f);
    EXPECT_TRUE(p.toy->Pressing);

    p.toy->OnPointerUp();
    EXPECT_FALSE(p.toy->AS->isPlaying());
    p.t.advance(1);
    EXPECT_FLOAT_EQ(p.headY(), held); // nothing lifts it back
    EXPECT_FALSE(p.toy->Pressing);

    p.toy->OnPointerDown();
    p.t.advance(0.5f);
    EXPECT_LT(p.headY(), held); // resumes from there
}

TEST(HydraulicPress, TheToyUnderTheHeadIsFlattenedAndTheFullBarRestartsWithANewToy) {
    Toy<HydraullicPress> p(buildHydraulicPress);
    const int buildIndex = p.t.scene().buildIndex();
    p.toy->OnPointerDown();
    p.t.advance(3);
    // Measured after 3 s, with the bar not yet full, so that the next 3 s can be shown to flatten
    // the same toy further and complete the press.
    const float squashed = p.item()->transform().localScale().y;
    EXPECT_LT(squashed, 0.9f);
    EXPECT_FALSE(p.toy->Complete);
    p.t.advance(3);
    EXPECT_LT(p.item()->transform().localScale().y, squashed);
    EXPECT_TRUE(p.toy->Complete);
    EXPECT_FALSE(p.toy->Press->interactable);
    EXPECT_TRUE(p.toy->HydraullicAnimator->activeSelf());

    p.t.advance(1.1f); // the scene is loaded again, the head up, a toy laid out
    // The reload makes a new component, so the fixture's `toy` and `item()` belong to the old
    // scene; look the toy up again before checking anything.
    auto* fresh = p.t.engine().scenes().findComponent<HydraullicPress>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(p.t.scene().buildIndex(), buildIndex);
    EXPECT_FALSE(fresh->Complete);
    EXPECT_GE(fresh->chosen, 0);
    EXPECT_TRUE(fresh->Press->interactable);
    EXPECT_FLOAT_EQ(fresh->slider->value(), 0);
}

TEST(HydraulicPress, TheDropPointSwitchLeavesOnlyTheChosenPointOn) {
    Toy<HydraullicPress> p(buildHydraulicPress);
    // The indices below count on the list being empty once the scene is built.
    for (const char* name : {"A", "B", "C"})
        p.toy->TargetPoint.push_back(&p.t.scene().createObject(name));
    p.toy->SwitchTarget(p.toy->TargetPoint[1].get());
    EXPECT_FALSE(p.toy->TargetPoint[0]->activeSelf());
    EXPECT_TRUE(p.toy->TargetPoint[1]->activeSelf());
    EXPECT_FALSE(p.toy->TargetPoint[2]->activeSelf());
}

TEST(BrickMould, TwoSecondsOfHoldingTipItFullyAndFiveSecondsRightItAgain) {
    Toy<BrickMaker> b(buildBrickMould);
    b.toy->OnButtonPress();
    b.t.advance(1);
    // Half of the two seconds gives half of the 60 degree tip. Angles read back from 0 to 360, so
    // -30 shows as 330.
    EXPECT_NEAR(b.toy->objectToRotate->transform().localEulerAngles().x, 360 - 30, 1.5f);
    b.t.advance(1.1f);
    EXPECT_FLOAT_EQ(b.toy->fillImage->fillAmount(), 1);
    EXPECT_NEAR(b.toy->objectToRotate->transform().localEulerAngles().x, 300, 0.1f); // -60
    b.toy->OnButtonRelease();
    // Righting takes 5 s, so 2.5 s leave 1 - 2.5 / 5 = 0.5 of the bar.
    b.t.advance(2.5f);
    EXPECT_NEAR(b.toy->fillImage->fillAmount(), 0.5f, 0.02f);
    b.t.advance(2.6f);
    EXPECT_FLOAT_EQ(b.toy->fillImage->fillAmount(), 0);
    // A dot product of 1 means the same rotation, without the choice between reading 0 and 360
    // degrees.
    EXPECT_NEAR(Quat::dot(b.toy->objectToRotate->transform().localRotation(), Quat::identity()), 1, 1e-6f);
}

} // namespace
} // namespace fb::spin
