/*
 * Computes where an element lies and how its own frame maps to screen pixels. Resolving climbs to
 * the nearest parent rectangle or root canvas, then applies anchors, pivot and Transform on the
 * way back down. The screen queries are built on that result and cache nothing, so each call walks
 * the chain again. The setters merely translate edges and insets into the stored anchors,
 * sizeDelta and anchoredPosition.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"

#include <cstdio>

namespace fb::ui {

Affine2 Affine2::inverse() const {
    float det = a * d - b * c;
    // A map that flattens the plane, such as one with zero scale, has no inverse; the result then
    // sends every point to (0, 0).
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine2 Affine2::trs(Vec2 t, float deg, Vec2 s) {
    float r = deg * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
    // Scales first, then turns, then moves: with 90 degrees and scale (2, 1), the point (1, 0)
    // goes to (0, 2) plus `t`.
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

void RectTransform::setOffsetMin(Vec2 v) {
    Vec2 offset = v - offsetMin();
    sizeDelta -= offset;
    // Moving the pivot by the share (1 - pivot) holds the upper-right edge. With size 100, a
    // centred pivot and position 0, raising the minimum from -50 to -30 gives size 80 and position
    // 10, so the maximum stays 50.
    anchoredPosition += Vec2::scale(offset, Vec2(1, 1) - pivot);
}

void RectTransform::setOffsetMax(Vec2 v) {
    Vec2 offset = v - offsetMax();
    sizeDelta += offset;
    anchoredPosition += Vec2::scale(offset, pivot);
}

void RectTransform::stretch(Vec2 insetMin, Vec2 insetMax) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {-(insetMin.x + insetMax.x), -(insetMin.y + insetMax.y)};
    // Depends on the current pivot, so set the pivot first. Insets 10 and 30 with pivot 0.5 give
    // sizeDelta -40 and position -10, which puts the edges at 10 and -30 from their anchors.
    anchoredPosition = {insetMin.x - (insetMin.x + insetMax.x) * pivot.x,
                        insetMin.y - (insetMin.y + insetMax.y) * pivot.y};
}

void RectTransform::place(Vec2 anchor, Vec2 size, Vec2 position, Vec2 pivot_) {
    anchorMin = anchorMax = anchor;
    // A negative x alone selects the anchor as pivot; y is not looked at.
    pivot = pivot_.x < 0 ? anchor : pivot_;
    sizeDelta = size;
    anchoredPosition = position;
}

namespace {
RectTransform::Resolved screenResolved(Engine& e, float scale) {
    // At scale 2 a 1920x1080 screen is 960x540 canvas units, and the matrix multiplies them back
    // to pixels.
    Vec2 size{float(e.screen().width) / scale, float(e.screen().height) / scale};
    return {Rect(0, 0, size.x, size.y), Affine2::scale(scale)};
}
} // namespace

RectTransform::Resolved RectTransform::resolveIn(const Resolved& parent) const {
    const Rect& pr = parent.rect;
    Vec2 aMin{pr.x + pr.width * anchorMin.x, pr.y + pr.height * anchorMin.y};
    Vec2 aMax{pr.x + pr.width * anchorMax.x, pr.y + pr.height * anchorMax.y};
    Vec2 size = aMax - aMin + sizeDelta;
    Vec2 pivotPos = aMin + Vec2::scale(aMax - aMin, pivot) + anchoredPosition;
    const Transform& t = object().transform();
    Vec3 lp = t.localPosition(), ls = t.localScale();
    const Quat q = t.localRotation();
    float rz =
        q.x == 0 && q.y == 0 && q.z == 0 ? 0.0f : t.localEulerAngles().z; // unturned: skip the trigonometry
    Resolved r;
    // The pivot is the origin of the own frame, which is why rotation and scale in the matrix act
    // about it. A 100x40 element with pivot (0, 1) gets the rectangle (0, -40, 100, 40).
    r.rect = Rect(-size.x * pivot.x, -size.y * pivot.y, size.x, size.y);
    r.matrix = parent.matrix * Affine2::trs(pivotPos + lp.xy(), rz, {ls.x, ls.y});
    return r;
}

RectTransform::Resolved RectTransform::resolve() const {
    // A root canvas is the screen itself, so its own anchors and Transform are ignored.
    if (auto* c = object().get<Canvas>(); c && c->isRoot()) return screenResolved(engine(), c->scaleFactor());
    for (SceneObject* o = object().parent(); o; o = o->parent()) {
        // The nearest RectTransform ends the walk and resolves the rest itself. Objects in between
        // that have neither component are skipped, and their Transforms do not count.
        if (auto* rt = o->get<RectTransform>()) return resolveIn(rt->resolve());
        if (auto* c = o->get<Canvas>(); c && c->isRoot())
            return resolveIn(screenResolved(engine(), c->scaleFactor()));
    }
    return resolveIn(screenResolved(engine(), 1));
}

Rect RectTransform::rect() const { return resolve().rect; }
Affine2 RectTransform::localToScreen() const { return resolve().matrix; }

Rect RectTransform::screenRect() const {
    Resolved r = resolve();
    // All four corners are needed, since any of them can be outermost once the element is turned.
    Vec2 p[4] = {r.matrix.apply(r.rect.min()), r.matrix.apply({r.rect.x + r.rect.width, r.rect.y}),
                 r.matrix.apply(r.rect.max()), r.matrix.apply({r.rect.x, r.rect.y + r.rect.height})};
    Vec2 lo = p[0], hi = p[0];
    for (auto& q : p) {
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    return Rect::minMax(lo.x, lo.y, hi.x, hi.y);
}

Vec2 RectTransform::screenCenter() const {
    Resolved r = resolve();
    return r.matrix.apply(r.rect.center());
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
    Resolved r = resolve();
    // Testing in the own frame keeps the answer exact for turned elements, where the bounding box
    // would be too large.
    Vec2 l = r.matrix.inverse().apply(screen);
    return l.x >= r.rect.x && l.x <= r.rect.x + r.rect.width && l.y >= r.rect.y &&
           l.y <= r.rect.y + r.rect.height;
}

Vec2 RectTransform::screenToLocal(Vec2 screen) const { return localToScreen().inverse().apply(screen); }

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (auto* c = o->get<Canvas>()) found = c;
    return found;
}

} // namespace fb::ui
