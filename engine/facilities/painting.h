// Painting: colour a mesh's texture with the finger.
//
//     auto& canvas = picture.add<fb::PaintableTexture>();   // on an object with a MeshRenderer and a
//     collider canvas.base = lineArt;                               // what a cleared canvas shows (optional)
//     canvas.resize(512, 512);                             // the paint layer becomes the material's texture
//     auto& brush = scene.createObject("Brush").add<fb::PaintBrush>();
//     brush.target = &canvas;  brush.mask = 1u << kCanvasLayer;
//     brush.color = Color::hex(0xFF4D6D);  brush.radius = 0.04f;
//
// Contracts
//  - A PaintableTexture owns an RGBA image the size given to resize() and
//    puts it, as a texture, on its MeshRenderer's own material. clear()
//    resets every pixel to `base` (scaled to fit; white when `base` is empty).
//  - paint(uv, radius, color) blends a round, soft-edged dab into the image
//    at texture coordinate `uv` (0..1, origin bottom left), `radius` a
//    fraction of the image's width; dabs outside the image are clipped. The
//    texture is marked changed once per call that touched a pixel.
//  - uvAt(worldPoint) finds the texture coordinate of a point on the mesh:
//    the nearest triangle of the mesh (in the object's space), interpolated
//    by its barycentric weights. False for a mesh without uvs.
//  - A PaintBrush, every frame the pointer is held, casts a ray from the main
//    camera through it (at most `maxDistance`, against `mask`); a hit on its
//    target's object paints there. Between two frames it fills the finger's
//    path with dabs `spacing` radii apart, so a fast stroke is a line, not a
//    row of dots. A stroke ends when the finger lifts.
//  - Nothing here allocates after resize(): painting edits pixels in place.
#pragma once

#include "engine/core/component.h"
#include "engine/render/texture.h"

namespace fb {

class PaintableTexture : public Component {
  public:
    /// What clear() restores; white when empty.
    Image base;

    /// A paint layer of w x h pixels, cleared, on this object's material.
    void resize(int w, int h);
    void clear();
    /// One dab; true when it touched a pixel.
    bool paint(Vec2 uv, float radius, Color color, float hardness = 0.7f);
    /// The texture coordinate under a world point on the mesh.
    bool uvAt(Vec3 worldPoint, Vec2& uv) const;

    const TexturePtr& texture() const { return m_texture; }
    /// The share of pixels that differ from the cleared picture (0..1).
    float paintedShare() const;

    void onCreate() override;

  private:
    TexturePtr m_texture;
};

class PaintBrush : public Component {
  public:
    Ref<PaintableTexture> target;
    uint32_t mask = layers::kDefaultRaycastMask;
    float maxDistance = 1000;
    Color color = Color::hex(0xFF4D6D);
    /// Fraction of the texture's width.
    float radius = 0.04f;
    float hardness = 0.7f;
    /// Distance between dabs along a stroke, in radii.
    float spacing = 0.35f;
    /// Dabs in the current stroke (tests, the scene dump).
    int dabs() const { return m_dabs; }

    void onFrame() override;

  private:
    bool m_stroking = false;
    Vec2 m_last;
    int m_dabs = 0;
};

} // namespace fb
