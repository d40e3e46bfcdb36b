/*
 * Computes the outlines that boards are cut from and the lathe profile of a bubble. The animal
 * outlines combine signed distances, negative inside, in a lambda: a minimum unites parts,
 * smoothUnite also rounds the joint, and content::radialOutline turns the result into a polygon.
 * The heart trims a ready curve instead, and the bubble is a plain list of (radius, y) points.
 */
#include "toys/pop/pop_shapes.h"

#include <algorithm>
#include <cmath>

namespace fb::pop {

namespace sdf = content::sdf;

// Each length is a multiple of s, so the shape scales as a whole: the head reaches down to -0.44s,
// the ear tips up to 0.46s.
Outline catOutline(float s) {
    auto f = [s](Vec2 p) {
        float head = sdf::ellipse(p, {0, -0.08f * s}, {0.46f * s, 0.36f * s});
        const Vec2 earL[3] = {{-0.42f * s, 0.02f * s}, {-0.08f * s, 0.22f * s}, {-0.36f * s, 0.46f * s}};
        const Vec2 earR[3] = {{0.42f * s, 0.02f * s}, {0.36f * s, 0.46f * s}, {0.08f * s, 0.22f * s}};
        float ears = std::min(sdf::polygon(p, earL), sdf::polygon(p, earR));
        return sdf::smoothUnite(head, ears, 0.03f * s);
    };
    return content::radialOutline(f, {0, 0}, s, 240);
}

Outline bearOutline(float s) {
    auto f = [s](Vec2 p) {
        float head = sdf::circle(p, {0, -0.07f * s}, 0.38f * s);
        // An ear's centre lies about 0.45s from the head's, less than the 0.53s of both radii
        // together, so the parts overlap into one piece.
        float ears = std::min(sdf::circle(p, {-0.3f * s, 0.26f * s}, 0.15f * s),
                              sdf::circle(p, {0.3f * s, 0.26f * s}, 0.15f * s));
        return sdf::smoothUnite(head, ears, 0.05f * s);
    };
    return content::radialOutline(f, {0, 0}, s, 240);
}

Outline turtleOutline(float s) {
    auto f = [s](Vec2 p) {
        float d = sdf::ellipse(p, {0, 0}, {0.3f * s, 0.25f * s});
        d = sdf::smoothUnite(d, sdf::ellipse(p, {0.4f * s, 0}, {0.11f * s, 0.09f * s}), 0.04f * s);
        for (int i = 0; i < 4; ++i) {
            // Bit 0 of i picks the end along x and bit 1 the side in y; i = 2 gives (-0.18s,
            // 0.23s).
            Vec2 c{(i & 1 ? 0.2f : -0.18f) * s, (i & 2 ? 0.23f : -0.23f) * s};
            d = sdf::smoothUnite(d, sdf::ellipse(p, c, {0.09f * s, 0.07f * s}), 0.03f * s);
        }
        const Vec2 tail[3] = {{-0.27f * s, 0.05f * s}, {-0.27f * s, -0.05f * s}, {-0.41f * s, 0}};
        return sdf::smoothUnite(d, sdf::polygon(p, tail), 0.02f * s);
    };
    return content::radialOutline(f, {0, 0}, s, 240);
}

Outline kidsOutline(int kind) {
    auto body = [kind](Vec2 p) {
        float d = sdf::ellipse(p, {0.15f, -0.05f}, {2.35f, 1.95f});
        d = sdf::smoothUnite(d, sdf::circle(p, {-0.66f, 2.62f}, 1.05f), 0.5f);
        d = sdf::smoothUnite(d, sdf::segment(p, {-1.13f, -1.4f}, {-1.13f, -3.35f}, 0.6f), 0.4f);
        d = sdf::smoothUnite(d, sdf::segment(p, {0.85f, -1.4f}, {1.3f, -3.35f}, 0.6f), 0.4f);
        if (kind == 0) { // bear
            d = sdf::smoothUnite(d, sdf::circle(p, {-1.45f, 3.35f}, 0.45f), 0.2f);
            d = sdf::smoothUnite(d, sdf::circle(p, {0.12f, 3.35f}, 0.45f), 0.2f);
        } else if (kind == 1) { // cat
            const Vec2 l[3] = {{-1.6f, 2.95f}, {-0.85f, 3.25f}, {-1.4f, 4.15f}};
            const Vec2 r[3] = {{-0.45f, 3.25f}, {0.3f, 2.95f}, {0.1f, 4.15f}};
            d = sdf::smoothUnite(d, sdf::polygon(p, l), 0.2f);
            d = sdf::smoothUnite(d, sdf::polygon(p, r), 0.2f);
        } else { // bunny
            d = sdf::smoothUnite(d, sdf::ellipse(p, {-1.15f, 4.0f}, {0.32f, 0.9f}), 0.25f);
            d = sdf::smoothUnite(d, sdf::ellipse(p, {-0.2f, 4.0f}, {0.32f, 0.9f}), 0.25f);
        }
        return d;
    };
    return content::simplify(content::radialOutline(body, {-0.2f, 0.3f}, 6.0f, 240), 0.01f, 1.0f);
}

Outline heartBoardOutline(float size) {
    Outline h = content::heartOutline(size);
    float lo = 1e9f, hi = -1e9f;
    for (Vec2 p : h)
        lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    // With y from -3 to 3, points below -2.64 go, and the edge joining the remaining neighbours
    // becomes the blunt tip.
    std::erase_if(h, [&](Vec2 p) { return p.y < lo + (hi - lo) * 0.06f; });
    return h;
}

Profile bubbleDomeProfile(float height, bool pressed, int steps) {
    steps = std::max(steps, 3);
    Profile p;
    if (!pressed) {
        // A superellipse quarter: a steep wall that rounds over into a flat-ish top.
        p.push_back({0, 0});
        for (int i = 0; i <= steps; ++i) {
            float a = kPi * 0.5f * float(i) / float(steps);
            float c = std::cos(a), s = std::sin(a);
            p.push_back({std::pow(c, 0.8f), height * std::pow(s, 0.8f)});
        }
        // The cosine of a float half pi can come out slightly negative, and pow of that with a
        // fractional exponent is NaN, so the end is put on the axis by hand.
        p.back().x = 0;
        return p;
    }
    // Pushed through: a low rim ring, then a bowl that dips below the sheet.
    const float rim = 0.12f * height, depth = -0.55f * height, base = -height;
    // The closed underside lies at -height, deeper than the bowl's lowest point: for height 0.45
    // that is -0.45 against about -0.25.
    p.push_back({0, base});
    p.push_back({1, base});
    p.push_back({1, 0});
    for (int i = 1; i <= steps; ++i) { // up over the rim, 1 -> 0.82
        float a = kPi * float(i) / float(steps);
        p.push_back({1.0f - 0.18f * float(i) / float(steps), rim * std::sin(a) + 0.0f});
    }
    // Starts at 1 because the rim loop has already ended at radius 0.82, y about 0; halfway, the
    // radius is 0.41.
    for (int i = 1; i <= steps; ++i) { // the bowl, 0.82 -> 0
        float t = float(i) / float(steps);
        float r = 0.82f * (1.0f - t);
        float y = depth * std::sin(t * kPi * 0.5f);
        p.push_back({r, y});
    }
    return p;
}

} // namespace fb::pop
