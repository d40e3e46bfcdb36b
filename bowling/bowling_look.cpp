/*
 * Describes the pin once, as radius and height points in metres, and derives both the lathe
 * profile and the menu icon from it. The icon scales the same outline and stripe fractions into a
 * unit square, so a change to the profile or to kPinHeight shows in both. Layers are painted back
 * to front, the ball last, over the pin's edge.
 */
#include "bowling/bowling_look.h"

#include <algorithm>

namespace BowlingKit {

namespace content = fb::content;
namespace sdf = fb::content::sdf;
using fb::Color;
using fb::Vec2;

content::Profile pinProfile() {
    // Radius, then height, rising from the base; the widest point is 0.0605 at height 0.114.
    const Vec2 c[] = {{0.026f, 0.0f},    {0.034f, 0.012f},  {0.047f, 0.045f}, {0.057f, 0.085f},
                      {0.0605f, 0.114f}, {0.058f, 0.142f},  {0.049f, 0.178f}, {0.036f, 0.212f},
                      {0.026f, 0.238f},  {0.0225f, 0.258f}, {0.024f, 0.28f},  {0.0295f, 0.308f},
                      {0.032f, 0.332f},  {0.030f, 0.356f},  {0.022f, 0.373f}, {0.010f, 0.3795f}};
    return content::smoothProfile(0.0f, c, kPinHeight);
}

std::vector<Vec2> pinStripeBands() {
    return {{0.245f / kPinHeight, 0.262f / kPinHeight}, {0.272f / kPinHeight, 0.289f / kPinHeight}};
}

namespace {
void drawIcon(const fb::paint::UnitCanvas& c) {
    content::Outline pin = content::sideOutline(pinProfile(), 1.35f);
    for (Vec2& q : pin)
        q = Vec2{0.38f, 0.14f} + q * (0.72f / kPinHeight);
    // Captures pin by reference, so the outline must outlive every call that uses it.
    auto pinSdf = [&](Vec2 p) { return sdf::polygon(p, pin); };
    c.full([&](Vec2 p) { return pinSdf(p + Vec2{-0.02f, 0.02f}); }, Color(0, 0, 0, 0.2f));
    c.full(pinSdf, fb::paint::Brush::linear({0.3f, 0}, {0.5f, 0}, Color::white(), Color::hex(0xDCDCE6)));
    for (Vec2 band : pinStripeBands()) {
        // The pin stands from y 0.14 to 0.86, so the lower stripe runs from about 0.603 to 0.635.
        // The larger of two signed distances is negative only inside both shapes, which clips the
        // stripe to the pin.
        float y0 = 0.14f + band.x * 0.72f, y1 = 0.14f + band.y * 0.72f;
        c.full([&](Vec2 p) { return std::max(pinSdf(p), std::max(y0 - p.y, p.y - y1)); },
               Color::hex(0xE53935));
    }
    c.ellipse({0.34f, 0.6f}, {0.012f, 0.06f}, Color(1, 1, 1, 0.8f));
    Vec2 b{0.64f, 0.3f};
    c.circle(b + Vec2{0.01f, -0.02f}, 0.19f, Color(0, 0, 0, 0.25f));
    c.circle(
        b, 0.19f,
        fb::paint::Brush::radial(b + Vec2{-0.07f, 0.08f}, 0.28f, Color::hex(0x5C6BFF), Color::hex(0x1A237E)));
    for (Vec2 h : {Vec2{0.6f, 0.38f}, Vec2{0.68f, 0.38f}, Vec2{0.64f, 0.3f}})
        c.circle(h, 0.026f, Color::hex(0x0D1240));
    c.arc(b, 0.15f, 110, 160, 0.02f, Color(1, 1, 1, 0.5f));
}

} // namespace

fb::Image bowlingIcon(int size) {
    return fb::paint::iconTile(size, Color::hex(0x4DE0D0), Color::hex(0x00897B), drawIcon);
}

} // namespace BowlingKit
