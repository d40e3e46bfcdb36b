#include "engine/audio/audio.h"
#include "engine/core/prefs.h"
#include "tests/support/engine_fixture.h"
#include "toys/dials/swipe_nut.h"

#include <gtest/gtest.h>

namespace fb::dials {
namespace {

template <class Toy> struct Swipe {
    test::TestEngine t;
    Toy* toy = nullptr;
    explicit Swipe(SceneRecipe recipe) : t(std::move(recipe)) {
        t.engine().prefs().setInt("Sound", 1); // the settings bar reads it when the scene starts
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.step();
        toy = t.engine().scenes().findComponent<Toy>();
    }
    /// The turn from the first pose, as an angle and a world axis.
    float turned(Vec3* axis = nullptr) {
        float deg = 0;
        Vec3 a;
        (toy->transform().rotation() * toy->initialRotation.inverse()).toAngleAxis(deg, a);
        if (deg > 180) deg = 360 - deg, a = a * -1.0f; // the shorter way round
        if (axis) *axis = a;
        return deg;
    }
    /// Drags `d` pixels from the middle of the screen, lets go, and waits for the turn to end.
    void dragBy(Vec2 d) {
        const Vec2 c{640, 360};
        t.drag(c, c + d, 0.1f);
        t.advance(2.5f);
    }
};

Swipe<RotateNut> freeNut() { return Swipe<RotateNut>(buildFreeNut); }
Swipe<SwipeRotateZAxis> wingNut() { return Swipe<SwipeRotateZAxis>(buildWingNut); }

TEST(RotateNut, ADragTurnsTheNutAcrossItAFullTurnPer300PixelsAndLongerDragsComeBackRound) {
    const struct {
        Vec2 drag;
        float degrees;
        Vec3 axis;
    } cases[] = {
        {{75, 0}, 90, {0, -1, 0}}, // right: about the screen's down axis
        {{0, 75}, 90, {1, 0, 0}},  // up: about the screen's right axis
        {{-106.07f, -106.07f}, 180, {}},
        {{300, 0}, 0, {}},  // a full turn: as it was
        {{-420, 0}, 0, {}}, // past the longest drag: still a full turn
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drag.x + c.drag.y);
        auto s = freeNut();
        s.dragBy(c.drag);
        Vec3 axis;
        EXPECT_NEAR(s.turned(&axis), c.degrees, 0.5f);
        if (c.degrees == 90) {
            EXPECT_NEAR(Vec3::dot(axis, c.axis), 1, 1e-3f);
        }
    }
}

TEST(RotateNut, TheNutTurnsAtMost200DegreesASecondKeepsItsPoseAndStartsOverAtTheNextDrag) {
    auto s = freeNut();
    s.t.press({640, 360});
    s.t.move({790, 360}); // 150 pixels: half a turn away
    EXPECT_NEAR(s.turned(), SwipeTurn::rotationSpeed * s.t.frameTime(), 0.05f);
    s.t.advance(0.5f);
    EXPECT_NEAR(s.turned(), SwipeTurn::rotationSpeed * (0.5f + s.t.frameTime()), 4.0f);
    EXPECT_TRUE(s.toy->TurnSound->isPlaying()); // it ticks as it goes
    s.t.release({790, 360});
    s.t.advance(1);
    EXPECT_NEAR(s.turned(), 180, 0.5f); // let go, it still reaches the drag's turn and stays there
    s.t.advance(1);
    EXPECT_NEAR(s.turned(), 180, 0.5f);
    s.t.press({300, 300}); // a new drag starts from the first pose again
    s.t.advance(1);
    EXPECT_NEAR(s.turned(), 0, 0.5f);
    EXPECT_TRUE(s.toy->isSwiping);
}

TEST(RotateNut, APressOnTheSettingsGearTurnsNothing) {
    auto s = freeNut();
    const Vec2 gear{1210, 650};
    s.t.drag(gear, gear - Vec2{200, 200}, 0.2f);
    s.t.advance(1);
    EXPECT_FALSE(s.toy->isSwiping);
    EXPECT_NEAR(s.turned(), 0, 1e-3f);
}

TEST(SwipeRotateZAxis, TheWingNutLeansAboutItsOwnAxisAtMostTenDegreesAlwaysTheSameWay) {
    const struct {
        Vec2 drag;
        float lean;
    } cases[] = {{{75, 0}, 5}, {{-75, 0}, 5}, {{0, -150}, 10}, {{400, 0}, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drag.x + c.drag.y);
        auto s = wingNut();
        s.dragBy(c.drag);
        Vec3 axis;
        EXPECT_NEAR(s.turned(&axis), c.lean, 0.05f);
        EXPECT_NEAR(Vec3::dot(axis, s.toy->transform().forward()), 1, 1e-3f);
    }
}

} // namespace
} // namespace fb::dials
