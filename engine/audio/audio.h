// The audio system: owns the mixer and the output device, and keeps the
// engine's audio sources and listener in step with their scene objects.
//
//   engine.addSystem(std::make_unique<Audio>());                  // the game
//   engine.addSystem(std::make_unique<Audio>(AudioDevice::Mode::None)); // tests
//   Audio::of(engine)->mixer().play(clip);                        // raw access
//
//  - Components reach it with `Audio::of(engine())`; nullptr when the engine
//    has no audio system (sources then stay silent).
//  - Every frame, after the late-frame hooks, each enabled AudioSource's
//    volume, pitch, loop flag and 3D position are re-applied to its voices,
//    so plain field writes (`source.volume = slider.value`) take effect the
//    same frame. Ended voices' clip references are released here too.
//  - The listener is the most recently enabled AudioListener. Without one,
//    3D sounds play as if at the listener (full volume, centred).
//  - The master volume is the listener's volume: 0 silences every sound,
//    including those already playing.
#pragma once

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"
#include "engine/core/engine.h"

#include <memory>
#include <vector>

namespace fb {

class AudioSource;
class AudioListener;

class Audio : public System {
  public:
    explicit Audio(AudioDevice::Mode mode = AudioDevice::Mode::Default);
    ~Audio() override;

    static Audio* of(Engine& engine) { return engine.system<Audio>(); }

    Mixer& mixer() { return m_mixer; }
    AudioDevice& device() { return *m_device; }

    void setMasterVolume(float volume) { m_mixer.setMasterVolume(volume); }
    float masterVolume() const { return m_mixer.masterVolume(); }

    AudioListener* listener() const { return m_listeners.empty() ? nullptr : m_listeners.back(); }

    /// Gain and pan for a sound at `position`, heard by the listener.
    /// `blend` 0 is plain 2D (gain 1, centred); 1 is fully 3D: the gain falls
    /// as minDistance / distance beyond `minDistance` and is 0 past
    /// `maxDistance`; the pan follows the listener's right-hand axis.
    struct Placement {
        float gain = 1.0f, pan = 0.0f;
    };
    Placement place(Vec3 position, float blend, float minDistance, float maxDistance) const;

    void lateFrame() override;

    // ---- used by the components
    void addSource(AudioSource* source);
    void removeSource(AudioSource* source);
    void addListener(AudioListener* listener);
    void removeListener(AudioListener* listener);

  private:
    Mixer m_mixer; // declared first: the device pulls it until the device closes
    std::unique_ptr<AudioDevice> m_device;
    std::vector<AudioSource*> m_sources;
    std::vector<AudioListener*> m_listeners;
};

} // namespace fb
