/*
 * Turns a component's public fields into mixer voices and keeps those voices up to date. play()
 * and playOneShot() start voices with values from params(), which asks Audio::place() for gain and
 * pan; apply() later recomputes them from the current fields. The source holds only voice ids, and
 * the mixer ignores ids whose voice has ended, so finished ids can stay in place.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio.h"
#include "engine/core/engine.h"

namespace fb {

Audio* AudioSource::audio() {
    Audio* a = Audio::of(engine());
    if (!a && !m_warned) {
        m_warned = true;
        log().warn("AudioSource on '", object().name(), "': the engine has no audio system; it stays silent");
    }
    return a;
}

PlayParams AudioSource::params(Audio& a, float volumeScale) const {
    const Audio::Placement p = a.place(transform().position(), spatialBlend, minDistance, maxDistance);
    PlayParams out;
    // Muting only zeroes the volume, so the voice keeps advancing. Otherwise volume 0.8, scale 0.5
    // and gain 0.25 give 0.1.
    out.volume = mute ? 0.0f : clamp01(volume) * volumeScale * p.gain;
    out.pitch = pitch;
    out.pan = p.pan;
    return out;
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    Audio* a = audio();
    if (!a) return;
    // The old voice is stopped before the clip check, so play() with no clip still silences the
    // source.
    a->mixer().stop(m_voice);
    m_voice = {};
    if (!clip) return;
    PlayParams p = params(*a, 1.0f);
    p.loop = loop;
    m_voice = a->mixer().play(clip, p);
}

void AudioSource::stop() {
    if (Audio* a = Audio::of(engine())) a->mixer().stop(m_voice);
    m_voice = {};
}

void AudioSource::pause() {
    if (Audio* a = Audio::of(engine())) a->mixer().pause(m_voice);
}

void AudioSource::unpause() {
    if (Audio* a = Audio::of(engine())) a->mixer().resume(m_voice);
}

void AudioSource::playOneShot(const ClipPtr& oneShot, float volumeScale) {
    if (!isActiveAndEnabled() || !oneShot) return;
    Audio* a = audio();
    if (!a) return;
    const int slot = m_nextOneShot;
    // The slots form a ring: after slot 7 comes slot 0, and a voice whose id is overwritten plays
    // on but no longer follows the fields or stopAll().
    m_nextOneShot = (m_nextOneShot + 1) % kOneShots;
    m_oneShots[size_t(slot)] = a->mixer().play(oneShot, params(*a, volumeScale));
    m_oneShotScale[size_t(slot)] = volumeScale;
}

bool AudioSource::isPlaying() const {
    Audio* a = Audio::of(engine());
    return a && a->mixer().isPlaying(m_voice);
}

float AudioSource::time() const {
    Audio* a = Audio::of(engine());
    return a ? a->mixer().time(m_voice) : 0.0f;
}

VoiceId AudioSource::playClipAtPoint(Engine& engine, const ClipPtr& clip, Vec3 position, float volume) {
    Audio* a = Audio::of(engine);
    if (!a) return {};
    const Audio::Placement p = a->place(position, 1.0f, 1.0f, 500.0f);
    return a->mixer().play(clip, {.volume = std::max(0.0f, volume) * p.gain, .pan = p.pan});
}

void AudioSource::apply(Audio& a) {
    Mixer& m = a.mixer();
    if (m_voice) {
        const PlayParams p = params(a, 1.0f);
        m.setVolume(m_voice, p.volume);
        m.setPitch(m_voice, p.pitch);
        m.setPan(m_voice, p.pan);
        m.setLoop(m_voice, loop);
    }
    for (int i = 0; i < kOneShots; ++i) {
        const VoiceId v = m_oneShots[size_t(i)];
        if (!v) continue;
        // Each one-shot keeps the scale it started with, while volume, pitch and position come
        // from the source as it is now.
        const PlayParams p = params(a, m_oneShotScale[size_t(i)]);
        m.setVolume(v, p.volume);
        m.setPitch(v, p.pitch);
        m.setPan(v, p.pan);
    }
}

void AudioSource::stopAll() {
    Audio* a = Audio::of(engine());
    if (a) {
        a->mixer().stop(m_voice);
        for (VoiceId v : m_oneShots)
            a->mixer().stop(v);
    }
    m_voice = {};
    m_oneShots.fill({});
}

void AudioSource::onEnable() {
    if (Audio* a = Audio::of(engine())) a->addSource(this);
    // The clip test also keeps a source with no clip from logging the no-audio warning when it is
    // enabled.
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    // Stopping needs only the voice ids; the fades finish in the mixer after the source has left
    // the list.
    stopAll();
    if (Audio* a = Audio::of(engine())) a->removeSource(this);
}

void AudioSource::onDestroy() {
    stopAll();
    if (Audio* a = Audio::of(engine())) a->removeSource(this);
}

void AudioListener::onEnable() {
    if (Audio* a = Audio::of(engine())) a->addListener(this);
}

void AudioListener::onDisable() {
    if (Audio* a = Audio::of(engine())) a->removeListener(this);
}

void AudioListener::setVolume(Engine& engine, float volume) {
    if (Audio* a = Audio::of(engine)) a->setMasterVolume(volume);
}

float AudioListener::volume(Engine& engine) {
    Audio* a = Audio::of(engine);
    return a ? a->masterVolume() : 1.0f;
}

} // namespace fb
