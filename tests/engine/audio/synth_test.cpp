/*
 * Measures the clips that the synth functions render instead of comparing them with stored sound:
 * levels at both ends, peaks, power at one frequency, sign changes, and the bend across a loop's
 * seam. Note names turn into frequencies, and the same conversion gives the pitch that the power
 * measurement then looks for in the clip. Seeded sounds can be compared sample by sample, because
 * equal arguments must give equal clips.
 */
#include "engine/audio/synth.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace fb {
namespace {

using namespace synth;

float peakOf(const AudioClip& c) { return c.peak(); }

/// Power of `freq` in channel 0 over frames [from, from + n) (Goertzel).
double powerAt(const AudioClip& c, float freq, int from, int n) {
    // Runs a two-term recursion tuned to `freq` over the samples and takes the squared magnitude
    // from its last two states. The result is not divided by `n`, so compare only powers taken
    // over the same number of frames; the range is cut at the clip's end.
    const double w = 2.0 * M_PI * freq / kAudioSampleRate, k = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (int i = from; i < from + n && i < c.frames(); ++i) {
        const double s0 = c.sample(i) + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// Zero counts as positive, so -0.1, 0, 0.1 is one crossing. A steady tone gives about two per
// period.
int zeroCrossings(const AudioClip& c) {
    int n = 0;
    for (int i = 1; i < c.frames(); ++i)
        n += (c.sample(i - 1) < 0.0f) != (c.sample(i) < 0.0f);
    return n;
}

struct OneShot {
    std::string name;
    std::function<ClipPtr()> make;
};

std::vector<OneShot> oneShots() {
    std::vector<OneShot> v = {
        {"pop 0", [] { return pop(0.0f); }},
        {"pop 1", [] { return pop(1.0f, 7); }},
        {"click", [] { return click(); }},
        {"chime", [] { return chime(); }},
        {"thud", [] { return thud(); }},
        {"whoosh", [] { return whoosh(); }},
        {"applause", [] { return applause(); }},
        {"tone sine", [] { return tone(440.0f, 0.3f); }},
        {"tone square", [] { return tone(220.0f, 0.3f, Waveform::Square, 2.0f); }},
        {"tone saw", [] { return tone(3000.0f, 0.3f, Waveform::Saw, 0.9f); }},
        {"tone triangle", [] { return tone(110.0f, 0.3f, Waveform::Triangle); }},
        {"tone noise", [] { return tone(0.0f, 0.3f, Waveform::Noise); }},
        {"short flute", [] { return note("E5", Instrument::Flute, 0.2f); }},
    };
    for (Instrument i : {Instrument::Xylophone, Instrument::Marimba, Instrument::Flute, Instrument::Pluck,
                         Instrument::Kick, Instrument::Snare, Instrument::HiHat, Instrument::Tom})
        for (const char* n : {"C2", "A4", "C7"})
            v.push_back({std::string(toString(i)) + " " + n, [i, n] { return note(n, i); }});
    return v;
}

TEST(Synth, OneShotsStartAndEndAtZeroWithHeadroom) {
    for (const OneShot& s : oneShots()) {
        SCOPED_TRACE(s.name);
        const ClipPtr c = s.make();
        ASSERT_TRUE(c);
        EXPECT_FALSE(c->loopable());
        EXPECT_GT(c->length(), 0.02f);
        EXPECT_LT(c->length(), 5.0f);
        for (int ch = 0; ch < c->channels(); ++ch) {
            EXPECT_EQ(c->sample(0, ch), 0.0f);
            EXPECT_EQ(c->sample(c->frames() - 1, ch), 0.0f);
            // The fades are short: no jump on the way in or out either.
            EXPECT_LT(std::fabs(c->sample(1, ch)), 0.05f);
            EXPECT_LT(std::fabs(c->sample(c->frames() - 2, ch)), 0.05f);
        }
        EXPECT_LE(peakOf(*c), 0.8f + 1e-6f);
        EXPECT_GT(peakOf(*c), 0.2f) << "audible";
    }
}

TEST(Synth, FinishOneShotPeaksAtItsLevelAndFadesToZeroAtBothEnds) {
    // A negative constant shows that the peak is measured without its sign and that the sign
    // survives: -2 becomes -0.75.
    std::vector<float> s(4800, -2.0f); // 0.1 s of a loud constant
    finishOneShot(s, 0.75f, 0.01f);
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_EQ(s.back(), 0.0f);
    EXPECT_FLOAT_EQ(s[2400], -0.75f);           // the middle, at the peak asked for
    // At 48000 frames a second 2 ms is 96 frames, so frame 48 has half of -0.75. The fade out is
    // 480 frames, so 240 from the end has half as well.
    EXPECT_NEAR(s[48], -0.375f, 1e-5f);         // half way through the 2 ms fade in
    EXPECT_NEAR(s[4799 - 240], -0.375f, 1e-5f); // half way through the 10 ms fade out
    std::vector<float> silence(100, 0.0f), none;
    // Silence has no peak to scale by and an empty buffer has no ends to fade; both must be
    // accepted.
    finishOneShot(silence, 0.8f, 0.01f);
    finishOneShot(none, 0.8f, 0.01f);
    EXPECT_EQ(silence, std::vector<float>(100, 0.0f)); // silence stays silence
}

TEST(Synth, SameArgumentsSameSoundAndVariationChangesIt) {
    auto same = [](const ClipPtr& a, const ClipPtr& b) {
        return a->frames() == b->frames() &&
               std::equal(a->samples().begin(), a->samples().end(), b->samples().begin());
    };
    EXPECT_TRUE(same(pop(0.3f, 5), pop(0.3f, 5)));
    EXPECT_TRUE(same(ambience(Ambience::Fire, 2.0f, 3), ambience(Ambience::Fire, 2.0f, 3)));
    EXPECT_FALSE(same(pop(0.3f, 5), pop(0.3f, 6)));
    EXPECT_FALSE(same(applause(2.0f, 1), applause(2.0f, 2)));
    // Variation moves a pop from low to high.
    const ClipPtr low = pop(0.0f), high = pop(1.0f);
    // Crossings are divided by length because the two pops need not last equally long.
    EXPECT_GT(double(zeroCrossings(*high)) / high->length(),
              1.5 * double(zeroCrossings(*low)) / low->length());
}

TEST(Synth, NotesSoundAtTheirPitch) {
    struct Case {
        const char* name;
        Instrument instrument;
    };
    for (const Case c :
         {Case{"A4", Instrument::Xylophone}, Case{"C4", Instrument::Marimba}, Case{"F#5", Instrument::Flute},
          Case{"Bb3", Instrument::Pluck}, Case{"D3", Instrument::Tom}}) {
        SCOPED_TRACE(c.name);
        const ClipPtr clip = note(c.name, c.instrument);
        const float f = noteFrequency(c.name);
        // From 50 ms in, over 60 periods: fine enough to tell a semitone apart.
        const int from = 2400, n = int(60.0f * kAudioSampleRate / f);
        // For A4 the window is 6545 frames. Over 60 periods the resolution is about f / 60, or 1.7
        // %, while a semitone is about 6 %, so a neighbouring note falls well outside.
        const double at = powerAt(*clip, f, from, n);
        EXPECT_GT(at, 10.0 * powerAt(*clip, f * std::pow(2.0f, 1.0f / 12.0f), from, n));
        EXPECT_GT(at, 10.0 * powerAt(*clip, f / std::pow(2.0f, 1.0f / 12.0f), from, n));
    }
    const ClipPtr t = tone(1000.0f, 0.5f, Waveform::Square);
    EXPECT_GT(powerAt(*t, 1000.0f, 0, 24000), 100.0 * powerAt(*t, 2000.0f, 0, 24000)) << "odd harmonics only";
}

TEST(Synth, AmbiencesLoopWithoutASeam) {
    struct Case {
        Ambience kind;
        bool continuous; // a bed that never goes quiet, so a dip at the seam would be a fault
    };
    for (const Case c : {Case{Ambience::Rain, true}, Case{Ambience::Wind, true}, Case{Ambience::Fire, true},
                         Case{Ambience::Water, true}, Case{Ambience::Night, false},
                         Case{Ambience::Birds, false}, Case{Ambience::Typing, false}}) {
        SCOPED_TRACE(toString(c.kind));
        const ClipPtr clip = ambience(c.kind, 4.0f, 2);
        ASSERT_TRUE(clip->loopable());
        ASSERT_EQ(clip->channels(), 2);
        EXPECT_EQ(clip->frames(), 4 * kAudioSampleRate);
        EXPECT_LE(clip->peak(), 0.7f + 1e-6f);
        EXPECT_GT(clip->peak(), 0.3f);
        const int n = clip->frames();
        // Indexes wrap both ways, as a loop does: -1 gives n - 1 and n gives 0. This lets the
        // checks below walk straight across the seam.
        auto at = [&](int i, int ch) { return double(clip->sample((i % n + n) % n, ch)); };
        // Second difference: where a signal breaks, it spikes; where it runs on, it is like its neighbours.
        auto bend = [&](int i, int ch) { return at(i + 1, ch) - 2.0 * at(i, ch) + at(i - 1, ch); };
        for (int ch = 0; ch < 2; ++ch) {
            SCOPED_TRACE(ch);
            // These two are the only second differences that reach across the join: bend(0) uses n
            // - 1, 0, 1 and bend(n - 1) uses n - 2, n - 1, 0.
            const double seam = std::max(std::fabs(bend(0, ch)), std::fabs(bend(n - 1, ch)));
            double local = 0.0;
            const int window = kAudioSampleRate / 100; // 10 ms either side
            for (int i = -window; i < window; ++i)
                if (i != 0 && i != -1) local += bend(i, ch) * bend(i, ch);
            // Root mean square of the ordinary bends nearby. The window is 480 frames, so 960
            // values less the two at the seam leave the 958 divided by here.
            local = std::sqrt(local / (2 * window - 2));
            EXPECT_LE(seam, 4.0 * local + 1e-4) << "the loop breaks at its seam";

            if (c.continuous) {
                // A smooth fade at the loop point would pass the bend check, so the mean energy of
                // the 100 ms around the seam must also exceed 0.3 of the whole clip's mean.
                double energy = 0.0, seamEnergy = 0.0;
                for (int i = 0; i < n; ++i)
                    energy += at(i, ch) * at(i, ch);
                const int around = kAudioSampleRate / 20; // 50 ms either side
                for (int i = -around; i < around; ++i)
                    seamEnergy += at(i, ch) * at(i, ch);
                EXPECT_GT(seamEnergy / (2 * around), 0.3 * energy / n) << "no fade at the seam";
            }
        }
    }
}

TEST(Synth, NoteFrequency) {
    struct Case {
        const char* name;
        float hz;
    };
    // Octave numbers change at C: Cb4 lies a semitone under C4, and B#3 is C4 itself. The letter
    // may be lower case, and the minus in C-1 belongs to the octave.
    for (const Case c : {Case{"A4", 440.0f}, Case{"a4", 440.0f}, Case{"C4", 261.6256f}, Case{"A0", 27.5f},
                         Case{"C-1", 8.17580f}, Case{"G9", 12543.85f}, Case{"F#5", 739.9888f},
                         Case{"Bb3", 233.0819f}, Case{"Cb4", 246.9417f}, Case{"B#3", 261.6256f}}) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(noteFrequency(c.name), c.hz, c.hz * 1e-5f);
    }
}

TEST(Synth, BadNoteNamesAreLoggedErrors) {
    Log log;
    log.setEchoLevel(LogLevel::Off);
    Log::setCurrent(&log);
    // Each name must yield 0 Hz and one error that quotes it. Clearing the log every round keeps
    // the count per name.
    for (const char* bad : {"", "H4", "C", "C#", "4C", "C10", "C4x", "C##4", "Cb-2", "C-0", "E 4"}) {
        SCOPED_TRACE(bad);
        log.clear();
        EXPECT_EQ(noteFrequency(bad), 0.0f);
        EXPECT_EQ(log.count(LogLevel::Error), 1);
        EXPECT_TRUE(log.contains(std::string("'") + bad + "'"));
    }
    // The bad name comes out of note() as a null clip, so callers must check the result.
    EXPECT_EQ(note("X9", Instrument::Xylophone), nullptr);
    // The log is local and must not stay current after this scope.
    Log::setCurrent(nullptr);
}

} // namespace
} // namespace fb
