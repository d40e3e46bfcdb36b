// Ready-made pictures and textures painted with fb::paint: the stress
// meter's emoji faces, the toy menu's icons, simple stroke lettering, wood,
// noise, checks, stripes, and helpers that wrap images as textures/sprites.
//
//  - All pictures are upright with row 0 at the bottom (see paint.h).
//  - Everything is deterministic: the same arguments give the same pixels.
//
//     auto tex = fb::paint::makeTexture(fb::paint::icon("popit", 128), "icon_popit");
//     auto face = fb::paint::makeSprite(fb::paint::emojiFace(96, stress), "face");
#pragma once

#include "engine/content/paint.h"

#include <string>
#include <string_view>
#include <vector>

namespace fb::paint {

// ---------------------------------------------------------------- faces and icons
/// A round emoji face `size` pixels square on a clear background. Level 0 is
/// very calm and happy (bright yellow, closed smiling eyes), 1 content, 2
/// neutral, 3 worried (orange, raised brows, sweat drop), 4 very stressed
/// (red, angry brows, gritted teeth).
Image emojiFace(int size, int level);
/// A menu icon `size` pixels square: a coloured rounded tile with a flat
/// picture. Names: see `iconNames()`. Any other name gives a neutral tile
/// with the name's first letter.
Image icon(std::string_view name, int size);
/// The icon names drawn specially.
const std::vector<std::string>& iconNames();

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
