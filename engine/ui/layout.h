// Layout groups: place the children of an element in a column, a row or a grid.
//
//     auto& list = content.add<ui::VerticalLayoutGroup>();
//     list.spacing = 12;
//     list.padding = {16, 16, 16, 16};
//     list.controlChildWidth = true;   // children span the width
//     list.fitContent = true;          // the element grows to hold them (scroll content)
//
// Contracts
//  - The UI system applies every enabled group each frame before its children
//    are resolved (parents first). A disabled group leaves the children where
//    they are.
//  - Children taken: active ones with a RectTransform, in sibling order, except
//    those with an enabled LayoutElement whose `ignoreLayout` is set.
//  - Each placed child gets its anchors and pivot-relative position set from
//    the group's upper-left corner; its size is kept unless the group controls
//    it. Controlled sizes fill the inner width/height (a LayoutElement's
//    preferred size wins; the rest share what is left).
//  - `childAlignment` places the block of children inside the padded box.
//  - `fitContent` sets the element's own size along the layout direction (both
//    for grids' rows) to hold its children, keeping its pivot still.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"

#include <vector>

namespace fb::ui {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutElement : public Component {
  public:
    bool ignoreLayout = false;
    float preferredWidth = -1; // < 0: none
    float preferredHeight = -1;
};

class LayoutGroup : public Component {
  public:
    Padding padding;
    Alignment childAlignment = Alignment::UpperLeft;
    bool fitContent = false;

    /// Places the children inside `self`'s rectangle (its own frame). Returns
    /// true when it changed `self`'s own size (fitContent).
    virtual bool apply(RectTransform& self, const Rect& selfRect) = 0;

  protected:
    void gatherChildren();
    static void placeChild(RectTransform& c, float x, float yFromTop, float w, float h);
    static bool fitHeight(RectTransform& self, const Rect& selfRect, float height);
    static bool fitWidth(RectTransform& self, const Rect& selfRect, float width);
    std::vector<RectTransform*> m_children;
};

class LinearLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;
    bool controlChildWidth = false;
    bool controlChildHeight = false;

  protected:
    bool applyLinear(RectTransform& self, const Rect& selfRect, bool vertical);
};

class VerticalLayoutGroup : public LinearLayoutGroup {
  public:
    bool apply(RectTransform& self, const Rect& r) override { return applyLinear(self, r, true); }
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
  public:
    bool apply(RectTransform& self, const Rect& r) override { return applyLinear(self, r, false); }
};

class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    bool apply(RectTransform& self, const Rect& r) override;
};

} // namespace fb::ui
