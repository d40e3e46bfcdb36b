/*
 * Checks the effects and the shape toy on a test engine whose renderer has no compute, so no
 * picture is marched. The tests watch what surrounds the kernels: the target texture, the effect's
 * place in the camera's list, the fallback to plain meshes, and touch input played through the
 * real scene builder.
 */
#include "effects/raymarch/master.h"
#include "effects/raymarch/raymarch.h"
#include "engine/render/renderer.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace fb::raymarch {
namespace {

Camera& addCamera(Scene& s) {
    auto& o = s.createObject("Main Camera");
    o.setTag("MainCamera");
    return o.add<Camera>();
}

TEST(RayMarchEffect, TheTargetIsKeptAtOneSizeAndMadeAgainWhenTheSizeChanges) {
    test::TestEngine t([](Scene& s) { addCamera(s).object().add<Master>(); });
    auto* m = t.engine().scenes().findComponent<Master>();
    RenderTexture& first = m->prepareTarget(128, 72);
    // Keeping the first texture alive means a new one cannot land at the same address, so
    // comparing pointers further down is meaningful.
    const RenderTexturePtr held = m->target;
    EXPECT_EQ(&m->prepareTarget(128, 72), &first);
    EXPECT_EQ(first.format, RenderFormat::RGBA32F);
    EXPECT_FALSE(first.depth);
    RenderTexture& bigger = m->prepareTarget(72, 128);
    EXPECT_NE(&bigger, held.get()) << "a new texture, the old one still held";
    EXPECT_EQ(bigger.width(), 72);
    EXPECT_EQ(bigger.height(), 128);
}

TEST(RayMarchEffect, WithoutComputeBothSwitchOffOnceAndTheCameraDrawsItsOwnPicture) {
    test::TestEngine t([](Scene& s) {
        Camera& a = addCamera(s);
        a.object().add<Master>();
        auto& b = s.createObject("Second").add<Camera>();
        b.object().add<FractalMaster>();
    });
    t.muteLog();
    t.advance(0.2f);
    ASSERT_FALSE(Renderer::of(t.engine()).computeSupported());
    auto* m = t.engine().scenes().findComponent<Master>();
    auto* f = t.engine().scenes().findComponent<FractalMaster>();
    EXPECT_TRUE(m->unsupported());
    EXPECT_TRUE(f->unsupported());
    // One warning for each of the two effects, although several frames have run by now.
    EXPECT_EQ(t.engine().log().count(LogLevel::Warning), 2);
    EXPECT_TRUE(t.logged("Master: unsupported ("));
    EXPECT_TRUE(t.logged("FractalMaster: unsupported ("));
    EXPECT_TRUE(m->cam->effects.size() == 1 && !m->cam->effects[0]->enabled) << "skipped by the renderer";
}

TEST(RayMarchEffect, TheEffectLeavesTheCameraWithItsComponent) {
    test::TestEngine t([](Scene& s) { addCamera(s).object().add<Master>(); });
    auto* m = t.engine().scenes().findComponent<Master>();
    Camera* cam = m->cam.get();
    ASSERT_EQ(cam->effects.size(), 1u);
    m->setEnabled(false);
    EXPECT_TRUE(cam->effects.empty());
    m->setEnabled(true);
    // Enabling twice is deliberate: the effect must not be added to the camera a second time.
    m->setEnabled(true);
    EXPECT_EQ(cam->effects.size(), 1u);
    t.engine().scenes().active().destroy(*m);
    t.step();
    EXPECT_TRUE(cam->effects.empty());
}

TEST(FractalMaster, ThePowerGrowsWithoutLimitAndAsksForSixtyFrames) {
    test::TestEngine t([](Scene& s) { addCamera(s).object().add<FractalMaster>(); });
    t.muteLog();
    t.step();
    auto* f = t.engine().scenes().findComponent<FractalMaster>();
    EXPECT_EQ(t.engine().time().targetFrameRate(), 60);
    const float before = f->fractalPower;
    t.advance(10);
    // The tolerance allows for growth being added up frame by frame over the ten seconds.
    EXPECT_NEAR(f->fractalPower - before, 10 * f->powerIncreaseSpeed, 0.05f);
}

TEST(ShapeDrag, ADragMovesTheShapeUnderTheFingerAcrossTheFloorAndMergesWithASound) {
    test::TestEngine t(buildRayMarch);
    t.muteLog();
    t.step();
    auto* toy = t.engine().scenes().findComponent<ShapeDrag>();
    Shape* jelly = toy->draggable[0].get();
    Shape* box = toy->draggable[1].get();
    const Camera* cam = Camera::main(t.engine());
    const Vec3 from = jelly->Position();
    const Vec2 at = cam->worldToScreenPoint(from).xy();
    const Vec2 to = cam->worldToScreenPoint(box->Position()).xy();
    t.press(at);
    EXPECT_EQ(toy->held(), jelly);
    // Twenty small moves give the contact check many frames in which it could wrongly count again.
    for (int i = 1; i <= 20; ++i)
        t.move(at + (to - at) * (float(i) / 20));
    EXPECT_NEAR(jelly->Position().y, from.y, 1e-4f) << "it stays on the floor";
    // The jelly ball slides at its own height, 0.18 above the box's centre (0.8 against 0.62), so
    // the centres come close without meeting.
    EXPECT_LT((jelly->Position() - box->Position()).length(), 0.8f);
    EXPECT_EQ(toy->merges, 1) << "one merge while they stay together";
    t.release(to);
    EXPECT_EQ(toy->held(), nullptr);

    t.tap({5, 5}); // the empty corner: nothing to pick
    EXPECT_EQ(toy->held(), nullptr);
    const ShapeType before = jelly->shapeType;
    // The tap on nothing must leave the last touched shape remembered.
    toy->Morph();
    EXPECT_NE(jelly->shapeType, before) << "the last one touched";
}

TEST(ShapeDrag, WithoutComputePlainMeshesStandInForTheShapesAndFollowThem) {
    test::TestEngine t(buildRayMarch);
    t.muteLog();
    t.step();
    // A second step lets the late pass copy the marcher's answer even if it came after that pass
    // in the first.
    t.step();
    auto* toy = t.engine().scenes().findComponent<ShapeDrag>();
    ASSERT_TRUE(toy->marcher->unsupported()) << "the null renderer has no compute";
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const MeshRenderer* stand = toy->standIns[i].get();
        ASSERT_NE(stand, nullptr);
        EXPECT_TRUE(stand->visible);
        EXPECT_EQ(stand->transform().position(), toy->draggable[i]->Position());
    }
    // Slot 3 is the donut, and mesh 2 is the one for ShapeType::Torus.
    EXPECT_EQ(toy->standIns[3]->mesh, toy->standInMeshes[2]) << "the donut shows as a torus";
}

} // namespace
} // namespace fb::raymarch
