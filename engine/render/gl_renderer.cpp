/*
 * Carries the renderer's public calls to its Impl, which holds the GL state and does the drawing.
 * A frame runs from beginFrame(), which marks it open, to render(), which frees queued GPU
 * objects, updates the targets, draws, then writes the screenshots asked for meanwhile. Texture
 * and mesh slots report their release through one static hook, which finds the owning renderer by
 * id in a shared map. Once releaseGpu() has run, the dead flag turns drawing and capturing into
 * no-ops.
 */
#include "engine/render/gl_renderer.h"

#include "engine/render/gl_renderer_impl.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/window.h"

#include <algorithm>
#include <map>

namespace fb {

using namespace gl;

namespace {

std::map<uint32_t, GlRenderer::Impl*>& liveRenderers() {
    static std::map<uint32_t, GlRenderer::Impl*> r;
    return r;
}

// GLSL wants #version ahead of everything else, so a source that begins with its own is passed
// through whole, without the defines or the default precision.
std::string withPrelude(const std::string& src, const char* defines = "") {
    if (src.rfind("#version", 0) == 0) return src;
    return std::string("#version 300 es\n") + defines + "precision highp float;\n" + src;
}

// Only queues the handle; render() frees it later through releaseNow(). Looking the owner up by id
// means a slot that outlives its renderer finds no entry and touches no freed memory.
void releaseFromSlot(GpuKind kind, uint32_t owner, uint32_t handle) {
    auto& live = liveRenderers();
    auto it = live.find(owner);
    if (it != live.end()) it->second->pendingRelease.push_back({kind, handle});
}
} // namespace

GlRenderer::GlRenderer(Engine& engine, Window* window)
    : Renderer(engine), m(std::make_unique<Impl>(*this, engine)), m_window(window) {
    if (m_window) m_window->m_renderer = this;
    m->toWindow = m_window != nullptr;
    m->surfaceKeeps = m_window && m_window->surfaceKeepsPicture();
    liveRenderers()[m->id] = m.get();
    GpuSlot::releaseHook = &releaseFromSlot;
    m->init();
    engine.screenshot = [this](const std::string& path) { return captureScreenshot(path); };
    engine.log().info("Renderer: ", m->version, ", ", m->maxSamples, " samples max, compute ",
                      computeSupported() ? "yes" : "no");
}

// The screenshot callback captured a raw this, so it is cleared first. If the window already
// released the GPU side, releaseGpu() returns at once.
GlRenderer::~GlRenderer() {
    m_engine.screenshot = nullptr;
    releaseGpu();
}

void GlRenderer::releaseGpu() {
    if (m->dead) return;
    // Pool textures hold slots of this renderer: free them while it can still hear them.
    m_pool.clear();
    // The map entry goes only after shutdown, so slots released during it still find this
    // renderer.
    m->shutdown();
    liveRenderers().erase(m->id);
    m->dead = true;
    if (m_window) m_window->m_renderer = nullptr;
    m_window = nullptr;
}

GlRenderer& GlRenderer::install(Engine& engine, Window& window) {
    auto r = std::make_unique<GlRenderer>(engine, &window);
    // Taken before the move empties r; the object itself stays where it is on the heap.
    GlRenderer& ref = *r;
    engine.addSystem(std::move(r));
    return ref;
}

const std::string& GlRenderer::glVersion() const { return m->version; }
int GlRenderer::msaaSamples() const { return m->msaa.samples; }
bool GlRenderer::softwareRasteriser() const { return m->software; }
// Compute shaders arrived with ES 3.1: 3.0 gives false, 3.1 and 3.2 give true.
bool GlRenderer::computeSupported() const { return m->major > 3 || (m->major == 3 && m->minor >= 1); }

uint32_t GlRenderer::textureName(const Texture& texture) {
    if (m->dead) return 0;
    TexRec* r = m->ensureTexture(texture);
    return r ? r->tex : 0;
}

void GlRenderer::beginFrame() {
    Renderer::beginFrame();
    m->inFrame = true;
}

void GlRenderer::render() {
    Impl& g = *m;
    if (g.dead) return Renderer::render();
    // Screenshots still pending stay queued for the next frame that is drawn.
    if (!m_engine.frameDrawn()) { // nothing looks at this frame: keep the last one's picture and stats
        g.inFrame = false;
        return endFrame();
    }
    m_stats = {};
    g.releaseNow();
    g.updateTargets();
    g.drawFrame();
    g.inFrame = false;
    for (auto& path : g.pendingShots)
        g.writeShot(path);
    g.pendingShots.clear();
    endFrame();
}

void GlRenderer::surfaceSwapped() { m->swapped = true; }

void GlRenderer::sceneLoaded(Scene&) {
    // The last scene's pictures leave the overlay atlas; this one's move in as they are drawn.
    m->resetAtlas();
}

bool GlRenderer::registerShader(const std::string& name, const ShaderSource& src) {
    static const char* builtIn[] = {"lit", "unlit", "transparent", "additive", "sprite", "dissolve"};
    for (const char* b : builtIn)
        if (name == b) {
            m_engine.log().error("Renderer: '", name, "' is a built-in shader and cannot be replaced");
            return false;
        }
    // Without a vertex stage, the built-in one matching fullScreen is used.
    std::string vs = src.vertex.empty() ? (src.fullScreen ? glsl::kFullScreenVertex : glsl::kMeshVertex)
                                        : withPrelude(src.vertex);
    Program* p = m->addProgram(name, vs, withPrelude(src.fragment), src.fullScreen);
    if (!p) return false;
    p->custom = true;
    m->resetStateCache();
    return true;
}

void GlRenderer::blit(const Texture& source, RenderTexture* destination, const Material* material) {
    Impl& g = *m;
    Program* copy = g.copyProgram();
    if (!copy) return;
    Program* pr = copy;
    if (material) {
        auto it = g.programs.find(material->shader());
        if (it != g.programs.end() && it->second.fullScreen)
            pr = &it->second;
        else if (std::find(g.warnedShaders.begin(), g.warnedShaders.end(), material->shader()) ==
                 g.warnedShaders.end()) {
            // Remembered by name, so a blit repeated every frame warns once.
            g.warnedShaders.push_back(material->shader());
            m_engine.log().warn("Renderer: '", material->shader(),
                                "' is not a full-screen shader; blit copies");
        }
    }
    if (destination) {
        GLuint fbo = g.targetFbo(*destination);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, destination->width(), destination->height());
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, g.screenFbo());
        glViewport(0, 0, g.width, g.height);
    }
    // The plain copy gets no material, even when one was passed but its shader could not be used.
    g.fullScreenDraw(*pr, source, pr == copy ? nullptr : material);
}

bool GlRenderer::captureScreen(Image& out) { return !m->dead && m->readFrame(out); }

// Between beginFrame() and the end of drawing, true means queued, not yet written; otherwise the
// file is written now and the result is that of writeShot().
bool GlRenderer::captureScreenshot(const std::string& path) {
    if (m->dead) return false;
    if (m->inFrame) {
        // Without this request render() could skip the frame as unseen and leave the shot waiting.
        m_engine.requestDraw();
        m->pendingShots.push_back(path); // written once this frame is drawn
        return true;
    }
    return m->writeShot(path);
}

} // namespace fb
