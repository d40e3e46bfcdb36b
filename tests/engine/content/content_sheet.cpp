// Writes a contact sheet of the letter tile, the five emoji faces and a few
// textures to a PNG, for looking at the pictures by eye. (Each toy paints its
// own menu icon in its folder; the main menu shows them all.)
#include "engine/content/pictures.h"

#include <stb/stb_image_write.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace fb;
    const std::string out = argc > 1 ? argv[1] : "/tmp/content_sheet.png";
    const int cell = 136, size = 128, cols = 8;
    const int iconRows = 1;
    const int rows = iconRows + 2;
    Image sheet = paint::make(cols * cell, rows * cell, Color::hex(0xF4F1EA));
    auto at = [&](int i, int row0) {
        return Vec2{float((i % cols) * cell + 4), float((rows - 1 - row0 - i / cols) * cell + 4)};
    };
    Vec2 p = at(0, 0);
    paint::draw(sheet, paint::letterIcon("unknown", size), int(p.x), int(p.y));
    for (int l = 0; l < 5; ++l) {
        Vec2 q = at(l, iconRows);
        paint::draw(sheet, paint::emojiFace(size, l), int(q.x), int(q.y));
    }
    Image tex[] = {
        paint::woodGrain(size, size),
        paint::noise(size, size, 12, 4, Color::hex(0x3949AB), Color::hex(0x80DEEA)),
        paint::checker(size, size, 8, Color::white(), Color::hex(0x222222)),
        paint::stripes(size, size, 6, Color::hex(0xFF5252), Color::white(), 30),
        paint::bands(size, size, Color::white(), {{0.4f, 0.5f}, {0.6f, 0.65f}}, Color::hex(0xE53935))};
    for (int t = 0; t < 5; ++t) {
        Vec2 q = at(t, iconRows + 1);
        paint::draw(sheet, tex[t], int(q.x), int(q.y));
    }
    Image panelImg = paint::make(size, size);
    paint::panel(panelImg, {12, 30, 104, 70}, 18,
                 {.fill = paint::Brush::linear({0, 100}, {0, 30}, Color::hex(0x6FD3FF), Color::hex(0x1E88E5)),
                  .border = Color::white(),
                  .borderWidth = 3});
    paint::text(panelImg, "PLAY", {34, 54}, 22, Color::white());
    Vec2 q = at(5, iconRows + 1);
    paint::draw(sheet, panelImg, int(q.x), int(q.y));
    // Images keep row 0 at the bottom; PNG rows run top down.
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(out.c_str(), sheet.width, sheet.height, 4, sheet.pixels.data(), sheet.width * 4)) {
        std::fprintf(stderr, "could not write %s\n", out.c_str());
        return 1;
    }
    std::printf("wrote %s (%dx%d)\n", out.c_str(), sheet.width, sheet.height);
    return 0;
}
