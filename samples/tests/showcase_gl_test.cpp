// The showcase drawn by the GL renderer after a burst, in landscape and
// portrait. Set FB_SHOWCASE_PNG=/some/dir to also write the pictures there.
#include "samples/showcase.h"

#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/ui/ui.h"
#include "tests/support/gl_engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace fb::showcase {
namespace {

struct Size {
    int w, h;
    const char* name;
};

class ShowcasePicture : public ::testing::TestWithParam<Size> {};

TEST_P(ShowcasePicture, DrawsTheStagePanelsAndTheBurst) {
    const Size sz = GetParam();
    auto gl = test::GlEngine::make(sz.w, sz.h);
    if (!gl) GTEST_SKIP() << test::GlEngine::lastFailure();
    Engine* engine = gl->engine.get();
    GlRenderer& renderer = *gl->renderer;
    engine->addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
    gl->start(buildShowcase, "Showcase");
    for (int i = 0; i < 20; ++i)
        engine->frame(1.0f / 60.0f);
    auto& ui = ui::UiSystem::of(*engine);
    ASSERT_TRUE(ui.press("Burst"));
    ASSERT_TRUE(ui.press("Sound chime"));
    ASSERT_TRUE(ui.press("Ambience rain"));
    for (int i = 0; i < 24; ++i)
        engine->frame(1.0f / 60.0f);

    fb::Image img;
    ASSERT_TRUE(renderer.captureScreen(img));
    ASSERT_EQ(img.width, sz.w);
    ASSERT_EQ(img.height, sz.h);
    // The Burst button is pink at its centre, left of its caption.
    Vec2 burst = engine->scenes().find("Burst")->get<ui::RectTransform>()->screenCenter();
    Color c = img.get(int(burst.x) - 70, int(burst.y));
    EXPECT_GT(c.r, 0.8f);
    EXPECT_LT(c.g, 0.4f);
    // The stage camera drew something other than the backdrop in its viewport.
    Rect view = Camera::main(*engine)->pixelRect();
    const Color backdrop = Camera::main(*engine)->clearColor;
    int differing = 0, samples = 0;
    for (int y = int(view.y) + 4; y < int(view.y + view.height) - 4; y += 8)
        for (int x = int(view.x) + 4; x < int(view.x + view.width) - 4; x += 8, ++samples) {
            Color p = img.get(x, y);
            if (std::fabs(p.r - backdrop.r) + std::fabs(p.g - backdrop.g) + std::fabs(p.b - backdrop.b) >
                0.1f)
                ++differing;
        }
    EXPECT_GT(differing, samples / 5);
    EXPECT_EQ(engine->log().count(LogLevel::Error), 0);
    if (const char* dir = std::getenv("FB_SHOWCASE_PNG")) {
        EXPECT_TRUE(renderer.captureScreenshot(std::string(dir) + "/showcase_" + sz.name + ".png"));
        // And once more with the ease list open.
        ASSERT_TRUE(ui.press("Ease dropdown"));
        for (int i = 0; i < 3; ++i)
            engine->frame(1.0f / 60.0f);
        EXPECT_TRUE(renderer.captureScreenshot(std::string(dir) + "/showcase_" + sz.name + "_eases.png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShowcasePicture,
                         ::testing::Values(Size{1280, 720, "landscape"}, Size{720, 1280, "portrait"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fb::showcase
