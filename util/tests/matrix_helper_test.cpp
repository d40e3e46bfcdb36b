// Decomposing transform matrices.
#include "util/matrix_helper.h"

#include <gtest/gtest.h>

using namespace fb;

namespace {

void expectNear(const Mat4& a, const Mat4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(a.m[c][r], b.m[c][r], 1e-5f) << c << "," << r;
}

float det3(const Mat4& m) {
    Vec3 c0{m.m[0][0], m.m[0][1], m.m[0][2]}, c1{m.m[1][0], m.m[1][1], m.m[1][2]},
        c2{m.m[2][0], m.m[2][1], m.m[2][2]};
    return Vec3::dot(c0, Vec3::cross(c1, c2));
}

TEST(MatrixHelper, RecoversTranslationRotationAndScale) {
    const Quat r = Quat::euler(30, -70, 115);
    const Mat4 m = Mat4::trs({1, -2, 3.5f}, r, {2, 0.5f, 3});
    auto d = MatrixHelper::decompose(m);
    EXPECT_EQ(d.translation, Vec3(1, -2, 3.5f));
    EXPECT_NEAR(d.scale.x, 2, 1e-5f);
    EXPECT_NEAR(d.scale.y, 0.5f, 1e-5f);
    EXPECT_NEAR(d.scale.z, 3, 1e-5f);
    EXPECT_NEAR(std::fabs(Quat::dot(d.rotation, r)), 1.0f, 1e-5f);
    expectNear(Mat4::trs(d.translation, d.rotation, d.scale), m);
}

// A mirror is folded into the scale: all three components change sign and the
// rotation gains a half turn, so the result is a proper rotation that rebuilds
// the matrix.
TEST(MatrixHelper, ReflectionBecomesNegativeScaleNeverAMirrorRotation) {
    const Quat r = Quat::euler(0, 40, 0);
    const Mat4 m = Mat4::trs({0, 1, 0}, r, {-1, 1, 1});
    auto d = MatrixHelper::decompose(m);
    EXPECT_NEAR(d.scale.x, -1, 1e-5f);
    EXPECT_NEAR(d.scale.y, -1, 1e-5f);
    EXPECT_NEAR(d.scale.z, -1, 1e-5f);
    EXPECT_NEAR(det3(Mat4::rotate(d.rotation)), 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(MatrixHelper::decompose(Mat4::scale({-1, 1, 1})).rotation.x), 1.0f,
                1e-5f); // half turn about x
    expectNear(Mat4::trs(d.translation, d.rotation, d.scale), m);

    glm::mat3 g(1.0f);
    g[2] = -g[2];
    EXPECT_TRUE(MatrixHelper::isNegative(g));
    auto d3 = MatrixHelper::decompose(g);
    EXPECT_NEAR(d3.scale.z, -1, 1e-5f);
}

} // namespace
