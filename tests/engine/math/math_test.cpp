// The maths conventions every toy's numbers assume: Euler angles applied about
// z, then x, then y (left-handed, y up), matrix inverses, and the ray through
// a screen point.
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

void expectNear(Vec3 a, Vec3 b, float tol, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

/// Same rotation (q and -q are the same).
void expectSameRotation(Quat a, Quat b, float tol = 1e-4f) {
    EXPECT_NEAR(std::fabs(Quat::dot(a, b)), 1.0f, tol);
}

TEST(Euler, AnglesApplyAboutZThenXThenY) {
    // Left-handed, y up, z forward: a turn of +90 about y takes forward to right,
    // +90 about x takes forward down, +90 about z takes right up.
    expectNear(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right(), 1e-5f, "yaw");
    expectNear(Quat::euler(90, 0, 0) * Vec3::forward(), Vec3::down(), 1e-5f, "pitch");
    expectNear(Quat::euler(0, 0, 90) * Vec3::right(), Vec3::up(), 1e-5f, "roll");
    // Combined: z first, then x, then y (rotation = Ry * Rx * Rz).
    const Vec3 e{30, 45, 60};
    const Quat zxy = Quat::angleAxis(e.y, Vec3::up()) * Quat::angleAxis(e.x, Vec3::right()) *
                     Quat::angleAxis(e.z, Vec3::forward());
    expectSameRotation(Quat::euler(e), zxy);
    const Quat other = Quat::angleAxis(e.z, Vec3::forward()) * Quat::angleAxis(e.x, Vec3::right()) *
                       Quat::angleAxis(e.y, Vec3::up());
    EXPECT_LT(std::fabs(Quat::dot(Quat::euler(e), other)), 0.999f); // the order matters
}

TEST(Euler, QuaternionRoundTripsKeepEachAngleInZeroTo360) {
    const Vec3 cases[] = {
        {0, 0, 0}, {10, 20, 30}, {-10, -20, -30}, {80, 170, 350}, {275, 90, 5}, {45, 400, -720}, {0, 180, 0},
    };
    for (Vec3 e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
        const Quat q = Quat::euler(e);
        const Vec3 back = q.eulerAngles();
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        expectSameRotation(Quat::euler(back), q);
    }
    // Near the x = 90 degree pole the angles are not unique, but the rotation is kept.
    for (Vec3 e : {Vec3{90, 30, 0}, Vec3{-90, 0, 40}, Vec3{89.9f, 10, 20}}) {
        SCOPED_TRACE(e.x);
        expectSameRotation(Quat::euler(Quat::euler(e).eulerAngles()), Quat::euler(e), 1e-3f);
    }
}

TEST(Mat4, InverseUndoesTrsAndProjection) {
    struct Case {
        Vec3 t;
        Vec3 euler;
        Vec3 s;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{1, -2, 3}, {30, 60, 90}, {2, 0.5f, 3}},
        {{-40, 12, 0.25f}, {-170, 5, 270}, {-1, 1, 1}}, // a mirror
    };
    for (const Case& c : cases) {
        const Mat4 m = Mat4::trs(c.t, Quat::euler(c.euler), c.s);
        const Mat4 inv = m.inverse();
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1, 2, 3}, Vec3{-5, 0.5f, 7}}) {
            expectNear(inv.multiplyPoint3x4(m.multiplyPoint3x4(p)), p, 1e-4f);
            expectNear(m.multiplyPoint3x4(inv.multiplyPoint3x4(p)), p, 1e-4f);
        }
    }
    const Mat4 proj = Mat4::perspective(60, 16.0f / 9, 0.3f, 1000);
    const Vec3 p{2, -1, 10};
    expectNear(proj.inverse().multiplyPoint(proj.multiplyPoint(p)), p, 1e-3f);
}

// The ray through a screen point passes through every world point that lands on it.
TEST(ScreenPointToRay, PassesThroughTheWorldPointSeenThere) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        test::TestEngine t([ortho](Scene& s) {
            auto& o = s.createObject("Main Camera");
            o.setTag("MainCamera");
            o.transform().setPosition({3, 4, -8});
            o.transform().setEulerAngles({20, -15, 5});
            auto& cam = o.add<Camera>();
            cam.orthographic = ortho;
            cam.rect = {0.25f, 0, 0.75f, 1}; // an off-centre viewport
        });
        Camera* cam = Camera::main(t.engine());
        ASSERT_NE(cam, nullptr);
        for (Vec3 world : {Vec3{3, 4, 2}, Vec3{0, 0, 0}, Vec3{5, 6, 10}}) {
            const Vec3 screen = cam->worldToScreenPoint(world);
            const Ray r = cam->screenPointToRay(Vec2{screen.x, screen.y});
            EXPECT_NEAR(r.direction.length(), 1.0f, 1e-5f);
            const float along = Vec3::dot(world - r.origin, r.direction);
            EXPECT_GT(along, 0.0f);
            expectNear(r.at(along), world, 2e-3f);
        }
        // The bottom-left pixel of the viewport is the ray's own corner.
        const Rect px = cam->pixelRect();
        const Ray corner = cam->screenPointToRay(Vec2{px.x, px.y});
        const Vec3 back = cam->worldToViewportPoint(corner.at(5));
        EXPECT_NEAR(back.x, 0, 1e-3f);
        EXPECT_NEAR(back.y, 0, 1e-3f);
    }
}

} // namespace
} // namespace fb
