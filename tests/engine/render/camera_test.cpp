// Camera maths: projections, screen and world conversions, main-camera lookup.
#include "engine/core/camera.h"
#include "engine/core/engine.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

// Checks the camera's projection maths against values worked out by hand for a 1280 x 720 screen,
// and the choice of the main camera. The fixture makes the engine; make() builds a one-camera
// scene and starts it, after which a test changes the camera's public fields and reads the
// conversions at once, with no frame run. Points are compared by component with this helper, since
// the matrices leave small float errors.
void expectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class CameraTest : public ::testing::Test {
  protected:
    CameraTest() {
        EngineConfig cfg;
        cfg.width = 1280;
        cfg.height = 720;
        engine = std::make_unique<Engine>(cfg);
    }
    // The recipe runs inside start(), which is what fills cam before it is dereferenced. Each call
    // starts a new scene at index 0, so use the returned reference only until the next call.
    Camera& make(const char* name, Vec3 pos, Vec3 euler, const char* tag = "Untagged") {
        Camera* cam = nullptr;
        BuildList b;
        b.set(0, "Cams", [&](Scene& s) {
            auto& o = s.createObject(name);
            o.setTag(tag);
            o.transform().setPosition(pos);
            o.transform().setEulerAngles(euler);
            cam = &o.add<Camera>();
        });
        engine->start(std::move(b));
        return *cam;
    }
    std::unique_ptr<Engine> engine;
};

struct ConversionCase {
    const char* name;
    bool ortho;
    Rect rect;
    Vec3 euler;
};

TEST_F(CameraTest, WorldToScreenAndBackRoundTrip) {
    const ConversionCase cases[] = {
        {"perspective", false, {0, 0, 1, 1}, {0, 0, 0}},
        {"perspective turned", false, {0, 0, 1, 1}, {20, -35, 10}},
        {"perspective letterboxed", false, {0.1f, 0.2f, 0.8f, 0.6f}, {10, 40, 0}},
        {"orthographic", true, {0, 0, 1, 1}, {30, 15, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Camera& cam = make("Cam", {1, 2, -10}, c.euler);
        cam.orthographic = c.ortho;
        cam.rect = c.rect;
        // The camera stands at z = -10, and the points were picked to stay in front of it under
        // every rotation in the table, because a point behind the camera has no screen position to
        // return from.
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1.5f, -2, 3}, Vec3{-4, 3, 8}}) {
            Vec3 s = cam.worldToScreenPoint(p);
            EXPECT_GT(s.z, 0) << "in front of the camera";
            expectNear(cam.screenToWorldPoint(s), p, 2e-3f);
            Vec3 v = cam.worldToViewportPoint(p);
            expectNear(cam.viewportToWorldPoint(v), p, 2e-3f);
        }
    }
}

TEST_F(CameraTest, ScreenCentreRayIsForward) {
    Camera& cam = make("Cam", {3, 4, -5}, {25, -60, 0});
    Ray r = cam.screenPointToRay(Vec2{640, 360});
    expectNear(r.direction, cam.transform().forward());
    // The ray starts on the near plane.
    EXPECT_NEAR(Vec3::dot(r.origin - cam.transform().position(), cam.transform().forward()), cam.nearClip,
                1e-3f);
    // A ray through the right edge leans right by half the horizontal field of view.
    Ray edge = cam.viewportPointToRay({1.0f, 0.5f});
    // The vertical half angle is 30 degrees, and the aspect widens its tangent, not the angle:
    // 0.577 * 1.778 = 1.026, which is about 45.7 degrees.
    float halfH = std::atan(std::tan(30 * kDeg2Rad) * cam.aspect()) * kRad2Deg;
    EXPECT_NEAR(Vec3::angle(edge.direction, cam.transform().forward()), halfH, 0.05f);
    // The angle gives only the size of the lean; this sign tells right from left.
    EXPECT_GT(Vec3::dot(edge.direction, cam.transform().right()), 0);
}

TEST_F(CameraTest, ScreenOriginIsBottomLeft) {
    Camera& cam = make("Cam", {0, 0, -10}, {0, 0, 0});
    Vec3 up = cam.worldToScreenPoint({0, 1, 0}), right = cam.worldToScreenPoint({1, 0, 0});
    EXPECT_GT(up.y, 360);
    EXPECT_GT(right.x, 640);
    // The z of a screen point is the distance along the view direction, here from -10 to 0.
    EXPECT_NEAR(cam.worldToScreenPoint({0, 0, 0}).z, 10, 1e-4f);
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight) {
    Camera& cam = make("Cam", {0, 0, -10}, {0, 0, 0});
    cam.orthographic = true;
    cam.orthographicSize = 4;
    EXPECT_NEAR(cam.worldToScreenPoint({0, 4, 0}).y, 720, 1e-2f);
    EXPECT_NEAR(cam.worldToScreenPoint({0, -4, 0}).y, 0, 1e-2f);
    // Half the width is the size times the aspect: 4 * 1.778 = 7.11 units reach the right edge.
    EXPECT_NEAR(cam.worldToScreenPoint({4 * 1280.0f / 720.0f, 0, 0}).x, 1280, 1e-1f);
    // Distance does not change the size.
    EXPECT_NEAR(cam.worldToScreenPoint({0, 4, 50}).y, 720, 1e-2f);
}

TEST_F(CameraTest, ViewportRectPlacesTheViewInsideTheScreen) {
    Camera& cam = make("Cam", {0, 0, -10}, {0, 0, 0});
    cam.rect = Camera::letterbox(1.0f, 1280.0f / 720.0f); // a square view: bars left and right
    // A square as high as the screen is 720 pixels wide and leaves (1280 - 720) / 2 = 280 on each
    // side. The aspect then follows the rectangle, not the screen, while the view centre stays at
    // 640.
    Rect px = cam.pixelRect();
    EXPECT_NEAR(px.width, 720, 1e-2f);
    EXPECT_NEAR(px.x, 280, 1e-2f);
    EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
    Vec3 centre = cam.worldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 640, 1e-2f);
    EXPECT_NEAR(cam.viewportToScreenPoint({0, 0, 1}).x, 280, 1e-2f);
    // Tall content on a wide target: bars top and bottom.
    Rect tall = Camera::letterbox(2.0f, 1.0f);
    // Content twice as wide as high fills half of a square target, leaving a quarter above and a
    // quarter below.
    EXPECT_FLOAT_EQ(tall.height, 0.5f);
    EXPECT_FLOAT_EQ(tall.y, 0.25f);
}

TEST_F(CameraTest, ProjectionMapsNearAndFarToTheClipRange) {
    Camera& cam = make("Cam", {0, 0, 0}, {0, 0, 0});
    for (bool ortho : {false, true}) {
        cam.orthographic = ortho;
        Mat4 p = cam.projectionMatrix();
        // The projection takes points with +z ahead of the camera and gives the OpenGL depth
        // range, -1 at the near plane and 1 at the far one, for both kinds of projection.
        EXPECT_NEAR(p.multiplyPoint({0, 0, cam.nearClip}).z, -1, 1e-4f);
        EXPECT_NEAR(p.multiplyPoint({0, 0, cam.farClip}).z, 1, 1e-3f);
    }
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
    Camera *plain = nullptr, *tagged = nullptr;
    BuildList b;
    b.set(0, "Cams", [&](Scene& s) {
        // The untagged camera is made first, so creation order alone would give the wrong answer
        // below.
        plain = &s.createObject("A").add<Camera>();
        auto& t = s.createObject("B");
        t.setTag("MainCamera");
        tagged = &t.add<Camera>();
    });
    engine->start(std::move(b));
    EXPECT_EQ(Camera::main(*engine), tagged);
    tagged->setEnabled(false);
    EXPECT_EQ(Camera::main(*engine), plain) << "falls back to the first enabled camera";
    // Switching off the object counts as much as disabling the component, which leaves no
    // candidate and gives null.
    plain->object().setActive(false);
    EXPECT_EQ(Camera::main(*engine), nullptr);
    tagged->setEnabled(true);
    EXPECT_EQ(Camera::main(*engine), tagged);

    // Another engine's cameras are not this one's.
    Engine other;
    EXPECT_EQ(Camera::main(other), nullptr);
}

} // namespace
} // namespace fb
