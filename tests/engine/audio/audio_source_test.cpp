/*
 * Checks audio sources through a whole engine: a fixture starts one scene, a test changes a
 * source's fields or object, and the mixer is pulled by hand so that the last stereo frame can be
 * compared with a worked-out gain. Engine frames carry field and position changes to the mixer,
 * while mixing moves the playing position. A test that changes either must run a frame before it
 * mixes.
 */
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace fb {
namespace {

ClipPtr constantClip(int frames, float value) {
    return AudioClip::make("dc", 1, std::vector<float>(size_t(frames), value));
}

// A headless engine with a device-less audio system and one empty scene
// (or the scene `recipe` builds). Tests pull the mixer by hand.
struct AudioScene {
    explicit AudioScene(
        SceneRecipe recipe = [](Scene&) {}, bool withAudio = true) {
        engine.log().setEchoLevel(LogLevel::Off);
        if (withAudio) engine.addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        BuildList list;
        list.set(0, "audio", std::move(recipe));
        engine.start(std::move(list), 0);
        engine.frame(1.0f / 60.0f);
    }
    Scene& scene() { return engine.scenes().active(); }
    // Dereferences the audio system, so it must not be called on a scene built with `withAudio`
    // false.
    Mixer& mixer() { return Audio::of(engine)->mixer(); }
    /// The last stereo frame after mixing `frames` frames.
    std::pair<float, float> mixed(int frames = 400) {
        // The default 400 frames outlast the mixer's gain glide, so the last frame shows the
        // settled level. `frames` must be at least 1.
        out.assign(size_t(frames) * 2, 0.0f);
        mixer().mix(out.data(), frames);
        return {out[out.size() - 2], out.back()};
    }
    Engine engine;
    std::vector<float> out;
};

TEST(AudioSource, PlaysOnAwakeAndFollowsItsFieldsAndObject) {
    const ClipPtr clip = constantClip(4800, 0.5f);
    AudioScene s([clip](Scene& scene) {
        auto& src = scene.createObject("ambience").add<AudioSource>();
        src.clip = clip;
        src.loop = true;
    });
    auto* src = s.scene().find("ambience")->get<AudioSource>();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(s.mixed().first, 0.5f);

    src->volume = 0.5f; // a slider writing the field every frame
    s.engine.frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(s.mixed().first, 0.25f);

    src->object().setActive(false);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(s.mixed().first, 0.0f);
    src->object().setActive(true); // enabled again: plays on awake again, from the start
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);

    src->loop = false; // finishes the pass it is in
    s.engine.frame(1.0f / 60.0f);
    // The clip has 4800 frames and the voice restarted at 0, so one frame is left after this mix
    // and the next mix uses it up.
    s.mixed(4799);
    EXPECT_TRUE(src->isPlaying());
    s.mixed(1);
    EXPECT_FALSE(src->isPlaying());
}

TEST(AudioSource, OneShotsLayerAndStopWithTheirSource) {
    AudioScene s;
    auto& src = s.scene().createObject("buttons").add<AudioSource>();
    src.clip = constantClip(48000, 0.1f);
    src.play();
    src.playOneShot(constantClip(48000, 0.2f), 0.5f);
    src.playOneShot(constantClip(48000, 0.3f));
    EXPECT_FLOAT_EQ(s.mixed().first, 0.1f + 0.1f + 0.3f);
    src.stop();
    EXPECT_FALSE(src.isPlaying()) << "one-shots do not count as playing";
    // Only the source's own clip went; the one-shots still add up to 0.1 + 0.3.
    EXPECT_FLOAT_EQ(s.mixed().first, 0.4f);

    src.play();
    s.mixed(1000);
    src.play(); // restarts
    EXPECT_EQ(src.time(), 0.0f);

    // The one-shots still have over 46000 frames to run, so the silence and empty pool checked
    // below must come from the object being destroyed.
    s.scene().destroy(src.object());
    s.engine.frame(1.0f / 60.0f);
    EXPECT_EQ(s.mixed().first, 0.0f);
    EXPECT_EQ(s.mixer().voicesInUse(), 0);
}

TEST(AudioSource, SpatialSoundsFollowTheListener) {
    AudioScene s;
    Audio& audio = *Audio::of(s.engine);
    EXPECT_FLOAT_EQ(audio.place({10, 0, 0}, 1.0f, 1.0f, 500.0f).gain, 1.0f) << "no listener: heard as is";
    s.scene().createObject("camera").add<AudioListener>();
    struct Case {
        Vec3 at;
        float blend, gain, pan;
    };
    // With the listener at the origin, gain is 1 / distance, held at 1 inside the near distance of
    // 1 and cut to 0 past 500. Blend mixes that with an unplaced sound: at 4 units and blend 0.5,
    // gain is (1 + 0.25) / 2 = 0.625 and pan is half of -1.
    for (const Case c : {Case{{4, 0, 0}, 1.0f, 0.25f, 1.0f}, Case{{0, 0, 2}, 1.0f, 0.5f, 0.0f},
                         Case{{-0.5f, 0, 0}, 1.0f, 1.0f, -1.0f}, Case{{-4, 0, 0}, 0.5f, 0.625f, -0.5f},
                         Case{{600, 0, 0}, 1.0f, 0.0f, 1.0f}, Case{{600, 0, 0}, 0.0f, 1.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.z << " blend " << c.blend);
        const Audio::Placement p = audio.place(c.at, c.blend, 1.0f, 500.0f);
        EXPECT_NEAR(p.gain, c.gain, 1e-5f);
        EXPECT_NEAR(p.pan, c.pan, 1e-5f);
    }

    // A 3D source to the right, then moved in front: the mix follows within a frame.
    auto& obj = s.scene().createObject("bell");
    obj.transform().setPosition({2, 0, 0});
    auto& src = obj.add<AudioSource>();
    src.clip = constantClip(48000, 0.4f);
    src.loop = true;
    src.spatialBlend = 1.0f;
    src.play();
    // Two units to the right gives gain 0.5 and full right pan: 0.4 × 0.5 = 0.2. No engine frame
    // has run since play(), so the voice has to start already placed.
    auto [l, r] = s.mixed();
    EXPECT_NEAR(l, 0.0f, 1e-6f);
    EXPECT_NEAR(r, 0.2f, 1e-6f);
    obj.transform().setPosition({0, 0, 1});
    s.engine.frame(1.0f / 60.0f);
    std::tie(l, r) = s.mixed();
    EXPECT_NEAR(l, 0.4f, 1e-6f);
    EXPECT_NEAR(r, 0.4f, 1e-6f);
    src.stop();

    // Volume and distance multiply: 0.8 × 0.5 × 1/2 = 0.2, on the left only. The stopped bell
    // fades out within the same mix.
    AudioSource::playClipAtPoint(s.engine, constantClip(4800, 0.8f), {-2, 0, 0}, 0.5f);
    std::tie(l, r) = s.mixed();
    EXPECT_NEAR(l, 0.2f, 1e-6f);
    EXPECT_NEAR(r, 0.0f, 1e-6f);
}

TEST(AudioSource, ListenerVolumeZeroSilencesEverything) {
    AudioScene s;
    auto& src = s.scene().createObject("pop").add<AudioSource>();
    src.clip = constantClip(48000, 0.5f);
    src.play();
    AudioListener::setVolume(s.engine, 0.0f);
    EXPECT_EQ(AudioListener::volume(s.engine), 0.0f);
    s.mixed();
    EXPECT_EQ(s.mixed().first, 0.0f);
    EXPECT_TRUE(src.isPlaying()) << "muted, not stopped";
}

// No audio system is added, so the source has no mixer to reach; three failed plays share one
// warning.
TEST(AudioSource, WithoutAnAudioSystemItIsSilentAndSaysSoOnce) {
    AudioScene s([](Scene&) {}, false);
    auto& src = s.scene().createObject("lonely").add<AudioSource>();
    src.clip = constantClip(100, 0.5f);
    src.play();
    src.play();
    src.playOneShot(src.clip);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(s.engine.log().count(LogLevel::Warning), 1);
    EXPECT_FALSE(AudioSource::playClipAtPoint(s.engine, src.clip, {}));
}

} // namespace
} // namespace fb
