// Widgets: slider, toggle, dropdown, filled image, scroll view.
#include "tests/engine/ui/ui_test_util.h"

#include <gtest/gtest.h>

namespace fb::ui {
namespace {

using fb::test::TestEngine;
using test::box;
using test::pixelCanvas;

// A 200 x 20 slider at (100, 100) with a fill and a handle in a track.
struct SliderScene {
    // Declared before the engine so that it exists when the scene is built and outlives the slider
    // that writes to it.
    std::vector<float> changes;
    // The builder and the subscription both capture this, so a SliderScene has to stay where it
    // was constructed; a copy or move would leave the callback pointing at the old object.
    TestEngine t{[this](Scene& s) {
        SceneObject& c = pixelCanvas(s);
        SceneObject& o = box(c, "Slider", {100, 100, 200, 20});
        auto& track = createElement(o, "Track");
        track.stretch();
        auto& fill = createElement(track.object(), "Fill");
        // With no extra size the fill is exactly as large as the span of its anchors, which lets
        // the drag test expect widths of exactly 200 and 100.
        fill.sizeDelta = {};
        fill.object().add<Image>();
        auto& handle = createElement(track.object(), "Handle");
        handle.sizeDelta = {0, 0};
        auto& sl = o.add<Slider>();
        sl.fillRect = &fill;
        sl.handleRect = &handle;
        // The range leaves out 0 on purpose: a slider whose value was never set must still read as
        // a number inside 4 to 16.
        sl.minValue = 4;
        sl.maxValue = 16;
        sl.onValueChanged.subscribe(this, [this](float v) { changes.push_back(v); });
    }};
    Slider& slider() { return *t.find("Slider")->get<Slider>(); }
};

TEST(Slider, ClampsRoundsAndNotifiesOnlyOnRealChanges) {
    SliderScene s;
    Slider& sl = s.slider();
    EXPECT_EQ(sl.value(), 4); // the stored 0 read through the range
    sl.setValue(20);
    EXPECT_EQ(sl.value(), 16);
    sl.setValue(16);
    sl.setValue(99); // clamps to the same value: no notification
    // A fraction is stored and reported as it is while wholeNumbers is off.
    sl.setValue(7.4f);
    sl.wholeNumbers = true;
    EXPECT_EQ(sl.value(), 7); // read through the rounding at once
    // The comparison is made on rounded values: 7.2 becomes 7, which is what the slider already
    // reads, so nothing is reported although the stored 7.4 differs.
    sl.setValue(7.2f);        // still 7
    sl.setValue(8.6f);        // 9
    sl.setValueWithoutNotify(10);
    // Turning on wholeNumbers changed the reading from 7.4 to 7 without an entry here, and the
    // silent 10 is missing too.
    EXPECT_EQ(s.changes, (std::vector<float>{16, 7.4f, 9}));
    EXPECT_EQ(sl.value(), 10);
    sl.maxValue = 8; // a narrower range re-clamps
    EXPECT_EQ(sl.value(), 8);
}

TEST(Slider, PressAndDragSetTheValueUnderThePointer) {
    SliderScene s;
    // The press alone moves the value, before any drag: (150 - 100) / 200 = 0.25, and 4 + 0.25 *
    // 12 = 7.
    s.t.press({150, 110}); // a quarter along
    EXPECT_NEAR(s.slider().value(), 7, 1e-3f);
    s.t.move({260, 110});
    s.t.move({400, 110}); // past the end clamps
    EXPECT_NEAR(s.slider().value(), 16, 1e-3f);
    s.t.release({400, 110});
    s.t.step();
    // The fill covers the track up to the value.
    Rect fill = s.t.find("Fill")->get<RectTransform>()->screenRect();
    EXPECT_NEAR(fill.width, 200, 1e-3f);
    // Halfway through the range, (10 - 4) / 12 = 0.5, so the fill is 100 wide and the handle's
    // centre is at 100 + 100 = 200. Both are read without a step, so setValue has to move them
    // itself.
    s.slider().setValue(10);
    EXPECT_NEAR(s.t.find("Fill")->get<RectTransform>()->screenRect().width, 100, 1e-3f);
    EXPECT_NEAR(s.t.find("Handle")->get<RectTransform>()->screenCenter().x, 200, 1e-3f);
}

TEST(Toggle, FlipsOnClickAndGroupsKeepOneOn) {
    std::vector<std::pair<int, bool>> changes;
    TestEngine t([&](Scene& s) {
        SceneObject& c = pixelCanvas(s);
        auto& group = c.add<ToggleGroup>();
        for (int i = 0; i < 2; ++i) {
            SceneObject& o = box(c, i ? "B" : "A", {float(i) * 100, 0, 100, 100});
            SceneObject& mark = box(o, "Mark", {0, 0, 10, 10});
            // The mark is small and sits in the toggle's lower-left corner, so the taps at the
            // toggle's centre miss it and land on the toggle's own box.
            auto& tg = o.add<Toggle>();
            tg.graphic = mark.get<Image>();
            tg.setGroup(&group);
            // The index is captured by value because the loop variable is gone by the time a tap
            // calls back; the list is declared before the engine and outlives it.
            tg.onValueChanged.subscribe(&changes, [&changes, i](bool on) { changes.push_back({i, on}); });
        }
    });
    auto* a = t.find("A")->get<Toggle>();
    auto* b = t.find("B")->get<Toggle>();
    // Joining a group doesn't turn a toggle on: both start off, and the rule of keeping one on
    // applies only once one has been chosen.
    EXPECT_FALSE(t.find("A")->find("Mark")->get<Image>()->enabled());
    t.tap({50, 50});
    EXPECT_TRUE(a->isOn());
    EXPECT_TRUE(t.find("A")->find("Mark")->get<Image>()->enabled());
    t.tap({50, 50}); // the only one on in a group without switch-off stays on
    EXPECT_TRUE(a->isOn());
    t.tap({150, 50});
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(a->isOn());
    // Order matters here: the old toggle reports off before the new one reports on. The second tap
    // on A left no entry.
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}, {1, true}}));
}

TEST(Dropdown, OpensOnClickAndNotifiesOnlyOnChange) {
    std::vector<int> changes;
    TestEngine t([&](Scene& s) {
        SceneObject& c = pixelCanvas(s);
        SceneObject& o = box(c, "Difficulty", {100, 500, 200, 40});
        auto& label = createElement(o, "Label");
        label.stretch();
        auto& d = o.add<Dropdown>();
        d.options = {"Easy", "Medium", "Hard"};
        d.captionText = &label.object().add<Text>();
        d.onValueChanged.subscribe(&changes, [&](int v) { changes.push_back(v); });
    });
    t.muteLog();
    auto* d = t.find("Difficulty")->get<Dropdown>();
    auto& ui = UiSystem::of(t.engine());
    // Index 0 is already the starting value, so this must stay silent. The out-of-range 7 becomes
    // 2, the last of three options, and is the only one of the three calls that reports.
    d->setValue(0); // no change
    d->setValue(7); // clamps to 2
    d->setValue(2);
    EXPECT_EQ(changes, (std::vector<int>{2}));
    EXPECT_EQ(t.find("Label")->get<Text>()->text, "Hard");

    EXPECT_TRUE(ui.press("Difficulty"));
    ASSERT_TRUE(d->isExpanded());
    // The list's rectangle is read only after a frame has passed since it opened.
    t.step();
    // The list opens below the dropdown and holds one item per option.
    Rect list = d->list()->get<RectTransform>()->screenRect();
    // The dropdown spans y 500 to 540, so the list's top edge touches its lower edge.
    EXPECT_NEAR(list.y + list.height, 500, 1e-3f);
    // Items are found by a name made of the zero-based index and the option text. Choosing one
    // closes the list within the same call, as the next check runs without a step.
    EXPECT_TRUE(ui.press("Item 1: Medium"));
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(d->value(), 1);
    t.step();
    EXPECT_TRUE(ui.press("Difficulty"));
    t.step();
    EXPECT_TRUE(ui.press("Item 1: Medium")); // the same choice: no notification
    EXPECT_EQ(changes, (std::vector<int>{2, 1}));
    t.step();
    // A click outside the open list closes it without a change.
    EXPECT_TRUE(ui.press("Difficulty"));
    // This point is far from both the dropdown and its list, so the tap can't pick an item or
    // toggle the dropdown itself.
    t.tap({1000, 100});
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(changes.size(), 2u);
}

TEST(FilledImage, FillAmountClampsAndTheDrawnQuadShrinks) {
    TestEngine t([](Scene& s) {
        SceneObject& c = pixelCanvas(s);
        auto& img = *box(c, "Bar", {100, 100, 200, 50}).get<Image>();
        img.type = Image::Type::Filled;
        img.fillMethod = Image::FillMethod::Horizontal;
    });
    auto& img = *t.find("Bar")->get<Image>();
    auto& ui = UiSystem::of(t.engine());
    struct Case {
        float set, amount, width, x0;
        int origin;
    };
    // Width is amount times 200, so 0.37 gives 74. Origin 1 fills from the right edge: a quarter
    // is 50 wide and starts at 300 - 50 = 250. An amount of 1.5 is held to 1.
    for (Case c :
         {Case{0.37f, 0.37f, 74, 100, 0}, Case{1.5f, 1, 200, 100, 0}, Case{0.25f, 0.25f, 50, 250, 1}}) {
        img.fillOrigin = c.origin;
        img.setFillAmount(c.set);
        EXPECT_FLOAT_EQ(img.fillAmount(), c.amount);
        t.step();
        ASSERT_EQ(ui.drawList().size(), 1u);
        const Quad2D& q = ui.drawList().quads()[0];
        // Corners 0 and 2 are diagonal opposites, so their x difference is the drawn width.
        EXPECT_NEAR(q.corners[2].x - q.corners[0].x, c.width, 1e-3f);
        EXPECT_NEAR(q.corners[0].x, c.x0, 1e-3f);
        // The texture range shrinks with the quad, so a partial fill crops the picture instead of
        // squeezing it.
        EXPECT_NEAR(q.uv.width, c.amount, 1e-4f);
    }
    img.setFillAmount(-2);
    EXPECT_EQ(img.fillAmount(), 0);
    t.step();
    // An empty fill adds no quad at all, not one of zero width.
    EXPECT_EQ(ui.drawList().size(), 0u);
}

// Area covered by the quads (each drawn as triangles 0-1-2 and 0-2-3).
float coveredArea(const DrawList2D& list) {
    auto tri = [](Vec2 a, Vec2 b, Vec2 c) {
        // Half the cross product of two edges, made positive so that winding doesn't matter. A
        // collapsed triangle adds nothing, while overlapping ones count twice, so a fill that
        // overlaps itself shows up as too much area.
        return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    };
    float area = 0;
    for (const Quad2D& q : list.quads())
        area += tri(q.corners[0], q.corners[1], q.corners[2]) + tri(q.corners[0], q.corners[2], q.corners[3]);
    return area;
}

TEST(FilledImage, RadialFillCoversItsShareOfTheRectangle) {
    TestEngine t([](Scene& s) {
        SceneObject& c = pixelCanvas(s);
        auto& img = *box(c, "Dial", {100, 100, 200, 100}).get<Image>();
        img.type = Image::Type::Filled;
        img.fillMethod = Image::FillMethod::Radial360;
        img.fillOrigin = 2;
    });
    auto& img = *t.find("Dial")->get<Image>();
    auto& ui = UiSystem::of(t.engine());
    for (float f : {0.1f, 0.25f, 0.4f, 0.5f, 0.8f, 1.0f}) {
        img.setFillAmount(f);
        t.step();
        float expected = 0;
        // Area swept from 12 o'clock: exact per quadrant of a 100 x 50 half-box.
        float sweep = f * 360;
        // Each pass uses up to 90 degrees of the sweep. At 0.4 the sweep is 144 degrees: a full
        // first quadrant of 5000, then 54 degrees of the second.
        for (int q = 0; q < 4 && sweep > 0; ++q, sweep -= 90) {
            float phi = std::min(sweep, 90.0f) * kDeg2Rad;
            // The two extents swap on odd quadrants because the sweep there starts along the
            // horizontal half-axis of 100 instead of the vertical one of 50.
            float w = q % 2 == 0 ? 100 : 50, h = q % 2 == 0 ? 50 : 100; // extents across / along
            // The angle at which the sweep reaches the box's corner, about 63.4 degrees in even
            // quadrants and 26.6 in odd ones.
            float alpha = std::atan2(w, h);
            // Up to the corner the swept part is a right triangle; past it, the quadrant less the
            // triangle still to be swept. At 54 degrees of an odd quadrant that is 5000 - 1250 /
            // tan(54) = about 4092. A full 90 degrees takes the remainder as 0, since the tangent
            // is unusable there.
            expected += phi <= alpha ? 0.5f * h * h * std::tan(phi)
                                     : w * h - 0.5f * w * (phi >= kPi / 2 - 1e-6f ? 0 : w / std::tan(phi));
        }
        EXPECT_NEAR(coveredArea(ui.drawList()), expected, 1.0f) << f;
    }
}

TEST(ScrollView, WheelAndNormalizedPositionMoveTheContentWithinItsEnds) {
    std::vector<float> bar;
    TestEngine t([&](Scene& s) {
        SceneObject& c = pixelCanvas(s);
        SceneObject& view = box(c, "View", {0, 0, 300, 400});
        auto& content = createElement(view, "Content");
        // Anchors and pivot on the viewport's top edge make the content grow downward as rows are
        // added, and make anchoredPosition.y the distance scrolled from the top.
        content.anchorMin = {0, 1};
        content.anchorMax = {1, 1};
        content.pivot = {0.5f, 1};
        content.sizeDelta = {0, 0};
        auto& list = content.object().add<VerticalLayoutGroup>();
        // The content's own height is 0, so it relies on this to reach 20 * 60 = 1200. Rows are
        // likewise created with no width and get it from the group.
        list.fitContent = true;
        list.controlChildWidth = true;
        for (int i = 0; i < 20; ++i)
            createElement(content.object(), "Row").sizeDelta = {0, 60};
        SceneObject& sb = box(c, "Bar", {300, 0, 20, 400});
        auto& handle = createElement(sb, "Handle");
        handle.sizeDelta = {};
        auto& scroll = sb.add<Scrollbar>();
        scroll.handleRect = &handle;
        scroll.onValueChanged.subscribe(&bar, [&](float v) { bar.push_back(v); });
        auto& sv = view.add<ScrollView>();
        sv.content = &content;
        sv.horizontal = false;
        sv.verticalScrollbar = &scroll;
        sv.movementType = ScrollView::Movement::Clamped;
    });
    // The scroll range depends on the fitted height, so a frame has to run before positions are
    // checked: 1200 - 400 leaves 800 to scroll.
    t.step();
    auto* sv = t.find("View")->get<ScrollView>();
    auto* content = t.find("Content")->get<RectTransform>();
    EXPECT_NEAR(content->rect().height, 1200, 1e-3f);
    EXPECT_NEAR(sv->verticalNormalizedPosition(), 1, 1e-4f); // at the top
    EXPECT_TRUE(t.find("View")->get<RectMask>());            // the viewport clips

    // The pointer is placed over the view before the wheel turns.
    t.move({150, 200});
    // The expected 80 means 40 units per step; a negative turn raises the content to show later
    // rows.
    t.input().mouseWheel(-2); // two steps down the list
    t.step();
    EXPECT_NEAR(content->anchoredPosition.y, 80, 1e-3f);
    t.input().mouseWheel(50); // far past the top: clamped
    t.step();
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);

    sv->setVerticalNormalizedPosition(0.25f);
    // Position 1 is the top and 0 the bottom, so 0.25 means (1 - 0.25) * 800 = 600. It applies at
    // once, whereas the scroll bar is read after the next step.
    EXPECT_NEAR(content->anchoredPosition.y, 600, 1e-3f);
    t.step();
    // The scroll bar follows, and reports it.
    auto* scroll = t.find("Bar")->get<Scrollbar>();
    EXPECT_NEAR(scroll->value(), 0.25f, 1e-4f);
    // The handle's share is the visible part of the content, 400 of 1200.
    EXPECT_NEAR(scroll->size(), 400.0f / 1200.0f, 1e-4f);
    ASSERT_FALSE(bar.empty());
    EXPECT_NEAR(bar.back(), 0.25f, 1e-4f);
    // And setting the bar scrolls the content.
    scroll->setValue(1);
    // Moving the bar scrolls the content inside the same call, with no step between.
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);

    // Rows outside the viewport are clipped away; rows inside carry the clip.
    t.step();
    for (const Quad2D& q : UiSystem::of(t.engine()).drawList().quads())
        if (q.corners[0].x < 300 && q.corners[0].y < 400 && q.clip.width > 0) {
            EXPECT_EQ(q.clip, Rect(0, 0, 300, 400));
        }
}

TEST(ScrollView, ElasticContentSpringsBackAfterADragPastTheEnd) {
    TestEngine t([](Scene& s) {
        SceneObject& c = pixelCanvas(s);
        SceneObject& view = box(c, "View", {0, 0, 300, 400});
        auto& content = createElement(view, "Content");
        content.place({0, 1}, {300, 1000}, {}, {0, 1});
        auto& sv = view.add<ScrollView>();
        sv.content = &content;
        sv.horizontal = false;
    });
    auto* content = t.find("Content")->get<RectTransform>();
    // The content already rests at its top, so the whole 200 pixel pull goes past the end; without
    // resistance it would reach -200.
    t.drag({150, 300}, {150, 100}, 0.3f); // pulls the top of the list down past its end
    float pulled = content->anchoredPosition.y;
    EXPECT_LT(pulled, -20);
    EXPECT_GT(pulled, -200); // with resistance
    // The drag has ended, so this time lets the content return by itself; the check allows half a
    // unit for a spring that is still settling.
    t.advance(1.5f);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.5f);
}

} // namespace
} // namespace fb::ui
