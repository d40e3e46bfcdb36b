#include "engine/render/gl_renderer.h"

#include "engine/core/camera.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/window.h"

#include <GLES3/gl32.h>
#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

namespace fb {

namespace {

constexpr int kShadowUnit = 7;
constexpr GLuint kInstanceStride = 80; // mat4 + colour

struct Instance {
    float m[16];
    float c[4];
};
static_assert(sizeof(Instance) == kInstanceStride);

struct MeshVertex {
    float p[3];
    float n[3];
    float uv[2];
    uint8_t c[4];
};
static_assert(sizeof(MeshVertex) == 36);

struct QuadVertex { // sprites (pos 3) and overlay (pos 2 + mode)
    float p[3];
    float uv[2];
    uint8_t c[4];
};

uint8_t byte(float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); }

std::map<uint32_t, GlRenderer::Impl*>& liveRenderers() {
    static std::map<uint32_t, GlRenderer::Impl*> r;
    return r;
}
uint32_t s_nextRendererId = 1;

struct Uniform {
    std::string name;
    GLint loc = -1;
    GLenum type = 0;
    int unit = -1; // samplers
};

struct Program {
    GLuint id = 0;
    std::string name;
    bool fullScreen = false;
    bool custom = false;
    GLint viewProj = -1, cameraPos = -1, ambientSky = -1, ambientGround = -1, lightCount = -1, lightPos = -1,
          lightColor = -1, shadowOn = -1, shadowSoft = -1, shadowMatrix = -1, shadowMap = -1,
          shadowParams = -1, fog = -1, fogColor = -1;
    std::vector<Uniform> material; // uniforms whose names start with '_'
    uint64_t passStamp = 0;
};

struct MeshRec {
    GLuint vao = 0, vbo = 0, ibo = 0;
    size_t vboBytes = 0, iboBytes = 0;
    std::vector<std::pair<uint32_t, uint32_t>> subs; // first index, count
    bool live = false;
};

struct TexRec {
    GLuint tex = 0, fbo = 0, depth = 0;
    int w = 0, h = 0, levels = 1;
    GLenum format = GL_RGBA8;
    bool live = false;
};

struct Target {
    GLuint fbo = 0, color = 0, depth = 0; // colour: texture (single sample) or renderbuffer (MSAA)
    int w = 0, h = 0, samples = 0;
};

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Program* program = nullptr;
    const SpriteRenderer* sprite = nullptr;
    int subMesh = 0;
    uint32_t first = 0, count = 1; // instances in the source array
    int source = 0;                // 0: m_itemMatrices, 1: queued draws
    int colorFirst = -1;
    int queue = 2000;
    int sortingOrder = 0;
    float distance = 0;
    uint32_t order = 0; // submission order: ties sort stably without std::stable_sort's buffer
    bool receiveShadows = true;
};

struct Batch {
    size_t firstItem = 0, itemCount = 0;
    uint32_t instFirst = 0, instCount = 0;
    uint32_t spriteFirst = 0, spriteCount = 0; // quads in the sprite stream
};

struct Plane {
    Vec3 n;
    float d;
};

void frustumPlanes(const Mat4& vp, Plane out[6]) {
    Vec4 r0 = vp.row(0), r1 = vp.row(1), r2 = vp.row(2), r3 = vp.row(3);
    Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        Vec3 n = p[i].xyz();
        float l = n.length();
        out[i] = l > 0 ? Plane{n / l, p[i].w / l} : Plane{{0, 0, 0}, 1};
    }
}

bool sphereVisible(const Plane planes[6], Vec3 c, float r) {
    for (int i = 0; i < 6; ++i)
        if (Vec3::dot(planes[i].n, c) + planes[i].d < -r) return false;
    return true;
}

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

std::string withPrelude(const std::string& src, const char* defines = "") {
    if (src.rfind("#version", 0) == 0) return src;
    return std::string("#version 300 es\n") + defines + "precision highp float;\n" + src;
}

} // namespace

// ====================================================================== Impl
struct GlRenderer::Impl {
    GlRenderer& self;
    Engine& engine;
    uint32_t id;
    std::string version;
    int major = 3, minor = 0;
    int maxSamples = 0;

    std::map<std::string, Program, std::less<>> programs;
    Program* lit = nullptr;
    Program* unlit = nullptr;
    Program* dissolve = nullptr;
    Program* depthProg = nullptr;
    Program* copy = nullptr;
    GLuint overlayProg = 0;
    GLint overlayScreen = -1, overlayTex = -1;
    std::vector<std::string> warnedShaders;

    std::vector<MeshRec> meshes;
    std::vector<uint32_t> freeMeshes;
    std::vector<TexRec> textures;
    std::vector<uint32_t> freeTextures;
    std::vector<std::pair<GpuKind, uint32_t>> pendingRelease;

    GLuint white = 0;
    GLuint emptyVao = 0;
    GLuint instanceVbo = 0;
    size_t instanceBytes = 0;
    GLuint quadVao = 0, quadVbo = 0, quadIbo = 0;
    size_t quadVboBytes = 0, quadIndexQuads = 0;
    GLuint overlayVao = 0, overlayVbo = 0;
    size_t overlayVboBytes = 0;

    Target frame, msaa, shadow;
    int shadowSize = 0;
    int quality = -1;

    MaterialPtr defaultLit = Material::make("lit");
    MaterialPtr defaultSprite = Material::make("sprite");

    // Per-frame scratch, kept between frames.
    std::vector<Camera*> cameras;
    std::vector<DrawItem> items, blended, casters;
    std::vector<Mat4> itemMatrices;
    std::vector<Batch> batches;
    std::vector<Instance> inst;
    std::vector<QuadVertex> quads;
    struct OverlayVertex {
        float p[2];
        float mode;
        float uv[2];
        uint8_t c[4];
    };
    std::vector<OverlayVertex> overlayVerts;
    std::vector<MeshVertex> meshScratch;
    std::vector<uint32_t> indexScratch;
    std::vector<std::string> pendingShots;
    bool inFrame = false;
    bool dead = false; // GPU objects freed (context gone)
    uint64_t passStamp = 1;

    // Light set-up of the pass being drawn.
    int lightCount = 0;
    float lightPos[16] = {}, lightColor[16] = {};
    bool shadowOn = false, shadowSoft = false;
    Mat4 shadowMatrix;
    float shadowParams[4] = {};
    Mat4 viewProj;
    Vec3 cameraPos;

    // Cached GL state.
    int curBlend = -1, curCull = -1, curDepthWrite = -1, curDepthTest = -1;
    GLuint curProgram = 0;
    const Material* curMaterial = nullptr;
    uint64_t curMaterialVersion = 0;

    Impl(GlRenderer& s, Engine& e) : self(s), engine(e), id(s_nextRendererId++) {}

    Log& log() { return engine.log(); }
    RenderStats& stats() { return self.m_stats; }

    // ------------------------------------------------------------ shaders
    GLuint compile(GLenum type, const std::string& src, const std::string& what, std::string* err) {
        std::string why;
        GLuint sh = gl::compileStage(type, src, why);
        if (!sh) {
            if (err) *err = why;
            log().error("Renderer: shader '", what, "' does not compile: ", why);
        }
        return sh;
    }

    GLuint link(const std::string& vs, const std::string& fs, const std::string& what,
                std::string* err = nullptr) {
        GLuint v = compile(GL_VERTEX_SHADER, vs, what, err);
        GLuint f = v ? compile(GL_FRAGMENT_SHADER, fs, what, err) : 0;
        if (!v || !f) {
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

    void introspect(Program& pr) {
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
        glUseProgram(p);
        curProgram = p;
        if (pr.shadowMap >= 0) glUniform1i(pr.shadowMap, kShadowUnit);
        GLint count = 0;
        glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
        int unit = 0;
        pr.material.clear();
        for (GLint i = 0; i < count; ++i) {
            char name[128];
            GLsizei len = 0;
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(p, GLuint(i), sizeof(name), &len, &size, &type, name);
            if (len <= 0 || name[0] != '_') continue;
            Uniform u;
            u.name.assign(name, size_t(len));
            if (auto b = u.name.find('['); b != std::string::npos) u.name.resize(b);
            u.loc = glGetUniformLocation(p, u.name.c_str());
            u.type = type;
            if (type == GL_SAMPLER_2D) {
                u.unit = unit == kShadowUnit ? ++unit : unit;
                ++unit;
                glUniform1i(u.loc, u.unit);
            }
            pr.material.push_back(std::move(u));
        }
    }

    Program* addProgram(const std::string& name, const std::string& vs, const std::string& fs,
                        bool fullScreen, std::string* err = nullptr) {
        GLuint id = link(vs, fs, name, err);
        if (!id) return nullptr;
        auto it = programs.find(name);
        if (it != programs.end()) {
            glDeleteProgram(it->second.id);
            programs.erase(it);
        }
        Program& pr = programs[name];
        pr.id = id;
        pr.name = name;
        pr.fullScreen = fullScreen;
        introspect(pr);
        return &pr;
    }

    void buildPrograms() {
        std::string common = glsl::kFragmentCommon;
        lit = addProgram("lit", glsl::kMeshVertex,
                         std::string("#version 300 es\n") + common + glsl::kLitFragment, false);
        unlit = addProgram("unlit", glsl::kMeshVertex,
                           std::string("#version 300 es\n") + common + glsl::kUnlitFragment, false);
        dissolve = addProgram(
            "dissolve", glsl::kMeshVertex,
            std::string("#version 300 es\n#define DISSOLVE 1\n") + common + glsl::kLitFragment, false);
        depthProg = addProgram("__depth", glsl::kMeshVertex, glsl::kDepthFragment, false);
        copy = addProgram("__copy", glsl::kFullScreenVertex, glsl::kCopyFragment, true);
        overlayProg = link(glsl::kOverlayVertex, glsl::kOverlayFragment, "overlay");
        overlayScreen = glGetUniformLocation(overlayProg, "u_screen");
        overlayTex = glGetUniformLocation(overlayProg, "u_tex");
    }

    Program* programFor(const Material& m) {
        const std::string& s = m.shader();
        if (s == "lit" || s == "transparent") return m.lit ? lit : unlit;
        if (s == "unlit" || s == "additive" || s == "sprite") return m.lit ? lit : unlit;
        if (s == "dissolve") return dissolve;
        auto it = programs.find(s);
        if (it != programs.end() && !it->second.fullScreen) return &it->second;
        if (std::find(warnedShaders.begin(), warnedShaders.end(), s) == warnedShaders.end()) {
            warnedShaders.push_back(s);
            log().warn("Renderer: no shader named '", s, "'; drawing material '", m.name, "' as lit");
        }
        return lit;
    }

    // ------------------------------------------------------------ resources
    void releaseNow() {
        for (auto [kind, handle] : pendingRelease) {
            if (kind == GpuKind::Mesh) {
                if (handle == 0 || handle > meshes.size()) continue;
                MeshRec& r = meshes[handle - 1];
                if (!r.live) continue;
                glDeleteVertexArrays(1, &r.vao);
                glDeleteBuffers(1, &r.vbo);
                glDeleteBuffers(1, &r.ibo);
                r = {};
                freeMeshes.push_back(handle);
            } else {
                if (handle == 0 || handle > textures.size()) continue;
                TexRec& r = textures[handle - 1];
                if (!r.live) continue;
                freeTexRec(r);
                freeTextures.push_back(handle);
            }
        }
        pendingRelease.clear();
    }

    void freeTexRec(TexRec& r) {
        if (r.fbo) glDeleteFramebuffers(1, &r.fbo);
        if (r.depth) glDeleteRenderbuffers(1, &r.depth);
        if (r.tex) glDeleteTextures(1, &r.tex);
        r = {};
    }

    void setupInstanceAttribs() {
        // Instance attributes read from the shared instance buffer; pointers are
        // set per draw (the offset changes).
        for (GLuint a = 4; a <= 8; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }

    MeshRec* ensureMesh(const Mesh& mesh) {
        GpuSlot& s = mesh.gpu;
        MeshRec* rec = nullptr;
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
            rec = &meshes[h - 1];
            rec->live = true;
            glGenVertexArrays(1, &rec->vao);
            glGenBuffers(1, &rec->vbo);
            glGenBuffers(1, &rec->ibo);
            glBindVertexArray(rec->vao);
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
            glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, st, (void*)offsetof(MeshVertex, c));
            setupInstanceAttribs();
            s.handle = h;
            s.owner = id;
        }
        // Interleave and upload.
        const size_t nv = mesh.positions.size();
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
            uint32_t first = uint32_t(indexScratch.size());
            for (uint32_t i : t)
                indexScratch.push_back(i < nv ? i : 0);
            rec->subs.push_back({first, uint32_t(t.size() / 3 * 3)});
        }
        const GLenum usage = mesh.dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
        glBindVertexArray(rec->vao);
        glBindBuffer(GL_ARRAY_BUFFER, rec->vbo);
        size_t vb = nv * sizeof(MeshVertex), ib = indexScratch.size() * sizeof(uint32_t);
        if (vb > rec->vboBytes || !mesh.dynamic) {
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(std::max<size_t>(vb, 4)),
                         nv ? meshScratch.data() : nullptr, usage);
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

    TexRec* ensureTexture(const Texture& t) {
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
        if (w <= 0 || h <= 0) {
            s.version = t.version();
            return rec;
        }
        auto* rt = dynamic_cast<const RenderTexture*>(&t);
        const GLenum fmt = rt ? glFormat(rt->format) : GL_RGBA8;
        int levels = 1;
        if (!rt && t.filter == TextureFilter::Mipmap)
            while ((std::max(w, h) >> levels) > 0)
                ++levels;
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
        t.gpuHandle = rec->tex;
        t.gpuVersion = t.version();
        s.version = t.version();
        return rec;
    }

    GLuint texName(const Texture* t) {
        if (!t) return white;
        TexRec* r = ensureTexture(*t);
        return r && r->tex ? r->tex : white;
    }

    /// Framebuffer drawing into texture `t` (created on first use).
    GLuint targetFbo(const Texture& t) {
        TexRec* r = ensureTexture(t);
        if (!r || !r->tex) return 0;
        if (!r->fbo) {
            auto* rt = dynamic_cast<const RenderTexture*>(&t);
            glGenFramebuffers(1, &r->fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, r->fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, r->tex, 0);
            if (!rt || rt->depth) {
                glGenRenderbuffers(1, &r->depth);
                glBindRenderbuffer(GL_RENDERBUFFER, r->depth);
                glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, r->w, r->h);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                          r->depth);
            }
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                log().error("Renderer: render texture '", t.name, "' (", r->w, "x", r->h,
                            ") is not drawable");
        }
        return r->fbo;
    }

    // ------------------------------------------------------------ targets
    void freeTarget(Target& t) {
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

    void makeTarget(Target& t, int w, int h, int samples) {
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
        glDepthMask(GL_TRUE);
        curDepthWrite = 1;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    void makeShadowTarget(int size) {
        freeTarget(shadow);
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
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadow.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow.depth, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            log().error("Renderer: shadow map ", size, " is incomplete");
    }

    void updateTargets() {
        Screen& scr = engine.screen();
        const int w = std::max(1, scr.width), h = std::max(1, scr.height);
        const int q = std::clamp(scr.qualityLevel, 0, 2);
        const int samples = q >= 2 && maxSamples >= 4 ? 4 : 0;
        if (frame.w != w || frame.h != h || !frame.fbo) makeTarget(frame, w, h, 0);
        if (samples > 0 && (msaa.w != w || msaa.h != h || msaa.samples != samples))
            makeTarget(msaa, w, h, samples);
        if (samples == 0 && msaa.fbo) freeTarget(msaa);
        const int want = q == 0 ? 0 : q == 1 ? 1024 : 2048;
        if (want != shadowSize) makeShadowTarget(want);
        quality = q;
    }

    GLuint sceneFbo() const { return msaa.fbo ? msaa.fbo : frame.fbo; }

    // ------------------------------------------------------------ state
    void resetStateCache() {
        curBlend = curCull = curDepthWrite = curDepthTest = -1;
        curProgram = 0;
        curMaterial = nullptr;
    }
    void setBlend(BlendMode b) {
        if (curBlend == int(b)) return;
        curBlend = int(b);
        if (b == BlendMode::Opaque) {
            glDisable(GL_BLEND);
            return;
        }
        glEnable(GL_BLEND);
        switch (b) {
        case BlendMode::Alpha:
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case BlendMode::Premultiplied:
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        default:
            break;
        }
    }
    void setCull(CullMode c) {
        if (curCull == int(c)) return;
        curCull = int(c);
        if (c == CullMode::Off) {
            glDisable(GL_CULL_FACE);
            return;
        }
        glEnable(GL_CULL_FACE);
        glCullFace(c == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    void setDepth(bool test, bool write) {
        if (curDepthTest != int(test)) {
            curDepthTest = int(test);
            if (test)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
        }
        if (curDepthWrite != int(write)) {
            curDepthWrite = int(write);
            glDepthMask(write ? GL_TRUE : GL_FALSE);
        }
    }
    void useProgram(GLuint p) {
        if (curProgram == p) return;
        curProgram = p;
        curMaterial = nullptr;
        glUseProgram(p);
    }

    void usePassProgram(Program& pr) {
        useProgram(pr.id);
        if (pr.passStamp == passStamp) return;
        pr.passStamp = passStamp;
        const RenderSettings& rs = self.m_settings;
        if (pr.viewProj >= 0) glUniformMatrix4fv(pr.viewProj, 1, GL_FALSE, viewProj.data());
        if (pr.cameraPos >= 0) glUniform3f(pr.cameraPos, cameraPos.x, cameraPos.y, cameraPos.z);
        Color a = rs.ambientLight;
        if (pr.ambientSky >= 0) glUniform3f(pr.ambientSky, a.r, a.g, a.b);
        float g = rs.ambientGroundFactor;
        if (pr.ambientGround >= 0) glUniform3f(pr.ambientGround, a.r * g, a.g * g, a.b * g);
        if (pr.lightCount >= 0) glUniform1i(pr.lightCount, lightCount);
        if (pr.lightPos >= 0) glUniform4fv(pr.lightPos, 4, lightPos);
        if (pr.lightColor >= 0) glUniform4fv(pr.lightColor, 4, lightColor);
        if (pr.shadowOn >= 0) glUniform1i(pr.shadowOn, shadowOn ? 1 : 0);
        if (pr.shadowSoft >= 0) glUniform1i(pr.shadowSoft, shadowSoft ? 1 : 0);
        if (pr.shadowMatrix >= 0) glUniformMatrix4fv(pr.shadowMatrix, 1, GL_FALSE, shadowMatrix.data());
        if (pr.shadowParams >= 0) glUniform4fv(pr.shadowParams, 1, shadowParams);
        float mode = !rs.fog                              ? 0.0f
                     : rs.fogMode == FogMode::Linear      ? 1.0f
                     : rs.fogMode == FogMode::Exponential ? 2.0f
                                                          : 3.0f;
        if (pr.fog >= 0) glUniform4f(pr.fog, mode, rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance);
        if (pr.fogColor >= 0) glUniform3f(pr.fogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
    }

    void bindMaterial(Program& pr, const Material& m, const Texture* mainOverride = nullptr) {
        if (curMaterial == &m && curMaterialVersion == m.version() && !mainOverride) return;
        curMaterial = mainOverride ? nullptr : &m;
        curMaterialVersion = m.version();
        for (const Uniform& u : pr.material) {
            if (u.type == GL_SAMPLER_2D) {
                const Texture* t = u.name == "_MainTex" ? (mainOverride ? mainOverride : m.mainTexture.get())
                                                        : m.getTexture(u.name).get();
                glActiveTexture(GLenum(GL_TEXTURE0 + u.unit));
                glBindTexture(GL_TEXTURE_2D, texName(t));
                continue;
            }
            Vec4 v;
            if (u.name == "_Color")
                v = {m.color.r, m.color.g, m.color.b, m.color.a};
            else if (u.name == "_EmissionColor")
                v = {m.emission.r, m.emission.g, m.emission.b, m.emission.a};
            else if (u.name == "_MainTex_ST")
                v = {m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y};
            else if (u.name == "_MainTex_TexelSize") {
                const Texture* t = mainOverride ? mainOverride : m.mainTexture.get();
                float w = t ? float(std::max(1, t->width())) : 1, h = t ? float(std::max(1, t->height())) : 1;
                v = {1 / w, 1 / h, w, h};
            } else {
                float def = u.name == "_Glossiness" ? 0.25f : u.name == "_Cutoff" ? 0.5f : 0.0f;
                v = m.getVector(u.name, {def, 0, 0, 0});
                if (!m.hasProperty(u.name) && u.type == GL_FLOAT_VEC4 &&
                    u.name.find("Color") != std::string::npos)
                    v = {1, 1, 1, 1};
            }
            switch (u.type) {
            case GL_FLOAT:
                glUniform1f(u.loc, v.x);
                break;
            case GL_FLOAT_VEC2:
                glUniform2f(u.loc, v.x, v.y);
                break;
            case GL_FLOAT_VEC3:
                glUniform3f(u.loc, v.x, v.y, v.z);
                break;
            case GL_FLOAT_VEC4:
                glUniform4f(u.loc, v.x, v.y, v.z, v.w);
                break;
            case GL_INT:
            case GL_BOOL:
                glUniform1i(u.loc, int(v.x));
                break;
            default:
                break;
            }
        }
        glActiveTexture(GL_TEXTURE0);
    }

    void applyMaterialState(const Material& m) {
        setBlend(m.blend);
        setCull(m.cull);
        setDepth(true, m.depthWrite);
    }

    // ------------------------------------------------------------ streams
    void uploadInstances() {
        size_t bytes = inst.size() * sizeof(Instance);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        if (bytes > instanceBytes) {
            instanceBytes = std::max(bytes, instanceBytes * 2);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceBytes), nullptr, GL_STREAM_DRAW);
        } else {
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceBytes), nullptr, GL_STREAM_DRAW); // orphan
        }
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), inst.data());
    }

    void pointInstances(uint32_t first) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const size_t base = size_t(first) * sizeof(Instance);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, kInstanceStride, (void*)(base + c * 16));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, kInstanceStride, (void*)(base + 64));
    }

    void pushInstance(const Mat4& m, Color c) {
        Instance i;
        std::memcpy(i.m, m.data(), sizeof(i.m));
        i.c[0] = c.r, i.c[1] = c.g, i.c[2] = c.b, i.c[3] = c.a;
        inst.push_back(i);
    }

    const Mat4& itemMatrix(const DrawItem& it, uint32_t k) const {
        return it.source == 0 ? itemMatrices[it.first + k] : self.m_queuedMatrices[it.first + k];
    }
    Color itemColor(const DrawItem& it, uint32_t k) const {
        return it.colorFirst >= 0 ? self.m_queuedColors[size_t(it.colorFirst) + k] : Color::white();
    }

    // ------------------------------------------------------------ gathering
    void addMeshItems(std::vector<DrawItem>& opaque, std::vector<DrawItem>& blend, const Camera& cam,
                      const Plane planes[6]) {
        const uint32_t mask = cam.cullingMask;
        Vec3 camPos = cam.transform().position(), camFwd = cam.transform().forward();
        for (MeshRenderer* r : MeshRenderer::registered()) {
            if (&r->engine() != &engine || !r->visible || !r->mesh || !r->isActiveAndEnabled()) continue;
            if (!(mask & (1u << r->object().layer()))) continue;
            const Mesh& mesh = *r->mesh;
            if (mesh.positions.empty()) continue;
            const Mat4& model = r->transform().localToWorld();
            const Bounds& b = mesh.bounds();
            Vec3 centre = model.multiplyPoint3x4(b.center);
            if (b.extents.sqrLength() > 0) {
                float sx = model.column(0).xyz().length(), sy = model.column(1).xyz().length(),
                      sz = model.column(2).xyz().length();
                float radius = b.extents.length() * std::max({sx, sy, sz});
                if (!sphereVisible(planes, centre, radius)) {
                    ++stats().objectsCulled;
                    continue;
                }
            }
            uint32_t mi = uint32_t(itemMatrices.size());
            itemMatrices.push_back(model);
            for (int sm = 0; sm < mesh.subMeshCount(); ++sm) {
                if (mesh.triangles(sm).size() < 3) continue;
                const Material* mat = r->materialFor(sm).get();
                if (!mat) mat = defaultLit.get();
                DrawItem it;
                it.mesh = &mesh;
                it.material = mat;
                it.program = programFor(*mat);
                it.subMesh = sm;
                it.first = mi;
                it.queue = mat->queue();
                it.sortingOrder = r->sortingOrder;
                it.distance = Vec3::dot(centre - camPos, camFwd);
                it.receiveShadows = r->receiveShadows;
                it.order = uint32_t(opaque.size() + blend.size());
                (mat->transparent() ? blend : opaque).push_back(it);
                ++stats().objectsDrawn;
            }
        }
        for (const auto& q : self.m_queued) {
            if (!(mask & (1u << std::clamp(q.layer, 0, 31)))) continue;
            if (q.subMesh < 0 || q.subMesh >= q.mesh->subMeshCount() ||
                q.mesh->triangles(q.subMesh).size() < 3)
                continue;
            const Material* mat = q.material ? q.material.get() : defaultLit.get();
            DrawItem it;
            it.mesh = q.mesh.get();
            it.material = mat;
            it.program = programFor(*mat);
            it.subMesh = q.subMesh;
            it.first = q.first;
            it.count = q.count;
            it.source = 1;
            it.colorFirst = q.colorFirst;
            it.queue = mat->queue();
            it.distance = Vec3::dot(itemMatrix(it, 0).translation() - camPos, camFwd);
            it.receiveShadows = q.receiveShadows;
            it.order = uint32_t(opaque.size() + blend.size());
            (mat->transparent() ? blend : opaque).push_back(it);
            stats().objectsDrawn += int(q.count);
        }
    }

    void addSpriteItems(std::vector<DrawItem>& blend, const Camera& cam, const Plane planes[6]) {
        Vec3 camPos = cam.transform().position(), camFwd = cam.transform().forward();
        for (SpriteRenderer* s : SpriteRenderer::registered()) {
            if (&s->engine() != &engine || !s->sprite || !s->isActiveAndEnabled()) continue;
            if (!(cam.cullingMask & (1u << s->object().layer()))) continue;
            Vec3 p = s->transform().position();
            Vec2 size = s->size();
            Vec3 sc = s->transform().lossyScale();
            float r = std::max(size.x * std::fabs(sc.x), size.y * std::fabs(sc.y));
            if (!sphereVisible(planes, p, r)) {
                ++stats().objectsCulled;
                continue;
            }
            const Material* mat = s->material ? s->material.get() : defaultSprite.get();
            DrawItem it;
            it.sprite = s;
            it.material = mat;
            it.program = programFor(*mat);
            it.queue = mat->queue();
            it.sortingOrder = s->sortingOrder;
            it.distance = Vec3::dot(p - camPos, camFwd);
            it.order = uint32_t(blend.size()) + (1u << 30);
            blend.push_back(it);
            ++stats().sprites;
        }
    }

    void pushSpriteQuad(const SpriteRenderer& s) {
        const Sprite& sp = *s.sprite;
        Vec2 size = s.size();
        float x0 = -sp.pivot.x * size.x, y0 = -sp.pivot.y * size.y;
        float x1 = x0 + size.x, y1 = y0 + size.y;
        Rect uv = sp.uvRect();
        float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
        if (s.flipX) std::swap(u0, u1);
        if (s.flipY) std::swap(v0, v1);
        const Mat4& m = s.transform().localToWorld();
        Color c = s.color;
        const Vec3 corners[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
        const float uvs[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        for (int i = 0; i < 4; ++i) {
            Vec3 w = m.multiplyPoint3x4(corners[i]);
            QuadVertex v{
                {w.x, w.y, w.z}, {uvs[i][0], uvs[i][1]}, {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}};
            quads.push_back(v);
        }
    }

    static bool sameBatch(const DrawItem& a, const DrawItem& b) {
        if (a.sprite || b.sprite) {
            return a.sprite && b.sprite && a.material == b.material &&
                   a.sprite->sprite->texture == b.sprite->sprite->texture;
        }
        return a.mesh == b.mesh && a.subMesh == b.subMesh && a.material == b.material &&
               a.receiveShadows == b.receiveShadows;
    }

    /// Groups consecutive items that can share a draw and fills the instance
    /// and sprite streams for them.
    void buildBatches(std::vector<DrawItem>& list) {
        size_t i = 0;
        while (i < list.size()) {
            Batch b;
            b.firstItem = i;
            b.instFirst = uint32_t(inst.size());
            b.spriteFirst = uint32_t(quads.size() / 4);
            size_t j = i;
            while (j < list.size() && (j == i || sameBatch(list[i], list[j]))) {
                const DrawItem& it = list[j];
                if (it.sprite) {
                    pushSpriteQuad(*it.sprite);
                } else {
                    for (uint32_t k = 0; k < it.count; ++k)
                        pushInstance(itemMatrix(it, k), itemColor(it, k));
                }
                ++j;
            }
            b.itemCount = j - i;
            b.instCount = uint32_t(inst.size()) - b.instFirst;
            b.spriteCount = uint32_t(quads.size() / 4) - b.spriteFirst;
            batches.push_back(b);
            i = j;
        }
    }

    void uploadQuads() {
        size_t bytes = quads.size() * sizeof(QuadVertex);
        if (!bytes) return;
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        if (bytes > quadVboBytes) quadVboBytes = std::max(bytes, quadVboBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quadVboBytes), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), quads.data());
        ensureQuadIndices(quads.size() / 4);
    }

    void ensureQuadIndices(size_t n) {
        if (n <= quadIndexQuads) return;
        size_t cap = std::max<size_t>(n, quadIndexQuads * 2);
        indexScratch.resize(cap * 6);
        for (size_t q = 0; q < cap; ++q) {
            uint32_t b = uint32_t(q * 4);
            // Clockwise seen from the front (the quad faces -z towards a default camera).
            const uint32_t idx[6] = {b, b + 3, b + 2, b, b + 2, b + 1};
            std::memcpy(&indexScratch[q * 6], idx, sizeof(idx));
        }
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(cap * 6 * sizeof(uint32_t)), indexScratch.data(),
                     GL_STATIC_DRAW);
        quadIndexQuads = cap;
    }

    void drawBatches(const std::vector<DrawItem>& list, size_t from, size_t to) {
        for (size_t bi = from; bi < to; ++bi) {
            const Batch& b = batches[bi];
            const DrawItem& it = list[b.firstItem];
            Program& pr = *it.program;
            usePassProgram(pr);
            if (pr.shadowOn >= 0) glUniform1i(pr.shadowOn, shadowOn && it.receiveShadows ? 1 : 0);
            if (it.sprite) {
                bindMaterial(pr, *it.material, it.sprite->sprite->texture.get());
                applyMaterialState(*it.material);
                glBindVertexArray(quadVao);
                glVertexAttrib4f(4, 1, 0, 0, 0);
                glVertexAttrib4f(5, 0, 1, 0, 0);
                glVertexAttrib4f(6, 0, 0, 1, 0);
                glVertexAttrib4f(7, 0, 0, 0, 1);
                glVertexAttrib4f(8, 1, 1, 1, 1);
                glVertexAttrib3f(1, 0, 0, -1);
                glDrawElements(GL_TRIANGLES, GLsizei(b.spriteCount * 6), GL_UNSIGNED_INT,
                               (void*)(size_t(b.spriteFirst) * 6 * sizeof(uint32_t)));
                ++stats().drawCalls;
                stats().triangles += int(b.spriteCount * 2);
                continue;
            }
            MeshRec* rec = ensureMesh(*it.mesh);
            if (!rec || size_t(it.subMesh) >= rec->subs.size()) continue;
            auto [first, count] = rec->subs[size_t(it.subMesh)];
            if (count == 0) continue;
            bindMaterial(pr, *it.material);
            applyMaterialState(*it.material);
            glBindVertexArray(rec->vao);
            pointInstances(b.instFirst);
            glDrawElementsInstanced(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                                    (void*)(size_t(first) * sizeof(uint32_t)), GLsizei(b.instCount));
            ++stats().drawCalls;
            stats().triangles += int(count / 3 * b.instCount);
        }
    }

    // ------------------------------------------------------------ lights and shadows
    const Light* setupLights(const Camera& cam) {
        lightCount = 0;
        std::memset(lightPos, 0, sizeof(lightPos));
        std::memset(lightColor, 0, sizeof(lightColor));
        const Light* shadowLight = nullptr;
        auto add = [&](const Light& l) {
            if (lightCount >= 4) return;
            float* p = &lightPos[lightCount * 4];
            float* c = &lightColor[lightCount * 4];
            if (l.type == LightType::Directional) {
                Vec3 d = l.transform().forward();
                p[0] = d.x, p[1] = d.y, p[2] = d.z, p[3] = 0;
            } else {
                Vec3 q = l.transform().position();
                p[0] = q.x, p[1] = q.y, p[2] = q.z, p[3] = 1;
            }
            c[0] = l.color.r * l.intensity, c[1] = l.color.g * l.intensity, c[2] = l.color.b * l.intensity;
            c[3] = l.range;
            ++lightCount;
        };
        // Directional lights first; the first shadowed one goes to slot 0.
        for (Light* l : Light::registered())
            if (&l->engine() == &engine && l->isActiveAndEnabled() && l->type == LightType::Directional &&
                l->shadows != LightShadows::None && !shadowLight) {
                shadowLight = l;
                add(*l);
            }
        for (Light* l : Light::registered())
            if (&l->engine() == &engine && l->isActiveAndEnabled() && l->type == LightType::Directional &&
                l != shadowLight)
                add(*l);
        // Then the point lights nearest the camera.
        Vec3 cp = cam.transform().position();
        for (int slot = lightCount; slot < 4; ++slot) {
            const Light* best = nullptr;
            float bestD = 0;
            for (Light* l : Light::registered()) {
                if (&l->engine() != &engine || !l->isActiveAndEnabled() || l->type != LightType::Point)
                    continue;
                bool used = false;
                for (int k = 0; k < lightCount; ++k)
                    used |= lightPos[k * 4 + 3] == 1 &&
                            Vec3(lightPos[k * 4], lightPos[k * 4 + 1], lightPos[k * 4 + 2]) ==
                                l->transform().position();
                if (used) continue;
                float d = (l->transform().position() - cp).sqrLength();
                if (!best || d < bestD) best = l, bestD = d;
            }
            if (!best) break;
            add(*best);
        }
        return shadowLight;
    }

    void renderShadows(const Camera& cam, const Light& light) {
        shadowOn = false;
        if (!shadow.fbo || quality < 1) return;
        const float dist =
            std::min(cam.farClip, std::max(engine.screen().shadowDistance, cam.nearClip + 0.1f));
        // Bounding sphere of the view slice [near, shadow distance].
        Vec3 corners[8];
        int k = 0;
        for (float z : {cam.nearClip, dist})
            for (float y : {0.0f, 1.0f})
                for (float x : {0.0f, 1.0f})
                    corners[k++] = cam.viewportToWorldPoint({x, y, z});
        Vec3 centre;
        for (auto& c : corners)
            centre += c;
        centre /= 8.0f;
        float radius = 0;
        for (auto& c : corners)
            radius = std::max(radius, Vec3::distance(c, centre));
        radius = std::ceil(radius * 16.0f) / 16.0f; // steadier texel size
        Vec3 dir = light.transform().forward();
        Quat rot = light.transform().rotation();
        // Snap the centre to whole shadow texels in light space (no shimmering).
        Mat4 lightView0 = Mat4::view({}, rot);
        Vec3 lc = lightView0.multiplyPoint3x4(centre);
        float texel = 2 * radius / float(shadowSize);
        lc.x = std::floor(lc.x / texel) * texel;
        lc.y = std::floor(lc.y / texel) * texel;
        Vec3 snapped = Mat4::trs({}, rot, Vec3::one()).multiplyPoint3x4(lc);
        const float back = radius + 60.0f; // casters up to 60 m beyond the slice, towards the light
        Mat4 view = Mat4::view(snapped - dir * back, rot);
        Mat4 proj = Mat4::orthographic(-radius, radius, -radius, radius, 0.0f, back + radius);
        Mat4 lightVP = proj * view;
        Mat4 bias = Mat4::translate({0.5f, 0.5f, 0.5f}) * Mat4::scale({0.5f, 0.5f, 0.5f});
        shadowMatrix = bias * lightVP;
        shadowSoft = quality >= 2 && light.shadows == LightShadows::Soft;
        shadowParams[0] = clamp01(light.shadowStrength);
        shadowParams[1] = texel * 1.5f + light.shadowBias * 0.2f;
        shadowParams[2] = 1.0f / float(shadowSize);
        shadowParams[3] = dist;

        // Casters: opaque, shadow-casting, in the camera's layers and the light's box.
        Plane planes[6];
        frustumPlanes(lightVP, planes);
        casters.clear();
        const uint32_t mask = cam.cullingMask & light.cullingMask;
        for (MeshRenderer* r : MeshRenderer::registered()) {
            if (&r->engine() != &engine || !r->visible || !r->castShadows || !r->mesh ||
                !r->isActiveAndEnabled())
                continue;
            if (!(mask & (1u << r->object().layer())) || r->mesh->positions.empty()) continue;
            const Mat4& model = r->transform().localToWorld();
            const Bounds& b = r->mesh->bounds();
            if (b.extents.sqrLength() > 0) {
                float s = std::max({model.column(0).xyz().length(), model.column(1).xyz().length(),
                                    model.column(2).xyz().length()});
                if (!sphereVisible(planes, model.multiplyPoint3x4(b.center), b.extents.length() * s))
                    continue;
            }
            uint32_t mi = uint32_t(itemMatrices.size());
            itemMatrices.push_back(model);
            for (int sm = 0; sm < r->mesh->subMeshCount(); ++sm) {
                const Material* mat = r->materialFor(sm).get();
                if ((mat && mat->transparent()) || r->mesh->triangles(sm).size() < 3) continue;
                DrawItem it;
                it.mesh = r->mesh.get();
                it.material = defaultLit.get();
                it.program = depthProg;
                it.subMesh = sm;
                it.first = mi;
                casters.push_back(it);
            }
        }
        for (const auto& q : self.m_queued) {
            if (!q.castShadows || !(mask & (1u << std::clamp(q.layer, 0, 31)))) continue;
            if ((q.material && q.material->transparent()) || q.subMesh < 0 ||
                q.subMesh >= q.mesh->subMeshCount())
                continue;
            DrawItem it;
            it.mesh = q.mesh.get();
            it.material = defaultLit.get();
            it.program = depthProg;
            it.subMesh = q.subMesh;
            it.first = q.first;
            it.count = q.count;
            it.source = 1;
            casters.push_back(it);
        }
        std::sort(casters.begin(), casters.end(), [](const DrawItem& a, const DrawItem& b) {
            return a.mesh != b.mesh ? a.mesh < b.mesh : a.subMesh < b.subMesh;
        });

        glBindFramebuffer(GL_FRAMEBUFFER, shadow.fbo);
        glViewport(0, 0, shadowSize, shadowSize);
        setDepth(true, true);
        glClear(GL_DEPTH_BUFFER_BIT);
        setBlend(BlendMode::Opaque);
        setCull(CullMode::Back);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        useProgram(depthProg->id);
        glUniformMatrix4fv(depthProg->viewProj, 1, GL_FALSE, lightVP.data());
        depthProg->passStamp = 0;
        inst.clear();
        batches.clear();
        buildBatches(casters);
        uploadInstances();
        for (const Batch& b : batches) {
            const DrawItem& it = casters[b.firstItem];
            MeshRec* rec = ensureMesh(*it.mesh);
            if (!rec || size_t(it.subMesh) >= rec->subs.size()) continue;
            auto [first, count] = rec->subs[size_t(it.subMesh)];
            if (!count) continue;
            glBindVertexArray(rec->vao);
            pointInstances(b.instFirst);
            glDrawElementsInstanced(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                                    (void*)(size_t(first) * sizeof(uint32_t)), GLsizei(b.instCount));
            ++stats().drawCalls;
            ++stats().shadowDrawCalls;
            stats().triangles += int(count / 3 * b.instCount);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glActiveTexture(GLenum(GL_TEXTURE0 + kShadowUnit));
        glBindTexture(GL_TEXTURE_2D, shadow.depth);
        glActiveTexture(GL_TEXTURE0);
        shadowOn = true;
    }

    // ------------------------------------------------------------ cameras
    /// Draws `cam` into framebuffer `fbo` at pixel viewport `vp`.
    void renderCamera(Camera& cam, GLuint fbo, int vx, int vy, int vw, int vh) {
        ++passStamp;
        viewProj = cam.viewProjectionMatrix();
        cameraPos = cam.transform().position();
        itemMatrices.clear();
        const Light* sl = setupLights(cam);
        shadowOn = false;
        if (sl && quality >= 1) renderShadows(cam, *sl);

        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(vx, vy, vw, vh);
        if (cam.clearFlags != CameraClear::None) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(vx, vy, vw, vh);
            setDepth(true, true);
            GLbitfield bits = GL_DEPTH_BUFFER_BIT;
            if (cam.clearFlags == CameraClear::Color) {
                glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, cam.clearColor.a);
                bits |= GL_COLOR_BUFFER_BIT;
            }
            glClear(bits);
            glDisable(GL_SCISSOR_TEST);
        }

        Plane planes[6];
        frustumPlanes(viewProj, planes);
        items.clear();
        blended.clear();
        addMeshItems(items, blended, cam, planes);
        addSpriteItems(blended, cam, planes);
        std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.program != b.program) return a.program < b.program;
            if (a.material != b.material) return a.material->id() < b.material->id();
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
            if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
            if (a.receiveShadows != b.receiveShadows) return a.receiveShadows < b.receiveShadows;
            return a.order < b.order;
        });
        std::sort(blended.begin(), blended.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
            if (a.distance != b.distance) return a.distance > b.distance;
            return a.order < b.order;
        });

        inst.clear();
        quads.clear();
        batches.clear();
        buildBatches(items);
        size_t opaqueBatches = batches.size();
        buildBatches(blended);
        uploadInstances();
        uploadQuads();

        // Opaque, then blended: the batch list holds both, in that order.
        drawBatches(items, 0, opaqueBatches);
        drawBatches(blended, opaqueBatches, batches.size());
        batches.clear();
        glBindVertexArray(0);
        ++stats().cameras;
    }

    void compositeInto(GLuint fbo, const Texture& src, int vx, int vy, int vw, int vh) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(vx, vy, vw, vh);
        fullScreenDraw(*copy, src, nullptr);
    }

    void fullScreenDraw(Program& pr, const Texture& src, const Material* mat) {
        setDepth(false, false);
        setCull(CullMode::Off);
        setBlend(mat ? mat->blend : BlendMode::Opaque);
        useProgram(pr.id);
        static const Material plain("unlit");
        bindMaterial(pr, mat ? *mat : plain, &src);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats().drawCalls;
        ++stats().triangles;
    }

    void renderCameras() {
        cameras.clear();
        Camera::allCameras(engine, cameras);
        std::sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) {
            return a->depth != b->depth ? a->depth < b->depth : a->enableStamp() < b->enableStamp();
        });
        for (Camera* cam : cameras) {
            Rect pr = cam->pixelRect();
            int vx = int(std::lround(pr.x)), vy = int(std::lround(pr.y));
            int vw = int(std::lround(pr.x + pr.width)) - vx, vh = int(std::lround(pr.y + pr.height)) - vy;
            if (vw <= 0 || vh <= 0) continue;
            GLuint target = cam->targetTexture ? targetFbo(*cam->targetTexture) : sceneFbo();
            if (!target) continue;
            bool anyEffect = false;
            for (auto& e : cam->effects)
                anyEffect |= e && e->enabled;
            if (!anyEffect) {
                renderCamera(*cam, target, vx, vy, vw, vh);
                continue;
            }
            RenderTexture* src = self.getTemporary(vw, vh, RenderFormat::RGBA8, true);
            renderCamera(*cam, targetFbo(*src), 0, 0, vw, vh);
            for (auto& e : cam->effects) {
                if (!e || !e->enabled) continue;
                RenderTexture* dst = self.getTemporary(vw, vh, RenderFormat::RGBA8, true);
                self.runEffect(*e, *src, *dst);
                resetStateCache();
                if (!e->enabled) self.blit(*src, dst); // switched itself off: pass the picture on
                self.releaseTemporary(src);
                src = dst;
            }
            compositeInto(target, *src, vx, vy, vw, vh);
            self.releaseTemporary(src);
        }
    }

    // ------------------------------------------------------------ overlay
    void renderOverlay() {
        const auto& qs = self.m_overlay.quads();
        if (qs.empty() || !overlayProg) return;
        const int w = frame.w, h = frame.h;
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
        glBindFramebuffer(GL_FRAMEBUFFER, frame.fbo);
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

    // ------------------------------------------------------------ capture
    bool readFrame(Image& out) {
        if (!frame.fbo) return false;
        out.width = frame.w;
        out.height = frame.h;
        out.pixels.resize(size_t(frame.w) * size_t(frame.h) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, frame.w, frame.h, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // What the player sees is opaque.
        for (size_t k = 3; k < out.pixels.size(); k += 4)
            out.pixels[k] = 255;
        return glGetError() == GL_NO_ERROR;
    }

    bool writeShot(const std::string& path) {
        Image img;
        if (!readFrame(img)) {
            log().error("Screenshot: cannot read the frame for '", path, "'");
            return false;
        }
        if (!img.savePng(path)) {
            log().error("Screenshot: cannot write '", path, "'");
            return false;
        }
        log().info("Screenshot: wrote '", path, "' (", img.width, "x", img.height, ")");
        return true;
    }

    // ------------------------------------------------------------ set-up
    void init() {
        const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        version = v ? v : "";
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        buildPrograms();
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
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, os, (void*)offsetof(OverlayVertex, mode));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, os, (void*)offsetof(OverlayVertex, uv));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, os, (void*)offsetof(OverlayVertex, c));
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
        updateTargets();
    }

    void shutdown() {
        releaseNow();
        for (auto& r : meshes)
            if (r.live) {
                glDeleteVertexArrays(1, &r.vao);
                glDeleteBuffers(1, &r.vbo);
                glDeleteBuffers(1, &r.ibo);
            }
        for (auto& r : textures)
            if (r.live) freeTexRec(r);
        for (auto& [n, p] : programs)
            glDeleteProgram(p.id);
        if (overlayProg) glDeleteProgram(overlayProg);
        freeTarget(frame);
        freeTarget(msaa);
        freeTarget(shadow);
        GLuint vaos[3] = {emptyVao, quadVao, overlayVao};
        glDeleteVertexArrays(3, vaos);
        GLuint bufs[4] = {instanceVbo, quadVbo, quadIbo, overlayVbo};
        glDeleteBuffers(4, bufs);
        glDeleteTextures(1, &white);
    }
};

// ====================================================================== GlRenderer
namespace {
void releaseFromSlot(GpuKind kind, uint32_t owner, uint32_t handle) {
    auto& live = liveRenderers();
    auto it = live.find(owner);
    if (it != live.end()) it->second->pendingRelease.push_back({kind, handle});
}
} // namespace

GlRenderer::GlRenderer(Engine& engine, Window* window)
    : Renderer(engine), m(std::make_unique<Impl>(*this, engine)), m_window(window) {
    if (m_window) m_window->m_renderer = this;
    liveRenderers()[m->id] = m.get();
    GpuSlot::releaseHook = &releaseFromSlot;
    m->init();
    engine.screenshot = [this](const std::string& path) { return captureScreenshot(path); };
    engine.log().info("Renderer: ", m->version, ", ", m->maxSamples, " samples max, compute ",
                      computeSupported() ? "yes" : "no");
}

GlRenderer::~GlRenderer() {
    m_engine.screenshot = nullptr;
    releaseGpu();
}

void GlRenderer::releaseGpu() {
    if (m->dead) return;
    // Pool textures hold slots of this renderer: free them while it can still hear them.
    m_pool.clear();
    m->shutdown();
    liveRenderers().erase(m->id);
    m->dead = true;
    if (m_window) m_window->m_renderer = nullptr;
    m_window = nullptr;
}

GlRenderer& GlRenderer::install(Engine& engine, Window& window) {
    auto r = std::make_unique<GlRenderer>(engine, &window);
    GlRenderer& ref = *r;
    engine.addSystem(std::move(r));
    return ref;
}

const std::string& GlRenderer::glVersion() const { return m->version; }
int GlRenderer::msaaSamples() const { return m->msaa.samples; }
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
    m_stats = {};
    g.releaseNow();
    g.updateTargets();
    g.resetStateCache();
    // Whole frame starts black; cameras clear their own viewports.
    glBindFramebuffer(GL_FRAMEBUFFER, g.sceneFbo());
    glViewport(0, 0, g.frame.w, g.frame.h);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    g.renderCameras();
    if (g.msaa.fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.msaa.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.frame.fbo);
        glBlitFramebuffer(0, 0, g.frame.w, g.frame.h, 0, 0, g.frame.w, g.frame.h, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    m_stats.overlayQuads = int(m_overlay.size());
    g.renderOverlay();
    // Present: the frame target onto the window's surface.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.frame.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, g.frame.w, g.frame.h, 0, 0, g.frame.w, g.frame.h, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    g.inFrame = false;
    for (auto& path : g.pendingShots)
        g.writeShot(path);
    g.pendingShots.clear();
    endFrame();
}

bool GlRenderer::registerShader(const std::string& name, const ShaderSource& src) {
    static const char* builtIn[] = {"lit", "unlit", "transparent", "additive", "sprite", "dissolve"};
    for (const char* b : builtIn)
        if (name == b) {
            m_engine.log().error("Renderer: '", name, "' is a built-in shader and cannot be replaced");
            return false;
        }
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
    Program* pr = g.copy;
    if (material) {
        auto it = g.programs.find(material->shader());
        if (it != g.programs.end() && it->second.fullScreen)
            pr = &it->second;
        else if (std::find(g.warnedShaders.begin(), g.warnedShaders.end(), material->shader()) ==
                 g.warnedShaders.end()) {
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
        glBindFramebuffer(GL_FRAMEBUFFER, g.frame.fbo);
        glViewport(0, 0, g.frame.w, g.frame.h);
    }
    g.fullScreenDraw(*pr, source, pr == g.copy ? nullptr : material);
}

bool GlRenderer::captureScreen(Image& out) { return !m->dead && m->readFrame(out); }

bool GlRenderer::captureScreenshot(const std::string& path) {
    if (m->dead) return false;
    if (m->inFrame) {
        m->pendingShots.push_back(path); // written once this frame is drawn
        return true;
    }
    return m->writeShot(path);
}

} // namespace fb
