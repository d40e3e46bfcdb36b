// Text: a string drawn in its RectTransform's box through a glyph atlas.
//
//     auto& t = o.add<ui::Text>();
//     t.text = "Hello";
//     t.font = "DejaVuSans-Bold";
//     t.fontSize = 32;              // canvas units
//     t.alignment = ui::Alignment::MiddleCenter;
//
// Contracts
//  - `font` is looked up by name (font.h); a font that cannot be found logs
//    one error and the text draws nothing.
//  - Glyphs are rasterised at fontSize × the canvas scale, so text stays sharp
//    at any screen size. With `wrap` lines break at spaces to fit the box's
//    width; otherwise they run over. `truncate` drops lines below the box.
//  - `bestFit` shrinks the size (down to `minSize`, at most `fontSize`) until the
//    text fits the box.
//  - Layout is redone only when the text, font, size, box or settings change.
//  - Text is not a raycast target by default (labels do not block buttons).
#pragma once

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"

#include <string>

namespace fb::ui {

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }

    std::string text;
    std::string font = "DejaVuSans";
    float fontSize = 24;
    Alignment alignment = Alignment::UpperLeft;
    bool wrap = true;
    bool truncate = false;
    bool bestFit = false;
    float minSize = 8;
    float lineSpacing = 1;

    void draw(const DrawContext& ctx) override;

    /// Lays the text out now for the element's current box (tests, measuring).
    const TextLayout& layout();
    /// Size of the laid-out block in canvas units.
    Vec2 preferredSize();
    /// The pixel size the glyphs were last rasterised at.
    int pixelSize() const { return m_pixelSize; }

  private:
    bool relayout(float canvasScale, Vec2 boxUnits);
    FontPtr m_font;
    std::string m_fontName;
    TextLayout m_layout;
    GlyphAtlas* m_atlas = nullptr;
    // What the cached layout was made from.
    std::string m_laidText;
    Vec2 m_laidBox{-1, -1};
    float m_laidScale = -1, m_laidSize = -1, m_laidSpacing = -1, m_laidMin = -1;
    Alignment m_laidAlign = Alignment::UpperLeft;
    bool m_laidWrap = false, m_laidTruncate = false, m_laidBest = false;
    int m_pixelSize = 0;
    float m_unitsPerPixel = 1;
};

} // namespace fb::ui
