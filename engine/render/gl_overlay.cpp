// The screen-space overlay, drawn over every camera.
#include "engine/render/gl_renderer_impl.h"

namespace fb {

using namespace gl;

void GlRenderer::Impl::renderOverlay() {
    const auto& qs = self.m_overlay.quads();
    if (qs.empty() || !overlayProgram()) return;
    const int w = width, h = height;
    overlayVerts.clear();
    for (const Quad2D& q : qs) {
        const float us[4] = {q.uv.x, q.uv.x + q.uv.width, q.uv.x + q.uv.width, q.uv.x};
        const float vs[4] = {q.uv.y, q.uv.y, q.uv.y + q.uv.height, q.uv.y + q.uv.height};
        const uint8_t c[4] = {byte(q.color.r), byte(q.color.g), byte(q.color.b), byte(q.color.a)};
        // Two triangles per quad, no index buffer.
        static const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order) {
            OverlayVertex v{{q.corners[k].x, q.corners[k].y},
                            q.alphaOnly ? 1.0f : 0.0f,
                            {us[k], vs[k]},
                            {c[0], c[1], c[2], c[3]}};
            overlayVerts.push_back(v);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo());
    glViewport(0, 0, w, h);
    setDepth(false, false);
    setCull(CullMode::Off);
    setBlend(BlendMode::Alpha);
    useProgram(overlayProg);
    glUniform2f(overlayScreen, float(w), float(h));
    glUniform1i(overlayTex, 0);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    size_t bytes = overlayVerts.size() * sizeof(OverlayVertex);
    if (bytes > overlayVboBytes) overlayVboBytes = std::max(bytes, overlayVboBytes * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(overlayVboBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), overlayVerts.data());
    size_t i = 0;
    bool scissor = false;
    while (i < qs.size()) {
        const Texture* tex = qs[i].texture;
        const Rect clip = qs[i].clip;
        size_t j = i + 1;
        while (j < qs.size() && qs[j].texture == tex && qs[j].clip == clip)
            ++j;
        bool wantScissor = clip.width > 0 && clip.height > 0;
        if (wantScissor) {
            if (!scissor) glEnable(GL_SCISSOR_TEST);
            glScissor(int(std::floor(clip.x)), int(std::floor(clip.y)), int(std::ceil(clip.width)),
                      int(std::ceil(clip.height)));
        } else if (scissor) {
            glDisable(GL_SCISSOR_TEST);
        }
        scissor = wantScissor;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texName(tex));
        glBindVertexArray(overlayVao); // texName may upload and bind other state
        glDrawArrays(GL_TRIANGLES, GLint(i * 6), GLsizei((j - i) * 6));
        ++stats().drawCalls;
        stats().triangles += int((j - i) * 2);
        i = j;
    }
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

} // namespace fb
