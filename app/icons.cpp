/*
 * Paints the interface icons as signed distance functions on a unit square whose y axis points up.
 * icon() chooses a tile gradient by name and passes the tile a painter. The logo, gear and star
 * have painters of their own that stack coloured layers from back to front, while the remaining
 * icons share one white painter that asks glyphSdf for the shape. Throughout, min joins shapes,
 * max intersects them, and subtracting a constant from a distance grows the shape and rounds its
 * corners.
 */
#include "app/icons.h"

#include "engine/content/shapes.h"

#include <cmath>
#include <string>

namespace fb::app {

namespace {

namespace sdf = content::sdf;

// The game's logo: a rainbow pop-it board.
void drawLogo(const paint::UnitCanvas& c) {
    // Listed from the top band to the bottom one. The loop below counts upwards from the bottom
    // edge, hence the index 5 - i: i = 0 covers y from 0.17 to 0.28 and takes the last colour. Six
    // bands of 0.11 make 0.66, exactly the board's height.
    const Color bands[6] = {Color::hex(0xFF5A6E), Color::hex(0xFF9F43), Color::hex(0xFFD23F),
                            Color::hex(0x4CD97B), Color::hex(0x3FA7FF), Color::hex(0x9B6BFF)};
    auto board = [](Vec2 p) { return sdf::box(p, {0.5f, 0.5f}, {0.33f, 0.33f}, 0.1f); };
    // Sampling at a point 0.03 higher draws the shape 0.03 lower. The shadow has to come first so
    // that the bands cover all but its lower edge.
    c.full([&](Vec2 p) { return board(p + Vec2{0, 0.03f}); }, Color(0, 0, 0, 0.25f));
    for (int i = 0; i < 6; ++i) {
        float y0 = 0.17f + 0.11f * float(i), y1 = y0 + 0.11f;
        // The max clips the board to one horizontal strip, so the outer bands keep the board's
        // rounded corners.
        c.full([&](Vec2 p) { return std::max(board(p), std::max(y0 - p.y, p.y - y1)); }, bands[5 - i]);
    }
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            float y = 0.7f - 0.2f * float(r);
            // Finds the band behind the bubble's centre, counted from the bottom, to tint the
            // bubble like its background. For the top row, (0.7 - 0.17) / 0.11 is about 4.8, which
            // truncates to 4 and selects bands[1]. The clamp keeps the index inside the array if
            // the layout changes.
            int band = std::clamp(int((y - 0.17f) / 0.11f), 0, 5);
            paint::bubble(c, {0.3f + 0.2f * float(k), y}, 0.075f, paint::lighter(bands[5 - band], 0.1f),
                          r == 1 && k == 2);
        }
}

void drawGear(const paint::UnitCanvas& c) {
    auto gear = [](Vec2 p) {
        Vec2 q = p - Vec2{0.5f, 0.5f};
        float d = sdf::circle(q, {0, 0}, 0.26f);
        float a = std::atan2(q.y, q.x) * kRad2Deg;
        // Snapping the angle to the nearest multiple of 45 degrees finds the closest tooth, so one
        // box stands for all eight. A point at 100 degrees gives round(2.2) = 2 and is measured
        // against the tooth at 90.
        float sector = 45.0f * std::round(a / 45.0f);
        // The smooth union fills the corner where a tooth meets the disc. The hole is cut
        // afterwards, so the blend cannot soften its edge.
        d = sdf::smoothUnite(
            d, sdf::rotatedBox(q, paint::rotated({0.3f, 0}, sector), {0.07f, 0.065f}, 0.025f, sector), 0.03f);
        return sdf::subtract(d, sdf::circle(q, {0, 0}, 0.1f));
    };
    c.full([&](Vec2 p) { return gear(p + Vec2{0, 0.025f}); }, Color(0, 0, 0, 0.25f));
    c.full(gear, paint::Brush::linear({0, 0.85f}, {0, 0.15f}, Color::hex(0xFFD54F), Color::hex(0xF57C00)));
    c.full(
        [&](Vec2 p) {
            // The absolute value turns a filled circle into its outline: a ring from 0.158 to
            // 0.182, lying between the hole at 0.1 and the disc's edge at 0.26.
            return std::fabs(sdf::circle(p, {0.5f, 0.5f}, 0.17f)) - 0.012f;
        },
        Color(1, 1, 1, 0.35f));
}

void drawStar(const paint::UnitCanvas& c) {
    Vec2 o{0.5f, 0.48f};
    // Subtracting 0.03 swells the star and rounds its points.
    auto rounded = [&](Vec2 p) { return sdf::polygon(p - o, content::starOutline(5, 0.15f, 0.34f)) - 0.03f; };
    c.full([&](Vec2 p) { return rounded(p + Vec2{0, 0.025f}); }, Color(0, 0, 0, 0.25f));
    c.full(rounded, Color::hex(0xFF9800));
    // Adding 0.03 back gives the star before swelling, so the orange layer underneath stays
    // visible as a rim.
    c.full([&](Vec2 p) { return rounded(p) + 0.03f; },
           paint::Brush::linear({0, 0.85f}, {0, 0.15f}, Color::hex(0xFFF176), Color::hex(0xFFC107)));
    c.full(
        [&](Vec2 p) {
            return sdf::rotatedBox(p, {0.42f, 0.6f}, {0.025f, 0.07f}, 0.025f, 30);
        },
        Color(1, 1, 1, 0.7f));
}

// White glyphs (unit-space distances) for the interface icons.
float speaker(Vec2 p) {
    return sdf::polygon(p, {{0.2f, 0.41f},
                            {0.31f, 0.41f},
                            {0.47f, 0.27f},
                            {0.47f, 0.73f},
                            {0.31f, 0.59f},
                            {0.2f, 0.59f}}) -
           0.02f;
}
float phone(Vec2 p) {
    // The same outline trick leaves the phone's screen hollow; the dot near its lower end is then
    // joined on.
    float d = std::fabs(sdf::box(p, {0.5f, 0.5f}, {0.13f, 0.23f}, 0.05f)) - 0.028f;
    return std::min(d, sdf::circle(p, {0.5f, 0.33f}, 0.025f));
}
// Gives the distance from p to the named glyph. Each branch must return one combined distance,
// because the caller paints a single white shape.
float glyphSdf(std::string_view name, Vec2 p) {
    if (name == "home") {
        float roof = sdf::polyline(p, {{0.2f, 0.5f}, {0.5f, 0.8f}, {0.8f, 0.5f}}, 0.045f);
        float body =
            sdf::polygon(p, {{0.28f, 0.2f}, {0.72f, 0.2f}, {0.72f, 0.52f}, {0.5f, 0.74f}, {0.28f, 0.52f}}) -
            0.02f;
        float chimney = sdf::box(p, {0.68f, 0.69f}, {0.035f, 0.08f}, 0.01f);
        // The door is cut after the parts are joined, otherwise the union would fill it again. It
        // reaches down to 0.09, below the body's foot, so the opening has no sill.
        return sdf::subtract(std::min({roof, body, chimney}),
                             sdf::box(p, {0.5f, 0.22f}, {0.06f, 0.13f}, 0.04f));
    }
    if (name == "sound_on")
        return std::min({speaker(p), sdf::arc(p, {0.47f, 0.5f}, 0.13f, -50, 50, 0.032f),
                         sdf::arc(p, {0.47f, 0.5f}, 0.25f, -50, 50, 0.032f)});
    if (name == "sound_off")
        return std::min({speaker(p), sdf::segment(p, {0.59f, 0.39f}, {0.8f, 0.61f}, 0.035f),
                         sdf::segment(p, {0.59f, 0.61f}, {0.8f, 0.39f}, 0.035f)});
    if (name == "vibrate_on") {
        float d = phone(p);
        for (float side : {-1.0f, 1.0f}) {
            // Mirrors an offset about the centre line: 0.23 becomes x = 0.27 on the left and 0.73
            // on the right, so one zigzag serves both sides.
            auto x = [side](float dx) { return 0.5f + side * dx; };
            d = std::min(d, sdf::polyline(p,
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
        // A wider copy of the slash is cut from the phone first, which leaves a clear margin on
        // both sides of the visible slash. Without it the two white shapes would merge.
        float gap = sdf::segment(p, {0.24f, 0.76f}, {0.76f, 0.24f}, 0.075f);
        return std::min(sdf::subtract(phone(p), gap), slash);
    }
    if (name == "back")
        return std::min(sdf::polyline(p, {{0.5f, 0.75f}, {0.25f, 0.5f}, {0.5f, 0.25f}}, 0.05f),
                        sdf::segment(p, {0.28f, 0.5f}, {0.76f, 0.5f}, 0.05f));
    if (name == "restart") {
        Vec2 o{0.5f, 0.5f};
        float r = 0.23f, a = 40.0f;
        // The ring runs from 60 to 330 degrees and leaves a quarter turn open for the arrowhead.
        float ring = sdf::arc(p, o, r, a + 20, 330, 0.045f);
        // The head sits on the ring's 60 degree end: e is that end point, n points outwards from
        // the centre, and t follows the circle clockwise into the gap. Changing a moves the head
        // and this end of the ring together.
        Vec2 e = o + paint::rotated({r, 0}, a + 20), t = paint::rotated({0, -1}, a + 20),
             n = paint::rotated({1, 0}, a + 20);
        float head = sdf::polygon(p, {e + n * 0.11f, e - n * 0.11f, e + t * 0.14f}) - 0.01f;
        return std::min(ring, head);
    }
    if (name == "play") return sdf::polygon(p, {{0.38f, 0.27f}, {0.38f, 0.73f}, {0.75f, 0.5f}}) - 0.035f;
    if (name == "pause")
        return std::min(sdf::box(p, {0.37f, 0.5f}, {0.07f, 0.24f}, 0.035f),
                        sdf::box(p, {0.63f, 0.5f}, {0.07f, 0.24f}, 0.035f));
    // Far outside everywhere, so an unknown name paints no glyph.
    return 1e9f;
}

} // namespace

// A new icon needs its name in three places: here, in iconNames, and in glyphSdf if it uses the
// white painter. A name known only to glyphSdf falls through to the letter tile, and one known
// only here gives a tile without a glyph.
Image icon(std::string_view name, int size) {
    auto tile = [size](uint32_t top, uint32_t bottom, const std::function<void(paint::UnitCanvas&)>& f) {
        return paint::iconTile(size, Color::hex(top), Color::hex(bottom), f);
    };
    auto white = [&name](paint::UnitCanvas& c) {
        paint::glyph(c, [&name](Vec2 p) { return glyphSdf(name, p); });
    };
    if (name == "logo") return tile(0xC9A7FF, 0x8A5CF6, drawLogo);
    if (name == "gear") return tile(0x8FA4B2, 0x4F6473, drawGear);
    if (name == "star") return tile(0x7C8CF8, 0x3546B8, drawStar);
    if (name == "home") return tile(0x5DB8FF, 0x1E7BE0, white);
    if (name == "sound_on") return tile(0x4DD9B8, 0x13A085, white);
    if (name == "vibrate_on") return tile(0xC57BFF, 0x8E3EDB, white);
    // Both switched-off states share a grey tile, while their switched-on partners have a colour
    // each.
    if (name == "sound_off" || name == "vibrate_off") return tile(0xA0AEB8, 0x6B7B86, white);
    if (name == "play") return tile(0x7BE36F, 0x2EAA3F, white);
    if (name == "back" || name == "restart" || name == "pause") return tile(0xFFB24D, 0xF57C00, white);
    return paint::letterIcon(name, size);
}

// The list is kept by hand and must match the names tested in icon(). It is built on the first
// call, and the returned reference stays valid afterwards.
const std::vector<std::string>& iconNames() {
    static const std::vector<std::string> names = {"logo",     "gear",      "star",       "home",
                                                   "sound_on", "sound_off", "vibrate_on", "vibrate_off",
                                                   "back",     "restart",   "play",       "pause"};
    return names;
}

} // namespace fb::app
