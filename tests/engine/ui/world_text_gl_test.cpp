// World-space text drawn by the GL renderer: glyphs appear, centred on the anchor.
#include "engine/ui/world_text.h"
#include "tests/engine/render/gl_fixture.h"

#include <gtest/gtest.h>

namespace fb::ui {
namespace {

class WorldTextGl : public fb::test::GlTest {};

TEST_F(WorldTextGl, DrawsItsGlyphsAroundTheAnchor) {
    start([](Scene& s) {
        addCamera(s, {0, 0, -10}, {0, 0, 0}, Color::black());
        auto& o = s.createObject("Score");
        auto& t = o.add<WorldText>();
        t.text = "300";
        t.characterSize = 2.5f;
        t.color = Color(1, 0.8f, 0.2f);
        t.anchor = Alignment::MiddleCenter;
    });
    fb::Image img = frame(2);
    if (const char* dir = std::getenv("FB_UI_DEMO_PNG")) {
        EXPECT_TRUE(renderer->captureScreenshot(std::string(dir) + "/world_text.png"));
    }
    int lit = 0, left = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.get(x, y).r > 0.5f) {
                ++lit;
                if (x < img.width / 2) ++left;
            }
    EXPECT_GT(lit, 200);
    // Centred: about as much ink on each side of the middle.
    EXPECT_NEAR(float(left) / float(lit), 0.5f, 0.15f);
}

} // namespace
} // namespace fb::ui
