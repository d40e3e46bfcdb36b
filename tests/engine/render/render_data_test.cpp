// CPU-side render data: meshes, images, sprites, materials, the renderer's
// null implementation and its pool.
#include "engine/core/engine.h"
#include "engine/content/mesh_makers.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

// Checks the render data that needs no GPU, and the renderer that an engine gets when none was
// installed. Mesh, image, sprite and material tests call the objects directly and compare with
// small worked values. The component tests build a scene from a recipe, start the engine and keep
// pointers taken while the recipe ran. Renderer::of() then returns the engine's single renderer,
// whose overlay, target pool and compute check are exercised without a picture being drawn.
TEST(Mesh, NormalsFaceTheClockwiseSide) {
    // Seen from -z (a default camera), a -> b -> c runs clockwise.
    Mesh m;
    m.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    m.setTriangles({0, 1, 2});
    m.recalculateNormals();
    ASSERT_EQ(m.normals.size(), 3u);
    EXPECT_NEAR(m.normals[0].z, -1, 1e-6f);
    m.recalculateBounds();
    EXPECT_EQ(m.bounds().center, Vec3(0.5f, 0.5f, 0));
    EXPECT_EQ(m.bounds().extents, Vec3(0.5f, 0.5f, 0));
}

TEST(Mesh, PrimitivesAreClosedAndFaceOutwards) {
    for (MeshPtr mesh : {content::cube(), content::sphere(), content::cylinder()}) {
        SCOPED_TRACE(mesh->name);
        // Work on a copy, so the maker's mesh keeps its own normals. Those rebuilt here depend
        // only on the triangle order, and a triangle wound the wrong way would point its normal
        // inwards.
        Mesh copy = *mesh;
        copy.recalculateNormals(); // from winding
        std::vector<bool> used(copy.positions.size());
        for (uint32_t i : copy.triangles())
            used[i] = true;
        for (size_t i = 0; i < copy.positions.size(); ++i) {
            // A vertex in no triangle gets no normal from the winding, so it has nothing to check.
            if (!used[i]) continue;
            Vec3 outward = copy.positions[i] - mesh->bounds().center;
            // A vertex at the centre has no outward direction. For the others the test works
            // because these shapes are convex: each outer normal leans away from the centre.
            if (outward.sqrLength() < 1e-6f) continue;
            EXPECT_GT(Vec3::dot(copy.normals[i], outward), 0) << "vertex " << i;
        }
        EXPECT_EQ(copy.gpu.handle, 0u) << "copies start without a GPU copy";
    }
}

TEST(Mesh, TangentsFollowTheUDirection) {
    MeshPtr p = content::plane(2, 2);
    p->recalculateTangents();
    ASSERT_EQ(p->tangents.size(), 4u);
    EXPECT_NEAR(p->tangents[0].x, 1, 1e-5f); // u grows along +x
    // The w part is a sign for the handedness of the tangent frame, and either sign is accepted.
    EXPECT_NEAR(std::fabs(p->tangents[0].w), 1, 1e-6f);
}

TEST(Image, SetGetBlendAndFlip) {
    Image img(2, 2, Color::black());
    img.set(0, 1, Color::red());
    EXPECT_EQ(img.get(0, 1), Color::red());
    EXPECT_EQ(img.get(5, 5), Color::clear()) << "outside reads clear";
    // White at half alpha over black gives 0.5 * 1 + 0.5 * 0 = 0.5; the tolerance leaves room for
    // rounding in storage.
    img.blend(1, 1, Color(1, 1, 1, 0.5f));
    EXPECT_NEAR(img.get(1, 1).r, 0.5f, 0.01f);
    img.flipVertically();
    // With two rows, the flip moves the red pixel from row 1 to row 0.
    EXPECT_EQ(img.get(0, 0), Color::red());
}

TEST(Sprite, UvRectOfARegion) {
    Sprite s;
    s.texture = std::make_shared<Texture>(Image(200, 100));
    EXPECT_EQ(s.uvRect(), Rect(0, 0, 1, 1)) << "empty rect: whole texture";
    s.rect = {50, 25, 100, 50};
    // The pixel region is divided by the 200 x 100 texture: 50 / 200 and 25 / 100 give the corner,
    // 100 / 200 and 50 / 100 the size. size() stays in pixels.
    EXPECT_EQ(s.uvRect(), Rect(0.25f, 0.25f, 0.5f, 0.5f));
    EXPECT_EQ(s.size(), Vec2(100, 50));
}

TEST(Material, ShaderNamesSetBlendingAndQueue) {
    struct Case {
        const char* shader;
        BlendMode blend;
        int queue;
        bool lit;
    } cases[] = {{"lit", BlendMode::Opaque, 2000, true},
                 {"unlit", BlendMode::Opaque, 2000, false},
                 {"transparent", BlendMode::Alpha, 3000, true},
                 {"additive", BlendMode::Additive, 3000, false},
                 {"sprite", BlendMode::Alpha, 3000, false}};
    for (auto& c : cases) {
        Material m(c.shader);
        EXPECT_EQ(m.blend, c.blend) << c.shader;
        EXPECT_EQ(m.queue(), c.queue) << c.shader;
        EXPECT_EQ(m.lit, c.lit) << c.shader;
    }
    Material m("lit");
    // A queue set by hand wins over the one that follows from the blend mode.
    m.renderQueue = 2450;
    EXPECT_EQ(m.queue(), 2450);
}

TEST(Material, NamedPropertiesReachTheMainOnes) {
    Material m;
    m.setColor("_Color", Color::red());
    EXPECT_EQ(m.color, Color::red());
    m.setFloat("_Dissolve", 0.4f);
    EXPECT_FLOAT_EQ(m.getFloat("_Dissolve"), 0.4f);
    // A missing property returns the caller's default, and asking for it is not an error.
    EXPECT_FLOAT_EQ(m.getFloat("_Missing", 7), 7);
    auto tex = std::make_shared<Texture>();
    m.setTexture("_MainTex", tex);
    EXPECT_EQ(m.mainTexture, tex);
    EXPECT_TRUE(m.hasProperty("_Dissolve"));
    uint64_t v = m.version();
    m.setVector("_Offset", {1, 2, 3, 4});
    // Setting a property must raise the version, so that whoever remembers the old number can tell
    // that the material changed.
    EXPECT_GT(m.version(), v);
    EXPECT_EQ(m.getVector("_Offset"), Vec4(1, 2, 3, 4));
}

TEST(MeshRenderer, MaterialClonesOnceAndSharedMaterialDoesNot) {
    Engine e;
    MeshRenderer *a = nullptr, *b = nullptr;
    auto shared = Material::make("lit", Color::white());
    BuildList list;
    list.set(0, "T", [&](Scene& s) {
        a = &s.createObject("A").add<MeshRenderer>();
        b = &s.createObject("B").add<MeshRenderer>();
        a->setSharedMaterial(shared);
        b->setSharedMaterial(shared);
    });
    e.start(std::move(list));
    // The first call replaces the shared material with a private copy for this renderer alone, so
    // the red below reaches neither shared nor b.
    MaterialPtr own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own) << "later calls return the same copy";
    own->color = Color::red();
    EXPECT_EQ(shared->color, Color::white());
    EXPECT_EQ(b->sharedMaterial(), shared);
    a->setSharedMaterial(shared);
    // The variable own still holds the old copy alive, so the fresh copy made here cannot land on
    // the same address and pass for it.
    EXPECT_NE(a->material(), own) << "assigning a shared material ends the copy";
    // Index 3 is past the end of a one-entry list, and falls back to its last entry.
    EXPECT_EQ(a->materialFor(3), a->materials[0]) << "the last material repeats";
}

// Adds one overlay quad late in each frame while fill is set, standing in for an interface that
// redraws itself every frame.
struct OverlayFiller : Component {
    bool fill = true;
    void onLateFrame() override {
        if (fill) Renderer::of(engine()).overlay().rect({0, 0, 10, 10}, Color::red());
    }
};

TEST(NullRenderer, InstalledOnDemandAndKeepsTheFrameBounded) {
    Engine e;
    Renderer& r = Renderer::of(e);
    EXPECT_FALSE(r.drawsPictures());
    EXPECT_EQ(&Renderer::of(e), &r) << "one per engine";
    EXPECT_FALSE(r.computeSupported());
    EXPECT_FALSE(e.screenshot) << "nothing to capture";
    OverlayFiller* filler = nullptr;
    BuildList b;
    b.set(0, "T", [&](Scene& s) { filler = &s.createObject("UI").add<OverlayFiller>(); });
    e.start(std::move(b));
    e.frame(1.0f / 60);
    EXPECT_EQ(r.stats().overlayQuads, 1);
    EXPECT_EQ(r.overlay().size(), 1u) << "kept until the next frame starts";
    filler->fill = false;
    // Without clearing, an engine that draws no pictures would pile up quads for as long as it
    // runs. This frame adds none, so the list shows whether the old quad went.
    e.frame(1.0f / 60);
    EXPECT_EQ(r.overlay().size(), 0u) << "cleared at the start of the next frame";
}

TEST(Renderer, TemporaryTargetsAreReusedAfterRelease) {
    Engine e;
    Renderer& r = Renderer::of(e);
    RenderTexture* a = r.getTemporary(64, 32);
    RenderTexture* b = r.getTemporary(64, 32);
    EXPECT_NE(a, b) << "both in use";
    r.releaseTemporary(a);
    // b is still out, so the released target is the one that fits.
    EXPECT_EQ(r.getTemporary(64, 32), a);
    EXPECT_NE(r.getTemporary(64, 32, RenderFormat::RGBA16F), a) << "format must match";
    EXPECT_EQ(a->width(), 64);
}

struct ComputeUser : Component {};

TEST(Renderer, RequireComputeSwitchesTheComponentOff) {
    Engine e;
    // The message about missing compute support is expected here, so it is kept off the console;
    // the log still records it for the check below.
    e.log().setEchoLevel(LogLevel::Off);
    ComputeUser* c = nullptr;
    BuildList b;
    b.set(0, "T", [&](Scene& s) { c = &s.createObject("Leaves").add<ComputeUser>(); });
    e.start(std::move(b));
    EXPECT_FALSE(Renderer::of(e).requireCompute(*c));
    // The call does more than answer: on failure it disables the component passed in.
    EXPECT_FALSE(c->enabled());
    EXPECT_TRUE(e.log().contains("compute shaders unsupported"));
}

} // namespace
} // namespace fb
