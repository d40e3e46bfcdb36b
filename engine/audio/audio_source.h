// Audio components: `AudioSource` plays clips from a scene object, an
// `AudioListener` (usually on the main camera) is where they are heard.
//
//   auto& src = obj.add<AudioSource>();
//   src.clip = synth::pop();  src.playOnAwake = false;
//   src.play();                                   // restarts the source's clip
//   src.playOneShot(synth::click(), 0.5f);        // layered, not restarted
//   AudioSource::playClipAtPoint(engine, clip, pos, 0.8f);
//
// Contracts
//  - Fields are set by the scene recipe and may be changed at any time; the
//    audio system applies them to playing voices every frame (see audio.h).
//  - `play()` (re)starts `clip` from the beginning on the source's own voice.
//    `stop`, `pause`, `unpause`, `isPlaying` and `time` are about that voice;
//    one-shots are fire-and-forget, layered on top, and do not count as playing.
//  - Switching `loop` off while the clip plays lets it finish the current pass.
//  - A disabled source, or one on an inactive object, plays nothing; when a
//    source is disabled or destroyed all its sounds (one-shots too) stop.
//  - `playOnAwake` plays the clip each time the source becomes enabled.
//  - `spatialBlend` 0 is 2D; 1 places the sound at the object's position
//    relative to the listener (distance attenuation and pan; see Audio::place).
//  - With no audio system on the engine, sources are silent and say so once
//    in the log (a warning per source).
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/core/component.h"

#include <array>

namespace fb {

class Audio;

class AudioSource : public Component {
  public:
    ClipPtr clip;
    float volume = 1.0f; ///< 0 … 1
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float spatialBlend = 0.0f; ///< 0 = 2D, 1 = 3D
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    void play();
    void stop();
    void pause();
    void unpause();
    /// Plays `clip` once on top of whatever this source plays, at
    /// `volume × volumeScale`, placed like the source.
    void playOneShot(const ClipPtr& clip, float volumeScale = 1.0f);
    bool isPlaying() const;
    /// Seconds into the source's clip; 0 when it is not playing.
    float time() const;

    /// Plays `clip` once, fully 3D at `position`, with no source object (the
    /// sound keeps the placement it had when it started). Empty id when the
    /// engine has no audio system.
    static VoiceId playClipAtPoint(Engine& engine, const ClipPtr& clip, Vec3 position, float volume = 1.0f);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// Re-applies fields and placement to the playing voices (the audio system calls it).
    void apply(Audio& audio);

  private:
    static constexpr int kOneShots = 8; // tracked for stopping; older ones play out untracked
    Audio* audio();
    PlayParams params(Audio& audio, float volumeScale) const;
    void stopAll();

    VoiceId m_voice;
    std::array<VoiceId, kOneShots> m_oneShots{};
    std::array<float, kOneShots> m_oneShotScale{};
    int m_nextOneShot = 0;
    bool m_warned = false;
};

class AudioListener : public Component {
  public:
    void onEnable() override;
    void onDisable() override;

    /// The master volume of everything heard (0 = silence).
    static void setVolume(Engine& engine, float volume);
    static float volume(Engine& engine);
};

} // namespace fb
