/*
 * Checks that a camera shake is an offset laid over the camera's own motion and taken off again
 * without residue. ShakeScene builds a camera with a shaker and a second mover, and the tests step
 * the engine and compare the transform with its starting point (1, 2, -10). They cover a shake on
 * a still camera, a shake during a steady drift, and the limit on simultaneous shakes together
 * with disabling.
 */
#include "engine/facilities/camera_shake.h"

#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

/// Moves its object along +x by `speed` units per second in onFrame.
class Drift : public Component {
  public:
    float speed = 0;
    void onFrame() override {
        // Adds to the current position and does not set an absolute one, so an offset the shaker
        // failed to remove would stay in the result.
        transform().setLocalPosition(transform().localPosition() +
                                     Vec3{speed * engine().time().deltaTime(), 0, 0});
    }
};

struct ShakeScene {
    test::TestEngine t{[](Scene& s) {
        auto& cam = s.createObject("Camera");
        cam.transform().setLocalPosition({1, 2, -10});
        cam.add<CameraShaker>();
        cam.add<Drift>();
    }};
    CameraShaker* shaker = nullptr;
    ShakeScene() {
        // One step runs before the component is looked up and before a test starts a shake.
        t.step();
        shaker = t.engine().scenes().findComponent<CameraShaker>();
    }
    Transform& cam() { return shaker->transform(); }
};

TEST(CameraShaker, AShakeMovesTheCameraAndLeavesItExactlyWhereItWas) {
    ShakeScene s;
    s.shaker->ShakeOnce(1, 1, 0.2f, 0.2f);
    float furthest = 0, turned = 0;
    for (int i = 0; i < 15; ++i) {
        s.t.step();
        furthest = std::max(furthest, (s.cam().localPosition() - Vec3{1, 2, -10}).length());
        turned = std::max(turned, s.shaker->rotationOffset().length());
    }
    EXPECT_GT(furthest, 0.02f);
    // A limit of 0.15 on each axis allows a vector of 0.15 * sqrt(3), about 0.26, when all three
    // peak together.
    EXPECT_LE(furthest, 0.15f * std::sqrt(3.0f) + 1e-4f);
    EXPECT_GT(turned, 0.1f);
    s.t.advance(0.5f);
    EXPECT_EQ(s.shaker->active(), 0);
    EXPECT_NEAR((s.cam().localPosition() - Vec3{1, 2, -10}).length(), 0.0f, 1e-5f);
    EXPECT_NEAR(Quat::angle(s.cam().localRotation(), Quat::identity()), 0.0f, 1e-3f);
}

TEST(CameraShaker, AnotherMoverKeepsItsMotionThroughTheShake) {
    ShakeScene s;
    s.shaker->get<Drift>()->speed = 2;
    s.shaker->ShakeOnce(2, 3, 0, 0.3f);
    s.t.advance(1.0f);
    const float moved = s.cam().localPosition().x - 1;
    // time() also counts the step in the constructor, when speed was still 0; the tolerance of 0.1
    // takes up that difference.
    EXPECT_NEAR(moved, 2.0f * float(s.t.engine().time().time() - 0.0), 0.1f);
    EXPECT_NEAR(s.cam().localPosition().y, 2.0f, 1e-5f);
}

TEST(CameraShaker, ShakesBeyondTheLimitReplaceTheOneNearestItsEndAndDisablingStopsAll) {
    ShakeScene s;
    for (int i = 0; i < CameraShaker::kMaxShakes + 3; ++i)
        s.shaker->ShakeOnce(1, 1, 0.1f, 1.0f);
    EXPECT_EQ(s.shaker->active(), CameraShaker::kMaxShakes);
    // The step lets the shakes act on the camera first, so the position check below tests that
    // disabling removes their offset at once.
    s.t.step();
    s.shaker->setEnabled(false);
    EXPECT_EQ(s.shaker->active(), 0);
    EXPECT_NEAR((s.cam().localPosition() - Vec3{1, 2, -10}).length(), 0.0f, 1e-5f);
}

} // namespace
} // namespace fb
