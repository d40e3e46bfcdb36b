/*
 * Drives the real flower scene through simulated touches and checks the plucking, the lock between
 * petals, the reload after the last one and the layer collision switch. FlowerScene starts the
 * engine directly in the flower; attachedPetal finds a petal that is still kinematic, and tipOf
 * turns it into a screen point to press. The tests then compare Flower's two counts, the label and
 * the petal's components.
 */
#include "app/ui_handler.h"
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "engine/facilities/haptics.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/engine_fixture.h"
#include "toys/flower/flower.h"

#include <gtest/gtest.h>

namespace fb::flower {
namespace {

BuildList flowerList() {
    BuildList b;
    // A scene without a flower, so that the collision test can unload the toy and look at what it
    // leaves behind.
    b.set(0, "Other", [](Scene& s) { s.createObject("Nothing"); });
    b.set(1, kSceneName, build);
    return b;
}

struct FlowerScene {
    test::TestEngine t;
    FlowerScene() : t(flowerList(), 1) {
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        // Vibration is turned on here and by the flag below, since the first test counts the
        // haptic request of a pluck.
        t.engine().prefs().setInt("Vibrate", 1);
        t.step();
        app::UIHandler::isOnVibrate = true;
    }
    Flower* toy() { return t.engine().scenes().findComponent<Flower>(); }
    /// A petal still on the flower, by its tip.
    SceneObject* attachedPetal() {
        // Relies on build giving each object on the petal layer a RigidBody, as the pointer is
        // used without a test.
        for (auto& o : t.scene().objects())
            if (o->layer() == kPetalLayer && o->get<RigidBody>()->isKinematic) return o.get();
        return nullptr;
    }
    Vec2 tipOf(SceneObject& petal) {
        // The point at 1.9 lies on both kinds of petal: the inner ones end at 0.45 + 1.6 = 2.05,
        // the outer ones at 2.55.
        const Vec3 tip = petal.transform().transformPoint({0, 1.9f, 0});
        return Camera::main(t.engine())->worldToScreenPoint(tip).xy();
    }
};

TEST(Flower, ATouchPlucksOnePetalThatFallsAway) {
    FlowerScene s;
    SceneObject* petal = s.attachedPetal();
    ASSERT_NE(petal, nullptr);
    const Vec3 before = petal->transform().position();
    s.t.press(s.tipOf(*petal));
    s.t.release(s.tipOf(*petal));
    Flower* f = s.toy();
    EXPECT_EQ(f->counter, 1);
    EXPECT_EQ(Flower::ResetCounter, 1);
    EXPECT_EQ(f->CounterText->text, "1");
    EXPECT_FALSE(petal->get<RigidBody>()->isKinematic);
    EXPECT_FALSE(petal->get<MeshCollider>()->enabled());
    EXPECT_EQ(Haptics::of(s.t.engine()).requests().size(), 1u);
    s.t.advance(0.5f);
    EXPECT_LT(petal->transform().position().y, before.y - 0.2f); // falling
    // Pluck itself moves the petal one unit towards the camera; the 0.9 leaves room for a little
    // drift.
    EXPECT_LT(petal->transform().position().z, before.z - 0.9f); // out towards the player
}

TEST(Flower, AHeldFingerPlucksAtMostOnePetalEveryTenthOfASecond) {
    FlowerScene s;
    SceneObject* petal = s.attachedPetal();
    s.t.press(s.tipOf(*petal));
    s.t.advance(0.5f); // 30 frames: the petals under the finger come one by one
    const int plucked = s.toy()->counter;
    s.t.release(s.tipOf(*petal));
    EXPECT_GE(plucked, 1);
    // One petal at once, then one for each 0.1 s lock that ends within 0.5 s: 1 + 5 = 6 at most.
    EXPECT_LE(plucked, 6);
}

TEST(Flower, TheFortiethPetalBringsAFreshFlowerAndTheRunKeepsCounting) {
    FlowerScene s;
    int guard = 0;
    // The guard ends the loop after 200 presses, should some of them miss.
    while (s.toy()->counter < Flower::kPetalsPerFlower && guard++ < 200) {
        SceneObject* petal = s.attachedPetal();
        ASSERT_NE(petal, nullptr) << "petal " << s.toy()->counter;
        s.t.press(s.tipOf(*petal));
        s.t.release(s.tipOf(*petal));
        // Lets the lock from this pluck run out, or the next press would be ignored.
        s.t.advance(Flower::kBlock);
    }
    EXPECT_EQ(Flower::ResetCounter, 40);
    EXPECT_EQ(s.attachedPetal(), nullptr);
    // The reload comes a second after the last pluck, while a finger is down
    // (here beside the flower, so the fresh one keeps its petals).
    s.t.press({20, 20});
    s.t.advance(Flower::kReload + 0.1f);
    s.t.release({20, 20});
    EXPECT_NE(s.attachedPetal(), nullptr); // a fresh flower
    // The reload makes a new Flower whose own count starts at zero, while the static count carries
    // on.
    EXPECT_EQ(s.toy()->counter, 0);
    EXPECT_EQ(Flower::ResetCounter, 40);
    EXPECT_EQ(s.toy()->CounterText->text, "40");
    s.toy()->ResetCounterText();
    EXPECT_EQ(s.toy()->CounterText->text, "0");
}

TEST(Flower, PetalsFallThroughEachOtherOnlyWhileTheFlowerIsLoaded) {
    FlowerScene s;
    Physics3D& physics = Physics3D::of(s.t.engine());
    EXPECT_TRUE(physics.getIgnoreLayerCollision(kPetalLayer, kPetalLayer));
    s.t.engine().scenes().load(0);
    s.t.step();
    EXPECT_FALSE(physics.getIgnoreLayerCollision(kPetalLayer, kPetalLayer));

    // A switch that was off before the flower stays off after it.
    physics.ignoreLayerCollision(kPetalLayer, kPetalLayer, true);
    s.t.engine().scenes().load(1);
    s.t.step();
    s.t.step();
    s.t.engine().scenes().load(0);
    s.t.step();
    // Here onStart finds the switch already on, so unloading must write back true. Merely clearing
    // it would pass the first half of this test and fail here.
    EXPECT_TRUE(physics.getIgnoreLayerCollision(kPetalLayer, kPetalLayer));
}

} // namespace
} // namespace fb::flower
