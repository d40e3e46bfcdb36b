/*
 * Gives an object a ready-to-use button click source; the clip is synthesised on the first call
 * and shared by later ones.
 */
#include "app/shell.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"

namespace fb::app {

Ref<AudioSource> addClickSound(SceneObject& object) {
    auto& src = object.add<AudioSource>();
    static const std::shared_ptr<const AudioClip> click = synth::click(7); // clips never change
    src.clip = click;
    src.playOnAwake = false;
    src.volume = 0.8f;
    return &src;
}

} // namespace fb::app
