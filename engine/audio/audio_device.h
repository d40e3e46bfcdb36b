// The audio output: opens SDL's audio device at 48 kHz stereo float and lets
// SDL's audio thread pull frames from a Mixer.
//
//  - `AudioDevice(mixer)` opens the default device; `AudioDevice(mixer,
//    AudioDevice::Mode::None)` opens nothing (tests, tools), and the mixer is
//    pulled by hand with `Mixer::mix`.
//  - If SDL has no usable driver or device, one warning is logged and the
//    object stays closed: the game goes on silently, the mixer still works.
//    Headless runs set SDL_AUDIODRIVER=dummy, which opens a device that
//    consumes frames in real time and plays nothing.
//  - The mixer must outlive the device. The destructor closes the device
//    (after which the mixer is no longer pulled) and releases SDL's audio
//    subsystem.
#pragma once

#include <cstdint>
#include <string>

namespace fb {

class Mixer;

class AudioDevice {
  public:
    enum class Mode { Default, None };

    explicit AudioDevice(Mixer& mixer, Mode mode = Mode::Default);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool isOpen() const { return m_device != 0; }
    /// SDL's driver name ("pulseaudio", "alsa", "dummy", ...); empty when closed.
    const std::string& driver() const { return m_driver; }
    /// Frames per callback that SDL granted; 0 when closed.
    int bufferFrames() const { return m_bufferFrames; }

    /// Stops or restarts pulling the mixer (for example when the app loses focus).
    void setPaused(bool paused);

  private:
    static void callback(void* user, uint8_t* stream, int bytes);

    Mixer& m_mixer;
    uint32_t m_device = 0;
    bool m_subsystem = false;
    std::string m_driver;
    int m_bufferFrames = 0;
};

} // namespace fb
