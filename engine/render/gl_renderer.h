// GlRenderer: the OpenGL ES 3 renderer (see renderer.h for what a renderer does).
//
//   auto window = fb::Window::create(engine, config);     // makes the context current
//   fb::GlRenderer::install(engine, *window);             // before the first scene loads
//   ... engine.frame(dt); window->swapBuffers(); ...
//
// What it draws, per frame
//  - Cameras in depth order (ties: enable order), each into its viewport (or
//    its target texture), cleared by its clear flags, then its image effects.
//  - Per camera: the shadow map of the first shadowed directional light (kept
//    as it is while its light box, casters and their matrices stay the same;
//    none, and no shadow lookups, while nothing casts one),
//    the opaque queue (renderers sharing shader, material and mesh drawn as one
//    instanced call, the calls nearest first), then the blended queue (back to
//    front, sprites batched by texture).
//  - Then the overlay (DrawList2D) over the whole screen: small pictures (glyphs,
//    widget shapes, icons) share one overlay atlas, so text and widgets batch.
//  - The last pass draws straight into the window's surface (without a window,
//    into an off-screen frame target). Screenshots read that picture; when a
//    visible window's swap has dropped it, the last frame is drawn again first.
//  - Up to four lights per camera (directional ones first, then the point
//    lights nearest it); each object is shaded with those of them that reach
//    it (a point light only within its range).
//  - Programs are built when a pass first needs them, one per material shader,
//    lights (directional and point ones, 0-4 in all), shadow mode and fog
//    mode; render targets when a pass first draws into them, at the active
//    quality.
//
// Quality levels (engine.screen().qualityLevel, read every frame)
//  - 0: no shadows, no multisampling.
//  - 1: shadows with a 1024² map, one hardware-filtered tap.
//  - 2: shadows with four filtered taps, a 2048² map and 4x multisampling when
//       the context offers it; on a software rasteriser a 1024² map and no
//       multisampling (it would cost more than the rest of the frame).
#pragma once

#include "engine/render/renderer.h"

#include <memory>

namespace fb {

class Window;

class GlRenderer : public Renderer {
  public:
    /// Needs a current OpenGL ES 3 context (the window's).
    GlRenderer(Engine& engine, Window* window);
    ~GlRenderer() override;

    /// Creates the renderer on `window`'s context, adds it to the engine and
    /// points engine.screenshot at it.
    static GlRenderer& install(Engine& engine, Window& window);

    bool drawsPictures() const override { return true; }
    bool registerShader(const std::string& name, const ShaderSource& source) override;
    void blit(const Texture& source, RenderTexture* destination, const Material* material = nullptr) override;
    bool computeSupported() const override;
    std::shared_ptr<ComputeShader> createComputeShader(const std::string& source) override;
    std::shared_ptr<GpuBuffer> createBuffer(size_t count, size_t stride) override;
    bool captureScreenshot(const std::string& pngPath) override;
    bool captureScreen(Image& out) override;
    using Renderer::captureScreen;

    /// Uploads (if needed) and returns the GL texture name; 0 when it has no size.
    uint32_t textureName(const Texture& texture);
    /// "OpenGL ES 3.2 ..." of the context.
    const std::string& glVersion() const;
    int msaaSamples() const;
    /// True on a software rasteriser (quality levels then skip multisampling).
    bool softwareRasteriser() const;
    /// Frees every GPU object now (the context is about to go); afterwards the
    /// renderer draws and captures nothing. The window calls it when destroyed.
    void releaseGpu();

    void beginFrame() override;
    void render() override;
    void sceneLoaded(Scene& scene) override;

    struct Impl;

  private:
    friend class Window;
    /// The window presented the frame (its surface may have dropped the picture).
    void surfaceSwapped();

    std::unique_ptr<Impl> m;
    Window* m_window = nullptr;
};

} // namespace fb
