/*
 * Tests painting on a texture, both through simulated strokes and by direct calls. A stroke
 * travels from screen position through the camera to the picture's collider, becomes a uv and ends
 * as brush colour in the image. The tests read the result as single pixels or as paintedShare, the
 * part that differs from the base picture.
 */
#include "engine/facilities/painting.h"

#include "engine/content/mesh_makers.h"
#include "engine/core/camera.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

/// A 4 x 4 picture lying face up under a camera that looks straight down.
struct Easel {
    test::TestEngine t{[](Scene& s) {
        auto& cam = s.createObject("Main Camera");
        cam.setTag(kMainCameraTag);
        cam.add<Camera>().fieldOfView = 40;
        cam.transform().setPosition({0, 10, 0});
        cam.transform().setEulerAngles({90, 0, 0});
        auto& pic = s.createObject("Picture");
        pic.setLayer(11);
        auto& r = pic.add<MeshRenderer>();
        r.mesh = content::plane(4, 4);
        auto& box = pic.add<BoxCollider>();
        box.size = {4, 0.01f, 4};
        auto& canvas = pic.add<PaintableTexture>();
        canvas.resize(64, 64);
        auto& brush = s.createObject("Brush").add<PaintBrush>();
        brush.target = &canvas;
        // The mask has to contain the picture's layer, 11, for the brush to find it.
        brush.mask = 1u << 11;
        brush.radius = 0.05f;
        brush.color = Color::hex(0x1FA2FF);
    }};
    Easel() { t.step(); }
    PaintableTexture& canvas() { return *t.engine().scenes().findComponent<PaintableTexture>(); }
    PaintBrush& brush() { return *t.engine().scenes().findComponent<PaintBrush>(); }
    Vec2 screenOf(Vec3 p) { return Camera::main(t.engine())->worldToScreenPoint(p).xy(); }
    Color at(Vec2 uv) {
        // Scales uv to a pixel and truncates: 0.9 on 64 pixels gives 57. A uv of 1 would land one
        // past the last pixel, so callers stay below it.
        const Image& img = canvas().texture()->image();
        return img.get(int(uv.x * float(img.width)), int(uv.y * float(img.height)));
    }
};

TEST(Painting, UvUnderAPointFollowsTheMeshsOwnCoordinates) {
    Easel e;
    // Expected values follow x / 4 + 0.5 and z / 4 + 0.5: the point (1, 0, 1.5) gives (0.75,
    // 0.875).
    struct Case {
        Vec3 world;
        Vec2 uv;
    };
    // plane(): u along x, v along z, 0..1 across the 4 x 4 quad.
    for (const Case& c :
         {Case{{0, 0, 0}, {0.5f, 0.5f}}, Case{{-2, 0, -2}, {0, 0}}, Case{{1, 0, 1.5f}, {0.75f, 0.875f}}}) {
        Vec2 uv;
        ASSERT_TRUE(e.canvas().uvAt(c.world, uv));
        EXPECT_NEAR(uv.x, c.uv.x, 1e-4f);
        EXPECT_NEAR(uv.y, c.uv.y, 1e-4f);
    }
}

TEST(Painting, AStrokePaintsALineUnderTheFingerInTheBrushColour) {
    Easel e;
    EXPECT_FLOAT_EQ(e.canvas().paintedShare(), 0.0f);
    // A fast stroke from the left edge to the right, across the middle, in a few frames.
    e.t.press(e.screenOf({-1.5f, 0, 0}));
    // Reported positions lie 1.5 units apart, 0.375 in u, so dabs at those points alone would
    // leave gaps; the brush has to fill in between.
    e.t.move(e.screenOf({0, 0, 0}));
    e.t.move(e.screenOf({1.5f, 0, 0}));
    e.t.release(e.screenOf({1.5f, 0, 0}));
    for (float u : {0.15f, 0.3f, 0.45f, 0.6f, 0.75f, 0.85f}) {
        const Color c = e.at({u, 0.5f});
        EXPECT_NEAR(c.b, Color::hex(0x1FA2FF).b, 0.02f) << "gap at u " << u;
        // White has full blue just like the brush colour, so the low red value is what shows that
        // paint is there.
        EXPECT_LT(c.r, 0.3f);
    }
    EXPECT_EQ(e.at({0.5f, 0.9f}), Color::white()); // away from the line: untouched
    EXPECT_GT(e.canvas().paintedShare(), 0.05f);

    e.canvas().clear();
    EXPECT_FLOAT_EQ(e.canvas().paintedShare(), 0.0f);
}

TEST(Painting, ABiggerBrushCoversMoreAndDabsOffTheImageAreClipped) {
    Easel e;
    PaintableTexture& c = e.canvas();
    EXPECT_TRUE(c.paint({0.5f, 0.5f}, 0.05f, Color::black()));
    const float small = c.paintedShare();
    c.clear();
    EXPECT_TRUE(c.paint({0.5f, 0.5f}, 0.15f, Color::black()));
    // Three times the radius gives nine times the area; asking for six leaves room for pixel
    // rounding at the rim.
    EXPECT_GT(c.paintedShare(), small * 6);
    c.clear();
    EXPECT_FALSE(c.paint({3.0f, -2.0f}, 0.1f, Color::black())); // nowhere near: nothing, no crash
    EXPECT_TRUE(c.paint({1.0f, 1.0f}, 0.1f, Color::black()));   // a corner: the part inside
}

TEST(Painting, ClearingRestoresTheBasePicture) {
    Easel e;
    PaintableTexture& c = e.canvas();
    c.base = Image(8, 8, Color::hex(0xFFE45E));
    c.clear();
    // u 0.3 is pixel 19 of 64 in the canvas and pixel 2 of 8 in the base (0.3 * 8 = 2.4), so the
    // small base is stretched over the canvas.
    EXPECT_EQ(e.at({0.3f, 0.3f}), c.base.get(2, 2));
    c.paint({0.3f, 0.3f}, 0.1f, Color::black());
    EXPECT_GT(c.paintedShare(), 0.0f);
    c.clear();
    EXPECT_FLOAT_EQ(c.paintedShare(), 0.0f);
}

} // namespace
} // namespace fb
