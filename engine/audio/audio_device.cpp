/*
 * Opens an SDL output stream and forwards its callbacks to Mixer::mix(). The constructor either
 * completes the setup or leaves m_device at 0, which setPaused() and the destructor test before
 * touching the device. callback() runs on SDL's audio thread, not on the thread that built the
 * object.
 */
#include "engine/audio/audio_device.h"

#include "engine/audio/mixer.h"
#include "engine/core/log.h"

#include <SDL.h>

namespace fb {

AudioDevice::AudioDevice(Mixer& mixer, Mode mode) : m_mixer(mixer) {
    if (mode == Mode::None) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::current().warn("audio: no audio driver (", SDL_GetError(), "); sound is off");
        return;
    }
    m_subsystem = true;

    SDL_AudioSpec want{};
    want.freq = Mixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512; // about 10 ms: short enough for taps to feel immediate
    want.callback = &AudioDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts whatever the hardware wants from this format.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        Log::current().warn("audio: cannot open an audio device (", SDL_GetError(), "); sound is off");
        // Undo the init here and clear the flag, so the destructor does not quit the subsystem a
        // second time.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystem = false;
        return;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    m_driver = driver ? driver : "";
    m_bufferFrames = have.samples;
    Log::current().info("audio: opened '", m_driver, "' at ", have.freq, " Hz, ", have.samples, " frames");
    // SDL opens devices paused, so this starts the callbacks, after the members are filled in.
    SDL_PauseAudioDevice(m_device, 0);
}

AudioDevice::~AudioDevice() {
    if (m_device) SDL_CloseAudioDevice(m_device);
    if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::setPaused(bool paused) {
    if (m_device) SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
}

void AudioDevice::callback(void* user, uint8_t* stream, int bytes) {
    auto* self = static_cast<AudioDevice*>(user);
    // A stereo float frame is 8 bytes, so 4096 bytes make 512 frames.
    self->m_mixer.mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

} // namespace fb
