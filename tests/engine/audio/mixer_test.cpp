/*
 * Renders the mixer into plain buffers and compares the frames with the clip samples they should
 * come from. A voice moves on only as frames are rendered, so a test steers time by how many
 * frames it asks for, and reaches its voices through the ids that play() returned. The last tests
 * hand the pulling over to an audio device: the driver variable must be set, and a current log
 * installed, before that device is built.
 */
#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace fb {
namespace {

// A mono clip whose samples are all different, so a wrong index or a wrong
// gain shows up in any frame.
ClipPtr rampClip(int frames, float scale = 0.5f) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[size_t(i)] = scale * std::sin(0.01f * float(i) + 0.3f);
    return AudioClip::make("ramp", 1, std::move(s));
}

ClipPtr constantClip(int frames, float value) {
    return AudioClip::make("dc", 1, std::vector<float>(size_t(frames), value));
}

// Output is interleaved: frame f has its left sample at 2f and its right at 2f + 1. Each call goes
// on where the previous one on that mixer ended.
std::vector<float> render(Mixer& mixer, int frames) {
    std::vector<float> out(size_t(frames) * 2, 123.0f); // garbage that mix must overwrite
    mixer.mix(out.data(), frames);
    return out;
}

// `from` counts samples, not frames, so callers double a frame number. An empty range gives 0.
float peakOf(const std::vector<float>& v, size_t from = 0) {
    float p = 0.0f;
    for (size_t i = from; i < v.size(); ++i)
        p = std::max(p, std::fabs(v[i]));
    return p;
}

TEST(Mixer, OutputIsTheSumOfEachVoiceTimesItsVolume) {
    const ClipPtr a = rampClip(2000), b = rampClip(1500, 0.3f);
    Mixer full, half, both;
    full.play(a);
    half.play(a, {.volume = 0.5f});
    both.play(a, {.volume = 0.5f});
    both.play(b);
    const auto outFull = render(full, 2000), outHalf = render(half, 2000), outBoth = render(both, 2000);
    for (int f = 0; f < 2000; ++f) {
        const float s = a->sample(f);
        const float t = f < 1500 ? b->sample(f) : 0.0f;
        ASSERT_FLOAT_EQ(outFull[size_t(2 * f)], s) << "frame " << f; // centred mono keeps full gain
        ASSERT_FLOAT_EQ(outFull[size_t(2 * f + 1)], s);
        ASSERT_FLOAT_EQ(outHalf[size_t(2 * f)], 0.5f * s);
        ASSERT_NEAR(outBoth[size_t(2 * f + 1)], 0.5f * s + t, 1e-6f);
    }
}

TEST(Mixer, MasterVolumeScalesAndZeroIsSilence) {
    const ClipPtr clip = rampClip(4000);
    {
        Mixer m; // set while nothing sounds: takes effect on the first frame
        m.setMasterVolume(0.0f);
        m.play(clip);
        EXPECT_EQ(peakOf(render(m, 1000)), 0.0f);
    }
    {
        Mixer m;
        m.setMasterVolume(0.5f);
        m.play(clip);
        const auto out = render(m, 100);
        EXPECT_FLOAT_EQ(out[80], 0.5f * clip->sample(40));
    }
    {
        Mixer m; // switched off mid-sound: a short glide, then exact silence
        m.play(clip);
        // The clip has to be sounding before the change, or there would be no glide to see. At
        // frame 500 it is near -0.42, well clear of the 0.1 asked for below.
        render(m, 500);
        m.setMasterVolume(0.0f);
        const auto out = render(m, 1000);
        EXPECT_GT(std::fabs(out[0]), 0.1f);
        EXPECT_EQ(peakOf(out, 2 * Mixer::kRampFrames), 0.0f);
        EXPECT_EQ(m.masterVolume(), 0.0f);
    }
}

TEST(Mixer, OneShotEndsAtItsLengthAndLoopWrapsAround) {
    const ClipPtr clip = rampClip(1000);
    Mixer m;
    const VoiceId once = m.play(clip);
    // Hard left pan keeps the loop out of the right channel, so the one-shot's end can be checked
    // there by itself.
    const VoiceId looped = m.play(clip, {.volume = 0.25f, .pan = -1.0f, .loop = true});
    // Stops ten frames short of the clip's end; in the next render index 10 is frame 1000, the
    // first one after the one-shot.
    auto out = render(m, 990);
    EXPECT_TRUE(m.isPlaying(once));
    out = render(m, 2500); // frames 990 … 3489
    EXPECT_FALSE(m.isPlaying(once));
    EXPECT_TRUE(m.isPlaying(looped));
    // The right channel carries only the one-shot (the loop is panned hard left).
    for (int f = 10; f < 2500; ++f)
        ASSERT_EQ(out[size_t(2 * f + 1)], 0.0f) << "frame " << 990 + f;
    // The left channel is the loop: frame n plays clip frame n mod 1000, across every seam.
    for (int f = 10; f < 2500; ++f)
        ASSERT_FLOAT_EQ(out[size_t(2 * f)], 0.25f * clip->sample((990 + f) % 1000)) << "frame " << 990 + f;
    EXPECT_NEAR(m.time(looped), float(3490 % 1000) / Mixer::kSampleRate, 1e-6f);
}

TEST(Mixer, PitchResamplesByLinearInterpolation) {
    const ClipPtr clip = rampClip(2000);
    struct Case {
        float pitch;
        int endsAfter; // frames until the voice has run off the clip's end
    };
    // A voice lasts 2000 / pitch frames, rounded up: at 1.5, frame 1333 reads position 1999.5 and
    // still sounds, and the step after it reaches 2001, past the end.
    for (const Case c : {Case{2.0f, 1000}, Case{0.5f, 4000}, Case{1.5f, 1334}}) {
        SCOPED_TRACE(c.pitch);
        Mixer m;
        const VoiceId v = m.play(clip, {.pitch = c.pitch});
        const auto out = render(m, c.endsAfter - 1);
        EXPECT_TRUE(m.isPlaying(v));
        render(m, 1);
        EXPECT_FALSE(m.isPlaying(v));
        for (int f = 0; f < c.endsAfter - 1; f += 7) {
            // At pitch 1.5, output frame 7 reads position 10.5, so it is midway between clip
            // samples 10 and 11.
            const double pos = double(f) * c.pitch;
            const int i = int(pos);
            const float frac = float(pos - i);
            const float next = i + 1 < clip->frames() ? clip->sample(i + 1) : 0.0f;
            ASSERT_NEAR(out[size_t(2 * f)], clip->sample(i) + (next - clip->sample(i)) * frac, 1e-5f);
        }
    }
}

TEST(Mixer, StaleAndEmptyIdsDoNothing) {
    const ClipPtr shortClip = constantClip(100, 0.2f), longClip = constantClip(10000, 0.4f);
    Mixer m;
    const VoiceId old = m.play(shortClip);
    render(m, 200); // the short clip has ended
    EXPECT_FALSE(m.isPlaying(old));
    const VoiceId fresh = m.play(longClip); // takes the same voice again
    EXPECT_NE(old, fresh);
    // These calls would be heard or seen on `fresh` if an old id still reached the reused voice;
    // the level and time checked below show that none did.
    for (VoiceId dead : {old, VoiceId{}}) {
        m.stop(dead);
        m.pause(dead);
        m.setVolume(dead, 0.0f);
        m.setPitch(dead, 0.0f);
        EXPECT_FALSE(m.isPlaying(dead));
        EXPECT_EQ(m.time(dead), 0.0f);
    }
    const auto out = render(m, 200);
    EXPECT_TRUE(m.isPlaying(fresh));
    EXPECT_FLOAT_EQ(out[398], 0.4f);
    EXPECT_NEAR(m.time(fresh), 200.0f / Mixer::kSampleRate, 1e-6f);

    m.stop(fresh);
    EXPECT_FALSE(m.isPlaying(fresh)); // dead at once, though it fades for a moment
    EXPECT_FALSE(m.play(nullptr));
    EXPECT_FALSE(m.play(AudioClip::make("empty", 1, {})));
}

TEST(Mixer, FullPoolStealsTheOldestOneShotAndRefusesWhenAllLoop) {
    const ClipPtr clip = constantClip(48000, 0.001f);
    Mixer m;
    std::vector<VoiceId> ids;
    // Only voice 0 loops. Nothing is rendered in between, so age can only come from the order of
    // the play() calls, which makes ids[1] the oldest one-shot.
    for (int i = 0; i < Mixer::kVoiceCount; ++i)
        ids.push_back(m.play(clip, {.loop = i == 0}));
    EXPECT_EQ(m.voicesInUse(), Mixer::kVoiceCount);
    const VoiceId extra = m.play(clip);
    ASSERT_TRUE(extra);
    EXPECT_TRUE(m.isPlaying(ids[0])) << "looping voices are not stolen";
    EXPECT_FALSE(m.isPlaying(ids[1])) << "the oldest one-shot gave way";
    for (int i = 2; i < Mixer::kVoiceCount; ++i)
        EXPECT_TRUE(m.isPlaying(ids[size_t(i)]));
    EXPECT_EQ(m.stolenVoices(), 1);

    Mixer loops;
    for (int i = 0; i < Mixer::kVoiceCount; ++i)
        ASSERT_TRUE(loops.play(clip, {.loop = true}));
    // With no one-shot to give up its voice, play() returns an empty id and steals nothing.
    EXPECT_FALSE(loops.play(clip));
    EXPECT_EQ(loops.stolenVoices(), 0);
}

TEST(Mixer, ChangesGlideInsteadOfClicking) {
    const ClipPtr clip = constantClip(48000, 0.5f);
    struct Case {
        const char* what;
        void (*change)(Mixer&, VoiceId);
        // Left channel level after the glide. For the volume case it is 0.5 × 0.2 = 0.1.
        float settlesAt;
    };
    const Case cases[] = {
        {"stop", [](Mixer& m, VoiceId v) { m.stop(v); }, 0.0f},
        {"pause", [](Mixer& m, VoiceId v) { m.pause(v); }, 0.0f},
        {"volume", [](Mixer& m, VoiceId v) { m.setVolume(v, 0.2f); }, 0.1f},
        {"pan", [](Mixer& m, VoiceId v) { m.setPan(v, 1.0f); }, 0.0f}, // left channel goes quiet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mixer m;
        const VoiceId v = m.play(clip);
        render(m, 64);
        c.change(m, v);
        const auto out = render(m, 400);
        // The level just before the change, so a jump in the very first frame after it is caught
        // too.
        float prev = 0.5f;
        for (int f = 0; f < 400; ++f) {
            const float l = out[size_t(2 * f)];
            // A full drop from 0.5 to 0 spread evenly over the ramp sets the largest step; the
            // volume case falls by 0.4 and stays under it.
            ASSERT_LE(std::fabs(l - prev), 0.5f / Mixer::kRampFrames + 1e-5f) << "frame " << f;
            prev = l;
        }
        EXPECT_NEAR(out[798], c.settlesAt, 1e-6f);
    }
}

TEST(Mixer, PausedVoiceHoldsItsPlaceAndResumes) {
    const ClipPtr clip = rampClip(5000);
    Mixer m;
    const VoiceId v = m.play(clip, {.paused = true});
    EXPECT_TRUE(m.isPaused(v));
    EXPECT_FALSE(m.isPlaying(v));
    EXPECT_EQ(peakOf(render(m, 500)), 0.0f);
    EXPECT_EQ(m.time(v), 0.0f);
    m.resume(v);
    render(m, 1000);
    m.pause(v);
    render(m, 2000);
    const float held = m.time(v);
    // A pause fades out first and the position keeps moving while it does, hence the extra ramp
    // frames after the 1000.
    EXPECT_NEAR(held, float(1000 + Mixer::kRampFrames) / Mixer::kSampleRate, 2.0f / Mixer::kSampleRate);
    render(m, 2000);
    EXPECT_EQ(m.time(v), held);
    m.resume(v);
    EXPECT_TRUE(m.isPlaying(v));
    render(m, 100);
    EXPECT_GT(m.time(v), held);
}

TEST(Mixer, LoopSwitchedOffFinishesTheCurrentPass) {
    const ClipPtr clip = rampClip(1000);
    Mixer m;
    const VoiceId v = m.play(clip, {.loop = true});
    render(m, 1500); // halfway through the second pass
    m.setLoop(v, false);
    // 1500 frames leave the position at 500, so 500 remain: 499 here and the last one below.
    render(m, 499);
    EXPECT_TRUE(m.isPlaying(v));
    render(m, 1);
    EXPECT_FALSE(m.isPlaying(v));
}

TEST(Mixer, StereoClipKeepsItsChannels) {
    const auto clip = AudioClip::make("lr", 2, {0.1f, -0.3f, 0.2f, -0.4f});
    Mixer m;
    m.play(clip);
    const auto out = render(m, 3);
    EXPECT_FLOAT_EQ(out[0], 0.1f);
    EXPECT_FLOAT_EQ(out[1], -0.3f);
    EXPECT_FLOAT_EQ(out[2], 0.2f);
    EXPECT_FLOAT_EQ(out[3], -0.4f);
    EXPECT_EQ(out[4], 0.0f);
}

TEST(Mixer, LoudSumsBendBelowOne) {
    const ClipPtr clip = constantClip(1000, 0.6f);
    Mixer m;
    for (int i = 0; i < 2; ++i)
        m.play(clip);
    const auto out = render(m, 100);
    // Plain addition would give 1.2. The bounds ask for a level still loud yet under full scale.
    EXPECT_GT(out[0], 0.9f);
    EXPECT_LT(out[0], 1.0f);
}

// ------------------------------------------------------------------ device

struct ScopedEnv {
    // Sets an environment variable until the end of the scope. `name` is kept as a pointer and
    // must outlive the object. Declare it ahead of the device, which then closes before the old
    // value comes back.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old value is copied before setenv() can overwrite it; `m_had` tells a variable that
        // was unset from one set to nothing.
        if (const char* old = std::getenv(name)) m_old = old, m_had = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() { m_had ? setenv(m_name, m_old.c_str(), 1) : unsetenv(m_name); }
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

class AudioDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setCurrent(&log);
        log.setEchoLevel(LogLevel::Off);
    }
    // The log is a member, so it must stop being current before the fixture destroys it.
    void TearDown() override { Log::setCurrent(nullptr); }
    Log log;
};

TEST_F(AudioDeviceTest, DummyDriverPullsTheMixer) {
    ScopedEnv env("SDL_AUDIODRIVER", "dummy");
    // Declared before the device that pulls from it, so it is destroyed after that device.
    Mixer mixer;
    AudioDevice device(mixer);
    ASSERT_TRUE(device.isOpen());
    EXPECT_EQ(device.driver(), "dummy");
    const VoiceId v = mixer.play(constantClip(4800, 0.1f), {.loop = true});
    // The dummy driver consumes frames in real time; wait (generously) for it to start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mixer.time(v) == 0.0f && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(mixer.time(v), 0.0f);
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

TEST_F(AudioDeviceTest, MissingDriverWarnsOnceAndTheMixerStillWorks) {
    ScopedEnv env("SDL_AUDIODRIVER", "no_such_driver");
    Mixer mixer;
    {
        AudioDevice device(mixer);
        EXPECT_FALSE(device.isOpen());
        EXPECT_EQ(device.driver(), "");
    }
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    // Asking for no device is not a failure, so the warning count stays at the 1 from above.
    AudioDevice none(mixer, AudioDevice::Mode::None);
    EXPECT_FALSE(none.isOpen());
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    mixer.play(constantClip(100, 0.25f));
    EXPECT_FLOAT_EQ(render(mixer, 10)[0], 0.25f);
}

} // namespace
} // namespace fb
