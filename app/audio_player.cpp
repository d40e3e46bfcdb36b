/*
 * Plays clips by list index through one source, with a static reference for callers elsewhere; the
 * one-argument PlayAudio() forwards at full scale.
 */
#include "app/audio_player.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace fb::app {

Ref<AudioPlayer> AudioPlayer::Instance;
float AudioPlayer::vol = 1;

namespace {
StaticReset s_reset([] {
    AudioPlayer::Instance.reset();
    AudioPlayer::vol = 1;
});
} // namespace

// The player created last takes over Instance.
void AudioPlayer::onCreate() { Instance = this; }

void AudioPlayer::PlayAudio(int id) { PlayAudio(id, 1.0f); }

void AudioPlayer::PlayAudio(int id, float volumeScale) {
    // Negative ids are refused here, before the cast to size_t.
    if (id < 0 || id >= int(audio.size())) {
        log().error("AudioPlayer on '", object().name(), "': no clip ", id, " (the list has ", audio.size(),
                    ")");
        return;
    }
    audioSource->playOneShot(audio[size_t(id)], volumeScale);
}

} // namespace fb::app
