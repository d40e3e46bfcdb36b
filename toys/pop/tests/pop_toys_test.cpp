/*
 * Plays the pop scenes through a test engine: taps and drags go in as screen positions, and the
 * tests read back counters, colliders, depths, sounds and haptic requests. popList puts the scenes
 * at their build indices and PopScene starts one of them with chosen feedback switches. Time
 * passes only through the engine fixture's calls, so the delays of completion and reload are
 * stepped over explicitly.
 */
#include "app/ui_handler.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "engine/facilities/haptics.h"
#include "engine/physics/collider.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"
#include "toys/kit/feedback.h"
#include "toys/kit/tests/toy_scene.h"
#include "toys/pop/animal_fidget.h"
#include "toys/pop/fidget_wrap.h"
#include "toys/pop/pop_scenes.h"
#include "toys/pop/raycast_mouse_pop_it.h"

#include <gtest/gtest.h>

#include <set>

namespace fb::pop {
namespace {

// Free slots for the two scenes that don't depend on a fixed index; they only have to differ from
// the others in popList.
constexpr int kWrapIndex = 40, kTwoBoardIndex = 41;

BuildList popList() {
    BuildList b;
    b.set(0, "Empty", [](Scene& s) { s.createObject("Nothing"); });
    // These three indices must stay as they are, since the board toys choose their behaviour by
    // build index.
    b.set(33, kKidsPopItScene, buildKidsPopIt);
    b.set(37, kPopItPressedScene, buildPopItPressed);
    b.set(38, kPopItAnimalsScene, buildPopItAnimals);
    b.set(kWrapIndex, kBubbleWrapScene, buildBubbleWrap);
    b.set(kTwoBoardIndex, kTwoBoardPopItScene, buildTwoBoardPopIt);
    return b;
}

/// One of the pop scenes, started, with an audio system that plays into nothing.
struct PopScene {
    test::TestEngine t;
    explicit PopScene(int index, bool sound = true, bool vibrate = true) : t(popList(), index) {
        kit::startToy(t, sound, vibrate);
    }
    Engine& e() { return t.engine(); }
    Vec2 screenOf(SceneObject& o) {
        // Goes through the main camera, so the tests aim at what is drawn and keep working if a
        // board is moved.
        return Camera::main(e())->worldToScreenPoint(o.transform().position()).xy();
    }
    /// A one-frame tap on `o`, finger lifted in the next frame.
    void tapOn(SceneObject& o) {
        t.press(screenOf(o));
        t.release(screenOf(o));
    }
};

// A popped bubble is recognised by its disabled box collider, so the argument must carry one.
bool popped(SceneObject& bubble) { return !bubble.get<BoxCollider>()->enabled(); }

std::vector<SceneObject*> bubblesOf(SceneObject& board) {
    std::vector<SceneObject*> out;
    for (auto& b : board.get<NoOfPops>()->AllPopIts)
        out.push_back(b.get());
    return out;
}

TEST(AnimalFidget, FingerDraggedAcrossTheBoardPopsEachBubbleItPassesOnce) {
    for (int index : {37, 38}) {
        PopScene s(index);
        auto* fidget = s.e().scenes().findComponent<AnimalFidget>();
        SceneObject& board = *fidget->Popit[size_t(fidget->pop)];
        // Follows the order of AllPopIts, which later tests rely on when they compare bubbles by
        // index.
        auto bubbles = bubblesOf(board);
        // The middle row: every bubble whose centre is near the board's middle height.
        const float midY = s.screenOf(*bubbles[bubbles.size() / 2]).y;
        std::vector<SceneObject*> row;
        for (auto* b : bubbles)
            if (std::fabs(s.screenOf(*b).y - midY) < 2) row.push_back(b);
        ASSERT_GE(row.size(), 3u);
        float left = 1e9f, right = -1e9f;
        // Finds the row's extent by minimum and maximum, since the bubbles need not be listed from
        // left to right.
        for (auto* b : row)
            left = std::min(left, s.screenOf(*b).x), right = std::max(right, s.screenOf(*b).x);

        s.t.press({left - 5, midY});
        // The 41 positions run from left - 5 to right + 5, so the finger stays on a bubble for
        // several frames and a repeated hit would show up as too high a count.
        for (int i = 0; i <= 40; ++i) // slow enough to stay on each bubble for several frames
            s.t.move({left - 5 + (right - left + 10) * float(i) / 40.0f, midY});
        s.t.release({right + 5, midY});

        EXPECT_EQ(fidget->NoOfPopIts, int(row.size())) << index;
        const float depth = index == 37 ? kPressedDepth37 : kPressedDepth38;
        int poppedCount = 0;
        for (auto* b : bubbles)
            poppedCount += popped(*b);
        // Counting over the whole board shows that no bubble outside the row was popped.
        EXPECT_EQ(poppedCount, int(row.size()));
        for (auto* b : row) {
            EXPECT_TRUE(popped(*b));
            EXPECT_FLOAT_EQ(b->transform().localPosition().z, depth);
        }
        // One request per bubble: a second pop of the same bubble would add another.
        EXPECT_EQ(int(Haptics::of(s.e()).requests().size()), int(row.size()));
    }
}

TEST(AnimalFidget, PressedBoardCompletionBlocksPopsAndChooserThenRefills) {
    PopScene s(37);
    auto* fidget = s.e().scenes().findComponent<AnimalFidget>();
    const int chosen = fidget->pop;
    SceneObject& board = *fidget->Popit[size_t(chosen)];
    auto* np = board.get<NoOfPops>();
    auto bubbles = bubblesOf(board);
    EXPECT_FALSE(fidget->Btns[size_t(chosen)]->interactable); // GunNoFunction at the start

    // Sets the counter one short of the board's total, so a single tap completes it.
    fidget->ResetCounter(np->noofpopits - 1);
    s.tapOn(*bubbles[0]); // the last pop: Restart starts, applause plays
    EXPECT_FALSE(fidget->interactable);
    // The counter is back at 0 at once, while interactable stays false until the celebration ends.
    EXPECT_EQ(fidget->NoOfPopIts, 0);
    EXPECT_TRUE(fidget->Clapping->isPlaying());

    // Chooser and pops are ignored while the board celebrates.
    const int other = (chosen + 1) % int(fidget->Popit.size());
    fidget->ActiveObject(fidget->Popit[size_t(other)].get());
    EXPECT_EQ(fidget->pop, chosen);
    EXPECT_TRUE(board.activeSelf());
    // Bubble 1 was never popped, so its collider is still enabled and only the toy's own lock can
    // refuse this tap.
    s.tapOn(*bubbles[1]);
    EXPECT_FALSE(popped(*bubbles[1]));
    EXPECT_EQ(fidget->NoOfPopIts, 0);

    // Slightly more than one second, so that the completion sequence has ended and the refill can
    // be checked.
    s.t.advance(1.05f);
    EXPECT_TRUE(fidget->interactable);
    EXPECT_FALSE(fidget->Clapping->isPlaying());
    for (auto* b : bubbles) {
        EXPECT_FALSE(popped(*b));
        EXPECT_FLOAT_EQ(b->transform().localPosition().z, np->ZPosition);
    }
    // Now the chooser works, refills the new board and moves the highlight.
    s.t.tap(s.screenOf(*bubbles[0]));
    // One pop is made first so that the counter has something to lose when the board changes
    // below.
    EXPECT_EQ(fidget->NoOfPopIts, 1);
    fidget->ActiveObject(fidget->Popit[size_t(other)].get());
    // ActiveObject changes the board and GunNoFunction the highlight; called directly, both are
    // needed to keep the two in step.
    fidget->GunNoFunction(other);
    EXPECT_EQ(fidget->pop, other);
    EXPECT_EQ(fidget->NoOfPopIts, 0);
    EXPECT_FALSE(board.activeSelf());
    EXPECT_FALSE(fidget->Btns[size_t(other)]->interactable);
    EXPECT_TRUE(fidget->Btns[size_t(chosen)]->interactable);
}

TEST(AnimalFidget, ChooserHighlightAlwaysNamesTheBoardShown) {
    PopScene s(37);
    auto* fidget = s.e().scenes().findComponent<AnimalFidget>();
    const int chosen = fidget->pop;
    const int other = (chosen + 1) % int(fidget->Popit.size());
    // Returns the index of the one button that is not interactable, or -1 when there is none or
    // more than one, so a doubled highlight fails as well.
    auto highlighted = [&] {
        int n = 0, at = -1;
        for (size_t i = 0; i < fidget->Btns.size(); ++i)
            if (!fidget->Btns[i]->interactable) ++n, at = int(i);
        return n == 1 ? at : -1;
    };
    ASSERT_EQ(highlighted(), chosen);

    // A chooser press during the completion is refused: board and highlight stay.
    fidget->ResetCounter(fidget->Popit[size_t(chosen)]->get<NoOfPops>()->noofpopits - 1);
    s.tapOn(*bubblesOf(*fidget->Popit[size_t(chosen)])[0]);
    ASSERT_FALSE(fidget->interactable);
    // Clicks the button itself, so the test also covers how the scene wires it to the toy.
    fidget->Btns[size_t(other)]->click();
    EXPECT_EQ(fidget->pop, chosen);
    EXPECT_EQ(highlighted(), chosen);

    // Afterwards the same button chooses its board, and the highlight follows.
    s.t.advance(1.05f);
    fidget->Btns[size_t(other)]->click();
    EXPECT_EQ(fidget->pop, other);
    EXPECT_TRUE(fidget->Popit[size_t(other)]->activeSelf());
    EXPECT_EQ(highlighted(), other);
}

TEST(AnimalFidget, KidsBoardCompletionKeepsPoppingAndRestoresTheLayout) {
    PopScene s(33);
    auto* fidget = s.e().scenes().findComponent<AnimalFidget>();
    SceneObject& board = *fidget->Popit[size_t(fidget->pop)];
    auto bubbles = bubblesOf(board);
    ASSERT_GE(bubbles.size(), 11u);
    // Taken before any pop, to compare with the height after bubble 4 has been popped.
    const float kidsY = bubbles[4]->transform().localPosition().y;

    // Stops before the last bubble, which is kept for the completing tap below.
    for (size_t i = 0; i + 1 < bubbles.size(); ++i)
        s.tapOn(*bubbles[i]);
    EXPECT_EQ(fidget->NoOfPopIts, int(bubbles.size()) - 1);
    EXPECT_FLOAT_EQ(bubbles[4]->transform().localPosition().y, kidsY); // kids bubbles keep their place
    bubbles[4]->transform().setLocalScale({1, 1, 1});                  // disturbed; the refill restores it
    s.tapOn(*bubbles.back());                                          // completes: KidsFidget
    // Unlike the pressed boards, the kids board resets its counter but stays interactable, so
    // popping can go on during the applause.
    EXPECT_EQ(fidget->NoOfPopIts, 0);
    EXPECT_TRUE(fidget->interactable);
    EXPECT_TRUE(fidget->Clapping->isPlaying());
    EXPECT_TRUE(fidget->Flip[0]->enabled());

    // Lands between the refill and the end of the sequence, the window in which new pops must
    // count.
    s.t.advance(0.55f); // refilled; the sequence still runs
    EXPECT_FALSE(popped(*bubbles[2]));
    s.tapOn(*bubbles[2]);
    s.tapOn(*bubbles[3]);
    EXPECT_EQ(fidget->NoOfPopIts, 2); // counts towards the next fill
    // Brings the total to a little over one second, after which the flip animator and the applause
    // must both have stopped.
    s.t.advance(0.5f);
    EXPECT_FALSE(fidget->Flip[0]->enabled());
    EXPECT_FALSE(fidget->Clapping->isPlaying());
    // Popped during the sequence, so a second refill at its end would wrongly raise this bubble
    // again.
    EXPECT_TRUE(popped(*bubbles[2])); // becoming active does not refill the kids board
    EXPECT_EQ(fidget->NoOfPopIts, 2);
    // Compares each bubble with the layout table, including the scale of bubble 4 that was changed
    // by hand above.
    for (size_t i = 0; i < kKidsLayout.size(); ++i) {
        EXPECT_EQ(bubbles[i]->transform().localPosition(), kKidsLayout[i].position) << i;
        EXPECT_EQ(bubbles[i]->transform().localScale(), kKidsLayout[i].scale) << i;
    }
}

TEST(AnimalFidget, OtherBuildIndexPopsNothing) {
    // A scene builder passed directly runs at index 0 instead of 37, so the content is right but
    // the index matches no board variant.
    test::TestEngine t([](Scene& s) {
        buildPopItPressed(s); // the pressed scene's content at index 0
    });
    t.step();
    auto* fidget = t.engine().scenes().findComponent<AnimalFidget>();
    SceneObject& b = *fidget->Popit[size_t(fidget->pop)]->get<NoOfPops>()->AllPopIts[0];
    const Vec3 before = b.transform().localPosition();
    t.tap(Camera::main(t.engine())->worldToScreenPoint(b.transform().position()).xy());
    EXPECT_EQ(fidget->NoOfPopIts, 0);
    EXPECT_FALSE(popped(b));
    EXPECT_EQ(b.transform().localPosition(), before);
}

TEST(FidgetWrap, TheLastBubbleShownRefillsTheSheetAndTheCounterRunsOn) {
    PopScene s(kWrapIndex);
    auto* wrap = s.e().scenes().findComponent<FidgetWrap>();
    const int n = int(wrap->BubblesWrap.size());
    ASSERT_GE(n, 60);
    // Leaves only the last bubble, whose pop must trigger the refill.
    for (int i = 0; i < n - 1; ++i)
        s.tapOn(*wrap->BubblesWrap[size_t(i)]);
    // Every bubble popped so far stays popped: none snaps back before the sheet is done.
    for (int i = 0; i < n - 1; ++i)
        ASSERT_TRUE(popped(*wrap->BubblesWrap[size_t(i)])) << i;
    SceneObject& first = *wrap->BubblesWrap[0];
    EXPECT_TRUE(first.transform().child(0)->object().activeSelf()); // the popped look
    EXPECT_EQ(wrap->NoOfPopIts, n - 1);

    SceneObject& last = *wrap->BubblesWrap.back();
    // Presses without releasing, so the state between the last pop and the refill can be looked
    // at.
    s.t.press(s.screenOf(last));
    EXPECT_EQ(wrap->NoOfPopIts, 0);
    EXPECT_FALSE(wrap->interactable);
    // Two counters are at work: NoOfPopIts is already 0 for the next sheet, while the text goes on
    // showing the running total.
    EXPECT_EQ(wrap->TextCounter->text, std::to_string(n));
    s.t.release(s.screenOf(last));
    s.t.step();
    EXPECT_TRUE(wrap->interactable);
    for (auto& b : wrap->BubblesWrap) {
        EXPECT_FALSE(popped(*b));
        EXPECT_FALSE(b->transform().child(0)->object().activeSelf());
    }
    s.tapOn(first);
    EXPECT_EQ(wrap->NoOfPopIts, 1);
    // With a sheet of 60 bubbles this would be 61: the total carries on across the refill.
    EXPECT_EQ(wrap->NoOfPopItsForReset, n + 1);
    EXPECT_EQ(wrap->TextCounter->text, std::to_string(n + 1));
}

TEST(FidgetWrap, FastSwipeAcrossARowPopsAllTenBubbles) {
    PopScene s(kWrapIndex);
    auto* wrap = s.e().scenes().findComponent<FidgetWrap>();
    std::vector<SceneObject*> row; // the sheet's first row, left to right
    for (int i = 0; i < 10; ++i)
        row.push_back(wrap->BubblesWrap[size_t(i)].get());
    // Starts and ends 40 pixels outside the row, so the outermost bubbles are crossed like the
    // others.
    const Vec2 from = s.screenOf(*row.front()) - Vec2{40, 0}, to = s.screenOf(*row.back()) + Vec2{40, 0};
    // The finger skips bubbles between frames, so all ten pop only if the path is swept and not
    // just its end points.
    s.t.drag(from, to, 0.1f); // six frames: the finger moves about two bubbles a frame
    for (auto* b : row)
        EXPECT_TRUE(popped(*b)) << b->name();
    EXPECT_EQ(wrap->NoOfPopIts, 10);
    EXPECT_EQ(Haptics::of(s.e()).requests().size(), 10u);
}

TEST(RaycastMousePopIt, BoardDoneReloadsAfterOneSecond) {
    for (int board : {0, 1}) {
        PopScene s(kTwoBoardIndex);
        if (board == 1) { // the tab remembers the choice and reloads
            s.t.find("Board1Tab")->get<ui::Button>()->click();
            // The click asks for a reload, so frames must pass before the toy is looked up; one
            // found earlier would belong to the old scene.
            s.t.step();
            s.t.step();
            EXPECT_EQ(twoBoardChoice(), 1);
        }
        auto* toy = s.e().scenes().findComponent<RaycastMousePopIt>();
        ASSERT_TRUE(toy->Popit[size_t(board)]->activeInHierarchy());
        std::vector<SceneObject*> bubbles;
        // Keeps only children with a box collider, as the board may have other children that are
        // not bubbles.
        for (auto* c : toy->Popit[size_t(board)]->transform().children())
            if (c->object().get<BoxCollider>()) bubbles.push_back(&c->object());
        const int need = board == 0 ? RaycastMousePopIt::kBoard0Pops : RaycastMousePopIt::kBoard1Pops;
        ASSERT_EQ(int(bubbles.size()), need);
        for (int i = 0; i < need - 1; ++i)
            s.tapOn(*bubbles[size_t(i)]);
        // Checked before the last pop, while the scene that holds these bubbles is still loaded.
        EXPECT_FLOAT_EQ(bubbles[0]->transform().localPosition().z,
                        board == 0 ? RaycastMousePopIt::kBoard0Depth : RaycastMousePopIt::kBoard1Depth);
        EXPECT_FALSE(toy->Flip[size_t(board)]->enabled());
        s.tapOn(*bubbles.back());
        EXPECT_TRUE(toy->Flip[0]->enabled());
        EXPECT_TRUE(toy->Flip[1]->enabled());
        // Taken after the last tap, so that only the reload started by Restart is measured.
        const int loads = s.e().scenes().loadCount();
        // 0.9 s is still short of Restart's one second wait, and the next 0.2 s goes past it.
        s.t.advance(0.9f);
        EXPECT_EQ(s.e().scenes().loadCount(), loads);
        s.t.advance(0.2f);
        EXPECT_EQ(s.e().scenes().loadCount(), loads + 1);
        // Looked up anew because the reload replaced the scene's objects; the old toy and bubble
        // pointers must not be used from here on.
        auto* fresh = s.e().scenes().findComponent<RaycastMousePopIt>();
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->NoOfPopIts, 0);
        // The shown board survives the reload because the choice is kept outside the scene.
        EXPECT_TRUE(fresh->Popit[size_t(board)]->activeInHierarchy());
    }
}

TEST(PopToys, SoundAndVibrationOffGiveSilenceAndNoBuzz) {
    const int scenes[] = {33, 37, 38, kWrapIndex, kTwoBoardIndex};
    for (bool on : {true, false})
        for (int index : scenes) {
            PopScene s(index, on, on);
            // Drops requests made during start-up, so the count below belongs to the pop alone.
            Haptics::of(s.e()).clearRequests();
            Ref<AudioSource> sound;
            SceneObject* bubble = nullptr;
            // Each scene holds one of the three toy types, and the chain takes whichever is found
            // to get its sound and a bubble.
            if (auto* f = s.e().scenes().findComponent<AnimalFidget>()) {
                sound = f->PopItSound;
                bubble = f->Popit[size_t(f->pop)]->get<NoOfPops>()->AllPopIts[0].get();
            } else if (auto* w = s.e().scenes().findComponent<FidgetWrap>()) {
                sound = w->PopItSound;
                bubble = w->BubblesWrap[0].get();
            } else if (auto* r = s.e().scenes().findComponent<RaycastMousePopIt>()) {
                sound = r->PopItSound;
                bubble = &r->Popit[0]->transform().child(1)->object();
            }
            ASSERT_NE(bubble, nullptr) << index;
            EXPECT_EQ(sound->object().get<kit::SoundBank>()->clips.size(), 8u);
            // Looks at the result while the finger is still down, so the sound is checked right
            // after the pop, before it can run out.
            s.t.press(s.screenOf(*bubble));
            // The pop must work with the switches off too; they silence the feedback, not the toy.
            EXPECT_TRUE(popped(*bubble)) << index;
            EXPECT_EQ(sound->isPlaying(), on) << index;
            EXPECT_EQ(Haptics::of(s.e()).requests().size(), on ? 1u : 0u) << index;
            s.t.release(s.screenOf(*bubble));
        }
}

} // namespace
} // namespace fb::pop
