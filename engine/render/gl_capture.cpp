// Reading back what the player sees.
#include "engine/render/gl_renderer_impl.h"

namespace fb {

using namespace gl;

bool GlRenderer::Impl::readFrame(Image& out) {
    if (width <= 0 || height <= 0 || (!toWindow && !frame.fbo)) return false;
    if (toWindow && !frame.fbo && swapped && !surfaceKeeps) {
        // The window dropped its picture with the swap: draw the last frame again.
        const RenderStats kept = self.m_stats;
        drawFrame();
        self.m_stats = kept;
    }
    out.width = width;
    out.height = height;
    out.pixels.resize(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screenFbo());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // What the player sees is opaque.
    for (size_t k = 3; k < out.pixels.size(); k += 4)
        out.pixels[k] = 255;
    return glGetError() == GL_NO_ERROR;
}

bool GlRenderer::Impl::writeShot(const std::string& path) {
    Image img;
    if (!readFrame(img)) {
        log().error("Screenshot: cannot read the frame for '", path, "'");
        return false;
    }
    if (std::string why; !img.savePng(path, &why)) {
        log().error("Screenshot: cannot write '", path, "': ", why);
        return false;
    }
    log().info("Screenshot: wrote '", path, "' (", img.width, "x", img.height, ")");
    return true;
}

} // namespace fb
