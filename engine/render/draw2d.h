// Screen-space drawing: the list of textured quads that the user interface
// (and screen-space sprites) hand to the renderer each frame.
//
//  - Positions are screen pixels, origin at the bottom left.
//  - Quads draw in the order added (painter's order), after the 3D scene.
//  - A null texture draws a solid colour.
//  - `clip` limits drawing to a rectangle (scroll views); empty means none.
//  - The list is cleared by its owner at the start of each frame; its storage
//    is kept, so steady-state frames allocate nothing.
#pragma once

#include "engine/math/math.h"
#include "engine/render/texture.h"

#include <vector>

namespace fb {

struct Quad2D {
    Vec2 corners[4];     // bottom left, bottom right, top right, top left
    Rect uv{0, 0, 1, 1}; // texture coordinates of corners[0] (min) and corners[2] (max)
    Color color = Color::white();
    const Texture* texture = nullptr;
    Rect clip;
    /// Glyph textures hold coverage in alpha only and tint by colour.
    bool alphaOnly = false;
};

class DrawList2D {
  public:
    DrawList2D() { m_quads.reserve(2048); }
    void clear() { m_quads.clear(); }
    void add(const Quad2D& q) { m_quads.push_back(q); }
    /// An axis-aligned quad.
    void rect(Rect r, Color color, const Texture* tex = nullptr, Rect uv = {0, 0, 1, 1}, Rect clip = {}) {
        Quad2D q;
        q.corners[0] = {r.x, r.y};
        q.corners[1] = {r.x + r.width, r.y};
        q.corners[2] = {r.x + r.width, r.y + r.height};
        q.corners[3] = {r.x, r.y + r.height};
        q.uv = uv;
        q.color = color;
        q.texture = tex;
        q.clip = clip;
        m_quads.push_back(q);
    }
    const std::vector<Quad2D>& quads() const { return m_quads; }
    size_t size() const { return m_quads.size(); }

  private:
    std::vector<Quad2D> m_quads;
};

} // namespace fb
