/*
 * Paints the card pictures in code and hands them out as sprites cached in the engine's resources.
 * Each picture is drawn on a unit square with y pointing up, so it does not depend on a pixel
 * size; one table joins a drawing to its name and colours. A face is a blank card, then a rim and
 * panel, then the picture painted on its own square image and laid on top. Paint goes down in call
 * order, and later shapes often hide the ends of earlier ones. Shape formulas are signed
 * distances, negative inside: min joins shapes, max intersects them.
 */
#include "cards/card_look.h"

#include "engine/content/shapes.h"
#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace fb::cards {

namespace {

namespace sdf = content::sdf;
using paint::Brush;
using paint::UnitCanvas;

// The highlight sits about 0.53 r up and left of the centre, so the far rim is about 1.53 r from
// it; a gradient radius of 1.5 r therefore reaches its darkest tone just at the lower right edge.
// Pass the centre and radius of the shape being filled, or the shading slides off it.
Brush ball(Vec2 c, float r, Color col) {
    return Brush::radial(c + Vec2{-r * 0.35f, r * 0.4f}, r * 1.5f, paint::lighter(col, 0.45f),
                         paint::shade(col, 0.78f));
}

// Rounding by the smaller half-size turns the box into a pill: {0.04, 0.08} gets a corner radius
// of 0.04, so its short ends are half circles. The white is partly transparent and must go on
// after the body.
void sheen(const UnitCanvas& c, Vec2 p, Vec2 r, float deg) {
    c.full([&](Vec2 q) { return sdf::rotatedBox(q, p, r, std::min(r.x, r.y), deg); }, Color(1, 1, 1, 0.6f));
}

void apple(const UnitCanvas& c) {
    const Color red = Color::hex(0xF03A3A);
    // The two circles have radius 0.27 and centres 0.2 apart, so they overlap and leave a dip at
    // the top. Joining them before the fill lets one gradient run across both halves.
    auto body = [](Vec2 p) {
        return std::min(sdf::circle(p, {0.4f, 0.45f}, 0.27f), sdf::circle(p, {0.6f, 0.45f}, 0.27f));
    };
    c.full(body, ball({0.5f, 0.45f}, 0.32f, red));
    c.line({0.5f, 0.66f}, {0.54f, 0.86f}, 0.05f, Color::hex(0x7A4A25));
    c.full(
        [](Vec2 p) {
            return sdf::rotatedBox(p, {0.66f, 0.8f}, {0.12f, 0.05f}, 0.05f, 25);
        },
        Color::hex(0x43B649));
    sheen(c, {0.33f, 0.55f}, {0.04f, 0.08f}, 20);
}

void star(const UnitCanvas& c) {
    // The paint functions work in pixels, unlike the canvas methods, hence the factor c.s. The
    // orange star reaches 0.42 and the yellow one over it 0.35, which leaves an orange outline.
    paint::star(c.img, Vec2{0.5f, 0.47f} * c.s, 5, 0.19f * c.s, 0.42f * c.s, Color::hex(0xF29A0E));
    paint::star(
        c.img, Vec2{0.5f, 0.48f} * c.s, 5, 0.15f * c.s, 0.35f * c.s,
        Brush::linear(Vec2{0, 0.8f} * c.s, Vec2{0, 0.2f} * c.s, Color::hex(0xFFF170), Color::hex(0xFFC21A)));
    c.circle({0.43f, 0.5f}, 0.03f, Color::hex(0x5A3A10));
    c.circle({0.57f, 0.5f}, 0.03f, Color::hex(0x5A3A10));
    c.arc({0.5f, 0.45f}, 0.06f, 200, 340, 0.022f, Color::hex(0x5A3A10));
}

void heart(const UnitCanvas& c) {
    // Layered like the star: the dark heart of size 0.8 shows as an edge around the lighter one of
    // size 0.7. The lighter heart sits 0.02 higher, so the edge is thicker below.
    paint::heart(c.img, Vec2{0.5f, 0.48f} * c.s, 0.8f * c.s, Color::hex(0xC2185B));
    paint::heart(c.img, Vec2{0.5f, 0.5f} * c.s, 0.7f * c.s,
                 Brush::linear(Vec2{0, 0.85f} * c.s, Vec2{0, 0.15f} * c.s, Color::hex(0xFF8FB8),
                               Color::hex(0xF0306E)));
    sheen(c, {0.33f, 0.62f}, {0.05f, 0.08f}, -35);
}

void sun(const UnitCanvas& c) {
    const Vec2 o{0.5f, 0.5f};
    for (int i = 0; i < 12; ++i) {
        const float a = float(i) * 30.0f;
        const Vec2 d = paint::rotated({1, 0}, a);
        // A ray spans 22 degrees of its 30 degree step, leaving a gap of 8. Its base corners lie
        // 0.26 from the centre, just inside the disc of radius 0.27 that is painted afterwards and
        // hides them.
        c.poly({o + d * 0.44f, o + paint::rotated(d, 11) * 0.26f, o + paint::rotated(d, -11) * 0.26f},
               Color::hex(0xFF8A00));
    }
    c.circle(o, 0.27f, ball(o, 0.27f, Color::hex(0xFFC928)));
    c.circle({0.41f, 0.54f}, 0.03f, Color::hex(0x6B3A00));
    c.circle({0.59f, 0.54f}, 0.03f, Color::hex(0x6B3A00));
    c.arc(o, 0.12f, 205, 335, 0.025f, Color::hex(0x6B3A00));
    c.circle({0.36f, 0.45f}, 0.035f, Color(1, 0.45f, 0.3f, 0.6f));
    c.circle({0.64f, 0.45f}, 0.035f, Color(1, 0.45f, 0.3f, 0.6f));
}

void moon(const UnitCanvas& c) {
    c.circle({0.5f, 0.5f}, 0.4f, Color::hex(0x2B2F77));
    // max with the negated second distance cuts that circle out of the first. At {0.6, 0.58}, the
    // middle of the bite, the first term is about -0.15 and the second +0.25, so the result is
    // positive and the point stays unpainted.
    auto crescent = [](Vec2 p) {
        return std::max(sdf::circle(p, {0.47f, 0.5f}, 0.3f), -sdf::circle(p, {0.6f, 0.58f}, 0.25f));
    };
    c.full(crescent, Brush::linear({0.2f, 0.8f}, {0.5f, 0.2f}, Color::hex(0xFFF3A8), Color::hex(0xFFC83D)));
    paint::star(c.img, Vec2{0.68f, 0.36f} * c.s, 5, 0.025f * c.s, 0.06f * c.s, Color::hex(0xFFF3A8));
    paint::star(c.img, Vec2{0.74f, 0.64f} * c.s, 5, 0.015f * c.s, 0.04f * c.s, Color::white());
}

void fish(const UnitCanvas& c) {
    const Color body = Color::hex(0x1EA7F2);
    c.poly({{0.66f, 0.5f}, {0.9f, 0.7f}, {0.9f, 0.3f}}, Color::hex(0x0D6FB8));
    c.poly({{0.42f, 0.66f}, {0.58f, 0.76f}, {0.6f, 0.62f}}, Color::hex(0x0D6FB8));
    c.ellipse({0.45f, 0.5f}, {0.3f, 0.19f}, ball({0.45f, 0.5f}, 0.3f, body));
    // Scale marks: each arc runs from 60 to 300 degrees through 180, so it bulges toward the head
    // on the left and opens toward the tail.
    for (float x : {0.45f, 0.56f})
        c.arc({x, 0.5f}, 0.1f, 60, 120 + 180, 0.02f, Color(1, 1, 1, 0.55f));
    c.circle({0.27f, 0.55f}, 0.05f, Color::white());
    c.circle({0.26f, 0.55f}, 0.028f, Color::hex(0x10233A));
}

void flower(const UnitCanvas& c) {
    c.line({0.5f, 0.12f}, {0.5f, 0.45f}, 0.05f, Color::hex(0x3CA34A));
    c.full(
        [](Vec2 p) {
            return sdf::rotatedBox(p, {0.62f, 0.22f}, {0.1f, 0.04f}, 0.04f, 30);
        },
        Color::hex(0x4CC05A));
    const Vec2 o{0.5f, 0.58f};
    // The added 90 degrees points the first petal straight up. Neighbouring petal centres are 0.17
    // apart with radius 0.12, so petals overlap; they stop 0.05 short of the middle, which the
    // disc of radius 0.1 painted last covers.
    for (int i = 0; i < 6; ++i) {
        const Vec2 p = o + paint::rotated({0.17f, 0}, float(i) * 60 + 90);
        c.circle(p, 0.12f, ball(p, 0.12f, Color::hex(0xFF6FB5)));
    }
    c.circle(o, 0.1f, ball(o, 0.1f, Color::hex(0xFFD23F)));
}

void cherries(const UnitCanvas& c) {
    const Color stem = Color::hex(0x3E8E2E);
    // Both stems meet at {0.56, 0.82}. Their lower ends fall inside the fruit, which is painted
    // later and covers them.
    c.polyline({{0.32f, 0.38f}, {0.42f, 0.62f}, {0.56f, 0.82f}}, 0.035f, stem);
    c.polyline({{0.68f, 0.36f}, {0.64f, 0.6f}, {0.56f, 0.82f}}, 0.035f, stem);
    c.full(
        [](Vec2 p) {
            return sdf::rotatedBox(p, {0.68f, 0.8f}, {0.11f, 0.045f}, 0.045f, -20);
        },
        Color::hex(0x4CC05A));
    for (Vec2 p : {Vec2{0.31f, 0.3f}, Vec2{0.68f, 0.28f}}) {
        c.circle(p, 0.16f, ball(p, 0.16f, Color::hex(0xC8102E)));
        sheen(c, p + Vec2{-0.06f, 0.06f}, {0.025f, 0.04f}, 30);
    }
}

void balloon(const UnitCanvas& c) {
    const Color col = Color::hex(0x7C4DFF);
    std::vector<Vec2> str;
    // Thirteen points, with i running to 12 inclusive so that t reaches exactly 1 and the string
    // ends at y = 0.06. The sine runs through 9 radians, about one and a half waves, swaying 0.04
    // to either side. The top at 0.3 is hidden by the knot painted next.
    for (int i = 0; i <= 12; ++i) {
        const float t = float(i) / 12.0f;
        str.push_back({0.5f + 0.04f * std::sin(t * 9.0f), lerpUnclamped(0.3f, 0.06f, t)});
    }
    c.polyline(str, 0.018f, Color::hex(0x6B6790));
    c.poly({{0.5f, 0.34f}, {0.46f, 0.28f}, {0.54f, 0.28f}}, paint::shade(col, 0.8f));
    c.ellipse({0.5f, 0.58f}, {0.25f, 0.29f}, ball({0.5f, 0.58f}, 0.29f, col));
    sheen(c, {0.4f, 0.67f}, {0.035f, 0.08f}, -25);
}

void mushroom(const UnitCanvas& c) {
    c.rrect({0.38f, 0.14f}, {0.62f, 0.5f}, 0.08f, Color::hex(0xF6E3C4));
    // The second term is positive below y = 0.46, so max keeps only the part of the ellipse above
    // that line and gives the cap a flat underside. The stalk reaches up to 0.5, so the cap
    // overlaps it and no gap shows.
    auto cap = [](Vec2 p) { return std::max(sdf::ellipse(p, {0.5f, 0.5f}, {0.38f, 0.3f}), 0.46f - p.y); };
    c.full(cap, ball({0.5f, 0.62f}, 0.35f, Color::hex(0xE8322B)));
    for (Vec2 p : {Vec2{0.36f, 0.6f}, Vec2{0.52f, 0.7f}, Vec2{0.66f, 0.58f}, Vec2{0.5f, 0.53f}})
        c.circle(p, 0.045f, Color::white());
}

void rainbow(const UnitCanvas& c) {
    const Color bands[5] = {Color::hex(0xF2423A), Color::hex(0xFF9F1C), Color::hex(0xFFD93D),
                            Color::hex(0x4CC05A), Color::hex(0x3A8DFF)};
    // The radii shrink from 0.38 to 0.16 in steps of 0.055, a little more than the stroke of 0.05,
    // so the bands do not cover each other. The clouds come afterwards because they sit over the
    // outer feet of the arch.
    for (int i = 0; i < 5; ++i)
        c.arc({0.5f, 0.32f}, 0.38f - float(i) * 0.055f, 0, 180, 0.05f, bands[i]);
    for (float x : {0.14f, 0.86f}) {
        c.circle({x - 0.05f, 0.3f}, 0.07f, Color::white());
        c.circle({x + 0.05f, 0.3f}, 0.07f, Color::white());
        c.circle({x, 0.36f}, 0.08f, Color::white());
    }
}

void ladybug(const UnitCanvas& c) {
    c.circle({0.5f, 0.76f}, 0.13f, Color::hex(0x1E1E24));
    c.circle({0.44f, 0.8f}, 0.03f, Color::white());
    c.circle({0.56f, 0.8f}, 0.03f, Color::white());
    // Painted over the head, which spans y = 0.63 to 0.89: the body reaches 0.75 and hides the
    // neck, while the eyes at 0.8 stay clear.
    c.circle({0.5f, 0.45f}, 0.3f, ball({0.5f, 0.45f}, 0.3f, Color::hex(0xF2382E)));
    c.line({0.5f, 0.16f}, {0.5f, 0.72f}, 0.025f, Color::hex(0x1E1E24));
    for (Vec2 p : {Vec2{0.36f, 0.52f}, Vec2{0.64f, 0.52f}, Vec2{0.38f, 0.33f}, Vec2{0.62f, 0.33f}})
        c.circle(p, 0.055f, Color::hex(0x1E1E24));
}

void lollipop(const UnitCanvas& c) {
    c.line({0.5f, 0.08f}, {0.5f, 0.4f}, 0.05f, Color::hex(0xD9B98C));
    c.circle({0.5f, 0.6f}, 0.28f, Color::hex(0xFF4FA0));
    std::vector<Vec2> spiral;
    // The radius grows evenly with t while the angle makes 4.2 turns, roughly 19 segments per
    // turn, enough to look round. The spiral ends 0.24 from the middle, inside the candy's radius
    // of 0.28.
    for (int i = 0; i <= 80; ++i) {
        const float t = float(i) / 80.0f, a = t * 4.2f * 6.2831853f;
        spiral.push_back(Vec2{0.5f, 0.6f} + Vec2{std::cos(a), std::sin(a)} * (0.24f * t));
    }
    c.polyline(spiral, 0.035f, Color::white());
    sheen(c, {0.4f, 0.72f}, {0.03f, 0.06f}, -35);
}

void tree(const UnitCanvas& c) {
    c.rrect({0.44f, 0.1f}, {0.56f, 0.42f}, 0.03f, Color::hex(0x8B5A2B));
    const Color leaf = Color::hex(0x34B24A);
    // The brush radius of 0.2 exceeds the circle's 0.18, so the rim stops short of the darkest
    // green and the overlapping crowns blend. The lowest crown reaches down to y = 0.32 and covers
    // the top of the trunk at 0.42.
    for (Vec2 p : {Vec2{0.36f, 0.5f}, Vec2{0.64f, 0.5f}, Vec2{0.5f, 0.72f}, Vec2{0.5f, 0.5f}})
        c.circle(p, 0.18f, ball(p, 0.2f, leaf));
    for (Vec2 p : {Vec2{0.4f, 0.62f}, Vec2{0.6f, 0.46f}, Vec2{0.56f, 0.75f}})
        c.circle(p, 0.035f, Color::hex(0xF2382E));
}

void rocket(const UnitCanvas& c) {
    c.poly({{0.36f, 0.3f}, {0.24f, 0.14f}, {0.36f, 0.18f}}, Color::hex(0xE8322B));
    c.poly({{0.64f, 0.3f}, {0.76f, 0.14f}, {0.64f, 0.18f}}, Color::hex(0xE8322B));
    c.poly({{0.42f, 0.16f}, {0.58f, 0.16f}, {0.5f, 0.02f}}, Color::hex(0xFFB020));
    auto body = [](Vec2 p) { return sdf::ellipse(p, {0.5f, 0.5f}, {0.15f, 0.38f}); };
    // Cuts the hull flat at y = 0.16, where the ellipse alone would run on to 0.12; the flame's
    // upper edge lies on the same line.
    c.full([&](Vec2 p) { return std::max(body(p), 0.16f - p.y); },
           Brush::linear({0.35f, 0}, {0.65f, 0}, Color::hex(0xFFFFFF), Color::hex(0xC9D3E0)));
    c.circle({0.5f, 0.56f}, 0.075f, Color::hex(0x3A8DFF));
    c.ring({0.5f, 0.56f}, 0.075f, 0.025f, Color::hex(0x6B6790));
}

// One row of the face table. The name also becomes part of the sprite's resource key, so two rows
// must not share one.
struct Face {
    const char* name;
    Color rim, panel;
    void (*draw)(const UnitCanvas&);
};

// Row order is the face index used for names, painting and sprites alike; inserting a row in the
// middle renumbers those after it.
const std::vector<Face>& faces() {
    static const std::vector<Face> all = {
        {"apple", Color::hex(0xF03A3A), Color::hex(0xE9F8E4), apple},
        {"star", Color::hex(0xF29A0E), Color::hex(0xFFF6D6), star},
        {"heart", Color::hex(0xF0306E), Color::hex(0xFFE6F0), heart},
        {"sun", Color::hex(0xFF8A00), Color::hex(0xDDF3FF), sun},
        {"moon", Color::hex(0x2B2F77), Color::hex(0xE4E6FF), moon},
        {"fish", Color::hex(0x1EA7F2), Color::hex(0xDDF6F8), fish},
        {"flower", Color::hex(0xFF6FB5), Color::hex(0xFFF3D6), flower},
        {"cherries", Color::hex(0xC8102E), Color::hex(0xFFF8E1), cherries},
        {"balloon", Color::hex(0x7C4DFF), Color::hex(0xEFE8FF), balloon},
        {"mushroom", Color::hex(0xE8322B), Color::hex(0xE6F6E0), mushroom},
        {"rainbow", Color::hex(0x3A8DFF), Color::hex(0xDCEEFF), rainbow},
        {"ladybug", Color::hex(0x1E1E24), Color::hex(0xDFF5D2), ladybug},
        {"lollipop", Color::hex(0xFF4FA0), Color::hex(0xE7FBF4), lollipop},
        {"tree", Color::hex(0x2E9E42), Color::hex(0xFFF0DC), tree},
        {"rocket", Color::hex(0x3A8DFF), Color::hex(0xFFE9E0), rocket},
    };
    return all;
}

constexpr float kMargin = 9, kRadius = 24, kRim = 7;

// Gives x 9 to 191 and y 12 to 272, a card of 182 by 260 pixels. The 3 pixel lift leaves more room
// below for the shadow, which is dropped by 4.
Rect cardRect() {
    return Rect::minMax(kMargin, kMargin + 3, kCardPixelsWide - kMargin, kCardPixelsHigh - kMargin + 3);
}

Image blankCard() {
    Image img(kCardPixelsWide, kCardPixelsHigh);
    const Rect r = cardRect();
    paint::shadow(img, {r.x, r.y - 4, r.width, r.height}, kRadius, 7, Color(0, 0, 0, 0.35f));
    paint::roundedRect(img, r, kRadius, Color::white());
    return img;
}

} // namespace

const std::vector<const char*>& faceNames() {
    // Built once on the first call. The stored pointers refer to string literals, so they stay
    // valid for the whole run.
    static const std::vector<const char*> names = [] {
        std::vector<const char*> n;
        for (const Face& f : faces())
            n.push_back(f.name);
        return n;
    }();
    return names;
}

Image paintFace(int index) {
    // An index out of range is clamped, not rejected: -1 paints the first face and 99 the last.
    const Face& f = faces()[size_t(std::clamp(index, 0, int(faces().size()) - 1))];
    Image img = blankCard();
    const Rect r = cardRect();
    paint::roundedRectBorder(img, r, kRadius, kRim, f.rim);
    const Rect inner =
        Rect::minMax(r.x + kRim + 5, r.y + kRim + 5, r.x + r.width - kRim - 5, r.y + r.height - kRim - 5);
    paint::roundedRect(
        img, inner, kRadius - kRim - 2,
        Brush::linear({0, inner.y + inner.height}, {0, inner.y}, paint::lighter(f.panel, 0.5f), f.panel));
    // The panel inside the rim is 158 pixels wide, so the picture square is 183 and overhangs it
    // by about 12 on each side. That works because the drawings leave their outer edges empty; one
    // that fills the unit square would paint over the rim.
    const int side = int(inner.width * 1.16f);
    Image pic(side, side);
    UnitCanvas c{pic, float(side)};
    f.draw(c);
    paint::draw(img, pic, int(inner.x + (inner.width - float(side)) * 0.5f),
                int(inner.y + (inner.height - float(side)) * 0.5f));
    return img;
}

Image paintBack() {
    Image img = blankCard();
    const Rect r = cardRect();
    const Rect inner = Rect::minMax(r.x + 10, r.y + 10, r.x + r.width - 10, r.y + r.height - 10);
    const Color top = Color::hex(0x6A5CFF), bottom = Color::hex(0x3A2FB8);
    paint::roundedRect(img, inner, kRadius - 8,
                       Brush::linear({0, inner.y + inner.height}, {0, inner.y}, top, bottom));
    // A lattice of diamonds, clipped to the inner panel.
    const float cell = 26;
    const Vec2 centre = inner.center();
    paint::shape(
        img, inner,
        [&](Vec2 p) {
            const Vec2 q = p - centre;
            const float u = std::fabs(std::remainder(q.x + q.y, cell)),
                        v = std::fabs(std::remainder(q.x - q.y, cell));
            const float lines = std::min(u, v) * 0.7071f - 2.0f;
            return std::max(lines,
                            sdf::box(p, centre, {inner.width * 0.5f - 6, inner.height * 0.5f - 6}, 10));
        },
        Color(1, 1, 1, 0.22f));
    paint::circle(img, centre, 40, Color::hex(0xFFFFFF));
    paint::circle(img, centre, 34, Brush::radial(centre, 34, Color::hex(0x8E80FF), Color::hex(0x4A3FD0)));
    paint::star(img, centre, 5, 12, 27, Color::hex(0xFFD23F));
    return img;
}

std::vector<SpritePtr> faceSprites(Engine& engine) {
    std::vector<SpritePtr> out;
    for (size_t i = 0; i < faces().size(); ++i) {
        const std::string name = std::string("cards/") + faces()[i].name;
        // The maker captures the loop variable and name by reference, so it may only run during
        // this call. The key, such as "cards/apple", lets a reloaded scene get the same sprite
        // back instead of painting it again.
        out.push_back(engine.resources().getOrMake<Sprite>(name, [&] {
            return paint::makeSprite(paint::makeTexture(paintFace(int(i)), name), {}, faces()[i].name);
        }));
    }
    return out;
}

SpritePtr backSprite(Engine& engine) {
    return engine.resources().getOrMake<Sprite>("cards/back", [] {
        return paint::makeSprite(paint::makeTexture(paintBack(), "cards/back"), {}, "back");
    });
}

Image icon(int size) {
    return paint::iconTile(size, Color::hex(0x4CC46A), Color::hex(0x1E7A3A), [](UnitCanvas& c) {
        auto card = [&](Vec2 centre, float deg, bool back) {
            auto body = [=](Vec2 p) { return sdf::rotatedBox(p, centre, {0.15f, 0.21f}, 0.035f, deg); };
            // Sampling at a shifted point moves the shape the opposite way, so this shadow falls
            // to the right and down. It must precede the white body.
            c.full([&](Vec2 p) { return body(p + Vec2{-0.012f, 0.018f}); }, Color(0, 0, 0, 0.25f));
            c.full(body, Color::white());
            auto inner = [=](Vec2 p) { return sdf::rotatedBox(p, centre, {0.12f, 0.18f}, 0.02f, deg); };
            if (back) {
                c.full(inner, Color::hex(0x5A4CF0));
                c.full([&](Vec2 p) { return std::max(inner(p), sdf::circle(p, centre, 0.07f)); },
                       Color::hex(0xFFD23F));
                return;
            }
            c.full(inner, Color::hex(0xFFE6F0));
            // The outline is built around the origin, so each point is turned by the card's angle
            // first and then moved to its centre; the other order would swing the heart away from
            // the card.
            content::Outline h = content::heartOutline(0.17f);
            for (Vec2& q : h)
                q = centre + paint::rotated(q, deg);
            c.full([&](Vec2 p) { return sdf::polygon(p, h); }, Color::hex(0xF0306E));
        };
        // The back goes first: the centres are 0.28 apart and each card is 0.3 wide, so the face
        // card slightly overlaps it.
        card({0.36f, 0.5f}, 14, true);
        card({0.64f, 0.5f}, -10, false);
    });
}

} // namespace fb::cards
