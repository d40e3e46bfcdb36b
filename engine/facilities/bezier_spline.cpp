/*
 * Evaluates chains of cubic curves and moves an object along them. Every lookup with at least one
 * curve goes through curveAt, which turns a t over the whole chain into a curve index and a local
 * t. SplineWalker::walk turns seconds into a share of the cached length, then place() asks the
 * spline for the world position and, if wanted, the heading.
 */
#include "engine/facilities/bezier_spline.h"

#include "engine/core/engine.h"

#include <algorithm>

namespace fb {

namespace {

Vec3 bezier(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, float t) {
    const float u = 1 - t;
    return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}

Vec3 bezierTangent(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, float t) {
    const float u = 1 - t;
    return (b - a) * (3 * u * u) + (c - b) * (6 * u * t) + (d - c) * (3 * t * t);
}

} // namespace

int BezierSpline::curveAt(float& t) const {
    const int n = curveCount();
    t = clamp01(t) * float(n);
    int i = std::min(int(t), n - 1);
    t -= float(i);
    return i;
}

Vec3 BezierSpline::localPoint(float t) const {
    if (curveCount() == 0) return points.empty() ? Vec3{} : points.front();
    // Neighbouring curves share an end point, hence the stride of 3: curve 1 uses points 3 to 6.
    const int i = curveAt(t) * 3;
    return bezier(points[i], points[i + 1], points[i + 2], points[i + 3], t);
}

Vec3 BezierSpline::point(float t) const {
    const Vec3 p = localPoint(t);
    return transform().transformPoint(p);
}

Vec3 BezierSpline::direction(float t) const {
    if (curveCount() == 0) return Vec3::forward();
    const int i = curveAt(t) * 3;
    Vec3 d = bezierTangent(points[i], points[i + 1], points[i + 2], points[i + 3], t);
    if (d.length() < 1e-6f) d = points[i + 3] - points[i]; // a cusp: head for the curve's end
    d = transform().transformDirection(d);
    return d.length() < 1e-6f ? Vec3::forward() : d.normalized();
}

float BezierSpline::length() const {
    // A negative value means not measured yet; invalidate() puts it back to -1.
    if (m_length >= 0) return m_length;
    float sum = 0;
    // 32 chords per curve. Without a curve all samples fall on one point and the sum is 0, which
    // walk() handles.
    const int steps = std::max(1, curveCount()) * 32;
    Vec3 last = point(0);
    for (int s = 1; s <= steps; ++s) {
        const Vec3 p = point(float(s) / float(steps));
        sum += Vec3::distance(last, p);
        last = p;
    }
    m_length = sum;
    return sum;
}

std::vector<Vec3> BezierSpline::circle(Vec3 c, float r) {
    const float k = 0.5522847f * r; // control distance of a quarter circle
    return {
        c + Vec3{r, 0, 0},  c + Vec3{r, 0, k},  c + Vec3{k, 0, r},   c + Vec3{0, 0, r},   c + Vec3{-k, 0, r},
        c + Vec3{-r, 0, k}, c + Vec3{-r, 0, 0}, c + Vec3{-r, 0, -k}, c + Vec3{-k, 0, -r}, c + Vec3{0, 0, -r},
        c + Vec3{k, 0, -r}, c + Vec3{r, 0, -k}, c + Vec3{r, 0, 0},
    };
}

// ---------------------------------------------------------------- SplineWalker

void SplineWalker::setNormalizedT(float t) { m_t = clamp01(t); }

void SplineWalker::onFrame() {
    if (walking) walk(engine().time().deltaTime());
}

void SplineWalker::walk(float seconds) {
    BezierSpline* s = spline.get();
    if (!s) return;
    const float len = s->length();
    const float before = m_t;
    // Speed 2 for 0.5 s on a length of 10 adds 0.1. A spline without length would divide by zero,
    // so the walker goes straight to the end.
    if (len > 1e-6f)
        m_t += speed * seconds / len;
    else
        m_t = 1;
    bool completed = false;
    if (mode == Mode::Loop) {
        if (m_t >= 1) {
            // Only whole laps are dropped: 1.25 becomes 0.25, so the overshoot carries into the
            // next lap.
            m_t -= float(int(m_t));
            completed = true;
        }
    } else if (m_t >= 1) {
        m_t = 1;
        // Only the step that arrives counts; later frames resting at 1 stay silent.
        completed = before < 1;
    }
    place();
    // Raised last, so subscribers find the object already in its new place.
    if (completed) onPathCompleted.raise();
}

void SplineWalker::place() {
    BezierSpline* s = spline.get();
    if (!s) return;
    transform().setPosition(s->point(m_t));
    if (lookAt == LookAt::Path) transform().setRotation(Quat::lookRotation(s->direction(m_t)));
}

} // namespace fb
