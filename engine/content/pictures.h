// Ready-made pictures and textures painted with fb::paint: the stress
// meter's emoji faces, menu icon tiles (each toy paints its own picture on
// one), simple stroke lettering, wood, noise, checks, stripes, and helpers
// that wrap images as textures/sprites.
//
//  - All pictures are upright with row 0 at the bottom (see paint.h).
//  - Everything is deterministic: the same arguments give the same pixels.
//
//     Image myToyIcon(int size) {   // in the toy's folder
//         return fb::paint::iconTile(size, Color::hex(0x6FD3FF), Color::hex(0x1E88E5),
//                                    [](fb::paint::UnitCanvas& c) { c.circle({0.5f, 0.5f}, 0.3f,
//                                    Color::white()); });
//     }
//     auto face = fb::paint::makeSprite(fb::paint::emojiFace(96, stress), "face");
#pragma once

#include "engine/content/paint.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fb::paint {

// ---------------------------------------------------------------- faces
/// A round emoji face `size` pixels square on a clear background. Level 0 is
/// very calm and happy (bright yellow, closed smiling eyes), 1 content, 2
/// neutral, 3 worried (orange, raised brows, sweat drop), 4 very stressed
/// (red, angry brows, gritted teeth).
Image emojiFace(int size, int level);

// ---------------------------------------------------------------- icon tiles
/// Paints on a square image in unit coordinates: (0, 0) bottom left, (1, 1)
/// top right; lengths are fractions of the side.
struct UnitCanvas {
    Image& img;
    float s; // the side in pixels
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

/// A menu icon `size` pixels square: a rounded tile shading from `top` to
/// `bottom` (a soft sheen above, a darker lip below, a drop shadow), with
/// `picture` painted over it.
Image iconTile(int size, Color top, Color bottom, const std::function<void(UnitCanvas&)>& picture);
/// The neutral tile with the first letter of `name`: the icon of a toy that
/// has none painted yet.
Image letterIcon(std::string_view name, int size);
/// A white picture from a unit-space signed distance, with a soft drop below it.
void glyph(const UnitCanvas& c, const UnitCanvas::Sdf& f, Color color = Color::white());
/// A glossy round bubble of radius `r` at `p`; `popped` presses it flat.
void bubble(const UnitCanvas& c, Vec2 p, float r, Color color, bool popped = false);

/// `v` turned `deg` degrees anticlockwise.
Vec2 rotated(Vec2 v, float deg);
/// `c` with its colour channels scaled by `k` (darker below 1).
Color shade(Color c, float k);
/// `c` moved a fraction `t` towards white (alpha kept).
Color lighter(Color c, float t);

/// Stroke lettering (A-Z, 0-9, '?', space; lower case drawn as upper case):
/// `height` pixel capitals starting at `origin` (bottom left of the first letter).
void text(Image& img, std::string_view s, Vec2 origin, float height, const Brush& brush,
          float weight = 0.14f);
/// Width in pixels that `text` uses for the string.
float textWidth(std::string_view s, float height);

// ---------------------------------------------------------------- textures
/// Planks running along y (v): `boards` across, each with its own tint,
/// grain lines from warped noise, and thin dark seams between boards.
Image woodGrain(int width, int height, Color light = Color::hex(0xE8C48E), Color dark = Color::hex(0xB07C45),
                int boards = 8, uint32_t seed = 1);
/// Fractal value noise between colours a and b; `scale` is the feature size in pixels.
Image noise(int width, int height, float scale = 16.0f, int octaves = 4, Color a = Color::black(),
            Color b = Color::white(), uint32_t seed = 1);
Image checker(int width, int height, int cells, Color a, Color b);
/// `count` stripe pairs across the image, tilted by `angleDeg` (0: vertical stripes).
Image stripes(int width, int height, int count, Color a, Color b, float angleDeg = 0.0f);
/// Horizontal bands over `base`: each Vec2 is (from, to) as fractions of the
/// height from the bottom (v). With lathe(..., {.vByHeight = true}) they land
/// on the same heights of the mesh (the pin's stripes).
Image bands(int width, int height, Color base, const std::vector<Vec2>& ranges, Color bandColor);
/// Bright party colours for confetti, balloons and bubbles.
const std::vector<Color>& confettiPalette();

/// Blends `src` over `dst` with its bottom-left corner at (x, y), multiplied by `tint`.
void draw(Image& dst, const Image& src, int x, int y, Color tint = Color::white());

// ---------------------------------------------------------------- engine objects
TexturePtr makeTexture(Image image, std::string name = {}, TextureFilter filter = TextureFilter::Mipmap,
                       TextureWrap wrap = TextureWrap::Clamp);
/// A sprite over `rect` of the texture (empty rect: the whole texture).
SpritePtr makeSprite(TexturePtr texture, Rect rect = {}, std::string name = {}, Vec2 pivot = {0.5f, 0.5f},
                     float pixelsPerUnit = 100.0f, Vec4 border = {});
/// A sprite over a new texture made of the whole image (linear filtering, clamped).
SpritePtr makeSprite(Image image, std::string name = {}, Vec4 border = {});

} // namespace fb::paint
