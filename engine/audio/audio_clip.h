// An audio clip: float samples at the engine's one sample rate (48 kHz), mono
// or stereo, immutable once made and shared between voices.
//
//  - Make clips with `AudioClip::make(...)` (or `fb::synth`), hand them around
//    as `ClipPtr` (std::shared_ptr<const AudioClip>). A clip never changes, so
//    the mixer's audio thread may read it while the game holds it too.
//  - Stereo samples are interleaved (L, R, L, R, ...); `frames()` counts
//    sample frames, one per channel set.
//  - `loopable()` says the clip was made to loop: its last frame runs
//    smoothly into its first. Any clip can be played looping; only loopable
//    ones loop without a seam.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fb {

/// The sample rate of every clip and of the mixer.
constexpr int kAudioSampleRate = 48000;

class AudioClip {
  public:
    /// `channels` is 1 or 2 (anything else is treated as 1); `samples` holds
    /// frames × channels values (a trailing partial frame is dropped).
    AudioClip(std::string name, int channels, std::vector<float> samples, bool loopable = false);

    static std::shared_ptr<const AudioClip> make(std::string name, int channels, std::vector<float> samples,
                                                 bool loopable = false) {
        return std::make_shared<const AudioClip>(std::move(name), channels, std::move(samples), loopable);
    }

    const std::string& name() const { return m_name; }
    int channels() const { return m_channels; }
    int frames() const { return m_frames; }
    int sampleRate() const { return kAudioSampleRate; }
    /// Length in seconds.
    float length() const { return float(m_frames) / float(kAudioSampleRate); }
    bool loopable() const { return m_loopable; }

    std::span<const float> samples() const { return m_samples; }
    /// Sample of `frame` on `channel` (a mono clip answers every channel).
    float sample(int frame, int channel = 0) const {
        return m_samples[size_t(frame) * m_channels + (m_channels == 2 ? channel : 0)];
    }
    /// Largest absolute sample value.
    float peak() const;

  private:
    std::string m_name;
    std::vector<float> m_samples;
    int m_channels = 1;
    int m_frames = 0;
    bool m_loopable = false;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

/// Writes `clip` as a 16-bit PCM WAV file (for listening to synthesised
/// sounds and for tools). Returns false, with a logged error, on failure.
bool saveWav(const AudioClip& clip, const std::string& path);

} // namespace fb
