// A cubic Bézier spline (a chain of cubic curves) and a walker that moves
// its object along one at a set speed.
//
//     auto& spline = o.add<BezierSpline>();
//     spline.points = {p0, c0, c1, p1, c2, c3, p2};   // 3 * curves + 1, in local space
//     auto& walker = machine.add<SplineWalker>();
//     walker.spline = &spline;
//     walker.speed = 2;                                 // world units per second
//     walker.onPathCompleted.subscribe(this, [this] { nextPath(); });
//
// Contracts
//  - Points are in the spline object's local space; `point(t)` and
//    `direction(t)` answer in world space. t runs 0 .. 1 over the whole chain,
//    each curve taking an equal share; t is clamped. Fewer than four points
//    make no curve: the spline answers its first point (or its object's
//    position) and the direction +z.
//  - `length()` is measured by sampling and cached; change `points` through
//    `setPoints` (or call `invalidate()`) so the cache follows.
//  - The walker advances t by speed * frame time / length in `onFrame` while
//    `walking`, puts its object at `point(t)` and turns it as `lookAt` says.
//    `walk(seconds)` does the same step on demand (for subclasses that decide
//    when to move). With `Mode::Once`, reaching t = 1 stops there and raises
//    `onPathCompleted` once per arrival; `Mode::Loop` wraps t and raises it
//    on every lap. Without a spline nothing moves.
//  - Nothing allocates once the spline's points are set.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

#include <vector>

namespace fb {

class BezierSpline : public Component {
  public:
    std::vector<Vec3> points;

    void setPoints(std::vector<Vec3> p) {
        points = std::move(p);
        invalidate();
    }
    void invalidate() { m_length = -1; }
    int curveCount() const { return points.size() < 4 ? 0 : int((points.size() - 1) / 3); }

    Vec3 localPoint(float t) const;
    Vec3 point(float t) const;
    /// The unit tangent at t, in world space.
    Vec3 direction(float t) const;
    float length() const;

    /// A closed ring of four curves (a circle to within 0.03 %) of `radius`
    /// about `centre`, in the xz plane, starting at +x and running towards +z
    /// (counter-clockwise seen from above).
    static std::vector<Vec3> circle(Vec3 centre, float radius);

  private:
    /// The curve holding t and t within it.
    int curveAt(float& t) const;
    mutable float m_length = -1;
};

class SplineWalker : public Component {
  public:
    enum class LookAt { None, Path };
    enum class Mode { Once, Loop };

    Ref<BezierSpline> spline;
    float speed = 1; // world units per second
    LookAt lookAt = LookAt::None;
    Mode mode = Mode::Once;
    bool walking = true; // moves in onFrame
    Event<> onPathCompleted;

    float normalizedT() const { return m_t; }
    void setNormalizedT(float t);
    bool atEnd() const { return m_t >= 1; }

    void onFrame() override;
    /// Advances by `seconds` of travel and places the object.
    void walk(float seconds);
    /// Places the object at the current t.
    void place();

  private:
    float m_t = 0;
};

} // namespace fb
