#include "app/ui_handler.h"
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "engine/facilities/haptics.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/engine_fixture.h"
#include "toys/smash/bulb_crack.h"
#include "toys/smash/bulb_spawner.h"

#include <gtest/gtest.h>

namespace fb::smash {
namespace {

void emptyScene(Scene&) {}

BuildList smashList() {
    BuildList b;
    b.set(0, kBulbCrackScene, buildBulbCrack);
    b.set(1, kBulbSpawnerScene, buildBulbSpawner);
    b.set(2, "Empty", emptyScene);
    return b;
}

/// A smash scene, started, with an audio system that plays into nothing.
struct SmashScene {
    test::TestEngine t;
    explicit SmashScene(int index, bool vibrate = true) : t(smashList(), index) {
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.engine().prefs().setInt("Sound", 1);
        t.engine().prefs().setInt("Vibrate", vibrate ? 1 : 0);
        t.step();
        app::UIHandler::isOnSound = true;
        app::UIHandler::isOnVibrate = vibrate;
    }
    Engine& e() { return t.engine(); }
    Vec2 screenOf(const SceneObject& bulb) {
        return Camera::main(e())
            ->worldToScreenPoint(bulb.transform().transformPoint({0, look::kGlobeHeight, 0}))
            .xy();
    }
};

TEST(BulbCrack, ADragBreaksEveryBulbItCrossesAndABrokenSetComesBack) {
    SmashScene s(0);
    auto* toy = s.e().scenes().findComponent<BulbCrack>();
    ASSERT_NE(toy, nullptr);
    ASSERT_GE(toy->bulbs.size(), 6u);

    // One drag along the first row (the first three bulbs).
    s.t.press(s.screenOf(*toy->bulbs[0]));
    s.t.step();
    for (int i = 1; i < 3; ++i) {
        s.t.move(s.screenOf(*toy->bulbs[size_t(i)]));
        s.t.step();
    }
    s.t.release(s.screenOf(*toy->bulbs[2]));
    s.t.step();
    EXPECT_EQ(toy->broken, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(toy->bulbs[size_t(i)]->activeSelf()) << i;
    EXPECT_TRUE(toy->bulbs[3]->activeSelf());
    EXPECT_EQ(Haptics::of(s.e()).requests().size(), 3u);

    // A tap where a broken bulb hung breaks nothing more.
    s.t.tap(s.screenOf(*toy->bulbs[0]));
    EXPECT_EQ(toy->broken, 3);

    // The rest, one tap each; the set stays empty until kRefill has passed.
    for (size_t i = 3; i < toy->bulbs.size(); ++i)
        s.t.tap(s.screenOf(*toy->bulbs[i]));
    EXPECT_EQ(toy->broken, int(toy->bulbs.size()));
    s.t.advance(BulbCrack::kRefill * 0.5f);
    EXPECT_FALSE(toy->bulbs[0]->activeSelf());
    s.t.advance(BulbCrack::kRefill * 0.5f + 0.1f);
    for (auto& b : toy->bulbs)
        EXPECT_TRUE(b->activeSelf());
    s.t.tap(s.screenOf(*toy->bulbs[1]));
    EXPECT_EQ(toy->broken, int(toy->bulbs.size()) + 1);
}

TEST(BulbCrack, VibrationOffStillBreaksButDoesNotBuzz) {
    SmashScene s(0, false);
    auto* toy = s.e().scenes().findComponent<BulbCrack>();
    s.t.tap(s.screenOf(*toy->bulbs[0]));
    EXPECT_EQ(toy->broken, 1);
    EXPECT_TRUE(Haptics::of(s.e()).requests().empty());
}

struct Spawner : SmashScene {
    BulbSpawnManager* toy = nullptr;
    Spawner() : SmashScene(1) { toy = e().scenes().findComponent<BulbSpawnManager>(); }
    SceneObject* flying() {
        for (auto& b : toy->pool)
            if (b->activeSelf()) return b.get();
        return nullptr;
    }
    /// Holds `bulb` still where it is, so a test can aim at it.
    void freeze(SceneObject& bulb) { bulb.get<RigidBody>()->isKinematic = true; }
};

TEST(BulbSpawnManager, ThrowsBulbsUpAndEachIsGoneFiveSecondsLater) {
    Spawner s;
    ASSERT_NE(s.toy, nullptr);
    EXPECT_EQ(Physics3D::of(s.e()).gravity().y, BulbSpawnManager::kGravity.y);
    s.t.advance(0.2f);
    SceneObject* bulb = s.flying();
    ASSERT_NE(bulb, nullptr);
    EXPECT_GT(bulb->get<RigidBody>()->velocity().y, 3.0f);
    s.t.advance(BulbSpawnManager::kInterval);
    int flying = 0;
    for (auto& b : s.toy->pool)
        flying += b->activeSelf() ? 1 : 0;
    EXPECT_EQ(flying, 2);
    s.t.advance(BulbSpawnManager::kLifetime - BulbSpawnManager::kInterval - 0.1f);
    EXPECT_FALSE(bulb->activeSelf());
}

TEST(BulbSpawnManager, ANewTouchShattersAndCountsAHeldOneDoesNot) {
    Spawner s;
    s.t.advance(0.2f);
    SceneObject* first = s.flying();
    ASSERT_NE(first, nullptr);
    s.freeze(*first);
    const Vec2 at = s.screenOf(*first);
    const Vec3 where = first->transform().position();
    s.t.press(at);
    s.t.step();
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(BulbSpawnManager::Counter, 1);
    EXPECT_EQ(s.toy->CounterTxt->text, "1");
    EXPECT_EQ(Haptics::of(s.e()).requests().size(), 1u);

    // The next bulb, held under the same finger: no shatter until a new touch.
    s.t.advance(BulbSpawnManager::kInterval);
    SceneObject* second = s.flying();
    ASSERT_NE(second, nullptr);
    s.freeze(*second);
    second->transform().setPosition(where); // (the pool may hand out the same bulb again)
    s.t.step();
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(BulbSpawnManager::Counter, 1);
    s.t.release(at);
    s.t.step();
    s.t.tap(at);
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(BulbSpawnManager::Counter, 2);

    // A touch beside every bulb counts nothing.
    s.t.tap({5, 5});
    EXPECT_EQ(BulbSpawnManager::Counter, 2);
}

TEST(BulbSpawnManager, GravityIsPutBackWhenTheSceneUnloads) {
    Spawner s;
    s.e().scenes().load("Empty");
    s.t.step();
    s.t.step();
    EXPECT_FLOAT_EQ(Physics3D::of(s.e()).gravity().y, -9.81f);
    s.e().scenes().load(kBulbSpawnerScene);
    s.t.step();
    s.t.step();
    EXPECT_EQ(BulbSpawnManager::Counter, 0);
    EXPECT_FLOAT_EQ(Physics3D::of(s.e()).gravity().y, BulbSpawnManager::kGravity.y);
}

} // namespace
} // namespace fb::smash
