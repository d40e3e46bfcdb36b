// Rectangle layout, canvas scaling, draw order and layout groups.
#include "tests/engine/ui/ui_test_util.h"

#include <gtest/gtest.h>

namespace fb::ui {
namespace {

using fb::test::TestEngine;
using test::box;
using test::pixelCanvas;

// Checks where UI elements end up on screen, in pixels with y growing upward from the lower-left
// corner. A test builds its scene in the lambda given to TestEngine, finds elements again by name,
// and compares their screen rectangles with values worked out by hand, within 0.01. Transform and
// scaler tests read rectangles straight after the build, while the draw order and layout group
// tests step the engine first, because the draw list and the children's places are read as a frame
// leaves them. The group tests share a scene builder and a lookup that must agree on child names.
void expectRect(Rect a, Rect b) {
    EXPECT_NEAR(a.x, b.x, 0.01f);
    EXPECT_NEAR(a.y, b.y, 0.01f);
    EXPECT_NEAR(a.width, b.width, 0.01f);
    EXPECT_NEAR(a.height, b.height, 0.01f);
}

TEST(RectTransform, AnchorsPivotAndOffsetsResolveThroughParents) {
    TestEngine t([](Scene& s) {
        SceneObject& c = pixelCanvas(s);
        auto& panel = createElement(c, "Panel");
        panel.stretch({100, 50}, {100, 50}); // 1080 x 620 at (100, 50)
        auto& top = createElement(panel.object(), "TopBar");
        top.anchorMin = {0, 1};
        top.anchorMax = {1, 1};
        top.pivot = {0.5f, 1};
        // Across stretched anchors sizeDelta is added to the parent's width, 1080 - 20 = 1060; on
        // y the anchors coincide, so 80 is the height itself. The top pivot puts the upper edge at
        // 670 - 10 = 660, hence the bottom at 580.
        top.sizeDelta = {-20, 80};
        top.anchoredPosition = {0, -10};
        auto& corner = createElement(top.object(), "Corner");
        // No pivot is passed, and the expected rectangle needs it to match the anchor (1, 0): the
        // right edge is 5 left of the bar's 1170, the bottom 5 above its 580.
        corner.place({1, 0}, {40, 30}, {-5, 5});
    });
    auto* panel = t.find("Panel")->get<RectTransform>();
    auto* top = t.find("TopBar")->get<RectTransform>();
    auto* corner = t.find("Corner")->get<RectTransform>();
    expectRect(panel->screenRect(), {100, 50, 1080, 620});
    expectRect(top->screenRect(), {110, 580, 1060, 80});
    expectRect(corner->screenRect(), {1170 - 5 - 40, 580 + 5, 40, 30});

    // Lowering the panel's top edge (the banner adjustment) keeps its bottom
    // edge, and the bar anchored to that top follows it down.
    EXPECT_NEAR(panel->offsetMax().y, -50, 1e-4f);
    // The top offset goes from -50 to -240, so the edge drops from 670 to 480 and the height
    // becomes 480 - 50 = 430. The bar's top is then 470 and its bottom 390.
    panel->setOffsetMax({panel->offsetMax().x, panel->offsetMax().y - 190});
    expectRect(panel->screenRect(), {100, 50, 1080, 430});
    expectRect(top->screenRect(), {110, 390, 1060, 80});
}

TEST(RectTransform, OffsetSettersMoveOneEdgeOnly) {
    struct Case {
        Vec2 pivot;
        Vec2 newMin, newMax;
    };
    // Pivots differ because the same edge move shifts the pivot point by a different amount for
    // each. Offsets outside the parent are included too: -5 lies left of the canvas, and 6 puts
    // the top at 726.
    for (Case c : {Case{{0.5f, 0.5f}, {10, 20}, {-30, -40}}, Case{{0, 1}, {-5, 0}, {0, -190}},
                   Case{{1, 0}, {3, 4}, {5, 6}}}) {
        TestEngine t([&](Scene& s) {
            SceneObject& cv = pixelCanvas(s);
            auto& rt = createElement(cv, "E");
            rt.pivot = c.pivot;
            rt.stretch({100, 100}, {100, 100});
        });
        auto* rt = t.find("E")->get<RectTransform>();
        Rect before = rt->screenRect();
        rt->setOffsetMin(c.newMin);
        Rect mid = rt->screenRect();
        EXPECT_NEAR(mid.x + mid.width, before.x + before.width, 1e-3f);
        EXPECT_NEAR(mid.y + mid.height, before.y + before.height, 1e-3f);
        // The parent canvas starts at the screen origin, so the minimum offset is also the screen
        // coordinate of the left edge.
        EXPECT_NEAR(mid.x, c.newMin.x, 1e-3f);
        rt->setOffsetMax(c.newMax);
        Rect after = rt->screenRect();
        EXPECT_NEAR(after.x, mid.x, 1e-3f);
        EXPECT_NEAR(after.y, mid.y, 1e-3f);
        EXPECT_NEAR(after.y + after.height, 720 + c.newMax.y, 1e-3f);
        EXPECT_NEAR(rt->offsetMax().y, c.newMax.y, 1e-4f);
    }
}

TEST(RectTransform, TransformScaleAndPositionApplyAboutThePivot) {
    TestEngine t([](Scene& s) {
        SceneObject& c = pixelCanvas(s);
        auto& e = createElement(c, "E");
        e.place({0, 0}, {100, 50}, {200, 100}, {0.5f, 0.5f});
        e.object().transform().setLocalScale({2, 2, 1});
        // The local position adds to the anchored position instead of replacing it: the pivot
        // lands at (210, 100), and doubling 100 x 50 about it spans x 110 to 310 and y 50 to 150.
        // Point (300, 140) is inside only because of the scale.
        e.object().transform().setLocalPosition({10, 0, 0});
    });
    auto* rt = t.find("E")->get<RectTransform>();
    expectRect(rt->screenRect(), {110, 50, 200, 100});
    EXPECT_TRUE(rt->containsScreenPoint({300, 140}));
    EXPECT_FALSE(rt->containsScreenPoint({320, 140}));
}

TEST(CanvasScaler, LandscapeAndPortraitBothFitTheReference) {
    struct Case {
        int w, h;
        float match, scale;
    };
    // At match 0.5 a portrait screen has ratios 0.5625 and 1.7778, whose geometric mean is 1; a
    // plain average would give about 1.17. Match 0 takes the width ratio alone, match 1 the height
    // ratio alone.
    for (Case c : {Case{1280, 720, 0.5f, 1}, Case{720, 1280, 0.5f, 1}, Case{2560, 1440, 0.5f, 2},
                   Case{720, 1280, 0.0f, 720.0f / 1280.0f}, Case{720, 1280, 1.0f, 1280.0f / 720.0f}}) {
        TestEngine t([&](Scene& s) {
            s.engine().screen().width = c.w;
            s.engine().screen().height = c.h;
            Canvas& cv = createCanvas(s, "Canvas", {1280, 720}, c.match);
            auto& bar = createElement(cv.object(), "Bar");
            bar.anchorMin = {0, 1};
            bar.anchorMax = {1, 1};
            bar.pivot = {0.5f, 1};
            bar.sizeDelta = {0, 100};
        });
        auto* cv = t.scene().findComponent<Canvas>();
        EXPECT_NEAR(cv->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
        Rect bar = t.find("Bar")->get<RectTransform>()->screenRect();
        // The bar spans the screen's width, sits at its top, and is 100 units tall.
        expectRect(bar, {0, float(c.h) - 100 * c.scale, float(c.w), 100 * c.scale});
    }
}

TEST(UiDraw, HierarchyOrderThenCanvasSortingOrder) {
    TestEngine t([](Scene& s) {
        // The canvas with the higher order is built first, so creation order alone would put its
        // blue box at the front of the list and fail the test.
        SceneObject& top = pixelCanvas(s, "Top", 5);
        box(top, "TopBox", {0, 0, 10, 10}).get<Image>()->color = Color(0, 0, 1);
        SceneObject& low = pixelCanvas(s, "Low", 0);
        SceneObject& parent = box(low, "Parent", {0, 0, 10, 10});
        parent.get<Image>()->color = Color(1, 0, 0);
        box(parent, "Child", {0, 0, 5, 5}).get<Image>()->color = Color(0, 1, 0);
        box(low, "Sibling", {0, 0, 5, 5}).get<Image>()->color = Color(1, 1, 0);
    });
    t.step();
    const auto& q = UiSystem::of(t.engine()).drawList().quads();
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].color, Color(1, 0, 0));
    EXPECT_EQ(q[1].color, Color(0, 1, 0));
    EXPECT_EQ(q[2].color, Color(1, 1, 0));
    EXPECT_EQ(q[3].color, Color(0, 0, 1));
}

// ---------------------------------------------------------------- layout groups
SceneObject& groupWithChildren(Scene& s, int n, Vec2 childSize) {
    SceneObject& c = pixelCanvas(s);
    auto& g = createElement(c, "Group");
    g.place({0, 0}, {400, 300}, {100, 100}, {0, 0}); // box (100,100)-(500,400)
    // Names C0, C1 and so on are what childRect looks up, so an index passed there must be below
    // n.
    for (int i = 0; i < n; ++i)
        createElement(g.object(), (std::string("C") + std::to_string(i)).c_str()).sizeDelta = childSize;
    return g.object();
}

Rect childRect(TestEngine& t, int i) {
    return t.find(std::string("C") + std::to_string(i))->get<RectTransform>()->screenRect();
}

TEST(LayoutGroups, VerticalStacksFromTheTopWithPaddingAndSpacing) {
    TestEngine t([](Scene& s) {
        auto& v = groupWithChildren(s, 3, {50, 40}).add<VerticalLayoutGroup>();
        // The first entry insets the left edge and the third the top. Child tops therefore start
        // at 380 and fall by 40 + 5 each, giving bottoms of 340, 295 and 250.
        v.padding = {10, 0, 20, 0};
        v.spacing = 5;
    });
    t.step();
    for (int i = 0; i < 3; ++i)
        expectRect(childRect(t, i), {110, 400 - 20 - 40 - float(i) * 45, 50, 40});
}

TEST(LayoutGroups, HorizontalCentresAndControlsHeight) {
    TestEngine t([](Scene& s) {
        auto& h = groupWithChildren(s, 2, {100, 40}).add<HorizontalLayoutGroup>();
        h.spacing = 20;
        h.childAlignment = Alignment::MiddleCenter;
        // Height control overrides the children's own 40 with the group's full 300, so the middle
        // alignment shows only along x.
        h.controlChildHeight = true;
    });
    t.step();
    // Block of 220 centred in 400: starts at 100 + 90.
    expectRect(childRect(t, 0), {190, 100, 100, 300});
    expectRect(childRect(t, 1), {310, 100, 100, 300});
}

TEST(LayoutGroups, GridFillsRowsByColumnCountAndFitsItsHeight) {
    TestEngine t([](Scene& s) {
        auto& g = groupWithChildren(s, 5, {10, 10}).add<GridLayoutGroup>();
        g.cellSize = {80, 60};
        g.spacing = {10, 5};
        g.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        g.constraintCount = 2;
        g.fitContent = true;
    });
    t.step();
    // Three rows: 3 * 60 + 2 * 5 = 190 tall, pivot at the bottom so the top comes down.
    Rect group = t.find("Group")->get<RectTransform>()->screenRect();
    expectRect(group, {100, 100, 400, 190});
    // The 80 x 60 cell replaces the child's own 10 x 10. Child 1 starts at 100 + 80 + 10 = 190;
    // child 4 is row 2, column 0, and its bottom meets the group's at 100.
    expectRect(childRect(t, 0), {100, 290 - 60, 80, 60});
    expectRect(childRect(t, 1), {190, 290 - 60, 80, 60});
    expectRect(childRect(t, 4), {100, 290 - 190, 80, 60});
}

TEST(LayoutGroups, ADisabledGroupLeavesChildrenWhereTheyAre) {
    TestEngine t([](Scene& s) { groupWithChildren(s, 2, {50, 40}).add<VerticalLayoutGroup>(); });
    t.step();
    // Taken after one laid-out frame and kept by value, so it still holds the old place when the
    // group is switched off and C0 hidden.
    Rect laid = childRect(t, 1);
    t.find("Group")->get<VerticalLayoutGroup>()->setEnabled(false);
    t.find("C0")->setActive(false); // would move C1 up if the group still ran
    t.step();
    expectRect(childRect(t, 1), laid);
}

} // namespace
} // namespace fb::ui
