/*
 * Computes sound effects, instrument notes and ambience loops as float samples and wraps them in
 * AudioClips. One-shots fill a mono or interleaved stereo buffer and pass it through the
 * file-local finishOneShot, which fades and scales it; tone scales its own samples so that the
 * requested amplitude survives. Ambiences write into a Loop whose events wrap at the end, and are
 * scaled but not faded, since a fade would be heard at the seam. Each call seeds its own Rng, so
 * calls share no generator state. The order of draws is part of a sound: an extra draw shifts the
 * values that follow it.
 */
#include "engine/audio/synth.h"

#include "engine/core/log.h"
#include "engine/math/math.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace fb::synth {

namespace {

constexpr float kRate = float(kAudioSampleRate);
constexpr float kTwoPi = 2.0f * kPi;
// Both peaks lie below 0.9, where the mixer's soft limiter begins, so one such clip at unit volume
// and centre pan plays unbent.
constexpr float kOneShotPeak = 0.8f;
constexpr float kAmbiencePeak = 0.7f;

// Rounds to the nearest frame and returns at least 1, so zero or negative seconds still give a
// buffer with a frame in it and a divisor that is not zero. At 48 kHz, 0.001 s gives 48.
int framesOf(float seconds) { return std::max(1, int(std::lround(seconds * kRate))); }

// Small deterministic generator (splitmix64); the standard distributions are
// not the same on every library, this is.
class Rng {
  public:
    // The added constant keeps seed 0 from starting at an all-zero state. Unsigned overflow wraps
    // by definition and is intended here.
    explicit Rng(uint64_t seed) : m_s(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    // The state only ever steps by an odd constant, so it visits all 2^64 values before repeating;
    // the shifts and multiplies scramble a copy and never feed back into it.
    uint64_t next() {
        uint64_t z = (m_s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 24 bits, as many as a float holds exactly, so the largest result is
    // 16777215/16777216 and rounding can't turn it into 1. Code such as 1 + int(uniform() * 6)
    // relies on that to stay within 1 to 6.
    float uniform() { return float(next() >> 40) * (1.0f / 16777216.0f); } // [0, 1)
    float range(float a, float b) { return a + (b - a) * uniform(); }
    float bipolar() { return uniform() * 2.0f - 1.0f; }
    /// Log-uniform in [a, b]: as many low octaves as high ones.
    float logRange(float a, float b) { return a * std::pow(b / a, uniform()); }

  private:
    uint64_t m_s;
};

// 32-bit FNV-1a. The cast to uint8_t makes bytes above 127 hash alike whether char is signed or
// not.
uint32_t hashName(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s)
        h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

// Topology-preserving state-variable filter: stable while its cutoff moves.
class Svf {
  public:
    // Computes coefficients only and leaves the filter's memory alone, so the cutoff can change in
    // mid-sound without a restart. The clamp stays below half the sample rate, where the tangent
    // goes to infinity; at a quarter of the rate, 12000 Hz for 48 kHz, m_g is 1. Until set has
    // run, low and band stay at 0.
    void set(float cutoff, float q) {
        m_g = std::tan(kPi * clamp(cutoff, 10.0f, kRate * 0.49f) / kRate);
        m_k = 1.0f / std::max(q, 0.05f);
        m_a1 = 1.0f / (1.0f + m_g * (m_g + m_k));
        m_a2 = m_g * m_a1;
        m_a3 = m_g * m_a2;
    }
    // Advances the filter by exactly one sample. Both integrators are solved together from the
    // input and their stored states, so there is no one-sample delay in the feedback. The three
    // outputs belong to the same sample and obey low + m_k * band + high = x.
    void tick(float x) {
        const float v3 = x - m_ic2;
        const float v1 = m_a1 * m_ic1 + m_a2 * v3;
        const float v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
        m_ic1 = 2.0f * v1 - m_ic1;
        m_ic2 = 2.0f * v2 - m_ic2;
        low = v2;
        band = v1;
        high = x - m_k * v1 - v2;
    }
    float low = 0, band = 0, high = 0;

  private:
    float m_g = 0, m_k = 1, m_a1 = 0, m_a2 = 0, m_a3 = 0, m_ic1 = 0, m_ic2 = 0;
};

// The comma runs tick first and then reads the output. Each of these three helpers advances the
// filter, so calling two of them on one Svf for the same sample would step it twice; tick once and
// read the members instead.
float lowpass(Svf& f, float x) { return f.tick(x), f.low; }
float bandpass(Svf& f, float x) { return f.tick(x), f.band; }
float highpass(Svf& f, float x) { return f.tick(x), f.high; }

/// Exponential decay with time constant `tau` seconds.
float decay(float t, float tau) { return std::exp(-t / tau); }

void applyFades(std::vector<float>& s, int channels, int fadeIn, int fadeOut) {
    const int frames = int(s.size()) / channels;
    // Limiting each fade to half the buffer keeps the two from overlapping: 100 frames with fades
    // of 48 and 480 get 48 and 50. With a single frame both become 0 and neither loop runs, so
    // nothing is divided by zero.
    fadeIn = std::min(fadeIn, frames / 2);
    fadeOut = std::min(fadeOut, frames / 2);
    for (int i = 0; i < fadeIn; ++i) {
        const float w = 0.5f - 0.5f * std::cos(kPi * float(i) / float(fadeIn));
        for (int c = 0; c < channels; ++c)
            s[size_t(i * channels + c)] *= w;
    }
    for (int i = 0; i < fadeOut; ++i) {
        const float w = 0.5f - 0.5f * std::cos(kPi * float(i) / float(fadeOut)); // 0 on the last frame
        for (int c = 0; c < channels; ++c)
            s[size_t((frames - 1 - i) * channels + c)] *= w;
    }
}

void normalize(std::vector<float>& s, float peak) {
    float p = 0.0f;
    for (float v : s)
        p = std::max(p, std::fabs(v));
    // A silent buffer has no peak to scale from and stays as it is, which avoids a division by
    // zero.
    if (p <= 0.0f) return;
    const float g = peak / p;
    for (float& v : s)
        v *= g;
}

/// Fades both ends to zero and scales the peak to `peak`.
ClipPtr finishOneShot(std::string name, std::vector<float> s, int channels = 1, float peak = kOneShotPeak,
                      float fadeInSeconds = 0.001f, float fadeOutSeconds = 0.01f) {
    // The fades come first because they can lower the loudest sample, often one in the attack.
    // Scaling before them would leave the finished clip quieter than `peak`.
    applyFades(s, channels, framesOf(fadeInSeconds), framesOf(fadeOutSeconds));
    normalize(s, peak);
    return AudioClip::make(std::move(name), channels, std::move(s), false);
}

// PolyBLEP residual for band-limited steps; `t` is the phase in [0, 1), `dt` its step.
float polyBlep(float t, float dt) {
    // Just after the wrap the correction runs from -1 at t = 0 up to 0 at t = dt; just before the
    // wrap it runs from 0 up to 1. Elsewhere it is 0. With dt = 0 neither branch is taken, so the
    // divisions never see a zero step.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float squareAt(float phase, float dt) {
    // The wave jumps up at phase 0 and down at phase 0.5, so one residual is added and the other,
    // shifted by half a cycle, is subtracted. At phase 0 this gives 1 - 1 = 0, the middle of the
    // jump, rather than a hard step that would alias.
    float v = phase < 0.5f ? 1.0f : -1.0f;
    v += polyBlep(phase, dt);
    v -= polyBlep(std::fmod(phase + 0.5f, 1.0f), dt);
    return v;
}

// ------------------------------------------------------------------ bars and strings

struct Partial {
    // The ratio multiplies the note's base frequency, the amplitude is relative to the other
    // partials, and tau is the decay constant in seconds.
    float ratio, amplitude, tau;
};

/// Sum of decaying partials with a soft mallet or hammer attack.
std::vector<float> struck(float f0, int frames, std::initializer_list<Partial> partials, float attack,
                          float malletNoise, float malletCutoff, uint32_t seed) {
    std::vector<float> s(size_t(frames), 0.0f);
    for (const Partial& p : partials) {
        const float f = f0 * p.ratio;
        // Drops partials close to half the sample rate, which would fold back as wrong pitches: at
        // 48 kHz the limit is 21600 Hz, so a 4000 Hz note loses its 6.6 partial at 26400 Hz. The
        // loop continues rather than breaks, as the list need not be sorted.
        if (f >= kRate * 0.45f) continue;
        const float w = kTwoPi * f / kRate;
        for (int i = 0; i < frames; ++i) {
            const float t = float(i) / kRate;
            s[size_t(i)] += p.amplitude * decay(t, p.tau) * std::sin(w * float(i));
        }
    }
    // A linear ramp over the partials alone. The bound by `frames` covers notes shorter than their
    // attack.
    const int a = framesOf(attack);
    for (int i = 0; i < std::min(a, frames); ++i)
        s[size_t(i)] *= float(i) / float(a);
    // The noise is added after the ramp so that the strike sounds from the start instead of being
    // faded in with the tone. With malletNoise at 0, as chime passes it, the cutoff and the seed
    // go unused.
    if (malletNoise > 0.0f) {
        Rng rng(seed);
        Svf lp;
        lp.set(malletCutoff, 0.7f);
        // 12 ms is six of the noise's 2 ms time constants, by which point it has fallen to about
        // 0.25 percent.
        const int n = std::min(frames, framesOf(0.012f));
        for (int i = 0; i < n; ++i)
            s[size_t(i)] += malletNoise * decay(float(i) / kRate, 0.002f) * lowpass(lp, rng.bipolar());
    }
    return s;
}

std::vector<float> pianoPluck(float f0, int frames) {
    std::vector<float> s(size_t(frames), 0.0f);
    // Higher notes die sooner, by the square root of their pitch: 1.1 s at 261.6 Hz, 0.55 s two
    // octaves up at 1046.4 Hz.
    const float tau1 = 1.1f * std::pow(261.6f / f0, 0.5f);
    const float inharm = 0.0004f;
    for (int strand = 0; strand < 2; ++strand) {
        // The small offset makes the pair beat slowly. At 440 Hz the second runs 0.31 Hz higher,
        // so the beat takes a little over 3 s.
        const float detune = strand == 0 ? 1.0f : 1.0007f; // two strings a hair apart
        for (int n = 1; n <= 14; ++n) {
            // Stiffness stretches the upper partials: for n = 10 the root is sqrt(1.04), so the
            // tenth sits about 2 percent above ten times the base.
            const float fn = f0 * detune * float(n) * std::sqrt(1.0f + inharm * float(n * n));
            // fn grows with n, so once one partial is too high the rest are too and the loop can
            // end.
            if (fn >= kRate * 0.45f) break;
            // Hammer strikes an eighth along the string: weakens partials near multiples of 8.
            const float amp = std::fabs(std::sin(float(n) * kPi * 0.125f)) / float(n);
            // Upper partials fade faster, so the tone darkens as it rings: the fifth lasts 1 / 2.8
            // as long as the first.
            const float tau = tau1 / (1.0f + 0.45f * float(n - 1));
            const float w = kTwoPi * fn / kRate;
            for (int i = 0; i < frames; ++i)
                s[size_t(i)] += amp * decay(float(i) / kRate, tau) * std::sin(w * float(i));
        }
    }
    const int a = framesOf(0.003f);
    for (int i = 0; i < std::min(a, frames); ++i)
        s[size_t(i)] *= float(i) / float(a);
    return s;
}

std::vector<float> flute(float f0, int frames, uint32_t seed) {
    std::vector<float> s(size_t(frames), 0.0f);
    Rng rng(seed);
    Svf breath;
    // Centres the breath noise an octave above the note, so it follows the pitch being played.
    breath.set(f0 * 2.0f, 1.2f);
    const float attack = 0.06f, release = 0.12f;
    const float total = float(frames) / kRate;
    double phase = 0.0;
    for (int i = 0; i < frames; ++i) {
        const float t = float(i) / kRate;
        // Vibrato eases in after the attack.
        const float vib = 1.0f + 0.004f * clamp01((t - 0.2f) / 0.3f) * std::sin(kTwoPi * 5.2f * t);
        // Vibrato changes the frequency from sample to sample, so the phase has to be summed step
        // by step; multiplying the current frequency by t would make the pitch swing wider as the
        // note goes on.
        phase += double(f0 * vib / kRate);
        // Dropping whole cycles before the cast to float keeps precision on long notes. The
        // overtones below use whole multiples of p, so they don't jump when it wraps.
        const float p = float(phase - std::floor(phase)) * kTwoPi;
        // The lower of the two ramps wins, so a note shorter than 0.18 s never reaches full level.
        // At 0.09 s they cross at t = 0.03 with 0.5, which the smoothing on the next line leaves
        // at 0.5; normalizing makes up the loss later.
        float env = std::min(clamp01(t / attack), clamp01((total - t) / release));
        env = env * env * (3.0f - 2.0f * env);
        const float chiff = 0.35f * decay(t, 0.03f); // breath burst at the start of the note
        const float tonal = std::sin(p) + 0.22f * std::sin(2.0f * p) + 0.08f * std::sin(3.0f * p);
        s[size_t(i)] = env * (tonal + (0.08f + chiff) * bandpass(breath, rng.bipolar()));
    }
    return s;
}

// ------------------------------------------------------------------ drums

std::vector<float> kick(float f, int frames, uint32_t seed) {
    std::vector<float> s(static_cast<size_t>(frames));
    Rng rng(seed);
    Svf lp;
    lp.set(4000.0f, 0.7f);
    double phase = 0.0;
    for (int i = 0; i < frames; ++i) {
        const float t = float(i) / kRate;
        // The pitch drops from 3.2 f to f with a 30 ms time constant. For f = 55 it starts at 176
        // Hz and is near 100 Hz after 30 ms.
        const float freq = f + 2.2f * f * decay(t, 0.03f);
        phase += double(freq / kRate);
        const float body = std::sin(float(phase) * kTwoPi) * decay(t, 0.16f);
        const float clickPart = 0.3f * decay(t, 0.002f) * lowpass(lp, rng.bipolar());
        // tanh thickens and flattens the body only; the click is added outside it so its edge
        // stays sharp. The sum may pass 1, which finishOneShot scales back.
        s[size_t(i)] = std::tanh(1.4f * body) + clickPart;
    }
    return s;
}

std::vector<float> snare(float f, int frames, uint32_t seed) {
    std::vector<float> s(static_cast<size_t>(frames));
    Rng rng(seed);
    Svf hp, lp;
    hp.set(1200.0f, 0.7f);
    lp.set(9000.0f, 0.7f);
    for (int i = 0; i < frames; ++i) {
        const float t = float(i) / kRate;
        // Two sines, at f and 1.6 f, stand for the drum's shell. They fade faster than the noise
        // below, so the tail is nearly all wires.
        const float shell =
            0.55f * decay(t, 0.05f) * (std::sin(kTwoPi * f * t) + 0.4f * std::sin(kTwoPi * f * 1.6f * t));
        // High-pass then low-pass leaves noise between roughly 1200 and 9000 Hz. Each filter is
        // ticked once per sample, as its state requires.
        const float wires = 0.8f * decay(t, 0.085f) * lowpass(lp, highpass(hp, rng.bipolar()));
        s[size_t(i)] = shell + wires;
    }
    return s;
}

std::vector<float> hihat(int frames, uint32_t seed) {
    // Six detuned square waves make the metallic cluster; filters keep its top.
    static constexpr float kRatios[6] = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
    // There is no pitch parameter: the oscillators are fixed, so in note a hi-hat's name affects
    // only its seed and its label.
    std::vector<float> s(static_cast<size_t>(frames));
    Rng rng(seed);
    Svf bp, hp;
    bp.set(10000.0f, 1.0f);
    hp.set(7000.0f, 0.7f);
    float phases[6] = {};
    for (int i = 0; i < frames; ++i) {
        const float t = float(i) / kRate;
        float metal = 0.0f;
        for (int k = 0; k < 6; ++k) {
            // The factor 1.7 lifts the whole cluster, to about 349 Hz for the lowest wave and 1360
            // Hz for the highest. Each dt is far below 1, so one subtraction is enough to wrap the
            // phase.
            const float dt = kRatios[k] * 1.7f / kRate;
            phases[k] += dt;
            if (phases[k] >= 1.0f) phases[k] -= 1.0f;
            metal += squareAt(phases[k], dt);
        }
        const float x = metal / 6.0f + 0.5f * rng.bipolar();
        s[size_t(i)] = decay(t, 0.035f) * highpass(hp, bandpass(bp, x));
    }
    return s;
}

std::vector<float> tom(float f, int frames, uint32_t seed) {
    std::vector<float> s(static_cast<size_t>(frames));
    Rng rng(seed);
    Svf lp;
    lp.set(2500.0f, 0.7f);
    double phase = 0.0;
    for (int i = 0; i < frames; ++i) {
        const float t = float(i) / kRate;
        // Starts 30 percent sharp and settles on f: a 110 Hz tom begins at 143 Hz.
        const float freq = f * (1.0f + 0.3f * decay(t, 0.025f));
        phase += double(freq / kRate);
        const float body = std::sin(float(phase) * kTwoPi) * decay(t, 0.2f);
        s[size_t(i)] = body + 0.25f * decay(t, 0.015f) * lowpass(lp, rng.bipolar());
    }
    return s;
}

// ------------------------------------------------------------------ loops

/// A stereo buffer that is periodic in its length: writes wrap round.
struct Loop {
    explicit Loop(int frames_) : frames(frames_), left(size_t(frames_), 0.0f), right(size_t(frames_), 0.0f) {}
    // Must be above zero, because event takes remainders by it and lfo divides by it. ambience
    // passes at least one second's worth.
    int frames;
    std::vector<float> left, right;

    /// Adds one event of `n` frames from `at`, wrapping, with equal-power pan.
    template <class F> void event(int at, int n, float pan, F&& sampleAt) {
        // Maps pan -1 … 1 to an angle from 0 to a quarter turn. The factor of root two gives both
        // sides a gain of 1 at the centre and 1.41 on one side at the extremes, so the sum of the
        // squared gains stays at 2.
        const float a = (clamp(pan, -1.0f, 1.0f) + 1.0f) * kPi * 0.25f;
        const float gl = std::cos(a) * 1.41421356f, gr = std::sin(a) * 1.41421356f;
        // The start may be negative or past the end: with 48000 frames, -100 becomes 47900. The
        // second remainder is needed because % keeps the sign of a negative operand.
        at = (at % frames + frames) % frames;
        for (int k = 0; k < n; ++k) {
            // Runs once per frame with k rising from 0. Callers depend on that, as their lambdas
            // carry filter state, noise generators and running phases from one call to the next.
            const float v = sampleAt(k, float(k) / kRate);
            const size_t i = size_t((at + k) % frames);
            left[i] += v * gl;
            right[i] += v * gr;
        }
    }
    /// Sine of `cycles` whole cycles over the loop: a modulator that joins at the seam.
    float lfo(int i, int cycles, float phase) const {
        return std::sin(kTwoPi * float(cycles) * float(i) / float(frames) + phase);
    }
};

/// White noise of `frames` samples, read as a circle.
std::vector<float> noiseRing(int frames, Rng& rng) {
    std::vector<float> n(static_cast<size_t>(frames));
    for (float& v : n)
        v = rng.bipolar();
    return n;
}

/// Runs `step(i, x)` (a filter with state) round the ring twice and keeps the
/// second lap, so the output is periodic in the ring's length.
template <class Step> std::vector<float> circular(const std::vector<float>& ring, Step&& step) {
    const int n = int(ring.size());
    std::vector<float> out(static_cast<size_t>(n));
    // The first lap only brings the filter to the state it would have on arriving from the end of
    // the ring. `step` therefore runs twice for each i, and anything in it besides filter state
    // should depend on i and x alone; a random draw inside would make the laps differ and spoil
    // the join.
    for (int lap = 0; lap < 2; ++lap)
        for (int i = 0; i < n; ++i) {
            const float y = step(i, ring[size_t(i)]);
            if (lap == 1) out[size_t(i)] = y;
        }
    return out;
}

void addBed(Loop& loop, const std::vector<float>& l, const std::vector<float>& r, float gain) {
    // Adds to what the loop already holds, where the other ambiences replace the channel. Both
    // inputs need at least loop.frames samples.
    for (int i = 0; i < loop.frames; ++i) {
        loop.left[size_t(i)] += gain * l[size_t(i)];
        loop.right[size_t(i)] += gain * r[size_t(i)];
    }
}

/// A decaying sine whose pitch rises: the sound of an air bubble in water.
float bubbleAt(float t, float f0, float tau, float rise) {
    // The phase is the integral of a frequency f0 * (1 + rise * t), so `rise` is a relative change
    // per second: f0 = 1000 with rise = 100 reaches 1100 Hz after 1 ms.
    const float phase = kTwoPi * f0 * (t + 0.5f * rise * t * t);
    // The 0.5 ms ramp, 24 frames at 48 kHz, softens each onset here, since ambience applies no
    // fades afterwards.
    return std::sin(phase) * decay(t, tau) * clamp01(t / 0.0005f);
}

void rain(Loop& loop, Rng& rng) {
    for (int ch = 0; ch < 2; ++ch) {
        // Separate noise for each ear leaves the two channels unrelated, which makes the rain
        // sound wide instead of sitting in the centre.
        auto ring = noiseRing(loop.frames, rng);
        Svf hp, lp;
        hp.set(500.0f, 0.6f);
        lp.set(6500.0f, 0.6f);
        const float ph = rng.range(0.0f, kTwoPi);
        auto bed = circular(ring, [&](int i, float x) {
            // The level swells between 0.7 and 1.0, three times per loop.
            return (0.85f + 0.15f * loop.lfo(i, 3, ph)) * lowpass(lp, highpass(hp, x));
        });
        (ch == 0 ? loop.left : loop.right) = std::move(bed);
    }
    // Scales the steady bed alone. It has to come after the channels are assigned and before the
    // drops are added, or the drops would be overwritten or turned down too.
    for (float& v : loop.left)
        v *= 0.22f;
    for (float& v : loop.right)
        v *= 0.22f;
    const float seconds = float(loop.frames) / kRate;
    // Fine drops on leaves and the ground, and fewer heavier ones.
    const int fine = int(140.0f * seconds), heavy = int(9.0f * seconds);
    // The first `fine` passes make light drops and the rest heavy ones: a 10 s loop gets 1400 and
    // 90.
    for (int k = 0; k < fine + heavy; ++k) {
        const bool big = k >= fine;
        const float f0 = big ? rng.logRange(500.0f, 1300.0f) : rng.logRange(1800.0f, 5500.0f);
        const float tau = big ? rng.range(0.008f, 0.02f) : rng.range(0.002f, 0.006f);
        // Squaring the random value makes loud drops rare; a draw of 0.5 gives a quarter of the
        // full level.
        const float amp = (big ? 0.35f : 0.12f) * std::pow(rng.uniform(), 2.0f);
        const float rise = f0 * rng.range(0.5f, 2.0f);
        loop.event(int(rng.uniform() * float(loop.frames)), framesOf(tau * 6.0f), rng.bipolar() * 0.9f,
                   [&](int, float t) { return amp * bubbleAt(t, f0, tau, rise); });
    }
}

void wind(Loop& loop, Rng& rng) {
    // Drawn once, outside the channel loop, so that both ears share the same gusts.
    const float gustPhase[3] = {rng.range(0.0f, kTwoPi), rng.range(0.0f, kTwoPi), rng.range(0.0f, kTwoPi)};
    for (int ch = 0; ch < 2; ++ch) {
        auto ring = noiseRing(loop.frames, rng);
        Svf body, rumble;
        rumble.set(140.0f, 0.7f);
        // In radians of each modulator. On a 10 s loop the slowest gust reaches the right channel
        // nearly 1 s sooner.
        const float offset = ch * 0.6f; // the two ears hear the gusts a little apart
        auto out = circular(ring, [&](int i, float x) {
            // The weights make gust run from 0 to 1: 0.5 plus or minus 0.25, 0.15 and 0.1. One
            // value drives loudness, cutoff and resonance together.
            const float gust = 0.5f + 0.25f * loop.lfo(i, 1, gustPhase[0] + offset) +
                               0.15f * loop.lfo(i, 2, gustPhase[1] + offset) +
                               0.1f * loop.lfo(i, 5, gustPhase[2] - offset);
            // The centre moves from 220 Hz at gust 0 to about 1011 Hz at gust 1. Updating every 32
            // samples saves a pow and a tan on the rest, and since it hits i = 0 the filter is set
            // before its first tick on either lap.
            if (i % 32 == 0) body.set(220.0f * std::pow(2.0f, 2.2f * gust), 0.8f + 2.2f * gust);
            return (0.25f + gust) * bandpass(body, x) + 0.5f * lowpass(rumble, x);
        });
        (ch == 0 ? loop.left : loop.right) = std::move(out);
    }
}

void fire(Loop& loop, Rng& rng) {
    const float ph = rng.range(0.0f, kTwoPi);
    for (int ch = 0; ch < 2; ++ch) {
        auto ring = noiseRing(loop.frames, rng);
        Svf roar, hiss;
        roar.set(180.0f, 0.7f);
        hiss.set(3500.0f, 0.7f);
        auto out = circular(ring, [&](int i, float x) {
            // Flicker stays between 0.6 and 1.0. The cycle counts 7 and 13 share no factor, so the
            // combined pattern repeats only once per loop.
            const float flicker = 0.8f + 0.12f * loop.lfo(i, 7, ph + ch) + 0.08f * loop.lfo(i, 13, ph * 2.0f);
            return flicker * (1.3f * lowpass(roar, x) + 0.035f * highpass(hiss, x));
        });
        (ch == 0 ? loop.left : loop.right) = std::move(out);
    }
    const float seconds = float(loop.frames) / kRate;
    // Crackles come in little clusters; a few louder pops with some body.
    const int clusters = int(7.0f * seconds);
    for (int c = 0; c < clusters; ++c) {
        const int at = int(rng.uniform() * float(loop.frames));
        // One to six crackles per cluster.
        const int n = 1 + int(rng.uniform() * 6.0f);
        for (int k = 0; k < n; ++k) {
            const float amp = 0.6f * std::pow(rng.uniform(), 1.5f);
            const float tau = rng.range(0.0004f, 0.0015f);
            const float f0 = rng.logRange(1500.0f, 6000.0f);
            // Each crackle gets its own generator, so it takes a single draw from rng however many
            // frames it lasts; changing its length leaves the later random choices alone.
            Rng noise(rng.next());
            // Crackles scatter over 0.12 s from the cluster's start and may run past the loop's
            // end, where event wraps them to the beginning.
            loop.event(at + int(rng.range(0.0f, 0.12f) * kRate), framesOf(tau * 8.0f), rng.bipolar() * 0.7f,
                       [&](int, float t) {
                           return amp * decay(t, tau) * (0.6f * noise.bipolar() + std::sin(kTwoPi * f0 * t));
                       });
        }
    }
    // The added 1 guarantees a pop even in the shortest loop: 1 s gives 1, 10 s gives 9.
    const int pops = int(0.8f * seconds) + 1;
    for (int k = 0; k < pops; ++k) {
        const float f0 = rng.logRange(500.0f, 1200.0f);
        Rng noise(rng.next());
        loop.event(int(rng.uniform() * float(loop.frames)), framesOf(0.05f), rng.bipolar() * 0.5f,
                   [&](int, float t) {
                       return 0.7f * decay(t, 0.006f) * (std::sin(kTwoPi * f0 * t) + 0.7f * noise.bipolar());
                   });
    }
}

void water(Loop& loop, Rng& rng) {
    const float ph = rng.range(0.0f, kTwoPi);
    for (int ch = 0; ch < 2; ++ch) {
        auto ring = noiseRing(loop.frames, rng);
        Svf band;
        auto out = circular(ring, [&](int i, float x) {
            const float m = loop.lfo(i, 11, ph + ch) * 0.5f + loop.lfo(i, 17, ph * 1.7f - ch) * 0.5f;
            // m lies in -1 … 1, so the band drifts between about 594 and 1364 Hz. As in wind, i =
            // 0 sets the filter before its first tick.
            if (i % 32 == 0) band.set(900.0f * std::pow(2.0f, 0.6f * m), 0.9f);
            return (0.7f + 0.3f * m) * bandpass(band, x);
        });
        (ch == 0 ? loop.left : loop.right) = std::move(out);
    }
    // Halves the steady stream only; the bubbles below are added at their own level.
    for (float& v : loop.left)
        v *= 0.5f;
    for (float& v : loop.right)
        v *= 0.5f;
    const int bubbles = int(160.0f * float(loop.frames) / kRate);
    for (int k = 0; k < bubbles; ++k) {
        const float f0 = rng.logRange(350.0f, 2200.0f);
        // Low bubbles ring longer: the root is 1.41 at 350 Hz and 0.71 at 1400 Hz.
        const float tau = rng.range(0.004f, 0.018f) * std::sqrt(700.0f / f0);
        const float amp = 0.18f * std::pow(rng.uniform(), 1.5f);
        const float rise = f0 * rng.range(1.0f, 4.0f);
        loop.event(int(rng.uniform() * float(loop.frames)), framesOf(tau * 6.0f), rng.bipolar() * 0.8f,
                   [&](int, float t) { return amp * bubbleAt(t, f0, tau, rise); });
    }
}

void night(Loop& loop, Rng& rng) {
    {
        auto l = noiseRing(loop.frames, rng), r = noiseRing(loop.frames, rng);
        Svf fl, fr;
        fl.set(300.0f, 0.7f);
        fr.set(300.0f, 0.7f);
        addBed(loop, circular(l, [&](int, float x) { return lowpass(fl, x); }),
               circular(r, [&](int, float x) { return lowpass(fr, x); }), 0.08f);
    }
    // Crickets: each repeats a chirp of a few quick pulses on its own carrier.
    struct Cricket {
        // Carrier in Hz, period in seconds between chirps.
        float carrier, period, pan, gain;
        int pulses;
    };
    // A braced list is evaluated left to right, so reordering entries or fields changes which
    // random values each cricket receives.
    const Cricket crickets[3] = {
        {rng.range(4300.0f, 4700.0f), rng.range(0.5f, 0.65f), -0.6f, 0.35f, 4},
        {rng.range(4800.0f, 5200.0f), rng.range(0.7f, 0.85f), 0.55f, 0.28f, 3},
        {rng.range(3900.0f, 4200.0f), rng.range(0.9f, 1.1f), 0.1f, 0.12f, 5},
    };
    for (const Cricket& c : crickets) {
        // Rounds to a whole number of chirps and then stretches the period to fit, so the rhythm
        // carries across the seam. A 10 s loop with a period of 0.6 s gets 17 chirps, 0.588 s
        // apart.
        const int chirps = std::max(1, int(std::lround(float(loop.frames) / kRate / c.period)));
        const float period = float(loop.frames) / float(chirps); // whole chirps per loop
        const float start = rng.uniform() * period;
        for (int k = 0; k < chirps; ++k) {
            // Up to 30 ms early or late, in frames. With a small `start` the first chirp can land
            // before 0, which event wraps to the loop's end.
            const float jitter = rng.range(-0.03f, 0.03f) * kRate;
            const float gain = c.gain * rng.range(0.8f, 1.0f);
            for (int p = 0; p < c.pulses; ++p)
                loop.event(int(start + float(k) * period + jitter + float(p) * 0.021f * kRate),
                           framesOf(0.014f), c.pan, [&](int, float t) {
                               // The squared half sine is zero at both ends of the 14 ms pulse.
                               // This 0.014 must match the length given to framesOf above, or the
                               // pulse would be cut off or swell a second time. Pulses start 21 ms
                               // apart, leaving 7 ms of silence.
                               const float env = std::sin(kPi * t / 0.014f);
                               return gain * env * env * std::sin(kTwoPi * c.carrier * t);
                           });
        }
    }
}

void birds(Loop& loop, Rng& rng) {
    {
        auto l = noiseRing(loop.frames, rng), r = noiseRing(loop.frames, rng);
        Svf fl, fr;
        fl.set(1200.0f, 0.5f);
        fr.set(1200.0f, 0.5f);
        addBed(loop, circular(l, [&](int, float x) { return bandpass(fl, x); }),
               circular(r, [&](int, float x) { return bandpass(fr, x); }), 0.04f);
    }
    const float seconds = float(loop.frames) / kRate;
    for (int bird = 0; bird < 3; ++bird) {
        // Spreads the birds near -0.7, 0 and 0.7, each moved by up to 0.15.
        const float pan = -0.7f + 0.7f * float(bird) + rng.range(-0.15f, 0.15f);
        const float pitch = rng.range(3200.0f, 4800.0f);
        const float gain = rng.range(0.25f, 0.4f);
        float t = rng.range(0.0f, 1.5f);
        // Only the start of a phrase is checked against the length; chirps that run beyond it wrap
        // to the beginning.
        while (t < seconds) {
            // A phrase of quick chirps, each a little arc in pitch.
            const int chirps = 3 + int(rng.uniform() * 6.0f);
            for (int k = 0; k < chirps; ++k) {
                const float d = rng.range(0.04f, 0.09f);
                const float f0 = pitch * rng.range(0.85f, 1.15f);
                const float sweep = rng.range(-0.45f, 0.3f) * f0;
                const float g = gain * rng.range(0.6f, 1.0f);
                // Starts afresh for every chirp and is advanced inside the lambda, which works
                // because event calls it in frame order.
                double phase = 0.0;
                loop.event(int(t * kRate), framesOf(d), pan, [&](int, float u) {
                    const float x = u / d;
                    // A straight sweep plus an arch that is zero at both ends. With f0 = 4000 and
                    // sweep = -1000 the chirp starts at 4000 Hz, passes 4300 in the middle and
                    // ends at 3000.
                    const float f = f0 + sweep * x + 0.2f * f0 * std::sin(kPi * x);
                    phase += double(f / kRate);
                    const float env = std::sin(kPi * x);
                    const float p = float(phase - std::floor(phase)) * kTwoPi;
                    return g * env * env * (std::sin(p) + 0.15f * std::sin(2.0f * p));
                });
                t += d + rng.range(0.04f, 0.11f);
            }
            t += rng.range(1.0f, 3.5f);
        }
    }
}

void typing(Loop& loop, Rng& rng) {
    const float seconds = float(loop.frames) / kRate;
    // Adds one key stroke at `at` seconds. A space is lower and rings longer than a letter, and
    // the release is a quieter second event 60 to 90 ms after the press.
    auto key = [&](float at, bool space, float pan) {
        const float body = space ? rng.range(450.0f, 650.0f) : rng.range(1300.0f, 2200.0f);
        const float amp = rng.range(0.55f, 1.0f);
        for (int part = 0; part < 2; ++part) { // press, then the softer release
            const float when = at + (part ? rng.range(0.06f, 0.09f) : 0.0f);
            const float g = amp * (part ? 0.35f : 1.0f);
            Rng noise(rng.next());
            Svf bp;
            bp.set(rng.range(2500.0f, 4000.0f), 1.5f);
            const float tau = space ? 0.012f : 0.006f;
            loop.event(int(when * kRate), framesOf(0.04f), pan, [&](int, float t) {
                return g * (0.8f * decay(t, 0.0015f) * bandpass(bp, noise.bipolar()) +
                            0.35f * decay(t, tau) * std::sin(kTwoPi * body * t));
            });
        }
    };
    float t = 0.1f; // the seam falls in a gap between keys
    // The 0.15 s margin keeps strokes off the seam: a release comes at most 0.09 s after its press
    // and lasts 0.04 s, 0.13 s in all. Raising either number means raising the margin in all three
    // checks.
    while (t < seconds - 0.15f) {
        const int letters = 2 + int(rng.uniform() * 7.0f);
        for (int k = 0; k < letters && t < seconds - 0.15f; ++k) {
            key(t, false, rng.range(-0.35f, 0.35f));
            t += rng.range(0.08f, 0.16f);
        }
        // The word may have ended because time ran out, in which case a space would fall inside
        // the margin.
        if (t >= seconds - 0.15f) break;
        key(t, true, 0.0f);
        t += rng.range(0.14f, 0.24f);
        if (rng.uniform() < 0.15f) t += rng.range(0.4f, 1.0f); // a pause to think
    }
}

} // namespace

// ------------------------------------------------------------------ public

float noteFrequency(std::string_view name) {
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    // Logs the name and returns 0, which no valid note produces; note takes it as the sign to give
    // up.
    auto bad = [&] {
        Log::current().error("synth: '", std::string(name), "' is not a note name (like C4, F#5 or Bb3)");
        return 0.0f;
    };
    // The shortest form is a letter and a digit, the longest has an accidental and a minus, as in
    // Bb-1. The lower bound also makes name[1] readable below.
    if (name.size() < 2 || name.size() > 4) return bad();
    // Clearing this bit folds lower case onto upper, and no character other than a letter a to g
    // in either case lands in the range tested next.
    const char letter = char(name[0] & ~0x20); // upper case
    if (letter < 'A' || letter > 'G') return bad();
    int semitone = kSemitone[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#')
        ++semitone, ++i;
    else if (name[i] == 'b')
        --semitone, ++i;
    bool negative = false;
    if (i < name.size() && name[i] == '-') negative = true, ++i;
    // Exactly one digit must remain, and it must be last. For "C#" i is already 2, so the length
    // test fails before name[i] could be read past the end.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return bad();
    const int octave = (name[i] - '0') * (negative ? -1 : 1);
    // -1 is the only negative octave accepted; "C-0" is refused although its value is 0.
    if (octave < -1 || (negative && octave != -1)) return bad();
    // MIDI numbering, with C4 = 60 and A4 = 69 = 440 Hz. An accidental may cross the octave: Cb4
    // gives 59, the same as B3, and B#4 gives 72, the same as C5.
    const int midi = (octave + 1) * 12 + semitone;
    return 440.0f * std::pow(2.0f, float(midi - 69) / 12.0f);
}

ClipPtr tone(float frequency, float seconds, Waveform waveform, float amplitude) {
    const int frames = framesOf(std::max(seconds, 0.01f));
    std::vector<float> s(static_cast<size_t>(frames));
    // The seed is fixed, so noise tones start with the same samples on every call.
    Rng rng(hashName("tone"));
    const float dt = clamp(frequency, 0.0f, kRate * 0.49f) / kRate;
    float phase = 0.0f;
    for (int i = 0; i < frames; ++i) {
        float v = 0.0f;
        switch (waveform) {
        case Waveform::Sine:
            v = std::sin(kTwoPi * phase);
            break;
        case Waveform::Square:
            v = squareAt(phase, dt);
            break;
        case Waveform::Triangle:
            // Rises from -1 at phase 0 to 1 at 0.5 and falls back. It has corners but no jumps, so
            // it needs no step correction.
            v = 1.0f - 4.0f * std::fabs(phase - 0.5f);
            break;
        case Waveform::Saw:
            // The saw drops by 2 at the wrap, hence the residual is subtracted; at phase 0 that
            // gives -1 + 1 = 0.
            v = 2.0f * phase - 1.0f - polyBlep(phase, dt);
            break;
        case Waveform::Noise:
            v = rng.bipolar();
            break;
        }
        s[size_t(i)] = v;
        phase += dt;
        // dt is at most 0.49, so a single subtraction brings the phase back under 1.
        if (phase >= 1.0f) phase -= 1.0f;
    }
    applyFades(s, 1, framesOf(0.005f), framesOf(0.005f));
    // The amplitude acts as a gain, not as a peak to reach. Calling normalize every time would
    // raise quiet tones to one level, so it runs only when the result exceeds the limit.
    const float target = clamp(amplitude, 0.0f, kOneShotPeak);
    float p = 0.0f;
    for (float& v : s)
        v *= target, p = std::max(p, std::fabs(v));
    if (p > kOneShotPeak) normalize(s, kOneShotPeak); // band-limited edges overshoot a little
    return AudioClip::make("tone", 1, std::move(s));
}

ClipPtr pop(float variation, uint32_t seed) {
    Rng rng(seed);
    variation = clamp01(variation);
    // From 380 Hz at variation 0 to 950 Hz at 1, with up to 4 percent of random detuning so that
    // repeated pops differ by seed.
    const float f0 = 380.0f * std::pow(2.5f, variation) * rng.range(0.96f, 1.04f);
    const float tau = lerpUnclamped(0.03f, 0.016f, variation) * rng.range(0.9f, 1.1f);
    // Seven time constants leave under 0.1 percent of the tone, and the extra 10 ms leaves room
    // for the fade-out. At variation 0, before the random spread, this is 0.22 s.
    const int frames = framesOf(tau * 7.0f + 0.01f);
    std::vector<float> s(static_cast<size_t>(frames));
    Svf hp;
    hp.set(2500.0f, 0.7f);
    double phase = 0.0, body = 0.0;
    for (int i = 0; i < frames; ++i) {
        const float t = float(i) / kRate;
        // Linear in time, reaching 2.6 times f0 after four time constants.
        const float f = f0 * (1.0f + 1.6f * t / (tau * 4.0f)); // the pitch rises as the bubble closes
        phase += double(f / kRate);
        // A steady tone an octave below f0, kept in its own phase because the main one speeds up.
        body += double(0.5f * f0 / kRate);
        const float blop = std::sin(float(phase - std::floor(phase)) * kTwoPi) * decay(t, tau);
        const float thock = 0.35f * std::sin(float(body - std::floor(body)) * kTwoPi) * decay(t, tau * 0.5f);
        const float snap = 0.4f * decay(t, 0.0012f) * highpass(hp, rng.bipolar());
        s[size_t(i)] = blop + thock + snap;
    }
    return finishOneShot("pop", std::move(s), 1, kOneShotPeak, 0.0005f, 0.008f);
}

ClipPtr click(uint32_t seed) {
    Rng rng(seed);
    const int frames = framesOf(0.06f);
    std::vector<float> s(size_t(frames), 0.0f);
    const float ping = rng.range(2900.0f, 3500.0f), body = rng.range(800.0f, 1000.0f);
    for (int part = 0; part < 2; ++part) { // contact, then the settle a moment later
        // The second contact falls 11 to 15 ms in, well inside the 60 ms buffer, and has its own
        // filter so no ringing carries over from the first.
        const int at = part ? framesOf(rng.range(0.011f, 0.015f)) : 0;
        const float g = part ? 0.4f : 1.0f;
        Svf hp;
        hp.set(3000.0f, 0.7f);
        for (int i = at; i < frames; ++i) {
            const float t = float(i - at) / kRate;
            s[size_t(i)] += g * (0.7f * decay(t, 0.0006f) * highpass(hp, rng.bipolar()) +
                                 0.5f * decay(t, 0.004f) * std::sin(kTwoPi * ping * t) +
                                 0.35f * decay(t, 0.008f) * std::sin(kTwoPi * body * t));
        }
    }
    return finishOneShot("click", std::move(s), 1, kOneShotPeak, 0.0003f, 0.008f);
}

ClipPtr chime(float frequency, uint32_t seed) {
    Rng rng(seed);
    const int frames = framesOf(1.6f);
    std::vector<float> s(size_t(frames), 0.0f);
    // The second note is a fifth above the first and starts 90 ms later.
    const float notes[2] = {frequency, frequency * 1.5f};
    for (int n = 0; n < 2; ++n) {
        const int at = n ? framesOf(0.09f) : 0;
        const float f = notes[n] * rng.range(0.998f, 1.002f);
        // Rendering only `frames - at` samples makes the late note end with the buffer, so the
        // copy below can't write past it.
        auto bell = struck(f, frames - at,
                           {{1.0f, 1.0f, 0.45f},
                            {2.0f, 0.3f, 0.25f},
                            {3.0f, 0.12f, 0.15f},
                            {4.2f, 0.08f, 0.08f},
                            {5.4f, 0.05f, 0.05f}},
                           0.002f, 0.0f, 0.0f, 0);
        for (size_t i = 0; i < bell.size(); ++i)
            s[size_t(at) + i] += (n ? 0.8f : 1.0f) * bell[i];
    }
    return finishOneShot("chime", std::move(s), 1, kOneShotPeak, 0.001f, 0.05f);
}

ClipPtr thud(uint32_t seed) {
    Rng rng(seed);
    const int frames = framesOf(0.4f);
    std::vector<float> s(static_cast<size_t>(frames));
    Svf lp;
    lp.set(350.0f, 0.7f);
    const float f1 = rng.range(50.0f, 60.0f);
    double phase = 0.0;
    for (int i = 0; i < frames; ++i) {
        const float t = float(i) / kRate;
        // Falls from about 130 to 140 Hz down to f1, which gives the impact its downward push.
        phase += double((f1 + 80.0f * decay(t, 0.03f)) / kRate);
        s[size_t(i)] = std::sin(float(phase - std::floor(phase)) * kTwoPi) * decay(t, 0.08f) +
                       1.2f * decay(t, 0.025f) * lowpass(lp, rng.bipolar());
    }
    return finishOneShot("thud", std::move(s), 1, kOneShotPeak, 0.001f, 0.03f);
}

ClipPtr whoosh(float seconds, uint32_t seed) {
    Rng rng(seed);
    seconds = std::max(seconds, 0.1f);
    const int frames = framesOf(seconds);
    std::vector<float> s(size_t(frames) * 2);
    Svf band;
    for (int i = 0; i < frames; ++i) {
        const float x = float(i) / float(frames);
        const float arc = std::sin(kPi * x);
        // The centre climbs from 300 Hz to 2400 Hz halfway through and returns.
        band.set(300.0f * std::pow(2.0f, 3.0f * arc * arc), 1.4f);
        // The second factor is 1 at x = 0.4 on either side, so the envelope has no step there; by
        // the end it has come down to 0.82.
        const float env = std::pow(arc, 1.5f) * (x < 0.4f ? 1.0f : 1.0f - 0.3f * (x - 0.4f));
        const float v = env * bandpass(band, rng.bipolar());
        const float a = x * kPi * 0.5f; // travels from left to right
        s[size_t(2 * i)] = v * std::cos(a);
        s[size_t(2 * i + 1)] = v * std::sin(a);
    }
    return finishOneShot("whoosh", std::move(s), 2, kOneShotPeak, 0.005f, 0.02f);
}

ClipPtr applause(float seconds, uint32_t seed) {
    Rng rng(seed);
    seconds = std::max(seconds, 0.5f);
    const int frames = framesOf(seconds);
    std::vector<float> s(size_t(frames) * 2, 0.0f);
    const int clapFrames = framesOf(0.05f);
    for (int person = 0; person < 16; ++person) {
        const float rate = rng.range(3.2f, 5.0f);
        const float pan = rng.range(-0.9f, 0.9f);
        const float pitch = rng.logRange(700.0f, 2400.0f);
        const float loud = rng.range(0.4f, 1.0f);
        const float gl = std::cos((pan + 1.0f) * kPi * 0.25f), gr = std::sin((pan + 1.0f) * kPi * 0.25f);
        float t = rng.range(0.0f, 0.35f);
        // The 0.05 s taken off is the length of one clap, so the last one can finish before the
        // buffer ends. In a short clip someone whose first clap would come after `stop` stays
        // silent.
        const float stop = seconds * rng.range(0.55f, 0.95f) - 0.05f; // people stop one by one
        while (t < stop) {
            Svf bp;
            bp.set(pitch * rng.range(0.85f, 1.15f), 1.8f);
            const float tau = rng.range(0.007f, 0.014f), g = loud * rng.range(0.7f, 1.0f);
            const int at = int(t * kRate);
            for (int k = 0; k < clapFrames && at + k < frames; ++k) {
                // The 24-frame ramp, 0.5 ms, takes the edge off the filter's start.
                const float v = g * decay(float(k) / kRate, tau) * clamp01(float(k) / 24.0f) *
                                bandpass(bp, rng.bipolar());
                s[size_t(2 * (at + k))] += v * gl;
                s[size_t(2 * (at + k) + 1)] += v * gr;
            }
            // A person at rate 4 claps every 0.21 to 0.29 s, so the crowd never falls into step
            // for long.
            t += (1.0f / rate) * rng.range(0.85f, 1.15f);
        }
    }
    return finishOneShot("applause", std::move(s), 2, kOneShotPeak, 0.05f, 0.3f);
}

ClipPtr note(std::string_view name, Instrument instrument, float seconds) {
    const float f = noteFrequency(name);
    // noteFrequency has already logged the bad name, so callers only need to handle a null clip.
    if (f <= 0.0f) return nullptr;
    // Derived from the name's spelling and the instrument, so repeating a note gives the same
    // noise, while C#4 and Db4 share a pitch but not a seed.
    const uint32_t seed = hashName(name) ^ uint32_t(instrument) * 7919u;
    // Zero or negative seconds selects the instrument's own length.
    auto length = [&](float natural) { return framesOf(seconds > 0.0f ? seconds : natural); };
    // A factor on decay time: 1 at 440 Hz, about 0.81 an octave higher. Only the lowest partial of
    // the two bar instruments uses it.
    const float brightness = std::pow(440.0f / f, 0.3f); // high bars ring shorter
    std::vector<float> s;
    float fadeOut = 0.02f;
    switch (instrument) {
    case Instrument::Xylophone:
        s = struck(f, length(0.9f),
                   {{1.0f, 1.0f, 0.28f * brightness}, {3.0f, 0.3f, 0.07f}, {6.6f, 0.08f, 0.025f}}, 0.001f,
                   0.25f, 6000.0f, seed);
        break;
    case Instrument::Marimba:
        s = struck(f, length(1.4f),
                   {{1.0f, 1.0f, 0.5f * brightness}, {4.0f, 0.22f, 0.12f}, {9.9f, 0.05f, 0.04f}}, 0.002f,
                   0.12f, 2500.0f, seed);
        break;
    case Instrument::Flute:
        s = flute(f, length(1.0f), seed);
        break;
    case Instrument::Pluck:
        s = pianoPluck(f, length(1.6f));
        break;
    case Instrument::Kick:
        s = kick(f, length(0.45f), seed);
        break;
    case Instrument::Snare:
        s = snare(f, length(0.35f), seed);
        break;
    case Instrument::HiHat:
        s = hihat(length(0.25f), seed);
        break;
    case Instrument::Tom:
        s = tom(f, length(0.6f), seed);
        break;
    }
    // A requested length fades over its last quarter, up to 50 ms: 0.1 s gets 25 ms. Natural
    // lengths have mostly died away by then and keep the 20 ms default.
    if (seconds > 0.0f) fadeOut = std::min(0.05f, seconds * 0.25f);
    return finishOneShot(std::string(toString(instrument)) + " " + std::string(name), std::move(s), 1, 0.75f,
                         0.0008f, fadeOut);
}

ClipPtr drum(Instrument kind) {
    switch (kind) {
    case Instrument::Kick:
        // The names set the pitch: A1 is 55 Hz, G3 is 196 Hz and A2 is 110 Hz.
        return note("A1", kind);
    case Instrument::Snare:
        return note("G3", kind);
    case Instrument::Tom:
        return note("A2", kind);
    default:
        // Takes the hi-hat, for which the pitch doesn't matter, and also any melodic instrument,
        // which then plays 440 Hz.
        return note("A4", kind);
    }
}

ClipPtr ambience(Ambience kind, float seconds, uint32_t seed) {
    Loop loop(framesOf(std::max(seconds, 1.0f)));
    // Mixing in the kind gives each ambience its own stream for the same seed.
    Rng rng(seed * 31u + uint32_t(kind));
    switch (kind) {
    case Ambience::Rain:
        rain(loop, rng);
        break;
    case Ambience::Wind:
        wind(loop, rng);
        break;
    case Ambience::Fire:
        fire(loop, rng);
        break;
    case Ambience::Water:
        water(loop, rng);
        break;
    case Ambience::Night:
        night(loop, rng);
        break;
    case Ambience::Birds:
        birds(loop, rng);
        break;
    case Ambience::Typing:
        typing(loop, rng);
        break;
    }
    std::vector<float> s(size_t(loop.frames) * 2);
    for (int i = 0; i < loop.frames; ++i) {
        s[size_t(2 * i)] = loop.left[size_t(i)];
        s[size_t(2 * i + 1)] = loop.right[size_t(i)];
    }
    // Scales both channels by one factor, so the balance between left and right is kept.
    normalize(s, kAmbiencePeak);
    return AudioClip::make(std::string("ambience ") + toString(kind), 2, std::move(s), true);
}

const char* toString(Instrument instrument) {
    switch (instrument) {
    case Instrument::Xylophone:
        return "xylophone";
    case Instrument::Marimba:
        return "marimba";
    case Instrument::Flute:
        return "flute";
    case Instrument::Pluck:
        return "pluck";
    case Instrument::Kick:
        return "kick";
    case Instrument::Snare:
        return "snare";
    case Instrument::HiHat:
        return "hihat";
    case Instrument::Tom:
        return "tom";
    }
    // Reached only for a value outside the enum. Without a default case, compilers can warn when a
    // new instrument lacks a name.
    return "?";
}

const char* toString(Ambience ambience) {
    switch (ambience) {
    case Ambience::Rain:
        return "rain";
    case Ambience::Wind:
        return "wind";
    case Ambience::Fire:
        return "fire";
    case Ambience::Water:
        return "water";
    case Ambience::Night:
        return "night";
    case Ambience::Birds:
        return "birds";
    case Ambience::Typing:
        return "typing";
    }
    return "?";
}

// Works in place on mono samples, as every float counts as one frame. Unlike the file-local
// overload it measures the peak before fading and uses straight ramps, so a sound whose loudest
// point lies within a fade ends up below `peak`.
void finishOneShot(std::vector<float>& samples, float peak, float fadeOutSeconds) {
    float top = 0;
    for (float v : samples)
        top = std::max(top, std::abs(v));
    // Silence gets a gain of 0 instead of a division by zero.
    const float gain = top > 0 ? peak / top : 0;
    const int n = int(samples.size()), in = int(0.002f * float(kAudioSampleRate));
    // At least one frame, so the division below is valid and the last sample still becomes 0.
    const int out = std::max(1, int(fadeOutSeconds * float(kAudioSampleRate)));
    for (int i = 0; i < n; ++i) {
        float g = gain;
        if (i < in) g *= float(i) / float(in);
        // Both ramps can apply to the same sample when the sound is short; they multiply. With 480
        // frames the fade starts at 479/480 and reaches 0 on the last sample.
        if (i >= n - out) g *= float(n - 1 - i) / float(out);
        samples[size_t(i)] *= g;
    }
}

} // namespace fb::synth
