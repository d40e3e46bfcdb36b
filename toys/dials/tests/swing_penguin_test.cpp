/*
 * Checks the penguin's turn under a drag, its limits and its swing home. Penguin builds the scene
 * and finds the SwipeRotation, whose yaw the tests read after each simulated finger move. Tests
 * that need another starting pose call face() before the press.
 */
#include "engine/audio/audio.h"
#include "engine/core/prefs.h"
#include "tests/support/engine_fixture.h"
#include "toys/dials/swing_penguin.h"

#include <gtest/gtest.h>

namespace fb::dials {
namespace {

struct Penguin {
    test::TestEngine t{buildTurningPenguin};
    SwipeRotation* toy = nullptr;
    Penguin() {
        t.engine().prefs().setInt("Sound", 1); // the settings bar reads it when the scene starts
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.step();
        toy = t.engine().scenes().findComponent<SwipeRotation>();
    }
    // Sets the target along with the pose; otherwise the penguin would ease back towards its old
    // target.
    void face(float yaw) {
        toy->transform().setLocalEulerAngles({0, yaw, 0});
        toy->targetRotation = toy->transform().localRotation();
    }
};

TEST(SwipeRotation, EachFrameTheYawEasesATenthOfTheFingersMoveTowardsItsTarget) {
    Penguin p;
    p.t.press({600, 360});
    p.t.move({630, 360}); // 30 pixels: a target 3 degrees on, eased by 5 x the frame time
    // With a frame of 1/60 second the first step is 3 * 5 / 60 = 0.25 degrees.
    EXPECT_NEAR(p.toy->yaw(), 180 + 3 * SwipeRotation::rotationSpeed * p.t.frameTime(), 0.01f);
    // The start of the drag has moved up to the finger, so the next frame measures just the new
    // movement.
    EXPECT_EQ(p.toy->dragStartPos, Vec2(630, 360));
    p.t.step(); // the finger held still: the target is where it is
    const float held = p.toy->yaw();
    p.t.step();
    EXPECT_NEAR(p.toy->yaw(), held, 1e-3f);
    p.t.move({570, 360}); // back the other way
    EXPECT_LT(p.toy->yaw(), held);
}

TEST(SwipeRotation, ADragNeverTurnsItPastItsLimitsEitherWay) {
    const struct {
        // Starts 4 degrees inside a limit and moves 400 pixels a frame, which asks for 40 degrees
        // and so overshoots it at once.
        float from, step, limit;
    } cases[] = {{226, 400, SwipeRotation::maxRotationAngle}, {154, -400, SwipeRotation::minRotationAngle}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        Penguin p;
        p.face(c.from);
        Vec2 finger{640, 360};
        p.t.press(finger);
        float closest = 1e9f;
        for (int i = 0; i < 240; ++i) {
            finger.x += c.step;
            p.t.move(finger);
            const float yaw = p.toy->yaw();
            EXPECT_GE(yaw, SwipeRotation::minRotationAngle - 1e-3f);
            EXPECT_LE(yaw, SwipeRotation::maxRotationAngle + 1e-3f);
            // The limits alone would also hold for a penguin that stands still, so the nearest
            // approach is kept: it must come from 4 degrees away to less than 1.
            closest = std::min(closest, std::abs(yaw - c.limit));
        }
        EXPECT_LT(closest, 1.0f); // it does get close
    }
}

TEST(SwipeRotation, LetGoItSwingsBackToFaceThePlayerWithABoing) {
    Penguin p;
    p.face(215);
    p.t.press({640, 360});
    // 20 pixels ask for 2 degrees more, so the swing home starts from near 215.
    p.t.move({660, 360});
    EXPECT_FALSE(p.toy->SwingSound->isPlaying());
    p.t.release({660, 360});
    EXPECT_TRUE(p.toy->shouldResetRotation);
    EXPECT_TRUE(p.toy->SwingSound->isPlaying());
    p.t.advance(0.2f);
    EXPECT_GT(p.toy->yaw(), 190); // swinging, not snapped
    EXPECT_LT(p.toy->yaw(), 212);
    // Two seconds are enough for the easing to settle within 0.05 degrees of rest.
    p.t.advance(2);
    EXPECT_NEAR(p.toy->yaw(), SwipeRotation::kRestYaw, 0.05f);
}

} // namespace
} // namespace fb::dials
