// Renderer: the system that draws every frame — cameras, mesh and sprite
// renderers, lights, the screen-space overlay — and the GPU services that
// game code reaches through it (render targets, full-screen passes, instanced
// drawing, compute, screen capture).
//
//   auto& r = fb::Renderer::of(engine);     // the installed renderer, or a NullRenderer
//   r.overlay().rect({10, 10, 100, 40}, Color::red());   // screen quad this frame
//   r.drawMeshInstanced(leaf, leafMat, matrices);        // many copies, one call
//   r.settings().fog = true;
//
// Two implementations: `GlRenderer` (gl_renderer.h; OpenGL ES 3 on a window or
// an off-screen context) and `NullRenderer` (draws nothing: logic tests and
// benchmarks). `of()` installs a NullRenderer when nothing installed a renderer
// that draws, so components and tests need no set-up; the program installs a
// GlRenderer before loading the first scene.
//
// Frame contracts
//  - beginFrame clears the overlay and the queued draws of the previous
//    frame; the UI and game code fill them during the frame (lateFrame at the
//    latest); render() draws the 3D scene, then the overlay, in painter's order.
//  - drawMesh / drawMeshInstanced queue a draw for this frame only (every
//    camera whose culling mask holds `options.layer` draws it). Matrices are
//    copied; the mesh and material are kept alive until the frame is drawn.
//  - Temporary render textures taken with getTemporary are returned to the pool
//    at the end of the frame if not released before.
//  - stats() describe the last frame drawn. A frame the engine does not draw
//    (draw-on-demand, engine.frameDrawn() false) keeps the last picture.
//  - Screen capture (`captureScreenshot`, engine.screenshot) records what the
//    player sees (3D and overlay). Called from inside a frame, it is taken once
//    that frame is drawn (it asks the engine to draw it); between frames, at
//    once from the last frame drawn.
#pragma once

#include "engine/core/engine.h"
#include "engine/render/compute.h"
#include "engine/render/draw2d.h"
#include "engine/render/image_effect.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fb {

struct RenderStats {
    int drawCalls = 0;       // every draw command issued (scene, shadows, sprites, overlay, passes)
    int triangles = 0;       // triangles submitted by those draws
    int shadowDrawCalls = 0; // part of drawCalls spent on the shadow map
    int objectsDrawn = 0;    // mesh renderer sub-meshes and instances that passed culling
    int objectsCulled = 0;
    int sprites = 0;
    int overlayQuads = 0;
    int cameras = 0;
    int programsBuilt = 0; // shader programs compiled while drawing this frame
};

/// Where and how a queued draw happens.
struct DrawOptions {
    int subMesh = 0;
    int layer = 0;
    bool castShadows = true;
    bool receiveShadows = true;
    /// One colour per instance (multiplies the material colour); empty = white.
    std::span<const Color> colors;
};

/// Source of a shader registered by name. An empty vertex source takes the
/// standard one (mesh shaders) or the full-screen one (`fullScreen`). Sources
/// without a #version line get "#version 300 es" and highp precision.
/// Mesh vertex shaders pass `v_worldPos`, `v_normal`, `v_uv`, `v_color`;
/// full-screen ones pass `v_uv` and sample `_MainTex` (the source).
/// Blending and queue come from each material (`Material::blend`).
struct ShaderSource {
    std::string vertex;
    std::string fragment;
    bool fullScreen = false;
};

class Renderer : public System {
  public:
    explicit Renderer(Engine& engine);
    ~Renderer() override;

    /// The installed renderer that draws, else any installed renderer, else a new NullRenderer.
    static Renderer& of(Engine& engine);

    Engine& engine() const { return m_engine; }
    /// False for the NullRenderer.
    virtual bool drawsPictures() const = 0;
    const RenderStats& stats() const { return m_stats; }

    DrawList2D& overlay() { return m_overlay; }
    RenderSettings& settings() { return m_settings; }

    // ---- immediate draws (this frame only)
    void drawMesh(const MeshPtr& mesh, const MaterialPtr& material, const Mat4& matrix,
                  const DrawOptions& options = {});
    void drawMeshInstanced(const MeshPtr& mesh, const MaterialPtr& material, std::span<const Mat4> matrices,
                           const DrawOptions& options = {});

    // ---- shaders and passes
    /// Adds or replaces a named shader; false (and the compiler's log) if it fails to build.
    virtual bool registerShader(const std::string& name, const ShaderSource& source);
    /// Full-screen pass: draws `source` through `material` (its shader a full-screen
    /// one; a plain copy when null) into all of `destination` (the screen when null).
    virtual void blit(const Texture& source, RenderTexture* destination, const Material* material = nullptr);

    // ---- render targets
    RenderTexture* getTemporary(int width, int height, RenderFormat format = RenderFormat::RGBA8,
                                bool depth = false);
    void releaseTemporary(RenderTexture* texture);

    // ---- compute
    virtual bool computeSupported() const { return false; }
    virtual std::shared_ptr<ComputeShader> createComputeShader(const std::string& source);
    virtual std::shared_ptr<GpuBuffer> createBuffer(size_t count, size_t stride);
    /// True when compute runs here; otherwise logs "<type> on '<object>': compute
    /// shaders unsupported, switched off" and disables `who`.
    bool requireCompute(Component& who);

    // ---- capture
    /// PNG of what the player sees; false when nothing can be captured.
    virtual bool captureScreenshot(const std::string& pngPath);
    /// Pixels of what the player sees (bottom row first); false when none.
    virtual bool captureScreen(Image& out);
    bool captureScreen(Texture& out);

    // ---- System
    void beginFrame() override;
    void render() override;

  protected:
    struct QueuedDraw {
        MeshPtr mesh;
        MaterialPtr material;
        uint32_t first = 0, count = 0; // into m_queuedMatrices
        int colorFirst = -1;           // into m_queuedColors, or -1
        int subMesh = 0, layer = 0;
        bool castShadows = true, receiveShadows = true;
    };
    /// Runs one image effect with this renderer set on it.
    void runEffect(ImageEffect& effect, RenderTexture& src, RenderTexture& dst);
    /// End of frame: queued draws cleared, temporaries returned, old ones freed.
    void endFrame();

    Engine& m_engine;
    RenderStats m_stats;
    DrawList2D m_overlay;
    RenderSettings m_settings;
    std::vector<QueuedDraw> m_queued;
    std::vector<Mat4> m_queuedMatrices;
    std::vector<Color> m_queuedColors;

    struct PoolEntry {
        std::unique_ptr<RenderTexture> texture;
        bool inUse = false;
        int64_t lastUsed = 0;
    };
    std::vector<PoolEntry> m_pool;
};

/// Draws nothing; keeps the overlay and queues bounded. Selected automatically
/// when nothing asks for pictures.
class NullRenderer : public Renderer {
  public:
    using Renderer::Renderer;
    bool drawsPictures() const override { return false; }
};

} // namespace fb
