// Decomposition of transform matrices into translation, rotation and scale.
//
//     auto d = MatrixHelper::decompose(transform().localToWorld());
//     // d.translation, d.rotation, d.scale; Mat4::trs(d.translation, d.rotation, d.scale) rebuilds it
//
// Contracts
//  - Translation is the fourth column. Scale is the length of each of the
//    first three columns; the rotation is those columns normalised.
//  - A reflection is never returned as a rotation: when the normalised
//    columns have a negative determinant, all three scale components and all
//    three columns are negated (scale (-1, 1, 1) comes out as (-1, -1, -1)
//    with a half turn about x). The result always rebuilds the input.
//  - Matrices with a zero-length column are the caller's error (the division
//    by zero gives non-finite numbers).
//  - Works on the engine's Mat4 and on glm's mat4 / mat3.
#pragma once

#include "engine/math/math.h"

#include <glm/glm.hpp>

namespace fb::MatrixHelper {

struct Decomposed {
    Vec3 translation;
    Quat rotation;
    Vec3 scale{1, 1, 1};
};
struct Decomposed3 {
    Quat rotation;
    Vec3 scale{1, 1, 1};
};

Decomposed decompose(const Mat4& m);
Decomposed decompose(const glm::mat4& m);
Decomposed3 decompose(const glm::mat3& m);

/// True when the determinant is below 0.
bool isNegative(const glm::mat3& m);
/// Writes v / |v| into v and returns |v|.
float normalize(glm::vec3& v);
/// Normalises each column in place.
void normalize(glm::mat3& m);

} // namespace fb::MatrixHelper
