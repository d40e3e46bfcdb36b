/*
 * Normalises clip data on construction and exports clips as 16-bit WAV. The constructor cuts the
 * sample vector to whole frames, so its size equals frames times channels. saveWav() writes the
 * header and then the samples through put16() and put32(), which emit the low byte first whatever
 * the host's byte order.
 */
#include "engine/audio/audio_clip.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace fb {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples, bool loopable)
    : m_name(std::move(name)), m_samples(std::move(samples)), m_channels(channels == 2 ? 2 : 1),
      m_loopable(loopable) {
    // Five stereo samples give 2 frames, and the resize drops the fifth.
    m_frames = int(m_samples.size() / size_t(m_channels));
    m_samples.resize(size_t(m_frames) * m_channels);
}

float AudioClip::peak() const {
    float p = 0.0f;
    for (float s : m_samples)
        p = std::max(p, std::fabs(s));
    return p;
}

namespace {
void put16(std::ofstream& f, uint16_t v) {
    char b[2] = {char(v & 0xff), char(v >> 8)};
    f.write(b, 2);
}
void put32(std::ofstream& f, uint32_t v) {
    put16(f, uint16_t(v & 0xffff));
    put16(f, uint16_t(v >> 16));
}
} // namespace

bool saveWav(const AudioClip& clip, const std::string& path) {
    std::ofstream f(path, std::ios::binary);
    if (!f) {
        Log::current().error("audio: cannot write '", path, "'");
        return false;
    }
    const uint32_t dataBytes = uint32_t(clip.samples().size() * 2);
    const uint16_t channels = uint16_t(clip.channels());
    f.write("RIFF", 4);
    // The size counts what follows this field: 4 bytes for WAVE, 24 for the fmt chunk and 8 for
    // the data header, then the samples.
    put32(f, 36 + dataBytes);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1); // PCM
    put16(f, channels);
    put32(f, kAudioSampleRate);
    put32(f, kAudioSampleRate * channels * 2);
    put16(f, uint16_t(channels * 2));
    put16(f, 16);
    f.write("data", 4);
    put32(f, dataBytes);
    for (float s : clip.samples()) {
        // Clamping first keeps the value within 16 bits: 1.5 becomes 32767, and 0.5 becomes 16384.
        const int v = int(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        put16(f, uint16_t(int16_t(v)));
    }
    if (!f) {
        Log::current().error("audio: failed while writing '", path, "'");
        return false;
    }
    return true;
}

} // namespace fb
