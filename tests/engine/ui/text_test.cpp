// Text through the real font: line breaking, alignment, scaling and a missing font.
#include "tests/engine/ui/ui_test_util.h"

#include <gtest/gtest.h>

namespace fb::ui {
namespace {

using fb::test::TestEngine;
using test::pixelCanvas;

Text& label(Scene& s, Rect r, const std::string& text) {
    SceneObject& c = pixelCanvas(s);
    auto& rt = createElement(c, "Label");
    rt.place({0, 0}, r.size(), r.min(), {0, 0});
    auto& t = rt.object().add<Text>();
    t.text = text;
    t.fontSize = 20;
    return t;
}

std::string lineText(const TextLayout& l, int i) {
    std::string s;
    for (int k = l.lines[size_t(i)].begin; k < l.lines[size_t(i)].end; ++k)
        s += char(l.codepoints[size_t(k)]);
    return s;
}

TEST(Text, WrapsAtSpacesWithinTheBoxWidth) {
    Text* text = nullptr;
    TestEngine t([&](Scene& s) { text = &label(s, {0, 0, 120, 300}, "the quick brown fox jumps over"); });
    const TextLayout& l = text->layout();
    ASSERT_GT(l.lines.size(), 2u);
    for (auto& line : l.lines)
        EXPECT_LE(line.width, 120.5f);
    // Each break is at a space, and the next word would not have fitted.
    for (size_t i = 0; i + 1 < l.lines.size(); ++i) {
        EXPECT_EQ(l.codepoints[size_t(l.lines[i].end)], uint32_t(' '));
        std::string joined =
            lineText(l, int(i)) + " " + lineText(l, int(i) + 1).substr(0, lineText(l, int(i) + 1).find(' '));
        Text* probe = text;
        probe->wrap = false;
        probe->text = joined;
        EXPECT_GT(probe->layout().size.x, 120) << joined;
        probe->wrap = true;
        probe->text = "the quick brown fox jumps over";
        text->layout();
    }
    EXPECT_EQ(t.errors(), 0);
}

TEST(Text, LongWordsBreakBetweenLettersAndNewlinesAlwaysBreak) {
    Text* text = nullptr;
    TestEngine t([&](Scene& s) { text = &label(s, {0, 0, 60, 300}, "abcdefghijklmnop\nxy"); });
    const TextLayout& l = text->layout();
    ASSERT_GE(l.lines.size(), 3u);
    EXPECT_EQ(lineText(l, int(l.lines.size()) - 1), "xy");
    for (auto& line : l.lines)
        EXPECT_LE(line.width, 60.5f);
    text->wrap = false;
    EXPECT_EQ(text->layout().lines.size(), 2u);
}

TEST(Text, NineWayAlignmentPlacesTheBlockInTheBox) {
    Text* text = nullptr;
    TestEngine t([&](Scene& s) { text = &label(s, {0, 0, 400, 200}, "Hi"); });
    struct Case {
        Alignment a;
        float x, y; // expected block position as a fraction of the free space
    };
    for (Case c : {Case{Alignment::UpperLeft, 0, 1}, Case{Alignment::MiddleCenter, 0.5f, 0.5f},
                   Case{Alignment::LowerRight, 1, 0}, Case{Alignment::UpperRight, 1, 1}}) {
        text->alignment = c.a;
        const TextLayout& l = text->layout();
        float lineW = l.lines[0].width, blockH = l.size.y;
        // The first glyph's bitmap starts a pixel or two right of the pen.
        EXPECT_NEAR(l.glyphs[0].quad.x, (400 - lineW) * c.x, 3.0f) << int(c.a);
        // The block's top (first baseline + ascent) sits in the free space as aligned.
        float expectedTop = 200 - (200 - blockH) * (1 - c.y);
        const GlyphAtlas* atlas = Font::find(t.engine(), "DejaVuSans")->atlas(20);
        EXPECT_NEAR(l.lines[0].baseline + atlas->ascent(), expectedTop, 1.0f) << int(c.a);
    }
}

TEST(Text, GlyphsAreRasterisedAtTheCanvasScaleAndDrawAlphaOnly) {
    TestEngine t([](Scene& s) {
        s.engine().screen().width = 2560;
        s.engine().screen().height = 1440;
        Canvas& c = createCanvas(s, "Canvas"); // 1280x720 reference: scale 2
        auto& rt = createElement(c.object(), "Label");
        rt.stretch();
        auto& text = rt.object().add<Text>();
        text.text = "Sharp";
        text.fontSize = 30;
        text.font = "DejaVuSans-Bold";
    });
    t.step();
    auto* text = t.find("Label")->get<Text>();
    EXPECT_EQ(text->pixelSize(), 60);
    const auto& quads = UiSystem::of(t.engine()).drawList().quads();
    ASSERT_EQ(quads.size(), 5u);
    for (const Quad2D& q : quads) {
        EXPECT_TRUE(q.alphaOnly);
        ASSERT_NE(q.texture, nullptr);
    }
    // The bold face is a different file from the regular one.
    EXPECT_NE(Font::find(t.engine(), "DejaVuSans-Bold")->path(),
              Font::find(t.engine(), "DejaVuSans")->path());
}

TEST(Text, BestFitShrinksUntilTheTextFits) {
    Text* text = nullptr;
    TestEngine t([&](Scene& s) {
        text = &label(s, {0, 0, 200, 40}, "a rather long caption that overflows");
    });
    text->fontSize = 40;
    text->bestFit = true;
    text->minSize = 6;
    const TextLayout& l = text->layout();
    EXPECT_TRUE(l.fits);
    EXPECT_LT(text->pixelSize(), 40);
    EXPECT_LE(l.size.y, 40.5f);
}

TEST(Text, AMissingFontLogsOnceAndDrawsNothing) {
    TestEngine t([](Scene& s) {
        Text& text = label(s, {0, 0, 200, 40}, "nothing");
        text.font = "/nonexistent/NoSuchFont.ttf";
    });
    t.muteLog();
    // fontconfig always finds some face for a family name, so use a file path that is missing.
    t.step();
    t.step();
    EXPECT_EQ(UiSystem::of(t.engine()).drawList().size(), 0u);
    EXPECT_EQ(t.errors(), 1);
    EXPECT_TRUE(t.logged("font '/nonexistent/NoSuchFont.ttf': no font file found"));
}

} // namespace
} // namespace fb::ui
