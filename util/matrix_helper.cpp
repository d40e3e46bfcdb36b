/*
 * Splits a matrix into translation, rotation and scale. The mat4 overloads funnel into the mat3
 * one, which does the real work on a copy.
 */
#include "util/matrix_helper.h"

#include <glm/gtc/quaternion.hpp>

namespace fb::MatrixHelper {

bool isNegative(const glm::mat3& m) { return glm::dot(m[0], glm::cross(m[1], m[2])) < 0.0f; }

float normalize(glm::vec3& v) {
    const float len = glm::length(v);
    v /= len;
    return len;
}

void normalize(glm::mat3& m) {
    for (int c = 0; c < 3; ++c)
        normalize(m[c]);
}

Decomposed3 decompose(const glm::mat3& in) {
    glm::mat3 m = in;
    Decomposed3 d;
    // normalize returns the length and also changes the column, so this must precede quat_cast,
    // which expects unit columns.
    d.scale = {normalize(m[0]), normalize(m[1]), normalize(m[2])};
    // Negating three columns flips the determinant's sign, and negating the scale too leaves each
    // column times its scale unchanged.
    if (isNegative(m)) {
        d.scale = -d.scale;
        m = -m;
    }
    normalize(m);
    const glm::quat q = glm::quat_cast(m);
    d.rotation = {q.x, q.y, q.z, q.w};
    return d;
}

Decomposed decompose(const glm::mat4& m) {
    const Decomposed3 r = decompose(glm::mat3(m));
    return {{m[3][0], m[3][1], m[3][2]}, r.rotation, r.scale};
}

Decomposed decompose(const Mat4& m) {
    glm::mat4 g;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            g[c][r] = m.m[c][r];
    return decompose(g);
}

} // namespace fb::MatrixHelper
