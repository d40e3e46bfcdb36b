/*
 * Lays text out in screen pixels and draws the glyph quads scaled back to canvas units. Drawing
 * and measuring share relayout, which reuses the cached layout while its inputs are unchanged.
 */
#include "engine/ui/text.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"

namespace fb::ui {

bool Text::relayout(float canvasScale, Vec2 box) {
    if (m_fontName != font) {
        // Remembered even if the lookup fails, so a missing font is not searched for again until
        // the name changes.
        m_fontName = font;
        m_font = Font::find(engine(), font);
        m_laidScale = -1; // force a new layout
    }
    if (!m_font) {
        m_atlas = nullptr;
        return false;
    }
    // A new setting that affects layout must be added to this test and to the copies below, or
    // changing it would leave the old layout on screen.
    if (m_atlas && m_laidText == text && m_laidBox == box && m_laidScale == canvasScale &&
        m_laidSize == fontSize && m_laidSpacing == lineSpacing && m_laidAlign == alignment &&
        m_laidWrap == wrap && m_laidTruncate == truncate && m_laidBest == bestFit && m_laidMin == minSize)
        return true;
    m_laidText = text, m_laidBox = box, m_laidScale = canvasScale, m_laidSize = fontSize;
    m_laidSpacing = lineSpacing, m_laidAlign = alignment, m_laidWrap = wrap, m_laidTruncate = truncate;
    m_laidBest = bestFit, m_laidMin = minSize;

    TextLayoutSettings s;
    s.box = box * canvasScale;
    s.alignment = alignment;
    s.wrap = wrap;
    // Best fit has to judge the whole text, so no lines are dropped while it searches.
    s.truncate = truncate && !bestFit;
    s.lineSpacing = lineSpacing;
    int px = std::max(1, int(std::lround(fontSize * canvasScale)));
    int lowest = std::max(1, int(std::lround(std::min(minSize, fontSize) * canvasScale)));
    for (;;) {
        m_atlas = m_font->atlas(px);
        layoutText(*m_atlas, text, s, m_layout);
        if (!bestFit || m_layout.fits || px <= lowest) break;
        // Shrinks by about a twelfth, at least one pixel: 48, 44, 41, 38. The outer max lands
        // exactly on the lowest size, where the loop ends even if the text does not fit.
        px = std::max(lowest, px - std::max(1, px / 12));
    }
    m_pixelSize = px;
    m_unitsPerPixel = 1.0f / canvasScale;
    return true;
}

const TextLayout& Text::layout() {
    auto* rt = get<RectTransform>();
    Canvas* c = rt ? rt->canvas() : nullptr;
    // Without a canvas the scale is 1; without a RectTransform the box is empty.
    relayout(c ? c->scaleFactor() : 1.0f, rt ? rt->rect().size() : Vec2{});
    return m_layout;
}

Vec2 Text::preferredSize() { return layout().size * m_unitsPerPixel; }

void Text::draw(const DrawContext& ctx) {
    const Rect& r = ctx.placement.rect;
    if (text.empty() || !relayout(ctx.canvasScale, r.size()) || !m_atlas) return;
    const fb::Image& img = m_atlas->texture()->image();
    // Atlas rectangles are in pixels: iw and ih turn them into 0..1 texture coordinates, and k
    // turns layout pixels into canvas units.
    const float iw = 1.0f / float(img.width), ih = 1.0f / float(img.height), k = m_unitsPerPixel;
    const Color c = drawColor(ctx);
    for (const PlacedGlyph& g : m_layout.glyphs) {
        Rect q{r.x + g.quad.x * k, r.y + g.quad.y * k, g.quad.width * k, g.quad.height * k};
        ctx.rect(q, {g.atlas.x * iw, g.atlas.y * ih, g.atlas.width * iw, g.atlas.height * ih}, c,
                 m_atlas->texture().get(), true);
    }
}

} // namespace fb::ui
