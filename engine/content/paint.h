// Painting on fb::Image: antialiased shapes, gradients and soft shadows for
// sprites, icons, UI panels and textures.
//
//  - Coordinates are pixels with the origin at the bottom left and y up (row 0
//    is the bottom row, as GL expects), so pictures drawn with "up" = +y come
//    out upright. Pixel (x, y) covers [x, x+1] x [y, y+1].
//  - Images store straight (not premultiplied) RGBA8. Every shape is drawn
//    "over" what is there, computed in premultiplied form and stored back
//    straight, so translucent edges keep their colour (no dark fringes).
//    `premultiply()` converts a finished image for premultiplied blending.
//  - Shapes are antialiased by their signed distance: a pixel is covered by
//    0.5 - distance (clamped), so a filled shape's summed coverage is its area.
//  - A Brush is a solid colour or a linear/radial gradient, in the same pixels.
//
//     fb::Image img(128, 128);
//     fb::paint::roundedRect(img, {8, 8, 112, 112}, 24, fb::paint::Brush::linear({0, 8}, {0, 120}, a, b));
//     fb::paint::circle(img, {64, 64}, 30, fb::Color::white());
#pragma once

#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace fb::paint {

struct Brush {
    enum class Kind { Solid, Linear, Radial };
    Kind kind = Kind::Solid;
    Color a = Color::white(), b = Color::white();
    Vec2 p0, p1; // linear: from, to; radial: centre, (radius, 0)

    Brush() = default;
    Brush(Color c) : a(c), b(c) {} // NOLINT: a colour is a brush
    /// `a` at `from`, `b` at `to`, clamped beyond.
    static Brush linear(Vec2 from, Vec2 to, Color a, Color b);
    /// `inner` at the centre, `outer` at `radius` and beyond.
    static Brush radial(Vec2 centre, float radius, Color inner, Color outer);
    Color at(Vec2 p) const;
    /// The same brush with positions mapped by p * scale + offset.
    Brush mapped(float scale, Vec2 offset) const;
};

/// Makes an image of the size filled with `c` (straight alpha).
Image make(int width, int height, Color c = Color::clear());
/// Sets every pixel to `c` (no blending).
void fill(Image& img, Color c);
/// Blends `c` with `coverage` over pixel (x, y); outside the image nothing happens.
void blendPixel(Image& img, int x, int y, Color c, float coverage = 1.0f);
Color pixel(const Image& img, int x, int y);
/// Gradients over the whole image.
void linearGradient(Image& img, Vec2 from, Vec2 to, Color a, Color b);
void radialGradient(Image& img, Vec2 centre, float radius, Color inner, Color outer);

/// Any shape given by its signed distance in pixels (negative inside),
/// painted over pixels within `area`. `softness` widens the antialiased edge.
/// `sdf` is any callable from Vec2 to float. It is sampled at the corners of
/// blocks of pixels first: a block that lies well outside (or inside) the edge
/// at all its corners is skipped (or filled) without sampling its pixels, so
/// `sdf` must not change much faster than a pixel per pixel near the edge, as
/// true distances, their min/max and the usual estimates do.
template <class Sdf> void shape(Image& img, Rect area, Sdf&& sdf, const Brush& brush, float softness = 1.0f);

void rect(Image& img, Rect r, const Brush& brush);
void circle(Image& img, Vec2 centre, float radius, const Brush& brush);
/// A ring of `thickness` centred on the circle of `radius`.
void ring(Image& img, Vec2 centre, float radius, float thickness, const Brush& brush);
void ellipse(Image& img, Vec2 centre, Vec2 radii, const Brush& brush);
void ellipseRing(Image& img, Vec2 centre, Vec2 radii, float thickness, const Brush& brush);
void roundedRect(Image& img, Rect r, float radius, const Brush& brush);
/// A border of `thickness` just inside the rounded rectangle's edge.
void roundedRectBorder(Image& img, Rect r, float radius, float thickness, const Brush& brush);
/// A soft shadow of the rounded rectangle, blurred over about `blur` pixels.
void shadow(Image& img, Rect r, float radius, float blur, Color color);
/// A thick line with round caps.
void line(Image& img, Vec2 a, Vec2 b, float thickness, const Brush& brush);
void polyline(Image& img, std::span<const Vec2> points, float thickness, const Brush& brush,
              bool closed = false);
/// An arc from `startDeg` to `endDeg` (counter-clockwise from +x) with round caps.
void arc(Image& img, Vec2 centre, float radius, float startDeg, float endDeg, float thickness,
         const Brush& brush);
/// Fills a polygon (even-odd); points in pixels, either winding.
void polygon(Image& img, std::span<const Vec2> points, const Brush& brush);
void star(Image& img, Vec2 centre, int points, float inner, float outer, const Brush& brush);
/// A heart `size` wide, point down.
void heart(Image& img, Vec2 centre, float size, const Brush& brush);

/// A UI panel or button: soft drop shadow, fill, border and a light top sheen.
struct PanelStyle {
    Brush fill = Color::white();
    Color border = Color::clear();
    float borderWidth = 0;
    Color shadowColor = Color(0, 0, 0, 0.35f);
    float shadowBlur = 6;
    Vec2 shadowOffset{0, -3};
    /// Opacity of a white sheen over the top half (0 for none).
    float sheen = 0.12f;
};
void panel(Image& img, Rect r, float radius, const PanelStyle& style = {});

/// Straight <-> premultiplied alpha, in place.
void premultiply(Image& img);
void unpremultiply(Image& img);

// ---------------------------------------------------------------- pictures kept between runs
/// The picture that this build of the program kept in `folder` under `name`,
/// or else (none yet, kept by another build, damaged) what `paint` paints,
/// which is then kept there for the next run. An empty `folder`, or a
/// program without a build id, paints every time. `name` becomes a file
/// name: characters other than letters, digits, '-', '_' and '.' become '_'.
Image keptPicture(const std::string& folder, std::string_view name, const std::function<Image()>& paint);

// ---------------------------------------------------------------- shape(), inline for the callable
namespace detail {
/// The pixels `shape` looks at: `area` grown by the edge, clipped to the image.
struct PixelBox {
    int x0, y0, x1, y1;
};
PixelBox shapeBox(const Image& img, Rect area, float softness);
/// Blends the brush at full coverage over the pixels x0..x1, y0..y1 (exclusive).
void fillBlock(Image& img, int x0, int y0, int x1, int y1, const Brush& brush);
} // namespace detail

template <class Sdf> void shape(Image& img, Rect area, Sdf&& sdf, const Brush& brush, float softness) {
    softness = std::max(softness, 1e-3f);
    // A pixel is untouched when its distance is at least half the softness and
    // fully covered when it is at most minus that. A block is decided as a
    // whole when the distances at its corners (and, for large blocks, its
    // centre) all clear that by half the block's diagonal: more than a true
    // distance needs, and since every corner must agree, estimates that are
    // off away from the edge (deep inside a thin ellipse) are decided right too.
    const float edge = 0.5f * softness;
    auto decide = [&](float v, float reach) { return v - reach >= edge ? 0 : v + reach <= -edge ? 1 : 2; };
    auto both = [](int a, int b) { return a == b ? a : 2; }; // 0 outside, 1 covered, 2 look closer
    auto at = [&](int x, int y) { return sdf(Vec2{float(x), float(y)}); };
    auto pixels = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Vec2 p{float(x) + 0.5f, float(y) + 0.5f};
                float cov = clamp01(0.5f - sdf(p) / softness);
                if (cov > 0) blendPixel(img, x, y, brush.at(p), cov);
            }
    };
    constexpr int kBlock = 16, kSub = 4, kN = kBlock / kSub;
    const detail::PixelBox box = detail::shapeBox(img, area, softness);
    for (int by = box.y0; by < box.y1; by += kBlock)
        for (int bx = box.x0; bx < box.x1; bx += kBlock) {
            const int ex = std::min(bx + kBlock, box.x1), ey = std::min(by + kBlock, box.y1);
            // Corners of the 4-pixel cells, shared by neighbouring cells; the
            // block's own corners first.
            float corner[kN + 1][kN + 1];
            auto sample = [&](int i, int j) {
                corner[j][i] = at(std::min(bx + i * kSub, ex), std::min(by + j * kSub, ey));
            };
            const float bigReach = 0.5f * std::hypot(float(ex - bx), float(ey - by));
            int kind = decide(sdf(Vec2{float(bx + ex) * 0.5f, float(by + ey) * 0.5f}), bigReach);
            for (int j : {0, kN})
                for (int i : {0, kN}) {
                    sample(i, j);
                    kind = both(kind, decide(corner[j][i], bigReach));
                }
            if (kind == 1) detail::fillBlock(img, bx, by, ex, ey, brush);
            if (kind != 2) continue;
            for (int j = 0; j <= kN; ++j)
                for (int i = 0; i <= kN; ++i)
                    if ((i != 0 && i != kN) || (j != 0 && j != kN)) sample(i, j);
            for (int j = 0; j < kN && by + j * kSub < ey; ++j)
                for (int i = 0; i < kN && bx + i * kSub < ex; ++i) {
                    const int x0 = bx + i * kSub, y0 = by + j * kSub;
                    const int x1 = std::min(x0 + kSub, ex), y1 = std::min(y0 + kSub, ey);
                    const float reach = 0.5f * std::hypot(float(x1 - x0), float(y1 - y0));
                    int sub = both(decide(corner[j][i], reach), decide(corner[j][i + 1], reach));
                    sub =
                        both(sub, both(decide(corner[j + 1][i], reach), decide(corner[j + 1][i + 1], reach)));
                    if (sub == 1) detail::fillBlock(img, x0, y0, x1, y1, brush);
                    if (sub == 2) pixels(x0, y0, x1, y1);
                }
        }
}

} // namespace fb::paint
