// GPU resources of the GL renderer: programs, meshes, textures, frame and
// shadow targets; set-up and shut-down.
#include "engine/render/gl_renderer_impl.h"

#include "engine/render/gl_program.h"
#include "engine/render/gl_shaders.h"
#include <algorithm>
#include <bit>

namespace fb {

using namespace gl;

namespace {

// Formats without a case of their own fall back to RGBA8, the one format for which ensureTexture
// uploads image pixels.
GLenum glFormat(RenderFormat f) {
    switch (f) {
    case RenderFormat::RGBA16F:
        return GL_RGBA16F;
    case RenderFormat::RGBA32F:
        return GL_RGBA32F;
    default:
        return GL_RGBA8;
    }
}

} // namespace

// Returns 0 on failure, after logging the reason. `err` may be null and is written only on
// failure, so a caller must test the result, not the string.
GLuint GlRenderer::Impl::compile(GLenum type, const std::string& src, const std::string& what,
                                 std::string* err) {
    std::string why;
    GLuint sh = gl::compileStage(type, src, why);
    if (!sh) {
        if (err) *err = why;
        log().error("Renderer: shader '", what, "' does not compile: ", why);
    }
    return sh;
}

// Builds both stages in order and stops at the first that fails, so `err` holds the message of
// that stage alone. The result is 0 on any failure.
GLuint GlRenderer::Impl::link(const std::string& vs, const std::string& fs, const std::string& what,
                              std::string* err) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, what, err);
    GLuint f = v ? compile(GL_FRAGMENT_SHADER, fs, what, err) : 0;
    if (!v || !f) {
        // Only the vertex stage can be left over here: the fragment stage is 0 whenever this
        // branch runs with a valid `v`.
        if (v) glDeleteShader(v);
        return 0;
    }
    std::string why;
    GLuint p = gl::linkStages({v, f}, why);
    if (!p) {
        if (err) *err = why;
        log().error("Renderer: shader '", what, "' does not link: ", why);
    }
    return p;
}

// Caches uniform locations once per program, so drawing needs no lookups by name. A uniform the
// program doesn't use gets -1, which glUniform calls silently ignore. The program is left current.
void GlRenderer::Impl::introspect(Program& pr) {
    GLuint p = pr.id;
    auto loc = [p](const char* n) { return glGetUniformLocation(p, n); };
    pr.viewProj = loc("u_viewProj");
    pr.cameraPos = loc("u_cameraPos");
    pr.ambientSky = loc("u_ambientSky");
    pr.ambientGround = loc("u_ambientGround");
    pr.lightCount = loc("u_lightCount");
    pr.lightPos = loc("u_lightPos");
    pr.lightColor = loc("u_lightColor");
    pr.shadowOn = loc("u_shadowOn");
    pr.shadowSoft = loc("u_shadowSoft");
    pr.shadowMatrix = loc("u_shadowMatrix");
    pr.shadowMap = loc("u_shadowMap");
    pr.shadowParams = loc("u_shadowParams");
    pr.fog = loc("u_fog");
    pr.fogColor = loc("u_fogColor");
    // glUniform1i writes to the current program, so it has to be bound before sampler units are
    // assigned. curProgram mirrors the GL binding and must change with it.
    glUseProgram(p);
    curProgram = p;
    if (pr.shadowMap >= 0) glUniform1i(pr.shadowMap, kShadowUnit);
    GLint count = 0;
    glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
    // Units are handed out to 2D samplers in the order GL lists them and stay fixed for the life
    // of the program.
    int unit = 0;
    pr.material.clear();
    for (GLint i = 0; i < count; ++i) {
        char name[128];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p, GLuint(i), sizeof(name), &len, &size, &type, name);
        // The leading underscore marks a material property. Engine uniforms start with `u_` and
        // were fetched above, so they are skipped here.
        if (len <= 0 || name[0] != '_') continue;
        Uniform u;
        u.name.assign(name, size_t(len));
        // GL reports an array as `_name[0]`. Cutting at the bracket leaves `_name`, which also
        // resolves to the location of the first element.
        if (auto b = u.name.find('['); b != std::string::npos) u.name.resize(b);
        // The index `i` in the list of active uniforms is not a location, so the location needs
        // its own query.
        u.loc = glGetUniformLocation(p, u.name.c_str());
        u.type = type;
        if (type == GL_SAMPLER_2D) {
            // The shadow map's unit is stepped over, as two samplers of different types may not
            // share a unit in one draw. If kShadowUnit were 2, four material samplers would get
            // units 0, 1, 3 and 4.
            u.unit = unit == kShadowUnit ? ++unit : unit;
            ++unit;
            glUniform1i(u.loc, u.unit);
        }
        pr.material.push_back(std::move(u));
    }
}

// Links first and replaces afterwards: when the new source fails, null is returned and a program
// already registered under this name keeps working. On success the old GL program is deleted and
// its map entry erased, so pointers to that entry must not be used again.
Program* GlRenderer::Impl::addProgram(const std::string& name, const std::string& vs, const std::string& fs,
                                      bool fullScreen, std::string* err) {
    GLuint id = link(vs, fs, name, err);
    if (!id) return nullptr;
    auto it = programs.find(name);
    if (it != programs.end()) {
        glDeleteProgram(it->second.id);
        programs.erase(it);
    }
    ++stats().programsBuilt;
    // builtIn, depthProgram and copyProgram keep pointers to these entries, so the container must
    // not move existing entries when others are added.
    Program& pr = programs[name];
    pr.id = id;
    pr.name = name;
    pr.fullScreen = fullScreen;
    introspect(pr);
    return &pr;
}

// Looks up the variant for one combination of lights, shadow and fog, and builds it on a miss.
// Null means the build failed; the slot then stays empty and the next call tries again.
Program* GlRenderer::Impl::builtIn(BuiltIn kind, int dirs, int points, int shadow, int fog) {
    const bool unlit = kind == BuiltIn::Unlit;
    // Clamping keeps the array indices in range and gives directional lights priority over point
    // lights. With a kMaxLights of 4, a request for 3 and 3 becomes 3 and 1. Unlit ignores lights
    // and shadows, so it has just one variant per fog mode.
    dirs = unlit ? 0 : std::clamp(dirs, 0, kMaxLights);
    points = unlit ? 0 : std::clamp(points, 0, kMaxLights - dirs);
    shadow = unlit ? 0 : std::clamp(shadow, 0, 2);
    fog = std::clamp(fog, 0, 3);
    Program*& slot = variants[int(kind)][dirs][points][shadow][fog];
    if (slot) return slot;
    // Each variant is compiled the first time a pass needs it: the lights, the
    // shadow mode and the fog mode are constants, so the light loop unrolls
    // and what a variant does not use costs nothing (a software rasteriser
    // would run both sides of a branch on a uniform).
    static const char* names[] = {"lit", "unlit", "dissolve"};
    // The table above is indexed by BuiltIn, so its order must match the enum. A lit variant with
    // 1 directional light, 2 point lights, shadow 1 and no fog is named `__lit/1+2/1/0` and gets
    // LIGHTS 3.
    std::string name = std::string("__") + names[int(kind)] + "/" + std::to_string(dirs) + "+" +
                       std::to_string(points) + "/" + std::to_string(shadow) + "/" + std::to_string(fog);
    // GLSL ES requires `#version` to come first, and the defines must precede the shared code that
    // tests them. That is why this header is built before any shader text is appended.
    std::string fs = "#version 300 es\n#define LIGHTS " + std::to_string(dirs + points) +
                     "\n#define DIRECTIONAL_LIGHTS " + std::to_string(dirs) + "\n#define SHADOW " +
                     std::to_string(shadow) + "\n#define FOG " + std::to_string(fog) + "\n";
    if (kind == BuiltIn::Dissolve) fs += "#define DISSOLVE 1\n";
    fs += glsl::kFragmentCommon;
    fs += unlit ? glsl::kUnlitFragment : glsl::kLitFragment;
    slot = addProgram(name, glsl::kMeshVertex, fs, false);
    return slot;
}

// Built on first use and registered in `programs`, which owns the GL object; depthProg is just a
// shortcut to the entry.
Program* GlRenderer::Impl::depthProgram() {
    if (!depthProg) depthProg = addProgram("__depth", glsl::kMeshVertex, glsl::kDepthFragment, false);
    return depthProg;
}

Program* GlRenderer::Impl::copyProgram() {
    // The full-screen flag keeps programFor from picking this program for a material, since its
    // vertex stage is not the mesh one.
    if (!copyProg) copyProg = addProgram("__copy", glsl::kFullScreenVertex, glsl::kCopyFragment, true);
    return copyProg;
}

// The overlay program is a bare GL name outside `programs`, so shutdown deletes it separately.
// Callers must check the result before drawing, because overlayProg is 0 after a failure.
bool GlRenderer::Impl::overlayProgram() {
    if (overlayProg) return true;
    overlayProg = link(glsl::kOverlayVertex, glsl::kOverlayFragment, "overlay");
    ++stats().programsBuilt;
    if (!overlayProg) return false;
    overlayScreen = glGetUniformLocation(overlayProg, "u_screen");
    glUseProgram(overlayProg);
    curProgram = overlayProg;
    // The overlay texture is read from unit 0. The value is stored in the program, so setting it
    // once is enough.
    glUniform1i(glGetUniformLocation(overlayProg, "u_tex"), 0);
    return true;
}

// Chooses the program for a material. `lights` is a bit mask, both input and output: built-in
// shaders use it to pick a variant, while a custom program gets it widened to allLights because it
// isn't compiled for a fixed count. The result may be null if a built-in variant fails to build.
Program* GlRenderer::Impl::programFor(const Material& m, bool receiveShadows, uint8_t& lights) {
    const std::string& s = m.shader();
    BuiltIn kind = BuiltIn::Lit;
    // Built-in names are tested before `programs`, so a registered program of the same name is not
    // reached from here. These five share the same two variants families, and `m.lit` decides
    // between them, not the name.
    if (s == "lit" || s == "transparent" || s == "unlit" || s == "additive" || s == "sprite") {
        kind = m.lit ? BuiltIn::Lit : BuiltIn::Unlit;
    } else if (s == "dissolve") {
        kind = BuiltIn::Dissolve;
    } else if (auto it = programs.find(s); it != programs.end() && !it->second.fullScreen) {
        lights = allLights;
        return &it->second;
    } else if (std::find(warnedShaders.begin(), warnedShaders.end(), s) == warnedShaders.end()) {
        // Remembering the name limits the warning to one per shader name instead of one per draw.
        // Full-screen programs also end up here, and `kind` stays Lit whatever `m.lit` says.
        warnedShaders.push_back(s);
        log().warn("Renderer: no shader named '", s, "'; drawing material '", m.name, "' as lit");
    }
    // Yields the SHADOW constant: 0 for none, 1 for hard, 2 for soft. Fog below is numbered
    // likewise, with 0 for off.
    const int shadow = shadowOn && receiveShadows ? (shadowSoft ? 2 : 1) : 0;
    const RenderSettings& rs = self.m_settings;
    const int fog = !rs.fog                              ? 0
                    : rs.fogMode == FogMode::Linear      ? 1
                    : rs.fogMode == FogMode::Exponential ? 2
                                                         : 3;
    // Counts the lights of each type by splitting the mask. With lights 0b0111 and directional
    // 0b0001, this asks for 1 directional and 2 point lights.
    return builtIn(kind, std::popcount(unsigned(lights & directional)),
                   std::popcount(unsigned(lights & ~directional)), shadow, fog);
}

// Frees the queued GPU objects and puts their handles up for reuse. Handles are 1-based indices,
// with 0 meaning none. Stale, out-of-range or repeated handles are skipped, so no handle enters a
// free list twice.
void GlRenderer::Impl::releaseNow() {
    for (auto [kind, handle] : pendingRelease) {
        if (kind == GpuKind::Mesh) {
            if (handle == 0 || handle > meshes.size()) continue;
            MeshRec& r = meshes[handle - 1];
            if (!r.live) continue;
            glDeleteVertexArrays(1, &r.vao);
            glDeleteBuffers(1, &r.vbo);
            glDeleteBuffers(1, &r.ibo);
            // Besides clearing `live`, this resets the recorded buffer sizes. Without it, a
            // dynamic mesh reusing the record could take the glBufferSubData path on a new buffer
            // that has no storage yet.
            r = {};
            freeMeshes.push_back(handle);
        } else {
            if (handle == 0 || handle > textures.size()) continue;
            TexRec& r = textures[handle - 1];
            if (!r.live) continue;
            // Atlas entries refer to textures by handle. They have to go before the handle is
            // reused, or they would match an unrelated texture.
            std::erase_if(atlasEntries, [h = handle](const AtlasEntry& e) { return e.handle == h; });
            freeTexRec(r);
            freeTextures.push_back(handle);
        }
    }
    pendingRelease.clear();
}

// Also drops the framebuffer and depth buffer made by targetFbo, as they are tied to this texture
// and its size. The reset clears `live`, so a caller that keeps the record must set it again.
void GlRenderer::Impl::freeTexRec(TexRec& r) {
    if (r.fbo) glDeleteFramebuffers(1, &r.fbo);
    if (r.depth) glDeleteRenderbuffers(1, &r.depth);
    if (r.tex) glDeleteTextures(1, &r.tex);
    r = {};
}

// The enable flags and divisors are stored in the bound vertex array, so the mesh's array must be
// bound first. A divisor of 1 advances the attribute once per instance instead of once per vertex.
void GlRenderer::Impl::setupInstanceAttribs() {
    // Instance attributes read from the shared instance buffer; pointers are
    // set per draw (the offset changes).
    for (GLuint a = 4; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
}

// Returns the GPU record of a mesh, uploading only when there is none yet or the mesh's version
// has changed. The vertex array stays bound after an upload but is not bound on the early return,
// so callers must bind it themselves.
MeshRec* GlRenderer::Impl::ensureMesh(const Mesh& mesh) {
    GpuSlot& s = mesh.gpu;
    MeshRec* rec = nullptr;
    // A slot counts only if this renderer filled it and its record is still live. The owner test
    // stops a handle from another renderer instance from indexing this one's list.
    if (s.handle && s.owner == id && s.handle <= meshes.size() && meshes[s.handle - 1].live) {
        rec = &meshes[s.handle - 1];
        if (s.version == mesh.version()) return rec;
    } else {
        uint32_t h;
        if (!freeMeshes.empty()) {
            h = freeMeshes.back();
            freeMeshes.pop_back();
        } else {
            meshes.emplace_back();
            h = uint32_t(meshes.size());
        }
        // The record is fetched after emplace_back, when the handle is certain to be within the
        // list.
        rec = &meshes[h - 1];
        rec->live = true;
        glGenVertexArrays(1, &rec->vao);
        glGenBuffers(1, &rec->vbo);
        glGenBuffers(1, &rec->ibo);
        glBindVertexArray(rec->vao);
        // glVertexAttribPointer captures the buffer bound to GL_ARRAY_BUFFER, and the vertex array
        // itself remembers the index buffer. Both must therefore be bound before the attributes
        // are described.
        glBindBuffer(GL_ARRAY_BUFFER, rec->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, rec->ibo);
        const GLsizei st = sizeof(MeshVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, st, (void*)offsetof(MeshVertex, p));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, st, (void*)offsetof(MeshVertex, n));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, st, (void*)offsetof(MeshVertex, uv));
        glEnableVertexAttribArray(3);
        // Normalised bytes: the shader sees 0 to 255 as 0.0 to 1.0.
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, st, (void*)offsetof(MeshVertex, c));
        setupInstanceAttribs();
        s.handle = h;
        s.owner = id;
    }
    // Interleave and upload.
    const size_t nv = mesh.positions.size();
    // An optional array is used only if it has exactly one entry per vertex. Otherwise the
    // defaults below apply to the whole mesh: normal up, UV zero, white.
    const bool hasN = mesh.normals.size() == nv, hasUv = mesh.uvs.size() == nv,
               hasC = mesh.colors.size() == nv;
    meshScratch.resize(nv);
    for (size_t i = 0; i < nv; ++i) {
        MeshVertex& v = meshScratch[i];
        const Vec3& p = mesh.positions[i];
        v.p[0] = p.x, v.p[1] = p.y, v.p[2] = p.z;
        Vec3 n = hasN ? mesh.normals[i] : Vec3{0, 1, 0};
        v.n[0] = n.x, v.n[1] = n.y, v.n[2] = n.z;
        Vec2 uv = hasUv ? mesh.uvs[i] : Vec2{};
        v.uv[0] = uv.x, v.uv[1] = uv.y;
        Color c = hasC ? mesh.colors[i] : Color::white();
        v.c[0] = byte(c.r), v.c[1] = byte(c.g), v.c[2] = byte(c.b), v.c[3] = byte(c.a);
    }
    indexScratch.clear();
    rec->subs.clear();
    for (int sm = 0; sm < mesh.subMeshCount(); ++sm) {
        const auto& t = mesh.triangles(sm);
        // All submeshes share one index buffer, and `first` is counted in indices, not bytes. An
        // index beyond the vertex count is replaced by 0, which keeps the positions of the
        // remaining indices unchanged.
        uint32_t first = uint32_t(indexScratch.size());
        for (uint32_t i : t)
            indexScratch.push_back(i < nv ? i : 0);
        // The draw count is rounded down to whole triangles. With 7 indices it is 6, yet the
        // seventh is still stored, so the next submesh starts at 7.
        rec->subs.push_back({first, uint32_t(t.size() / 3 * 3)});
    }
    const GLenum usage = mesh.dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    // The index buffer binding belongs to the vertex array. Binding the array first makes the
    // GL_ELEMENT_ARRAY_BUFFER calls below reach this mesh's buffer and not another's.
    glBindVertexArray(rec->vao);
    glBindBuffer(GL_ARRAY_BUFFER, rec->vbo);
    size_t vb = nv * sizeof(MeshVertex), ib = indexScratch.size() * sizeof(uint32_t);
    // A dynamic mesh keeps its storage while the data fits. Going from 100 vertices to 80
    // overwrites in place, with vboBytes still recording room for 100; going to 120 reallocates.
    // Static meshes get new storage on each upload. The minimum of 4 bytes avoids a zero-sized
    // buffer for an empty mesh.
    if (vb > rec->vboBytes || !mesh.dynamic) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(std::max<size_t>(vb, 4)), nv ? meshScratch.data() : nullptr,
                     usage);
        rec->vboBytes = vb;
    } else if (vb) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vb), meshScratch.data());
    }
    if (ib > rec->iboBytes || !mesh.dynamic) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(std::max<size_t>(ib, 4)),
                     ib ? indexScratch.data() : nullptr, usage);
        rec->iboBytes = ib;
    } else if (ib) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ib), indexScratch.data());
    }
    s.version = mesh.version();
    return rec;
}

// Works like ensureMesh, with handles and versions. Filter and wrap are also applied here, so a
// change to them reaches GL only once the version differs. An upload leaves the texture bound to
// whichever unit is active.
TexRec* GlRenderer::Impl::ensureTexture(const Texture& t) {
    GpuSlot& s = t.gpu;
    TexRec* rec = nullptr;
    if (s.handle && s.owner == id && s.handle <= textures.size() && textures[s.handle - 1].live) {
        rec = &textures[s.handle - 1];
        if (s.version == t.version()) return rec;
    } else {
        uint32_t h;
        if (!freeTextures.empty()) {
            h = freeTextures.back();
            freeTextures.pop_back();
        } else {
            textures.emplace_back();
            h = uint32_t(textures.size());
        }
        rec = &textures[h - 1];
        rec->live = true;
        s.handle = h;
        s.owner = id;
    }
    const int w = t.width(), h = t.height();
    // GL storage can't have a zero size. The version is still recorded, so the texture is not
    // examined again until it changes; texName substitutes white if no GL texture exists.
    if (w <= 0 || h <= 0) {
        s.version = t.version();
        return rec;
    }
    auto* rt = dynamic_cast<const RenderTexture*>(&t);
    const GLenum fmt = rt ? glFormat(rt->format) : GL_RGBA8;
    int levels = 1;
    // Counts the full mip chain down to 1x1. For 256x64 the larger side gives 9 levels: 256 >> 8
    // is 1 and 256 >> 9 is 0. Render textures keep a single level.
    if (!rt && t.filter == TextureFilter::Mipmap)
        while ((std::max(w, h) >> levels) > 0)
            ++levels;
    // glTexStorage2D storage is immutable, so a new size, format or level count needs a new
    // texture name. The old contents and any framebuffer are lost, and targetFbo makes a new one
    // on demand.
    if (!rec->tex || rec->w != w || rec->h != h || rec->format != fmt || rec->levels != levels) {
        freeTexRec(*rec);
        rec->live = true;
        glGenTextures(1, &rec->tex);
        glBindTexture(GL_TEXTURE_2D, rec->tex);
        glTexStorage2D(GL_TEXTURE_2D, levels, fmt, w, h);
        rec->w = w, rec->h = h, rec->format = fmt, rec->levels = levels;
    }
    glBindTexture(GL_TEXTURE_2D, rec->tex);
    const Image& img = t.image();
    // Uploads only when the image covers the whole texture at four bytes per pixel; 64x32 needs
    // 8192. With a shorter or empty image, the existing contents are left as they are.
    if (!img.empty() && img.pixels.size() >= size_t(w) * size_t(h) * 4 && fmt == GL_RGBA8) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
        if (levels > 1) glGenerateMipmap(GL_TEXTURE_2D);
    }
    const bool floatNoFilter = fmt == GL_RGBA32F; // not filterable in ES
    GLint minF = t.filter == TextureFilter::Nearest || floatNoFilter ? GL_NEAREST
                 : levels > 1                                        ? GL_LINEAR_MIPMAP_LINEAR
                                                                     : GL_LINEAR;
    GLint magF = t.filter == TextureFilter::Nearest || floatNoFilter ? GL_NEAREST : GL_LINEAR;
    GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magF);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // gpuHandle is the GL texture name, whereas the slot's handle is an index into `textures`.
    t.gpuHandle = rec->tex;
    t.gpuVersion = t.version();
    s.version = t.version();
    return rec;
}

// Falls back to the 1x1 white texture when there is no texture or it has no storage, so a sampler
// reads opaque white.
GLuint GlRenderer::Impl::texName(const Texture* t) {
    if (!t) return white;
    TexRec* r = ensureTexture(*t);
    return r && r->tex ? r->tex : white;
}

/// Framebuffer drawing into texture `t` (created on first use).
GLuint GlRenderer::Impl::targetFbo(const Texture& t) {
    // ensureTexture has to come first: it may recreate the texture and drop the old framebuffer. A
    // result of 0 means the texture has no storage, and 0 is also GL's name for the default
    // framebuffer, so callers must test for it.
    TexRec* r = ensureTexture(t);
    if (!r || !r->tex) return 0;
    if (!r->fbo) {
        auto* rt = dynamic_cast<const RenderTexture*>(&t);
        glGenFramebuffers(1, &r->fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, r->fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, r->tex, 0);
        // A plain texture gets a depth and stencil buffer too; only a render texture can opt out.
        if (!rt || rt->depth) {
            glGenRenderbuffers(1, &r->depth);
            glBindRenderbuffer(GL_RENDERBUFFER, r->depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, r->w, r->h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, r->depth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            log().error("Renderer: render texture '", t.name, "' (", r->w, "x", r->h, ") is not drawable");
    }
    return r->fbo;
}

// The target's fields tell which kind of GL object each name is: with samples the colour is a
// renderbuffer, without it is a texture. `samples` must therefore still hold its old value here.
// Depth is a texture only for `shadow`, recognised by its address.
void GlRenderer::Impl::freeTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.samples > 0) {
        if (t.color) glDeleteRenderbuffers(1, &t.color);
    } else if (t.color) {
        glDeleteTextures(1, &t.color);
    }
    if (t.depth) {
        if (&t == &shadow)
            glDeleteTextures(1, &t.depth);
        else
            glDeleteRenderbuffers(1, &t.depth);
    }
    t = {};
}

// Replaces the target with one of the given size; 0 samples gives a colour texture that can be
// sampled. The new framebuffer stays bound.
void GlRenderer::Impl::makeTarget(Target& t, int w, int h, int samples) {
    freeTarget(t);
    t.w = w, t.h = h, t.samples = samples;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    if (samples > 0) {
        glGenRenderbuffers(1, &t.color);
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    } else {
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    }
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log().error("Renderer: frame target ", w, "x", h, " (", samples, " samples) is incomplete");
    // New storage has undefined contents, so it is cleared at once. glClear obeys the depth mask,
    // which must be on for depth to be cleared, and curDepthWrite has to follow the GL state.
    glDepthMask(GL_TRUE);
    curDepthWrite = 1;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// A size of 0 or less only frees the map. In both cases shadowValid is dropped, because whatever
// was rendered before is gone.
void GlRenderer::Impl::makeShadowTarget(int size) {
    freeTarget(shadow);
    shadowValid = false;
    shadowSize = size;
    if (size <= 0) return;
    shadow.w = shadow.h = size;
    glGenTextures(1, &shadow.depth);
    glBindTexture(GL_TEXTURE_2D, shadow.depth);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, size, size);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns whether the reference depth is at or below the stored
    // one, and linear filtering blends those results. ES does not allow linear filtering of a
    // depth texture without it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadow.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow.depth, 0);
    // There is no colour attachment, so colour output and reads are switched off for this
    // framebuffer.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log().error("Renderer: shadow map ", size, " is incomplete");
}

// Multisampling is used only at the top quality level, on a hardware GPU that supports at least 4
// samples; 0 means none.
int GlRenderer::Impl::samplesAt(int q) const { return q >= 2 && !software && maxSamples >= 4 ? 4 : 0; }

// Level 0 has no shadows, level 1 uses 1024 and level 2 uses 2048, except that a software
// rasteriser stays at 1024.
int GlRenderer::Impl::shadowSizeAt(int q) const {
    if (q <= 0) return 0;
    return q == 1 || software ? 1024 : 2048;
}

// Brings the targets in line with the screen's size and quality. Targets that already match are
// kept, so repeated calls without a change allocate nothing.
void GlRenderer::Impl::updateTargets() {
    Screen& scr = engine.screen();
    // A window may report a size of 0, for which no storage can be made, so the minimum is 1x1.
    const int w = std::max(1, scr.width), h = std::max(1, scr.height);
    const int q = std::clamp(scr.qualityLevel, 0, 2);
    const int samples = resolveFailed ? 0 : samplesAt(q);
    width = w, height = h;
    // When the output goes straight to the window, no frame texture is needed and an existing one
    // is released.
    if (!toWindow || (samples > 0 && resolveFailed)) {
        if (frame.w != w || frame.h != h || !frame.fbo) makeTarget(frame, w, h, 0);
    } else if (frame.fbo) {
        freeTarget(frame);
    }
    if (samples > 0 && (msaa.w != w || msaa.h != h || msaa.samples != samples))
        makeTarget(msaa, w, h, samples);
    if (samples == 0 && msaa.fbo) freeTarget(msaa);
    // The shadow map is made by the first pass that needs it; a level without shadows frees it.
    if (q == 0 && shadow.depth) makeShadowTarget(0);
    quality = q;
}

// Needs a current GL context. Capabilities are read first because updateTargets, called last,
// relies on maxSamples and `software`.
void GlRenderer::Impl::init() {
    // glGetString can return null, and building a std::string from a null pointer is undefined.
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    version = v ? v : "";
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string name = gpu ? gpu : "";
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Lowercasing the renderer name makes this match independent of case. The flag lowers the
    // shadow size and turns multisampling off.
    for (const char* soft : {"llvmpipe", "softpipe", "swiftshader", "software"})
        software |= name.find(soft) != std::string::npos;
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    const uint8_t px[4] = {255, 255, 255, 255};
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 1, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceVbo);
    // Sprite quads.
    glGenVertexArrays(1, &quadVao);
    glGenBuffers(1, &quadVbo);
    glGenBuffers(1, &quadIbo);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    const GLsizei qs = sizeof(QuadVertex);
    // Locations match the mesh layout, with 1, the normal, left disabled: sprites carry no
    // normals, so a shader reading it gets the constant attribute value.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, qs, (void*)offsetof(QuadVertex, p));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, qs, (void*)offsetof(QuadVertex, uv));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, qs, (void*)offsetof(QuadVertex, c));
    // Overlay.
    glGenVertexArrays(1, &overlayVao);
    glGenBuffers(1, &overlayVbo);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    const GLsizei os = sizeof(OverlayVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, os, (void*)offsetof(OverlayVertex, p));
    // Here location 1 is a single float, the overlay's mode, so this vertex array fits only the
    // overlay program and not the mesh shaders.
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, os, (void*)offsetof(OverlayVertex, mode));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, os, (void*)offsetof(OverlayVertex, uv));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, os, (void*)offsetof(OverlayVertex, c));
    // Unbinding keeps later index buffer bindings from being recorded in the overlay's vertex
    // array.
    glBindVertexArray(0);
    glFrontFace(GL_CW); // left-handed meshes: clockwise seen from the front
    items.reserve(1024);
    blended.reserve(256);
    casters.reserve(1024);
    itemMatrices.reserve(2048);
    inst.reserve(4096);
    quads.reserve(1024);
    batches.reserve(512);
    overlayVerts.reserve(2048 * 6);
    overlayBatches.reserve(64);
    atlasEntries.reserve(64);
    updateTargets();
}

// Must run while the GL context is still current. Queued releases go first, which marks their
// records as not live, so the loops below don't delete them a second time.
void GlRenderer::Impl::shutdown() {
    releaseNow();
    for (auto& r : meshes)
        if (r.live) {
            glDeleteVertexArrays(1, &r.vao);
            glDeleteBuffers(1, &r.vbo);
            glDeleteBuffers(1, &r.ibo);
        }
    for (auto& r : textures)
        if (r.live) freeTexRec(r);
    if (atlasTex) glDeleteTextures(1, &atlasTex);
    // This covers the built-in variants and the depth and copy programs, whose pointers refer to
    // entries of this map.
    for (auto& [n, p] : programs)
        glDeleteProgram(p.id);
    if (overlayProg) glDeleteProgram(overlayProg);
    freeTarget(frame);
    freeTarget(msaa);
    freeTarget(shadow);
    GLuint vaos[3] = {emptyVao, quadVao, overlayVao};
    // GL ignores names that are 0, so these arrays need no checks.
    glDeleteVertexArrays(3, vaos);
    GLuint bufs[4] = {instanceVbo, quadVbo, quadIbo, overlayVbo};
    glDeleteBuffers(4, bufs);
    glDeleteTextures(1, &white);
}

} // namespace fb
