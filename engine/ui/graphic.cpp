/*
 * Maps local quads to screen pixels for the frame's draw list and supplies the default pointer
 * test. Corners are transformed before clipping, because the clip rectangle is in pixels too.
 */
#include "engine/ui/graphic.h"

#include <cstdio>

namespace fb::ui {

void DrawContext::quad(Vec2 bl, Vec2 br, Vec2 tr, Vec2 tl, Rect uv, Color color, const Texture* tex,
                       bool alphaOnly) const {
    if (color.a <= 0.0f) return;
    Quad2D q;
    q.corners[0] = placement.matrix.apply(bl);
    q.corners[1] = placement.matrix.apply(br);
    q.corners[2] = placement.matrix.apply(tr);
    q.corners[3] = placement.matrix.apply(tl);
    q.uv = uv;
    q.color = color;
    q.texture = tex;
    q.alphaOnly = alphaOnly;
    if (clipped) {
        // Skip quads wholly outside the clip; an empty clip hides everything.
        float x0 = q.corners[0].x, x1 = x0, y0 = q.corners[0].y, y1 = y0;
        for (auto& c : q.corners) {
            x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
            y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
        }
        // Compares the quad's bounding box, not its outline, so a turned quad is kept when just an
        // empty corner of its box overlaps the clip.
        if (clip.width <= 0 || clip.height <= 0 || !clip.overlaps(Rect::minMax(x0, y0, x1, y1))) return;
        q.clip = clip;
    }
    list->add(q);
}

bool Graphic::hitTest(Vec2 l, const Rect& r) const {
    return l.x >= r.x && l.x <= r.x + r.width && l.y >= r.y && l.y <= r.y + r.height;
}

} // namespace fb::ui
