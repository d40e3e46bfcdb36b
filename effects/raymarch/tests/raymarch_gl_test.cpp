// The shape kernel's picture against a CPU march of the same distance
// functions, on a real GL context (skipped where none can be made or it has
// no compute).
#include "effects/raymarch/kernels.h"
#include "effects/raymarch/master.h"
#include "tests/support/gl_engine.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace fb::raymarch {
namespace {

constexpr int kW = 160, kH = 120;

// ---- the CPU reference: the kernel's scene, march and shading, in C++.
struct Hit {
    Vec3 colour;
    float d;
};

// Signed distance from p to one record's surface, negative inside. The case numbers are the values
// of ShapeType.
float distanceTo(const ShapeData& s, Vec3 p) {
    const Vec3 q = p - Vec3{s.position[0], s.position[1], s.position[2]};
    switch (s.shapeType) {
    case 0:
        return q.length() - s.scale[0];
    case 1: {
        const Vec3 o{std::fabs(q.x) - s.scale[0], std::fabs(q.y) - s.scale[1], std::fabs(q.z) - s.scale[2]};
        const Vec3 out{std::max(o.x, 0.0f), std::max(o.y, 0.0f), std::max(o.z, 0.0f)};
        // Outside, the length of the positive excesses counts; inside, the nearest face does. With
        // half extents of 0.6, the point (1, 0, 0) gives 0.4 and the centre gives -0.6.
        return out.length() + std::min(std::max(o.x, std::max(o.y, o.z)), 0.0f);
    }
    case 2:
        // First the distance to the ring within the x-z plane, then to the tube around it. A point
        // on the ring itself is one tube radius deep.
        return Vec2{Vec2{q.x, q.z}.length() - s.scale[0], q.y}.length() - s.scale[1];
    }
    return kMaxDistance;
}

// Joins b onto everything gathered so far in a; op holds the values of Operation.
Hit combine(Hit a, Hit b, int op, float k) {
    if (op == 1) {
        // A blend strength of zero would divide by zero below; the tiny floor turns it into a hard
        // join.
        k = std::max(k, 1e-4f);
        const float h = std::clamp(0.5f + 0.5f * (b.d - a.d) / k, 0.0f, 1.0f);
        // Two surfaces both 0.1 away with k = 0.6 give h = 0.5 and 0.1 - 0.15 = -0.05: the point
        // is already inside the seam though neither shape reaches it.
        return {b.colour + (a.colour - b.colour) * h, b.d + (a.d - b.d) * h - k * h * (1 - h)};
    }
    // Negating b's distance turns it inside out, and the larger value keeps what lies in both. The
    // carved wall takes the cutter's colour.
    if (op == 2) return -b.d > a.d ? Hit{b.colour, -b.d} : a;
    // Also keeps what lies in both, but the faces made by the mask stay in a's colour.
    if (op == 3) return b.d > a.d ? Hit{a.colour, b.d} : a;
    return b.d < a.d ? b : a;
}

Hit scene(const std::vector<ShapeData>& list, Vec3 p) {
    // Starts as empty space, so the first plain or blended group simply replaces it.
    Hit result{{1, 1, 1}, kMaxDistance};
    const int n = int(list.size());
    for (int i = 0; i < n;) {
        const ShapeData& s = list[size_t(i)];
        Hit group{{s.colour[0], s.colour[1], s.colour[2]}, distanceTo(s, p)};
        // The limit at n keeps a child count from reading past the end of the list.
        const int end = std::min(i + 1 + s.numChildren, n);
        for (int j = i + 1; j < end; ++j) {
            const ShapeData& c = list[size_t(j)];
            group = combine(group, {{c.colour[0], c.colour[1], c.colour[2]}, distanceTo(c, p)}, c.operation,
                            c.blendStrength);
        }
        // The children have already acted on their own root, so a cut or mask inside a group
        // leaves the other groups alone.
        result = combine(result, group, s.operation, s.blendStrength);
        i = end;
    }
    return result;
}

/// The surface colour the kernel gives the ray, or nothing on a miss.
bool march(const std::vector<ShapeData>& list, Ray r, Vec3 toLight, Vec3& colour) {
    // The ray moves on by the distance to the nearest surface each time: long strides in the open,
    // short ones close to a shape. Running out of steps or range is a miss.
    float t = 0;
    for (int step = 0; step < kMaxSteps && t < kMaxDistance; ++step) {
        const Vec3 p = r.at(t);
        const Hit h = scene(list, p);
        if (h.d <= kSurfaceEpsilon) {
            const float e = 0.0008f;
            auto d = [&](Vec3 o) { return scene(list, p + o * e).d; };
            // Four samples at the corners of a tetrahedron, each weighted by its own direction,
            // add up to the slope of the distance field. That takes fewer scene evaluations than
            // two along each axis.
            const Vec3 n = (Vec3{1, -1, -1} * d({1, -1, -1}) + Vec3{-1, -1, 1} * d({-1, -1, 1}) +
                            Vec3{-1, 1, -1} * d({-1, 1, -1}) + Vec3{1, 1, 1} * d({1, 1, 1}))
                               .normalized();
            const float diffuse = std::max(Vec3::dot(n, toLight), 0.0f);
            float shadow = 0;
            // A face turned away from the light gets no diffuse light anyway, so the march towards
            // the light is skipped and shadow stays 0.
            if (diffuse > 0) {
                const float bias = kSurfaceEpsilon * 50;
                // Lifted off the surface along the normal, or the shadow ray would hit the very
                // surface it leaves.
                const Vec3 from = p + n * bias;
                shadow = 1;
                float s = bias;
                for (int i = 0; i < kShadowSteps && s < kMaxDistance; ++i) {
                    const float sd = scene(list, from + toLight * s).d;
                    if (sd < kSurfaceEpsilon) {
                        shadow = 0;
                        break;
                    }
                    // Narrow misses darken as well, which softens the edge: passing 0.05 from a
                    // shape at distance 1 leaves 0.5 of the light.
                    shadow = std::min(shadow, 10 * sd / s);
                    // The lower limit keeps a ray that grazes a surface moving; the upper one
                    // stops it from striding past places where the shadow should soften.
                    s += std::clamp(sd, 0.04f, 1.5f);
                }
                shadow = std::clamp(shadow, 0.0f, 1.0f);
            }
            const float sky = 0.5f + 0.5f * n.y;
            // The direction to the light mirrored about the normal; the highlight is strongest
            // where it points back at the viewer.
            const Vec3 refl = n * (2 * Vec3::dot(n, toLight)) - toLight;
            const float spec = std::pow(std::max(Vec3::dot(refl, r.direction * -1), 0.0f), 32.0f) * shadow;
            // Zero where the surface faces the viewer and close to 1 at the outline.
            const float rim = std::pow(1 - std::max(Vec3::dot(n, r.direction * -1), 0.0f), 3.0f);
            // The sum can pass 1: a red face turned straight up to an overhead light gets 0.28 +
            // 0.22 + 0.75 = 1.25. The comparisons therefore cap it at 1, as the screen does.
            colour = h.colour * (0.28f + 0.22f * sky + 0.75f * diffuse * shadow) +
                     Vec3::one() * (0.35f * spec + 0.18f * rim);
            return true;
        }
        t += h.d;
    }
    // On a miss `colour` is left as it was.
    return false;
}

Shape& addShape(Scene& s, const char* name, ShapeType type, Operation op, Vec3 at, Vec3 scale, Color c,
                SceneObject* parent = nullptr) {
    auto& o = s.createObject(name);
    if (parent) o.transform().setParent(&parent->transform(), false);
    o.transform().setLocalPosition(at);
    o.transform().setLocalScale(scale);
    auto& shape = o.add<Shape>();
    shape.shapeType = type;
    shape.operation = op;
    shape.colour = c;
    shape.blendStrength = 0.2f;
    return shape;
}

/// The test's shapes in front of a blue picture, drawn at a quality level.
void startShapes(test::GlEngine& gl, int quality) {
    // Set before the scene starts, so the first frame already uses this level.
    gl.engine->screen().qualityLevel = quality;
    gl.start([](Scene& s) {
        auto& co = s.createObject("Main Camera");
        co.setTag("MainCamera");
        co.transform().setPosition({0, 1, -6});
        co.transform().lookAt({0, 0, 0});
        auto& cam = co.add<Camera>();
        cam.clearColor = Color::blue();
        co.add<Master>();
        s.createObject("Sun").add<Light>().transform().setEulerAngles({35, -25, 0});
        // Two balls blended into one, a cube with a ball cut out of it, a ball masked by a cube, a ring.
        addShape(s, "A", ShapeType::Sphere, Operation::Blend, {-1.6f, 0.6f, 0}, Vec3::one() * 0.7f,
                 Color::red());
        addShape(s, "B", ShapeType::Sphere, Operation::Blend, {-0.7f, 0.6f, 0}, Vec3::one() * 0.5f,
                 Color::green());
        Shape& box = addShape(s, "Box", ShapeType::Cube, Operation::None, {1.3f, 0.5f, 0}, Vec3::one() * 0.6f,
                              Color::red());
        // Only x counts for the ball, giving a radius of 0.8 * 0.6 = 0.48. As a child of the box
        // it carves that cube and nothing else.
        addShape(s, "Hole", ShapeType::Sphere, Operation::Cut, {0, 0, -0.6f}, {0.8f, 1, 1}, Color::green(),
                 &box.object());
        Shape& gem = addShape(s, "Gem", ShapeType::Sphere, Operation::None, {-0.6f, -1.2f, 0},
                              Vec3::one() * 0.75f, Color::green());
        // Half extents of 0.8 * 0.75 = 0.6 against a radius of 0.75, so six caps of the ball are
        // cut away.
        addShape(s, "GemBox", ShapeType::Cube, Operation::Mask, {}, Vec3::one() * 0.8f, Color::green(),
                 &gem.object());
        addShape(s, "Ring", ShapeType::Torus, Operation::None, {1.4f, -1.2f, 0}, {0.6f, 0.22f, 1},
                 Color::red());
    });
    gl.frames(2);
}

/// Where the CPU march of the camera's ray through pixel (x, y) hits, and in what colour.
bool cpuPixel(const Master& master, int x, int y, Vec3& colour) {
    const Camera& cam = *master.cam;
    const Mat4 toWorld = cam.cameraToWorldMatrix(), inv = cam.projectionMatrix().inverse();
    // Forward is the way the light travels, so it is turned round to point at the light.
    const Vec3 toLight = master.lightSource->transform().forward() * -1;
    // The half aims at the pixel's centre: x = 0 maps to about -0.994, not to the edge at -1.
    const Vec2 ndc{(float(x) + 0.5f) / kW * 2 - 1, (float(y) + 0.5f) / kH * 2 - 1};
    // The pixel is taken back to world space at the near and far ends of the view, and the ray
    // runs from the first point towards the second.
    const Vec3 a = toWorld.multiplyPoint3x4(inv.multiplyPoint({ndc.x, ndc.y, -1}));
    const Vec3 b = toWorld.multiplyPoint3x4(inv.multiplyPoint({ndc.x, ndc.y, 1}));
    return march(master.records(), {a, (b - a).normalized()}, toLight, colour);
}

// Close to the clear colour of startShapes. The shapes are red and green, and even in shadow they
// keep at least 0.28 of their colour, so no lit pixel passes for background.
bool isBackground(Color c) { return c.r < 0.02f && c.g < 0.02f && c.b > 0.98f; }

TEST(MasterGl, ThePictureMatchesACpuMarchOfTheSameShapes) {
    auto gl = test::GlEngine::make(kW, kH);
    if (!gl) GTEST_SKIP() << test::GlEngine::lastFailure();
    if (!gl->renderer->computeSupported()) GTEST_SKIP() << "no compute: " << gl->renderer->glVersion();
    // Quality 2 is the level at which the target has the size of the screen, which the pixel by
    // pixel comparison needs.
    startShapes(*gl, 2);
    Image shot;
    ASSERT_TRUE(gl->renderer->captureScreen(shot));

    auto* master = gl->engine->scenes().findComponent<Master>();
    ASSERT_FALSE(master->unsupported());
    // A, B, the box and its hole, the gem and its mask, and the ring.
    ASSERT_EQ(master->records().size(), 7u);
    EXPECT_EQ(master->target->width(), kW) << "every pixel marched";
    EXPECT_EQ(master->target->format, RenderFormat::RGBA32F);
    const Camera& cam = *master->cam;

    int hits = 0, disagree = 0, compared = 0, farOff = 0;
    for (int y = 0; y < kH; y += 2)
        for (int x = 0; x < kW; x += 2) {
            Vec3 want;
            const bool hit = cpuPixel(*master, x, y, want);
            const Color got = shot.get(x, y);
            const bool gpuHit = !isBackground(got); // else the blue behind
            hits += hit;
            // Pixels where one side hits and the other misses are counted here and left out of the
            // colour comparison.
            disagree += hit != gpuHit;
            if (hit && gpuHit) {
                ++compared;
                const float err = std::max({std::fabs(got.r - std::min(want.x, 1.0f)),
                                            std::fabs(got.g - std::min(want.y, 1.0f)),
                                            std::fabs(got.b - std::min(want.z, 1.0f))});
                farOff += err > 0.06f;
            }
        }
    // Every second pixel each way: 80 * 60 = 4800 samples, so at most 48 may disagree on hit or
    // miss.
    const int samples = (kW / 2) * (kH / 2);
    EXPECT_GT(hits, samples / 14) << "the shapes fill part of the view";
    EXPECT_LT(hits, samples * 3 / 4) << "and the background shows around them";
    EXPECT_LE(disagree, samples / 100) << "hit or miss as the CPU march says, but for silhouette pixels";
    EXPECT_LE(farOff, compared / 50) << "and shaded as it says";

    // The cut shows the cutting ball's colour inside the cube; the mask keeps its ball's.
    const Vec3 hole = cam.worldToScreenPoint({1.3f, 0.5f, -0.6f});
    // The point is the centre of the cube's front face, which lies within the cutting ball. The
    // ray therefore passes through the missing face to the carved wall behind it.
    const Color inHole = shot.get(int(hole.x), int(hole.y));
    EXPECT_GT(inHole.g, inHole.r) << "looking into the cut";
}

TEST(MasterGl, BelowTheTopQualityACoarsePictureLiesOverTheCamerasOwn) {
    auto gl = test::GlEngine::make(kW, kH);
    if (!gl) GTEST_SKIP() << test::GlEngine::lastFailure();
    if (!gl->renderer->computeSupported()) GTEST_SKIP() << "no compute: " << gl->renderer->glVersion();
    startShapes(*gl, 1);
    Image shot;
    ASSERT_TRUE(gl->renderer->captureScreen(shot));
    auto* master = gl->engine->scenes().findComponent<Master>();
    ASSERT_FALSE(master->unsupported());
    const int k = master->downscale[1];
    ASSERT_GT(k, 1);
    // The size rounds up so that the last partial block is covered too: a divisor of 3 would turn
    // 160 into 54, not 53.
    EXPECT_EQ(master->target->width(), (kW + k - 1) / k);
    EXPECT_EQ(master->target->height(), (kH + k - 1) / k);
    EXPECT_EQ(master->target->format, RenderFormat::RGBA16F) << "a format that filters";

    // Away from the edges (where the coarse picture fades in), the same shapes in
    // much the same light, and the camera's own picture untouched around them.
    int inside = 0, outside = 0, wrong = 0, farOff = 0, background = 0;
    auto cpuHit = [&](int x, int y) {
        Vec3 c;
        return cpuPixel(*master, x, y, c);
    };
    // The margin keeps the neighbours tested below inside the picture.
    for (int y = 2 * k; y < kH - 2 * k; y += 2)
        for (int x = 2 * k; x < kW - 2 * k; x += 2) {
            Vec3 want;
            const bool hit = cpuPixel(*master, x, y, want);
            const int r = 2 * k; // clear of any edge by two coarse pixels
            // Pixels whose four neighbours do not all agree with them lie near an outline, where
            // the coarse picture is blended, and are left out.
            if (cpuHit(x - r, y) != hit || cpuHit(x + r, y) != hit || cpuHit(x, y - r) != hit ||
                cpuHit(x, y + r) != hit)
                continue;
            const Color got = shot.get(x, y);
            if (!hit) {
                ++outside;
                background += isBackground(got);
                continue;
            }
            ++inside;
            wrong += isBackground(got);
            const float err = std::max({std::fabs(got.r - std::min(want.x, 1.0f)),
                                        std::fabs(got.g - std::min(want.y, 1.0f)),
                                        std::fabs(got.b - std::min(want.z, 1.0f))});
            // Twice the tolerance of the full-size test, since one coarse pixel stands for
            // several.
            farOff += err > 0.12f;
        }
    // Without a fair number of hits the ratios below would pass while proving nothing.
    ASSERT_GT(inside, 100);
    EXPECT_GE(background, outside - outside / 100) << "misses show the camera's picture";
    EXPECT_LE(wrong, inside / 100) << "hits are not dropped";
    EXPECT_LE(farOff, inside / 5) << "and shaded much as the full march shades them";

    // Back at the top quality, the full-size four-float target comes back.
    gl->engine->screen().qualityLevel = 2;
    // One frame is enough, as the target is chosen again whenever the quality changes.
    gl->frames(1);
    EXPECT_EQ(master->target->width(), kW);
    EXPECT_EQ(master->target->format, RenderFormat::RGBA32F);
}

TEST(FractalGl, TheKernelBuildsAndDrawsTheSetWithItsHaloOverTheBackground) {
    auto gl = test::GlEngine::make(kW, kH);
    if (!gl) GTEST_SKIP() << test::GlEngine::lastFailure();
    if (!gl->renderer->computeSupported()) GTEST_SKIP() << "no compute: " << gl->renderer->glVersion();
    gl->start([](Scene& s) {
        auto& co = s.createObject("Main Camera");
        co.transform().setPosition({0, 0, -3});
        co.add<Camera>().clearColor = Color::green(); // not drawn: the fractal replaces the picture
        co.add<FractalMaster>();
    });
    auto* fractal = gl->engine->scenes().findComponent<FractalMaster>();
    // At its first power and long after (where a plain r^power overflows), a shaded set, at the
    // top quality and the coarsest.
    for (int quality : {2, 0})
        for (float power : {10.0f, 500.0f}) {
            SCOPED_TRACE(testing::Message() << "quality " << quality << ", power " << power);
            gl->engine->screen().qualityLevel = quality;
            fractal->fractalPower = power;
            // Draws with the new quality and power before the picture is read back.
            gl->frames(2);
            ASSERT_FALSE(fractal->unsupported());
            Image shot;
            ASSERT_TRUE(gl->renderer->captureScreen(shot));
            auto lum = [&](int x, int y) {
                const Color c = shot.get(x, y);
                return c.r + c.g + c.b;
            };
            // The factor compares the two brightnesses with each other, so the test does not
            // depend on exact colours.
            EXPECT_GT(lum(kW / 2, kH / 2), 3 * lum(2, 2))
                << "the lit set in the middle, the dark background at the edge";
            // The clear colour has full green, so a low value in the corner shows that the effect
            // has painted over it.
            EXPECT_LT(shot.get(2, 2).g, 0.3f) << "the camera's own picture is replaced";
            // A brightness is a sum of three channels, at most 3, so the first sample always
            // replaces the starting 10.
            float lo = 10, hi = 0;
            // A short row through the middle, 20 pixels to each side, meant to stay on the set
            // itself so that the dark background does not supply the contrast.
            for (int x = kW / 2 - 20; x <= kW / 2 + 20; x += 2) {
                lo = std::min(lo, lum(x, kH / 2));
                hi = std::max(hi, lum(x, kH / 2));
            }
            EXPECT_GT(hi - lo, 0.3f) << "light and shade across its surface, not a flat disc";
        }
}

} // namespace
} // namespace fb::raymarch
