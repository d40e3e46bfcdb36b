/*
 * Drives the smash toys through synthetic touches and checks the counters, active flags, haptic
 * requests and sounds that come back. A fixture starts one scene by its slot in a shared build
 * list; the test then finds the toy's component, projects a world position to the screen and
 * touches there. Time moves only as the test presses, taps, steps or advances, so the waits are
 * sums measured against the toys' own constants. Some counters are static and outlive a scene, so
 * their starting value depends on the toy clearing them when it loads.
 */
#include "app/ui_handler.h"
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "engine/facilities/camera_shake.h"
#include "engine/facilities/haptics.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/selectable.h"
#include "tests/support/engine_fixture.h"
#include "toys/kit/tests/toy_scene.h"
#include "toys/smash/boxing_bag.h"
#include "toys/smash/bulb_crack.h"
#include "toys/smash/bulb_spawner.h"
#include "toys/smash/car_wash.h"
#include "toys/smash/distructible.h"
#include "toys/smash/fireworks.h"
#include "toys/smash/insect_killer.h"
#include "toys/smash/money_gun.h"
#include "toys/smash/nail_hammer.h"
#include "toys/smash/paper_fire.h"

#include <gtest/gtest.h>

namespace fb::smash {
namespace {

// Gives the gravity test a scene to switch to, so that the spawner unloads and nothing else sets
// gravity in its place.
void emptyScene(Scene&) {}

// The slot numbers are the indices the tests hand to SmashScene, so moving an entry means changing
// the matching constructor call, such as 1 in Spawner, 3 in Insects or 9 in Wash.
BuildList smashList() {
    BuildList b;
    b.set(0, kBulbCrackScene, buildBulbCrack);
    b.set(1, kBulbSpawnerScene, buildBulbSpawner);
    b.set(2, "Empty", emptyScene);
    b.set(3, kInsectKillerScene, buildInsectKiller);
    b.set(4, kFireworksScene, buildFireworks);
    b.set(5, kPaperFireScene, buildPaperFire);
    b.set(6, kBoxingBagScene, buildBoxingBag);
    b.set(7, kMoneyGunScene, buildMoneyGun);
    b.set(8, kNailHammerScene, buildNailHammer);
    b.set(9, kCarWashScene, buildCarWash);
    b.set(10, kDistructibleScene, buildDistructible);
    return b;
}

/// A smash scene, started, with an audio system that plays into nothing.
struct SmashScene {
    // Owns the engine that the component pointers held by the tests and the derived fixtures point
    // into.
    test::TestEngine t;
    // With `vibrate` left true a test can count haptic requests; false checks that a toy still
    // works with the buzz switched off.
    explicit SmashScene(int index, bool vibrate = true) : t(smashList(), index) {
        kit::startToy(t, true, vibrate);
    }
    Engine& e() { return t.engine(); }
    // Aims at the middle of the glass, not at the screw base where the bulb's origin is. The
    // offset goes through the bulb's transform, so a tilted or moved bulb is still hit. It reads
    // only the transform, so it also gives the place of a bulb that is already broken and hidden.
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
    // A step after each pointer position gives the toy a frame with the finger on that bulb.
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
    // The fourth bulb is off the path of the drag, so it must survive.
    EXPECT_TRUE(toy->bulbs[3]->activeSelf());
    // One request for each bulb broken, not one for the whole drag.
    EXPECT_EQ(Haptics::of(s.e()).requests().size(), 3u);

    // A tap where a broken bulb hung breaks nothing more.
    s.t.tap(s.screenOf(*toy->bulbs[0]));
    EXPECT_EQ(toy->broken, 3);

    // The rest, one tap each; the set stays empty until kRefill has passed.
    for (size_t i = 3; i < toy->bulbs.size(); ++i)
        s.t.tap(s.screenOf(*toy->bulbs[i]));
    EXPECT_EQ(toy->broken, int(toy->bulbs.size()));
    // The two waits add up to kRefill + 0.1: halfway through, the set must still be empty, and
    // just past the end it must be back.
    s.t.advance(BulbCrack::kRefill * 0.5f);
    EXPECT_FALSE(toy->bulbs[0]->activeSelf());
    s.t.advance(BulbCrack::kRefill * 0.5f + 0.1f);
    for (auto& b : toy->bulbs)
        EXPECT_TRUE(b->activeSelf());
    s.t.tap(s.screenOf(*toy->bulbs[1]));
    // The total runs on across a refill: with six bulbs it goes from 6 to 7, not back to 1.
    EXPECT_EQ(toy->broken, int(toy->bulbs.size()) + 1);
}

TEST(BulbCrack, VibrationOffStillBreaksButDoesNotBuzz) {
    SmashScene s(0, false);
    auto* toy = s.e().scenes().findComponent<BulbCrack>();
    s.t.tap(s.screenOf(*toy->bulbs[0]));
    EXPECT_EQ(toy->broken, 1);
    EXPECT_TRUE(Haptics::of(s.e()).requests().empty());
}

// Starts the spawner scene and adds ways to catch a bulb in the air.
struct Spawner : SmashScene {
    BulbSpawnManager* toy = nullptr;
    Spawner() : SmashScene(1) { toy = e().scenes().findComponent<BulbSpawnManager>(); }
    // Returns the first active bulb in pool order, or null when none is in the air. With two up at
    // once it need not be the one thrown last.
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
    // The scene replaces the engine's gravity with its own while it is loaded.
    EXPECT_EQ(Physics3D::of(s.e()).gravity().y, BulbSpawnManager::kGravity.y);
    s.t.advance(0.2f);
    SceneObject* bulb = s.flying();
    ASSERT_NE(bulb, nullptr);
    EXPECT_GT(bulb->get<RigidBody>()->velocity().y, 3.0f);
    // One more interval brings a second throw while the first bulb is still up, hence two active
    // bulbs below.
    s.t.advance(BulbSpawnManager::kInterval);
    int flying = 0;
    for (auto& b : s.toy->pool)
        flying += b->activeSelf() ? 1 : 0;
    EXPECT_EQ(flying, 2);
    // Together the waits come to 0.2 + kLifetime - 0.1, which is kLifetime + 0.1 since the start.
    // The first bulb must therefore be thrown within the first 0.1 s and leave on time for this to
    // hold.
    s.t.advance(BulbSpawnManager::kLifetime - BulbSpawnManager::kInterval - 0.1f);
    EXPECT_FALSE(bulb->activeSelf());
}

TEST(BulbSpawnManager, ANewTouchShattersAndCountsAHeldOneDoesNot) {
    Spawner s;
    s.t.advance(0.2f);
    SceneObject* first = s.flying();
    ASSERT_NE(first, nullptr);
    // Without this the bulb would fly on and leave the screen point worked out next.
    s.freeze(*first);
    const Vec2 at = s.screenOf(*first);
    // Kept because the second bulb is later put at the same spot, under the same finger.
    const Vec3 where = first->transform().position();
    s.t.press(at);
    s.t.step();
    EXPECT_FALSE(first->activeSelf());
    // Counter is static, so it is read through the class and must start from zero in each newly
    // loaded scene.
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
    // Lifting the finger for a frame makes the following tap a new touch, which is what shatters
    // the bulb.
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
    // Gravity belongs to the engine's physics and not to the scene, so if the spawner did not
    // restore it, the next toy would fall at the wrong rate.
    s.e().scenes().load("Empty");
    s.t.step();
    s.t.step();
    EXPECT_FLOAT_EQ(Physics3D::of(s.e()).gravity().y, -9.81f);
    s.e().scenes().load(kBulbSpawnerScene);
    s.t.step();
    s.t.step();
    // The reload must also clear the static count, which would otherwise carry over from an
    // earlier visit.
    EXPECT_EQ(BulbSpawnManager::Counter, 0);
    EXPECT_FLOAT_EQ(Physics3D::of(s.e()).gravity().y, BulbSpawnManager::kGravity.y);
}

// Starts the insect scene and collects its toy and all of its spawners. Tests that use
// `spawners[0]` need at least one to exist.
struct Insects : SmashScene {
    InsectKiller* toy = nullptr;
    std::vector<InstantiateInsects*> spawners;
    Insects() : SmashScene(3) {
        toy = e().scenes().findComponent<InsectKiller>();
        e().scenes().active().findComponents(spawners);
    }
    /// Sends an insect from the first spawner and stops it in the middle of the screen.
    SceneObject& stoppedInsect() {
        // send() takes an insect from the spawner's pool and sets it crawling; the result is used
        // unchecked, so the pool must have one to give.
        SceneObject* bug = spawners[0]->send();
        // At zero speed the insect stays at the origin while time passes, so repeated taps at
        // centre() keep hitting it.
        bug->get<TransformObjects>()->speed = 0;
        bug->transform().setPosition({0, 0, 0});
        return *bug;
    }
    Vec2 centre() { return Camera::main(e())->worldToScreenPoint({0, 0, 0}).xy(); }
};

TEST(InsectKiller, ATouchFlattensTheInsectAndItIsGoneOnceAFifthOfASecondAfterTheFirst) {
    Insects s;
    ASSERT_NE(s.toy, nullptr);
    ASSERT_FALSE(s.spawners.empty());
    SceneObject& bug = s.stoppedInsect();
    s.t.tap(s.centre());
    EXPECT_EQ(s.toy->squashes, 1);
    EXPECT_EQ(bug.transform().localScale(), InsectKiller::kSquash);
    // Destroy is only a mark at this point: the flattened insect stays visible until its delay has
    // run out.
    EXPECT_TRUE(bug.get<TransformObjects>()->Destroy);
    EXPECT_EQ(Haptics::of(s.e()).requests().size(), 1u);

    // A second touch while it is marked splats again but keeps the first removal time.
    s.t.advance(0.08f);
    s.t.tap(s.centre());
    EXPECT_EQ(s.toy->squashes, 2);
    EXPECT_TRUE(bug.activeSelf());
    // Counted from the first touch, the waits make 0.08 + (kRemoveDelay - 0.08) = kRemoveDelay.
    // Had the second touch restarted the delay, the insect would still be visible here for about
    // another 0.08 s.
    s.t.advance(TransformObjects::kRemoveDelay - 0.08f);
    EXPECT_FALSE(bug.activeSelf());

    // Sent again, it crawls at full size and unmarked.
    s.spawners[0]->pool.assign(1, &bug);
    s.spawners[0]->send();
    EXPECT_TRUE(bug.activeSelf());
    EXPECT_EQ(bug.transform().localScale(), Vec3(1, 1, 1));
    EXPECT_FALSE(bug.get<TransformObjects>()->Destroy);
}

TEST(InsectKiller, InsectsCrawlAlongTheirOwnAxesAndGoBackToThePoolOutOfRange) {
    Insects s;
    InstantiateInsects& sp = *s.spawners[0];
    SceneObject* bug = sp.send();
    ASSERT_NE(bug, nullptr);
    auto* mover = bug->get<TransformObjects>();
    const Vec3 from = bug->transform().position();
    // The insect's own +x axis in world space, which is the direction it crawls in.
    const Vec3 ahead = bug->transform().rotation() * Vec3{1, 0, 0};
    s.t.advance(1.0f);
    const Vec3 moved = bug->transform().position() - from;
    EXPECT_NEAR(Vec3::dot(moved, ahead), mover->speed * 1.0f, 0.1f);
    // Taking away the part of the movement along `ahead` leaves the sideways drift. A move of (0,
    // 2, 0) with `ahead` at (0, 1, 0) has a dot product of 2 and leaves nothing.
    EXPECT_NEAR((moved - ahead * Vec3::dot(moved, ahead)).length(), 0.0f, 1e-3f);

    // Far beyond the spawner's range it is taken back, unsquashed.
    bug->transform().setPosition(sp.transform().position() + ahead * (sp.range + 1));
    s.t.step();
    EXPECT_FALSE(bug->activeSelf());
    EXPECT_EQ(s.toy->squashes, 0);
}

TEST(ExplosionFireworks, AHeldFingerSetsOffAtMostOneFireworkATenthOfASecond) {
    SmashScene s(4);
    auto* toy = s.e().scenes().findComponent<ExplosionFireworks>();
    ASSERT_NE(toy, nullptr);
    ASSERT_EQ(toy->Destroy_Particle.size(), 4u);
    SceneObject* rocket = s.e().scenes().active().find("Rocket2");
    ASSERT_NE(rocket, nullptr);
    const Vec2 at = Camera::main(s.e())->worldToScreenPoint(rocket->transform().position()).xy();

    s.t.tap({5, 5}); // the sky: nothing
    EXPECT_EQ(toy->bursts, 0);
    // A miss must not start the pause, or the next real touch would be swallowed.
    EXPECT_FALSE(toy->stop);

    // A fixed frame length turns the frame count into time: the step after the press and the 29
    // below make 30 frames, or half a second. At one burst every 0.1 s that gives about five, and
    // the bounds of 4 and 6 allow for where the frames fall.
    s.t.setFrameTime(1.0f / 60.0f);
    s.t.press(at);
    s.t.step();
    EXPECT_EQ(toy->bursts, 1);
    EXPECT_TRUE(toy->stop);
    for (int i = 0; i < 29; ++i) // half a second held
        s.t.step();
    EXPECT_GE(toy->bursts, 4);
    EXPECT_LE(toy->bursts, 6);
    EXPECT_EQ(int(Haptics::of(s.e()).requests().size()), toy->bursts);
    s.t.release(at);
    s.t.step();

    // Over many bursts every effect turns up.
    std::vector<bool> seen(toy->Destroy_Particle.size(), false);
    for (int i = 0; i < 40; ++i) {
        s.t.tap(at);
        // Waits out the pause so that the next tap can set off a burst of its own.
        s.t.advance(ExplosionFireworks::kPause);
        // lastEffect is negative when no effect has been chosen, so it is checked before it is
        // used as an index.
        if (toy->lastEffect >= 0) seen[size_t(toy->lastEffect)] = true;
    }
    for (size_t k = 0; k < seen.size(); ++k)
        EXPECT_TRUE(seen[k]) << k;
}

TEST(PaperFire, ATouchBurnsAPieceAwayOnceAndTheSeventeenthReloadsTheBoard) {
    SmashScene s(5);
    auto* toy = s.e().scenes().findComponent<PaperFire>();
    ASSERT_NE(toy, nullptr);
    std::vector<DoDissolve*> pieces;
    s.e().scenes().active().findComponents(pieces);
    // The loops below index this many pieces, so the test stops here if the board has fewer.
    ASSERT_GE(pieces.size(), size_t(PaperFire::kPiecesToReload));
    auto screenOf = [&](DoDissolve* d) {
        return Camera::main(s.e())->worldToScreenPoint(d->transform().position()).xy();
    };

    DoDissolve* first = pieces[0];
    s.t.press(screenOf(first));
    s.t.step();
    // The piece counts as soon as it is touched, not when it has finished burning.
    EXPECT_EQ(toy->counter, 1);
    // The collider goes off at once, which is why a later tap on the same spot finds nothing to
    // burn.
    EXPECT_FALSE(first->get<Collider>()->enabled());
    EXPECT_TRUE(toy->FireParticle->isEmitting());
    EXPECT_TRUE(toy->fireSound->isPlaying());
    // Ten steps of 0.1, kStep apart; the clip ends just above 1 and stays.
    s.t.advance(1.0f);
    EXPECT_GT(first->Increment, 1.0f);
    EXPECT_LT(first->Increment, 1.1f);
    // The material's clip value has to follow Increment, since it is what makes the burn visible.
    EXPECT_FLOAT_EQ(first->mat->getFloat(DoDissolve::kClip), first->Increment);
    s.t.release(screenOf(first));
    s.t.step();
    // Lifting the finger ends the emission, although the piece has already burnt away.
    EXPECT_FALSE(toy->FireParticle->isEmitting());
    s.t.tap(screenOf(first)); // already burning: nothing more
    EXPECT_EQ(toy->counter, 1);

    // Taps pieces 1 to kPiecesToReload - 2. With the first piece already counted and a limit of
    // 17, the counter reaches 16, one short of the reload.
    for (int i = 1; i < PaperFire::kPiecesToReload - 1; ++i)
        s.t.tap(screenOf(pieces[size_t(i)]));
    EXPECT_EQ(toy->counter, PaperFire::kPiecesToReload - 1);
    // Taken just before the last tap, so the reload shows as a difference of exactly one.
    const int loads = s.e().scenes().loadCount();
    s.t.tap(screenOf(pieces[size_t(PaperFire::kPiecesToReload - 1)]));
    s.t.step();
    EXPECT_EQ(s.e().scenes().loadCount(), loads + 1);
    // The reload replaces the scene and its objects, so the toy is looked up again and the old
    // pointer is not used any more.
    auto* fresh = s.e().scenes().findComponent<PaperFire>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->counter, 0);
}

TEST(BoxingBag, ATapOnAZonePunchesItAFrameLaterAndOnlyWhileArmed) {
    SmashScene s(6);
    auto* toy = s.e().scenes().findComponent<BoxingBag>();
    ASSERT_NE(toy, nullptr);
    EXPECT_EQ(toy->animations.size(), 6u);
    SceneObject* zone = s.e().scenes().active().find("DownLeft");
    ASSERT_NE(zone, nullptr);
    const Vec2 at = Camera::main(s.e())->worldToScreenPoint(zone->transform().position()).xy();

    s.t.tap(at);
    EXPECT_EQ(toy->counter, 1);
    EXPECT_EQ(toy->count->text, "1");
    EXPECT_EQ(toy->hitInfo.collider->object().name(), "DownLeft");
    // The punch uses up the flag, so one tap cannot land twice.
    EXPECT_FALSE(toy->tappedOnBoxingBag);
    EXPECT_GT(toy->CS->active(), 0);
    // The zone sets the signs of the swing: x is the push and y the turn, so another zone would
    // need other signs.
    const Vec2 swing = toy->boxingAnimator->speed;
    EXPECT_GT(swing.x, 0.0f); // pushed back
    EXPECT_LT(swing.y, 0.0f); // and turned from the left

    // Not armed (the tap area off): a touch on the bag does nothing.
    s.t.advance(0.5f);
    // With the tap area off nothing arms the bag, so the touch on the zone alone must not count.
    s.e().scenes().active().find("TapArea")->setActive(false);
    s.t.tap(at);
    EXPECT_EQ(toy->counter, 1);
    // The tap area is still off, so this direct call is what arms the bag for the next tap.
    s.e().scenes().active().find("BoxingBag")->get<BoxingBag>()->TappedOnScreen();
    s.t.tap(at);
    EXPECT_EQ(toy->counter, 2);
}

TEST(MoneyGun, APressInTheBandSpraysUntilTheReleaseAndTheButtonsChooseTheFinish) {
    SmashScene s(7);
    auto* toy = s.e().scenes().findComponent<MoneyGun>();
    ASSERT_NE(toy, nullptr);
    auto* ps = toy->Money->get<ParticleSystem>();
    // Touch points are fractions of the screen, which keeps them in the right strip at other
    // resolutions.
    const float w = float(s.e().screen().width), h = float(s.e().screen().height);

    // At the very bottom (the buttons' strip, below the band): nothing.
    s.t.tap({w * 0.1f, h * 0.02f});
    // Confirms that the touch really fell below the band; otherwise the silence checked next would
    // prove nothing.
    ASSERT_LT(toy->spawnPosition.y, toy->RestrictedArea);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(Haptics::of(s.e()).requests().empty());

    const Vec2 mid{w * 0.5f, h * 0.5f};
    s.t.press(mid);
    s.t.step();
    ASSERT_GT(toy->spawnPosition.y, toy->RestrictedArea);
    ASSERT_LT(toy->spawnPosition.y, toy->RestrictedArea2);
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_TRUE(toy->Money->get<AudioSource>()->isPlaying());
    EXPECT_EQ(Haptics::of(s.e()).requests().size(), 1u);
    // Dragging aims, within the limits.
    for (int i = 0; i < 30; ++i) {
        // The last move is 40 * 30 = 1200 pixels to the right, far enough to push the aim against
        // its limit.
        s.t.move(mid + Vec2{40.0f * float(i + 1), 0});
        s.t.step();
    }
    const Vec3 aim = toy->Gun->transform().localEulerAngles();
    // Euler angles may come back as 0 to 360, so those above 180 are made negative before the
    // comparison: 350 becomes -10.
    const float yaw = aim.y > 180 ? aim.y - 360 : aim.y;
    EXPECT_NEAR(yaw, float(toy->MaxY), 0.5f);
    s.t.release(mid);
    s.t.step();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_FALSE(toy->Money->get<AudioSource>()->isPlaying());

    // The finish buttons: the chosen one is shown chosen and both parts take it.
    ASSERT_EQ(toy->Btns.size(), 3u);
    // Calls the button directly, without a touch on the screen.
    toy->Btns[2]->click();
    EXPECT_EQ(toy->GunNo, 2);
    // The chosen button is the one that cannot be pressed, while the others stay available.
    EXPECT_FALSE(toy->Btns[2]->interactable);
    EXPECT_TRUE(toy->Btns[0]->interactable);
    EXPECT_EQ(toy->MR->sharedMaterial(), toy->MR1->sharedMaterial());
}

TEST(NailHammer, ThreeBlowsDriveANailInAndAFullBoardIsReplacedWithFreshNails) {
    SmashScene s(8);
    auto* toy = s.e().scenes().findComponent<NailHammer>();
    ASSERT_NE(toy, nullptr);
    EXPECT_EQ(NailHammer::NailCounter, 0);
    NoOfNails* board = toy->board();
    ASSERT_NE(board, nullptr);
    // Only the current board may be active; the others wait hidden.
    for (auto& b : toy->NailType)
        EXPECT_EQ(b->object().activeSelf(), b.get() == board);
    auto screenOf = [&](BoxCollider& c) {
        return Camera::main(s.e())->worldToScreenPoint(c.object().transform().position()).xy();
    };
    BoxCollider& first = *board->BX[0];
    // The resting depth, against which each blow is measured.
    const float z0 = first.object().transform().position().z;
    const Vec2 at = screenOf(first);
    auto& haptics = Haptics::of(s.e());
    for (int hit = 1; hit <= 3; ++hit) {
        // Counted before each tap, so the check sees what this blow added and not the running
        // total.
        const size_t buzzes = haptics.requests().size();
        s.t.tap(at);
        EXPECT_EQ(first.object().get<ResetNailPosition>()->Thoko, hit);
        // Each blow moves the nail by the same amount, so after three it stands at z0 + 3 *
        // NailZPosition.
        EXPECT_NEAR(first.object().transform().position().z, z0 + toy->NailZPosition * float(hit), 1e-4f);
        // The collider stays on for the first two blows and goes off with the third, so a driven
        // nail can no longer be hit.
        EXPECT_EQ(first.enabled(), hit < 3) << hit;
        // The board behind the nail is hit too: two buzzes, the hammer there.
        EXPECT_EQ(haptics.requests().size(), buzzes + 2) << hit;
        EXPECT_GT(toy->CS->active(), 0);
        s.t.advance(0.3f);
    }
    EXPECT_EQ(NailHammer::NailCounter, 1);
    EXPECT_EQ(toy->Counter->text, "1");
    EXPECT_EQ(first.object().find("Head")->get<MeshRenderer>()->sharedMaterial(), toy->KilThokaHowa);
    // A fourth tap on the driven nail knocks the wood only.
    const size_t before = haptics.requests().size();
    s.t.tap(at);
    EXPECT_EQ(first.object().get<ResetNailPosition>()->Thoko, 3);
    EXPECT_EQ(haptics.requests().size(), before + 1);

    // Drive in the rest: the board bursts, taps are ignored for two seconds,
    // and the board that comes next (maybe the same one) has fresh nails.
    for (size_t n = 1; n < board->BX.size(); ++n)
        for (int hit = 0; hit < 3; ++hit) {
            s.t.tap(screenOf(*board->BX[n]));
            s.t.advance(0.1f);
        }
    EXPECT_EQ(NailHammer::NailCounter, int(board->BX.size()));
    EXPECT_TRUE(toy->Stop);
    EXPECT_TRUE(toy->Shater->activeSelf());
    EXPECT_EQ(toy->TotalNofNails, 0);
    // Slightly longer than the two seconds of the change, to leave room for frame steps.
    s.t.advance(2.2f);
    EXPECT_FALSE(toy->Stop);
    EXPECT_FALSE(toy->Shater->activeSelf());
    // Asked for again, since the current board may now be a different one.
    NoOfNails* next = toy->board();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->object().activeInHierarchy());
    // A reused board has to undo everything the blows changed: the collider, the hit count and the
    // head's material.
    for (auto& c : next->BX) {
        EXPECT_TRUE(c->enabled());
        EXPECT_EQ(c->object().get<ResetNailPosition>()->Thoko, 0);
        EXPECT_NE(c->object().find("Head")->get<MeshRenderer>()->sharedMaterial(), toy->KilThokaHowa);
    }
}

TEST(NailHammer, TheSwitchesSilenceTheClankAndStopTheBuzzButNotTheBlow) {
    SmashScene s(8, /*vibrate=*/false);
    // This switch is static and outlives the scene, so it is turned on again further down, where
    // the same toy must then be heard.
    app::UIHandler::isOnSound = false;
    auto* toy = s.e().scenes().findComponent<NailHammer>();
    ASSERT_NE(toy, nullptr);
    BoxCollider& nail = *toy->board()->BX[0];
    s.t.tap(Camera::main(s.e())->worldToScreenPoint(nail.object().transform().position()).xy());
    EXPECT_EQ(nail.object().get<ResetNailPosition>()->Thoko, 1);
    EXPECT_TRUE(Haptics::of(s.e()).requests().empty());
    EXPECT_FALSE(toy->NailTapSound->isPlaying());
    EXPECT_FALSE(toy->WallTapSound->isPlaying());
    app::UIHandler::isOnSound = true;
    // Projected afresh, because the first blow has already moved the nail deeper.
    s.t.tap(Camera::main(s.e())->worldToScreenPoint(nail.object().transform().position()).xy());
    EXPECT_TRUE(toy->NailTapSound->isPlaying());
}

struct Wash : SmashScene {
    CarWash* toy = nullptr;
    Wash() : SmashScene(9) { toy = e().scenes().findComponent<CarWash>(); }
    // Hides the fixture's version for bulbs, which aims at a globe above the origin; a mud patch
    // is hit at its own position.
    Vec2 screenOf(const Ref<SceneObject>& o) {
        return Camera::main(e())->worldToScreenPoint(o->transform().position()).xy();
    }
    // The jet object's active flag stands for the spray being shown.
    bool spraying() { return toy->Destroy_Particle->activeSelf(); }
};

TEST(CarWash, TheSprayShowsWhileHeldOnTheCarHidesBesideItAndKeepsItsStateWhenLifted) {
    Wash w;
    ASSERT_NE(w.toy, nullptr);
    ASSERT_FALSE(w.toy->mud.empty());
    EXPECT_FALSE(w.spraying());
    const Vec2 onCar = w.screenOf(w.toy->mud[0]);
    w.t.press(onCar);
    EXPECT_TRUE(w.spraying());
    EXPECT_TRUE(w.toy->Destroy_Particle->get<AudioSource>()->isPlaying());
    w.t.release(onCar);
    w.t.step();
    EXPECT_TRUE(w.spraying()); // lifted: the last state stays
    w.t.press({5, 5});         // beside the car
    EXPECT_FALSE(w.spraying());
    w.t.release({5, 5});
    w.t.tap(onCar); // a tap is a held frame too
    EXPECT_TRUE(w.spraying());
    EXPECT_EQ(Haptics::of(w.e()).requests().size(), 0u); // the spray itself gives no buzz
}

TEST(CarWash, TheJetWashesOnlyTheMudUnderItAndAWashedCarSparklesAndGetsMuddyAgain) {
    Wash w;
    const Vec2 first = w.screenOf(w.toy->mud[0]);
    w.t.press(first);
    // Long enough to wash off some of the mud but not all, which shows that dirt falls over time
    // and not at a touch.
    w.t.advance(0.3f);
    EXPECT_LT(w.toy->dirt(0), 1.0f);
    EXPECT_GT(w.toy->dirt(0), 0.0f);
    const size_t far = w.toy->mud.size() - 1; // on the cabin, well away
    EXPECT_FLOAT_EQ(w.toy->dirt(far), 1.0f);
    w.t.advance(1.0f);
    // After 1.3 s in all the patch is fully washed, and at zero dirt it is hidden.
    EXPECT_FLOAT_EQ(w.toy->dirt(0), 0.0f);
    EXPECT_FALSE(w.toy->mud[0]->activeSelf());
    w.t.release(first);

    // Every patch washed: one sparkle with its chime and buzz, then mud again.
    for (size_t i = 0; i < w.toy->mud.size(); ++i)
        if (w.toy->dirt(i) > 0) {
            const Vec2 p = w.screenOf(w.toy->mud[i]);
            w.t.press(p);
            w.t.advance(1.0f);
            w.t.release(p);
        }
    EXPECT_TRUE(w.toy->clean());
    // Counts whole cars, not patches, so it is 1 however many patches there are.
    EXPECT_EQ(w.toy->washed, 1);
    EXPECT_EQ(Haptics::of(w.e()).requests().size(), 1u);
    w.t.advance(CarWash::kDirtyAgain + 0.1f);
    for (size_t i = 0; i < w.toy->mud.size(); ++i) {
        EXPECT_FLOAT_EQ(w.toy->dirt(i), 1.0f) << i;
        EXPECT_TRUE(w.toy->mud[i]->activeSelf()) << i;
    }
}

TEST(Distructible, TheFirstTouchSwapsInTheBrokenCrateLaterOnesDoNothingAndItIsRebuilt) {
    SmashScene s(10);
    auto* toy = s.e().scenes().findComponent<Distructible>();
    ASSERT_NE(toy, nullptr);
    // A Ref can still be asked whether its object is alive after the object has been destroyed,
    // where a plain pointer would dangle.
    Ref<SceneObject> crate = s.t.find("Crate");
    ASSERT_TRUE(crate.alive());
    const Vec2 at = Camera::main(s.e())->worldToScreenPoint(crate->transform().position()).xy();
    // Read before the tap, so the wreck is compared with the way the crate was facing when it
    // broke.
    const Quat turn = toy->transform().rotation();

    s.t.tap(at);
    s.t.step();
    // The whole crate is destroyed, not just hidden.
    EXPECT_FALSE(crate.alive());
    Ref<SceneObject> broken = toy->broken;
    ASSERT_TRUE(broken.alive());
    EXPECT_EQ(toy->DestroyItem, nullptr);
    EXPECT_NEAR(Quat::angle(broken->transform().rotation(), turn), 0.0f, 0.01f);
    EXPECT_EQ(Haptics::of(s.e()).requests().size(), 1u);

    // The boards fly; a touch on the wreck changes nothing.
    s.t.advance(0.3f);
    s.t.tap(at);
    EXPECT_EQ(toy->broken, broken.get());
    EXPECT_EQ(Haptics::of(s.e()).requests().size(), 1u);

    // The wreck removes itself, then the scene comes back with a whole crate.
    const int loads = s.e().scenes().loadCount();
    // With the 0.3 s above this ends about 0.5 s before kRebuild: the wreck is already gone but
    // the scene has not reloaded. The next 0.6 s goes past the limit by about 0.1 s.
    s.t.advance(Distructible::kRebuild - 0.5f - 0.3f);
    EXPECT_FALSE(broken.alive());
    EXPECT_EQ(s.e().scenes().loadCount(), loads);
    s.t.advance(0.6f);
    EXPECT_EQ(s.e().scenes().loadCount(), loads + 1);
    EXPECT_NE(s.t.find("Crate"), nullptr);
}

TEST(DestroyObjects, RemovesItsObjectAfterItsWaitInScaledTime) {
    // Needs no toy scene: a single object with a wait of half a second is enough.
    test::TestEngine t([](Scene& s) { s.createObject("Litter").add<DestroyObjects>().wait = 0.5f; });
    t.step();
    Ref<SceneObject> litter = t.find("Litter");
    // With time stopped, a full second passes without using up any of the wait.
    t.engine().time().setTimeScale(0);
    t.advance(1.0f);
    EXPECT_TRUE(litter.alive());
    t.engine().time().setTimeScale(1);
    // At 0.4 s the object must still be there; the next 0.2 s makes 0.6 and goes past the wait of
    // 0.5.
    t.advance(0.4f);
    EXPECT_TRUE(litter.alive());
    t.advance(0.2f);
    EXPECT_FALSE(litter.alive());
}

} // namespace
} // namespace fb::smash
