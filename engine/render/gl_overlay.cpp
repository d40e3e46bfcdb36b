// The screen-space overlay, drawn over every camera.
#include "engine/render/gl_renderer_impl.h"

namespace fb {

using namespace gl;

void GlRenderer::Impl::renderOverlay() {
    const auto& qs = self.m_overlay.quads();
    if (qs.empty() || !overlayProgram()) return;
    const int w = width, h = height;
    overlayVerts.clear();
    overlayBatches.clear();
    overlayBatches.emplace_back();
    for (size_t i = 0; i < qs.size(); ++i) {
        const Quad2D& q = qs[i];
        // The quad's slot in the open batch; a texture that does not fit starts the next one.
        OverlayBatch* b = &overlayBatches.back();
        int slot = 0;
        while (slot < b->textureCount && b->textures[slot] != q.texture)
            ++slot;
        if (slot == b->textureCount) {
            if (slot == kOverlaySlots) {
                overlayBatches.emplace_back();
                b = &overlayBatches.back();
                b->firstQuad = uint32_t(i);
                slot = 0;
            }
            b->textures[slot] = q.texture;
            b->textureCount = slot + 1;
        }
        ++b->quadCount;
        // The clip as the pixels a scissor of it would keep; none: the whole plane.
        float clip[4] = {-1e9f, -1e9f, 1e9f, 1e9f};
        if (q.clip.width > 0 && q.clip.height > 0) {
            clip[0] = std::floor(q.clip.x);
            clip[1] = std::floor(q.clip.y);
            clip[2] = clip[0] + std::ceil(q.clip.width);
            clip[3] = clip[1] + std::ceil(q.clip.height);
        }
        const float us[4] = {q.uv.x, q.uv.x + q.uv.width, q.uv.x + q.uv.width, q.uv.x};
        const float vs[4] = {q.uv.y, q.uv.y, q.uv.y + q.uv.height, q.uv.y + q.uv.height};
        const uint8_t c[4] = {byte(q.color.r), byte(q.color.g), byte(q.color.b), byte(q.color.a)};
        // Two triangles per quad, no index buffer.
        static const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order) {
            OverlayVertex v{{q.corners[k].x, q.corners[k].y},
                            {q.alphaOnly ? 1.0f : 0.0f, float(slot)},
                            {us[k], vs[k]},
                            {c[0], c[1], c[2], c[3]},
                            {clip[0], clip[1], clip[2], clip[3]}};
            overlayVerts.push_back(v);
        }
    }
    // Textures first: an upload binds on the active unit.
    for (const OverlayBatch& b : overlayBatches)
        for (int k = 0; k < b.textureCount; ++k)
            texName(b.textures[k]);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo());
    glViewport(0, 0, w, h);
    setDepth(false, false);
    setCull(CullMode::Off);
    setBlend(BlendMode::Alpha);
    useProgram(overlayProg);
    glUniform2f(overlayScreen, float(w), float(h));
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    size_t bytes = overlayVerts.size() * sizeof(OverlayVertex);
    if (bytes > overlayVboBytes) overlayVboBytes = std::max(bytes, overlayVboBytes * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(overlayVboBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), overlayVerts.data());
    for (const OverlayBatch& b : overlayBatches) {
        for (int k = 0; k < b.textureCount; ++k) {
            glActiveTexture(GLenum(GL_TEXTURE0 + k));
            glBindTexture(GL_TEXTURE_2D, texName(b.textures[k]));
        }
        glDrawArrays(GL_TRIANGLES, GLint(b.firstQuad * 6), GLsizei(b.quadCount * 6));
        ++stats().drawCalls;
        stats().triangles += int(b.quadCount * 2);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
}

} // namespace fb
