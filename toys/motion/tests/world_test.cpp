/*
 * Tests the rotating world: what follows the house, how the camera leans, and the hint, sound and
 * shadow distance. The World fixture builds the scene and finds the turning component, the
 * follower and the slider named "Turn". Setting that slider is how the tests turn the world,
 * except where they drag it or move the house directly.
 */
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "tests/support/engine_fixture.h"
#include "toys/motion/world.h"

#include <gtest/gtest.h>

namespace fb::motion {
namespace {

struct World {
    test::TestEngine t{buildRotatingWorld};
    WorldRotate* world = nullptr;
    TransformPosition* mover = nullptr;
    ui::Slider* turn = nullptr;
    World() {
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.engine().prefs().setInt("Sound", 1);
        t.step();
        world = t.engine().scenes().findComponent<WorldRotate>();
        mover = t.engine().scenes().findComponent<TransformPosition>();
        turn = t.find("Turn")->get<ui::Slider>();
    }
};

void expectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(TransformPosition, TheBalloonAndTheCameraTargetFollowTheHouseAsTheWorldTurns) {
    World w;
    SceneObject& house = *w.mover->targetTransform;
    Vec3 last = house.transform().position();
    for (float deg : {45.0f, 120.0f, 200.0f, 300.0f, 0.0f}) {
        w.turn->setValue(deg);
        // No step is run after the slider is set, so the house, the balloon and the camera target
        // must have moved within setValue.
        const Vec3 at = house.transform().position();
        // Without this check the followers would also pass if nothing had moved.
        EXPECT_GT((at - last).length(), 0.1f) << deg; // the world really turned
        last = at;
        expectNear(w.mover->transform().position(), at + w.mover->offSet);
        expectNear(w.mover->camerTarget->transform().position(), at);
    }
}

TEST(TransformPosition, ItMovesOnlyWhenTold) {
    World w;
    const Vec3 placed = w.mover->transform().position();
    // Moving the house directly goes round the slider, so nothing tells the follower; a frame
    // passes and it must stay put until OnValueChange is called.
    w.mover->targetTransform->transform().setPosition({5, 5, 5});
    w.t.step();
    expectNear(w.mover->transform().position(), placed);
    w.mover->OnValueChange();
    expectNear(w.mover->transform().position(), Vec3{5, 5, 5} + w.mover->offSet);
}

TEST(CameraLean, TheCameraEasesTowardsItsTarget) {
    World w;
    Camera* cam = Camera::main(w.t.engine());
    auto* lean = cam->object().get<CameraLean>();
    w.turn->setValue(90);
    w.t.advance(3.0f);
    // The camera looks at a point part of the way from centre to target: a lean of 0.5 would put
    // it in the middle, 0 at the centre.
    const Vec3 goal = lean->centre + (lean->target->transform().position() - lean->centre) * lean->lean;
    const Vec3 look = (goal - cam->transform().position()).normalized();
    // Both directions have length 1, so the dot product is the cosine of the angle between them;
    // 0.9999 allows about 0.8 degrees.
    EXPECT_GT(Vec3::dot(cam->transform().forward(), look), 0.9999f);
}

TEST(WorldRotate, TheHintGoesAtTheFirstTouchAndTurningRumbles) {
    World w;
    EXPECT_FLOAT_EQ(w.t.engine().screen().shadowDistance, 30);
    EXPECT_TRUE(w.world->tutorial->activeSelf());
    EXPECT_FALSE(w.world->PlayRotatingSound->isPlaying());
    w.t.tap({640, 500});
    EXPECT_FALSE(w.world->tutorial->activeSelf());
    // Dragging the slider turns the world and plays the sound, without restarting it on every step.
    const Vec2 from = w.turn->object().get<ui::RectTransform>()->screenRect().center();
    w.t.press(from);
    EXPECT_TRUE(w.world->PlayRotatingSound->isPlaying());
    w.t.move(from + Vec2{100, 0});
    w.t.move(from + Vec2{200, 0});
    w.t.release(from + Vec2{200, 0});
    EXPECT_GT(w.turn->value(), 180);
    EXPECT_TRUE(w.world->PlayRotatingSound->isPlaying());
}

TEST(WorldRotate, TheShadowDistanceComesBackWhenTheSceneGoes) {
    BuildList list;
    // 55 differs from the 30 that the world sets, and the last scene sets nothing, so reading 55
    // at the end means the old value was put back.
    list.set(0, "Before", [](Scene& s) { s.engine().screen().shadowDistance = 55; });
    list.set(1, kWorldScene, buildRotatingWorld);
    list.set(2, "After", [](Scene&) {});
    test::TestEngine t(std::move(list), 0);
    t.step();
    t.engine().scenes().loadNow(1);
    t.step();
    EXPECT_FLOAT_EQ(t.engine().screen().shadowDistance, 30);
    t.engine().scenes().loadNow(2);
    t.step();
    EXPECT_FLOAT_EQ(t.engine().screen().shadowDistance, 55);
}

} // namespace
} // namespace fb::motion
