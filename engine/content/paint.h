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

#include <functional>
#include <span>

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
void shape(Image& img, Rect area, const std::function<float(Vec2)>& sdf, const Brush& brush,
           float softness = 1.0f);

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

} // namespace fb::paint
