/*
 * Checks which full-screen passes VideoBloom asks for, without drawing any of them. Recorder
 * stands in for the renderer and notes the shader, source, target and parameters of each blit; the
 * tests then compare that list with the expected chain. Names alone would not prove the wiring, so
 * sources are also matched with earlier targets. The last tests run the whole Bloom scene and
 * check the tap, the fade and the quality switch.
 */
#include "effects/bloom/bloom.h"
#include "effects/bloom/video_bloom.h"
#include "engine/render/renderer.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fb::bloom {
namespace {

/// A renderer that draws nothing and writes down every full-screen pass.
struct Recorder : NullRenderer {
    using NullRenderer::NullRenderer;
    // The two raw pointers serve as identities: when one pass's `from` equals an earlier pass's
    // `to`, the first reads what the other wrote.
    struct Pass {
        std::string shader; // "copy" without a material
        const Texture* from;
        RenderTexture* to;
        Vec4 param0;
        float param2;
        TexturePtr medium, large;
    };
    std::vector<Pass> passes;

    void blit(const Texture& source, RenderTexture* destination, const Material* m) override {
        // Parameters are copied out during the call, so a later change to the same material cannot
        // alter what was recorded.
        passes.push_back({m ? m->shader() : "copy", &source, destination,
                          m ? m->getVector("_Param0") : Vec4{}, m ? m->getFloat("_Param2") : 0,
                          m ? m->getTexture("_MediumBloom") : nullptr,
                          m ? m->getTexture("_LargeBloom") : nullptr});
    }
    // Clearing first makes the list hold this run alone, so a test can call it repeatedly and
    // still index from 0.
    void run(ImageEffect& e, RenderTexture& source, RenderTexture& destination) {
        passes.clear();
        runEffect(e, source, destination);
    }
    std::vector<std::string> shaders() const {
        std::vector<std::string> out;
        for (const Pass& p : passes)
            out.push_back(p.shader);
        return out;
    }
};

struct BloomPasses : ::testing::Test {
    // Declared before the recorder, which is constructed from this engine; members are built in
    // this order.
    test::TestEngine t;
    Recorder r{t.engine()};
    RenderTexture picture{1280, 720}, output{1280, 720};
    VideoBloom bloom;
};

TEST(VideoBlur, ScaleForARadiusFollowsItsThreePiecesAndIsNeverNegative) {
    // Up to radius 10 the scale grows by 0.1468417 per unit, so 5 gives 0.734. At the far end it
    // is 0.8 times the square root of the radius: 50 gives 5.657 and 100 gives 8. The pairs near
    // 10 and 36.33 sit at the joins, where a jump between the pieces would show.
    struct Case {
        float radius, scale;
    } cases[] = {{-5, 0},         {0, 0},          {5, 0.7342085f},    {9.99f, 1.4669486f},
                 {10, 1.468417f}, {20, 2.742097f}, {36.3f, 4.818195f}, {36.3287f, 4.821864f},
                 {50, 5.656854f}, {100, 8.0f}};
    for (Case c : cases) {
        SCOPED_TRACE(c.radius);
        EXPECT_NEAR(videoBlurGetMaxScaleFor(c.radius), c.scale, 1e-5f);
    }
}

TEST_F(BloomPasses, NothingToAddCopiesThePictureThrough) {
    // A glow's strength is master times its amount, so either a zero master or two zero amounts
    // leaves nothing to add. Not even the threshold pass may run then.
    struct Case {
        float master, medium, large;
    } cases[] = {{0, 1, 1}, {0.5f, 0, 0}, {0, 0, 0}};
    for (Case c : cases) {
        bloom.MasterAmount = c.master;
        bloom.MediumAmount = c.medium;
        bloom.LargeAmount = c.large;
        r.run(bloom, picture, output);
        ASSERT_EQ(r.passes.size(), 1u);
        EXPECT_EQ(r.passes[0].shader, "copy");
        EXPECT_EQ(r.passes[0].from, &picture);
        EXPECT_EQ(r.passes[0].to, &output);
    }
}

TEST_F(BloomPasses, TwoGlowsRunThresholdThenOneBlurChainThroughBothThenTheComposite) {
    bloom.LargeAmount = 0.5f; // radius 50 -> 5.657 (5 steps); 150 -> 9.798 (9 steps)
    r.run(bloom, picture, output);
    // The medium glow takes five steps and its last pass. The large one needs nine steps but
    // reuses those five, adding only four and a last pass of its own, which makes 14 passes in
    // all.
    const std::vector<std::string> want{"bloom/threshold", "copy",       "bloom/blur", "bloom/blur",
                                        "bloom/blur",      "bloom/blur", "bloom/blur", "bloom/blurLast",
                                        "bloom/blur",      "bloom/blur", "bloom/blur", "bloom/blur",
                                        "bloom/blurLast",  "bloom/add"};
    // An ASSERT, since everything below indexes the list by position.
    ASSERT_EQ(r.shaders(), want);
    const auto& p = r.passes;
    EXPECT_EQ(p[0].from, &picture);
    EXPECT_EQ(p[0].param2, 0.75f) << "the threshold";
    EXPECT_EQ(p[1].from, p[0].to) << "the chain starts from the bright image";
    for (size_t i : {2, 3, 4, 5, 6, 7, 9, 10, 11, 12})
        EXPECT_EQ(p[i].from, p[i - 1].to) << "each pass reads the one before";
    EXPECT_EQ(p[8].from, p[6].to) << "the large glow's steps go on from the medium one's last step";
    // Steps alternate their sign and widen by the square root of two.
    EXPECT_EQ(p[2].param0, Vec4(1.3333334f, 0.33333334f, 0.33333334f, -1.3333334f));
    EXPECT_NEAR(p[3].param0.x, -1.3333334f * 1.4142135f, 1e-5f);
    EXPECT_NEAR(p[3].param0.y, 0.33333334f * 1.4142135f, 1e-5f);
    // Counted from 0, step n scales the offsets by the n-th power of -1.414: 1, -1.414, 2, -2.828,
    // 4. The medium glow's last pass takes the place of n = 5, hence -5.657; the large one's takes
    // n = 9.
    const float c5 = std::pow(1.4142135f, 5.0f);
    EXPECT_NEAR(p[7].param0.x, -1.3333334f * c5, 1e-4f) << "the last step turns against the fifth (+)";
    EXPECT_NEAR(p[7].param0.z, -0.33333334f * c5, 1e-4f);
    // The last pass is weighted by what the whole steps leave over: 5.656854 - 5 here, and
    // 9.797959 - 9 for the large glow.
    EXPECT_NEAR(p[7].param2, 0.656854f, 1e-5f);
    EXPECT_NEAR(p[12].param2, 0.797959f, 1e-5f);
    EXPECT_NEAR(p[12].param0.x, -1.3333334f * std::pow(1.4142135f, 9.0f), 1e-3f);
    // The composite: the picture, both glows, strengths master x 0.5 x amount.
    const Recorder::Pass& out = p[13];
    EXPECT_EQ(out.from, &picture);
    EXPECT_EQ(out.to, &output);
    EXPECT_EQ(out.medium.get(), p[7].to);
    EXPECT_EQ(out.large.get(), p[12].to);
    // With master 0.5 and amounts 1 and 0.5 this is 0.5 x 0.5 x 1 = 0.25 and 0.5 x 0.5 x 0.5 =
    // 0.125.
    EXPECT_EQ(out.param0, Vec4(0.25f, 0.125f, 0, 0));
    EXPECT_EQ(p[7].to->width(), 1280);
    // A half-float format keeps values above 1, which an 8-bit one would cut off.
    EXPECT_EQ(p[7].to->format, RenderFormat::RGBA16F);
}

TEST_F(BloomPasses, WithoutHighQualityTheGlowsWorkAtAQuarterAfterAHalfSizeCopy) {
    bloom.HighQuality = false;
    bloom.BlendMode = BlendingMode::Screen;
    r.run(bloom, picture, output); // radius 12.5 -> 1.787: one step
    ASSERT_EQ(r.shaders(), (std::vector<std::string>{"copy", "bloom/threshold", "copy", "bloom/blur",
                                                     "bloom/blurLast", "bloom/screen"}));
    // The picture is halved twice, 1280 to 640 to 320, and thresholded at the smaller size. The
    // radius shrinks by the same four, 50 to 12.5, so the glow stays as wide on screen.
    EXPECT_EQ(r.passes[0].to->width(), 640);
    EXPECT_EQ(r.passes[0].to->height(), 360);
    EXPECT_EQ(r.passes[1].to->width(), 320);
    EXPECT_EQ(r.passes[1].to->height(), 180);
    EXPECT_EQ(r.passes[5].large, nullptr) << "only the medium glow: no large one is made";
}

TEST_F(BloomPasses, ARadiusUnderOneStepGivesOnlyTheWeightedLastStep) {
    bloom.KernelSize = 5; // 0.734: no whole step
    r.run(bloom, picture, output);
    ASSERT_EQ(r.shaders(),
              (std::vector<std::string>{"bloom/threshold", "copy", "bloom/blurLast", "bloom/add"}));
    // With no whole step taken off, the entire scale of 0.734 becomes the weight of the last pass.
    EXPECT_NEAR(r.passes[2].param2, 0.7342085f, 1e-5f);
    EXPECT_EQ(r.passes[2].param0, Vec4(1.3333334f, 0.33333334f, 0.33333334f, -1.3333334f))
        << "g = -1: no step";
}

TEST_F(BloomPasses, NoKernelCopiesTheBrightImageAndStartsTheUnwrittenLargeGlowBlack) {
    bloom.KernelSize = 0;
    bloom.MediumAmount = 0;
    // A large amount above 0 keeps the effect from taking the plain copy route, although a zero
    // kernel leaves neither glow anything to blur.
    bloom.LargeAmount = 2;
    r.run(bloom, picture, output);
    ASSERT_EQ(r.shaders(), (std::vector<std::string>{"bloom/threshold", "bloom/clear", "copy", "bloom/add"}));
    const auto& p = r.passes;
    EXPECT_EQ(p[2].from, p[0].to) << "the medium glow is a plain copy of the bright image";
    EXPECT_EQ(p[3].medium.get(), p[2].to);
    // With no steps nothing would write the large glow's target, so it has to be cleared before
    // the composite reads it.
    EXPECT_EQ(p[3].large.get(), p[1].to) << "the large glow is the cleared one, never pool leftovers";
    EXPECT_NE(p[1].to, p[2].to);
}

TEST(BloomScene, ATapLightsTheOrbWithItsBellAndTheGlowFades) {
    test::TestEngine t(buildBloom);
    t.muteLog();
    t.step();
    auto* toy = t.engine().scenes().findComponent<NeonOrbs>();
    ASSERT_NE(toy, nullptr);
    const Camera* cam = Camera::main(t.engine());
    const Vec2 at = cam->worldToScreenPoint(toy->orbs[2]->transform().position()).xy();
    t.tap(at);
    EXPECT_EQ(toy->taps, 1);
    // Not exactly 1, because the glow starts fading in the very frame of the tap.
    EXPECT_GT(toy->glow[2], 0.9f);
    EXPECT_EQ(toy->glow[3], 0.0f);
    // This orb's three channels add up to about 0.55 when idle and 4.2 when fully lit, so 1.5
    // tells the two apart.
    EXPECT_GT(toy->looks[2]->emission.r + toy->looks[2]->emission.g + toy->looks[2]->emission.b, 1.5f);
    // Longer than the 1.4 seconds or so that a full glow takes to fade, so exactly 0 is expected.
    t.advance(2);
    EXPECT_EQ(toy->glow[2], 0.0f);
    EXPECT_EQ(cam->effects.size(), 1u);
}

TEST(BloomScene, TheGlowIsBlurredAtFullSizeOnlyAtTheTopQuality) {
    test::TestEngine t(buildBloom);
    t.muteLog();
    auto* toy = t.engine().scenes().findComponent<NeonOrbs>();
    // The order 1, 2, 0 asks for off, on, off, so the flag has to follow the level both up and
    // down.
    for (int quality : {1, 2, 0}) {
        t.engine().screen().qualityLevel = quality;
        t.step();
        EXPECT_EQ(toy->effect->HighQuality, quality == 2) << "quality " << quality;
    }
}

} // namespace
} // namespace fb::bloom
