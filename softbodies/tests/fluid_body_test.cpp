/*
 * Checks the droplet blob first on its own, with known settings, and then in the full droplets
 * scene driven by a simulated finger. The first test looks at the state just after one step:
 * colours, places and spring settings. The second lets the physics run and compares the droplets'
 * mean position before and after a drag.
 */
#include "effects/raymarch/shape.h"
#include "engine/core/camera.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "softbodies/fluid_body.h"
#include "softbodies/soft_scenes.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace fb::Softbodies {
namespace {

// Needs at least one droplet, all of them alive: an empty list would divide by zero.
Vec3 meanOf(const std::vector<Ref<SceneObject>>& droplets) {
    Vec3 sum;
    for (const auto& d : droplets)
        sum += d->transform().position();
    return sum / float(droplets.size());
}

TEST(Fluidbody, SpawnsColouredDropletsAroundTheCentreEachOnItsOwnSpring) {
    // Off the origin on each axis, so an anchor or a spawn place left at zero fails the checks
    // below.
    const Vec3 centre{0.5f, 2, -1};
    test::TestEngine t([&](Scene& scene) {
        auto& c = scene.createObject("Centre");
        c.transform().setPosition(centre);
        c.add<RigidBody>().isKinematic = true;
        auto& blob = c.add<Fluidbody>();
        blob._dropletCount = 10;
        blob._spring = 7;
        blob._spread = 0.8f;
        blob._droplet = {"Droplet", [](SceneObject& d) {
                             d.add<RigidBody>().useGravity = false;
                             d.add<raymarch::Shape>();
                         }};
    });
    t.step();
    auto* blob = t.engine().scenes().findComponent<Fluidbody>();
    ASSERT_EQ(blob->_droplets.size(), 10u);
    std::vector<SpringJoint*> springs;
    blob->object().getAll(springs);
    // Fatal on a mismatch, since the loop below indexes springs by droplet number.
    ASSERT_EQ(springs.size(), 10u);
    for (size_t j = 0; j < blob->_droplets.size(); ++j) {
        SceneObject* d = blob->_droplets[j].get();
        ASSERT_TRUE(d);
        const Color c = d->get<raymarch::Shape>()->colour;
        EXPECT_EQ(c.a, 1.0f);
        for (float v : {c.r, c.g, c.b}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
        if (j > 0) {
            // Just neighbours in the list are compared; equal colours further apart pass.
            const Color p = blob->_droplets[j - 1]->get<raymarch::Shape>()->colour;
            EXPECT_FALSE(c.r == p.r && c.g == p.g && c.b == p.b) << "droplet " << j << " repeats a colour";
        }
        // The spread is a limit on each axis, a box and not a ball; 0.05 allows for motion in the
        // step already run.
        const Vec3 off = d->transform().position() - centre;
        for (float v : {off.x, off.y, off.z})
            EXPECT_LE(std::fabs(v), 0.8f + 0.05f) << "droplet " << j << " outside the spread";
        EXPECT_EQ(springs[j]->connectedBody.get(), d->get<RigidBody>()) << "springs in droplet order";
        EXPECT_FALSE(springs[j]->autoConfigureConnectedAnchor);
        EXPECT_EQ(springs[j]->connectedAnchor, centre);
        EXPECT_EQ(springs[j]->spring, 7);
    }
}

TEST(DropletsScene, DraggingTheCentreDrawsTheDropletsAfterIt) {
    test::TestEngine t(buildDroplets);
    t.step();
    auto* blob = t.engine().scenes().findComponent<Fluidbody>();
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->transform().position(), Vec3{}) << "the springs' anchors rely on the origin";
    t.advance(2.0f);
    const Vec3 settled = meanOf(blob->_droplets);
    EXPECT_LT(settled.length(), 0.6f) << "the springs gather the droplets round the centre";

    Camera* cam = Camera::main(t.engine());
    const Vec2 from = cam->worldToScreenPoint({0, 0, 0}).xy();
    const Vec2 to = cam->worldToScreenPoint({3, 1, 0}).xy();
    t.press(from);
    t.move(to);
    t.advance(2.0f);
    // The centre must reach the finger's point, while the droplets' mean may trail: 2.2 of 3 is
    // enough.
    EXPECT_NEAR(blob->transform().position().x, 3, 0.05f);
    const Vec3 followed = meanOf(blob->_droplets);
    EXPECT_GT(followed.x, 2.2f) << "the droplets crowd after the dragged centre";
    t.release(to);
}

} // namespace
} // namespace fb::Softbodies
