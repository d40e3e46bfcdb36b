/*
 * Finds and loads font files, rasterises their glyphs into textures and lays text out as
 * positioned quads. A name goes from find() through locate() to load(), and the result, or the
 * failure, is remembered in the engine's resources. A font makes one atlas per pixel size on
 * demand, and each atlas fills up as glyph() meets new code points. layoutText() decodes the text,
 * breaks it into lines, places the block and then emits the quads; measuring already calls
 * glyph(), so layout itself can change the texture. Atlases refer back to their font and must not
 * outlive it.
 */
#include "engine/ui/font.h"

#include "engine/core/engine.h"

#include <fontconfig/fontconfig.h>
#include <stb/stb_truetype.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace fb::ui {

// Defined here so that the header does not need stb_truetype. The stb structure keeps a pointer
// into the font's m_data, so those bytes must stay unchanged for as long as the font lives.
struct Font::Info {
    stbtt_fontinfo info;
};

// Defaulted here, where Info is complete, because the unique_ptr member must be able to delete it.
Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::string& path, std::string name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::shared_ptr<Font> f(new Font());
    f->m_data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (f->m_data.empty()) return nullptr;
    auto info = std::make_unique<Info>();
    // Index 0 picks the first face of a font collection; data that is not a font gives a negative
    // offset.
    int offset = stbtt_GetFontOffsetForIndex(f->m_data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info->info, f->m_data.data(), offset)) return nullptr;
    f->m_info = std::move(info);
    f->m_name = std::move(name);
    f->m_path = path;
    return f;
}

std::string Font::locate(const std::string& name) {
    if (name.find('/') != std::string::npos || name.ends_with(".ttf") || name.ends_with(".otf")) {
        // A file name: that file or nothing (fontconfig would hand back some other face).
        std::ifstream probe(name, std::ios::binary);
        return probe ? name : std::string();
    }
    if (!FcInit()) return {};
    // "Family-Style" names: fontconfig reads '-' as a size separator, so split here.
    std::string family = name, style;
    // Splits at the last dash: "DejaVuSans-Bold" becomes family "DejaVuSans" and style "Bold". A
    // dash in first place stays part of the family, which would otherwise be empty.
    if (auto dash = name.rfind('-'); dash != std::string::npos && dash > 0) {
        family = name.substr(0, dash);
        style = name.substr(dash + 1);
    }
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!style.empty()) FcPatternAddString(pat, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    // Fontconfig expects both substitutions before a match. The match is the closest face it has,
    // which may belong to another family than the one asked for.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::string file;
    if (match) {
        FcChar8* f = nullptr;
        // The string belongs to the match pattern, so it is copied before that pattern is
        // destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch && f)
            file = reinterpret_cast<char*>(f);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return file;
}

namespace {
// Marks a name whose lookup failed, so the error is logged once.
struct MissingFont {};
} // namespace

std::shared_ptr<Font> Font::find(Engine& engine, const std::string& name) {
    // Fonts are looked up before failure markers, so a font registered later through add() is
    // found even if its name failed earlier.
    if (auto f = engine.resources().get<Font>(name)) return f;
    if (engine.resources().get<MissingFont>(name)) return nullptr;
    std::string path = locate(name);
    std::shared_ptr<Font> f = path.empty() ? nullptr : load(path, name);
    if (!f) {
        engine.log().error("font '", name, "': no font file found",
                           path.empty() ? std::string() : " (could not read '" + path + "')",
                           "; text in this font draws nothing");
        engine.resources().add<MissingFont>(name, std::make_shared<MissingFont>());
        return nullptr;
    }
    engine.resources().add<Font>(name, f);
    return f;
}

std::shared_ptr<Font> Font::add(Engine& engine, const std::string& name, const std::string& path) {
    auto f = load(path, name);
    if (!f) {
        engine.log().error("font '", name, "': could not read '", path, "'");
        return nullptr;
    }
    engine.resources().add<Font>(name, f);
    return f;
}

GlyphAtlas* Font::atlas(int px) {
    if (!valid()) return nullptr;
    // Clamped before the lookup, so sizes 1 and 4 share one atlas. Atlases are held by pointer and
    // not removed, so the returned pointer lasts as long as the font.
    px = std::clamp(px, 4, 256);
    auto& slot = m_atlases[px];
    if (!slot) slot = std::make_unique<GlyphAtlas>(*this, px);
    return slot.get();
}

// ---------------------------------------------------------------- GlyphAtlas
GlyphAtlas::GlyphAtlas(Font& font, int px) : m_font(font), m_pixelSize(px) {
    const stbtt_fontinfo& info = font.m_info->info;
    // With this scale, ascent minus descent comes to px pixels, so px is the height of a line's
    // text and not of a capital letter.
    m_scale = stbtt_ScaleForPixelHeight(&info, float(px));
    int a, d, g;
    stbtt_GetFontVMetrics(&info, &a, &d, &g);
    m_ascent = float(a) * m_scale;
    m_descent = float(d) * m_scale;
    m_lineGap = float(g) * m_scale;
    // The width stays fixed from here on; place() adds room only in height.
    int side = px <= 24 ? 256 : px <= 64 ? 512 : 1024;
    fb::Image img;
    img.width = img.height = side;
    img.pixels.assign(size_t(side) * size_t(side) * 4, 0);
    // Empty pixels are white with zero alpha, so linear filtering at a glyph's edge blends the
    // coverage and not the colour.
    for (size_t i = 0; i < img.pixels.size(); i += 4)
        img.pixels[i] = img.pixels[i + 1] = img.pixels[i + 2] = 255;
    m_texture = std::make_shared<Texture>(std::move(img), font.name() + "@" + std::to_string(px));
    m_texture->filter = TextureFilter::Linear;
}

float GlyphAtlas::kerning(uint32_t a, uint32_t b) const {
    return float(stbtt_GetCodepointKernAdvance(&m_font.m_info->info, int(a), int(b))) * m_scale;
}

// Packs glyphs left to right on shelves as high as their tallest glyph, with a one-pixel gap so
// filtering does not pick up a neighbour. From (1, 1), a glyph 10 wide moves the next one to x =
// 12. Returns false when the atlas would have to grow beyond its limit.
bool GlyphAtlas::place(int w, int h, int& x, int& y) {
    fb::Image& img = m_texture->editImage();
    if (m_shelfX + w + 1 > img.width) {
        m_shelfX = 1;
        m_shelfY += m_shelfH + 1;
        m_shelfH = 0;
    }
    while (m_shelfY + h + 1 > img.height) {
        if (img.height >= 2048) return false;
        // With the width fixed, new rows go at the end of the pixel array, so glyphs already
        // placed keep their pixel positions. Their texture coordinates do change, as the height
        // they are divided by doubles.
        img.pixels.resize(img.pixels.size() * 2, 0);
        for (size_t i = size_t(img.width) * size_t(img.height) * 4; i < img.pixels.size(); i += 4)
            img.pixels[i] = img.pixels[i + 1] = img.pixels[i + 2] = 255;
        img.height *= 2;
    }
    x = m_shelfX;
    y = m_shelfY;
    m_shelfX += w + 1;
    m_shelfH = std::max(m_shelfH, h);
    return true;
}

const Glyph& GlyphAtlas::glyph(uint32_t cp) {
    auto it = m_glyphs.find(cp);
    if (it != m_glyphs.end()) return it->second;
    const stbtt_fontinfo& info = m_font.m_info->info;
    int index = stbtt_FindGlyphIndex(&info, int(cp));
    // Excluding U+FFFD itself ends the recursion. Code points up to 32 are left out, so a missing
    // space or control character does not show as a replacement mark. The copied entry shares the
    // same atlas pixels.
    if (index == 0 && cp != 0xFFFD && cp > 32) {
        // Missing code points draw as the replacement character, if the font has one.
        if (stbtt_FindGlyphIndex(&info, 0xFFFD)) return m_glyphs[cp] = glyph(0xFFFD);
    }
    Glyph g;
    int adv, lsb;
    stbtt_GetGlyphHMetrics(&info, index, &adv, &lsb);
    g.advance = float(adv) * m_scale;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&info, index, m_scale, m_scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    // Glyphs with an empty box, such as a space, need no pixels and keep only their advance. Once
    // the atlas is full, new glyphs are treated the same way: they draw nothing, but the text
    // around them keeps its spacing.
    if (w > 0 && h > 0 && !m_full) {
        int ax, ay;
        if (place(w, h, ax, ay)) {
            std::vector<unsigned char> bmp(size_t(w) * size_t(h));
            stbtt_MakeGlyphBitmap(&info, bmp.data(), w, h, w, m_scale, m_scale, index);
            fb::Image& img = m_texture->editImage();
            for (int row = 0; row < h; ++row) {
                // The bitmap's top row goes to the atlas's highest row of the glyph.
                int dst = ay + (h - 1 - row);
                for (int col = 0; col < w; ++col)
                    img.pixels[(size_t(dst) * size_t(img.width) + size_t(ax + col)) * 4 + 3] =
                        bmp[size_t(row) * size_t(w) + size_t(col)];
            }
            m_texture->markChanged();
            g.x = ax, g.y = ay, g.w = w, g.h = h;
            g.offsetX = float(x0);
            // In stb's box y grows downwards and y1 is the bottom edge, so a glyph reaching 3
            // pixels below the baseline has y1 = 3 and offset -3.
            g.offsetY = float(-y1);
        } else {
            m_full = true;
        }
    }
    return m_glyphs[cp] = g;
}

// ---------------------------------------------------------------- layout
void decodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        uint32_t cp = 0xFFFD;
        // The sequence length comes from the lead byte's high bits; 0 marks a byte that cannot
        // start a sequence.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 1) {
            cp = c;
        } else if (n > 1 && i + size_t(n) <= s.size()) {
            // Keeps the lead byte's payload: 5, 4 or 3 bits for lengths 2, 3 and 4. For C3 A9 that
            // is 3, and (3 << 6) | 0x29 gives U+00E9.
            cp = c & (0x7F >> n);
            bool ok = true;
            for (int k = 1; k < n; ++k) {
                unsigned char cc = (unsigned char)s[i + size_t(k)];
                if ((cc >> 6) != 2) ok = false;
                cp = (cp << 6) | (cc & 0x3F);
            }
            // A broken sequence uses up just its lead byte, so a valid character right after it is
            // still decoded.
            if (!ok) cp = 0xFFFD, n = 1;
        } else {
            n = 1;
        }
        out.push_back(cp);
        i += size_t(n);
    }
}

void layoutText(GlyphAtlas& atlas, std::string_view text, const TextLayoutSettings& s, TextLayout& out) {
    decodeUtf8(text, out.codepoints);
    out.lines.clear();
    out.glyphs.clear();
    out.fits = true;
    const auto& cps = out.codepoints;
    const int n = int(cps.size());
    // Includes the kerning towards the next code point, so the widths summed here agree with the
    // pen movement when the glyphs are placed.
    auto advance = [&](int i) {
        float a = atlas.glyph(cps[size_t(i)]).advance;
        if (i + 1 < n) a += atlas.kerning(cps[size_t(i)], cps[size_t(i) + 1]);
        return a;
    };
    // Line breaking.
    int begin = 0;
    float width = 0;
    int lastSpace = -1; // index of the last space on the current line
    auto trimmedWidth = [&](int b, int e) {
        while (e > b && (cps[size_t(e) - 1] == ' ' || cps[size_t(e) - 1] == '\t'))
            --e;
        float w = 0;
        for (int i = b; i < e; ++i)
            w += advance(i);
        return w;
    };
    for (int i = 0; i < n; ++i) {
        uint32_t c = cps[size_t(i)];
        if (c == '\n') {
            // The newline belongs to neither line. Text ending in one therefore gets an empty last
            // line from the push after the loop, and empty text gets a single empty line.
            out.lines.push_back({begin, i, trimmedWidth(begin, i), 0});
            begin = i + 1, width = 0, lastSpace = -1;
            continue;
        }
        float a = advance(i);
        // A space never starts a new line, so spaces may hang over the edge. Requiring i > begin
        // puts at least one character on each line, even in a box narrower than a letter.
        if (s.wrap && c != ' ' && width + a > s.box.x + 0.01f && i > begin) {
            if (lastSpace >= begin) {
                out.lines.push_back({begin, lastSpace, trimmedWidth(begin, lastSpace), 0});
                begin = lastSpace + 1;
            } else {
                out.lines.push_back({begin, i, trimmedWidth(begin, i), 0});
                begin = i;
            }
            lastSpace = -1;
            width = 0;
            // Measures again what moves to the new line. With every advance 10 and a box of 45,
            // "ab cd" overflows at 'd': the line "ab" is pushed, and 'c' carries over with width
            // 10 before 'd' is added.
            for (int k = begin; k < i; ++k)
                width += advance(k);
        }
        if (c == ' ') lastSpace = i;
        width += a;
    }
    out.lines.push_back({begin, n, trimmedWidth(begin, n), 0});

    // Vertical placement.
    const float textH = atlas.ascent() - atlas.descent();
    out.lineHeight = (textH + atlas.lineGap()) * s.lineSpacing;
    if (s.truncate) {
        int keep = 0;
        // With text height 20, line height 24 and a box of 50, the lines need 20, 44 and 68, so
        // two are kept.
        while (keep < int(out.lines.size()) && float(keep) * out.lineHeight + textH <= s.box.y + 0.5f)
            ++keep;
        if (keep < int(out.lines.size())) {
            out.lines.resize(size_t(keep));
            out.fits = false;
        }
    }
    int count = int(out.lines.size());
    // The last line counts with its text height alone, without the gap below it.
    float blockH = count > 0 ? float(count - 1) * out.lineHeight + textH : 0;
    float widest = 0;
    for (auto& l : out.lines)
        widest = std::max(widest, l.width);
    out.size = {widest, blockH};
    if (blockH > s.box.y + 0.5f || (!s.wrap && widest > s.box.x + 0.5f)) out.fits = false;
    float ay = alignY(s.alignment), ax = alignX(s.alignment);
    // Upper alignment gives the box's top and lower gives blockH, which rests the block on the
    // bottom. In the middle, a block of 40 in a box of 100 starts at 100 - 60 * 0.5 = 70.
    float top = s.box.y - (s.box.y - blockH) * (1.0f - ay);
    for (int li = 0; li < count; ++li) {
        auto& l = out.lines[size_t(li)];
        // Baseline and line start are rounded to whole pixels, so that bitmaps drawn at their own
        // size stay sharp under linear filtering.
        l.baseline = std::round(top - atlas.ascent() - float(li) * out.lineHeight);
        float pen = std::round((s.box.x - l.width) * ax);
        for (int i = l.begin; i < l.end; ++i) {
            const Glyph& g = atlas.glyph(cps[size_t(i)]);
            if (g.w > 0) {
                PlacedGlyph p;
                p.quad = {pen + g.offsetX, l.baseline + g.offsetY, float(g.w), float(g.h)};
                p.atlas = {float(g.x), float(g.y), float(g.w), float(g.h)};
                out.glyphs.push_back(p);
            }
            pen += advance(i);
        }
    }
}

} // namespace fb::ui
