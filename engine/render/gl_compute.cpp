// Compute shaders and storage buffers on OpenGL ES 3.1+.
#include "engine/render/gl_renderer.h"

#include "engine/render/gl_program.h"

#include <GLES3/gl32.h>
#include <algorithm>
#include <cstring>
#include <vector>

namespace fb {

namespace {

// Runs compute shaders and their storage buffers for the renderer. Buffers, images and textures
// set on a shader are only recorded, as GL names, and dispatch binds them right before the work
// starts; plain uniforms go straight into the program, which keeps them between dispatches. The
// recorded names are not owned, so a buffer or texture must outlive the dispatches that use it.
// Objects are made through the two GlRenderer factory methods at the end, which return null where
// compute is unsupported.
class GlBuffer final : public GpuBuffer {
  public:
    GlBuffer(size_t count, size_t stride) {
        m_count = count;
        m_stride = stride;
        glGenBuffers(1, &m_id);
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, m_id);
        // The store is allocated without contents, so what it holds is undefined until setData or
        // a shader writes it. At least 4 bytes are asked for, so an empty buffer still has storage
        // to bind.
        glBufferData(GL_SHADER_STORAGE_BUFFER, GLsizeiptr(std::max<size_t>(sizeBytes(), 4)), nullptr,
                     GL_DYNAMIC_DRAW);
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    }
    ~GlBuffer() override { glDeleteBuffers(1, &m_id); }

    void setData(const void* data, size_t bytes, size_t offset) override {
        if (offset >= sizeBytes()) return;
        // A write that reaches past the end is cut to what fits: with 64 bytes of storage, offset
        // 48 and 32 bytes given, 16 are written.
        bytes = std::min(bytes, sizeBytes() - offset);
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, m_id);
        glBufferSubData(GL_SHADER_STORAGE_BUFFER, GLintptr(offset), GLsizeiptr(bytes), data);
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    }

    bool getData(void* out, size_t bytes, size_t offset) const override {
        // A range that reaches past the end is refused, not cut as in setData. GL reports an error
        // for mapping an empty range, so zero bytes fail here first.
        if (offset + bytes > sizeBytes() || bytes == 0) return false;
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, m_id);
        // Mapping for reading waits until the GPU has finished writing the buffer, so a call right
        // after a dispatch can stall.
        void* p =
            glMapBufferRange(GL_SHADER_STORAGE_BUFFER, GLintptr(offset), GLsizeiptr(bytes), GL_MAP_READ_BIT);
        bool ok = p != nullptr;
        if (ok) std::memcpy(out, p, bytes);
        glUnmapBuffer(GL_SHADER_STORAGE_BUFFER);
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
        return ok;
    }

    uint32_t handle() const override { return m_id; }

  private:
    GLuint m_id = 0;
};

class GlCompute final : public ComputeShader {
  public:
    // A failed compile or link leaves m_program at 0. The object still exists, but valid() is
    // false, the uniform setters do nothing and dispatch returns false.
    GlCompute(GlRenderer& r, const std::string& src) : m_renderer(r) {
        GLuint sh = gl::compileStage(GL_COMPUTE_SHADER, src, m_error);
        if (!sh) {
            r.engine().log().error("Compute shader does not compile: ", m_error);
            return;
        }
        m_program = gl::linkStages({sh}, m_error);
        if (!m_program) r.engine().log().error("Compute shader does not link: ", m_error);
    }
    ~GlCompute() override {
        if (m_program) glDeleteProgram(m_program);
    }

    bool valid() const override { return m_program != 0; }

    void setBuffer(int binding, GpuBuffer& b) override { put(m_buffers, {binding, b.handle()}); }

    void setImage(int unit, Texture& t, ImageAccess access) override {
        GLuint name = m_renderer.textureName(t);
        GLenum acc = access == ImageAccess::Read    ? GL_READ_ONLY
                     : access == ImageAccess::Write ? GL_WRITE_ONLY
                                                    : GL_READ_WRITE;
        // The format passed to glBindImageTexture has to agree with the one the shader declares
        // for the image. Only render textures can be something other than RGBA8 here.
        GLenum fmt = GL_RGBA8;
        if (auto* rt = dynamic_cast<RenderTexture*>(&t))
            fmt = rt->format == RenderFormat::RGBA16F   ? GL_RGBA16F
                  : rt->format == RenderFormat::RGBA32F ? GL_RGBA32F
                                                        : GL_RGBA8;
        for (auto& i : m_images)
            if (i.unit == unit) {
                i = {unit, name, acc, fmt};
                return;
            }
        m_images.push_back({unit, name, acc, fmt});
    }

    void setTexture(std::string_view name, Texture& t) override {
        GLint loc = location(name);
        if (loc < 0) return;
        GLuint tex = m_renderer.textureName(t);
        for (auto& s : m_samplers)
            if (s.loc == loc) {
                s.tex = tex;
                return;
            }
        m_samplers.push_back({loc, tex});
    }

    void setFloat(std::string_view name, float v) override {
        if (GLint l = use(name); l >= 0) glUniform1f(l, v);
    }
    void setInt(std::string_view name, int v) override {
        if (GLint l = use(name); l >= 0) glUniform1i(l, v);
    }
    void setVector(std::string_view name, Vec4 v) override {
        if (GLint l = use(name); l >= 0) glUniform4f(l, v.x, v.y, v.z, v.w);
    }
    void setMatrix(std::string_view name, const Mat4& m) override {
        if (GLint l = use(name); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, m.data());
    }

    bool dispatch(int gx, int gy, int gz) override {
        // Group counts become unsigned below, where a negative one would turn into a huge number.
        if (!m_program || gx <= 0 || gy <= 0 || gz <= 0) return false;
        glUseProgram(m_program);
        for (auto [binding, buf] : m_buffers)
            glBindBufferBase(GL_SHADER_STORAGE_BUFFER, GLuint(binding), buf);
        for (auto& i : m_images)
            glBindImageTexture(GLuint(i.unit), i.tex, 0, GL_FALSE, 0, i.access, i.format);
        // Texture units are given out afresh at each dispatch, in list order from 0, so two
        // samplers get units 0 and 1.
        int unit = 0;
        for (auto& s : m_samplers) {
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, s.tex);
            glUniform1i(s.loc, unit++);
        }
        glActiveTexture(GL_TEXTURE0);
        glDispatchCompute(GLuint(gx), GLuint(gy), GLuint(gz));
        // Makes the shader's writes visible to whatever reads them next, be it a draw, another
        // dispatch or a mapping. Without it those could see old data.
        glMemoryBarrier(GL_ALL_BARRIER_BITS);
        glUseProgram(0);
        return true;
    }

  private:
    struct Image {
        int unit;
        GLuint tex;
        GLenum access, format;
    };
    struct Sampler {
        GLint loc;
        GLuint tex;
    };
    // Replaces the entry with the same binding or appends one, so a binding occurs once and the
    // last buffer set for it wins.
    static void put(std::vector<std::pair<int, GLuint>>& v, std::pair<int, GLuint> e) {
        for (auto& x : v)
            if (x.first == e.first) {
                x = e;
                return;
            }
        v.push_back(e);
    }
    GLint location(std::string_view name) {
        // A name on the stack: setting uniforms every frame allocates nothing.
        char n[128];
        // 127 characters are the longest name that fits with its terminator; longer ones count as
        // not found, like names the program does not use.
        if (!m_program || name.size() >= sizeof n) return -1;
        std::memcpy(n, name.data(), name.size());
        n[name.size()] = '\0';
        return glGetUniformLocation(m_program, n);
    }
    /// Uniform values belong to the program: bind it to set them.
    GLint use(std::string_view name) {
        GLint l = location(name);
        if (l >= 0) glUseProgram(m_program);
        return l;
    }

    GlRenderer& m_renderer;
    GLuint m_program = 0;
    std::vector<std::pair<int, GLuint>> m_buffers;
    std::vector<Image> m_images;
    std::vector<Sampler> m_samplers;
};

} // namespace

std::shared_ptr<ComputeShader> GlRenderer::createComputeShader(const std::string& source) {
    if (!computeSupported()) {
        m_engine.log().warn("Compute shaders unsupported on ", glVersion());
        return nullptr;
    }
    // Null means no compute support. A source that does not compile still gives an object, so
    // callers also need valid().
    return std::make_shared<GlCompute>(*this, source);
}

std::shared_ptr<GpuBuffer> GlRenderer::createBuffer(size_t count, size_t stride) {
    if (!computeSupported()) return nullptr;
    return std::make_shared<GlBuffer>(count, stride);
}

} // namespace fb
