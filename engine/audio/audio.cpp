/*
 * Links scene components to the mixer. Sources and listeners register as raw pointers, and
 * lateFrame() walks the sources, each of which calls back into place() for gain and pan and pushes
 * them to its voices. The newest listener sits at the back of its list.
 */
#include "engine/audio/audio.h"

#include "engine/audio/audio_source.h"

#include <algorithm>

namespace fb {

Audio::Audio(AudioDevice::Mode mode) : m_device(std::make_unique<AudioDevice>(m_mixer, mode)) {
    m_sources.reserve(256);
    m_listeners.reserve(4);
}

Audio::~Audio() { m_device.reset(); }

Audio::Placement Audio::place(Vec3 position, float blend, float minDistance, float maxDistance) const {
    blend = clamp01(blend);
    const AudioListener* l = listener();
    if (blend <= 0.0f || !l) return {};
    const Transform& t = l->transform();
    const Vec3 offset = position - t.position();
    const float d = offset.length();
    const float closest = std::max(minDistance, 0.001f);
    // With minDistance 1 and blend 0.5, a sound 4 units away gets att 0.25 and a gain of 0.625.
    float att = d <= closest ? 1.0f : closest / d;
    if (d > maxDistance) att = 0.0f;
    const float side = d > 1e-4f ? Vec3::dot(offset / d, t.right()) : 0.0f;
    return {lerpUnclamped(1.0f, att, blend), side * blend};
}

void Audio::lateFrame() {
    for (AudioSource* s : m_sources)
        s->apply(*this);
    m_mixer.releaseEndedClips();
}

void Audio::addSource(AudioSource* source) {
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end()) m_sources.push_back(source);
}

void Audio::removeSource(AudioSource* source) { std::erase(m_sources, source); }

void Audio::addListener(AudioListener* listener) {
    // Erasing first moves a re-added listener to the back, where listener() looks.
    std::erase(m_listeners, listener);
    m_listeners.push_back(listener);
}

void Audio::removeListener(AudioListener* listener) { std::erase(m_listeners, listener); }

} // namespace fb
