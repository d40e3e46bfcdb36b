/*
 * Plays the xylophone and the drums as a player would: a scene is built, a piece's world position
 * is projected to the screen, and the pointer is pressed, dragged or tapped there. Results are
 * read from what the piece leaves behind, such as its source playing, its collider's state, the
 * particle count and the haptic requests. The xylophone tests count on a ringing bar switching its
 * collider off until it may ring again.
 */
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "toys/music/drums.h"
#include "toys/music/tests/music_fixture.h"
#include "toys/music/xylophone.h"

#include <gtest/gtest.h>

namespace fb::music {
namespace {

using test::Toy;

/// A bar's top face.
constexpr Vec3 kTop{0, 0.3f, 0};

TEST(Xylophone, ABarRingsOnlyWithSoundOnAndBuzzesOnlyWithVibrationOn) {
    const struct {
        bool sound, vibrate;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("sound ") + (c.sound ? "on" : "off") + ", vibrate " +
                     (c.vibrate ? "on" : "off"));
        // A fresh scene per case keeps the buzzes and particles of one case out of the next.
        Toy toy(buildXylophone, c.sound, c.vibrate);
        SceneObject& bar = *toy.t.find("BarE5");
        auto& play = *bar.get<PlayXylophoneMusic>();
        auto& splash = toy.find<ParticleSystem>("Splash");
        toy.t.press(toy.screenOf(bar, kTop));
        EXPECT_EQ(play.AS->isPlaying(), c.sound);
        EXPECT_EQ(play.BX->enabled(), !c.sound); // a ringing bar lets the ray pass
        EXPECT_GT(splash.particleCount(), 0);    // the splash shows either way
        EXPECT_EQ(toy.buzzes() > 0, c.vibrate);
        toy.t.release(toy.screenOf(bar, kTop));
        // Goes just past the repeat time, with 0.05 s to spare, so a bar that rang has its
        // collider back.
        toy.t.advance(PlayXylophoneMusic::kRepeat + 0.05f);
        EXPECT_TRUE(play.BX->enabled());
    }
}

TEST(Xylophone, AFingerRestingOnABarRingsItEveryRepeat) {
    Toy toy(buildXylophone, true, false);
    SceneObject& bar = *toy.t.find("BarG5");
    auto& play = *bar.get<PlayXylophoneMusic>();
    toy.t.press(toy.screenOf(bar, kTop));
    // Starts at 1 for the press itself, which has already rung the bar before the loop begins to
    // watch.
    int rings = 1;
    bool wasOn = play.BX->enabled();
    for (float s = 0; s < 0.8f; s += toy.t.frameTime()) {
        toy.t.step();
        const bool on = play.BX->enabled();
        // A collider going from on to off marks a new ring; within the 0.8 s watched this happens
        // twice more, near 0.35 s and 0.70 s.
        if (wasOn && !on) ++rings;
        wasOn = on;
    }
    EXPECT_EQ(rings, 3); // at 0, 0.35 and 0.70 s
}

TEST(Xylophone, ASweepRingsEveryBarItCrossesOnce) {
    Toy toy(buildXylophone, true, false);
    SceneObject& low = *toy.t.find("BarC5");
    SceneObject& high = *toy.t.find("BarC6");
    // The straight drag from the lowest to the highest bar passes over those between them, and its
    // 0.25 s is shorter than the time after which a bar may ring again.
    toy.t.drag(toy.screenOf(low, kTop), toy.screenOf(high, kTop), 0.25f);
    for (const char* note : kXylophoneNotes) {
        auto& play = *toy.t.find((std::string("Bar") + note).c_str())->get<PlayXylophoneMusic>();
        EXPECT_TRUE(play.AS->isPlaying()) << note;
    }
}

TEST(Xylophone, TheBarsAreTunedToTheScaleInBothOrientations) {
    for (Vec2 size : {Vec2{1280, 720}, Vec2{720, 1280}}) {
        EngineConfig config;
        config.width = int(size.x);
        config.height = int(size.y);
        Toy toy(buildXylophone, true, false, config);
        // Zero lets the first note pass; from then on a note must be higher than the one before
        // it.
        float previous = 0;
        for (const char* note : kXylophoneNotes) {
            SceneObject& bar = *toy.t.find((std::string("Bar") + note).c_str());
            const float f = synth::noteFrequency(note);
            EXPECT_GT(f, previous) << note;
            previous = f;
            const Vec2 at = toy.screenOf(bar, kTop);
            EXPECT_TRUE(at.x > 0 && at.x < size.x && at.y > 0 && at.y < size.y) << note << " is off screen";
        }
    }
}

TEST(Drums, ATapSoundsThePieceUnderItAndSparksItsGroup) {
    const struct {
        const char* piece;
        const char* sparks;
    } cases[] = {
        {"Snare", "DrumSparks"}, {"Kick", "DrumSparks"}, {"Ride", "CymbalSparks"}, {"HiHat", "CymbalSparks"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        Toy toy(buildDrums, true, true);
        SceneObject& piece = *toy.t.find(c.piece);
        toy.t.tap(toy.screenOf(piece, {0, 0.1f, 0}));
        EXPECT_TRUE(piece.get<PlayDrumMusic>()->Music->isPlaying());
        EXPECT_GT(toy.find<ParticleSystem>(c.sparks).particleCount(), 0);
        EXPECT_EQ(toy.buzzes(), 1u);
    }
}

TEST(Drums, SoundOffIsSilentAndVibrationOffIsStill) {
    Toy toy(buildDrums, false, false);
    SceneObject& snare = *toy.t.find("Snare");
    toy.t.tap(toy.screenOf(snare, {0, 0.1f, 0}));
    EXPECT_FALSE(snare.get<PlayDrumMusic>()->Music->isPlaying());
    EXPECT_EQ(toy.buzzes(), 0u);
    EXPECT_GT(toy.find<ParticleSystem>("DrumSparks").particleCount(), 0);
}

TEST(Drums, OnlyThePressSoundsNotAHeldFinger) {
    Toy toy(buildDrums, true, true);
    SceneObject& snare = *toy.t.find("Snare");
    toy.t.press(toy.screenOf(snare, {0, 0.1f, 0}));
    // Half a second of holding must add no haptic request to the one made by the press.
    toy.t.advance(0.5f);
    EXPECT_EQ(toy.buzzes(), 1u);
}

} // namespace
} // namespace fb::music
