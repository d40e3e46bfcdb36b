/*
 * Stretches a private copy of a mesh after a dragged finger. Each frame with a touch turns the
 * screen point into a world point and hands it to deformAt, which decides whether a step is due,
 * moves the vertices and remembers the point and time that the next step is measured against.
 */
#include "softbodies/slime_deformer.h"

#include "engine/core/engine.h"
#include "softbodies/soft_body.h"

#include <algorithm>
#include <cmath>

namespace fb::Softbodies {

void MeshDeformerSlime::onStart() {
    m_pick.begin(engine());
    mesh = takeOwnMesh(*this, "MeshDeformerSlime");
    if (!mesh) return;
    originalVertices = mesh->positions;
    displacedVertices = mesh->positions;
    deformTimes.assign(displacedVertices.size(), -1.0f);
}

void MeshDeformerSlime::onFrame() {
    Input& input = engine().input();
    if (!mesh || input.touchCount() < 1) return;
    Camera* cam = m_pick.camera();
    if (!cam) return;
    const Vec2 screen = input.touch(0).position;
    deformAt(cam->screenToWorldPoint({screen.x, screen.y, cam->transform().position().y}));
}

bool MeshDeformerSlime::deformAt(Vec3 P) {
    if (!mesh) return false;
    // Written as a negated "less than", so a distance that is not a number is turned away too.
    if (!((P - lastDeformPos).length() < deformRadius)) return false;
    const float now = float(engine().time().time());
    if (!(now - lastDeformTime > minDistance)) return false;

    const Vec3 b = lastDeformPos - P;
    const float lb = b.length();
    for (size_t i = 0; i < displacedVertices.size(); ++i) {
        Vec3& v = displacedVertices[i];
        const Vec3 a = v - P;
        const float la = a.length();
        float angle = 0;
        // If the finger has not moved since the last step, lb is 0 and the angle stays 0, so the
        // whole mesh passes the cone test and is drawn in.
        if (la * lb >= 1e-15f)
            angle = std::acos(std::clamp(Vec3::dot(a, b) / (la * lb), -1.0f, 1.0f)) * 57.29578f;
        if (!(angle < maxDeformAngle)) continue;
        const Vec3 dir = la > 0.00001f ? (P - v) / la : Vec3{};
        // With deformSpeed 1 and deformAmount 0.1, a vertex last pulled 0.1 s ago gets f = 0.1 and
        // moves 0.01.
        const float f = std::clamp((now - deformTimes[i]) / deformSpeed, 0.0f, 1.0f);
        v += dir * deformAmount * f;
        deformTimes[i] = now;
    }
    lastDeformPos = P;
    lastDeformTime = now;
    std::copy(displacedVertices.begin(), displacedVertices.end(), mesh->positions.begin());
    mesh->recalculateNormals();
    mesh->recalculateBounds();
    mesh->markChanged();
    ++m_steps;
    return true;
}

} // namespace fb::Softbodies
