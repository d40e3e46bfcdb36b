/*
 * Plays the drop toys through a test engine: a test loads one scene, finds its main component,
 * then sends touches or calls the component directly, moves time on and checks the public state.
 * DropScene does the loading by an index into dropsList, so the two must agree. Tests of the input
 * path let time pass between taps, because the toys ignore a touch that follows too soon; tests
 * that call drop() skip that wait. The activator test alone builds a small scene of its own
 * instead of using DropScene.
 */
#include "app/ui_handler.h"
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "engine/facilities/camera_shake.h"
#include "engine/facilities/haptics.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/selectable.h"
#include "tests/support/engine_fixture.h"
#include "toys/drops/diamond_drop.h"
#include "toys/drops/juice_blender.h"
#include "toys/drops/peek_a_boo.h"
#include "toys/drops/room_rage.h"
#include "toys/drops/stone_drop.h"
#include "toys/kit/tests/toy_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace fb::drops {
namespace {

void emptyScene(Scene&) {}

// The slot numbers are what the tests pass to DropScene: 1 for diamonds, 2 for stones, 3 for the
// room, 4 for the blender and 5 for peek-a-boo. Moving an entry means changing those calls.
BuildList dropsList() {
    BuildList b;
    b.set(0, "Empty", emptyScene);
    b.set(1, kDiamondDropScene, buildDiamondDrop);
    b.set(2, kStoneDropScene, buildStoneDrop);
    b.set(3, kRoomRageScene, buildRoomRage);
    b.set(4, kJuiceBlenderScene, buildJuiceBlender);
    b.set(5, kPeekABooScene, buildPeekABoo);
    return b;
}

/// A drop scene, started, with an audio system that plays into nothing.
struct DropScene {
    test::TestEngine t;
    // The vibrate choice is handed to the toy's start-up, so a test can run the same scene with
    // the buzz turned off.
    explicit DropScene(int index, bool vibrate = true) : t(dropsList(), index) {
        kit::startToy(t, true, vibrate);
    }
    Engine& e() { return t.engine(); }
    Vec2 centre() { return {float(e().screen().width) * 0.5f, float(e().screen().height) * 0.5f}; }
    template <class T> T* find() { return e().scenes().findComponent<T>(); }
    /// Where the centre of an object's collider shows on the screen.
    Vec2 screenOf(SceneObject& o) {
        // Goes from the collider's local centre to world space and then to the screen. The object
        // must have a BoxCollider, as the pointer is used unchecked.
        return Camera::main(e())
            ->worldToScreenPoint(o.transform().transformPoint(o.get<BoxCollider>()->center))
            .xy();
    }
};

int activeGems(const DiamondSpawns& toy) {
    int n = 0;
    for (const Pool* p : toy.Diamonds)
        n += p->inUse();
    return n;
}

TEST(DiamondSpawns, EachReleaseAFifthOfASecondApartDropsAGemAndTheFifthShowsTheCrushButton) {
    DropScene s(1);
    auto* toy = s.find<DiamondSpawns>();
    ASSERT_NE(toy, nullptr);
    // Counter names the next gem, so it reads 1 before any drop and 2 after the first, while the
    // label shows 1.
    EXPECT_EQ(toy->Counter, 1);
    EXPECT_FALSE(toy->Button->activeSelf());

    // Gets past the wait between drops, which applies to the first tap as well.
    s.t.advance(0.3f);
    s.t.tap(s.centre());
    EXPECT_EQ(activeGems(*toy), 1);
    EXPECT_EQ(toy->TextCout->text, "1");
    s.t.tap(s.centre()); // a few frames later: too soon
    EXPECT_EQ(activeGems(*toy), 1);
    EXPECT_EQ(toy->Counter, 2);

    // Four more taps, each 0.25 s after the last, bring the total to five. Checking the button
    // before each tap shows that it appears with the fifth gem and no earlier.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(toy->Button->activeSelf()) << i;
        s.t.advance(0.25f);
        s.t.tap(s.centre());
    }
    EXPECT_EQ(activeGems(*toy), 5);
    EXPECT_EQ(toy->TextCout->text, "5");
    EXPECT_TRUE(toy->Button->activeSelf());
    EXPECT_EQ(toy->NoOfDiamonds.size(), 5u);

    // They fall into the case and stay in it.
    s.t.advance(3.0f);
    // Three seconds later the gems must lie within the case: a gem that slipped through the floor
    // or a side would fall outside these bounds.
    for (const Ref<SceneObject>& g : toy->NoOfDiamonds) {
        const Vec3 p = g->transform().position();
        EXPECT_GT(p.y, -3.5f);
        EXPECT_LT(p.y, 0.0f);
        EXPECT_LT(std::abs(p.x), 3.3f);
    }
}

TEST(DiamondSpawns, TheCrushClearsEveryGemAndStartsTheCountOver) {
    DropScene s(1);
    auto* toy = s.find<DiamondSpawns>();
    // Calling drop() directly bypasses the touch and its wait. Six gems are more than the five
    // needed to bring up the button.
    for (int i = 0; i < 6; ++i) {
        s.t.advance(0.25f);
        toy->drop();
    }
    ASSERT_TRUE(toy->Button->activeSelf());
    toy->Button->get<ui::Button>()->click();
    EXPECT_TRUE(toy->Pressed);
    EXPECT_TRUE(toy->Crush->activeSelf());
    // Checks both sides of the wait: 0.1 s before kCrushWait the gems are all there, 0.1 s after
    // it they are gone.
    s.t.advance(DiamondSpawns::kCrushWait - 0.1f);
    EXPECT_EQ(activeGems(*toy), 6);
    s.t.advance(0.2f);
    EXPECT_EQ(activeGems(*toy), 0);
    toy->drop(); // one dropped under the press before the clear
    EXPECT_EQ(activeGems(*toy), 1);
    // Pressed is still set during this second wait, and the clear at its end also takes the gem
    // dropped in between. Only then do the button, the crusher and the count go back to their
    // starting state.
    s.t.advance(DiamondSpawns::kClearWait);
    EXPECT_EQ(activeGems(*toy), 0);
    EXPECT_TRUE(toy->NoOfDiamonds.empty());
    EXPECT_FALSE(toy->Pressed);
    EXPECT_FALSE(toy->Crush->activeSelf());
    EXPECT_FALSE(toy->Button->activeSelf());
    EXPECT_EQ(toy->Counter, 1);
    EXPECT_EQ(toy->TextCout->text, "0");

    toy->drop();
    EXPECT_EQ(toy->TextCout->text, "1");
}

TEST(DiamondSpawns, EndlessDropsReuseTheOldestGemsAndListEachOnce) {
    DropScene s(1);
    auto* toy = s.find<DiamondSpawns>();
    // Adds up the pools' sizes, so the test keeps working if the number of gems changes.
    int capacity = 0;
    for (const Pool* p : toy->Diamonds)
        capacity += p->size();
    // Three times as many drops as there are gems, with no time passing, so gems already lying in
    // the case have to be taken again.
    for (int i = 0; i < capacity * 3; ++i)
        toy->drop();
    EXPECT_LE(activeGems(*toy), capacity);
    // The list staying within the capacity shows that a reused gem is not entered a second time.
    EXPECT_LE(int(toy->NoOfDiamonds.size()), capacity);
    // The count starts at 1 and goes up on each drop, reused gem or not.
    EXPECT_EQ(toy->Counter, capacity * 3 + 1);
}

int activeIn(const std::vector<Pool*>& pools) {
    int n = 0;
    for (const Pool* p : pools)
        n += p->inUse();
    return n;
}

TEST(StoneInstantiates, EachReleaseDropsThePreviewedStoneAndPicksTheNext) {
    DropScene s(2);
    auto* toy = s.find<StoneInstantiates>();
    ASSERT_NE(toy, nullptr);
    EXPECT_EQ(toy->Counter, 1);
    // Gives the index of the enabled picture only if exactly one is enabled, otherwise -1.
    // Comparing it with random therefore checks both that the right picture shows and that the
    // others are hidden.
    auto shown = [&] {
        int n = 0, which = -1;
        for (size_t i = 0; i < toy->StonesImg.size(); ++i)
            if (toy->StonesImg[i]->enabled()) ++n, which = int(i);
        return n == 1 ? which : -1;
    };
    EXPECT_EQ(shown(), toy->random);
    EXPECT_FALSE(toy->dragthestone->enabled());

    s.t.advance(0.3f);
    // Saved before the tap, because the drop picks a new random straight away.
    const int kind = toy->random;
    s.t.tap(s.centre());
    EXPECT_EQ(toy->Stones[size_t(kind)]->inUse(), 1);
    EXPECT_EQ(activeIn(toy->Stones), 1);
    EXPECT_EQ(toy->TextCout->text, "1");
    EXPECT_EQ(toy->Counter, 2);
    EXPECT_TRUE(toy->dragthestone->enabled()); // the hint goes at the first drop
    EXPECT_EQ(shown(), toy->random);
    EXPECT_EQ(Haptics::of(s.e()).requests().size(), 1u);

    s.t.tap(s.centre()); // too soon after the last
    EXPECT_EQ(activeIn(toy->Stones), 1);
    s.t.advance(0.3f);
    s.t.tap(s.centre());
    EXPECT_EQ(activeIn(toy->Stones), 2);
    EXPECT_EQ(Haptics::of(s.e()).requests().size(), 2u);
    // The fade began at the first drop, so another kTime is more than enough. The lookup then
    // finds nothing, since the fade has switched its object off.
    s.t.advance(HintFade::kTime);
    EXPECT_FALSE(s.t.find("DragTheStone"));
}

TEST(StoneInstantiates, WithVibrationOffAStoneStillDropsButDoesNotBuzz) {
    DropScene s(2, /*vibrate=*/false);
    auto* toy = s.find<StoneInstantiates>();
    // A direct drop runs the same vibration check as a release, so no touch is needed here.
    toy->drop();
    EXPECT_EQ(activeIn(toy->Stones), 1);
    EXPECT_TRUE(Haptics::of(s.e()).requests().empty());
}

TEST(StoneInstantiates, StonesSplashIntoTheWaterSinkAndClackOnceOnEachOther) {
    DropScene s(2);
    auto* toy = s.find<StoneInstantiates>();
    auto* water = s.find<StoneSoundHandler>();
    ASSERT_NE(water, nullptr);
    toy->drop();
    SceneObject* first = nullptr;
    // With a single drop made, the one active stone in the pools is the one that fell, whichever
    // kind was picked.
    for (Pool* p : toy->Stones)
        for (int i = 0; i < p->size(); ++i)
            if (p->at(i)->activeSelf()) first = p->at(i);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(toy->WaterSound->isPlaying());
    // Long enough to fall from the spawn point at y = 3.4 to the surface at 0.9, where the trigger
    // starts the sound and raises the drag.
    s.t.advance(0.8f);
    EXPECT_TRUE(toy->WaterSound->isPlaying());
    EXPECT_EQ(first->get<RigidBody>()->drag, StoneSoundHandler::kWaterDrag);
    s.t.advance(2.0f);
    // The bed is at -3.6, so a stone below -2.5 has sunk nearly all the way in spite of the drag.
    EXPECT_LT(first->transform().position().y, -2.5f); // on the bed
    EXPECT_FALSE(first->get<StoneSounds>()->played);   // sand is no stone

    // Stones all start from the same point, so the second comes down on the first, and the first
    // one's own flag must be set by that contact.
    toy->drop();
    s.t.advance(3.0f);
    EXPECT_TRUE(first->get<StoneSounds>()->played);
}

TEST(StoneInstantiates, TheThirtyNinthStoneStartsTheTankOver) {
    DropScene s(2);
    auto* toy = s.find<StoneInstantiates>();
    const int loads = s.e().scenes().loadCount();
    // After 38 drops Counter is 39, one short of kReloadAt; the next drop makes it 40.
    for (int i = 0; i < 38; ++i)
        toy->drop();
    // A frame has to run before loadCount is read, here to show that no reload was asked for and
    // below to let one happen.
    s.t.step();
    EXPECT_EQ(s.e().scenes().loadCount(), loads);
    EXPECT_EQ(toy->TextCout->text, "38");
    toy->drop();
    s.t.step();
    EXPECT_EQ(s.e().scenes().loadCount(), loads + 1);
    s.t.step();
    // Looked up again because the old pointer belongs to the scene that was replaced. The frame
    // before it lets the new toy start, which brings its Counter to 1.
    auto* fresh = s.find<StoneInstantiates>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Counter, 1);
    EXPECT_EQ(activeIn(fresh->Stones), 0);
}

TEST(RoomRageManager, ATouchBreaksAThingIntoFlyingPiecesAndTheNextWaitsForTheCoolDown) {
    DropScene s(3);
    auto* toy = s.find<RoomRageManager>();
    ASSERT_NE(toy, nullptr);
    SceneObject* tv = s.t.find("Television");
    SceneObject* clock = s.t.find("Clock"); // on the wall, out of the pieces' way
    ASSERT_TRUE(tv && clock);
    const int pieces = tv->transform().childCount();
    ASSERT_GT(pieces, 4);
    // The references are kept apart from the hierarchy because the break detaches the pieces,
    // after which they can no longer be reached through the television.
    std::vector<Ref<SceneObject>> bits;
    for (Transform* c : tv->transform().children()) {
        EXPECT_FALSE(c->object().activeSelf());
        bits.push_back(&c->object());
    }
    // Both points are worked out before the first break, since the jolt that follows moves the
    // camera.
    const Vec2 onTv = s.screenOf(*tv), onClock = s.screenOf(*clock);
    const int whole = toy->remaining;

    s.t.press(onTv);
    EXPECT_TRUE(toy->hitFlag);
    EXPECT_FALSE(tv->get<MeshRenderer>()->enabled());
    EXPECT_FALSE(tv->get<Collider>()->enabled());
    EXPECT_EQ(tv->transform().childCount(), 0); // the pieces left the shell
    // A revealed piece must be active, have no parent and already be moving, or it would hang in
    // the air or stay tied to the hidden shell.
    for (const Ref<SceneObject>& b : bits) {
        EXPECT_TRUE(b->activeSelf());
        EXPECT_EQ(b->parent(), nullptr);
        EXPECT_GT(b->get<RigidBody>()->velocity().length(), 0.5f);
    }
    EXPECT_EQ(toy->remaining, whole - 1);
    EXPECT_GT(toy->CS->active(), 0);

    // Still held, moved onto the clock: nothing until the cool-down is over.
    s.t.move(onClock);
    // With a threshold of 1 s, the clock is still whole after 0.5 s and broken after 1.1 s. The
    // finger never lifts, so this also shows that holding is enough to break the next thing.
    s.t.advance(toy->thresholdTime * 0.5f);
    EXPECT_TRUE(clock->get<MeshRenderer>()->enabled());
    s.t.advance(toy->thresholdTime * 0.6f);
    EXPECT_FALSE(clock->get<MeshRenderer>()->enabled());
    EXPECT_EQ(toy->remaining, whole - 2);
    s.t.release(onClock);
}

TEST(RoomRageManager, TheRoomAndThePiecesAreNotThingsToBreakAndABrokenRoomIsPutBack) {
    DropScene s(3);
    auto* toy = s.find<RoomRageManager>();
    const float w = float(s.e().screen().width), h = float(s.e().screen().height);
    // Screen y grows upward, so 4% of the height is the floor and 92% the wall. Both are on the
    // layer that the ray ignores, so neither tap may count as a hit.
    s.t.tap({w * 0.5f, h * 0.04f}); // the floor
    s.t.tap({w * 0.5f, h * 0.92f}); // the wall
    EXPECT_FALSE(toy->hitFlag);

    std::vector<SceneObject*> things;
    for (const char* name : {"Television", "Vase", "Mug", "Lamp", "Picture", "Clock"})
        things.push_back(s.t.find(name));
    // Ties the list of names to the manager's own count, so a thing added to the room without
    // being listed here makes the test fail.
    ASSERT_EQ(int(things.size()), toy->remaining);
    const int loads = s.e().scenes().loadCount();
    for (SceneObject* thing : things) {
        ASSERT_NE(thing, nullptr);
        s.t.tap(s.screenOf(*thing));
        EXPECT_FALSE(thing->get<MeshRenderer>()->enabled()) << thing->name();
        // The extra 0.05 s takes the manager past its cool-down; without it the next tap would be
        // ignored.
        s.t.advance(toy->thresholdTime + 0.05f);
    }
    EXPECT_EQ(toy->remaining, 0);
    // Only about 1 s has passed since the last break, less than kResetDelay, so the room must not
    // have been rebuilt yet.
    EXPECT_EQ(s.e().scenes().loadCount(), loads);
    s.t.advance(RoomRageManager::kResetDelay);
    EXPECT_EQ(s.e().scenes().loadCount(), loads + 1);
    s.t.step();
    // Found by name again, as the pointers gathered above belong to the old room.
    EXPECT_TRUE(s.t.find("Television")->get<MeshRenderer>()->enabled());
}

TEST(JuiceBlender, AHeldFingerDropsFiveApplesATenthOfASecondApartAndNoMore) {
    DropScene s(4);
    auto* toy = s.find<JuiceBlender>();
    ASSERT_NE(toy, nullptr);
    EXPECT_FALSE(toy->JuiceStartButton->enabled());
    s.t.advance(1.1f);
    EXPECT_FALSE(toy->JugAnimation[0]->enabled()); // the opening wobble is over

    s.t.press(s.centre() + Vec2{0, 200});
    EXPECT_EQ(toy->AppleCounter, 1);
    EXPECT_EQ(toy->Apples->inUse(), 1);
    EXPECT_FALSE(toy->JuiceStartButton->enabled());
    // Just over a tenth of a second, so the first apple's wait is over and the button becomes
    // touchable.
    s.t.advance(0.11f);
    EXPECT_TRUE(toy->JuiceStartButton->enabled()); // touchable after the first apple
    // By now the finger has been down for about 0.6 s. Five apples a tenth apart need only 0.4 s
    // after the first, so the full set has dropped.
    s.t.advance(0.5f);
    EXPECT_EQ(toy->AppleCounter, JuiceBlender::kApples);
    EXPECT_EQ(toy->InstiatedApples.size(), size_t(JuiceBlender::kApples));
    EXPECT_TRUE(toy->NoMoreApples);
    EXPECT_TRUE(toy->JugAnimation[0]->enabled());
    s.t.advance(1.0f);
    EXPECT_EQ(toy->AppleCounter, JuiceBlender::kApples); // still held: no sixth
    EXPECT_FALSE(toy->JugAnimation[0]->enabled());
    s.t.release(s.centre());
    EXPECT_EQ(toy->blending(), 0);

    // They land in the jar.
    s.t.advance(1.0f);
    // The bounds describe the inside of the jar: an apple that missed it or fell through would lie
    // outside them.
    for (const Ref<SceneObject>& a : toy->InstiatedApples) {
        const Vec3 p = a->transform().position();
        EXPECT_LT(std::abs(p.x), 1.3f);
        EXPECT_LT(p.y, 1.5f);
        EXPECT_GT(p.y, -0.6f);
    }
}

TEST(JuiceBlender, HoldingTheButtonBlendsTheApplesIntoJuiceAndTheBlenderIsReadyAgain) {
    DropScene s(4);
    auto* toy = s.find<JuiceBlender>();
    // Projects the button's world position onto the screen, so the press goes through the same
    // touch path as a real finger.
    const Vec2 button =
        Camera::main(s.e())->worldToScreenPoint(toy->JuiceStartButton->transform().position()).xy();
    s.t.press(button); // the button is not touchable yet: an apple drops, no blend
    EXPECT_EQ(toy->blending(), 0);
    EXPECT_EQ(toy->AppleCounter, 1);
    s.t.advance(0.6f); // the rest drop; the button is touchable again: blends start
    EXPECT_EQ(toy->AppleCounter, JuiceBlender::kApples);
    EXPECT_GT(toy->blending(), 1); // one more every frame on the button
    EXPECT_TRUE(toy->Rotate);
    EXPECT_TRUE(toy->MotorSound->isPlaying());
    const float before = toy->blades->transform().localEulerAngles().y;
    s.t.step();
    // Adding 720 before the remainder keeps the result positive when the angle wraps: from 300 to
    // 40 degrees gives 40 - 300 + 720 = 460, and the remainder is 100.
    const float turned = std::fmod(toy->blades->transform().localEulerAngles().y - before + 720.0f, 360.0f);
    EXPECT_NEAR(turned, 100.0f, 0.5f);
    s.t.release(button);
    // Taken after the release, when no more blends start, so the later check can tell whether any
    // of them has ended.
    const int running = toy->blending();

    s.t.advance(0.5f);
    EXPECT_TRUE(toy->jugjuice->activeSelf());
    EXPECT_TRUE(toy->FillBar->activeSelf());
    // While being blended the apples are out of the physics: kinematic bodies with their colliders
    // off.
    for (const Ref<SceneObject>& a : toy->InstiatedApples) {
        EXPECT_TRUE(a->get<RigidBody>()->isKinematic);
        EXPECT_FALSE(a->get<SphereCollider>()->enabled());
    }
    // Counted from the release, this is 2.1 s: the apples are back in their pool while the blades
    // still turn. At 3.1 s the motor has stopped, and at 4.6 s the last blend is over.
    s.t.advance(1.6f);
    EXPECT_EQ(toy->Apples->inUse(), 0);
    EXPECT_TRUE(toy->Rotate);
    s.t.advance(1.0f);
    EXPECT_FALSE(toy->Rotate);
    EXPECT_FALSE(toy->MotorSound->isPlaying());
    EXPECT_EQ(toy->blending(), running); // none has finished yet
    s.t.advance(1.5f);                   // the last, started at the release, has
    EXPECT_EQ(toy->blending(), 0);
    EXPECT_EQ(toy->AppleCounter, 0);
    EXPECT_FALSE(toy->NoMoreApples);
    EXPECT_FALSE(toy->jugjuice->activeSelf());
    EXPECT_FALSE(toy->JuiceStartButton->enabled());

    s.t.press(s.centre()); // five more
    s.t.advance(0.6f);
    EXPECT_EQ(toy->AppleCounter, JuiceBlender::kApples);
    // The apples come from the pool again, so the kinematic state left by the blend must have been
    // undone.
    EXPECT_FALSE(toy->InstiatedApples[0]->get<RigidBody>()->isKinematic);
}

/// Three pictures A, B and C, hidden, cycled by an activator.
void threePictures(Scene& scene) {
    auto& activator = scene.createObject("Activator").add<NonRepeatingRandomObjectActivator>();
    for (const char* name : {"A", "B", "C"}) {
        auto& o = scene.createObject(name);
        // Hidden from the start, so any picture seen later was shown by the activator.
        o.setActive(false);
        activator.objectsToActivate.push_back(&o);
    }
}

TEST(NonRepeatingRandomObjectActivator, ShowsEachPictureInTurnInTheOrderShuffledOnce) {
    test::TestEngine t(threePictures);
    t.step();
    auto* a = t.engine().scenes().findComponent<NonRepeatingRandomObjectActivator>();
    ASSERT_EQ(a->availableObjects.size(), 3u);
    // The shuffled order is read from the activator instead of being fixed here, so the test holds
    // for any shuffle. The sorted copy then shows that no picture is missing or doubled.
    std::vector<std::string> order;
    for (const Ref<SceneObject>& o : a->availableObjects)
        order.push_back(o->name());
    std::vector<std::string> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"A", "B", "C"})); // every picture once

    // Joins the names of all the visible pictures, so two at once would give a string such as AB
    // and match no single name.
    auto shown = [&] {
        std::string names;
        for (const Ref<SceneObject>& o : a->objectsToActivate)
            if (o->activeSelf()) names += o->name();
        return names;
    };
    t.advance(0.5f);
    // Seven checks cover two full rounds and the start of a third, with k % 3 running 0, 1, 2, 0,
    // 1, 2, 0.
    for (int k = 0; k < 7; ++k) { // round and round, the same order each time
        EXPECT_EQ(shown(), order[size_t(k % 3)]) << k;
        t.advance(a->activationInterval);
    }
}

TEST(BathroomLaugh, APictureButtonShowsItsBigPictureAtTwiceTheSizeAndTheBigOneGoesBack) {
    DropScene s(5);
    auto* laugh = s.find<BathroomLaugh>();
    ASSERT_NE(laugh, nullptr);
    ASSERT_EQ(laugh->Monsters.size(), 4u);
    ASSERT_EQ(laugh->FalseMonster.size(), 4u);
    int peeking = 0;
    for (const char* name : {"DoorMonster", "TubMonster", "CurtainMonster", "MirrorMonster"})
        if (s.t.find(name)) ++peeking;
    // The lookup finds active objects only, so the count says that exactly one of the four
    // monsters is peeking out.
    EXPECT_EQ(peeking, 1);

    // The small and the big pictures are paired by index: clicking small number 2 must hide it and
    // show big number 2, and clicking the big one must swap them back.
    laugh->FalseMonster[2]->object().get<ui::Button>()->click();
    EXPECT_FALSE(laugh->FalseMonster[2]->object().activeSelf());
    EXPECT_TRUE(laugh->Monsters[2]->object().activeSelf());
    EXPECT_EQ(laugh->Monsters[2]->transform().localScale(), Vec3(2, 2, 2));
    EXPECT_TRUE(laugh->Laugh->isPlaying());
    EXPECT_TRUE(laugh->FalseMonster[1]->object().activeSelf()); // the others stay small

    laugh->Monsters[2]->object().get<ui::Button>()->click();
    EXPECT_TRUE(laugh->FalseMonster[2]->object().activeSelf());
    EXPECT_FALSE(laugh->Monsters[2]->object().activeSelf());

    s.t.muteLog();
    // Valid indices are 0 to 3, so 9 tests the range check.
    laugh->ButtonPressed(9); // no such picture: logged, nothing changes
    EXPECT_TRUE(s.t.logged("no picture 9"));
}

} // namespace
} // namespace fb::drops
