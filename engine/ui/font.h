// Fonts and glyph atlases: TrueType fonts rasterised into alpha-coverage
// textures, one atlas per font and pixel size, and the line layout of text.
//
//     auto font = ui::Font::find(engine, "DejaVuSans-Bold");
//     ui::GlyphAtlas* atlas = font ? font->atlas(32) : nullptr;
//
// Contracts
//  - `Font::find` looks the name up in engine.resources() first; otherwise it
//    asks fontconfig ("Family" or "Family-Style", e.g. "DejaVuSans-Bold"; a
//    path to a .ttf file also works), loads the file and registers the font
//    under that name. When no file can be found or read it logs one error for
//    the name and returns nullptr (and keeps returning nullptr quietly).
//  - `Font::add(engine, name, path)` registers a font file under any name.
//  - An atlas texture holds coverage in alpha (RGB white); draw its quads with
//    Quad2D::alphaOnly. Glyphs are rasterised on first use; the atlas grows
//    (doubling its height, up to 2048) and marks its texture changed.
//  - `layoutText` breaks lines at '\n' and, when wrapping, at spaces (a word
//    longer than the line breaks between letters); trailing spaces do not
//    count towards a line's width. Positions are pixels from the lower-left
//    corner of the box, y up. Steady-state relayout reuses the output storage.
#pragma once

#include "engine/render/texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fb {
class Engine;
}

namespace fb::ui {

struct Glyph {
    int x = 0, y = 0, w = 0, h = 0; // atlas pixels (row 0 at the bottom)
    float offsetX = 0, offsetY = 0; // bitmap's lower-left corner from the pen on the baseline
    float advance = 0;
};

class Font;

class GlyphAtlas {
  public:
    GlyphAtlas(Font& font, int pixelSize);
    int pixelSize() const { return m_pixelSize; }
    float ascent() const { return m_ascent; }
    float descent() const { return m_descent; } // negative: below the baseline
    float lineGap() const { return m_lineGap; }
    float kerning(uint32_t a, uint32_t b) const;
    /// The glyph of a code point (rasterised on first use).
    const Glyph& glyph(uint32_t codepoint);
    const TexturePtr& texture() const { return m_texture; }

  private:
    bool place(int w, int h, int& x, int& y);
    Font& m_font;
    int m_pixelSize;
    float m_scale, m_ascent, m_descent, m_lineGap;
    TexturePtr m_texture;
    std::unordered_map<uint32_t, Glyph> m_glyphs;
    int m_shelfX = 1, m_shelfY = 1, m_shelfH = 0;
    bool m_full = false;
};

class Font {
  public:
    ~Font();
    /// Loads a TrueType file; nullptr when it cannot be read or parsed.
    static std::shared_ptr<Font> load(const std::string& path, std::string name);
    static std::shared_ptr<Font> find(Engine& engine, const std::string& name);
    static std::shared_ptr<Font> add(Engine& engine, const std::string& name, const std::string& path);
    /// The file fontconfig picks for a name, or "" when there is none.
    static std::string locate(const std::string& name);

    const std::string& name() const { return m_name; }
    const std::string& path() const { return m_path; }
    bool valid() const { return m_info != nullptr; }
    /// The atlas for a pixel size (clamped to 4..256).
    GlyphAtlas* atlas(int pixelSize);

  private:
    friend class GlyphAtlas;
    struct Info;
    Font() = default;
    std::string m_name, m_path;
    std::vector<unsigned char> m_data;
    std::unique_ptr<Info> m_info;
    std::unordered_map<int, std::unique_ptr<GlyphAtlas>> m_atlases;
};

using FontPtr = std::shared_ptr<Font>;

/// Nine ways to place text (and children of layout groups) in a box.
enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
inline float alignX(Alignment a) { return float(int(a) % 3) * 0.5f; }        // 0 left, 0.5, 1 right
inline float alignY(Alignment a) { return 1.0f - float(int(a) / 3) * 0.5f; } // 1 upper, 0.5, 0 lower

struct TextLayoutSettings {
    Vec2 box; // pixels
    Alignment alignment = Alignment::UpperLeft;
    bool wrap = true;
    bool truncate = false; // drop lines that do not fit the box's height
    float lineSpacing = 1;
};

struct PlacedGlyph {
    Rect quad;  // pixels from the box's lower-left corner
    Rect atlas; // atlas pixels (turn into texture coordinates with the atlas's current size)
};

struct TextLayout {
    struct Line {
        int begin = 0, end = 0; // code point indices [begin, end)
        float width = 0;
        float baseline = 0; // from the box's bottom
    };
    std::vector<uint32_t> codepoints;
    std::vector<Line> lines;
    std::vector<PlacedGlyph> glyphs;
    Vec2 size; // width of the widest line, height of the block
    float lineHeight = 0;
    bool fits = true; // the block fits the box (and no line was dropped)
};

/// Decodes UTF-8 (invalid bytes become U+FFFD) into `out`.
void decodeUtf8(std::string_view s, std::vector<uint32_t>& out);
void layoutText(GlyphAtlas& atlas, std::string_view text, const TextLayoutSettings& s, TextLayout& out);

} // namespace fb::ui
