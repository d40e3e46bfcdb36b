/*
 * Builds one canvas that shows the widgets at work: a rounded panel with a heading, a column of
 * controls and filled images, and a long scrolling list. buildUiDemo hands the scene to
 * buildDemoScene, which creates everything in one pass, parents before children, with Kit as
 * shorthand for the common parts. Toggle, slider, dropdown and scroll view share one order: the
 * visible parts are made first, then the behaviour component is added and pointed at them. Screen
 * orientation is read once during the build and decides only the column width and where the list
 * goes. Afterwards the only logic supplied here is the slider callback that rewrites its value
 * label.
 */
#include "samples/ui_demo.h"

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

#include <cstdio>

namespace fb::ui {

namespace {

constexpr Color kInk = Color::hex(0x2b2d42);
constexpr Color kMuted = Color::hex(0x7d8099);
constexpr Color kBlue = Color::hex(0x4361ee);
constexpr Color kPink = Color::hex(0xf72585);
constexpr Color kTeal = Color::hex(0x06d6a0);
constexpr Color kAmber = Color::hex(0xffb703);
constexpr Color kViolet = Color::hex(0x7209b7);
// The shared "empty" colour: the toggle box, slider track, dropdown body, ring backs, bar backs
// and scrollbar all use it, so changing it restyles all of them.
constexpr Color kTrack = Color::hex(0xe3e7f5);

// Holds the engine by reference because the generated sprites are requested from it. The helpers
// return the component they added, so a caller can adjust it in the same statement, as the locked
// button and the shadow do.
struct Kit {
    Engine& e;
    Image& rounded(SceneObject& o, Color c, int radius = 16) {
        auto& img = o.add<Image>();
        img.sprite = roundedSprite(e, radius);
        img.type = Image::Type::Sliced;
        img.color = c;
        return img;
    }
    // The text element stretches over its whole parent, so the alignment alone decides where the
    // words sit inside it.
    Text& label(SceneObject& parent, const char* name, const std::string& s, float size, Color c,
                Alignment a = Alignment::MiddleLeft, const char* font = "DejaVuSans") {
        auto& rt = createElement(parent, name);
        rt.stretch();
        auto& t = rt.object().add<Text>();
        t.text = s;
        t.fontSize = size;
        t.color = c;
        t.alignment = a;
        t.font = font;
        return t;
    }
    // Anchored at the parent's top-left corner, so pos counts from there and rows further down
    // need a negative y. The background image goes on the button's own object, while the caption
    // is a child stretched over it.
    Button& button(SceneObject& parent, const char* name, const std::string& caption, Color c, Vec2 pos,
                   Vec2 size) {
        auto& rt = createElement(parent, name);
        rt.place({0, 1}, size, pos);
        rounded(rt.object(), c, 14);
        auto& b = rt.object().add<Button>();
        label(rt.object(), "Label", caption, 22, Color::white(), Alignment::MiddleCenter, "DejaVuSans-Bold");
        return b;
    }
};

} // namespace

// Orientation is tested with a strict "higher than wide", so a square screen gets the landscape
// layout. The choice is made once; a scene built in one orientation keeps that arrangement until
// it is built again.
static void buildDemoScene(Scene& scene) {
    Kit k{scene.engine()};
    // Portrait screens stack the list under the controls.
    const bool portrait = scene.engine().screen().height > scene.engine().screen().width;
    Canvas& canvas = createCanvas(scene, "Canvas");
    SceneObject& root = canvas.object();

    auto& bgRt = createElement(root, "Background");
    bgRt.stretch();
    bgRt.object().add<Image>().color = Color::hex(0xeef1fb);

    // Panel with a soft shadow.
    auto& shadow = createElement(root, "Shadow");
    // The insets add up to 64 on each axis, just like the panel's 32 + 32, so the shadow has the
    // panel's size but sits 4 units off it on both axes. It is created before the panel, which
    // then covers all but the offset rim, and it does not take pointer hits.
    shadow.stretch({36, 28}, {28, 36});
    k.rounded(shadow.object(), Color(0.17f, 0.18f, 0.35f, 0.12f), 28).raycastTarget = false;
    auto& panelRt = createElement(root, "Panel");
    panelRt.stretch({32, 32}, {32, 32});
    k.rounded(panelRt.object(), Color::white(), 28);
    SceneObject& panel = panelRt.object();

    auto& titleRt = createElement(panel, "Title");
    titleRt.anchorMin = {0, 1};
    titleRt.anchorMax = {1, 1};
    titleRt.pivot = {0.5f, 1};
    // The anchors span the panel's width, so a negative width means "narrower than the parent":
    // -64 with a centred pivot leaves 32 units on either side. The subtitle uses the same margins.
    titleRt.sizeDelta = {-64, 60};
    titleRt.anchoredPosition = {0, -24};
    {
        auto& t = titleRt.object().add<Text>();
        t.text = "Fidgetbox widgets";
        t.font = "DejaVuSans-Bold";
        t.fontSize = 40;
        t.color = kInk;
        t.alignment = Alignment::MiddleLeft;
    }
    auto& subRt = createElement(panel, "Subtitle");
    subRt.anchorMin = {0, 1};
    subRt.anchorMax = {1, 1};
    subRt.pivot = {0.5f, 1};
    subRt.sizeDelta = {-64, 30};
    subRt.anchoredPosition = {0, -84};
    {
        auto& t = subRt.object().add<Text>();
        t.text = "Buttons, toggles, sliders, dropdowns, scroll views and fills";
        t.fontSize = 20;
        t.color = kMuted;
        t.alignment = Alignment::MiddleLeft;
    }

    // ---- left column
    auto& leftRt = createElement(panel, "Left");
    // In landscape the column ends at 52% of the panel width: the span is 0.52 W, the size takes
    // off 32, and the position moves it right by 32 again. Vertically it starts 130 units down,
    // below the subtitle, and its height of H - 150 leaves 20 units free at the bottom.
    leftRt.anchorMin = {0, 0};
    leftRt.anchorMax = {portrait ? 1.0f : 0.52f, 1};
    leftRt.pivot = {0, 1};
    leftRt.sizeDelta = {-32, -150};
    leftRt.anchoredPosition = {32, -130};
    SceneObject& left = leftRt.object();

    // Rows in this column are placed by hand, not by a layout group, so a taller row means moving
    // those below it: the buttons take 56 units and the toggle starts at 80, takes 44, and the
    // slider follows at 144. Across, 150-wide buttons at 0, 166 and 332 leave gaps of 16. The GL
    // test finds PlayButton by name and expects strong blue and little red just left of its
    // centre, which kBlue gives.
    k.button(left, "PlayButton", "Play", kBlue, {0, 0}, {150, 56});
    k.button(left, "ShopButton", "Shop", kPink, {166, 0}, {150, 56});
    k.button(left, "LockedButton", "Locked", kViolet, {332, 0}, {150, 56}).interactable = false;

    // Toggle: a rounded box with a check disc inside, and a caption.
    {
        auto& rt = createElement(left, "SoundToggle");
        rt.place({0, 1}, {300, 44}, {0, -80});
        auto& hit = rt.object().add<Image>();
        // Fully transparent, so it covers the whole 300 by 44 row without showing; the visible box
        // is only the 44-unit square at the left.
        hit.color = Color::clear();
        auto& box = createElement(rt.object(), "Box");
        box.place({0, 0.5f}, {44, 44}, {0, 0}, {0, 0.5f});
        k.rounded(box.object(), kTrack, 12);
        auto& check = createElement(box.object(), "Checkmark");
        check.place({0.5f, 0.5f}, {26, 26});
        auto& ci = check.object().add<Image>();
        ci.sprite = discSprite(k.e, 64);
        ci.color = kTeal;
        auto& cap = createElement(rt.object(), "Caption");
        cap.stretch({58, 0}, {0, 0});
        auto& t = cap.object().add<Text>();
        t.text = "Sound on";
        t.fontSize = 22;
        t.color = kInk;
        t.alignment = Alignment::MiddleLeft;
        auto& tg = rt.object().add<Toggle>();
        // The two roles differ: targetGraphic is the box behind, while graphic is the check disc
        // that stands for the on state. The state is set without notifying, as this is setup and
        // not a user's change.
        tg.targetGraphic = box.object().get<Image>();
        tg.graphic = &ci;
        tg.setIsOnWithoutNotify(true);
    }

    // Slider with a value label.
    {
        auto& cap = createElement(left, "VolumeCaption");
        cap.place({0, 1}, {120, 40}, {0, -144});
        auto& ct = cap.object().add<Text>();
        ct.text = "Volume";
        ct.fontSize = 22;
        ct.color = kInk;
        ct.alignment = Alignment::MiddleLeft;

        auto& rt = createElement(left, "VolumeSlider");
        rt.place({0, 1}, {260, 40}, {120, -144});
        auto& area = createElement(rt.object(), "Track");
        // The track is inset by 12 units above and below in a 40-unit row, so the visible groove
        // is 16 units high while the slider's own rectangle stays taller.
        area.stretch({0, 12}, {0, 12});
        k.rounded(area.object(), kTrack, 8);
        auto& fill = createElement(area.object(), "Fill");
        fill.anchorMin = {0, 0};
        fill.anchorMax = {0.5f, 1};
        fill.sizeDelta = {0, 0};
        k.rounded(fill.object(), kBlue, 8);
        auto& handle = createElement(area.object(), "Handle");
        handle.sizeDelta = {34, 18};
        auto& hi = handle.object().add<Image>();
        hi.sprite = discSprite(k.e, 64);
        hi.color = Color::hex(0xc9d3ff);
        hi.preserveAspect = true;
        auto& ring = createElement(handle.object(), "Ring");
        ring.place({0.5f, 0.5f}, {20, 20});
        auto& ri = ring.object().add<Image>();
        ri.sprite = discSprite(k.e, 64);
        ri.color = kBlue;
        auto& s = rt.object().add<Slider>();
        s.fillRect = &fill;
        s.handleRect = &handle;
        s.targetGraphic = &hi;
        // Range and whole-number mode are set before the value, so 65 is read against 0 to 100 and
        // not against the default limits.
        s.minValue = 0;
        s.maxValue = 100;
        s.wholeNumbers = true;
        s.setValueWithoutNotify(65);

        auto& vl = createElement(left, "VolumeValue");
        vl.place({0, 1}, {80, 40}, {394, -144});
        auto& vt = vl.object().add<Text>();
        // Written by hand to match the starting value, because setValueWithoutNotify raises no
        // event and the callback is subscribed only afterwards. Change both numbers together.
        vt.text = "65";
        vt.fontSize = 22;
        vt.font = "DejaVuSans-Bold";
        vt.color = kBlue;
        vt.alignment = Alignment::MiddleLeft;
        // The callback holds a Ref and not a bare reference, and tests it on each call, so the
        // slider can go on working if the label no longer exists. The cast to int drops any
        // fraction, of which there is none in whole-number mode.
        Ref<Text> value(&vt);
        s.onValueChanged.subscribe(&s, [value](float v) {
            if (Text* t = value.get()) t->text = std::to_string(int(v));
        });
    }

    // Dropdown.
    {
        auto& rt = createElement(left, "DifficultyDropdown");
        rt.place({0, 1}, {300, 48}, {0, -208});
        k.rounded(rt.object(), kTrack, 12);
        auto& cap = createElement(rt.object(), "Label");
        cap.stretch({16, 0}, {40, 0});
        auto& t = cap.object().add<Text>();
        t.fontSize = 22;
        t.color = kInk;
        t.alignment = Alignment::MiddleLeft;
        auto& arrow = createElement(rt.object(), "Arrow");
        arrow.place({1, 0.5f}, {30, 30}, {-10, 0}, {1, 0.5f});
        auto& at = arrow.object().add<Text>();
        at.text = "\u25BE";
        at.fontSize = 24;
        at.color = kMuted;
        at.alignment = Alignment::MiddleCenter;
        auto& d = rt.object().add<Dropdown>();
        d.options = {"Relaxed", "Easy", "Medium", "Hard", "Wild"};
        // The caption text is left unset above because the dropdown is given the label to fill
        // from its options.
        d.captionText = &t;
        d.itemHeight = 44;
        // Options are counted from zero, so 2 selects "Medium". The list has to be filled before
        // this line for the index to mean anything.
        d.setValueWithoutNotify(2);
    }

    // Filled images: radial rings and horizontal bars.
    {
        auto& cap = createElement(left, "FillsCaption");
        cap.place({0, 1}, {400, 30}, {0, -276});
        auto& ct = cap.object().add<Text>();
        ct.text = "Fill amounts";
        ct.fontSize = 20;
        ct.color = kMuted;
        ct.alignment = Alignment::MiddleLeft;
        const float amounts[4] = {0.25f, 0.5f, 0.75f, 1.0f};
        const Color colours[4] = {kPink, kAmber, kTeal, kBlue};
        for (int i = 0; i < 4; ++i) {
            char name[32];
            // The amounts are exact in binary, so the cast gives 25, 50, 75 and 100 with no
            // rounding loss; the percent text below relies on the same sum.
            std::snprintf(name, sizeof name, "Radial%d", int(amounts[i] * 100));
            auto& rt = createElement(left, name);
            // Four 84-unit discs at steps of 100 leave gaps of 16 and end at 384, which is also
            // the width of the bars underneath.
            rt.place({0, 1}, {84, 84}, {float(i) * 100, -316});
            auto& back = rt.object().add<Image>();
            back.sprite = discSprite(k.e, 128);
            back.color = kTrack;
            auto& fillRt = createElement(rt.object(), "Fill");
            fillRt.stretch();
            auto& f = fillRt.object().add<Image>();
            f.sprite = discSprite(k.e, 128);
            f.type = Image::Type::Filled;
            f.fillMethod = Image::FillMethod::Radial360;
            f.fillOrigin = 2;
            f.setFillAmount(amounts[i]);
            f.color = colours[i];
            // Each ring is really three stacked discs: the track colour, the radially filled
            // colour, and this white one that hides the middle. White matches the panel behind it,
            // so a new panel colour needs the same change here. With 56 of 84 units covered, the
            // ring is 14 units thick.
            auto& hole = createElement(rt.object(), "Hole");
            hole.place({0.5f, 0.5f}, {56, 56});
            auto& h = hole.object().add<Image>();
            h.sprite = discSprite(k.e, 128);
            h.color = Color::white();
            auto& pct = createElement(hole.object(), "Percent");
            pct.stretch();
            auto& pt = pct.object().add<Text>();
            pt.text = std::to_string(int(amounts[i] * 100)) + "%";
            pt.fontSize = 16;
            pt.font = "DejaVuSans-Bold";
            pt.color = kInk;
            pt.alignment = Alignment::MiddleCenter;
        }
        for (int i = 0; i < 3; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Bar%d", i);
            auto& rt = createElement(left, name);
            rt.place({0, 1}, {384, 14}, {0, -420 - float(i) * 24});
            k.rounded(rt.object(), kTrack, 7);
            auto& fillRt = createElement(rt.object(), "Fill");
            fillRt.stretch();
            auto& f = fillRt.object().add<Image>();
            f.type = Image::Type::Filled;
            f.fillMethod = Image::FillMethod::Horizontal;
            // Gives 0.3, 0.6 and 0.9 for the three bars, so the last stays just short of full.
            f.setFillAmount(0.3f + 0.3f * float(i));
            f.color = colours[i];
        }
    }

    // ---- right column: a scroll view of toys with a scroll bar.
    auto& svRt = createElement(panel, "ToyList");
    // Portrait pins a strip 520 units high to the panel's bottom, 32 units from the edges, because
    // the controls above take the full width.
    if (portrait) {
        svRt.anchorMin = {0, 0};
        svRt.anchorMax = {1, 0};
        svRt.pivot = {0.5f, 0};
        svRt.sizeDelta = {-64, 520};
        svRt.anchoredPosition = {0, 32};
    } else {
        // Fills the 48% that the left column leaves free. The size takes 24 units from each side
        // and 78 from top and bottom; the shift of (-8, -54) then turns these into margins of 16
        // left, 32 right, 132 top and 24 bottom.
        svRt.anchorMin = {0.52f, 0};
        svRt.anchorMax = {1, 1};
        svRt.pivot = {0.5f, 0.5f};
        svRt.sizeDelta = {-48, -156};
        svRt.anchoredPosition = {-8, -54};
    }
    k.rounded(svRt.object(), Color::hex(0xf5f7ff), 20);
    auto& viewRt = createElement(svRt.object(), "Viewport");
    // The wider inset of 30 on the right keeps the rows clear of the scrollbar, which is 12 wide
    // and sits 10 from the edge, leaving 8 units between them. The mask cuts off rows that lie
    // outside the viewport.
    viewRt.stretch({10, 10}, {30, 10});
    viewRt.object().add<RectMask>();
    auto& contentRt = createElement(viewRt.object(), "Content");
    contentRt.anchorMin = {0, 1};
    contentRt.anchorMax = {1, 1};
    contentRt.pivot = {0.5f, 1};
    // Hangs from the viewport's top edge with no height of its own; fitContent leaves the height
    // to the layout group. Thirty rows of 56, 29 gaps of 8 and 4 units of padding at each end come
    // to 1920.
    contentRt.sizeDelta = {0, 0};
    auto& vlg = contentRt.object().add<VerticalLayoutGroup>();
    vlg.spacing = 8;
    vlg.padding = {4, 4, 4, 4};
    vlg.controlChildWidth = true;
    vlg.fitContent = true;
    const char* toys[] = {"Bubble pop", "Spinner",   "Bowling", "Maze",     "Card memory", "Dice",
                          "Ice cream",  "Jelly",     "Slicing", "Balloons", "Popcorn",     "Switches",
                          "Dials",      "Tilt toys", "Smash",   "Music",    "Bottle flip", "Coin flip"};
    const Color palette[] = {kBlue, kPink, kTeal, kAmber, kViolet};
    // There are more rows than names or colours, so both wrap round: row 19 is "Bubble pop" again
    // and row 6 is blue again. The divisors 18 and 5 must match the array lengths.
    for (int i = 0; i < 30; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Item%d", i + 1);
        auto& it = createElement(contentRt.object(), name);
        // Zero width is intended, as the layout group controls the width of its children; only the
        // height counts here.
        it.sizeDelta = {0, 56};
        k.rounded(it.object(), Color::white(), 14);
        it.object().add<Button>();
        auto& dot = createElement(it.object(), "Dot");
        dot.place({0, 0.5f}, {32, 32}, {12, 0}, {0, 0.5f});
        auto& di = dot.object().add<Image>();
        di.sprite = roundedSprite(k.e, 10);
        di.type = Image::Type::Sliced;
        di.color = palette[i % 5];
        // The dot is decoration, so it lets the pointer through to the row's button.
        di.raycastTarget = false;
        auto& num = createElement(dot.object(), "N");
        num.stretch();
        auto& nt = num.object().add<Text>();
        nt.text = std::to_string(i + 1);
        nt.fontSize = 15;
        nt.font = "DejaVuSans-Bold";
        nt.color = Color::white();
        nt.alignment = Alignment::MiddleCenter;
        auto& lab = createElement(it.object(), "Label");
        lab.stretch({58, 0}, {12, 0});
        auto& t = lab.object().add<Text>();
        t.text = toys[i % 18];
        t.fontSize = 21;
        t.color = kInk;
        t.alignment = Alignment::MiddleLeft;
        t.wrap = false;
    }
    auto& barRt = createElement(svRt.object(), "Scrollbar");
    barRt.anchorMin = {1, 0};
    barRt.anchorMax = {1, 1};
    barRt.pivot = {1, 0.5f};
    barRt.sizeDelta = {12, -24};
    barRt.anchoredPosition = {-10, 0};
    k.rounded(barRt.object(), kTrack, 6);
    auto& slide = createElement(barRt.object(), "Sliding Area");
    slide.stretch();
    auto& handle = createElement(slide.object(), "Handle");
    // Starts as the top fifth of the bar, matching a list that opens at its first row.
    handle.anchorMin = {0, 0.8f};
    handle.anchorMax = {1, 1};
    handle.sizeDelta = {0, 0};
    auto& hImg = k.rounded(handle.object(), Color::hex(0xa8b0d6), 6);
    auto& bar = barRt.object().add<Scrollbar>();
    bar.handleRect = &handle;
    bar.targetGraphic = &hImg;
    bar.direction = Direction::BottomToTop;
    // Added last, because it needs the finished content, viewport and scrollbar. Only vertical
    // scrolling is left on.
    auto& sv = svRt.object().add<ScrollView>();
    sv.content = &contentRt;
    sv.viewport = &viewRt;
    sv.horizontal = false;
    sv.verticalScrollbar = &bar;
}

} // namespace fb::ui

// Defined by its qualified name outside the namespace; names after it are still looked up inside
// fb, which is why plain Scene and ui:: resolve.
void fb::buildUiDemo(Scene& scene) { ui::buildDemoScene(scene); }
