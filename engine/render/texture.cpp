#include "engine/render/texture.h"

#include <algorithm>
#include <cstring>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace fb {

namespace {
uint8_t toByte(float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); }
} // namespace

Image::Image(int w, int h, Color fill) : width(std::max(0, w)), height(std::max(0, h)) {
    pixels.resize(size_t(width) * size_t(height) * 4);
    this->fill(fill);
}

Color Image::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
    const uint8_t* p = pixel(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::set(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

void Image::blend(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    Color d = get(x, y);
    float a = clamp01(c.a);
    float outA = a + d.a * (1 - a);
    if (outA <= 0) {
        set(x, y, Color::clear());
        return;
    }
    auto mix = [&](float s, float dst) { return (s * a + dst * d.a * (1 - a)) / outA; };
    set(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), outA});
}

void Image::fill(Color c) {
    const uint8_t px[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        std::memcpy(&pixels[i], px, 4);
}

void Image::flipVertically() {
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &pixels[size_t(y) * row];
        uint8_t* b = &pixels[size_t(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

bool Image::savePng(const std::string& path) const {
    if (empty() || pixels.size() < size_t(width) * size_t(height) * 4) return false;
    // PNG rows run top-down; ours bottom-up: write with a negative stride.
    const int stride = width * 4;
    const uint8_t* last = pixels.data() + size_t(height - 1) * size_t(stride);
    return stbi_write_png(path.c_str(), width, height, 4, last, -stride) != 0;
}

Image Image::load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    Image img;
    if (!data) return img;
    img.width = w;
    img.height = h;
    img.pixels.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    img.flipVertically();
    return img;
}

Rect Sprite::uvRect() const {
    if (!texture || texture->width() <= 0 || texture->height() <= 0 || rect.width <= 0 || rect.height <= 0)
        return {0, 0, 1, 1};
    float w = float(texture->width()), h = float(texture->height());
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

} // namespace fb
