// Graphic: the base of everything the UI draws (Image, RawImage, Text).
//
// A graphic draws its object's RectTransform rectangle into the frame's
// DrawList2D, in canvas order (see canvas.h). `color` tints it; `raycastTarget`
// makes it catch the pointer, which also blocks whatever lies behind it.
// Selectables (buttons and the like) tint their target graphic with
// `setTint`, a second colour multiplied over `color`, so game code may keep
// changing `color` freely.
#pragma once

#include "engine/core/component.h"
#include "engine/render/draw2d.h"
#include "engine/ui/rect_transform.h"

namespace fb::ui {

/// What a graphic needs to emit its quads: where it is and how it is clipped.
struct DrawContext {
    DrawList2D* list = nullptr;
    RectTransform::Resolved placement; // the element's own rectangle and its map to pixels
    Rect clip;                         // screen pixels; used when `clipped`
    bool clipped = false;
    float alpha = 1;       // product of the CanvasGroups above
    float canvasScale = 1; // canvas units to pixels

    /// One quad of the element's own frame (corners bottom-left first).
    void quad(Vec2 bl, Vec2 br, Vec2 tr, Vec2 tl, Rect uv, Color color, const Texture* tex,
              bool alphaOnly = false) const;
    void rect(Rect local, Rect uv, Color color, const Texture* tex, bool alphaOnly = false) const {
        quad(local.min(), {local.x + local.width, local.y}, local.max(), {local.x, local.y + local.height},
             uv, color, tex, alphaOnly);
    }
};

class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;

    /// Emits the graphic's quads. Called by the UI system once per frame.
    virtual void draw(const DrawContext& ctx) = 0;
    /// Whether a point of the own frame hits the graphic (default: inside the rectangle).
    virtual bool hitTest(Vec2 local, const Rect& rect) const;

    void setTint(Color c) { m_tint = c; }
    Color tint() const { return m_tint; }
    /// color × tint × the CanvasGroup alpha.
    Color drawColor(const DrawContext& ctx) const {
        Color c = color * m_tint;
        c.a *= ctx.alpha;
        return c;
    }

  private:
    Color m_tint = Color::white();
};

} // namespace fb::ui
