/*
 * Paints ready-made pictures into images: stroke-font lettering, tiles, faces, bubbles and
 * tileable-looking patterns, plus wrappers that turn an image into a texture or sprite. Icons and
 * faces go through a UnitCanvas, which scales unit coordinates and brushes to pixels before
 * calling the shape painters; lettering and textures work in pixels directly. Since each painting
 * call blends over what is already there, the order of calls is the layering: shadows and outlines
 * first, highlights last. Variation comes from integer hashes of a seed and never from a clock or
 * global random state. The only shared state is two tables built on first use and then only read.
 */
#include "engine/content/pictures.h"

#include "engine/content/shapes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>

namespace fb::paint {

namespace sdf = fb::content::sdf;

namespace {

// ---------------------------------------------------------------- lettering
// Strokes on a 4 x 6 grid; '|' separates strokes.
const std::map<char, const char*>& strokeFont() {
    // Points are "x,y" pairs separated by spaces, x from 0 to 4 and y from 0 to 6. glyphStrokes
    // skips exactly one character between x and y, so a space before the comma would give wrong
    // points. Keep the '?' entry: letterIcon falls back to it.
    static const std::map<char, const char*> font = {
        {'A', "0,0 2,6 4,0|0.7,2 3.3,2"},
        {'B', "0,0 0,6 3,6 4,5 4,4 3,3 0,3|3,3 4,2 4,1 3,0 0,0"},
        {'C', "4,5 3,6 1,6 0,5 0,1 1,0 3,0 4,1"},
        {'D', "0,0 0,6 2.5,6 4,4.5 4,1.5 2.5,0 0,0"},
        {'E', "4,6 0,6 0,0 4,0|0,3 3,3"},
        {'F', "4,6 0,6 0,0|0,3 3,3"},
        {'G', "4,5 3,6 1,6 0,5 0,1 1,0 3,0 4,1 4,3 2.5,3"},
        {'H', "0,0 0,6|4,0 4,6|0,3 4,3"},
        {'I', "1,6 3,6|2,6 2,0|1,0 3,0"},
        {'J', "4,6 4,1 3,0 1,0 0,1"},
        {'K', "0,0 0,6|4,6 0,2.5|1.3,3.5 4,0"},
        {'L', "0,6 0,0 4,0"},
        {'M', "0,0 0,6 2,3 4,6 4,0"},
        {'N', "0,0 0,6 4,0 4,6"},
        {'O', "1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0"},
        {'P', "0,0 0,6 3,6 4,5 4,4 3,3 0,3"},
        {'Q', "1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0|2.5,1.5 4,0"},
        {'R', "0,0 0,6 3,6 4,5 4,4 3,3 0,3|2,3 4,0"},
        {'S', "4,5 3,6 1,6 0,5 0,4 1,3 3,3 4,2 4,1 3,0 1,0 0,1"},
        {'T', "0,6 4,6|2,6 2,0"},
        {'U', "0,6 0,1 1,0 3,0 4,1 4,6"},
        {'V', "0,6 2,0 4,6"},
        {'W', "0,6 1,0 2,4 3,0 4,6"},
        {'X', "0,0 4,6|0,6 4,0"},
        {'Y', "0,6 2,3 4,6|2,3 2,0"},
        {'Z', "0,6 4,6 0,0 4,0"},
        {'0', "1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0"},
        {'1', "1,5 2,6 2,0|1,0 3,0"},
        {'2', "0,5 1,6 3,6 4,5 4,4 0,0 4,0"},
        {'3', "0,5 1,6 3,6 4,5 4,4 3,3 1.5,3|3,3 4,2 4,1 3,0 1,0 0,1"},
        {'4', "3,0 3,6 0,2 4,2"},
        {'5', "4,6 0,6 0,3.5 3,3.5 4,2.5 4,1 3,0 1,0 0,1"},
        {'6', "4,5 3,6 1,6 0,5 0,1 1,0 3,0 4,1 4,2 3,3 0,3"},
        {'7', "0,6 4,6 1.5,0"},
        {'8', "1,3 0,4 0,5 1,6 3,6 4,5 4,4 3,3 1,3 0,2 0,1 1,0 3,0 4,1 4,2 3,3"},
        {'9', "0,1 1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,4 1,3 4,3"},
        {'?', "0,5 1,6 3,6 4,5 4,4 2,2.5 2,1.5|2,0.2 2,0"},
    };
    return font;
}

// Turns a table entry into point lists: 'A' gives one stroke of three points and one of two. A
// character without an entry, such as a space, gives an empty list.
std::vector<std::vector<Vec2>> glyphStrokes(char ch) {
    std::vector<std::vector<Vec2>> strokes;
    // The cast matters because std::toupper is undefined for negative values other than EOF, which
    // a plain char can hold.
    auto it = strokeFont().find(char(std::toupper(static_cast<unsigned char>(ch))));
    if (it == strokeFont().end()) return strokes;
    // Points are appended to the last stroke, so one must exist before the first point is read.
    strokes.emplace_back();
    const char* p = it->second;
    while (*p) {
        if (*p == '|') {
            strokes.emplace_back();
            ++p;
            continue;
        }
        if (*p == ' ') {
            ++p;
            continue;
        }
        char* end = nullptr;
        float x = std::strtof(p, &end);
        p = end + 1; // the comma
        float y = std::strtof(p, &end);
        p = end;
        strokes.back().push_back({x, y});
    }
    return strokes;
}

// A hash for deterministic textures.
uint32_t hash32(uint32_t x) {
    // Shifts and odd multipliers are each reversible modulo 2^32, so different inputs never
    // collide. Zero maps to zero.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
// Keeps 24 bits because a float holds every such integer exactly. The result runs from 0 to 1,
// both included.
float hash01(uint32_t x) { return float(hash32(x) & 0xffffff) / float(0xffffff); }

// Sums noise at rising frequency and halving strength, then divides by the total weight (0.875 for
// three octaves), so the octave count does not change the range. The seed only moves the sampling
// position. With no octaves the result is the middle value 0.5.
float fbm(float x, float y, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0, ox = hash01(seed) * 1000.0f, oy = hash01(seed + 7) * 1000.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * perlinNoise(x + ox, y + oy);
        norm += amp;
        amp *= 0.5f;
        // A factor slightly off 2 keeps the noise lattices of successive octaves from lining up.
        x *= 2.03f;
        y *= 2.03f;
        ox += 17.1f;
        oy += 31.7f;
    }
    return norm > 0 ? sum / norm : 0.5f;
}

} // namespace

Vec2 rotated(Vec2 v, float deg) {
    float c = std::cos(deg * kDeg2Rad), s = std::sin(deg * kDeg2Rad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// Channels are not clamped here, so a factor above 1 can push them past 1.
Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// White takes on the alpha of `c` first; otherwise the lerp would also pull a translucent colour
// towards opaque.
Color lighter(Color c, float t) { return Color::lerp(c, Color::white().withAlpha(c.a), t); }

// ---------------------------------------------------------------- icon tiles
namespace {
// The common background of iconTile and letterIcon. It must run before any picture is painted, as
// it would cover it.
void drawTile(const UnitCanvas& c, Color top, Color bottom) {
    const Vec2 lo{0.05f, 0.06f}, hi{0.95f, 0.96f};
    // This call bypasses the canvas, so every length is multiplied by the side here. The shadow
    // sits 0.025 lower than the tile, 3.2 pixels at size 128.
    paint::shadow(c.img, Rect::minMax(lo.x * c.s, (lo.y - 0.025f) * c.s, hi.x * c.s, (hi.y - 0.025f) * c.s),
                  0.2f * c.s, 0.03f * c.s, Color(0, 0, 0, 0.35f));
    c.rrect(lo, hi, 0.2f, Brush::linear({0, hi.y}, {0, lo.y}, top, bottom));
    // A soft sheen on the upper half and a darker lip along the bottom.
    c.shape(
        lo, hi,
        [&](Vec2 p) {
            // The max of two distances is their intersection: a box inset 0.02 from the tile, cut
            // to y above 0.62. The gradient reaches zero alpha at 0.6, so almost nothing is left
            // to show at the cut.
            return std::max(sdf::box(p, {0.5f, 0.51f}, {0.43f, 0.43f}, 0.18f), 0.62f - p.y);
        },
        Brush::linear({0, 0.95f}, {0, 0.6f}, Color(1, 1, 1, 0.22f), Color(1, 1, 1, 0.0f)));
    c.shape(
        lo, hi,
        [&](Vec2 p) {
            // Subtracts a second box by negating its distance. Both reach y = 0.96 at the top, but
            // the inner one starts at 0.09 and the outer at 0.06, leaving a lip 0.03 high at the
            // bottom.
            float outer = sdf::box(p, {0.5f, 0.51f}, {0.45f, 0.45f}, 0.2f);
            return std::max(outer, -sdf::box(p, {0.5f, 0.525f}, {0.45f, 0.435f}, 0.2f));
        },
        Color(0, 0, 0, 0.18f));
}
} // namespace

Image iconTile(int size, Color top, Color bottom, const std::function<void(UnitCanvas&)>& picture) {
    Image img = make(size, size);
    UnitCanvas c{img, float(size)};
    drawTile(c, top, bottom);
    // Calling an empty std::function throws, so without a picture the bare tile is returned.
    if (picture) picture(c);
    return img;
}

Image letterIcon(std::string_view name, int size) {
    Image img = make(size, size);
    UnitCanvas c{img, float(size)};
    drawTile(c, Color::hex(0xB8C4CE), Color::hex(0x7D8B97));
    c.circle({0.5f, 0.51f}, 0.3f, Color(1, 1, 1, 0.25f));
    // The empty test comes first because name[0] may not be read from an empty view.
    char first = name.empty() ? '?' : char(std::toupper(static_cast<unsigned char>(name[0])));
    // A first character outside the font, such as '-' or a byte of a multi-byte letter, would
    // otherwise leave the tile blank.
    if (strokeFont().find(first) == strokeFont().end()) first = '?';
    const std::string letter(1, first);
    // Places a box of textWidth by `h` in the middle of the tile: at size 100, h is 34 and w is
    // 22.78, so the letter starts at x = 38.61, y = 34.
    float h = 0.34f * c.s, w = textWidth(letter, h);
    Vec2 at{(c.s - w) * 0.5f, 0.51f * c.s - h * 0.5f};
    text(img, letter, at + Vec2{0, -0.02f * c.s}, h, Color(0, 0, 0, 0.2f), 0.17f);
    text(img, letter, at, h, Color::white(), 0.17f);
    return img;
}

void glyph(const UnitCanvas& c, const UnitCanvas::Sdf& f, Color color) {
    // Sampling the distance 0.022 higher moves the drawn shape 0.022 lower, which gives the drop
    // without a second shape function.
    c.full([&](Vec2 p) { return f(p + Vec2{0, 0.022f}); }, Color(0, 0, 0, 0.2f));
    c.full(f, color);
}

void bubble(const UnitCanvas& c, Vec2 p, float r, Color col, bool popped) {
    if (popped) {
        c.circle(p, r, shade(col, 0.82f));
        c.circle(p + Vec2{0, -0.1f * r}, r * 0.72f, shade(col, 0.7f));
        return;
    }
    // The darker disc lies 0.12 r lower, so only a crescent of it shows below the main disc. The
    // gradient is centred up and to the left, and reaches plain `col` 1.4 r away, just before the
    // far rim at about 1.5 r.
    c.circle(p + Vec2{0.0f, -0.12f * r}, r, shade(col, 0.72f));
    c.circle(p, r, Brush::radial(p + Vec2{-0.35f * r, 0.35f * r}, r * 1.4f, lighter(col, 0.45f), col));
    c.ellipse(p + Vec2{-0.38f * r, 0.4f * r}, {0.28f * r, 0.18f * r}, Color(1, 1, 1, 0.75f));
}

// ---------------------------------------------------------------- faces
Image emojiFace(int size, int level) {
    // Guards the index into the five base colours, and makes the switch's default case mean level
    // 4 alone.
    level = std::clamp(level, 0, 4);
    Image img = make(size, size);
    UnitCanvas c{img, float(size)};
    const Color base[5] = {Color::hex(0xFFE14D), Color::hex(0xFFCE3A), Color::hex(0xFFB02E),
                           Color::hex(0xFF8030), Color::hex(0xF0413A)};
    const Color col = base[level];
    const Color ink = level == 4 ? Color::hex(0x4A1010) : Color::hex(0x5A3A1E);
    const Vec2 o{0.5f, 0.5f};
    c.circle(o + Vec2{0, -0.015f}, 0.46f, shade(col, 0.7f));
    c.circle(o, 0.46f, Brush::radial({0.38f, 0.66f}, 0.7f, lighter(col, 0.45f), shade(col, 0.88f)));
    c.ellipse({0.36f, 0.8f}, {0.12f, 0.055f}, Color(1, 1, 1, 0.35f));

    // Eyes.
    if (level == 0) {
        // Angles run anticlockwise from +x, so 25 to 155 passes over the top and the eyes arch
        // upwards.
        c.arc({0.34f, 0.53f}, 0.08f, 25, 155, 0.05f, ink);
        c.arc({0.66f, 0.53f}, 0.08f, 25, 155, 0.05f, ink);
    } else {
        Vec2 r =
            level == 4 ? Vec2{0.048f, 0.05f} : (level == 3 ? Vec2{0.052f, 0.072f} : Vec2{0.046f, 0.064f});
        float y = level == 4 ? 0.55f : 0.58f;
        for (float x : {0.35f, 0.65f}) {
            c.ellipse({x, y}, r, ink);
            // The glint is offset to the same side in both eyes, not mirrored, as if lit from one
            // direction.
            c.circle({x - r.x * 0.3f, y + r.y * 0.35f}, r.x * 0.35f, Color(1, 1, 1, 0.9f));
        }
    }
    // Brows.
    if (level == 3) {
        // Inner ends are higher than outer ones (0.77 against 0.71), which looks worried; level 4
        // reverses the slope for a frown.
        c.line({0.24f, 0.71f}, {0.41f, 0.77f}, 0.04f, ink);
        c.line({0.76f, 0.71f}, {0.59f, 0.77f}, 0.04f, ink);
    } else if (level == 4) {
        c.line({0.22f, 0.73f}, {0.43f, 0.64f}, 0.055f, ink);
        c.line({0.78f, 0.73f}, {0.57f, 0.64f}, 0.055f, ink);
    }
    // Cheeks on the happy faces.
    if (level <= 1) {
        float a = level == 0 ? 0.55f : 0.35f;
        c.ellipse({0.22f, 0.42f}, {0.075f, 0.045f}, Color::hex(0xFF6F61).withAlpha(a));
        c.ellipse({0.78f, 0.42f}, {0.075f, 0.045f}, Color::hex(0xFF6F61).withAlpha(a));
    }
    // Mouths.
    switch (level) {
    case 0: {
        // The lower half of a disc: inside the circle and below y = 0.4. Tongue and teeth reuse
        // it, adding a constant to the distance to shrink it and leave an ink rim.
        auto mouth = [](Vec2 p) { return std::max(sdf::circle(p, {0.5f, 0.4f}, 0.22f), p.y - 0.4f); };
        c.full(mouth, ink);
        c.full(
            [&](Vec2 p) {
                return std::max(mouth(p) + 0.02f, sdf::circle(p, {0.5f, 0.14f}, 0.13f));
            },
            Color::hex(0xFF5C7A));
        // Leaves a strip of teeth from y = 0.33 up to 0.385, the mouth's top edge less the 0.015
        // rim.
        c.full([&](Vec2 p) { return std::max(mouth(p) + 0.015f, 0.33f - p.y); }, Color::white());
        break;
    }
    case 1:
        // 215 to 325 degrees passes through the bottom of the circle, so the ends turn up in a
        // smile.
        c.arc({0.5f, 0.44f}, 0.2f, 215, 325, 0.048f, ink);
        break;
    case 2:
        c.line({0.36f, 0.31f}, {0.64f, 0.31f}, 0.048f, ink);
        break;
    case 3: {
        std::vector<Vec2> w;
        for (int i = 0; i <= 16; ++i) {
            float t = float(i) / 16.0f;
            // The sine covers one and a half waves: crests at t = 1/6 and 5/6 with a dip at 1/2.
            w.push_back({0.34f + 0.32f * t, 0.29f + 0.025f * std::sin(t * 2.0f * kPi * 1.5f)});
        }
        c.polyline(w, 0.045f, ink);
        auto drop = [](Vec2 p) {
            // Blends a disc and a triangle into one outline with a softened joint. The gradient
            // below spans exactly the tip at 0.79 to the disc's bottom at 0.61.
            return sdf::smoothUnite(sdf::circle(p, {0.82f, 0.66f}, 0.05f),
                                    sdf::polygon(p, {{0.775f, 0.67f}, {0.865f, 0.67f}, {0.82f, 0.79f}}),
                                    0.01f);
        };
        c.full(drop, Brush::linear({0, 0.79f}, {0, 0.61f}, Color::hex(0xB3E5FC), Color::hex(0x29B6F6)));
        c.circle({0.805f, 0.655f}, 0.014f, Color(1, 1, 1, 0.85f));
        break;
    }
    default: {
        c.rrect({0.31f, 0.2f}, {0.69f, 0.36f}, 0.06f, ink);
        c.rrect({0.335f, 0.225f}, {0.665f, 0.335f}, 0.04f, Color::white());
        c.line({0.335f, 0.28f}, {0.665f, 0.28f}, 0.014f, Color::hex(0xB0A0A0));
        // Three uprights and the horizontal line divide the white box into two rows of four teeth.
        for (float x : {0.42f, 0.5f, 0.58f})
            c.line({x, 0.225f}, {x, 0.335f}, 0.014f, Color::hex(0xB0A0A0));
        break;
    }
    }
    return img;
}

// ---------------------------------------------------------------- lettering
float textWidth(std::string_view s, float height) { return float(s.size()) * height * 0.9f - height * 0.23f; }

// Each character is moved into pixel space and painted as one shape, then the pen advances 0.9 of
// the height whether or not anything was drawn.
void text(Image& img, std::string_view s, Vec2 origin, float height, const Brush& brush, float weight) {
    // Insetting by half the stroke keeps round caps within the height. At height 60 and weight
    // 0.14, half is 4.2: grid y = 6 lands at 55.8 and its ink ends at 60.
    const float unit = height / 6.0f, half = height * weight * 0.5f;
    float x = origin.x + half;
    for (char ch : s) {
        auto strokes = glyphStrokes(ch);
        if (!strokes.empty()) {
            for (auto& st : strokes)
                for (Vec2& p : st)
                    p = Vec2{x + p.x * unit * 0.9f, origin.y + half + p.y * (height - 2 * half) / 6.0f};
            // Nothing is painted outside this box, so it must hold the whole glyph. It is slightly
            // wider than needed, since x is also scaled by 0.9.
            Rect area{x - half, origin.y, 4 * unit + 2 * half, height};
            shape(
                img, area,
                [&](Vec2 p) {
                    // Taking the nearest stroke unites them all into one shape, so a translucent
                    // brush is not blended twice where strokes cross.
                    float d = 1e30f;
                    for (auto& st : strokes) {
                        // A single point has no segment to measure, so it is treated as a round
                        // dot.
                        if (st.size() == 1) d = std::min(d, Vec2::distance(p, st[0]) - half);
                        for (size_t i = 0; i + 1 < st.size(); ++i)
                            d = std::min(d, sdf::segment(p, st[i], st[i + 1], half));
                    }
                    return d;
                },
                brush);
        }
        x += height * 0.9f;
    }
}

// ---------------------------------------------------------------- textures
Image woodGrain(int w, int h, Color light, Color dark, int boards, uint32_t seed) {
    Image img = make(w, h);
    // At least one board, as the board width divides by this.
    boards = std::max(boards, 1);
    const float bw = float(w) / float(boards);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The min covers rounding at the right edge. With w = 100 and 8 boards, each is 12.5
            // wide, so x = 30 is on board 2 at fx = 0.4.
            int b = std::min(int(float(x) / bw), boards - 1);
            // One hash per board drives its noise and tint, so neighbours do not repeat each
            // other.
            uint32_t bs = hash32(seed * 977u + uint32_t(b));
            float fx = (float(x) - float(b) * bw) / bw, fy = float(y) / float(h);
            // Grain: long wavy lines along the board, warped by noise.
            float warp = fbm(fx * 2.0f, fy * 3.0f + float(b) * 5.3f, 3, bs) * 3.0f;
            // `g` grows by 5 across a board before warping, giving about five grain lines. The
            // sixth power narrows them: a quarter period gives only 0.125 against 1 at the peak.
            float g = fx * 5.0f + warp + std::sin(fy * 6.0f + float(b)) * 0.3f;
            float line = std::pow(std::fabs(std::sin(g * kPi)), 6.0f);
            // Much higher frequency across the board than along it stretches the noise into fine
            // streaks.
            float fine = fbm(fx * 30.0f, fy * 2.0f, 2, bs + 3);
            // The last term shifts a whole board by up to 0.125 either way.
            float t = clamp01(0.15f + 0.45f * line + 0.3f * (fine - 0.5f) + 0.25f * (hash01(bs) - 0.5f));
            Color c = Color::lerp(light, dark, t);
            float seam = std::min(fx, 1.0f - fx) * bw; // pixels to the board's edge
            // Fades to the seam colour within one pixel of a board's edge.
            if (seam < 1.0f) c = Color::lerp(shade(dark, 0.6f), c, seam);
            blendPixel(img, x, y, c.withAlpha(1));
        }
    return img;
}

Image noise(int w, int h, float scale, int octaves, Color a, Color b, uint32_t seed) {
    Image img = make(w, h);
    // Keeps a zero or negative scale from reaching the division.
    scale = std::max(scale, 1e-3f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float n = fbm(float(x) / scale, float(y) / scale, std::max(octaves, 1), seed);
            // Stretches contrast around the middle: values at or below 0.1875 become pure `a`,
            // those at or above 0.8125 pure `b`.
            blendPixel(img, x, y, Color::lerp(a, b, clamp01((n - 0.5f) * 1.6f + 0.5f)));
        }
    return img;
}

Image checker(int w, int h, int cells, Color a, Color b) {
    Image img = make(w, h);
    cells = std::max(cells, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Multiplying before dividing spreads leftover pixels between cells: 10 pixels in 3
            // cells gives widths 4, 3 and 3. Both axes get the same number of cells, so a
            // non-square image has non-square ones.
            int cx = x * cells / std::max(w, 1), cy = y * cells / std::max(h, 1);
            blendPixel(img, x, y, ((cx + cy) % 2) ? b : a);
        }
    return img;
}

Image stripes(int w, int h, int count, Color a, Color b, float angleDeg) {
    Image img = make(w, h);
    count = std::max(count, 1);
    Vec2 dir = rotated({1, 0}, angleDeg);
    const float period = float(w) / float(count);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float t = Vec2::dot({float(x) + 0.5f, float(y) + 0.5f}, dir) / period;
            // The position within one stripe pair, where the first half is `a` and the second `b`.
            // Using floor keeps it in range for negative `t`, which tilted stripes produce.
            float f = t - std::floor(t);
            // Distance in pixels to the nearest a/b boundary gives the antialiased mix.
            float d = (std::min(std::fabs(f - 0.5f), std::min(f, 1.0f - f))) * period;
            float inB = f >= 0.5f ? 1.0f : 0.0f;
            // Half at a boundary and full from half a pixel away. With w = 30 and 4 pairs the
            // first boundary is at 3.75: pixel 3 has d = 0.25 and k = 0.75, so it takes a quarter
            // of `b`.
            float k = clamp01(d + 0.5f);
            float mix = inB * k + (1 - inB) * (1 - k);
            blendPixel(img, x, y, Color::lerp(a, b, mix));
        }
    return img;
}

Image bands(int w, int h, Color base, const std::vector<Vec2>& ranges, Color bandColor) {
    Image img = make(w, h, base);
    // Ranges are painted in order, so a later one covers an earlier one where they overlap. At h =
    // 64, (0.25, 0.5) fills rows 16 to 31.
    for (Vec2 r : ranges) {
        float y0 = r.x * float(h), y1 = r.y * float(h);
        rect(img, Rect::minMax(0, y0, float(w), y1), bandColor);
    }
    return img;
}

const std::vector<Color>& confettiPalette() {
    // Built once, so the returned reference stays valid for later calls.
    static const std::vector<Color> p = {Color::hex(0xFF4D6D), Color::hex(0xFF9F1C), Color::hex(0xFFD23F),
                                         Color::hex(0x3BCEAC), Color::hex(0x2EC4F1), Color::hex(0x5E60CE),
                                         Color::hex(0xC77DFF), Color::hex(0xFF70A6), Color::hex(0x70E000)};
    return p;
}

void draw(Image& dst, const Image& src, int x0, int y0, Color tint) {
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            // Widening to size_t before multiplying keeps the offset of a large image from
            // overflowing int.
            const uint8_t* p = &src.pixels[(size_t(y) * size_t(src.width) + size_t(x)) * 4];
            if (p[3] == 0) continue;
            Color c{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
            // blendPixel ignores positions outside `dst`, so the corner may be negative or the
            // source may overhang.
            blendPixel(dst, x0 + x, y0 + y, c * tint);
        }
}

// ---------------------------------------------------------------- engine objects
TexturePtr makeTexture(Image image, std::string name, TextureFilter filter, TextureWrap wrap) {
    auto t = std::make_shared<Texture>(std::move(image), std::move(name));
    t->filter = filter;
    t->wrap = wrap;
    return t;
}

SpritePtr makeSprite(TexturePtr texture, Rect rect, std::string name, Vec2 pivot, float pixelsPerUnit,
                     Vec4 border) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    s->border = border;
    // Tests the sprite's own pointer because the parameter has been moved from by now. An unnamed
    // sprite takes its texture's name, and a null texture is tolerated.
    s->name = name.empty() && s->texture ? s->texture->name : std::move(name);
    return s;
}

SpritePtr makeSprite(Image image, std::string name, Vec4 border) {
    // `name` is copied here, not moved, because the sprite on the next line still needs it.
    auto t = makeTexture(std::move(image), name, TextureFilter::Linear, TextureWrap::Clamp);
    return makeSprite(std::move(t), {}, std::move(name), {0.5f, 0.5f}, 100.0f, border);
}

} // namespace fb::paint
