/*
 * Drives the woodwinds scene by pressing, moving and releasing the pointer over holes, and by
 * calling the instrument-changing methods directly. A held hole is recognised by its source's loop
 * flag, its switched-off collider and its glow, and a release has to undo all three.
 */
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "toys/music/tests/music_fixture.h"
#include "toys/music/woodwinds.h"

#include <gtest/gtest.h>

namespace fb::music {
namespace {

struct Winds : test::Toy {
    WoodWinds* toy;
    // Vibration is left on so that the check for zero buzzes shows the toy's own behaviour and not
    // the switch.
    explicit Winds(bool sound = true) : Toy(buildWoodwinds, sound, true), toy(component<WoodWinds>()) {}
    SceneObject& hole(const char* name) { return *t.find(name); }
    AudioSource& note(const char* name) { return *hole(name).get<PlayWoodWindsMusic>()->Music; }
    bool shown(int i) { return toy->WoodWindsIntruments[size_t(i)]->activeSelf(); }
};

TEST(WoodWinds, AHeldHoleLoopsItsNoteUntilTheFingerLifts) {
    Winds w;
    SceneObject& hole = w.hole("FluteHoleE5");
    w.t.press(w.screenOf(hole));
    w.t.advance(0.5f);
    EXPECT_TRUE(w.note("FluteHoleE5").isPlaying());
    EXPECT_TRUE(w.note("FluteHoleE5").loop);
    EXPECT_FALSE(hole.get<BoxCollider>()->enabled()); // the held hole is not hit again
    EXPECT_TRUE(hole.get<PlayWoodWindsMusic>()->Glow->activeSelf());
    w.t.release(w.screenOf(hole));
    EXPECT_FALSE(w.note("FluteHoleE5").loop); // it ends with its current pass
    EXPECT_TRUE(hole.get<BoxCollider>()->enabled());
    EXPECT_FALSE(hole.get<PlayWoodWindsMusic>()->Glow->activeSelf());
    EXPECT_FALSE(w.toy->Interactable);
    EXPECT_EQ(w.buzzes(), 0u); // the woodwinds never buzz
}

TEST(WoodWinds, SlidingOffAHoleOntoTheBodyReleasesIt) {
    Winds w;
    SceneObject& hole = w.hole("FluteHoleG5");
    const Vec2 at = w.screenOf(hole);
    w.t.press(at);
    EXPECT_TRUE(w.note("FluteHoleG5").loop);
    // Flute holes are 1.56 apart and their boxes reach 0.36 to either side, so halfway, at 0.78,
    // the pointer is over a body box.
    w.t.move(at + (w.screenOf(w.hole("FluteHoleA5")) - at) * 0.5f); // between two holes
    EXPECT_FALSE(w.note("FluteHoleG5").loop);
    EXPECT_TRUE(hole.get<BoxCollider>()->enabled());
}

TEST(WoodWinds, SoundOffPlaysNothingButStillHoldsTheHole) {
    Winds w(false);
    SceneObject& hole = w.hole("FluteHoleC5");
    w.t.press(w.screenOf(hole));
    EXPECT_FALSE(w.note("FluteHoleC5").isPlaying());
    // The press switches the collider off, not the note, so this holds with no sound too.
    EXPECT_FALSE(hole.get<BoxCollider>()->enabled());
}

TEST(WoodWinds, AnOcarinaHoleUsesItsSphereCollider) {
    Winds w;
    // Only the first instrument is active at the start, so the ocarina must be shown before its
    // holes can be pressed.
    w.toy->SelectInstrument(w.toy->WoodWindsIntruments[2].get());
    w.t.step();
    SceneObject& hole = w.hole("OcarinaHoleG5");
    w.t.press(w.screenOf(hole));
    EXPECT_TRUE(w.note("OcarinaHoleG5").loop);
    EXPECT_FALSE(hole.get<SphereCollider>()->enabled());
    w.t.release(w.screenOf(hole));
    EXPECT_TRUE(hole.get<SphereCollider>()->enabled());
}

TEST(WoodWinds, NextAndBackStopAtTheEndsWithoutAClick) {
    Winds w;
    AudioSource& click = *w.toy->AS;
    w.toy->Back(); // on the first: nothing
    EXPECT_EQ(w.toy->currentIndex, 0);
    EXPECT_FALSE(click.isPlaying());
    w.toy->Next();
    w.toy->Next();
    EXPECT_EQ(w.toy->currentIndex, 2);
    EXPECT_TRUE(w.shown(2) && !w.shown(0) && !w.shown(1));
    EXPECT_TRUE(click.isPlaying());
    // Clears the click left by the earlier moves, so the last check is about the call that
    // follows.
    click.stop();
    w.toy->Next(); // on the last: nothing
    EXPECT_EQ(w.toy->currentIndex, 2);
    EXPECT_FALSE(click.isPlaying());
}

TEST(WoodWinds, NextAfterAChoiceMovesOnFromTheLastArrowNotTheChoice) {
    Winds w;
    w.toy->SelectInstrument(w.toy->WoodWindsIntruments[2].get());
    EXPECT_TRUE(w.shown(2));
    // SelectInstrument leaves currentIndex alone, so Next goes from 0 to 1 although the instrument
    // at 2 was showing.
    EXPECT_EQ(w.toy->currentIndex, 0);
    w.toy->Next();
    EXPECT_EQ(w.toy->currentIndex, 1);
    EXPECT_TRUE(w.shown(1) && !w.shown(2));
    w.toy->ChangeWoodWinds(1);
    EXPECT_TRUE(w.shown(1));
    // An argument other than 1 hides the instruments and shows none.
    w.toy->ChangeWoodWinds(0);
    EXPECT_FALSE(w.shown(0) || w.shown(1) || w.shown(2));
}

} // namespace
} // namespace fb::music
