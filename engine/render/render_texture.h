// RenderTexture: a texture the GPU draws into (camera targets, image-effect
// passes, compute images). It has a size and no CPU pixels.
//
//   auto rt = std::make_shared<fb::RenderTexture>(256, 256);
//   camera.targetTexture = rt;             // the camera draws into it
//   material->mainTexture = rt;            // and anything can show it
//
// Temporary targets for one frame come from the renderer's pool:
//   RenderTexture* tmp = renderer.getTemporary(w / 2, h / 2);
//   ... renderer.blit(src, tmp, material) ...
//   renderer.releaseTemporary(tmp);        // or it is released at frame end
#pragma once

#include "engine/render/texture.h"

namespace fb {

enum class RenderFormat { RGBA8, RGBA16F, RGBA32F };

class RenderTexture : public Texture {
  public:
    RenderTexture(int w, int h, RenderFormat f = RenderFormat::RGBA8, bool withDepth = true)
        : format(f), depth(withDepth) {
        filter = TextureFilter::Linear;
        setSize(w, h);
    }
    void resize(int w, int h) {
        if (w != width() || h != height()) setSize(w, h);
    }
    /// Changing these after the first use needs markChanged().
    RenderFormat format;
    bool depth;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

} // namespace fb
