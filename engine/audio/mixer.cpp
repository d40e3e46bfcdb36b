/*
 * Mixes a fixed set of voices into interleaved stereo. Game calls and mix() share the voices under
 * m_lock. A voice goes from Free to Playing, through Releasing if stopped, to Ended, and
 * releaseEndedClips() makes it Free again. Volume, pan and pause changes set targets through
 * updateTargets(), and renderVoice() glides the gains towards them frame by frame to avoid clicks.
 * Rendering only marks a voice Ended; its clip reference is dropped by play() or
 * releaseEndedClips(), so sample memory is not freed inside mix().
 */
#include "engine/audio/mixer.h"

#include "engine/math/math.h"

#include <cmath>
#include <cstring>

namespace fb {

namespace {
constexpr float kRampStep = 1.0f / float(Mixer::kRampFrames);
constexpr float kLimitKnee = 0.9f;

// A change from 0 to 1 takes kRampFrames frames, and half that change takes half as long.
float glide(float current, float target) { return moveTowards(current, target, kRampStep); }

// Linear below the knee, then a tanh shoulder that never reaches 1.
float softLimit(float x) {
    const float a = std::fabs(x);
    if (a <= kLimitKnee) return x;
    const float headroom = 1.0f - kLimitKnee;
    // Input 1.0 gives 0.9 + 0.1 * tanh(1), about 0.976. The slope is 1 at the knee, so the curve
    // joins the linear part without a corner.
    return std::copysign(kLimitKnee + headroom * std::tanh((a - kLimitKnee) / headroom), x);
}

// The low 8 bits hold the slot plus one, so an id of zero bits yields -1 and find() rejects it.
// Slot 3 at generation 5 packs to 5 * 256 + 4 = 1284.
int indexOf(VoiceId id) { return int(id.bits & 0xff) - 1; }
uint32_t generationOf(VoiceId id) { return id.bits >> 8; }
} // namespace

// Callers hold m_lock. A reused slot has a newer generation, so stale ids find nothing, and a
// Releasing voice cannot be reached either.
Mixer::Voice* Mixer::find(VoiceId id) {
    const int i = indexOf(id);
    if (i < 0 || i >= kVoiceCount) return nullptr;
    Voice& v = m_voices[size_t(i)];
    return v.state == State::Playing && v.generation == generationOf(id) ? &v : nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const { return const_cast<Mixer*>(this)->find(id); }

// Must run after a change to volume, pan, paused or state. The centre leaves both sides at full
// volume and panning only lowers the far side: pan 0.5 keeps right at 1 and takes left to about
// 0.707.
void Mixer::updateTargets(Voice& v) {
    const float pan = clamp(v.pan, -1.0f, 1.0f);
    // max() keeps a hard pan exactly silent on the far side (cos(pi/2) is not 0 in floats).
    const float left = pan <= 0.0f ? 1.0f : std::max(0.0f, std::cos(pan * kPi * 0.5f));
    const float right = pan >= 0.0f ? 1.0f : std::max(0.0f, std::cos(-pan * kPi * 0.5f));
    const bool silent = v.paused || v.state != State::Playing;
    v.targetL = silent ? 0.0f : v.volume * left;
    v.targetR = silent ? 0.0f : v.volume * right;
}

bool Mixer::anySounding() const {
    for (const Voice& v : m_voices)
        if (v.state == State::Playing || v.state == State::Releasing) return true;
    return false;
}

VoiceId Mixer::play(const ClipPtr& clip, const PlayParams& params) {
    // renderVoice() reads the first frame without a check, so an empty clip must not get a voice.
    if (!clip || clip->frames() == 0) return {};
    std::lock_guard lock(m_lock);

    Voice* slot = nullptr;
    for (Voice& v : m_voices)
        if (v.state == State::Free || v.state == State::Ended) {
            slot = &v;
            break;
        }
    if (!slot) // a fading voice is nearly silent already
        for (Voice& v : m_voices)
            if (v.state == State::Releasing) {
                slot = &v;
                break;
            }
    if (!slot) {
        // Looping voices are not stolen. Among the rest the lowest serial, the oldest start, loses
        // its slot; if all of them loop, the new sound is refused.
        for (Voice& v : m_voices)
            if (!v.loop && (!slot || v.serial < slot->serial)) slot = &v;
        if (!slot) return {};
        ++m_stolen;
    }

    Voice& v = *slot;
    v.clip = clip;
    v.position = 0.0;
    v.volume = std::max(0.0f, params.volume);
    v.pitch = clamp(params.pitch, 0.0f, 16.0f);
    v.pan = params.pan;
    v.loop = params.loop;
    v.paused = params.paused;
    v.state = State::Playing;
    v.serial = ++m_serial;
    v.generation = (v.generation + 1) & 0xffffff;
    if (v.generation == 0) v.generation = 1;
    updateTargets(v);
    v.gainL = v.targetL; // clips start at their own level; ramps are for changes
    v.gainR = v.targetR;
    const uint32_t index = uint32_t(&v - m_voices.data());
    return VoiceId{(v.generation << 8) | (index + 1)};
}

void Mixer::stop(VoiceId id) {
    std::lock_guard lock(m_lock);
    if (Voice* v = find(id)) {
        // The state changes first because updateTargets() reads it to choose a zero target.
        v->state = State::Releasing;
        v->generation = (v->generation + 1) & 0xffffff; // the id dies now; the fade goes on
        updateTargets(*v);
    }
}

void Mixer::stopAll() {
    std::lock_guard lock(m_lock);
    for (Voice& v : m_voices)
        if (v.state == State::Playing) {
            v.state = State::Releasing;
            v.generation = (v.generation + 1) & 0xffffff;
            updateTargets(v);
        }
}

void Mixer::pause(VoiceId id) {
    std::lock_guard lock(m_lock);
    if (Voice* v = find(id)) {
        v->paused = true;
        updateTargets(*v);
    }
}

void Mixer::resume(VoiceId id) {
    std::lock_guard lock(m_lock);
    if (Voice* v = find(id)) {
        v->paused = false;
        updateTargets(*v);
    }
}

void Mixer::setVolume(VoiceId id, float volume) {
    std::lock_guard lock(m_lock);
    if (Voice* v = find(id)) {
        v->volume = std::max(0.0f, volume);
        updateTargets(*v);
    }
}

void Mixer::setPitch(VoiceId id, float pitch) {
    std::lock_guard lock(m_lock);
    if (Voice* v = find(id)) v->pitch = clamp(pitch, 0.0f, 16.0f);
}

void Mixer::setPan(VoiceId id, float pan) {
    std::lock_guard lock(m_lock);
    if (Voice* v = find(id)) {
        v->pan = pan;
        updateTargets(*v);
    }
}

void Mixer::setLoop(VoiceId id, bool loop) {
    std::lock_guard lock(m_lock);
    if (Voice* v = find(id)) v->loop = loop;
}

bool Mixer::isPlaying(VoiceId id) const {
    std::lock_guard lock(m_lock);
    const Voice* v = find(id);
    return v && !v->paused;
}

bool Mixer::isPaused(VoiceId id) const {
    std::lock_guard lock(m_lock);
    const Voice* v = find(id);
    return v && v->paused;
}

float Mixer::time(VoiceId id) const {
    std::lock_guard lock(m_lock);
    const Voice* v = find(id);
    return v ? float(v->position / double(kSampleRate)) : 0.0f;
}

void Mixer::setMasterVolume(float volume) {
    std::lock_guard lock(m_lock);
    m_master = std::max(0.0f, volume);
    // With nothing to ramp, the gain jumps, so the next sound starts at the new level.
    if (!anySounding()) m_masterGain = m_master;
}

float Mixer::masterVolume() const {
    std::lock_guard lock(m_lock);
    return m_master;
}

int Mixer::voicesInUse() const {
    std::lock_guard lock(m_lock);
    int n = 0;
    for (const Voice& v : m_voices)
        n += v.state == State::Playing || v.state == State::Releasing;
    return n;
}

int Mixer::stolenVoices() const {
    std::lock_guard lock(m_lock);
    return m_stolen;
}

void Mixer::releaseEndedClips() {
    std::lock_guard lock(m_lock);
    for (Voice& v : m_voices)
        if (v.state == State::Ended) {
            v.clip.reset();
            v.state = State::Free;
        }
}

void Mixer::renderVoice(Voice& v, float* out, int frames) {
    const AudioClip& clip = *v.clip;
    const float* s = clip.samples().data();
    const int n = clip.frames();
    const int ch = clip.channels();
    const int right = ch == 2 ? 1 : 0;
    const double step = v.pitch;

    for (int f = 0; f < frames; ++f) {
        v.gainL = glide(v.gainL, v.targetL);
        v.gainR = glide(v.gainR, v.targetR);
        // A voice at volume 0 that is neither paused nor released passes both tests below and
        // keeps advancing in silence.
        if (v.gainL == 0.0f && v.gainR == 0.0f && v.targetL == 0.0f && v.targetR == 0.0f) {
            if (v.state == State::Releasing) {
                v.state = State::Ended;
                return;
            }
            if (v.paused) return; // a paused voice holds its place
        }
        const int i = int(v.position);
        const float frac = float(v.position - double(i));
        // After the last frame a loop blends into frame 0, and a single pass blends into silence.
        // Position 10.25 between samples 0.2 and 0.6 gives 0.3.
        const int j = i + 1 < n ? i + 1 : (v.loop ? 0 : -1);
        const float aL = s[i * ch], aR = s[i * ch + right];
        const float bL = j >= 0 ? s[j * ch] : 0.0f, bR = j >= 0 ? s[j * ch + right] : 0.0f;
        out[2 * f] += (aL + (bL - aL) * frac) * v.gainL;
        out[2 * f + 1] += (aR + (bR - aR) * frac) * v.gainR;

        v.position += step;
        if (v.position >= double(n)) {
            if (v.loop) {
                // fmod keeps the overshoot: with 100 frames, 100.5 becomes 0.5. It also copes with
                // a step longer than the clip.
                v.position = std::fmod(v.position, double(n));
            } else {
                v.state = State::Ended; // the clip reference stays until the game thread drops it
                return;
            }
        }
    }
}

void Mixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::memset(out, 0, sizeof(float) * 2 * size_t(frames));
    std::lock_guard lock(m_lock);
    bool sounding = false;
    for (Voice& v : m_voices)
        if (v.state == State::Playing || v.state == State::Releasing) {
            renderVoice(v, out, frames);
            sounding = true;
        }
    if (!sounding) {
        m_masterGain = m_master;
        return;
    }
    for (int f = 0; f < frames; ++f) {
        m_masterGain = glide(m_masterGain, m_master);
        // Limiting acts on the sum after the master gain, so two voices at 0.8 under master 0.5
        // reach 0.8 and pass unchanged.
        out[2 * f] = softLimit(out[2 * f] * m_masterGain);
        out[2 * f + 1] = softLimit(out[2 * f + 1] * m_masterGain);
    }
}

} // namespace fb
