/*
 * Paints five menu icons in code, with no image files. The functions at the end pass a size, two
 * tile colours and a drawing routine to paint::iconTile. The routines draw in unit coordinates,
 * with 0.5, 0.5 in the middle and y growing upwards. A board is a distance function, negative
 * inside, filled first as a see-through dark copy and then in its own colour, with the bubbles
 * last, so call order is layer order.
 */
#include "toys/pop/pop_icons.h"

#include "toys/pop/pop_shapes.h"

#include <algorithm>
#include <cmath>

namespace fb::pop {

namespace {

namespace sdf = content::sdf;
using content::Outline;

// A round bear-head board: ears, face, a ring of bubbles.
void drawPopitAnimal(const paint::UnitCanvas& c) {
    const Color fur = Color::hex(0xFFB25B), dark = Color::hex(0xE8893A);
    // Shadow and fur both use this joined shape, so they stay in step. The inner ears below repeat
    // the two ear centres and must move with them.
    auto head = [](Vec2 p) {
        float d = sdf::circle(p, {0.5f, 0.46f}, 0.27f);
        d = sdf::unite(d, sdf::circle(p, {0.29f, 0.7f}, 0.09f));
        return sdf::unite(d, sdf::circle(p, {0.71f, 0.7f}, 0.09f));
    };
    // Sampling at y + 0.03 shifts the shape down by 0.03, so the shadow shows below the head once
    // the fur covers the rest.
    c.full([&](Vec2 p) { return head(p + Vec2{0, 0.03f}); }, Color(0, 0, 0, 0.25f));
    c.full(head, fur);
    c.circle({0.29f, 0.7f}, 0.045f, dark);
    c.circle({0.71f, 0.7f}, 0.045f, dark);
    const Color bands[6] = {Color::hex(0xFF5A6E), Color::hex(0xFFD23F), Color::hex(0x4CD97B),
                            Color::hex(0x3FA7FF), Color::hex(0x9B6BFF), Color::hex(0xFF9F43)};
    // Six bubbles 60 degrees apart at 0.16 from the face's centre, which also puts neighbours 0.16
    // apart: with radius 0.06 they keep a gap of 0.04.
    for (int i = 0; i < 6; ++i) {
        float a = float(i) * 60.0f * kDeg2Rad + 0.3f;
        paint::bubble(c, Vec2{0.5f, 0.46f} + Vec2{std::cos(a), std::sin(a)} * 0.16f, 0.06f, bands[i], i == 4);
    }
    paint::bubble(c, {0.5f, 0.46f}, 0.065f, Color::hex(0xFF5AA5), false);
}

// A heart-shaped board in pinks and reds.
void drawPopitHeart(const paint::UnitCanvas& c) {
    Outline h = content::heartOutline(0.62f);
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
        // A bubble is drawn if its centre lies more than 0.06 inside the edge, which leaves a
        // little rim around the radius of 0.055. k counts drawn bubbles, so a skipped spot doesn't
        // upset the colour cycle.
        if (!(heart(p) < -0.06f)) continue;
        paint::bubble(c, p, 0.055f, cols[k % 3], k == 2);
        ++k;
    }
}

// Two small boards side by side.
void drawPopitDouble(const paint::UnitCanvas& c) {
    auto board = [](Vec2 p, Vec2 at) { return sdf::box(p, at, {0.16f, 0.22f}, 0.06f); };
    const Vec2 at[2] = {{0.31f, 0.5f}, {0.69f, 0.5f}};
    const Color fill[2] = {Color::hex(0x3FD0C9), Color::hex(0xFFD23F)};
    const Color bub[2] = {Color::hex(0x7FF0E8), Color::hex(0xFFE98A)};
    for (int b = 0; b < 2; ++b) {
        c.full([&](Vec2 p) { return board(p + Vec2{0, 0.025f}, at[b]); }, Color(0, 0, 0, 0.25f));
        c.full([&](Vec2 p) { return board(p, at[b]); }, fill[b]);
        // Columns sit at -0.07 and 0.07, rows at -0.13, 0 and 0.13. With radius 0.05 the bubbles
        // reach 0.12 by 0.18, inside the board's half size of 0.16 by 0.22.
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 2; ++k)
                paint::bubble(c, at[b] + Vec2{-0.07f + 0.14f * float(k), -0.13f + 0.13f * float(r)}, 0.05f,
                              bub[b], b == 1 && r == 2 && k == 0);
    }
}

void drawBubbleWrap(const paint::UnitCanvas& c) {
    auto sheet = [](Vec2 p) { return sdf::rotatedBox(p, {0.5f, 0.5f}, {0.33f, 0.3f}, 0.05f, -8); };
    c.full([&](Vec2 p) { return sheet(p + Vec2{0.0f, 0.025f}); }, Color(0, 0.1f, 0.3f, 0.2f));
    c.full(sheet, Color(1, 1, 1, 0.45f));
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            // The grid turns by the same -8 degrees as the sheet; change both angles together or
            // the rows drift off the sheet's edges.
            Vec2 p =
                Vec2{0.5f, 0.5f} + paint::rotated({-0.24f + 0.16f * float(i), -0.18f + 0.18f * float(j)}, -8);
            bool popped = (i == 1 && j == 1) || (i == 3 && j == 0);
            if (popped) {
                c.ring(p, 0.05f, 0.012f, Color(1, 1, 1, 0.55f));
                c.line(p + Vec2{-0.03f, 0.01f}, p + Vec2{0.03f, -0.015f}, 0.012f, Color(1, 1, 1, 0.6f));
                continue;
            }
            // The brush's centre is moved up and to the left, the same side as the white glint
            // drawn from 100 to 170 degrees.
            c.circle(p, 0.066f,
                     paint::Brush::radial(p + Vec2{-0.02f, 0.02f}, 0.09f, Color(1, 1, 1, 0.85f),
                                          Color(0.8f, 0.93f, 1, 0.55f)));
            c.ring(p, 0.062f, 0.01f, Color(1, 1, 1, 0.95f));
            c.arc(p, 0.038f, 100, 170, 0.016f, Color::white());
        }
}

// A cat-faced board with rows of bubbles.
void drawPopItAnimals(const paint::UnitCanvas& c) {
    Outline cat = catOutline(0.74f);
    for (Vec2& p : cat)
        p = p + Vec2{0.5f, 0.5f};
    auto face = [&](Vec2 p) { return sdf::polygon(p, cat); };
    c.full([&](Vec2 p) { return face(p + Vec2{0, 0.03f}); }, Color(0, 0, 0, 0.25f));
    c.full(face, Color::hex(0xFFBE7A));
    const Color cols[4] = {Color::hex(0xFF5A6E), Color::hex(0xFFD23F), Color::hex(0x4CD97B),
                           Color::hex(0x3FA7FF)};
    int k = 0;
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 4; ++i) {
            const Vec2 p{0.29f + 0.14f * float(i), 0.59f - 0.13f * float(r)};
            // The ears and chin narrow the face, so grid places too near the edge are dropped. k
            // goes up after this test, so the flag lands on the fifth bubble drawn, not the fifth
            // grid place.
            if (!(face(p) < -0.06f)) continue;
            paint::bubble(c, p, 0.055f, cols[r % 4], ++k == 5);
        }
}

} // namespace

Image kidsPopItIcon(int size) {
    return paint::iconTile(size, Color::hex(0xB8F2C8), Color::hex(0x35B36B), drawPopitAnimal);
}
Image popItShapesIcon(int size) {
    return paint::iconTile(size, Color::hex(0xFFD6E8), Color::hex(0xE2457F), drawPopitHeart);
}
Image popItAnimalsIcon(int size) {
    return paint::iconTile(size, Color::hex(0xC9A7FF), Color::hex(0x8A5CF6), drawPopItAnimals);
}
Image bubbleWrapIcon(int size) {
    return paint::iconTile(size, Color::hex(0x6FD3FF), Color::hex(0x1E88E5), drawBubbleWrap);
}
Image doublePopItIcon(int size) {
    return paint::iconTile(size, Color::hex(0xA9E4FF), Color::hex(0x2D7FE0), drawPopitDouble);
}

} // namespace fb::pop
