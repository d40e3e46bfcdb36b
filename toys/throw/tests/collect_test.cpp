/*
 * Drives four toys through the test engine: thrown items that burst, marbles counted in a jar,
 * balls collected by colour, and glasses broken by balls. Each has a fixture that builds its
 * scene, steps it once and looks up the main component. Taps cover the input path, while hand-made
 * trigger and contact events call the handlers directly where exact counts matter more than
 * physics. Two fixtures also register an empty scene, so that leaving the toy can be checked for
 * what it puts back in the engine-wide layer switches. Refs are kept to objects that are expected
 * to die, since they can be asked alive() afterwards.
 */
#include "engine/core/camera.h"
#include "engine/facilities/haptics.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/slider.h"
#include "tests/support/engine_fixture.h"
#include "toys/fracture/triangle_explosion.h"
#include "toys/throw/break_items.h"
#include "toys/throw/colour_collect.h"
#include "toys/throw/fracture_counter.h"
#include "toys/throw/glass_breaking.h"

#include <gtest/gtest.h>

namespace fb::throwing {
namespace {

// Builds nothing: loading it unloads the toy's scene without bringing in another that might touch
// the same layer switches.
void emptyScene(Scene&) {}

/// The screen point (at the middle of the screen's width) whose point at
/// `depth` in front of the main camera lies at world height `y`.
Vec2 screenAtHeight(Engine& e, float y, float depth) {
    Camera* cam = Camera::main(e);
    const float w = float(e.screen().width), h = float(e.screen().height);
    float lo = 0, hi = h;
    // Halves the span between a point known to be too low and one taken as high enough. If `y` is
    // out of view the result is the bottom or top edge, so a caller aiming above the view has to
    // tilt the camera first.
    for (int i = 0; i < 40; ++i) {
        const float mid = (lo + hi) * 0.5f;
        (cam->screenToWorldPoint({w * 0.5f, mid, depth}).y < y ? lo : hi) = mid;
    }
    return {w * 0.5f, lo};
}

// ---------------------------------------------------------------- break items

struct Breaking : ::testing::Test {
    test::TestEngine t{[] {
                           BuildList b;
                           b.set(0, kBreakItemsScene, buildBreakItems);
                           b.set(1, "Empty", emptyScene);
                           return b;
                       }(),
                       0};
    BreakItems* toy = nullptr;
    void SetUp() override {
        t.step();
        toy = t.engine().scenes().findComponent<BreakItems>();
        ASSERT_NE(toy, nullptr);
    }
    Vec2 low() { return screenAtHeight(t.engine(), 1.0f, BreakItems::kThrowDepth); }
};

TEST_F(Breaking, ATapThrowsAnItemAheadHidesTheHintAndLocksForHalfASecond) {
    ASSERT_TRUE(toy->Tutorial->activeSelf());
    // Pressed and released separately, so that the item can be read in the frame of the throw.
    t.press(low());
    ASSERT_EQ(toy->thrown, 1);
    EXPECT_FALSE(toy->Tutorial->activeSelf());
    SceneObject* item = toy->last.get();
    ASSERT_NE(item, nullptr);
    EXPECT_NEAR(toy->spawnPosition.y, 1.0f, 0.05f);
    EXPECT_EQ(item->layer(), kItemLayer);
    const Vec3 forward = Camera::main(t.engine())->transform().forward();
    // Impulse 10 on 0.5 kg gives 20 units per second; asking for more than 10 leaves room for
    // gravity and a tilted camera.
    EXPECT_GT(Vec3::dot(item->get<RigidBody>()->velocity(), forward), 10.0f); // impulse 10 on 0.5 kg
    t.release(low());

    t.tap(low()); // inside the lock
    EXPECT_EQ(toy->thrown, 1);
    t.advance(BreakItems::kThrowLock + 0.05f);
    t.tap(low());
    EXPECT_EQ(toy->thrown, 2);
}

TEST_F(Breaking, ATapAtTheCeilingOrAboveThrowsNothingButStillLocks) {
    t.tap(screenAtHeight(t.engine(), BreakItems::kThrowCeiling + 0.1f, BreakItems::kThrowDepth));
    EXPECT_EQ(toy->thrown, 0);
    EXPECT_TRUE(toy->stop);
    EXPECT_FALSE(toy->Tutorial->activeSelf());
}

TEST_F(Breaking, OnlyThePlateAtIndexTwoIsTurnedOnItsSide) {
    ASSERT_GE(toy->Template.size(), 3u);
    ASSERT_EQ(toy->Template[BreakItems::kTurnedItem]->name, "Plate");
    bool plate = false, other = false;
    // The test cannot choose which item is thrown, so it throws until it has seen both a plate and
    // something else, and gives up after 40 tries.
    for (int i = 0; i < 40 && !(plate && other); ++i) {
        t.press(low()); // read in the frame of the throw, before it flies
        SceneObject* item = toy->last.get();
        ASSERT_NE(item, nullptr);
        const Quat turn = item->transform().rotation();
        t.release(low());
        if (item->name() == "Plate") {
            plate = true;
            // The angle between two rotations is compared instead of their Euler angles, which can
            // differ for the same orientation.
            EXPECT_NEAR(Quat::angle(turn, Quat::euler(-90, 0, 0)), 0, 0.5f);
        } else {
            other = true;
            EXPECT_NEAR(Quat::angle(turn, Quat::identity()), 0, 0.5f);
        }
        t.advance(BreakItems::kThrowLock + 0.02f);
    }
    EXPECT_TRUE(plate);
    EXPECT_TRUE(other);
}

TEST_F(Breaking, AnItemBurstsOnTheWallAndIsClearedAwayWithItsShards) {
    t.tap(low());
    Ref<SceneObject> item = toy->last;
    auto* te = item->get<fracture::TriangleExplosion>();
    t.advance(1.0f);
    // `te` is a plain pointer into the item, so it is only read here, before the item's lifetime
    // runs out; after that the Refs are asked.
    ASSERT_TRUE(te->burst());
    ASSERT_FALSE(te->Triangles.empty());
    Ref<SceneObject> shard = te->Triangles.front();
    t.advance(BreakOnImpact::kLifetime);
    EXPECT_FALSE(item.alive());
    EXPECT_FALSE(shard.alive());
}

TEST_F(Breaking, ItemsPassThroughEachOtherOnlyWhileTheSceneIsLoaded) {
    Physics3D& physics = Physics3D::of(t.engine());
    EXPECT_TRUE(physics.getIgnoreLayerCollision(kItemLayer, kItemLayer));
    t.engine().scenes().load("Empty");
    // The steps let the requested load take effect and the old scene go before the switch is read.
    t.step();
    t.step();
    EXPECT_FALSE(physics.getIgnoreLayerCollision(kItemLayer, kItemLayer));
    // A switch that was already off before the scene stays off after it.
    physics.ignoreLayerCollision(kItemLayer, kItemLayer, true);
    t.engine().scenes().load(kBreakItemsScene);
    t.step();
    t.step();
    t.engine().scenes().load("Empty");
    t.step();
    t.step();
    // Together the two halves show that the scene restores the value it found: false came back as
    // false, and true comes back as true. Always writing false on the way out would fail here.
    EXPECT_TRUE(physics.getIgnoreLayerCollision(kItemLayer, kItemLayer));
}

// ---------------------------------------------------------------- fracture counter

struct Jar : ::testing::Test {
    test::TestEngine t{buildFractureCounter};
    BallUIHandler* jar = nullptr;
    FracturePanel* panel = nullptr;
    MarbleDropper* dropper = nullptr;
    void SetUp() override {
        t.step();
        jar = t.engine().scenes().findComponent<BallUIHandler>();
        panel = t.engine().scenes().findComponent<FracturePanel>();
        dropper = t.engine().scenes().findComponent<MarbleDropper>();
        ASSERT_NE(jar, nullptr);
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(dropper, nullptr);
    }
    /// An object entering the jar's trigger.
    void enter(SceneObject& o) {
        // The event is built by hand with only `other` set, so one call is exactly one entry,
        // whatever the physics would do.
        TriggerEvent e;
        e.other = &o;
        jar->onTriggerEnter(e);
    }
    // The same pooled marble serves for every entry; the jar counts entries, not different
    // marbles.
    SceneObject& marble() { return *dropper->pool.front(); }
    float bar() { return panel->Bar->value(); }
};

TEST_F(Jar, ATappedMarbleBouncesDownIntoTheJarAndCounts) {
    const Vec2 top = Camera::main(t.engine())->worldToScreenPoint({0.3f, 4, 0}).xy();
    t.tap(top);
    EXPECT_EQ(dropper->dropped, 1);
    // The fall has no fixed length, so the loop ends at the first count, or after 600 steps, when
    // the check below fails.
    for (int i = 0; i < 600 && BallUIHandler::counter == 0; ++i)
        t.step();
    EXPECT_EQ(BallUIHandler::counter, 1);
    EXPECT_EQ(panel->Counter->text, "1");
    EXPECT_FLOAT_EQ(bar(), BallUIHandler::kStep);
}

TEST_F(Jar, TwentyEntriesFillTheBarCelebrateAndStartTheBoardOver) {
    enter(t.scene().createObject("NotAMarble")); // untagged: nothing
    EXPECT_EQ(BallUIHandler::counter, 0);
    EXPECT_FLOAT_EQ(bar(), 0);
    // Nineteen entries must leave the bar below 1 and the twentieth must fill it, so kStep has to
    // lie between about 1/20 (0.05) and 1/19 (0.0526).
    for (int i = 0; i < BallUIHandler::kMaxCount - 1; ++i)
        enter(marble());
    EXPECT_EQ(BallUIHandler::counter, 19);
    EXPECT_LT(bar(), 1.0f);
    EXPECT_FALSE(panel->CompleteGame);
    enter(marble());
    EXPECT_EQ(panel->Counter->text, "20");
    EXPECT_GE(bar(), 1.0f);
    EXPECT_TRUE(panel->CompleteGame);
    EXPECT_TRUE(panel->ParticlesComplete->activeSelf());

    // Separates two stages: at 2.1 s the count is back to 0 in the same scene, and by 4.1 s the
    // scene has been loaded exactly once more.
    const int loads = t.engine().scenes().loadCount();
    t.advance(2.1f);
    EXPECT_EQ(BallUIHandler::counter, 0);
    EXPECT_EQ(t.engine().scenes().loadCount(), loads);
    t.advance(2.0f);
    EXPECT_EQ(t.engine().scenes().loadCount(), loads + 1);
    // `panel` belonged to the scene that has gone, so the new one is looked up.
    auto* fresh = t.engine().scenes().findComponent<FracturePanel>();
    EXPECT_FLOAT_EQ(fresh->Bar->value(), 0);
    EXPECT_EQ(fresh->Counter->text, "0");
}

TEST_F(Jar, TheCountStopsAtTwentyButTheBarGoesOnAndTheCountOutlivesTheScene) {
    // Set directly to put the count at its limit while the bar is still empty. One entry then
    // moves the bar by a step and leaves the count alone, which shows that the bar is not worked
    // out from the count.
    BallUIHandler::counter = BallUIHandler::kMaxCount;
    enter(marble());
    EXPECT_EQ(BallUIHandler::counter, BallUIHandler::kMaxCount);
    EXPECT_FLOAT_EQ(bar(), BallUIHandler::kStep);

    // `counter` is static, so 7 survives the reload and is shown by the new panel, while the bar
    // starts again from 0.
    BallUIHandler::counter = 7;
    t.engine().scenes().reload();
    t.step();
    t.step();
    EXPECT_EQ(BallUIHandler::counter, 7);
    auto* fresh = t.engine().scenes().findComponent<FracturePanel>();
    EXPECT_EQ(fresh->Counter->text, "7");
    EXPECT_FLOAT_EQ(fresh->Bar->value(), 0);
}

// ---------------------------------------------------------------- colour collect

struct Colours : ::testing::Test {
    test::TestEngine t{[] {
                           BuildList b;
                           b.set(0, kColourCollectScene, buildColourCollect);
                           b.set(1, "Empty", emptyScene);
                           return b;
                       }(),
                       0};
    CollectItems* toy = nullptr;
    void SetUp() override {
        t.step();
        toy = t.engine().scenes().findComponent<CollectItems>();
        ASSERT_NE(toy, nullptr);
    }
    InstantiateBalls& ib(int c) { return *toy->IB[size_t(c)]; }
    // Each pourer holds markers indexed by colour; the one at its own colour is the bin, and its
    // place is projected to the screen to be tapped.
    Vec2 bin(int c) {
        return Camera::main(t.engine())
            ->worldToScreenPoint(ib(c).EndMarker[size_t(c)]->transform().position())
            .xy();
    }
};

TEST_F(Colours, EachPipePoursItsColourAndEveryBallHeadsForItsOwnBin) {
    for (int c = 0; c < kColours; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(int(ib(c).balls(c).size()), ib(c).noofballs);
        EXPECT_GE(ib(c).angle, 20);
        EXPECT_LE(ib(c).angle, 29);
        // Every pourer has a list for each colour but may fill only its own, so the others must
        // stay empty.
        for (int other = 0; other < kColours; ++other)
            if (other != c) {
                EXPECT_TRUE(ib(c).balls(other).empty());
            }
        for (auto& b : ib(c).balls(c))
            EXPECT_EQ(b->get<LerperPosition>()->endMarker.get(), ib(c).EndMarker[size_t(c)].get());
    }
}

TEST_F(Colours, TouchingABinCollectsOnlyItsColourOnceAndRefillsItTwoSecondsLater) {
    t.advance(1.0f);
    // A copy, because collecting empties the pourer's own list; the copied Refs can still tell
    // whether the balls were destroyed.
    std::vector<Ref<SceneObject>> yellow = ib(kYellow).balls(kYellow);
    t.tap(bin(kYellow));
    EXPECT_TRUE(toy->HitYellow);
    EXPECT_FALSE(toy->HitGreen);
    for (auto& b : yellow) {
        EXPECT_TRUE(b->get<LerperPosition>()->Lerp);
        EXPECT_FALSE(b->get<SphereCollider>()->enabled());
    }
    for (auto& b : ib(kGreen).balls(kGreen))
        EXPECT_FALSE(b->get<LerperPosition>()->Lerp);

    t.advance(CollectItems::kCollectDelay + 0.05f);
    EXPECT_TRUE(ib(kYellow).balls(kYellow).empty());
    for (auto& b : yellow)
        EXPECT_FALSE(b.alive());
    t.tap(bin(kYellow)); // within the refill wait: ignored
    EXPECT_EQ(toy->collected, 1);

    t.advance(CollectItems::kRefill);
    EXPECT_FALSE(toy->HitYellow);
    EXPECT_EQ(int(ib(kYellow).balls(kYellow).size()), ib(kYellow).noofballs);
    t.tap(bin(kYellow));
    EXPECT_EQ(toy->collected, 2);
}

// The way is 4 long at speed 2, so the whole trip takes 2 s and half a second covers a quarter of
// it, x = 1.
TEST(LerperPosition, PlacesTheBallAtTheShareOfTheWayItsSpeedHasCovered) {
    test::TestEngine t([](Scene& s) {
        auto& a = s.createObject("Start");
        auto& b = s.createObject("End");
        b.transform().setPosition({4, 0, 0});
        auto& l = s.createObject("Ball").add<LerperPosition>();
        l.startMarker = &a;
        l.endMarker = &b;
        l.speed = 2;
    });
    t.step();
    auto* l = t.find("Ball")->get<LerperPosition>();
    EXPECT_FLOAT_EQ(l->journeyLength, 4);
    t.advance(0.5f);
    EXPECT_EQ(l->transform().position(), Vec3{}); // not lerping yet
    l->Lerp = true;
    t.step(); // about 0.52 s in: 1.03 of 4 units
    // Time is counted from `startTime`, not from the moment `Lerp` was set. The ball therefore
    // jumps to about x = 1 on its first lerping step instead of leaving from 0.
    EXPECT_NEAR(l->transform().position().x, 4 * (float(t.engine().time().time()) - l->startTime) * 2 / 4,
                0.01f);
    t.advance(2.0f);
    EXPECT_FLOAT_EQ(l->transform().position().x, 4); // clamped at the end
}

TEST_F(Colours, LayerZeroMeetsLayersFiveAndSixAgainOnceTheSceneHasGone) {
    Physics3D& physics = Physics3D::of(t.engine());
    EXPECT_TRUE(physics.getIgnoreLayerCollision(0, 5));
    EXPECT_TRUE(physics.getIgnoreLayerCollision(0, 6));
    t.engine().scenes().load("Empty");
    t.step();
    t.step();
    EXPECT_FALSE(physics.getIgnoreLayerCollision(0, 5));
    EXPECT_FALSE(physics.getIgnoreLayerCollision(0, 6));
    // The static pointer must be cleared along with the scene, or later code would reach a
    // destroyed component through it.
    EXPECT_EQ(InstantiateBalls::_instance, nullptr);
}

// ---------------------------------------------------------------- glass breaking

struct Glasses : ::testing::Test {
    test::TestEngine t{buildGlassBreaking};
    RandomBallsActive* toy = nullptr;
    void SetUp() override {
        t.step();
        toy = RandomBallsActive::_instance;
        ASSERT_NE(toy, nullptr);
        EXPECT_TRUE(toy->Stop); // the first set is on its way
        // Updater() holds `Stop` for its first second and spawns the set at the end of it. Until
        // then `Glass` is not there to use and taps throw nothing.
        t.advance(1.1f);
        ASSERT_TRUE(toy->Glass.alive());
        EXPECT_FALSE(toy->Stop);
    }
    // Goes through the current `Glass` on every call, so after a clean-up it means the new set. It
    // must not be called while no set is alive.
    NoOfGlasses& set() { return *toy->Glass->get<NoOfGlasses>(); }
    SceneObject& glass(size_t i) { return set().TriangleExplosions[i]->object(); }
    Vec2 low() { return screenAtHeight(t.engine(), 0.5f, RandomBallsActive::kThrowDepth); }
    /// A contact of `component`'s object with `other`.
    template <class C> void touch(SceneObject& at, SceneObject& other) {
        // Only `other` is filled in. `at` must carry the component C, as the result of get() is
        // used unchecked.
        Contact c;
        c.other = &other;
        at.get<C>()->onContactBegin(c);
    }
    // Needs `Stop` clear and a ball left; otherwise the tap adds nothing and back() gives an
    // earlier ball or reads an empty list.
    SceneObject& thrownBall() {
        t.tap(low());
        return *toy->balls.back();
    }
};

TEST_F(Glasses, ATapThrowsABallAndCountsItDownButNotFromTooHighUp) {
    EXPECT_EQ(toy->BallsText->text, "10");
    t.tap(low());
    EXPECT_EQ(toy->NoofBalls, 9);
    EXPECT_EQ(toy->BallsText->text, "9");
    ASSERT_EQ(toy->balls.size(), 1u);
    // Looking up, the top of the screen lies above the ceiling.
    Camera::main(t.engine())->transform().setEulerAngles({-20, 0, 0});
    t.tap(
        screenAtHeight(t.engine(), RandomBallsActive::kThrowCeiling + 0.1f, RandomBallsActive::kThrowDepth));
    // `spawnPosition` is written before the ceiling is checked. Its new height proves that the tap
    // was taken and turned down for being too high, not ignored for some other reason.
    EXPECT_GE(toy->spawnPosition.y, RandomBallsActive::kThrowCeiling);
    EXPECT_EQ(toy->NoofBalls, 9);
    EXPECT_EQ(toy->balls.size(), 1u);
}

TEST_F(Glasses, AStruckGlassBurstsAndCountsOneAFallenOneCountsTwoAndGoesWhole) {
    SceneObject& first = thrownBall();
    SceneObject& second = thrownBall();
    touch<SphereBall>(first, glass(0));
    EXPECT_EQ(toy->Counter, 1);
    // A second ball on the same glass before its burst switches the collider off counts again.
    touch<SphereBall>(second, glass(0));
    EXPECT_EQ(toy->Counter, 2);
    // The burst is not finished inside the contact call; it takes a step before the triangles
    // exist.
    t.step();
    EXPECT_TRUE(set().TriangleExplosions[0]->burst());
    EXPECT_EQ(int(set().TriangleExplosions[0]->Triangles.size()), set().TriangleExplosions[0]->pieceCount());

    Ref<SceneObject> fallen = &glass(1);
    touch<DestroyGlasses>(*t.find("Floor"), *fallen);
    // Two hits on the first glass gave 2, and the fallen one adds 2 more.
    EXPECT_EQ(toy->Counter, 4);
    t.advance(0.05f); // bodies let go at the next physics step
    EXPECT_FALSE(fallen.alive());
    EXPECT_FALSE(set().TriangleExplosions[1].alive());
}

TEST_F(Glasses, AClearedSetBringsTenBallsAndANewSetAndSweepsTheShards) {
    Ref<SceneObject> old = toy->Glass;
    SceneObject& ball = thrownBall();
    Ref<SceneObject> ballRef = &ball;
    // Read once before the hits, so the loop's bound stays that of the set being cleared.
    const int n = set().NoOfGlass;
    for (int i = 0; i < n; ++i)
        touch<SphereBall>(ball, glass(size_t(i)));
    t.step();
    // Taken while the old set is still there: the clean-up a second later clears the shard list,
    // and only this Ref can then show that the shard has gone.
    Ref<SceneObject> shard = set().TriangleExplosions[0]->Triangles.front();
    EXPECT_TRUE(toy->Stop);
    // The clean-up and the new set both wait 1 s from the clearing hit, so one sample just after
    // that sees the results of both.
    t.advance(1.08f);
    EXPECT_FALSE(old.alive());
    EXPECT_FALSE(ballRef.alive());
    EXPECT_FALSE(shard.alive());
    EXPECT_EQ(toy->NoofBalls, RandomBallsActive::kBalls);
    ASSERT_TRUE(toy->Glass.alive());
    EXPECT_EQ(toy->Counter, 0);
    // The sweep removes every listed set, so it has to run before the new one is listed. In the
    // other order the new glasses would vanish with the old.
    EXPECT_EQ(toy->Glasses.size(), 1u);
}

TEST_F(Glasses, TheTenthBallStartsTheCleanUpAtOnce) {
    Ref<SceneObject> old = toy->Glass;
    // Stands in for nine earlier throws, so that the next tap throws the last ball.
    toy->NoofBalls = 1;
    t.tap(low());
    EXPECT_EQ(toy->NoofBalls, 0);
    EXPECT_TRUE(toy->Stop);
    t.tap(low()); // no balls left: nothing
    EXPECT_EQ(toy->balls.size(), 1u);
    t.advance(1.05f);
    EXPECT_FALSE(old.alive());
    EXPECT_TRUE(toy->Glass.alive());
    EXPECT_EQ(toy->NoofBalls, RandomBallsActive::kBalls);
    EXPECT_TRUE(toy->balls.empty());
    // About 2.15 s after the last ball, past the second wait of both sequences, so the confetti is
    // off and throwing is open again.
    t.advance(1.1f);
    EXPECT_FALSE(toy->Stop);
    EXPECT_FALSE(toy->Shater->activeSelf());
}

} // namespace
} // namespace fb::throwing
