/*
 * Moves a content rectangle inside a view by dragging, wheel, scrollbars or code, all of which end
 * up writing the content's anchoredPosition. The geometry step expresses both boxes in the view's
 * frame, and the bounds check and normalized position are derived from it. Pointer handlers act at
 * once, while the late frame step runs glide and spring-back, samples the drag speed and then
 * updates the scrollbars. Velocity is shared state: wheel and direct positioning clear it, and a
 * drag leaves it behind for the glide.
 */
#include "engine/ui/scroll_view.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"

namespace fb::ui {

RectTransform* ScrollView::view() const {
    if (RectTransform* v = viewport.get()) return v;
    // Without a separate viewport, the element's own rectangle serves as the view.
    return get<RectTransform>();
}

bool ScrollView::geometry(Bounds2& vb, Bounds2& cb) const {
    RectTransform* v = view();
    RectTransform* c = content.get();
    if (!v || !c) return false;
    auto vr = v->resolve(), cr = c->resolve();
    Affine2 toView = vr.matrix.inverse() * cr.matrix;
    // Two opposite corners describe the box as long as the content is not turned relative to the
    // view.
    Vec2 p0 = toView.apply(cr.rect.min()), p1 = toView.apply(cr.rect.max());
    vb = {vr.rect.min(), vr.rect.max()};
    cb = {{std::min(p0.x, p1.x), std::min(p0.y, p1.y)}, {std::max(p0.x, p1.x), std::max(p0.y, p1.y)}};
    // Content smaller than the view behaves as if grown to the view's size about its pivot.
    for (int a = 0; a < 2; ++a) {
        float cs = a ? cb.size().y : cb.size().x, vs = a ? vb.size().y : vb.size().x;
        if (cs < vs) {
            // The pivot decides where short content rests: 60 in a view of 100 with pivot y = 1
            // grows by 40 at the bottom, so it stays at the top. Afterwards the content is at
            // least as large as the view on both axes, and the bounds check relies on that.
            float piv = a ? c->pivot.y : c->pivot.x, diff = vs - cs;
            (a ? cb.min.y : cb.min.x) -= diff * piv;
            (a ? cb.max.y : cb.max.x) += diff * (1.0f - piv);
        }
    }
    return true;
}

// How far the content must move to be back in bounds after moving by `delta`.
Vec2 ScrollView::offsetFor(Vec2 delta) const {
    Bounds2 vb, cb;
    Vec2 off;
    if (movementType == Movement::Unrestricted || !geometry(vb, cb)) return off;
    cb.min += delta;
    cb.max += delta;
    if (horizontal) {
        // At most one edge can be inside the view, because the content is never smaller than it
        // here. A content edge 30 right of the view's left edge gives -30.
        if (cb.min.x > vb.min.x)
            off.x = vb.min.x - cb.min.x;
        else if (cb.max.x < vb.max.x)
            off.x = vb.max.x - cb.max.x;
    }
    if (vertical) {
        if (cb.max.y < vb.max.y)
            off.y = vb.max.y - cb.max.y;
        else if (cb.min.y > vb.min.y)
            off.y = vb.min.y - cb.min.y;
    }
    return off;
}

void ScrollView::setContentPosition(Vec2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    // A locked axis keeps its present value. Bounds are not checked here; callers add the
    // correction from offsetFor themselves.
    if (!horizontal) p.x = c->anchoredPosition.x;
    if (!vertical) p.y = c->anchoredPosition.y;
    c->anchoredPosition = p;
}

Vec2 ScrollView::normalizedPosition() const {
    Bounds2 vb, cb;
    if (!geometry(vb, cb)) return {};
    Vec2 n;
    for (int a = 0; a < 2; ++a) {
        float cs = a ? cb.size().y : cb.size().x, vs = a ? vb.size().y : vb.size().x;
        float cmin = a ? cb.min.y : cb.min.x, vmin = a ? vb.min.y : vb.min.x;
        // 0 shows the left or bottom end, 1 the right or top. Content 300 in a view of 100,
        // starting 50 before it, gives 50 / 200 = 0.25. The value leaves 0 to 1 while the content
        // is pulled out of bounds, and is 0 when everything fits.
        float v = cs - vs > 0.001f ? (vmin - cmin) / (cs - vs) : 0.0f;
        (a ? n.y : n.x) = v;
    }
    return n;
}

void ScrollView::setAxis(int axis, float v) {
    // Pending layout must run first, since a fitted content may not have its final size yet and
    // the scroll range depends on it.
    UiSystem::of(engine()).layoutNow();
    Bounds2 vb, cb;
    if (!geometry(vb, cb)) return;
    float cs = axis ? cb.size().y : cb.size().x, vs = axis ? vb.size().y : vb.size().x;
    float cmin = axis ? cb.min.y : cb.min.x, vmin = axis ? vb.min.y : vb.min.x;
    // Inverse of normalizedPosition: with 200 to scroll, v = 1 puts the content's start 200 before
    // the view's. `v` is not clamped.
    float want = vmin - v * std::max(0.0f, cs - vs);
    RectTransform* c = content.get();
    Vec2 p = c->anchoredPosition;
    (axis ? p.y : p.x) += want - cmin;
    c->anchoredPosition = p;
    // Stops a running glide from carrying the content away from the requested position.
    m_velocity = {};
}

void ScrollView::setNormalizedPosition(Vec2 n) {
    setAxis(0, n.x);
    setAxis(1, n.y);
}

void ScrollView::onStart() {
    // The view needs a mask to hide content beyond its edges; one that is already there is kept.
    if (RectTransform* v = view(); v && !v->object().get<RectMask>()) v->object().add<RectMask>();
}

void ScrollView::linkScrollbars(bool on) {
    // Unsubscribes from the bars actually linked, because the public fields may already point to
    // others. Doing this first also prevents a double subscription when linking again.
    if (Scrollbar* s = m_linkedH.get()) s->onValueChanged.unsubscribe(this);
    if (Scrollbar* s = m_linkedV.get()) s->onValueChanged.unsubscribe(this);
    m_linkedH.reset();
    m_linkedV.reset();
    if (!on) return;
    m_linkedH = horizontalScrollbar;
    m_linkedV = verticalScrollbar;
    if (Scrollbar* s = m_linkedH.get())
        s->onValueChanged.subscribe(this, [this](float v) {
            // While syncScrollbars writes to the bars, their events are ignored; otherwise the
            // view's own update would come back as a scroll command.
            if (!m_syncing) setHorizontalNormalizedPosition(v);
        });
    if (Scrollbar* s = m_linkedV.get())
        s->onValueChanged.subscribe(this, [this](float v) {
            if (!m_syncing) setVerticalNormalizedPosition(v);
        });
}

void ScrollView::onEnable() { linkScrollbars(true); }
void ScrollView::onDisable() {
    linkScrollbars(false);
    // A drag cut short by disabling must not resume when the view is enabled again.
    m_dragging = false;
}

void ScrollView::syncScrollbars() {
    // Picks up scrollbars that were assigned or replaced after enabling.
    if (m_linkedH != horizontalScrollbar || m_linkedV != verticalScrollbar) linkScrollbars(true);
    Bounds2 vb, cb;
    if (!geometry(vb, cb)) return;
    Vec2 n = normalizedPosition();
    m_syncing = true;
    if (Scrollbar* s = horizontalScrollbar.get()) {
        // The handle shows the visible share: a view of 100 on content of 400 gives 0.25.
        s->setSize(cb.size().x > 0 ? clamp01(vb.size().x / cb.size().x) : 1);
        s->setValue(n.x);
    }
    if (Scrollbar* s = verticalScrollbar.get()) {
        s->setSize(cb.size().y > 0 ? clamp01(vb.size().y / cb.size().y) : 1);
        s->setValue(n.y);
    }
    // Cleared before the event below, so a listener that moves a scrollbar still gets through.
    m_syncing = false;
    if (n != m_lastNormalized) {
        // A stored x below -0.5 counts as no position yet; that pass records the position without
        // raising the event.
        bool first = m_lastNormalized.x < -0.5f;
        m_lastNormalized = n;
        if (!first) onValueChanged.raise(n);
    }
}

void ScrollView::onLateFrame() {
    RectTransform* c = content.get();
    if (!c) return;
    // Unscaled time keeps scrolling alive when game time is slowed or paused.
    float dt = engine().time().unscaledDeltaTime();
    Vec2 pos = c->anchoredPosition;
    if (!m_dragging && dt > 0) {
        Vec2 off = offsetFor({});
        if (off != Vec2{} || m_velocity != Vec2{}) {
            for (int a = 0; a < 2; ++a) {
                float& p = a ? pos.y : pos.x;
                float& v = a ? m_velocity.y : m_velocity.x;
                float o = a ? off.y : off.x;
                if (movementType == Movement::Elastic && o != 0) {
                    // Out of bounds, the spring takes over this axis and steers towards the
                    // nearest valid position, starting from the current velocity.
                    p = smoothDamp(p, p + o, v, elasticity, dt);
                    if (std::fabs(v) < 1) v = 0;
                } else if (inertia) {
                    // The power makes the decay independent of frame rate: at a rate of 0.25, half
                    // the speed is left after half a second, however many frames that took. Below
                    // 1 unit per second it is set to 0 so that the glide ends.
                    v *= std::pow(decelerationRate, dt);
                    if (std::fabs(v) < 1) v = 0;
                    p += v * dt;
                } else {
                    v = 0;
                }
            }
            setContentPosition(pos);
            if (movementType == Movement::Clamped) {
                // Measured again after the move, since the glide may have just crossed a bound.
                Vec2 o = offsetFor({});
                if (o != Vec2{}) setContentPosition(c->anchoredPosition + o);
            }
        }
    }
    if (m_dragging && inertia && dt > 0) {
        Vec2 v = (c->anchoredPosition - m_prevPosition) / dt;
        // Blends towards the latest drag speed, by 20% at dt = 0.02. Holding the pointer still
        // lets the value fade, so releasing after a pause does not fling the content.
        m_velocity = Vec2::lerp(m_velocity, v, dt * 10);
    }
    // Updated on idle frames too, so the first sample of a drag covers one frame's movement, not
    // the distance since the last drag.
    m_prevPosition = c->anchoredPosition;
    syncScrollbars();
}

void ScrollView::onScroll(const PointerEvent& e) {
    RectTransform* c = content.get();
    if (!c) return;
    Vec2 d = e.scrollDelta;
    // A view with one free axis accepts the wheel's other axis when that is the stronger one.
    if (vertical && !horizontal && std::fabs(d.x) > std::fabs(d.y)) d = {0, d.x};
    if (horizontal && !vertical && std::fabs(d.y) > std::fabs(d.x)) d = {d.y, 0};
    // y is negated, so a positive wheel step lowers the content and reveals what is above: step 1
    // at sensitivity 20 moves it by -20.
    Vec2 p = c->anchoredPosition + Vec2(d.x, -d.y) * scrollSensitivity;
    setContentPosition(p);
    if (movementType != Movement::Unrestricted) {
        Vec2 o = offsetFor({});
        // Elastic views are held to their bounds here as well; stretching is left to dragging.
        if (o != Vec2{}) setContentPosition(c->anchoredPosition + o);
    }
    m_velocity = {};
}

void ScrollView::onInitializeDrag(const PointerEvent&) { m_velocity = {}; }

void ScrollView::onBeginDrag(const PointerEvent& e) {
    RectTransform* v = view();
    RectTransform* c = content.get();
    if (!v || !c) return;
    m_dragging = true;
    // Taken in the view's frame, which stays put while the content moves under the pointer.
    m_pointerStart = v->screenToLocal(e.position);
    m_contentStart = c->anchoredPosition;
}

void ScrollView::onDrag(const PointerEvent& e) {
    RectTransform* v = view();
    RectTransform* c = content.get();
    if (!m_dragging || !v || !c) return;
    // Computed from the start of the drag instead of step by step, so errors do not add up and the
    // content stays tied to the pointer after an overshoot.
    Vec2 p = m_contentStart + (v->screenToLocal(e.position) - m_pointerStart);
    // offsetFor starts from the current geometry, hence the difference to the present position.
    Vec2 off = offsetFor(p - c->anchoredPosition);
    if (movementType == Movement::Clamped) {
        p += off;
    } else if (movementType == Movement::Elastic) {
        Bounds2 vb, cb;
        geometry(vb, cb);
        auto rubber = [](float over, float viewSize) {
            if (viewSize <= 0) return 0.0f;
            // Resistance grows with distance and never lets the overshoot reach the view's size:
            // 100 past the edge of a view of 200 shows as about 43.
            return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * sign(over);
        };
        // Adding `off` lands exactly on the bound; subtracting the damped amount moves back out in
        // the direction of the pull.
        if (off.x != 0) p.x = p.x + off.x - rubber(off.x, vb.size().x);
        if (off.y != 0) p.y = p.y + off.y - rubber(off.y, vb.size().y);
    }
    setContentPosition(p);
}

// The velocity is kept, so the next late frame continues with glide or spring-back.
void ScrollView::onEndDrag(const PointerEvent&) { m_dragging = false; }

} // namespace fb::ui
