// The GL renderer's state and steps (internal to engine/render). GlRenderer's
// pimpl, split by concern over five files:
//   gl_resources.cpp  programs, meshes and textures on the GPU, frame and shadow targets, set-up
//   gl_passes.cpp     GL state cache, gathering, batching and drawing per camera
//   gl_shadows.cpp    the lights of a pass and the shadow map
//   gl_overlay.cpp    the screen-space overlay
//   gl_capture.cpp    reading back what the player sees
#pragma once

#include "engine/core/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/mesh_renderer.h"

#include <GLES3/gl32.h>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace fb {

namespace gl {

inline constexpr int kShadowUnit = 7;
inline constexpr GLuint kInstanceStride = 80; // mat4 + colour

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

inline uint8_t byte(float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); }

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
    uint8_t lightMask = 0; // the pass's light slots its light uniforms hold, in slot order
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
    uint8_t lights = 0; // the pass's light slots that reach it (bit k: slot k)
    bool receiveShadows = true;
};

struct Batch {
    size_t firstItem = 0, itemCount = 0;
    uint32_t instFirst = 0, instCount = 0;
    uint32_t spriteFirst = 0, spriteCount = 0; // quads in the sprite stream
    int queue = 2000;
    float nearest = 0; // the nearest item's distance along the camera's forward
};

struct Plane {
    Vec3 n;
    float d;
};

inline void frustumPlanes(const Mat4& vp, Plane out[6]) {
    Vec4 r0 = vp.row(0), r1 = vp.row(1), r2 = vp.row(2), r3 = vp.row(3);
    Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        Vec3 n = p[i].xyz();
        float l = n.length();
        out[i] = l > 0 ? Plane{n / l, p[i].w / l} : Plane{{0, 0, 0}, 1};
    }
}

inline bool sphereVisible(const Plane planes[6], Vec3 c, float r) {
    for (int i = 0; i < 6; ++i)
        if (Vec3::dot(planes[i].n, c) + planes[i].d < -r) return false;
    return true;
}

inline uint32_t nextRendererId() {
    static uint32_t next = 1;
    return next++;
}

} // namespace gl

struct GlRenderer::Impl {
    using Program = gl::Program;
    using MeshRec = gl::MeshRec;
    using TexRec = gl::TexRec;
    using Target = gl::Target;
    using DrawItem = gl::DrawItem;
    using Batch = gl::Batch;
    using Plane = gl::Plane;
    using Instance = gl::Instance;
    using MeshVertex = gl::MeshVertex;
    using QuadVertex = gl::QuadVertex;

    GlRenderer& self;
    Engine& engine;
    uint32_t id;
    std::string version;
    int major = 3, minor = 0;
    int maxSamples = 0;

    std::map<std::string, Program, std::less<>> programs;
    /// The built-in mesh programs, made on first use, one per kind, lights
    /// (directional, point), shadow mode (0 none, 1 one tap, 2 four taps) and
    /// fog mode: [kind][directional lights][point lights][shadow][fog].
    enum class BuiltIn { Lit, Unlit, Dissolve };
    static constexpr int kMaxLights = 4;
    Program* variants[3][kMaxLights + 1][kMaxLights + 1][3][4] = {};
    Program* depthProg = nullptr;
    Program* copyProg = nullptr;
    GLuint overlayProg = 0;
    GLint overlayScreen = -1;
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

    // Where the frame goes. With a window the last pass draws straight into
    // its surface; the frame target exists only without one (or when the
    // multisampled picture cannot be resolved into the surface).
    Target frame, msaa, shadow;
    int width = 0, height = 0; // of the screen
    int shadowSize = 0;
    uint64_t shadowKey = 0;   // what the shadow map holds (light box, casters, matrices)
    bool shadowValid = false; // false until drawn, and after it was made again
    int quality = -1;
    bool software = false;      // a software rasteriser: no multisampling, smaller shadow maps
    bool toWindow = false;      // there is a window surface to draw into
    bool surfaceKeeps = false;  // its picture survives a swap (an off-screen surface)
    bool swapped = false;       // swapped since the last frame was drawn
    bool resolveFailed = false; // the multisampled frame does not resolve into the surface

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
        float mode; // 0 textured, 1 alpha-only, 2 solid
        float uv[2];
        uint8_t c[4];
    };
    /// Overlay quads share a draw while they sample the same texture. Small
    /// linear-filtered pictures (glyph atlases, widget shapes, icons) are
    /// copied into one overlay atlas, so text and widgets batch; solid quads
    /// join any draw. Clipped quads are cut to their clip on the CPU; only a
    /// turned quad with a clip needs a scissor, and a draw of its own.
    struct OverlayBatch {
        uint32_t firstQuad = 0, quadCount = 0;
        const Texture* texture = nullptr; // when not in the atlas
        bool atlas = false, textured = false;
        int scissor[4] = {0, 0, 0, 0}; // x, y, width, height; width 0: none
    };
    struct AtlasEntry {
        uint32_t handle = 0; // the texture's GPU slot (freed with it)
        const Texture* texture = nullptr;
        uint64_t version = 0;
        int x = 0, y = 0, w = 0, h = 0; // the picture's pixels in the atlas (inside its border)
    };
    static constexpr int kAtlasSize = 2048, kAtlasBorder = 2, kAtlasMaxSide = 512;
    GLuint atlasTex = 0;
    int shelfX = 0, shelfY = 0, shelfH = 0;
    std::vector<AtlasEntry> atlasEntries;
    std::vector<uint8_t> atlasScratch;
    /// The texture's place in the overlay atlas (copied there on first use, again
    /// when it changed); null when it does not go there.
    const AtlasEntry* atlasEntry(const Texture& t);
    void resetAtlas();
    /// Appends the quad's two triangles (cut to `clip` when it has one, its
    /// texture coordinates moved into the atlas when `in`); false when nothing is left.
    bool pushOverlayQuad(const Quad2D& q, const AtlasEntry* in, const float* clip);
    std::vector<OverlayVertex> overlayVerts;
    std::vector<OverlayBatch> overlayBatches;
    std::vector<MeshVertex> meshScratch;
    std::vector<uint32_t> indexScratch;
    std::vector<std::string> pendingShots;
    bool inFrame = false;
    bool dead = false; // GPU objects freed (context gone)
    uint64_t passStamp = 1;

    // Light set-up of the pass being drawn.
    int lightCount = 0;
    float lightPos[16] = {}, lightColor[16] = {};
    uint8_t allLights = 0;   // a mask of every slot in use
    uint8_t directional = 0; // a mask of the slots holding directional lights (the first ones)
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

    Impl(GlRenderer& s, Engine& e) : self(s), engine(e), id(gl::nextRendererId()) {}

    Log& log() { return engine.log(); }
    RenderStats& stats() { return self.m_stats; }

    // ------------------------------------------------------------ shaders
    GLuint compile(GLenum type, const std::string& src, const std::string& what, std::string* err);
    GLuint link(const std::string& vs, const std::string& fs, const std::string& what,
                std::string* err = nullptr);
    void introspect(Program& pr);
    Program* addProgram(const std::string& name, const std::string& vs, const std::string& fs,
                        bool fullScreen, std::string* err = nullptr);
    /// The built-in program for `dirs` directional lights followed by `points`
    /// point lights, a shadow mode and a fog mode (0 off, 1 linear, 2 exp, 3 exp2).
    Program* builtIn(BuiltIn kind, int dirs, int points, int shadow, int fog);
    /// The program drawing `m` in the pass being drawn with the lights of `lights`
    /// (a mask of the pass's light slots; a shader of the game's own takes them
    /// all, and `lights` says so) and the shadow when it receives one.
    Program* programFor(const Material& m, bool receiveShadows, uint8_t& lights);
    Program* depthProgram();
    Program* copyProgram();
    /// False when the overlay program does not build.
    bool overlayProgram();

    // ------------------------------------------------------------ resources
    void releaseNow();
    void freeTexRec(TexRec& r);
    void setupInstanceAttribs();
    MeshRec* ensureMesh(const Mesh& mesh);
    TexRec* ensureTexture(const Texture& t);
    GLuint texName(const Texture* t);
    /// Framebuffer drawing into texture `t` (created on first use).
    GLuint targetFbo(const Texture& t);

    // ------------------------------------------------------------ targets
    void freeTarget(Target& t);
    void makeTarget(Target& t, int w, int h, int samples);
    void makeShadowTarget(int size);
    void updateTargets();
    /// Framebuffer that shows the player the frame: the window's surface or the frame target.
    GLuint screenFbo() const { return frame.fbo; }
    /// Framebuffer the cameras draw into.
    GLuint sceneFbo() const { return msaa.fbo ? msaa.fbo : frame.fbo; }
    /// Multisampling and shadow-map size of a quality level on this GPU.
    int samplesAt(int q) const;
    int shadowSizeAt(int q) const;
    /// One whole frame: cameras, resolve, overlay, present (no end-of-frame work).
    void drawFrame();

    // ------------------------------------------------------------ state
    void resetStateCache();
    void setBlend(BlendMode b);
    void setCull(CullMode c);
    void setDepth(bool test, bool write);
    void useProgram(GLuint p);
    /// Binds `pr` with the pass's uniforms and the lights of `lights` (see DrawItem::lights).
    void usePassProgram(Program& pr, uint8_t lights);
    void bindMaterial(Program& pr, const Material& m, const Texture* mainOverride = nullptr);
    void applyMaterialState(const Material& m);

    // ------------------------------------------------------------ streams
    void uploadInstances();
    void pointInstances(uint32_t first);
    void pushInstance(const Mat4& m, Color c);
    const Mat4& itemMatrix(const DrawItem& it, uint32_t k) const;
    Color itemColor(const DrawItem& it, uint32_t k) const;

    // ------------------------------------------------------------ gathering
    void addMeshItems(std::vector<DrawItem>& opaque, std::vector<DrawItem>& blend, const Camera& cam,
                      const Plane planes[6]);
    void addSpriteItems(std::vector<DrawItem>& blend, const Camera& cam, const Plane planes[6]);
    void pushSpriteQuad(const SpriteRenderer& s);
    static bool sameBatch(const DrawItem& a, const DrawItem& b);
    /// Groups consecutive items that can share a draw and fills the instance
    /// and sprite streams for them.
    void buildBatches(std::vector<DrawItem>& list);
    void uploadQuads();
    void ensureQuadIndices(size_t n);
    void drawBatches(const std::vector<DrawItem>& list, size_t from, size_t to);

    // ------------------------------------------------------------ lights and shadows
    const Light* setupLights(const Camera& cam);
    /// The pass's light slots that can light a sphere: directional lights
    /// always, point lights when the sphere comes within their range (beyond
    /// it they add exactly nothing).
    uint8_t lightsReaching(Vec3 centre, float radius) const;
    /// lightsReaching for every instance of a queued draw.
    uint8_t lightsReaching(const Mesh& mesh, const DrawItem& it) const;
    void renderShadows(const Camera& cam, const Light& light);
    void bindShadowMap();

    // ------------------------------------------------------------ cameras
    /// Draws `cam` into framebuffer `fbo` at pixel viewport `vp`.
    void renderCamera(Camera& cam, GLuint fbo, int vx, int vy, int vw, int vh);
    void compositeInto(GLuint fbo, const Texture& src, int vx, int vy, int vw, int vh);
    void fullScreenDraw(Program& pr, const Texture& src, const Material* mat);
    void renderCameras();

    // ------------------------------------------------------------ overlay
    void renderOverlay();

    // ------------------------------------------------------------ capture
    bool readFrame(Image& out);
    bool writeShot(const std::string& path);

    // ------------------------------------------------------------ set-up
    void init();
    void shutdown();
};

} // namespace fb
