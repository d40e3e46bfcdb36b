// The demo scene drawn by the GL renderer, in landscape and portrait. Set
// FB_UI_DEMO_PNG=/some/dir to also write the pictures there.
#include "samples/ui_demo.h"

#include "engine/ui/ui.h"
#include "tests/support/gl_engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace fb::ui {
namespace {

struct Size {
    int w, h;
    const char* name;
};

class UiDemoPicture : public ::testing::TestWithParam<Size> {};

TEST_P(UiDemoPicture, DrawsThePanelAndWidgets) {
    const Size sz = GetParam();
    auto gl = test::GlEngine::make(sz.w, sz.h);
    if (!gl) GTEST_SKIP() << test::GlEngine::lastFailure();
    Engine* engine = gl->engine.get();
    GlRenderer& renderer = *gl->renderer;
    gl->start([](Scene& s) { buildUiDemo(s); }, "UiDemo");
    gl->frames(3);

    fb::Image img;
    ASSERT_TRUE(renderer.captureScreen(img));
    ASSERT_EQ(img.width, sz.w);
    // The play button's centre is its blue.
    Vec2 play = engine->scenes().find("PlayButton")->get<RectTransform>()->screenCenter();
    Color c = img.get(int(play.x) - 30, int(play.y));
    EXPECT_GT(c.b, 0.8f);
    EXPECT_LT(c.r, 0.4f);
    EXPECT_EQ(engine->log().count(LogLevel::Error), 0);
    if (const char* dir = std::getenv("FB_UI_DEMO_PNG")) {
        EXPECT_TRUE(renderer.captureScreenshot(std::string(dir) + "/ui_demo_" + sz.name + ".png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, UiDemoPicture,
                         ::testing::Values(Size{1280, 720, "landscape"}, Size{720, 1280, "portrait"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fb::ui
