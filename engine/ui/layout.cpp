/*
 * Places children by rewriting their anchors, size and position each time a group is applied. A
 * group first gathers the children that take part, then measures the block they form, optionally
 * resizes itself to hold it, and finally places them one by one. Positions are measured from the
 * padded upper-left corner with y running downwards. The returned flag tells the caller that the
 * group's own rectangle has changed.
 */
#include "engine/ui/layout.h"

namespace fb::ui {

void LayoutGroup::gatherChildren() {
    // The list is rebuilt on every apply, so pointers to children removed since the last pass are
    // not reused.
    m_children.clear();
    for (Transform* t : transform().children()) {
        SceneObject& o = t->object();
        if (!o.activeInHierarchy() || o.destroyed()) continue;
        auto* rt = o.get<RectTransform>();
        if (!rt) continue;
        // A disabled LayoutElement has no say, so its child is laid out like the others.
        if (auto* le = o.get<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
        m_children.push_back(rt);
    }
}

void LayoutGroup::placeChild(RectTransform& c, float x, float y, float w, float h) {
    c.anchorMin = c.anchorMax = {0, 1};
    c.sizeDelta = {w, h};
    // Converts the upper-left corner into a pivot position, negating y because anchored positions
    // run upwards. With x = 10, y = 20, a size of 100x40 and a centred pivot, this gives (60,
    // -40).
    c.anchoredPosition = {x + w * c.pivot.x, -(y + h * (1.0f - c.pivot.y))};
}

bool LayoutGroup::fitHeight(RectTransform& self, const Rect& r, float height) {
    // The part of the height that comes from the anchors. Resolved height 500 with sizeDelta -100
    // means a span of 600, so fitting 450 needs -150. `r` must have been resolved with the current
    // sizeDelta, or the span is wrong.
    float span = r.height - self.sizeDelta.y;
    float sd = height - span;
    // The tolerance keeps rounding noise from being reported as a new size on every frame.
    if (std::fabs(sd - self.sizeDelta.y) < 1e-3f) return false;
    self.sizeDelta.y = sd;
    return true;
}

bool LayoutGroup::fitWidth(RectTransform& self, const Rect& r, float width) {
    // Same split as in fitHeight, along x.
    float span = r.width - self.sizeDelta.x;
    float sd = width - span;
    if (std::fabs(sd - self.sizeDelta.x) < 1e-3f) return false;
    self.sizeDelta.x = sd;
    return true;
}

bool LinearLayoutGroup::applyLinear(RectTransform& self, const Rect& r, bool vertical) {
    gatherChildren();
    const int n = int(m_children.size());
    const float innerW = r.width - padding.left - padding.right;
    const float innerH = r.height - padding.top - padding.bottom;
    const float along = vertical ? innerH : innerW, across = vertical ? innerW : innerH;
    const bool controlAlong = vertical ? controlChildHeight : controlChildWidth;
    const bool controlAcross = vertical ? controlChildWidth : controlChildHeight;

    // Sizes along the layout direction; controlled ones without a preference share the rest.
    float fixed = 0;
    int shared = 0;
    auto preferred = [&](RectTransform* c) {
        auto* le = c->get<LayoutElement>();
        // A negative result means no preference, matching the default of the preferred sizes.
        if (!le || !le->enabled()) return -1.0f;
        return vertical ? le->preferredHeight : le->preferredWidth;
    };
    for (auto* c : m_children) {
        float p = preferred(c);
        if (controlAlong && p < 0)
            ++shared;
        else
            fixed += controlAlong ? p : (vertical ? c->rect().height : c->rect().width);
    }
    const float gaps = spacing * float(std::max(0, n - 1));
    // With 500 along, spacing 10 and three controlled children, one preferring 200, the other two
    // get (500 - 20 - 200) / 2 = 140 each. When the fixed sizes already overflow, the share is 0,
    // not negative.
    const float share = shared > 0 ? std::max(0.0f, (along - gaps - fixed) / float(shared)) : 0;
    float total = gaps;
    for (auto* c : m_children) {
        float p = preferred(c);
        total += controlAlong ? (p < 0 ? share : p) : (vertical ? c->rect().height : c->rect().width);
    }
    bool resized = false;
    if (fitContent) {
        resized = vertical ? fitHeight(self, r, total + padding.top + padding.bottom)
                           : fitWidth(self, r, total + padding.left + padding.right);
    }
    // A fitted group has no spare room along its direction, so the offset becomes 0. It uses
    // `total` because `r` still holds the size from before the resize.
    const float alongSpace = fitContent ? total : along;
    // The vertical factor is flipped because positions are counted from the top.
    const float alongAlign = vertical ? 1.0f - alignY(childAlignment) : alignX(childAlignment);
    const float acrossAlign = vertical ? alignX(childAlignment) : 1.0f - alignY(childAlignment);
    // Negative when the children overflow: 300 in a space of 200, centred, starts at -50 and
    // spills out equally at both ends.
    float pos = (alongSpace - total) * alongAlign;
    for (auto* c : m_children) {
        Rect cr = c->rect();
        float p = preferred(c);
        float sAlong = controlAlong ? (p < 0 ? share : p) : (vertical ? cr.height : cr.width);
        // A controlled child spans the full inner extent, which leaves its alignment offset at 0.
        float sAcross = controlAcross ? across : (vertical ? cr.width : cr.height);
        float off = (across - sAcross) * acrossAlign;
        if (vertical)
            placeChild(*c, padding.left + off, padding.top + pos, sAcross, sAlong);
        else
            placeChild(*c, padding.left + pos, padding.top + off, sAlong, sAcross);
        pos += sAlong + spacing;
    }
    return resized;
}

bool GridLayoutGroup::apply(RectTransform& self, const Rect& r) {
    gatherChildren();
    const int n = int(m_children.size());
    const float innerW = r.width - padding.left - padding.right;
    const float innerH = r.height - padding.top - padding.bottom;
    int cols = 1, rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cols = std::max(1, constraintCount);
        // Division rounded up, so a partly filled last row counts.
        rows = std::max(1, (n + cols - 1) / cols);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        cols = std::max(1, (n + rows - 1) / rows);
    } else {
        // One spacing is added because n columns have just n - 1 gaps: width 320, cells of 100 and
        // spacing 10 give 330 / 110 = 3. The small extra stops rounding from losing a column that
        // fits exactly.
        cols = std::max(1, int(std::floor((innerW + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
        rows = std::max(1, (n + cols - 1) / cols);
    }
    // With fewer children than columns, just the occupied columns are aligned, so two cells in a
    // five-column grid can still be centred.
    int usedCols = std::min(cols, std::max(1, n));
    float blockW = float(usedCols) * cellSize.x + float(usedCols - 1) * spacing.x;
    float blockH = float(rows) * cellSize.y + float(rows - 1) * spacing.y;
    bool resized = fitContent && fitHeight(self, r, blockH + padding.top + padding.bottom);
    float availH = fitContent ? blockH : innerH;
    float x0 = padding.left + (innerW - blockW) * alignX(childAlignment);
    float y0 = padding.top + (availH - blockH) * (1.0f - alignY(childAlignment));
    for (int i = 0; i < n; ++i) {
        // A fixed row count fills column by column, the other modes row by row. Child 5 lands in
        // column 2, row 1 with two rows, but in column 1, row 2 with two columns.
        int cx = constraint == Constraint::FixedRowCount ? i / rows : i % cols;
        int cy = constraint == Constraint::FixedRowCount ? i % rows : i / cols;
        placeChild(*m_children[size_t(i)], x0 + float(cx) * (cellSize.x + spacing.x),
                   y0 + float(cy) * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
    }
    return resized;
}

} // namespace fb::ui
