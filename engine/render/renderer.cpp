/*
 * Keeps the part of rendering that needs no graphics API: the frame's queue of draws, the pool of
 * temporary targets, and defaults for services that a drawing renderer overrides. A frame goes
 * from beginFrame, through queued draws, to render, which finishes with endFrame. Queues are
 * emptied at the start of a frame, while pool targets are handed back at its end.
 */
#include "engine/render/renderer.h"

#include "engine/render/gl_renderer.h"

#include <algorithm>

namespace fb {

Renderer::Renderer(Engine& engine) : m_engine(engine) {
    m_queued.reserve(64);
    m_queuedMatrices.reserve(4096);
    m_pool.reserve(16);
}

Renderer::~Renderer() = default;

Renderer& Renderer::of(Engine& engine) {
    // The GlRenderer is looked up first, so it wins even if a NullRenderer was installed earlier.
    // The last step installs one, so callers get a reference in every case.
    if (auto* g = engine.system<GlRenderer>()) return *g;
    if (auto* r = engine.system<Renderer>()) return *r;
    return engine.systemOrAdd<NullRenderer>();
}

void Renderer::beginFrame() {
    m_overlay.clear();
    m_queued.clear();
    m_queuedMatrices.clear();
    m_queuedColors.clear();
}

void Renderer::render() {
    // This base version draws nothing and reports only the overlay size, but it still ends the
    // frame so that the pool is recycled.
    m_stats = {};
    m_stats.overlayQuads = int(m_overlay.size());
    endFrame();
}

void Renderer::drawMesh(const MeshPtr& mesh, const MaterialPtr& material, const Mat4& matrix,
                        const DrawOptions& options) {
    drawMeshInstanced(mesh, material, std::span<const Mat4>(&matrix, 1), options);
}

void Renderer::drawMeshInstanced(const MeshPtr& mesh, const MaterialPtr& material,
                                 std::span<const Mat4> matrices, const DrawOptions& options) {
    if (!mesh || matrices.empty()) return;
    QueuedDraw d;
    d.mesh = mesh;
    d.material = material;
    // An offset rather than a pointer, since the shared array may move as it grows. With 10
    // matrices already queued, a draw of 3 stores first 10 and count 3.
    d.first = uint32_t(m_queuedMatrices.size());
    d.count = uint32_t(matrices.size());
    d.subMesh = options.subMesh;
    d.layer = options.layer;
    d.castShadows = options.castShadows;
    d.receiveShadows = options.receiveShadows;
    m_queuedMatrices.insert(m_queuedMatrices.end(), matrices.begin(), matrices.end());
    if (!options.colors.empty()) {
        // One colour is stored per instance, so colours and matrices share the same relative
        // index. A short list repeats its last entry: 2 colours for 4 instances become 0, 1, 1, 1.
        // Without colours this stays -1.
        d.colorFirst = int(m_queuedColors.size());
        for (size_t i = 0; i < matrices.size(); ++i)
            m_queuedColors.push_back(options.colors[std::min(i, options.colors.size() - 1)]);
    }
    m_queued.push_back(std::move(d));
}

bool Renderer::registerShader(const std::string&, const ShaderSource&) { return true; }

void Renderer::blit(const Texture&, RenderTexture*, const Material*) {}

RenderTexture* Renderer::getTemporary(int width, int height, RenderFormat format, bool depth) {
    // Halving a tiny target can reach 0, so sizes are raised to at least 1 before the pool is
    // searched.
    width = std::max(1, width);
    height = std::max(1, height);
    for (auto& e : m_pool) {
        RenderTexture& t = *e.texture;
        // Only an exact match in size, format and depth is reused, and nothing here clears what
        // its last user drew.
        if (!e.inUse && t.width() == width && t.height() == height && t.format == format &&
            t.depth == depth) {
            e.inUse = true;
            e.lastUsed = m_engine.time().frameCount();
            return &t;
        }
    }
    m_pool.push_back(
        {std::make_unique<RenderTexture>(width, height, format, depth), true, m_engine.time().frameCount()});
    // The pool owns each texture through a pointer, so this address survives growth of the vector
    // and holds until endFrame drops the entry.
    return m_pool.back().texture.get();
}

void Renderer::releaseTemporary(RenderTexture* texture) {
    // A texture that is not from the pool matches nothing and is ignored. The age still counts
    // from when the target was taken, not from its release.
    for (auto& e : m_pool)
        if (e.texture.get() == texture) e.inUse = false;
}

void Renderer::endFrame() {
    // Queued draws stay until the next beginFrame, so the frame can be drawn again for a capture.
    const int64_t now = m_engine.time().frameCount();
    // Even unreleased targets become free here, so a pointer kept into the next frame may be
    // shared with another user. A target last taken in frame 100 survives frame 220 and is freed
    // in frame 221.
    for (auto& e : m_pool)
        e.inUse = false;
    // Targets unused for a while (a resized screen, an effect switched off) go.
    std::erase_if(m_pool, [now](const PoolEntry& e) { return now - e.lastUsed > 120; });
}

void Renderer::runEffect(ImageEffect& effect, RenderTexture& src, RenderTexture& dst) {
    effect.m_renderer = this;
    effect.apply(src, dst);
}

std::shared_ptr<ComputeShader> Renderer::createComputeShader(const std::string&) { return nullptr; }
std::shared_ptr<GpuBuffer> Renderer::createBuffer(size_t, size_t) { return nullptr; }

bool Renderer::requireCompute(Component& who) {
    if (computeSupported()) return true;
    m_engine.log().warn(who.typeName(), " on '", who.object().name(),
                        "': compute shaders unsupported, switched off");
    who.setEnabled(false);
    return false;
}

bool Renderer::captureScreenshot(const std::string&) { return false; }
bool Renderer::captureScreen(Image&) { return false; }

bool Renderer::captureScreen(Texture& out) {
    Image img;
    // Goes through the virtual Image overload, so a renderer overrides only that one. On failure
    // the texture is left untouched.
    if (!captureScreen(img)) return false;
    out.setImage(std::move(img));
    return true;
}

void ImageEffect::switchOff(std::string_view reason) {
    // Repeated calls stay silent, so the warning appears once until something enables the effect
    // again.
    if (!enabled) return;
    enabled = false;
    Log::current().warn(name, ": unsupported (", reason, "), switched off");
}

} // namespace fb
