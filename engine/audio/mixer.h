// The software mixer: a fixed pool of voices, each playing one clip, summed
// into interleaved stereo float frames at 48 kHz.
//
// Use
//   Mixer mixer;
//   VoiceId v = mixer.play(clip, {.volume = 0.5f, .loop = true});
//   mixer.setPitch(v, 1.5f);
//   mixer.mix(out, frames);          // the device callback, or a test, pulls frames
//   mixer.stop(v);
//
// Contracts
//  - Thread safety: every call may come from any thread. One internal mutex
//    guards the voices; `mix` holds it while it renders one buffer, the other
//    calls hold it for a few dozen instructions. Nothing here allocates after
//    construction: not `play`, not `mix` (clip references are copied, never
//    freed on the audio thread; see `releaseEndedClips`).
//  - Voice ids are generation-checked: once a voice has ended, been stopped
//    or been reused, its old id does nothing and reads as not playing.
//  - Pool full: `play` first takes a free voice; when all `kVoiceCount` are in
//    use it steals the oldest voice that is not looping (cut at once), and
//    when every voice is looping it refuses and returns an empty id.
//  - Pitch resamples by linear interpolation: pitch 2 plays twice as fast (and
//    ends in half the time), pitch 0 holds the voice where it is.
//  - Pan is -1 (left) … 1 (right); the centre keeps both channels at full
//    gain and panning attenuates the far side. A stereo clip pans as balance.
//  - Volume, pan, pause and stop never jump: the voice's gain glides to its
//    new value over `kRampFrames` frames (2 ms) so changes do not click. A
//    stopped voice fades out over that time; its id is dead at once. The
//    master volume glides likewise, except while nothing is sounding, when it
//    takes effect at once.
//  - `mix` overwrites `out`; the sum passes a soft limiter above 0.9 so loud
//    moments bend instead of wrapping or clipping hard.
#pragma once

#include "engine/audio/audio_clip.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace fb {

/// Names one voice of a mixer. Empty (false) when `play` refused.
struct VoiceId {
    uint32_t bits = 0;
    explicit operator bool() const { return bits != 0; }
    bool operator==(const VoiceId&) const = default;
};

struct PlayParams {
    float volume = 1.0f; ///< linear gain, >= 0
    float pitch = 1.0f;  ///< playback speed, 0 … 16
    float pan = 0.0f;    ///< -1 left … 1 right
    bool loop = false;
    bool paused = false; ///< start paused (silent until `resume`)
};

class Mixer {
  public:
    static constexpr int kVoiceCount = 64;
    static constexpr int kRampFrames = 96;
    static constexpr int kSampleRate = kAudioSampleRate;

    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    /// Starts `clip` on a voice; an empty id if `clip` is null or empty, or
    /// the pool is full of looping voices.
    VoiceId play(const ClipPtr& clip, const PlayParams& params = {});
    void stop(VoiceId id);
    void stopAll();
    void pause(VoiceId id);
    void resume(VoiceId id);

    void setVolume(VoiceId id, float volume);
    void setPitch(VoiceId id, float pitch);
    void setPan(VoiceId id, float pan);
    /// Switching looping off lets the voice finish its current pass, then end.
    void setLoop(VoiceId id, bool loop);

    /// True while the voice exists and is not paused.
    bool isPlaying(VoiceId id) const;
    bool isPaused(VoiceId id) const;
    /// Seconds into the voice's clip; 0 for a dead id.
    float time(VoiceId id) const;

    /// The listener's volume applied to the whole mix; 0 is silence.
    void setMasterVolume(float volume);
    float masterVolume() const;

    /// Voices that are playing, paused or fading out.
    int voicesInUse() const;
    /// Times `play` took a voice from another sound because the pool was full.
    int stolenVoices() const;

    /// Renders `frames` interleaved stereo frames into `out` (2 × frames floats).
    void mix(float* out, int frames);

    /// Drops the clip references that ended voices still hold, so a clip the
    /// game no longer uses is freed on this (the calling) thread, never on
    /// the audio thread. Call once a frame; `play` also reuses such voices.
    void releaseEndedClips();

  private:
    enum class State : uint8_t { Free, Playing, Releasing, Ended };
    struct Voice {
        ClipPtr clip;
        double position = 0.0; // in clip frames
        float volume = 1.0f, pitch = 1.0f, pan = 0.0f;
        float targetL = 0.0f, targetR = 0.0f; // gains the voice glides towards
        float gainL = 0.0f, gainR = 0.0f;
        uint64_t serial = 0; // start order, for stealing the oldest
        uint32_t generation = 0;
        State state = State::Free;
        bool loop = false;
        bool paused = false;
    };

    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    static void updateTargets(Voice& v);
    bool anySounding() const;
    void renderVoice(Voice& v, float* out, int frames);

    mutable std::mutex m_lock;
    std::array<Voice, kVoiceCount> m_voices;
    uint64_t m_serial = 0;
    float m_master = 1.0f, m_masterGain = 1.0f;
    int m_stolen = 0;
};

} // namespace fb
