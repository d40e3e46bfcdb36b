// RectTransform: the rectangle of a user-interface element, placed inside the
// rectangle of its parent by anchors, a pivot and offsets.
//
//     auto& rt = o.add<ui::RectTransform>();
//     rt.anchorMin = {0, 1}; rt.anchorMax = {1, 1};   // stretch along the top
//     rt.pivot = {0.5f, 1};
//     rt.sizeDelta = {-40, 120};                       // 20 in from each side, 120 tall
//     rt.anchoredPosition = {0, -20};
//
// Contracts
//  - Units are canvas units: screen pixels divided by the canvas's scale
//    factor (see canvas.h). The parent rectangle is that of the nearest
//    ancestor with a RectTransform; a root Canvas's rectangle is the whole
//    screen. A RectTransform with no canvas above it resolves against the
//    screen at scale 1 (and is not drawn).
//  - The anchor corners are parentMin + parentSize * anchorMin/Max. The size is
//    (anchorMax corner - anchorMin corner) + sizeDelta. The pivot sits at the
//    pivot point of the anchor box plus anchoredPosition.
//  - offsetMin / offsetMax are the distances of the lower-left and upper-right
//    edges from their anchor corners; setting one keeps the other edge where it is.
//  - The Transform of the same object adds to the placement: its local position
//    (x, y) moves the element in canvas units, its local rotation about z turns
//    it about the pivot, its local scale (x, y) scales it about the pivot. Tweens
//    of the Transform therefore move UI elements too.
//  - `screenRect()` and `containsScreenPoint()` resolve the parent chain on the
//    spot, so they are correct right after any change.
#pragma once

#include "engine/core/component.h"

#include <string>

namespace fb::ui {

class Canvas;

/// A 2D affine map: p' = (a x + c y + tx, b x + d y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine2 inverse() const;
    static Affine2 translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 scale(float s) { return {s, 0, 0, s, 0, 0}; }
    /// Translation, rotation (degrees, counter-clockwise) and scale.
    static Affine2 trs(Vec2 t, float deg, Vec2 s);
};

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};

    Vec2 offsetMin() const { return anchoredPosition - Vec2::scale(sizeDelta, pivot); }
    Vec2 offsetMax() const { return anchoredPosition + Vec2::scale(sizeDelta, Vec2(1, 1) - pivot); }
    void setOffsetMin(Vec2 v);
    void setOffsetMax(Vec2 v);
    /// Stretches to the parent with the given insets (left, bottom) and (right, top).
    void stretch(Vec2 insetMin = {}, Vec2 insetMax = {});
    /// Sets anchors and pivot to one point of the parent and the size.
    void place(Vec2 anchor, Vec2 size, Vec2 position = {}, Vec2 pivot_ = {-1, -1});

    /// The rectangle in its own frame (origin at the pivot), canvas units.
    Rect rect() const;
    /// Own frame to screen pixels.
    Affine2 localToScreen() const;
    /// Bounding box of the rectangle on screen, in pixels.
    Rect screenRect() const;
    Vec2 screenCenter() const;
    bool containsScreenPoint(Vec2 screen) const;
    /// Screen pixels to the own frame.
    Vec2 screenToLocal(Vec2 screen) const;
    /// The canvas this element draws in (nullptr when none).
    Canvas* canvas() const;

    // ---- used by the UI system's top-down pass
    struct Resolved {
        Rect rect;      // own frame
        Affine2 matrix; // own frame to screen pixels
    };
    /// Resolves against the parent's resolved rectangle.
    Resolved resolveIn(const Resolved& parent) const;
    /// Resolves through the whole parent chain.
    Resolved resolve() const;
};

} // namespace fb::ui
