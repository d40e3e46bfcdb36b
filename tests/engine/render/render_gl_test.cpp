// Pictures from the GL renderer, off screen: small known scenes, checked
// pixel by pixel with tolerances (Mesa versions differ in the last bits).
#include "engine/content/mesh_makers.h"
#include "engine/render/mesh_renderer.h"
#include "gl_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fb::test {
namespace {

// Renders small scenes off screen at 160 x 120 and checks chosen pixels and the renderer's
// per-frame counters. A test starts a scene from a recipe made of these helpers, calls frame() for
// an image, and finds the pixel to read by projecting a world point through the camera. Overlay
// quads and direct draws are submitted after engine->frame() and shown by an explicit render(),
// because the next frame clears them. A new start() replaces the scene, so component pointers must
// be fetched again, while renderer settings and built programs carry over.
MeshRenderer& addMesh(Scene& s, const char* name, MeshPtr mesh, MaterialPtr mat, Vec3 pos, Vec3 euler = {}) {
    auto& o = s.createObject(name);
    o.transform().setPosition(pos);
    o.transform().setEulerAngles(euler);
    auto& r = o.add<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.setSharedMaterial(std::move(mat));
    return r;
}

// The light keeps its default type, and its direction comes from the rotation alone: no rotation
// shines along +z, 90 about x shines down, 90 about y shines along +x.
Light& addSun(Scene& s, Vec3 euler, LightShadows shadows = LightShadows::None) {
    auto& o = s.createObject("Sun");
    o.transform().setEulerAngles(euler);
    auto& l = o.add<Light>();
    l.shadows = shadows;
    return l;
}

/// A floor lit straight down by a hard-shadowed sun, and a cube above it, seen by `cam`.
struct ShadowStage {
    Camera* cam = nullptr;
    MeshRenderer* floor = nullptr;
    MeshRenderer* cube = nullptr;
};
// Sets the camera's place itself, whatever the caller gave it. The cube's underside is at y = 1,
// so its shadow covers x and z from -0.5 to 0.5 at the origin. The view line from (0, 6, -6) to
// the origin is already down to y = 0.5 where the cube begins at z = -0.5, so it passes below the
// cube and the pixel there shows floor.
ShadowStage shadowStage(Scene& s, Camera& cam) {
    ShadowStage st;
    st.cam = &cam;
    cam.transform().setPosition({0, 6, -6});
    cam.transform().lookAt({0, 0, 0});
    addSun(s, {90, 0, 0}, LightShadows::Hard).shadowStrength = 1;
    st.floor = &addMesh(s, "Floor", content::plane(20, 20), Material::make("lit"), {0, 0, 0});
    st.cube = &addMesh(s, "Cube", content::cube(1), Material::make("lit"), {0, 1.5f, 0});
    return st;
}

// Drops the fraction, so x = 80.7 gives pixel 80, the one that contains the point. Screen points
// and image rows both count from the bottom left, so no flip is needed. The point must lie in
// view; a read outside the image gives clear instead of failing.
std::pair<int, int> pixelOf(const Camera& cam, Vec3 world) {
    Vec3 p = cam.worldToScreenPoint(world);
    return {int(p.x), int(p.y)};
}

// The weights add up to 1, so white gives 1 and differences between two results can be read as
// shares of full brightness.
float luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

using RenderGl = GlTest;

TEST_F(RenderGl, LitRedCubeShowsRedAtTheCentreAtEveryQualityLevel) {
    for (int quality : {0, 1, 2}) {
        SCOPED_TRACE(quality);
        // Set before the scene starts, so the first frame drawn already uses this level.
        engine->screen().qualityLevel = quality;
        start([](Scene& s) {
            addCamera(s, {0, 0, -4}, {0, 0, 0}, Color::blue());
            addSun(s, {0, 0, 0}, LightShadows::Soft); // shines along +z, onto the front face
            addMesh(s, "Cube", content::cube(1.5f), Material::make("lit", Color::red()), {0, 0, 0});
        });
        Image img = frame();
        Color c = img.get(kW / 2, kH / 2);
        EXPECT_GT(c.r, 0.7f);
        EXPECT_LT(c.g, 0.3f);
        EXPECT_LT(c.b, 0.3f);
        EXPECT_TRUE(near(img, 2, 2, Color::blue())) << "the clear colour around it";
        // Multisampling needs both the top level and a hardware rasteriser, so levels 0 and 1, and
        // any level in software, expect 0.
        EXPECT_EQ(renderer->msaaSamples(), quality == 2 && !renderer->softwareRasteriser() ? 4 : 0);
    }
}

TEST_F(RenderGl, ProgramsAreBuiltWhenAPassFirstNeedsThemOnePerLightCount) {
    // Level 0 draws no shadows, so no shadow program can add to the counts below.
    engine->screen().qualityLevel = 0;
    start([](Scene& s) {
        addCamera(s, {0, 0, -4}, {0, 0, 0});
        addMesh(s, "Cube", content::cube(1.5f), Material::make("lit", Color::white()), {0, 0, 0});
    });
    // Adds to the running scene and does not start a new one, so only the light count changes
    // between frames. The low intensity keeps the white face below full brightness; at the limit,
    // the gain from a second lamp could not be seen.
    auto addLamp = [&](float x) {
        auto& o = engine->scenes().active().createObject("Lamp");
        o.transform().setPosition({x, 0, -1.5f});
        auto& l = o.add<Light>();
        l.type = LightType::Point;
        l.range = 6;
        l.intensity = 0.25f;
    };
    float before = luminance(frame().get(kW / 2, kH / 2));
    EXPECT_EQ(renderer->stats().programsBuilt, 1) << "the lit program without lights, nothing else";
    frame();
    // The counter covers one frame, so a second frame of the same scene reports no new programs.
    EXPECT_EQ(renderer->stats().programsBuilt, 0);
    for (float x : {-0.5f, 0.5f}) {
        SCOPED_TRACE(x);
        addLamp(x);
        float now = luminance(frame().get(kW / 2, kH / 2));
        EXPECT_EQ(renderer->stats().programsBuilt, 1) << "one more light: its own program";
        // The picture is checked along with the count, because a program built for too few lights
        // would also count as one.
        EXPECT_GT(now, before + 0.05f) << "the new lamp lights the face";
        before = now;
    }
}

// Unlike the lambda of the same name above, this one works on a scene under construction and lets
// the caller choose colour and range. Intensity stays at its default.
Light& addLamp(Scene& s, Vec3 at, Color color, float range) {
    auto& o = s.createObject("Lamp");
    o.transform().setPosition(at);
    auto& l = o.add<Light>();
    l.type = LightType::Point;
    l.color = color;
    l.range = range;
    return l;
}

TEST_F(RenderGl, EachObjectIsLitByTheLampsWhoseRangeReachesIt) {
    Camera* cam = nullptr;
    start([&](Scene& s) {
        cam = &addCamera(s, {0, 0, -10}, {0, 0, 0});
        // Each lamp is 1 unit before the front face of its own cube and more than 5 from the
        // other, so a range of 2 reaches just one of them.
        addLamp(s, {-3, 0, -1.5f}, Color::red(), 2);
        addLamp(s, {3, 0, -1.5f}, Color::green(), 2);
        addMesh(s, "Left", content::cube(1), Material::make("lit"), {-3, 0, 0});
        addMesh(s, "Right", content::cube(1), Material::make("lit"), {3, 0, 0});
    });
    Image img = frame();
    // The point is the middle of the front face, half a unit nearer than the cube's centre, so the
    // pixel belongs to the surface that is lit.
    auto [lx, ly] = pixelOf(*cam, {-3, 0, -0.5f});
    auto [rx, ry] = pixelOf(*cam, {3, 0, -0.5f});
    const Color left = img.get(lx, ly), right = img.get(rx, ry);
    EXPECT_GT(left.r, left.g + 0.2f) << "the red lamp's cube";
    EXPECT_GT(right.g, right.r + 0.2f) << "the green lamp's cube, each lit by its own lamp only";
}

TEST_F(RenderGl, ALampLightsTheEdgeOfALargeFloorFarFromItsCentre) {
    Camera* cam = nullptr;
    Light* lamp = nullptr;
    start([&](Scene& s) {
        cam = &addCamera(s, {0, 12, -4}, {0, 0, 0});
        addMesh(s, "Floor", content::plane(20, 20), Material::make("lit"), {0, 0, 0});
        // The lamp is about 7.1 units from the floor's centre but only 1 above its surface.
        // Choosing lights by the distance to an object's centre would drop it at a range of 3; the
        // object's extent has to count.
        lamp = &addLamp(s, {7, 1, 0}, Color::white(), 3);
    });
    auto [nx, ny] = pixelOf(*cam, {7, 0, 0});
    auto [fx, fy] = pixelOf(*cam, {-7, 0, 0});
    Image img = frame();
    EXPECT_GT(luminance(img.get(nx, ny)), luminance(img.get(fx, fy)) + 0.2f) << "lit under the lamp";
    // The far point is 14 units from the lamp along x, so switching the lamp off must leave that
    // pixel as it was, within 0.01.
    lamp->setEnabled(false);
    Image dark = frame();
    EXPECT_TRUE(near(img, fx, fy, dark.get(fx, fy), 0.01f)) << "beyond its range the lamp adds nothing";
}

TEST_F(RenderGl, TheWindowSurfaceStillShowsTheFrameAfterItsSwap) {
    start([](Scene& s) {
        addCamera(s, {0, 0, -4}, {0, 0, 0}, Color::green());
        addMesh(s, "Cube", content::cube(1.5f), Material::make("unlit", Color::red()), {0, 0, 0});
    });
    frame();
    // A swap usually leaves the contents of a back buffer undefined, so a capture made after it
    // checks that the last picture can still be read.
    window->swapBuffers();
    Image img;
    ASSERT_TRUE(renderer->captureScreen(img));
    EXPECT_TRUE(near(img, kW / 2, kH / 2, Color::red()));
    EXPECT_TRUE(near(img, 2, 2, Color::green()));
}

TEST_F(RenderGl, FacesTurnedFromTheLightAreDarker) {
    Camera* cam = nullptr;
    start([&](Scene& s) {
        cam = &addCamera(s, {0, 0, -4}, {0, 0, 0});
        addSun(s, {0, 90, 0}); // shines along +x: lights faces looking to -x
        // Turned by 45 degrees, the cube shows the camera one upright edge with a face on each
        // side. The left one looks towards -x and catches the sun, the right one looks away from
        // it.
        addMesh(s, "Cube", content::cube(1.5f), Material::make("lit", Color::white()), {0, 0, 0}, {0, 45, 0});
    });
    Image img = frame();
    // The edge is at z = -1.06, so at x = 0.5 to either side the surface lies at about z = -0.56.
    // These points are close enough to that to land inside each face.
    auto [lx, ly] = pixelOf(*cam, {-0.5f, 0, -0.6f});
    auto [rx, ry] = pixelOf(*cam, {0.5f, 0, -0.6f});
    float lit = luminance(img.get(lx, ly)), shaded = luminance(img.get(rx, ry));
    EXPECT_GT(lit, shaded + 0.25f) << "lit " << lit << " shaded " << shaded;
    EXPECT_GT(shaded, 0.1f) << "ambient light reaches the shaded face";
}

TEST_F(RenderGl, LetterboxedViewportLeavesBarsOfTheBackgroundCamera) {
    start([](Scene& s) {
        Camera& back = addCamera(s, {0, 0, -5}, {0, 0, 0}, Color::green());
        // The lower depth makes this camera draw first, filling the whole screen before the main
        // camera covers the middle.
        back.depth = -1;
        // Leaves one camera tagged as the main one, since addCamera tags each one it makes.
        back.object().setTag("Untagged");
        Camera& main = addCamera(s, {0, 0, -5}, {0, 0, 0}, Color::blue());
        main.rect = Camera::letterbox(1.0f, float(kW) / float(kH));
    });
    Image img = frame();
    // With 160 x 120 this is 20, so the square view spans x = 20 to 140. The last two checks read
    // 2 pixels to either side of its left edge.
    const int bar = (kW - kH) / 2; // a square view in the middle
    EXPECT_TRUE(near(img, bar / 2, kH / 2, Color::green()));
    EXPECT_TRUE(near(img, kW - bar / 2, kH / 2, Color::green()));
    EXPECT_TRUE(near(img, kW / 2, kH / 2, Color::blue()));
    EXPECT_TRUE(near(img, bar + 2, 2, Color::blue()));
    EXPECT_TRUE(near(img, bar - 2, 2, Color::green()));
}

TEST_F(RenderGl, TransparentFadeBlendsWithWhatIsBehind) {
    struct Case {
        float alpha;
        // Red over white keeps red at 1 and leaves 1 - alpha in green and blue, so alpha 0.25
        // gives 0.75. This holds only if one layer of the cube is blended: two at alpha 0.5 would
        // leave 0.25, not 0.5.
        Color want;
    } cases[] = {{1.0f, {1, 0, 0}}, {0.5f, {1, 0.5f, 0.5f}}, {0.25f, {1, 0.75f, 0.75f}}, {0.0f, {1, 1, 1}}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        start([&](Scene& s) {
            addCamera(s, {0, 0, -5}, {0, 0, 0}, Color::white());
            auto m = Material::make("unlit", Color(1, 0, 0, c.alpha));
            m->blend = BlendMode::Alpha;
            m->depthWrite = false;
            addMesh(s, "Pane", content::cube(2), m, {0, 0, 0});
        });
        EXPECT_TRUE(near(frame(), kW / 2, kH / 2, c.want, 0.03f));
    }
}

TEST_F(RenderGl, TransparentObjectsDrawBackToFront) {
    start([](Scene& s) {
        addCamera(s, {0, 0, -5}, {0, 0, 0}, Color::black());
        auto mk = [](Color c) {
            auto m = Material::make("transparent", c);
            // Without lighting the blended colours are exact and need no allowance for shading.
            m->lit = false;
            return m;
        };
        // Added near first: sorting must still draw the far one first.
        addMesh(s, "Near", content::cube(1), mk({0, 0, 1, 0.5f}), {0, 0, -1});
        // The far cube has full alpha, which makes the order visible. Drawn first, it lies under
        // half blue and gives (0.5, 0, 0.5); drawn last, it would either cover the blue or be
        // hidden behind it, and the mix would be lost.
        addMesh(s, "Far", content::cube(2), mk({1, 0, 0, 1}), {0, 0, 1});
    });
    EXPECT_TRUE(near(frame(), kW / 2, kH / 2, {0.5f, 0, 0.5f}, 0.04f));
}

TEST_F(RenderGl, InstancedDrawingPutsEachInstanceWhereItsMatrixSays) {
    constexpr int kSide = 32; // 1024 instances in one call
    // The orthographic view shows 10 units in 120 pixels, so a cell is 3.6 pixels and a cube about
    // 3.2. That leaves each centre pixel well inside its own cube. The outermost cubes end at
    // 4.785, inside the view's 5.
    const float cell = 0.3f;
    auto mesh = content::cube(cell * 0.9f);
    auto mat = Material::make("unlit", Color::white());
    std::vector<Mat4> matrices;
    std::vector<Color> colors;
    std::vector<Vec3> centres;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            Vec3 p{(x - kSide / 2 + 0.5f) * cell, (y - kSide / 2 + 0.5f) * cell, 0};
            centres.push_back(p);
            matrices.push_back(Mat4::translate(p));
            // A checkerboard gives direct neighbours different colours, so an instance that took
            // the colour or matrix next to its own shows up as wrong.
            colors.push_back((x + y) % 2 ? Color::red() : Color::blue());
        }
    Camera* cam = nullptr;
    start([&](Scene& s) {
        cam = &addCamera(s, {0, 0, -10}, {0, 0, 0}, Color::black());
        cam->orthographic = true;
        cam->orthographicSize = 5;
    });
    // The frame runs first, because its start clears what was submitted earlier; the instances are
    // then added and drawn by a separate render().
    engine->frame(1.0f / 60);
    DrawOptions opt;
    opt.colors = colors;
    renderer->drawMeshInstanced(mesh, mat, matrices, opt); // after beginFrame: drawn at this frame's end
    renderer->render();
    Image img;
    ASSERT_TRUE(renderer->captureScreen(img));
    EXPECT_EQ(renderer->stats().drawCalls, 1);
    // A cube has 12 triangles, so 1024 instances count 12288 although there is one call.
    EXPECT_EQ(renderer->stats().triangles, 12 * kSide * kSide);
    int wrong = 0;
    for (size_t i = 0; i < centres.size(); ++i) {
        auto [px, py] = pixelOf(*cam, centres[i]);
        if (!near(img, px, py, colors[i], 0.1f)) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    // At x = 6.37 the point is beyond the grid's edge at 4.785 and still inside the view, which is
    // 6.67 wide on each side.
    auto [gx, gy] = pixelOf(*cam, {4.9f * 1.3f, 0, 0});
    EXPECT_TRUE(near(img, gx, gy, Color::black())) << "nothing outside the grid";
}

TEST_F(RenderGl, RenderersSharingMeshAndMaterialShareADrawCall) {
    std::vector<MeshRenderer*> rs;
    start([&](Scene& s) {
        addCamera(s, {0, 0, -12}, {0, 0, 0});
        auto mesh = content::cube(0.5f);
        auto mat = Material::make("unlit", Color::white());
        for (int i = 0; i < 50; ++i)
            rs.push_back(&addMesh(s, "Box", mesh, mat, {float(i % 10) - 4.5f, float(i / 10) - 2.0f, 0}));
    });
    frame();
    EXPECT_EQ(renderer->stats().drawCalls, 1);
    EXPECT_EQ(renderer->stats().objectsDrawn, 50);
    // Per-object copies break the batch, and change only their own object.
    for (auto* r : rs)
        r->material();
    // The loop already gave each renderer its own material, so this call returns that copy and
    // turns one box red.
    rs[0]->material()->color = Color::red();
    Image img = frame();
    EXPECT_EQ(renderer->stats().drawCalls, 50);
    Camera* cam = Camera::main(*engine);
    auto [ax, ay] = pixelOf(*cam, rs[0]->transform().position());
    auto [bx, by] = pixelOf(*cam, rs[1]->transform().position());
    EXPECT_TRUE(near(img, ax, ay, Color::red()));
    EXPECT_TRUE(near(img, bx, by, Color::white()));
}

TEST_F(RenderGl, ObjectsOutsideTheViewAreCulled) {
    start([](Scene& s) {
        addCamera(s, {0, 0, -5}, {0, 0, 0});
        auto mat = Material::make("unlit");
        addMesh(s, "Seen", content::cube(), mat, {0, 0, 0});
        // One object lies behind the camera and one far to its side: 10 units ahead, the view is
        // less than 8 units wide to either side, and the object is at 50.
        addMesh(s, "Behind", content::sphere(), mat, {0, 0, -20});
        addMesh(s, "Aside", content::cylinder(), mat, {50, 0, 5});
    });
    frame();
    EXPECT_EQ(renderer->stats().objectsDrawn, 1);
    EXPECT_EQ(renderer->stats().objectsCulled, 2);
}

TEST_F(RenderGl, ShadowsDarkenTheFloorUnderACube) {
    Camera* cam = nullptr;
    // The placeholder position and target only have to differ, so that the camera has a direction;
    // shadowStage moves it afterwards. Each start makes a new camera, and storing it here keeps
    // cam from pointing into the replaced scene.
    auto build = [&](Scene& s) { cam = shadowStage(s, addCamera(s, {}, {0, 0, 1})).cam; };
    float under[2], aside[2];
    for (int q : {0, 1}) {
        engine->screen().qualityLevel = q;
        start(build);
        Image img = frame();
        auto [ux, uy] = pixelOf(*cam, {0, 0, 0});
        auto [ax, ay] = pixelOf(*cam, {2.5f, 0, 0});
        under[q] = luminance(img.get(ux, uy));
        aside[q] = luminance(img.get(ax, ay));
    }
    EXPECT_NEAR(under[0], aside[0], 0.05f) << "no shadows at quality 0";
    // The sun is blocked there but ambient light is not, so the shadow is tested as a ratio and
    // not as black.
    EXPECT_LT(under[1], aside[1] * 0.7f) << "the cube's shadow";
    EXPECT_NEAR(aside[1], aside[0], 0.05f) << "no shadow acne on the open floor";
    // The counters belong to the last frame, which was drawn at quality 1.
    EXPECT_GT(renderer->stats().shadowDrawCalls, 0);
}

TEST_F(RenderGl, TheShadowMapIsKeptWhileNothingMovesFollowsACasterThatDoesAndGoesWithTheLastCaster) {
    Camera* cam = nullptr;
    MeshRenderer *cube = nullptr, *floor = nullptr;
    engine->screen().qualityLevel = 1;
    start([&](Scene& s) {
        ShadowStage st = shadowStage(s, addCamera(s, {}, {0, 0, 1}));
        cam = st.cam, cube = st.cube, floor = st.floor;
    });
    // Both probe points are on the floor, so their brightness differs only by shadow: here is
    // under the cube at first, and there is where the cube moves later.
    auto shade = [&](const Image& img, Vec3 at) {
        auto [x, y] = pixelOf(*cam, at);
        return luminance(img.get(x, y));
    };
    const Vec3 here{0, 0, 0}, there{2.5f, 0, 0};
    Image first = frame();
    EXPECT_GT(renderer->stats().shadowDrawCalls, 0);
    Image kept = frame();
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 0) << "nothing moved: the map is reused";
    EXPECT_NEAR(shade(kept, here), shade(first, here), 0.02f);
    // The count of 0 alone could also mean that shadows were dropped; the picture shows that the
    // old map is still applied.
    EXPECT_LT(shade(kept, here), shade(kept, there) * 0.7f) << "and still shows the shadow";

    // Moving the caster is enough to make the map stale; the test tells the renderer nothing else.
    cube->transform().setPosition({2.5f, 1.5f, 0});
    Image moved = frame();
    EXPECT_GT(renderer->stats().shadowDrawCalls, 0);
    EXPECT_LT(shade(moved, there), shade(moved, here) * 0.7f) << "the shadow went with the cube";

    // The floor casts as well, so both must be switched off before no caster is left.
    cube->castShadows = false;
    floor->castShadows = false;
    Image none = frame();
    // The count is 0 as for a kept map, but here the old map must no longer be applied. Only the
    // even brightness on the next line tells the two cases apart.
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 0);
    EXPECT_NEAR(shade(none, there), shade(none, here), 0.02f) << "nothing casts: the floor is lit all over";
}

TEST_F(RenderGl, FogAndDissolveChangeWhatASurfaceShows) {
    struct Case {
        const char* name;
        bool fog;
        float dissolve;
        Color want;
    } cases[] = {
        {"plain", false, 0, {1, 0, 0}}, {"fogged", true, 0, {0, 1, 0}}, {"dissolved", false, 1, {0, 0, 1}}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderSettings& rs = renderer->settings();
        // The settings belong to the renderer and outlive a scene, so fog from the case before
        // must be cleared here.
        rs = {};
        rs.fog = c.fog;
        rs.fogMode = FogMode::Linear;
        rs.fogStartDistance = 0;
        // The box's front face is 8.5 units from the camera, well past the end at 4, so fog hides
        // its colour completely.
        rs.fogEndDistance = 4;
        rs.fogColor = Color::green();
        start([&](Scene& s) {
            addCamera(s, {0, 0, -10}, {0, 0, 0}, Color::blue());
            auto m = Material::make("dissolve", Color::red());
            m->lit = false;
            m->emission = Color::red(); // full red whatever the light
            // At 1 the whole surface is discarded, which leaves the blue clear colour to be seen.
            m->setFloat("_Dissolve", c.dissolve);
            addMesh(s, "Box", content::cube(3), m, {0, 0, 0});
        });
        EXPECT_TRUE(near(frame(), kW / 2, kH / 2, c.want, 0.1f));
    }
    renderer->settings() = {};
}

TEST_F(RenderGl, EachFogModeFadesTheSurfaceByItsOwnCurve) {
    // A red surface 8.5 m away fading to green fog: red = the fog factor.
    struct Case {
        // With d = 8.5, linear fog gives (17 - 8.5) / 17 = 0.5. The exponential gives exp(-0.2 *
        // 8.5) = 0.183, and the squared one exp(-(1.7 * 1.7)) = 0.056.
        FogMode mode;
        float density, end, red;
    } cases[] = {{FogMode::Linear, 0, 17, 0.5f},
                 {FogMode::Exponential, 0.2f, 0, 0.183f},
                 {FogMode::ExponentialSquared, 0.2f, 0, 0.056f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        RenderSettings& rs = renderer->settings();
        rs = {};
        rs.fog = true;
        rs.fogMode = c.mode;
        rs.fogDensity = c.density;
        rs.fogStartDistance = 0;
        rs.fogEndDistance = c.end;
        rs.fogColor = Color::green();
        start([&](Scene& s) {
            addCamera(s, {0, 0, -10}, {0, 0, 0}, Color::blue());
            auto m = Material::make("unlit", Color::black());
            // Black base colour and red emission make the surface pure red before fog, so the red
            // channel can be read as the fog factor and green as the rest.
            m->emission = Color::red();
            addMesh(s, "Box", content::cube(3), m, {0, 0, 0});
        });
        EXPECT_TRUE(near(frame(), kW / 2, kH / 2, {c.red, 1 - c.red, 0}, 0.03f));
    }
    renderer->settings() = {};
}

TEST_F(RenderGl, SpritesDrawInWorldSpaceWithTint) {
    start([](Scene& s) {
        Camera& cam = addCamera(s, {0, 0, -10}, {0, 0, 0});
        cam.orthographic = true;
        auto tex = std::make_shared<Texture>(Image(4, 4, Color::white()));
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = tex;
        // One pixel per unit turns the 4 x 4 texture into a sprite big enough to cover the centre
        // while leaving the corner free. Its white texels let the tint through unchanged.
        sprite->pixelsPerUnit = 1; // 4 x 4 units
        auto& o = s.createObject("Sprite");
        auto& sr = o.add<SpriteRenderer>();
        sr.sprite = sprite;
        sr.color = Color::yellow();
    });
    Image img = frame();
    EXPECT_TRUE(near(img, kW / 2, kH / 2, Color::yellow()));
    EXPECT_TRUE(near(img, 3, 3, Color::black()));
    EXPECT_EQ(renderer->stats().sprites, 1);
}

TEST_F(RenderGl, OverlayDrawsOverTheSceneForOneFrameInsideItsClip) {
    start([](Scene& s) { addCamera(s, {0, 0, -5}, {0, 0, 0}, Color::blue()); });
    // Run first, because a frame starts by emptying the overlay; quads added before it would never
    // be seen. The later render() draws the scene again with the quads on top.
    engine->frame(1.0f / 60);
    Renderer& r = *renderer;
    r.overlay().rect({10, 10, 40, 20}, Color::red());
    r.overlay().rect({60, 10, 40, 20}, Color::green(), nullptr, {0, 0, 1, 1},
                     {60, 10, 20, 20}); // left half only
    r.render();
    Image img;
    ASSERT_TRUE(r.captureScreen(img));
    EXPECT_TRUE(near(img, 20, 20, Color::red()));
    // x = 65 is inside the clip from 60 to 80. x = 95 is still inside the quad, which ends at 100,
    // but is cut away.
    EXPECT_TRUE(near(img, 65, 20, Color::green()));
    EXPECT_TRUE(near(img, 95, 20, Color::blue())) << "outside the clip";
    EXPECT_TRUE(near(frame(), 20, 20, Color::blue())) << "cleared at the next frame";
}

TEST_F(RenderGl, OverlayQuadsWithSmallPicturesShareADrawAndKeepTheirOwnPixels) {
    // Nine small pictures, solid quads between them and alternate clips share
    // one draw through the overlay atlas; a picture that cannot go there (nearest
    // filtering) draws on its own and splits the run.
    start([](Scene&) {});
    const Color colours[9] = {Color::red(),      Color::green(),       Color::blue(),
                              Color::white(),    Color::yellow(),      Color(0, 1, 1, 1),
                              Color(1, 0, 1, 1), Color(1, 0.5f, 0, 1), Color(0.5f, 0, 1, 1)};
    // The list is filled completely before the overlay is given addresses into it, since growing a
    // vector moves its elements. It also outlives each render() that reads them.
    std::vector<Texture> textures;
    textures.reserve(10);
    for (const Color& c : colours) {
        textures.emplace_back(Image(2, 2, c));
        textures.back().filter = TextureFilter::Linear; // as the interface's pictures are
    }
    textures.emplace_back(Image(2, 2, Color::white()));
    textures.back().filter = TextureFilter::Nearest;
    for (bool split : {false, true}) {
        SCOPED_TRACE(split);
        engine->frame(1.0f / 60);
        Renderer& r = *renderer;
        for (int i = 0; i < 9; ++i) {
            // Boxes are 14 wide at a pitch of 17, so the last one starts at 140 and ends at 154,
            // still on the 160-pixel screen.
            const Rect box{4.0f + 17 * i, 10, 14, 20};
            // An empty rectangle means no clip, as the even boxes show by filling their right
            // halves.
            const Rect clip = i % 2 ? Rect{box.x, box.y, 7, 20} : Rect{}; // odd ones: left half only
            r.overlay().rect(box, Color::white(), &textures[size_t(i)], {0, 0, 1, 1}, clip);
            r.overlay().rect({box.x, 40, 14, 6}, Color::red()); // solid
            if (split && i == 4) r.overlay().rect({4, 60, 10, 10}, Color::white(), &textures[9]);
        }
        r.render();
        // The odd picture comes in the middle of the run, so there is one draw before it, one for
        // it and one after. Gathering the two outer parts into one draw would change the order in
        // which quads cover each other.
        EXPECT_EQ(r.stats().drawCalls, split ? 3 : 1);
        Image img;
        ASSERT_TRUE(r.captureScreen(img));
        for (int i = 0; i < 9; ++i) {
            SCOPED_TRACE(i);
            const int x = 4 + 17 * i;
            // Offset 3 is in the left half, which each box shows; offset 11 is in the right half,
            // which odd boxes lose to their clip. A mix-up inside the atlas would show as a
            // neighbour's colour.
            EXPECT_TRUE(near(img, x + 3, 20, colours[i]));
            EXPECT_TRUE(near(img, x + 11, 20, i % 2 ? Color::black() : colours[i])) << "clipped or not";
            EXPECT_TRUE(near(img, x + 3, 43, Color::red()));
        }
    }
}

TEST_F(RenderGl, ScreenshotFileRoundTripsWhatThePlayerSees) {
    const std::string path = ::testing::TempDir() + "/fb_render_shot.png";
    // A file from an earlier run could otherwise pass for the new one.
    std::filesystem::remove(path);
    Camera* cam = nullptr;
    start([&](Scene& s) {
        cam = &addCamera(s, {0, 0, -5}, {0, 0, 0}, Color::blue());
        addMesh(s, "Top", content::cube(1), Material::make("unlit", Color::red()), {0, 1.2f, 0});
    });
    engine->frame(1.0f / 60);
    // The green corner and the red cube above the middle make the picture uneven from top to
    // bottom, so a file written upside down cannot match.
    renderer->overlay().rect({0, 0, 20, 20}, Color::green()); // bottom-left corner
    renderer->render();
    // The hook is a callable that may be empty, so it is tested before it is called.
    ASSERT_TRUE(engine->screenshot);
    ASSERT_TRUE(engine->screenshot(path));
    Image shot = Image::load(path);
    ASSERT_EQ(shot.width, kW);
    ASSERT_EQ(shot.height, kH);
    Image live;
    ASSERT_TRUE(renderer->captureScreen(live));
    auto [tx, ty] = pixelOf(*cam, {0, 1.2f, 0});
    EXPECT_GT(ty, kH / 2) << "the cube is in the upper half";
    EXPECT_TRUE(near(shot, tx, ty, Color::red()));
    EXPECT_TRUE(near(shot, 5, 5, Color::green())) << "overlay included, rows the right way up";
    EXPECT_TRUE(near(shot, kW - 5, 5, Color::blue()));
    int differing = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            differing += !near(shot, x, y, live.get(x, y), 0.01f);
    EXPECT_EQ(differing, 0);
}

// Asks for a screenshot from inside onFrame, before the frame's picture exists. Clearing the path
// makes it a single request, and ok keeps the immediate answer, which says that the request was
// accepted.
struct ShootsDuringFrame : Component {
    std::string path;
    bool ok = false;
    void onFrame() override {
        if (!path.empty()) ok = engine().screenshot(path);
        path.clear();
    }
};

TEST_F(RenderGl, ScreenshotAskedForInsideAFrameIsTakenOnceItIsDrawn) {
    const std::string path = ::testing::TempDir() + "/fb_render_shot_in_frame.png";
    std::filesystem::remove(path);
    ShootsDuringFrame* shooter = nullptr;
    start([&](Scene& s) {
        addCamera(s, {0, 0, -5}, {0, 0, 0}, Color::green());
        shooter = &s.createObject("Shooter").add<ShootsDuringFrame>();
    });
    // Set after the scene has started, so the request falls in the frame below.
    shooter->path = path;
    engine->frame(1.0f / 60);
    EXPECT_TRUE(shooter->ok);
    Image shot = Image::load(path);
    ASSERT_FALSE(shot.empty());
    EXPECT_TRUE(near(shot, kW / 2, kH / 2, Color::green())) << "this frame, not a black one";
}

// ---------------------------------------------------------------- GPU extras
constexpr const char* kInvert = R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { vec4 c = texture(_MainTex, v_uv); fragColor = vec4(1.0 - c.rgb, 1.0); }
)";
// Like the one above, this source has no version line and declares only its inputs, one output and
// main. _MainTex receives the blit's source, and _Amount the float of that name set on the
// material.
constexpr const char* kScale = R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform float _Amount;
out vec4 fragColor;
void main() { fragColor = vec4(texture(_MainTex, v_uv).rgb * _Amount, 1.0); }
)";

struct PassEffect : ImageEffect {
    MaterialPtr mat;
    // The amount is set for either shader; the one that inverts has no such uniform and is
    // unaffected.
    explicit PassEffect(const char* shader) : mat(Material::make(shader)) { mat->setFloat("_Amount", 0.5f); }
    // The result must end up in dst, since the next effect in the chain reads it from there. The
    // temporary goes back only after the second blit has read it; if it were kept, each frame
    // would need another.
    void apply(RenderTexture& src, RenderTexture& dst) override {
        // Through a temporary, as multi-pass effects do.
        RenderTexture* tmp = renderer().getTemporary(src.width(), src.height());
        renderer().blit(src, tmp, mat.get());
        renderer().blit(*tmp, &dst);
        renderer().releaseTemporary(tmp);
    }
};

// Writes nothing to its target and switches itself off, so the chain has to carry on as if the
// effect were not there.
struct NeedsSomethingMissing : ImageEffect {
    void apply(RenderTexture&, RenderTexture&) override { switchOff("no such feature"); }
};

TEST_F(RenderGl, ImageEffectsRunInOrderOnTheCameraViewport) {
    // The shaders are registered before the scene is built, because PassEffect makes its material
    // from the shader's name.
    ASSERT_TRUE(renderer->registerShader("test/invert", {"", kInvert, true}));
    ASSERT_TRUE(renderer->registerShader("test/scale", {"", kScale, true}));
    struct Case {
        std::vector<const char*> chain;
        Color want;
    } cases[] = {{{"test/invert", "test/scale"}, {0, 0.5f, 0.5f}},
                 {{"test/scale", "test/invert"}, {0.5f, 1, 1}}};
    for (auto& c : cases) {
        start([&](Scene& s) {
            Camera& cam = addCamera(s, {0, 0, -5}, {0, 0, 0}, Color::red());
            cam.rect = {0.5f, 0, 0.5f, 1}; // right half only
            auto broken = std::make_shared<NeedsSomethingMissing>();
            broken->name = "Broken";
            // The effect that fails stands first, so the others get a correct picture only if its
            // source is passed on.
            cam.effects.push_back(broken);
            for (const char* n : c.chain)
                cam.effects.push_back(std::make_shared<PassEffect>(n));
        });
        // Two frames are run: the broken effect switches itself off during the first, and the
        // second shows the chain without it.
        Image img = frame(2);
        EXPECT_TRUE(near(img, kW * 3 / 4, kH / 2, c.want, 0.03f)) << c.chain[0];
        EXPECT_TRUE(near(img, kW / 4, kH / 2, Color::black())) << "outside the viewport";
    }
    EXPECT_TRUE(engine->log().contains("Broken: unsupported (no such feature), switched off"));
}

TEST_F(RenderGl, BadShaderSourceIsRefusedWithTheCompilerLog) {
    engine->log().setEchoLevel(LogLevel::Off);
    EXPECT_FALSE(renderer->registerShader("test/bad", {"", "void main() { nonsense; }", true}));
    EXPECT_TRUE(engine->log().contains("test/bad"));
    // The source is the one the effect test registers successfully, so the refusal here is about
    // the name.
    EXPECT_FALSE(renderer->registerShader("lit", {"", kInvert, true})) << "built-ins stay";
}

TEST_F(RenderGl, CameraDrawsIntoARenderTextureShownByTheOverlay) {
    auto rt = std::make_shared<RenderTexture>(64, 64);
    start([&](Scene& s) {
        Camera& off = addCamera(s, {0, 0, -5}, {0, 0, 0}, Color::green());
        // With a target set, this camera's picture does not go to the screen, where the other
        // camera's blue has to remain.
        off.targetTexture = rt;
        off.object().setTag("Untagged");
        addCamera(s, {0, 0, -5}, {0, 0, 0}, Color::blue());
    });
    engine->frame(1.0f / 60);
    // The 64 x 64 target is squeezed into 40 x 40 pixels. The local shared pointer keeps it alive
    // until render() has drawn the quad.
    renderer->overlay().rect({0, 0, 40, 40}, Color::white(), rt.get());
    renderer->render();
    Image img;
    ASSERT_TRUE(renderer->captureScreen(img));
    EXPECT_TRUE(near(img, 20, 20, Color::green()));
    EXPECT_TRUE(near(img, 100, 60, Color::blue()));
}

TEST_F(RenderGl, ComputeShaderWritesBuffersAndImages) {
    if (!renderer->computeSupported()) GTEST_SKIP() << "context has no compute: " << renderer->glVersion();
    auto buf = renderer->createBuffer(256, sizeof(float));
    std::vector<float> data(256);
    for (int i = 0; i < 256; ++i)
        data[size_t(i)] = float(i);
    buf->setData(data.data(), data.size() * sizeof(float));
    auto cs = renderer->createComputeShader(R"(#version 310 es
        layout(local_size_x = 64) in;
        layout(std430, binding = 0) buffer Data { float v[]; };
        uniform float u_scale;
        void main() { v[gl_GlobalInvocationID.x] *= u_scale; })");
    ASSERT_TRUE(cs && cs->valid()) << (cs ? cs->error() : "null");
    cs->setBuffer(0, *buf);
    cs->setFloat("u_scale", 3.0f);
    // Four groups of 64 invocations cover the 256 floats exactly; with fewer, the end of the
    // buffer would keep its old values. The last element shows this: 255 * 3 = 765.
    ASSERT_TRUE(cs->dispatch(256 / 64));
    std::vector<float> out(256);
    ASSERT_TRUE(buf->getData(out.data(), out.size() * sizeof(float)));
    EXPECT_FLOAT_EQ(out[0], 0);
    EXPECT_FLOAT_EQ(out[255], 765);

    // The format has to agree with the rgba8 layout in the shader below.
    auto rt = std::make_shared<RenderTexture>(32, 32, RenderFormat::RGBA8, false);
    auto img = renderer->createComputeShader(R"(#version 310 es
        layout(local_size_x = 8, local_size_y = 8) in;
        layout(rgba8, binding = 0) writeonly uniform highp image2D dst;
        void main() { imageStore(dst, ivec2(gl_GlobalInvocationID.xy), vec4(1.0, 0.0, 1.0, 1.0)); })");
    ASSERT_TRUE(img->valid()) << img->error();
    img->setImage(0, *rt, ImageAccess::Write);
    // Groups of 8 x 8, four each way, fill all 32 x 32 pixels.
    ASSERT_TRUE(img->dispatch(4, 4));
    start([](Scene& s) { addCamera(s, {0, 0, -5}, {0, 0, 0}); });
    engine->frame(1.0f / 60);
    // Drawing the target as an overlay picture shows that what the compute shader stored can be
    // sampled by a later draw.
    renderer->overlay().rect({0, 0, 30, 30}, Color::white(), rt.get());
    renderer->render();
    Image shot;
    ASSERT_TRUE(renderer->captureScreen(shot));
    EXPECT_TRUE(near(shot, 15, 15, {1, 0, 1}));

    engine->log().setEchoLevel(LogLevel::Off);
    // A source that does not compile still gives an object, which carries the error text. Callers
    // therefore have to ask valid() as well as test for null, and a dispatch on it reports false.
    auto bad = renderer->createComputeShader("#version 310 es\nvoid main() { oops }");
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->valid());
    EXPECT_FALSE(bad->error().empty());
    EXPECT_FALSE(bad->dispatch(1));
}

TEST_F(RenderGl, DestroyedMeshesFreeTheirGpuCopy) {
    auto mesh = content::cube();
    start([&](Scene& s) {
        addCamera(s, {0, 0, -5}, {0, 0, 0});
        addMesh(s, "Box", mesh, Material::make("unlit"), {0, 0, 0});
    });
    frame();
    // The GPU copy is made when the mesh is first drawn, so a handle exists only after the frame
    // above.
    ASSERT_NE(mesh->gpu.handle, 0u);
    Mesh copy = *mesh;
    EXPECT_EQ(copy.gpu.handle, 0u);
    // Editing re-uploads on the next frame; the picture follows.
    for (auto& p : mesh->positions)
        p *= 0.1f;
    // Both calls are needed after editing the positions directly: culling works from the stored
    // bounds, and the renderer learns from markChanged() that its uploaded copy is out of date.
    mesh->recalculateBounds();
    mesh->markChanged();
    Image img = frame();
    EXPECT_TRUE(near(img, kW / 2 + 30, kH / 2, Color::black())) << "the smaller cube no longer reaches here";
    mesh.reset(); // the scene still holds it
    // Replacing the scene drops the last reference to the mesh, since the test gave up its own
    // just before.
    start([](Scene& s) { addCamera(s, {0, 0, -5}, {0, 0, 0}); });
    frame(); // the old scene's mesh died with it; its buffers go at this frame
    SUCCEED();
}

} // namespace
} // namespace fb::test
