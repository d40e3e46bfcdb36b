// ImageEffect: one step of a camera's post-processing chain.
//
//   struct Grey : fb::ImageEffect {
//       fb::MaterialPtr mat = fb::Material::make("grey"); // a registered full-screen shader
//       void apply(fb::RenderTexture& src, fb::RenderTexture& dst) override {
//           renderer().blit(src, &dst, mat.get());
//       }
//   };
//   camera.effects.push_back(std::make_shared<Grey>());
//
// Contracts
//  - After a camera has drawn, each enabled effect in `Camera::effects` runs in
//    order; each reads `source` and must fill all of `destination` (same size).
//    The last destination is what the camera shows in its viewport.
//  - Inside apply, `renderer()` is the renderer running it: `blit` (full-screen
//    pass with a material) and `getTemporary`/`releaseTemporary` for extra passes.
//  - An effect that cannot run here (no compute, say) calls `switchOff(reason)`:
//    it logs "<name>: unsupported (<reason>), switched off" once and is skipped.
//    The renderer then copies source to destination for it.
#pragma once

#include "engine/render/render_texture.h"

#include <string>
#include <string_view>

namespace fb {

class Renderer;

class ImageEffect {
  public:
    virtual ~ImageEffect() = default;
    bool enabled = true;
    std::string name = "ImageEffect";

    virtual void apply(RenderTexture& source, RenderTexture& destination) = 0;

    /// The renderer running this effect; valid inside apply.
    Renderer& renderer() const { return *m_renderer; }
    void switchOff(std::string_view reason);

  private:
    friend class Renderer;
    Renderer* m_renderer = nullptr;
};

} // namespace fb
