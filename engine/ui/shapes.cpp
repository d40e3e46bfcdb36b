/*
 * Draws white shapes whose alpha holds the coverage of each pixel, and wraps them in sprites. The
 * engine versions look a sprite up by a name built from its size and pass the matching make
 * function as the way to create it.
 */
#include "engine/ui/shapes.h"

#include "engine/core/engine.h"

#include <string>

namespace fb::ui {

namespace {
// Coverage of a rounded box of size w x h and corner radius r at pixel (x, y).
float roundedCoverage(int x, int y, int w, int h, float r) {
    float px = float(x) + 0.5f, py = float(y) + 0.5f;
    // Nearest point of the box inset by r; the distance to it gives straight edges and round
    // corners alike. r must not exceed half of either side, or the clamp range turns inside out.
    float cx = std::clamp(px, r, float(w) - r), cy = std::clamp(py, r, float(h) - r);
    float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
    // The half pixel centres a one-pixel ramp on the edge: distance r gives 0.5, r - 0.5 gives 1.
    return clamp01(r - d + 0.5f);
}

TexturePtr coverageTexture(int w, int h, float r, const std::string& name) {
    fb::Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
            // Colour stays white even where alpha is 0, so linear filtering brings no dark fringe
            // into the edge.
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::lround(roundedCoverage(x, y, w, h, r) * 255.0f));
        }
    auto t = std::make_shared<Texture>(std::move(img), name);
    t->filter = TextureFilter::Linear;
    return t;
}
} // namespace

SpritePtr makeRoundedSprite(int radius) {
    radius = std::clamp(radius, 1, 256);
    // Leaves a stretchable middle between the borders: radius 18 gives side 40 and borders of 19,
    // so 2 pixels remain.
    int side = radius * 2 + 4;
    auto s = std::make_shared<Sprite>();
    s->name = "ui/rounded/" + std::to_string(radius);
    s->texture = coverageTexture(side, side, float(radius), s->name);
    float b = float(radius + 1);
    s->border = {b, b, b, b};
    return s;
}

SpritePtr makeDiscSprite(int diameter) {
    diameter = std::clamp(diameter, 2, 1024);
    auto s = std::make_shared<Sprite>();
    s->name = "ui/disc/" + std::to_string(diameter);
    // With the radius at half the side, the inset box shrinks to the centre point and the shape is
    // a full circle.
    s->texture = coverageTexture(diameter, diameter, float(diameter) * 0.5f, s->name);
    return s;
}

SpritePtr roundedSprite(Engine& engine, int radius) {
    return engine.resources().getOrMake<Sprite>("ui/rounded/" + std::to_string(radius),
                                                [&] { return makeRoundedSprite(radius); });
}

SpritePtr discSprite(Engine& engine, int diameter) {
    return engine.resources().getOrMake<Sprite>("ui/disc/" + std::to_string(diameter),
                                                [&] { return makeDiscSprite(diameter); });
}

} // namespace fb::ui
