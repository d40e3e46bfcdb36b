#include "engine/content/pictures.h"

#include "engine/content/shapes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>

namespace fb::paint {

namespace sdf = fb::content::sdf;
using fb::content::Outline;

namespace {

Vec2 rot(Vec2 v, float deg) {
    float c = std::cos(deg * kDeg2Rad), s = std::sin(deg * kDeg2Rad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color tintTo(Color c, Color to, float t) { return Color::lerp(c, to, t); }
Color lighter(Color c, float t) { return tintTo(c, Color::white().withAlpha(c.a), t); }

// Paints in unit coordinates: (0, 0) bottom left, (1, 1) top right of a square image.
struct Canvas {
    Image& img;
    float s;
    using Sdf = std::function<float(Vec2)>;

    Brush map(const Brush& b) const { return b.mapped(s, {0, 0}); }
    /// Any unit-space signed distance, over the unit-space box lo..hi.
    void shape(Vec2 lo, Vec2 hi, const Sdf& f, const Brush& b) const {
        paint::shape(
            img, Rect::minMax(lo.x * s, lo.y * s, hi.x * s, hi.y * s), [&](Vec2 p) { return f(p / s) * s; },
            map(b));
    }
    void full(const Sdf& f, const Brush& b) const { shape({0, 0}, {1, 1}, f, b); }
    void circle(Vec2 c, float r, const Brush& b) const { paint::circle(img, c * s, r * s, map(b)); }
    void ring(Vec2 c, float r, float t, const Brush& b) const {
        paint::ring(img, c * s, r * s, t * s, map(b));
    }
    void ellipse(Vec2 c, Vec2 r, const Brush& b) const { paint::ellipse(img, c * s, r * s, map(b)); }
    void rrect(Vec2 lo, Vec2 hi, float r, const Brush& b) const {
        paint::roundedRect(img, Rect::minMax(lo.x * s, lo.y * s, hi.x * s, hi.y * s), r * s, map(b));
    }
    void line(Vec2 a, Vec2 b, float t, const Brush& br) const {
        paint::line(img, a * s, b * s, t * s, map(br));
    }
    void polyline(std::vector<Vec2> pts, float t, const Brush& b, bool closed = false) const {
        for (Vec2& p : pts)
            p = p * s;
        paint::polyline(img, pts, t * s, map(b), closed);
    }
    void arc(Vec2 c, float r, float a0, float a1, float t, const Brush& b) const {
        paint::arc(img, c * s, r * s, a0, a1, t * s, map(b));
    }
    void poly(std::vector<Vec2> pts, const Brush& b) const {
        for (Vec2& p : pts)
            p = p * s;
        paint::polygon(img, pts, map(b));
    }
};

// Signed distances in unit space for composing glyphs.
float rotBox(Vec2 p, Vec2 c, Vec2 half, float radius, float deg) {
    return sdf::box(rot(p - c, -deg), {0, 0}, half, radius);
}
float poly(Vec2 p, std::initializer_list<Vec2> pts) {
    std::vector<Vec2> v(pts);
    return sdf::polygon(p, v);
}
float arcSdf(Vec2 p, Vec2 c, float r, float a0, float a1, float half) {
    Vec2 d = p - c;
    float span = a1 - a0, ang = repeat(std::atan2(d.y, d.x) * kRad2Deg - a0, 360.0f);
    if (ang <= span) return std::fabs(d.length() - r) - half;
    Vec2 e0 = c + rot({r, 0}, a0), e1 = c + rot({r, 0}, a1);
    return std::min(Vec2::distance(p, e0), Vec2::distance(p, e1)) - half;
}
float polylineSdf(Vec2 p, std::initializer_list<Vec2> pts, float half) {
    float d = 1e9f;
    const Vec2* prev = nullptr;
    for (const Vec2& q : pts) {
        if (prev) d = std::min(d, sdf::segment(p, *prev, q, half));
        prev = &q;
    }
    return d;
}

// ---------------------------------------------------------------- lettering
// Strokes on a 4 x 6 grid; '|' separates strokes.
const std::map<char, const char*>& strokeFont() {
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

std::vector<std::vector<Vec2>> glyphStrokes(char ch) {
    std::vector<std::vector<Vec2>> strokes;
    auto it = strokeFont().find(char(std::toupper(static_cast<unsigned char>(ch))));
    if (it == strokeFont().end()) return strokes;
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

// ---------------------------------------------------------------- icon tiles
struct Tile {
    Color top, bottom;
};

void drawTile(Canvas& c, Tile t) {
    const Vec2 lo{0.05f, 0.06f}, hi{0.95f, 0.96f};
    paint::shadow(c.img, Rect::minMax(lo.x * c.s, (lo.y - 0.025f) * c.s, hi.x * c.s, (hi.y - 0.025f) * c.s),
                  0.2f * c.s, 0.03f * c.s, Color(0, 0, 0, 0.35f));
    c.rrect(lo, hi, 0.2f, Brush::linear({0, hi.y}, {0, lo.y}, t.top, t.bottom));
    // A soft sheen on the upper half and a darker lip along the bottom.
    c.shape(
        lo, hi,
        [&](Vec2 p) {
            return std::max(sdf::box(p, {0.5f, 0.51f}, {0.43f, 0.43f}, 0.18f), 0.62f - p.y);
        },
        Brush::linear({0, 0.95f}, {0, 0.6f}, Color(1, 1, 1, 0.22f), Color(1, 1, 1, 0.0f)));
    c.shape(
        lo, hi,
        [&](Vec2 p) {
            float outer = sdf::box(p, {0.5f, 0.51f}, {0.45f, 0.45f}, 0.2f);
            return std::max(outer, -sdf::box(p, {0.5f, 0.525f}, {0.45f, 0.435f}, 0.2f));
        },
        Color(0, 0, 0, 0.18f));
}

// A white glyph (unit-space signed distance) with a soft darker drop below it.
void glyph(Canvas& c, const Canvas::Sdf& f, Color color = Color::white()) {
    c.full([&](Vec2 p) { return f(p + Vec2{0, 0.022f}); }, Color(0, 0, 0, 0.2f));
    c.full(f, color);
}

// ---------------------------------------------------------------- the pictures
void bubble(Canvas& c, Vec2 p, float r, Color col, bool popped) {
    if (popped) {
        c.circle(p, r, shade(col, 0.82f));
        c.circle(p + Vec2{0, -0.1f * r}, r * 0.72f, shade(col, 0.7f));
        return;
    }
    c.circle(p + Vec2{0.0f, -0.12f * r}, r, shade(col, 0.72f));
    c.circle(p, r, Brush::radial(p + Vec2{-0.35f * r, 0.35f * r}, r * 1.4f, lighter(col, 0.45f), col));
    c.ellipse(p + Vec2{-0.38f * r, 0.4f * r}, {0.28f * r, 0.18f * r}, Color(1, 1, 1, 0.75f));
}

void drawPopit(Canvas& c) {
    const Color bands[6] = {Color::hex(0xFF5A6E), Color::hex(0xFF9F43), Color::hex(0xFFD23F),
                            Color::hex(0x4CD97B), Color::hex(0x3FA7FF), Color::hex(0x9B6BFF)};
    auto board = [](Vec2 p) { return sdf::box(p, {0.5f, 0.5f}, {0.33f, 0.33f}, 0.1f); };
    c.full([&](Vec2 p) { return board(p + Vec2{0, 0.03f}); }, Color(0, 0, 0, 0.25f));
    for (int i = 0; i < 6; ++i) {
        float y0 = 0.17f + 0.11f * float(i), y1 = y0 + 0.11f;
        c.full([&](Vec2 p) { return std::max(board(p), std::max(y0 - p.y, p.y - y1)); }, bands[5 - i]);
    }
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            float y = 0.7f - 0.2f * float(r);
            int band = std::clamp(int((y - 0.17f) / 0.11f), 0, 5);
            bubble(c, {0.3f + 0.2f * float(k), y}, 0.075f, lighter(bands[5 - band], 0.1f), r == 1 && k == 2);
        }
}

// A round bear-head board: ears, face, a ring of bubbles.
void drawPopitAnimal(Canvas& c) {
    const Color fur = Color::hex(0xFFB25B), dark = Color::hex(0xE8893A);
    auto head = [](Vec2 p) {
        float d = sdf::circle(p, {0.5f, 0.46f}, 0.27f);
        d = sdf::unite(d, sdf::circle(p, {0.29f, 0.7f}, 0.09f));
        return sdf::unite(d, sdf::circle(p, {0.71f, 0.7f}, 0.09f));
    };
    c.full([&](Vec2 p) { return head(p + Vec2{0, 0.03f}); }, Color(0, 0, 0, 0.25f));
    c.full(head, fur);
    c.circle({0.29f, 0.7f}, 0.045f, dark);
    c.circle({0.71f, 0.7f}, 0.045f, dark);
    const Color bands[6] = {Color::hex(0xFF5A6E), Color::hex(0xFFD23F), Color::hex(0x4CD97B),
                            Color::hex(0x3FA7FF), Color::hex(0x9B6BFF), Color::hex(0xFF9F43)};
    for (int i = 0; i < 6; ++i) {
        float a = float(i) * 60.0f * kDeg2Rad + 0.3f;
        bubble(c, Vec2{0.5f, 0.46f} + Vec2{std::cos(a), std::sin(a)} * 0.16f, 0.06f, bands[i], i == 4);
    }
    bubble(c, {0.5f, 0.46f}, 0.065f, Color::hex(0xFF5AA5), false);
}

// A heart-shaped board in pinks and reds.
void drawPopitHeart(Canvas& c) {
    Outline h = fb::content::heartOutline(0.62f);
    for (auto& p : h)
        p = p + Vec2{0.5f, 0.5f};
    auto heart = [&](Vec2 p) { return sdf::polygon(p, h); };
    c.full([&](Vec2 p) { return heart(p + Vec2{0, 0.03f}); }, Color(0, 0, 0, 0.25f));
    c.full(heart, Color::hex(0xFF6FA8));
    const Color cols[3] = {Color::hex(0xFFC2DA), Color::hex(0xFF8FC0), Color::hex(0xFF4F8B)};
    const Vec2 spots[] = {{0.36f, 0.6f},  {0.64f, 0.6f}, {0.5f, 0.5f},   {0.36f, 0.45f},
                          {0.64f, 0.45f}, {0.5f, 0.34f}, {0.42f, 0.68f}, {0.58f, 0.68f}};
    int k = 0;
    for (Vec2 p : spots) {
        if (!(heart(p) < -0.06f)) continue;
        bubble(c, p, 0.055f, cols[k % 3], k == 2);
        ++k;
    }
}

// Two small boards side by side.
void drawPopitDouble(Canvas& c) {
    auto board = [](Vec2 p, Vec2 at) { return sdf::box(p, at, {0.16f, 0.22f}, 0.06f); };
    const Vec2 at[2] = {{0.31f, 0.5f}, {0.69f, 0.5f}};
    const Color fill[2] = {Color::hex(0x3FD0C9), Color::hex(0xFFD23F)};
    const Color bub[2] = {Color::hex(0x7FF0E8), Color::hex(0xFFE98A)};
    for (int b = 0; b < 2; ++b) {
        c.full([&](Vec2 p) { return board(p + Vec2{0, 0.025f}, at[b]); }, Color(0, 0, 0, 0.25f));
        c.full([&](Vec2 p) { return board(p, at[b]); }, fill[b]);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 2; ++k)
                bubble(c, at[b] + Vec2{-0.07f + 0.14f * float(k), -0.13f + 0.13f * float(r)}, 0.05f, bub[b],
                       b == 1 && r == 2 && k == 0);
    }
}

void drawBubbleWrap(Canvas& c) {
    auto sheet = [](Vec2 p) { return rotBox(p, {0.5f, 0.5f}, {0.33f, 0.3f}, 0.05f, -8); };
    c.full([&](Vec2 p) { return sheet(p + Vec2{0.0f, 0.025f}); }, Color(0, 0.1f, 0.3f, 0.2f));
    c.full(sheet, Color(1, 1, 1, 0.45f));
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            Vec2 p = Vec2{0.5f, 0.5f} + rot({-0.24f + 0.16f * float(i), -0.18f + 0.18f * float(j)}, -8);
            bool popped = (i == 1 && j == 1) || (i == 3 && j == 0);
            if (popped) {
                c.ring(p, 0.05f, 0.012f, Color(1, 1, 1, 0.55f));
                c.line(p + Vec2{-0.03f, 0.01f}, p + Vec2{0.03f, -0.015f}, 0.012f, Color(1, 1, 1, 0.6f));
                continue;
            }
            c.circle(p, 0.066f,
                     Brush::radial(p + Vec2{-0.02f, 0.02f}, 0.09f, Color(1, 1, 1, 0.85f),
                                   Color(0.8f, 0.93f, 1, 0.55f)));
            c.ring(p, 0.062f, 0.01f, Color(1, 1, 1, 0.95f));
            c.arc(p, 0.038f, 100, 170, 0.016f, Color::white());
        }
}

Outline pinSilhouette(Vec2 base, float height, float widthScale) {
    auto prof = fb::content::bowlingPinProfile();
    float k = height / 0.381f;
    Outline o;
    for (Vec2 q : prof)
        o.push_back({base.x + q.x * k * widthScale, base.y + q.y * k});
    for (size_t i = prof.size(); i-- > 0;)
        o.push_back({base.x - prof[i].x * k * widthScale, base.y + prof[i].y * k});
    return fb::content::simplify(o, 1e-5f, 0.1f);
}

void drawBowling(Canvas& c) {
    Outline pin = pinSilhouette({0.38f, 0.14f}, 0.72f, 1.35f);
    auto pinSdf = [&](Vec2 p) { return sdf::polygon(p, pin); };
    c.full([&](Vec2 p) { return pinSdf(p + Vec2{-0.02f, 0.02f}); }, Color(0, 0, 0, 0.2f));
    c.full(pinSdf, Brush::linear({0.3f, 0}, {0.5f, 0}, Color::white(), Color::hex(0xDCDCE6)));
    for (Vec2 band : fb::content::bowlingPinStripeBands()) {
        float y0 = 0.14f + band.x * 0.72f, y1 = 0.14f + band.y * 0.72f;
        c.full([&](Vec2 p) { return std::max(pinSdf(p), std::max(y0 - p.y, p.y - y1)); },
               Color::hex(0xE53935));
    }
    c.ellipse({0.34f, 0.6f}, {0.012f, 0.06f}, Color(1, 1, 1, 0.8f));
    Vec2 b{0.64f, 0.3f};
    c.circle(b + Vec2{0.01f, -0.02f}, 0.19f, Color(0, 0, 0, 0.25f));
    c.circle(b, 0.19f,
             Brush::radial(b + Vec2{-0.07f, 0.08f}, 0.28f, Color::hex(0x5C6BFF), Color::hex(0x1A237E)));
    for (Vec2 h : {Vec2{0.6f, 0.38f}, Vec2{0.68f, 0.38f}, Vec2{0.64f, 0.3f}})
        c.circle(h, 0.026f, Color::hex(0x0D1240));
    c.arc(b, 0.15f, 110, 160, 0.02f, Color(1, 1, 1, 0.5f));
}

void die(Canvas& c, Vec2 centre, float half, float deg, int face) {
    auto body = [&](Vec2 p) { return rotBox(p, centre, {half, half}, half * 0.3f, deg); };
    c.full([&](Vec2 p) { return body(p + Vec2{-0.01f, 0.03f}); }, Color(0, 0, 0, 0.28f));
    c.full(body, Brush::linear(centre + Vec2{0, half}, centre - Vec2{0, half}, Color::white(),
                               Color::hex(0xE3E3EE)));
    static const Vec2 spots[7] = {{0, 0}, {-1, 1}, {1, -1}, {-1, -1}, {1, 1}, {-1, 0}, {1, 0}};
    static const std::vector<int> faces[7] = {
        {}, {0}, {1, 2}, {0, 1, 2}, {1, 2, 3, 4}, {0, 1, 2, 3, 4}, {1, 2, 3, 4, 5, 6}};
    for (int i : faces[std::clamp(face, 1, 6)])
        c.circle(centre + rot(spots[i] * (half * 0.5f), deg), half * 0.17f,
                 face == 1 ? Color::hex(0xE53935) : Color::hex(0x263238));
}

void drawDice(Canvas& c) {
    die(c, {0.37f, 0.6f}, 0.19f, 14, 5);
    die(c, {0.63f, 0.36f}, 0.19f, -12, 3);
}

void drawMaze(Canvas& c) {
    c.rrect({0.14f, 0.13f}, {0.86f, 0.85f}, 0.06f, Color(0, 0, 0, 0.2f));
    c.rrect({0.14f, 0.16f}, {0.86f, 0.88f}, 0.06f, Color::hex(0xFFF4D6));
    auto g = [](float x, float y) { return Vec2{0.2f + 0.15f * x, 0.22f + 0.15f * y}; };
    const float walls[][4] = {{0, 0, 4, 0}, {4, 0, 4, 3}, {4, 4, 0, 4}, {0, 4, 0, 1}, {1, 0, 1, 2},
                              {1, 3, 3, 3}, {2, 1, 2, 3}, {2, 1, 3, 1}, {3, 2, 4, 2}, {0, 2, 1, 2}};
    for (auto& w : walls)
        c.line(g(w[0], w[1]), g(w[2], w[3]), 0.045f, Color::hex(0x2E7D32));
    Vec2 ball = g(0.5f, 0.5f);
    c.circle(ball, 0.05f,
             Brush::radial(ball + Vec2{-0.015f, 0.015f}, 0.07f, Color::hex(0xFF8A80), Color::hex(0xD50000)));
    Vec2 goal = g(3.5f, 3.5f);
    paint::star(c.img, goal * c.s, 5, 0.025f * c.s, 0.06f * c.s, Color::hex(0xFFC400));
}

void card(Canvas& c, Vec2 pivot, float deg, int kind) {
    Vec2 centre = pivot + rot({0, 0.36f}, deg);
    auto body = [&](Vec2 p) { return rotBox(p, centre, {0.15f, 0.22f}, 0.035f, deg); };
    c.full([&](Vec2 p) { return body(p + Vec2{-0.012f, 0.015f}); }, Color(0, 0, 0, 0.25f));
    if (kind == 0) { // a card back
        c.full(body, Color::white());
        c.full([&](Vec2 p) { return rotBox(p, centre, {0.12f, 0.19f}, 0.02f, deg); }, Color::hex(0x3D5AFE));
        c.full(
            [&](Vec2 p) {
                Vec2 q = rot(p - centre, -deg);
                return std::max(rotBox(p, centre, {0.12f, 0.19f}, 0.02f, deg),
                                std::fabs(q.x) + std::fabs(q.y) - 0.1f);
            },
            Color::hex(0x8C9EFF));
        return;
    }
    c.full(body, Color::white());
    c.full([&](Vec2 p) { return std::fabs(body(p) + 0.004f) - 0.004f; }, Color::hex(0xCFD8DC));
    Color ink = kind == 1 ? Color::hex(0xE53935) : Color::hex(0x212121);
    Outline h = fb::content::heartOutline(0.16f);
    for (Vec2& q : h)
        q = centre + rot(kind == 1 ? q : Vec2{q.x, -q.y + 0.015f}, deg);
    c.full([&](Vec2 p) { return sdf::polygon(p, h); }, ink);
    if (kind == 2) { // the spade's stem
        std::vector<Vec2> stem{{-0.035f, -0.085f}, {0.035f, -0.085f}, {0.0f, -0.02f}};
        for (Vec2& q : stem)
            q = centre + rot(q, deg);
        c.poly(stem, ink);
    }
    Vec2 corner = centre + rot({-0.12f, 0.12f}, deg);
    if (std::fabs(deg) < 1) paint::text(c.img, "A", corner * c.s, 0.06f * c.s, ink, 0.2f);
}

void drawCards(Canvas& c) {
    Vec2 pivot{0.5f, 0.1f};
    card(c, pivot, 22, 0);
    card(c, pivot, -22, 2);
    card(c, pivot, 0, 1);
}

void balloon(Canvas& c, Vec2 p, Vec2 r, Color col, float stringTo) {
    std::vector<Vec2> str;
    for (int i = 0; i <= 12; ++i) {
        float t = float(i) / 12.0f;
        float y = lerpUnclamped(p.y - r.y, stringTo, t);
        str.push_back({p.x + 0.025f * std::sin(t * 9.0f), y});
    }
    c.polyline(str, 0.014f, Color(1, 1, 1, 0.9f));
    c.poly({p + Vec2{0, -r.y + 0.01f}, p + Vec2{-0.03f, -r.y - 0.035f}, p + Vec2{0.03f, -r.y - 0.035f}},
           shade(col, 0.8f));
    c.ellipse(
        p, r,
        Brush::radial(p + Vec2{-r.x * 0.35f, r.y * 0.35f}, r.y * 1.6f, lighter(col, 0.5f), shade(col, 0.8f)));
    c.full(
        [&](Vec2 q) {
            return rotBox(q, p + Vec2{-r.x * 0.45f, r.y * 0.35f}, {r.x * 0.12f, r.y * 0.25f}, r.x * 0.12f,
                          -25);
        },
        Color(1, 1, 1, 0.7f));
}

void drawBalloon(Canvas& c) {
    balloon(c, {0.68f, 0.64f}, {0.15f, 0.18f}, Color::hex(0xFFD23F), 0.14f);
    balloon(c, {0.44f, 0.58f}, {0.22f, 0.27f}, Color::hex(0xFF3D57), 0.1f);
}

void drawSpinner(Canvas& c) {
    Vec2 o{0.5f, 0.5f};
    auto body = [&](Vec2 p) {
        float d = sdf::circle(p, o, 0.14f);
        for (int i = 0; i < 3; ++i)
            d = sdf::smoothUnite(d, sdf::circle(p, o + rot({0, 0.25f}, 120.0f * float(i)), 0.13f), 0.09f);
        return d;
    };
    c.arc(o, 0.42f, 20, 70, 0.025f, Color(1, 1, 1, 0.6f));
    c.arc(o, 0.42f, 200, 250, 0.025f, Color(1, 1, 1, 0.6f));
    c.full([&](Vec2 p) { return body(p + Vec2{-0.01f, 0.025f}); }, Color(0, 0, 0, 0.25f));
    c.full(body, Brush::radial({0.4f, 0.62f}, 0.5f, Color::hex(0x4FC3F7), Color::hex(0x1565C0)));
    for (int i = 0; i < 3; ++i) {
        Vec2 p = o + rot({0, 0.25f}, 120.0f * float(i));
        c.circle(p, 0.08f,
                 Brush::radial(p + Vec2{-0.02f, 0.02f}, 0.1f, Color::hex(0xF5F5F5), Color::hex(0x90A4AE)));
        c.ring(p, 0.045f, 0.012f, Color::hex(0x78909C));
    }
    c.circle(o, 0.085f,
             Brush::radial(o + Vec2{-0.02f, 0.02f}, 0.11f, Color::hex(0xFFE082), Color::hex(0xFF8F00)));
    c.ring(o, 0.05f, 0.012f, Color::hex(0xE65100).withAlpha(0.6f));
}

void drawSwitch(Canvas& c) {
    c.rrect({0.14f, 0.33f}, {0.86f, 0.63f}, 0.15f, Color(0, 0, 0, 0.25f));
    c.rrect({0.14f, 0.36f}, {0.86f, 0.66f}, 0.15f,
            Brush::linear({0, 0.66f}, {0, 0.36f}, Color::hex(0x7CF29A), Color::hex(0x22B84C)));
    c.line({0.3f, 0.45f}, {0.3f, 0.57f}, 0.035f, Color(1, 1, 1, 0.9f));
    Vec2 k{0.7f, 0.51f};
    c.circle(k + Vec2{0, -0.02f}, 0.13f, Color(0, 0, 0, 0.25f));
    c.circle(k, 0.13f,
             Brush::linear(k + Vec2{0, 0.13f}, k - Vec2{0, 0.13f}, Color::white(), Color::hex(0xDDE3EA)));
}

void drawMusic(Canvas& c) {
    auto notes = [](Vec2 p) {
        float d = rotBox(p, {0.34f, 0.29f}, {0.1f, 0.07f}, 0.07f, 20);
        d = std::min(d, rotBox(p, {0.66f, 0.37f}, {0.1f, 0.07f}, 0.07f, 20));
        d = std::min(d, sdf::box(p, {0.415f, 0.52f}, {0.027f, 0.23f}));
        d = std::min(d, sdf::box(p, {0.735f, 0.6f}, {0.027f, 0.23f}));
        d = std::min(d, poly(p, {{0.388f, 0.66f}, {0.762f, 0.74f}, {0.762f, 0.84f}, {0.388f, 0.76f}}));
        return d;
    };
    glyph(c, notes);
}

void drawSlice(Canvas& c) {
    Vec2 o{0.5f, 0.55f};
    Vec2 cutN = rot({1, 0}, 15);
    for (int side = -1; side <= 1; side += 2) {
        Vec2 off = cutN * (0.035f * float(side)) + Vec2{0, -0.02f * float(side)};
        auto half = [&](Vec2 p, float r) {
            Vec2 q = p - o - off;
            return std::max(std::max(sdf::circle(q, {0, 0}, r), q.y), -Vec2::dot(q, cutN) * float(side));
        };
        c.full([&](Vec2 p) { return half(p + Vec2{0, 0.025f}, 0.36f); }, Color(0, 0, 0, 0.2f));
        c.full([&](Vec2 p) { return half(p, 0.36f); }, Color::hex(0x2E9E45));
        c.full([&](Vec2 p) { return half(p, 0.31f); }, Color::hex(0xDFF5C8));
        c.full([&](Vec2 p) { return half(p, 0.28f); },
               Brush::linear(o, o - Vec2{0, 0.28f}, Color::hex(0xFF6B7A), Color::hex(0xF2304A)));
        for (Vec2 s : {Vec2{-0.17f, -0.08f}, Vec2{-0.07f, -0.16f}, Vec2{0.07f, -0.16f}, Vec2{0.17f, -0.08f},
                       Vec2{0.0f, -0.07f}}) {
            Vec2 p = o + off + s;
            if (Vec2::dot(s, cutN) * float(side) < 0.02f) continue;
            c.full(
                [&](Vec2 q) {
                    return rotBox(q, p, {0.012f, 0.022f}, 0.012f, s.x * 80.0f);
                },
                Color::hex(0x3E2723));
        }
    }
    c.line(o + rot({0, 0.42f}, 15), o + rot({0, -0.3f}, 15) + Vec2{0.0f, 0.0f}, 0.018f,
           Color(1, 1, 1, 0.85f));
}

void drawSmash(Canvas& c) {
    Vec2 o{0.46f, 0.42f};
    paint::star(c.img, o * c.s, 10, 0.2f * c.s, 0.38f * c.s,
                Brush::radial(o * c.s, 0.38f * c.s, Color::hex(0xFFF176), Color::hex(0xFF9100)));
    paint::star(c.img, o * c.s, 10, 0.1f * c.s, 0.2f * c.s, Color::hex(0xFFFDE7));
    auto handle = [](Vec2 p) { return rotBox(p, {0.45f, 0.5f}, {0.04f, 0.25f}, 0.035f, -40); };
    auto head = [](Vec2 p) { return rotBox(p, {0.62f, 0.7f}, {0.18f, 0.085f}, 0.03f, -40); };
    c.full(
        [&](Vec2 p) {
            return std::min(handle(p + Vec2{0, 0.025f}), head(p + Vec2{0, 0.025f}));
        },
        Color(0, 0, 0, 0.25f));
    c.full(handle, Brush::linear({0.4f, 0.5f}, {0.5f, 0.45f}, Color::hex(0xC68642), Color::hex(0x8D5524)));
    c.full(head, Brush::linear({0.56f, 0.8f}, {0.7f, 0.6f}, Color::hex(0xECEFF1), Color::hex(0x78909C)));
    c.full(
        [&](Vec2 p) {
            return rotBox(p, {0.62f, 0.7f}, {0.035f, 0.09f}, 0.0f, -40);
        },
        Color::hex(0xE53935));
}

void drawJelly(Canvas& c) {
    c.ellipse({0.5f, 0.2f}, {0.38f, 0.08f}, Color(0, 0, 0, 0.2f));
    c.ellipse({0.5f, 0.22f}, {0.38f, 0.08f},
              Brush::linear({0, 0.3f}, {0, 0.14f}, Color::white(), Color::hex(0xCFD8DC)));
    auto body = [](Vec2 p) {
        float wob = 0.012f * std::sin(p.y * 40.0f);
        return poly(p, {{0.24f, 0.24f}, {0.76f, 0.24f}, {0.68f, 0.66f}, {0.32f, 0.66f}}) - 0.05f + wob;
    };
    c.full(body, Brush::linear({0, 0.7f}, {0, 0.2f}, Color::hex(0xFF6FA5).withAlpha(0.95f),
                               Color::hex(0xD81B60).withAlpha(0.95f)));
    for (float x : {0.38f, 0.5f, 0.62f})
        c.full(
            [&](Vec2 p) {
                return std::max(body(p) + 0.03f,
                                std::fabs(p.x - (x + (p.y - 0.45f) * (x - 0.5f) * -0.4f)) - 0.018f);
            },
            Color(1, 1, 1, 0.18f));
    c.ellipse({0.5f, 0.69f}, {0.2f, 0.045f}, Color::hex(0xFF9EC4));
    c.full(
        [&](Vec2 p) {
            return rotBox(p, {0.33f, 0.46f}, {0.025f, 0.12f}, 0.025f, -8);
        },
        Color(1, 1, 1, 0.55f));
    c.arc({0.58f, 0.86f}, 0.1f, 180, 250, 0.014f, Color::hex(0x33691E));
    c.circle({0.5f, 0.78f}, 0.065f,
             Brush::radial({0.48f, 0.8f}, 0.08f, Color::hex(0xFF5252), Color::hex(0xB71C1C)));
    c.circle({0.48f, 0.8f}, 0.016f, Color(1, 1, 1, 0.8f));
}

void drawIceCream(Canvas& c) {
    auto cone = [](Vec2 p) { return poly(p, {{0.33f, 0.5f}, {0.67f, 0.5f}, {0.5f, 0.08f}}) - 0.01f; };
    c.full(cone, Brush::linear({0, 0.5f}, {0, 0.1f}, Color::hex(0xF6C17A), Color::hex(0xD9893B)));
    for (int i = -3; i <= 3; ++i) {
        float k = float(i) * 0.07f;
        c.full(
            [&](Vec2 p) {
                return std::max(cone(p) + 0.012f, std::fabs((p.x - 0.5f - k) + (p.y - 0.3f) * 0.6f) - 0.007f);
            },
            Color::hex(0xB86B28));
        c.full(
            [&](Vec2 p) {
                return std::max(cone(p) + 0.012f, std::fabs((p.x - 0.5f - k) - (p.y - 0.3f) * 0.6f) - 0.007f);
            },
            Color::hex(0xB86B28));
    }
    auto scoop = [](Vec2 p, Vec2 o, float r) {
        float d = sdf::circle(p, o, r);
        for (int i = -2; i <= 2; ++i)
            d = sdf::smoothUnite(d, sdf::circle(p, o + Vec2{float(i) * r * 0.42f, -r * 0.72f}, r * 0.26f),
                                 0.02f);
        return d;
    };
    Color mint = Color::hex(0x8EF0C2), pink = Color::hex(0xFF8FB8);
    c.full([&](Vec2 p) { return scoop(p + Vec2{0, 0.02f}, {0.5f, 0.56f}, 0.18f); }, Color(0, 0, 0, 0.15f));
    c.full(
        [&](Vec2 p) {
            return scoop(p, {0.5f, 0.56f}, 0.18f);
        },
        Brush::radial({0.43f, 0.63f}, 0.25f, lighter(mint, 0.4f), shade(mint, 0.85f)));
    c.full([&](Vec2 p) { return scoop(p + Vec2{0, 0.02f}, {0.5f, 0.73f}, 0.15f); }, Color(0, 0, 0, 0.15f));
    c.full(
        [&](Vec2 p) {
            return scoop(p, {0.5f, 0.73f}, 0.15f);
        },
        Brush::radial({0.44f, 0.79f}, 0.22f, lighter(pink, 0.4f), shade(pink, 0.88f)));
    const Color sprinkle[4] = {Color::hex(0xFFEB3B), Color::hex(0x40C4FF), Color::hex(0xFFFFFF),
                               Color::hex(0x7C4DFF)};
    const Vec2 at[6] = {{0.42f, 0.76f}, {0.56f, 0.8f}, {0.5f, 0.7f},
                        {0.6f, 0.7f},   {0.4f, 0.68f}, {0.47f, 0.82f}};
    for (int i = 0; i < 6; ++i) {
        Vec2 d = rot({0.018f, 0}, float(i) * 67.0f);
        c.line(at[i] - d, at[i] + d, 0.014f, sprinkle[i % 4]);
    }
    c.arc({0.58f, 0.96f}, 0.08f, 200, 260, 0.012f, Color::hex(0x33691E));
    c.circle({0.52f, 0.89f}, 0.045f,
             Brush::radial({0.5f, 0.9f}, 0.06f, Color::hex(0xFF5252), Color::hex(0xC62828)));
}

void drawBottle(Canvas& c) {
    auto prof = fb::content::bottleProfile();
    const float h = 0.72f, k = h / 0.3f, wx = 2.1f, y0 = 0.13f;
    Outline o;
    for (Vec2 q : prof)
        o.push_back({0.5f + q.x * k * wx, y0 + q.y * k});
    for (size_t i = prof.size(); i-- > 0;)
        o.push_back({0.5f - prof[i].x * k * wx, y0 + prof[i].y * k});
    o = fb::content::simplify(o, 1e-5f, 0.1f);
    auto body = [&](Vec2 p) { return sdf::polygon(p, o); };
    c.full([&](Vec2 p) { return body(p + Vec2{-0.015f, 0.02f}); }, Color(0, 0, 0, 0.22f));
    c.full(body, Brush::linear({0.35f, 0}, {0.65f, 0}, Color::hex(0x7EE8A0), Color::hex(0x1B8F4A)));
    c.full([&](Vec2 p) { return std::max(body(p), std::fabs(p.y - 0.36f) - 0.09f); }, Color::hex(0xFF5252));
    c.full([&](Vec2 p) { return std::max(body(p) + 0.005f, std::fabs(p.y - 0.36f) - 0.05f); },
           Color::hex(0xFFF3E0));
    c.rrect({0.455f, y0 + 0.282f * k}, {0.545f, y0 + 0.305f * k}, 0.012f, Color::hex(0xFFC400));
    c.full(
        [&](Vec2 p) {
            return sdf::box(p, {0.41f, 0.55f}, {0.012f, 0.1f}, 0.012f);
        },
        Color(1, 1, 1, 0.55f));
}

void drawCoin(Canvas& c) {
    Vec2 o{0.5f, 0.5f};
    c.circle(o + Vec2{0, -0.025f}, 0.36f, Color::hex(0xC77800));
    c.circle(o, 0.36f, Brush::radial({0.4f, 0.62f}, 0.5f, Color::hex(0xFFF59D), Color::hex(0xFFB300)));
    c.ring(o, 0.29f, 0.025f, Color::hex(0xE69500));
    auto st = fb::content::starOutline(5, 0.07f, 0.17f);
    std::vector<Vec2> s1, s2;
    for (Vec2 q : st)
        s1.push_back(o + q + Vec2{0.008f, -0.012f}), s2.push_back(o + q);
    c.poly(s1, Color::hex(0xD18700));
    c.poly(s2, Color::hex(0xFFE066));
    auto sparkle = [](Vec2 p) {
        Vec2 q = p - Vec2{0.74f, 0.76f};
        return std::min(sdf::box(q, {0, 0}, {0.012f, 0.08f}, 0.012f),
                        sdf::box(q, {0, 0}, {0.08f, 0.012f}, 0.012f));
    };
    c.full(sparkle, Color::white());
}

void drawGear(Canvas& c) {
    auto gear = [](Vec2 p) {
        Vec2 q = p - Vec2{0.5f, 0.5f};
        float d = sdf::circle(q, {0, 0}, 0.26f);
        float a = std::atan2(q.y, q.x) * kRad2Deg;
        float sector = 45.0f * std::round(a / 45.0f);
        d = sdf::smoothUnite(d, rotBox(q, rot({0.3f, 0}, sector), {0.07f, 0.065f}, 0.025f, sector), 0.03f);
        return sdf::subtract(d, sdf::circle(q, {0, 0}, 0.1f));
    };
    c.full([&](Vec2 p) { return gear(p + Vec2{0, 0.025f}); }, Color(0, 0, 0, 0.25f));
    c.full(gear, Brush::linear({0, 0.85f}, {0, 0.15f}, Color::hex(0xFFD54F), Color::hex(0xF57C00)));
    c.full(
        [&](Vec2 p) {
            return std::fabs(sdf::circle(p, {0.5f, 0.5f}, 0.17f)) - 0.012f;
        },
        Color(1, 1, 1, 0.35f));
}

void drawStar(Canvas& c) {
    Vec2 o{0.5f, 0.48f};
    auto rounded = [&](Vec2 p) {
        return sdf::polygon(p - o, fb::content::starOutline(5, 0.15f, 0.34f)) - 0.03f;
    };
    c.full([&](Vec2 p) { return rounded(p + Vec2{0, 0.025f}); }, Color(0, 0, 0, 0.25f));
    c.full(rounded, Color::hex(0xFF9800));
    c.full([&](Vec2 p) { return rounded(p) + 0.03f; },
           Brush::linear({0, 0.85f}, {0, 0.15f}, Color::hex(0xFFF176), Color::hex(0xFFC107)));
    c.full(
        [&](Vec2 p) {
            return rotBox(p, {0.42f, 0.6f}, {0.025f, 0.07f}, 0.025f, 30);
        },
        Color(1, 1, 1, 0.7f));
}

// White glyphs (unit-space distances) for the interface icons.
float speaker(Vec2 p) {
    return poly(p, {{0.2f, 0.41f},
                    {0.31f, 0.41f},
                    {0.47f, 0.27f},
                    {0.47f, 0.73f},
                    {0.31f, 0.59f},
                    {0.2f, 0.59f}}) -
           0.02f;
}
float phone(Vec2 p) {
    float d = std::fabs(sdf::box(p, {0.5f, 0.5f}, {0.13f, 0.23f}, 0.05f)) - 0.028f;
    return std::min(d, sdf::circle(p, {0.5f, 0.33f}, 0.025f));
}
float glyphSdf(std::string_view name, Vec2 p) {
    if (name == "home") {
        float roof = polylineSdf(p, {{0.2f, 0.5f}, {0.5f, 0.8f}, {0.8f, 0.5f}}, 0.045f);
        float body =
            poly(p, {{0.28f, 0.2f}, {0.72f, 0.2f}, {0.72f, 0.52f}, {0.5f, 0.74f}, {0.28f, 0.52f}}) - 0.02f;
        float chimney = sdf::box(p, {0.68f, 0.69f}, {0.035f, 0.08f}, 0.01f);
        return sdf::subtract(std::min({roof, body, chimney}),
                             sdf::box(p, {0.5f, 0.22f}, {0.06f, 0.13f}, 0.04f));
    }
    if (name == "sound_on")
        return std::min({speaker(p), arcSdf(p, {0.47f, 0.5f}, 0.13f, -50, 50, 0.032f),
                         arcSdf(p, {0.47f, 0.5f}, 0.25f, -50, 50, 0.032f)});
    if (name == "sound_off")
        return std::min({speaker(p), sdf::segment(p, {0.59f, 0.39f}, {0.8f, 0.61f}, 0.035f),
                         sdf::segment(p, {0.59f, 0.61f}, {0.8f, 0.39f}, 0.035f)});
    if (name == "vibrate_on") {
        float d = phone(p);
        for (float side : {-1.0f, 1.0f}) {
            auto x = [side](float dx) { return 0.5f + side * dx; };
            d = std::min(d, polylineSdf(p,
                                        {{x(0.23f), 0.64f},
                                         {x(0.3f), 0.57f},
                                         {x(0.23f), 0.5f},
                                         {x(0.3f), 0.43f},
                                         {x(0.23f), 0.36f}},
                                        0.025f));
        }
        return d;
    }
    if (name == "vibrate_off") {
        float slash = sdf::segment(p, {0.24f, 0.76f}, {0.76f, 0.24f}, 0.035f);
        float gap = sdf::segment(p, {0.24f, 0.76f}, {0.76f, 0.24f}, 0.075f);
        return std::min(sdf::subtract(phone(p), gap), slash);
    }
    if (name == "back")
        return std::min(polylineSdf(p, {{0.5f, 0.75f}, {0.25f, 0.5f}, {0.5f, 0.25f}}, 0.05f),
                        sdf::segment(p, {0.28f, 0.5f}, {0.76f, 0.5f}, 0.05f));
    if (name == "restart") {
        Vec2 o{0.5f, 0.5f};
        float r = 0.23f, a = 40.0f;
        float ring = arcSdf(p, o, r, a + 20, 330, 0.045f);
        Vec2 e = o + rot({r, 0}, a + 20), t = rot({0, -1}, a + 20), n = rot({1, 0}, a + 20);
        float head = poly(p, {e + n * 0.11f, e - n * 0.11f, e + t * 0.14f}) - 0.01f;
        return std::min(ring, head);
    }
    if (name == "play") return poly(p, {{0.38f, 0.27f}, {0.38f, 0.73f}, {0.75f, 0.5f}}) - 0.035f;
    if (name == "pause")
        return std::min(sdf::box(p, {0.37f, 0.5f}, {0.07f, 0.24f}, 0.035f),
                        sdf::box(p, {0.63f, 0.5f}, {0.07f, 0.24f}, 0.035f));
    return 1e9f;
}

struct IconDef {
    Tile tile;
    std::function<void(Canvas&)> draw;
};

const std::map<std::string, IconDef, std::less<>>& iconTable() {
    auto g = [](const char* n) {
        return [n](Canvas& c) { glyph(c, [n](Vec2 p) { return glyphSdf(n, p); }); };
    };
    auto t = [](uint32_t top, uint32_t bottom) { return Tile{Color::hex(top), Color::hex(bottom)}; };
    static const std::map<std::string, IconDef, std::less<>> table = {
        {"popit", {t(0xC9A7FF, 0x8A5CF6), drawPopit}},
        {"popit_animal", {t(0xB8F2C8, 0x35B36B), drawPopitAnimal}},
        {"popit_heart", {t(0xFFD6E8, 0xE2457F), drawPopitHeart}},
        {"popit_double", {t(0xA9E4FF, 0x2D7FE0), drawPopitDouble}},
        {"bubblewrap", {t(0x6FD3FF, 0x1E88E5), drawBubbleWrap}},
        {"bowling", {t(0x4DE0D0, 0x00897B), drawBowling}},
        {"dice", {t(0xFF7A7A, 0xE53935), drawDice}},
        {"maze", {t(0xA8E063, 0x56AB2F), drawMaze}},
        {"cards", {t(0x4CC46A, 0x1E7A3A), drawCards}},
        {"balloon", {t(0x8FDBFF, 0x3BA4F0), drawBalloon}},
        {"spinner", {t(0xFFD86B, 0xFF9A2E), drawSpinner}},
        {"switch", {t(0x62727B, 0x37474F), drawSwitch}},
        {"music", {t(0xFF7EB3, 0xD6336C), drawMusic}},
        {"slice", {t(0xFFF07A, 0xFFB938), drawSlice}},
        {"smash", {t(0x9575F0, 0x4E2FB0), drawSmash}},
        {"jelly", {t(0x86F0E6, 0x1BB5B0), drawJelly}},
        {"icecream", {t(0x9ED4FF, 0x4A90E2), drawIceCream}},
        {"bottle", {t(0xFFB899, 0xFF7043), drawBottle}},
        {"coin", {t(0x7C8CF8, 0x3546B8), drawCoin}},
        {"gear", {t(0x8FA4B2, 0x4F6473), drawGear}},
        {"home", {t(0x5DB8FF, 0x1E7BE0), g("home")}},
        {"sound_on", {t(0x4DD9B8, 0x13A085), g("sound_on")}},
        {"sound_off", {t(0xA0AEB8, 0x6B7B86), g("sound_off")}},
        {"vibrate_on", {t(0xC57BFF, 0x8E3EDB), g("vibrate_on")}},
        {"vibrate_off", {t(0xA0AEB8, 0x6B7B86), g("vibrate_off")}},
        {"back", {t(0xFFB24D, 0xF57C00), g("back")}},
        {"restart", {t(0xFFB24D, 0xF57C00), g("restart")}},
        {"play", {t(0x7BE36F, 0x2EAA3F), g("play")}},
        {"pause", {t(0xFFB24D, 0xF57C00), g("pause")}},
        {"star", {t(0x7C8CF8, 0x3546B8), drawStar}},
    };
    return table;
}

// A hash for deterministic textures.
uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
float hash01(uint32_t x) { return float(hash32(x) & 0xffffff) / float(0xffffff); }

float fbm(float x, float y, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0, ox = hash01(seed) * 1000.0f, oy = hash01(seed + 7) * 1000.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * perlinNoise(x + ox, y + oy);
        norm += amp;
        amp *= 0.5f;
        x *= 2.03f;
        y *= 2.03f;
        ox += 17.1f;
        oy += 31.7f;
    }
    return norm > 0 ? sum / norm : 0.5f;
}

} // namespace

// ---------------------------------------------------------------- faces
Image emojiFace(int size, int level) {
    level = std::clamp(level, 0, 4);
    Image img = make(size, size);
    Canvas c{img, float(size)};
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
        c.arc({0.34f, 0.53f}, 0.08f, 25, 155, 0.05f, ink);
        c.arc({0.66f, 0.53f}, 0.08f, 25, 155, 0.05f, ink);
    } else {
        Vec2 r =
            level == 4 ? Vec2{0.048f, 0.05f} : (level == 3 ? Vec2{0.052f, 0.072f} : Vec2{0.046f, 0.064f});
        float y = level == 4 ? 0.55f : 0.58f;
        for (float x : {0.35f, 0.65f}) {
            c.ellipse({x, y}, r, ink);
            c.circle({x - r.x * 0.3f, y + r.y * 0.35f}, r.x * 0.35f, Color(1, 1, 1, 0.9f));
        }
    }
    // Brows.
    if (level == 3) {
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
        auto mouth = [](Vec2 p) { return std::max(sdf::circle(p, {0.5f, 0.4f}, 0.22f), p.y - 0.4f); };
        c.full(mouth, ink);
        c.full(
            [&](Vec2 p) {
                return std::max(mouth(p) + 0.02f, sdf::circle(p, {0.5f, 0.14f}, 0.13f));
            },
            Color::hex(0xFF5C7A));
        c.full([&](Vec2 p) { return std::max(mouth(p) + 0.015f, 0.33f - p.y); }, Color::white());
        break;
    }
    case 1:
        c.arc({0.5f, 0.44f}, 0.2f, 215, 325, 0.048f, ink);
        break;
    case 2:
        c.line({0.36f, 0.31f}, {0.64f, 0.31f}, 0.048f, ink);
        break;
    case 3: {
        std::vector<Vec2> w;
        for (int i = 0; i <= 16; ++i) {
            float t = float(i) / 16.0f;
            w.push_back({0.34f + 0.32f * t, 0.29f + 0.025f * std::sin(t * 2.0f * kPi * 1.5f)});
        }
        c.polyline(w, 0.045f, ink);
        auto drop = [](Vec2 p) {
            return sdf::smoothUnite(sdf::circle(p, {0.82f, 0.66f}, 0.05f),
                                    poly(p, {{0.775f, 0.67f}, {0.865f, 0.67f}, {0.82f, 0.79f}}), 0.01f);
        };
        c.full(drop, Brush::linear({0, 0.79f}, {0, 0.61f}, Color::hex(0xB3E5FC), Color::hex(0x29B6F6)));
        c.circle({0.805f, 0.655f}, 0.014f, Color(1, 1, 1, 0.85f));
        break;
    }
    default: {
        c.rrect({0.31f, 0.2f}, {0.69f, 0.36f}, 0.06f, ink);
        c.rrect({0.335f, 0.225f}, {0.665f, 0.335f}, 0.04f, Color::white());
        c.line({0.335f, 0.28f}, {0.665f, 0.28f}, 0.014f, Color::hex(0xB0A0A0));
        for (float x : {0.42f, 0.5f, 0.58f})
            c.line({x, 0.225f}, {x, 0.335f}, 0.014f, Color::hex(0xB0A0A0));
        break;
    }
    }
    return img;
}

// ---------------------------------------------------------------- icons
const std::vector<std::string>& iconNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto& [k, v] : iconTable())
            n.push_back(k);
        return n;
    }();
    return names;
}

Image icon(std::string_view name, int size) {
    Image img = make(size, size);
    Canvas c{img, float(size)};
    auto it = iconTable().find(name);
    if (it != iconTable().end()) {
        drawTile(c, it->second.tile);
        it->second.draw(c);
        return img;
    }
    drawTile(c, {Color::hex(0xB8C4CE), Color::hex(0x7D8B97)});
    c.circle({0.5f, 0.51f}, 0.3f, Color(1, 1, 1, 0.25f));
    char first = name.empty() ? '?' : char(std::toupper(static_cast<unsigned char>(name[0])));
    if (strokeFont().find(first) == strokeFont().end()) first = '?';
    const std::string letter(1, first);
    float h = 0.34f * c.s, w = textWidth(letter, h);
    Vec2 at{(c.s - w) * 0.5f, 0.51f * c.s - h * 0.5f};
    text(img, letter, at + Vec2{0, -0.02f * c.s}, h, Color(0, 0, 0, 0.2f), 0.17f);
    text(img, letter, at, h, Color::white(), 0.17f);
    return img;
}

// ---------------------------------------------------------------- lettering
float textWidth(std::string_view s, float height) { return float(s.size()) * height * 0.9f - height * 0.23f; }

void text(Image& img, std::string_view s, Vec2 origin, float height, const Brush& brush, float weight) {
    const float unit = height / 6.0f, half = height * weight * 0.5f;
    float x = origin.x + half;
    for (char ch : s) {
        auto strokes = glyphStrokes(ch);
        if (!strokes.empty()) {
            for (auto& st : strokes)
                for (Vec2& p : st)
                    p = Vec2{x + p.x * unit * 0.9f, origin.y + half + p.y * (height - 2 * half) / 6.0f};
            Rect area{x - half, origin.y, 4 * unit + 2 * half, height};
            shape(
                img, area,
                [&](Vec2 p) {
                    float d = 1e30f;
                    for (auto& st : strokes) {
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
    boards = std::max(boards, 1);
    const float bw = float(w) / float(boards);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int b = std::min(int(float(x) / bw), boards - 1);
            uint32_t bs = hash32(seed * 977u + uint32_t(b));
            float fx = (float(x) - float(b) * bw) / bw, fy = float(y) / float(h);
            // Grain: long wavy lines along the board, warped by noise.
            float warp = fbm(fx * 2.0f, fy * 3.0f + float(b) * 5.3f, 3, bs) * 3.0f;
            float g = fx * 5.0f + warp + std::sin(fy * 6.0f + float(b)) * 0.3f;
            float line = std::pow(std::fabs(std::sin(g * kPi)), 6.0f);
            float fine = fbm(fx * 30.0f, fy * 2.0f, 2, bs + 3);
            float t = clamp01(0.15f + 0.45f * line + 0.3f * (fine - 0.5f) + 0.25f * (hash01(bs) - 0.5f));
            Color c = Color::lerp(light, dark, t);
            float seam = std::min(fx, 1.0f - fx) * bw; // pixels to the board's edge
            if (seam < 1.0f) c = Color::lerp(shade(dark, 0.6f), c, seam);
            blendPixel(img, x, y, c.withAlpha(1));
        }
    return img;
}

Image noise(int w, int h, float scale, int octaves, Color a, Color b, uint32_t seed) {
    Image img = make(w, h);
    scale = std::max(scale, 1e-3f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float n = fbm(float(x) / scale, float(y) / scale, std::max(octaves, 1), seed);
            blendPixel(img, x, y, Color::lerp(a, b, clamp01((n - 0.5f) * 1.6f + 0.5f)));
        }
    return img;
}

Image checker(int w, int h, int cells, Color a, Color b) {
    Image img = make(w, h);
    cells = std::max(cells, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int cx = x * cells / std::max(w, 1), cy = y * cells / std::max(h, 1);
            blendPixel(img, x, y, ((cx + cy) % 2) ? b : a);
        }
    return img;
}

Image stripes(int w, int h, int count, Color a, Color b, float angleDeg) {
    Image img = make(w, h);
    count = std::max(count, 1);
    Vec2 dir = rot({1, 0}, angleDeg);
    const float period = float(w) / float(count);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float t = Vec2::dot({float(x) + 0.5f, float(y) + 0.5f}, dir) / period;
            float f = t - std::floor(t);
            // Distance in pixels to the nearest a/b boundary gives the antialiased mix.
            float d = (std::min(std::fabs(f - 0.5f), std::min(f, 1.0f - f))) * period;
            float inB = f >= 0.5f ? 1.0f : 0.0f;
            float k = clamp01(d + 0.5f);
            float mix = inB * k + (1 - inB) * (1 - k);
            blendPixel(img, x, y, Color::lerp(a, b, mix));
        }
    return img;
}

Image bands(int w, int h, Color base, const std::vector<Vec2>& ranges, Color bandColor) {
    Image img = make(w, h, base);
    for (Vec2 r : ranges) {
        float y0 = r.x * float(h), y1 = r.y * float(h);
        rect(img, Rect::minMax(0, y0, float(w), y1), bandColor);
    }
    return img;
}

const std::vector<Color>& confettiPalette() {
    static const std::vector<Color> p = {Color::hex(0xFF4D6D), Color::hex(0xFF9F1C), Color::hex(0xFFD23F),
                                         Color::hex(0x3BCEAC), Color::hex(0x2EC4F1), Color::hex(0x5E60CE),
                                         Color::hex(0xC77DFF), Color::hex(0xFF70A6), Color::hex(0x70E000)};
    return p;
}

void draw(Image& dst, const Image& src, int x0, int y0, Color tint) {
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            const uint8_t* p = &src.pixels[(size_t(y) * size_t(src.width) + size_t(x)) * 4];
            if (p[3] == 0) continue;
            Color c{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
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
    s->name = name.empty() && s->texture ? s->texture->name : std::move(name);
    return s;
}

SpritePtr makeSprite(Image image, std::string name, Vec4 border) {
    auto t = makeTexture(std::move(image), name, TextureFilter::Linear, TextureWrap::Clamp);
    return makeSprite(std::move(t), {}, std::move(name), {0.5f, 0.5f}, 100.0f, border);
}

} // namespace fb::paint
