// Image and RawImage: sprites and textures drawn in a rectangle.
//
//     auto& img = o.add<ui::Image>();
//     img.sprite = ui::roundedSprite(engine, 16);  // shapes.h
//     img.type = ui::Image::Type::Sliced;
//     img.color = Color::hex(0x3a86ff);
//
// Contracts
//  - No sprite draws a solid colour. Simple stretches the sprite over the
//    rectangle (or fits it, centred, with `preserveAspect`). Sliced keeps the
//    sprite's border (Sprite::border, pixels; divided by
//    `pixelsPerUnitMultiplier`) unstretched and shrinks it when the rectangle
//    is too small. Filled draws the part `fillAmount` of the rectangle:
//    Horizontal (origin 0 left, 1 right), Vertical (0 bottom, 1 top) or
//    Radial360 (origin 0 bottom, 1 right, 2 top, 3 left; clockwise by default).
//  - `setFillAmount` clamps to [0, 1]; the drawn quads shrink with it (a fill
//    of 0 draws nothing). The dump shows the fill amount of filled images.
//  - RawImage draws `uvRect` of a texture (a render target, a camera feed).
#pragma once

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace fb::ui {

class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    SpritePtr sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    float pixelsPerUnitMultiplier = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;

    float fillAmount() const { return m_fillAmount; }
    void setFillAmount(float f) { m_fillAmount = clamp01(f); }

    void draw(const DrawContext& ctx) override;

  private:
    void drawFilled(const DrawContext& ctx, Rect r, Rect uv, Color c, const Texture* tex) const;
    void drawSliced(const DrawContext& ctx, Rect r, Rect uv, Color c, const Texture* tex) const;
    float m_fillAmount = 1;
};

class RawImage : public Graphic {
  public:
    TexturePtr texture;
    Rect uvRect{0, 0, 1, 1};
    void draw(const DrawContext& ctx) override;
};

/// Texture coordinates of a sprite's rectangle (the whole texture when empty).
Rect spriteUv(const Sprite& s);

} // namespace fb::ui
