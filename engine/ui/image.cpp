/*
 * Turns sprites and textures into tinted quads in the element's own frame. Image::draw works out
 * rectangle, colour and texture coordinates once, then emits a single quad or passes them to the
 * sliced or filled routine. Sliced cells take their coordinates from the sprite's borders. Filled
 * parts take theirs from their position in the whole rectangle, so filling uncovers the picture
 * instead of squeezing it.
 */
#include "engine/ui/image.h"

#include <cstdio>

namespace fb::ui {

Rect spriteUv(const Sprite& s) {
    if (!s.texture || s.rect.width <= 0 || s.rect.height <= 0) return {0, 0, 1, 1};
    float w = float(s.texture->width()), h = float(s.texture->height());
    if (w <= 0 || h <= 0) return {0, 0, 1, 1};
    return {s.rect.x / w, s.rect.y / h, s.rect.width / w, s.rect.height / h};
}

namespace {

// Linear map from a point of `r` to texture coordinates; a side of zero length maps to the start
// of `uv` rather than dividing by zero.
Vec2 uvAt(Vec2 p, Rect r, Rect uv) {
    float tx = r.width != 0 ? (p.x - r.x) / r.width : 0, ty = r.height != 0 ? (p.y - r.y) / r.height : 0;
    return {uv.x + uv.width * tx, uv.y + uv.height * ty};
}

Rect uvBox(Rect box, Rect r, Rect uv) {
    Vec2 a = uvAt(box.min(), r, uv), b = uvAt(box.max(), r, uv);
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// A right triangle whose legs run along the axes, drawn as one quad with a
// collapsed corner so its texture coordinates stay exact.
void rightTriangle(const DrawContext& ctx, Vec2 p0, Vec2 p1, Vec2 p2, Rect r, Rect uv, Color c,
                   const Texture* t) {
    float x0 = std::min({p0.x, p1.x, p2.x}), x1 = std::max({p0.x, p1.x, p2.x});
    float y0 = std::min({p0.y, p1.y, p2.y}), y1 = std::max({p0.y, p1.y, p2.y});
    // Slivers are dropped here, so callers may pass a triangle that has collapsed to a line, as
    // the radial fill does at exactly 90 degrees.
    if (x1 - x0 < 1e-4f || y1 - y0 < 1e-4f) return;
    Vec2 bl{x0, y0}, br{x1, y0}, tr{x1, y1}, tl{x0, y1};
    // Finds which corner of the bounding box the triangle lacks. The points come from
    // trigonometry, hence the tolerance instead of an exact comparison.
    auto has = [&](Vec2 q) {
        auto near = [&](Vec2 a) { return std::fabs(a.x - q.x) < 1e-3f && std::fabs(a.y - q.y) < 1e-3f; };
        return near(p0) || near(p1) || near(p2);
    };
    Rect ub = uvBox(Rect::minMax(x0, y0, x1, y1), r, uv);
    // The ends of the long side go to the first and third corner of the quad, and the missing
    // corner is folded onto a neighbour. Each real corner thereby keeps its own texture
    // coordinate.
    if (!has(tl)) {
        ctx.quad(bl, br, tr, tr, ub, c, t);
    } else if (!has(br)) {
        ctx.quad(bl, bl, tr, tl, ub, c, t);
    } else {
        // The other diagonal: mirror the quad horizontally (negative uv width).
        Rect mirrored{ub.x + ub.width, ub.y, -ub.width, ub.height};
        if (!has(bl))
            ctx.quad(br, br, tl, tr, mirrored, c, t);
        else
            ctx.quad(br, bl, tl, tl, mirrored, c, t);
    }
}

} // namespace

void Image::draw(const DrawContext& ctx) {
    Rect r = ctx.placement.rect;
    Color c = drawColor(ctx);
    const Texture* tex = sprite ? sprite->texture.get() : nullptr;
    Rect uv = sprite ? spriteUv(*sprite) : Rect{0, 0, 1, 1};
    switch (type) {
    case Type::Simple:
        if (preserveAspect && sprite) {
            Vec2 s = sprite->size();
            if (s.x > 0 && s.y > 0 && r.width > 0 && r.height > 0) {
                // The smaller ratio makes the sprite fit both ways: a 50x50 sprite in 200x100
                // gives k = 2, so it is drawn 100x100 with 50 free on each side.
                float k = std::min(r.width / s.x, r.height / s.y);
                Vec2 size = s * k;
                r = {r.x + (r.width - size.x) * 0.5f, r.y + (r.height - size.y) * 0.5f, size.x, size.y};
            }
        }
        ctx.rect(r, uv, c, tex);
        break;
    case Type::Sliced:
        drawSliced(ctx, r, uv, c, tex);
        break;
    case Type::Filled:
        drawFilled(ctx, r, uv, c, tex);
        break;
    }
}

void Image::drawSliced(const DrawContext& ctx, Rect r, Rect uv, Color c, const Texture* tex) const {
    Vec4 b = sprite ? sprite->border : Vec4{};
    // Without a texture or any border there is nothing to slice, so one quad covers the rectangle,
    // whatever `fillCenter` says. Past this point `sprite` is known to be set, since `tex` came
    // from it.
    if (!tex || (b.x <= 0 && b.y <= 0 && b.z <= 0 && b.w <= 0)) {
        ctx.rect(r, uv, c, tex);
        return;
    }
    float k = pixelsPerUnitMultiplier > 0 ? 1.0f / pixelsPerUnitMultiplier : 1.0f;
    float l = b.x * k, bo = b.y * k, ri = b.z * k, t = b.w * k;
    // Shrink the borders proportionally when the rectangle is too small.
    if (l + ri > r.width && l + ri > 0) {
        // Left and right borders of 20 each in a width of 30 give s = 0.75, so both become 15 and
        // meet without overlapping.
        float s = r.width / (l + ri);
        l *= s, ri *= s;
    }
    if (bo + t > r.height && bo + t > 0) {
        float s = r.height / (bo + t);
        bo *= s, t *= s;
    }
    Vec2 spx = sprite->size();
    // Texture borders come from the unscaled pixel sizes, so a border shrunk on screen still shows
    // its whole strip of the sprite.
    float ul = uv.width * b.x / spx.x, ur = uv.width * b.z / spx.x;
    float vb = uv.height * b.y / spx.y, vt = uv.height * b.w / spx.y;
    float xs[4] = {r.x, r.x + l, r.x + r.width - ri, r.x + r.width};
    float ys[4] = {r.y, r.y + bo, r.y + r.height - t, r.y + r.height};
    float us[4] = {uv.x, uv.x + ul, uv.x + uv.width - ur, uv.x + uv.width};
    float vs[4] = {uv.y, uv.y + vb, uv.y + uv.height - vt, uv.y + uv.height};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            // Cells without area are skipped, such as the middle column when the borders use up
            // the full width.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            ctx.rect(Rect::minMax(xs[i], ys[j], xs[i + 1], ys[j + 1]),
                     Rect::minMax(us[i], vs[j], us[i + 1], vs[j + 1]), c, tex);
        }
}

void Image::drawFilled(const DrawContext& ctx, Rect r, Rect uv, Color c, const Texture* tex) const {
    float f = m_fillAmount;
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Rect part = r;
        if (fillMethod == FillMethod::Horizontal) {
            part.width = r.width * f;
            // With origin 1 the part is anchored at the far edge: f = 0.25 of a width of 200 gives
            // 50 units starting at x + 150, and uvBox then picks the last quarter of the texture.
            if (fillOrigin == 1) part.x = r.x + r.width - part.width;
        } else {
            part.height = r.height * f;
            if (fillOrigin == 1) part.y = r.y + r.height - part.height;
        }
        ctx.rect(part, uvBox(part, r, uv), c, tex);
        return;
    }
    // A full circle needs no triangles, so it is drawn as one plain quad.
    if (f >= 1) {
        ctx.rect(r, uv, c, tex);
        return;
    }
    // Radial: four quadrants swept in turn from the origin direction. In each
    // quadrant's own axes (v the start direction, u the sweep direction) the
    // swept part is one right triangle, plus a rectangle past the corner.
    Vec2 centre = r.center(), half = r.size() * 0.5f;
    static const Vec2 kOrigins[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    Vec2 v = kOrigins[std::clamp(fillOrigin, 0, 3)];
    float sweep = f * 360.0f;
    for (int q = 0; q < 4 && sweep > 0; ++q) {
        // A quarter turn of `v`, with y pointing up: from the bottom (0, -1), clockwise gives (-1,
        // 0), so the sweep starts towards the left.
        Vec2 u = fillClockwise ? Vec2(v.y, -v.x) : Vec2(-v.y, v.x);
        // Each pass uses at most 90 degrees: f = 0.3 is 108, so the first quadrant is full and the
        // second gets 18.
        float phi = std::min(sweep, 90.0f) * kDeg2Rad;
        sweep -= 90.0f;
        float w = std::fabs(u.x) * half.x + std::fabs(u.y) * half.y; // extent along u
        float h = std::fabs(v.x) * half.x + std::fabs(v.y) * half.y; // extent along v
        auto P = [&](float a, float b) { return centre + u * a + v * b; };
        // The angle from `v` to the rectangle's corner decides whether the sweeping edge still
        // meets the side ahead or has already passed on to the one beside it.
        float alpha = std::atan2(w, h);
        if (phi <= alpha) {
            rightTriangle(ctx, P(0, 0), P(0, h), P(h * std::tan(phi), h), r, uv, c, tex);
        } else {
            // The edge now leaves through the side at distance w, at height y. The tangent grows
            // without bound near 90 degrees, so y is set to exactly 0 there and the rectangle
            // takes the whole quadrant.
            float y = phi >= kPi * 0.5f - 1e-6f ? 0.0f : w / std::tan(phi);
            Vec2 a = P(0, y), b = P(w, h);
            ctx.rect(
                Rect::minMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)),
                uvBox(Rect::minMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                   std::max(a.y, b.y)),
                      r, uv),
                c, tex);
            rightTriangle(ctx, P(0, 0), P(0, y), P(w, y), r, uv, c, tex);
        }
        // The next quadrant starts where this one ended.
        v = u;
    }
}

void RawImage::draw(const DrawContext& ctx) {
    ctx.rect(ctx.placement.rect, uvRect, drawColor(ctx), texture.get());
}

} // namespace fb::ui
