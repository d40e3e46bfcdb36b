// The bloom on a real GL context (skipped where none can be made): bright
// things glow past their edges, and an empty large glow adds nothing even
// when the pool hands back a picture a glow was drawn into before.
#include "effects/bloom/video_bloom.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/camera.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/gl_engine.h"

#include <gtest/gtest.h>

namespace fb::bloom {
namespace {

constexpr int kW = 160, kH = 120;

float lum(const Image& img, int x, int y) {
    const Color c = img.get(x, y);
    return c.r + c.g + c.b;
}

TEST(VideoBloomGl, BrightThingsGlowAndAnUnwrittenGlowAddsNothing) {
    auto gl = test::GlEngine::make(kW, kH);
    if (!gl) GTEST_SKIP() << test::GlEngine::lastFailure();
    auto bloom = std::make_shared<VideoBloom>();
    gl->start([&](Scene& s) {
        auto& co = s.createObject("Camera");
        co.transform().setPosition({0, 0, -5});
        auto& cam = co.add<Camera>();
        cam.clearColor = Color(0.1f, 0.1f, 0.1f, 1);
        cam.effects.push_back(bloom);
        auto& q = s.createObject("Bright");
        auto& r = q.add<MeshRenderer>();
        r.mesh = content::quad(1, 1);
        r.setSharedMaterial(Material::make("unlit", Color::white()));
    });
    auto shot = [&] {
        gl->frames(1);
        Image img;
        EXPECT_TRUE(gl->renderer->captureScreen(img));
        return img;
    };
    const int beside = kW / 2 + 20; // dark, a little way off the quad's edge
    bloom->MasterAmount = 0;
    const Image plain = shot();
    ASSERT_GT(lum(plain, kW / 2, kH / 2), 2.9f);
    ASSERT_LT(lum(plain, beside, kH / 2), 0.4f);

    bloom->MasterAmount = 1;
    bloom->LargeAmount = 1;
    bloom->KernelSize = 30;
    const Image glowing = shot();

    EXPECT_GT(lum(glowing, beside, kH / 2), lum(plain, beside, kH / 2) + 0.15f)
        << "the glow spills past the edge";

    // No kernel: the medium glow is the bright image itself, the large one must stay black.
    bloom->MediumAmount = 0;
    bloom->KernelSize = 0;
    const Image none = shot();
    for (int x : {2, beside, kW - 3})
        EXPECT_NEAR(lum(none, x, kH / 2), lum(plain, x, kH / 2), 0.02f) << x;
}

} // namespace
} // namespace fb::bloom
