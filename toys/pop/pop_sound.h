// Sounds of the pop toys, kept behind plain functions so that components and
// recipes need not include the audio library (its `ClipPtr` and the
// animation library's are different types of one name).
//
//     PopItSound = addPopSound(root);           // 8 pop variations, made once here
//     playPop(PopItSound, engine().random());   // one of them, from the start
#pragma once

#include "engine/core/component.h"

#include <cstdint>

namespace fb {
class AudioSource;
class Random;
} // namespace fb

namespace fb::pop {

/// A 2D AudioSource on `object` with a bank of `variations` pop clips,
/// synthesised once in this call, not playing on awake.
Ref<AudioSource> addPopSound(SceneObject& object, int variations = 8, uint32_t seed = 1);
/// A 2D AudioSource with a clapping crowd of `seconds`.
Ref<AudioSource> addApplause(SceneObject& object, float seconds = 2.5f);

/// Plays one clip of the source's bank (chosen with `random`) from the start;
/// a source without a bank plays its own clip. Nothing for an empty reference.
void playPop(const Ref<AudioSource>& source, Random& random);
void playSource(const Ref<AudioSource>& source);
void stopSource(const Ref<AudioSource>& source);
/// True while the source's own voice plays.
bool sourcePlaying(const Ref<AudioSource>& source);
/// Pop clips in the source's bank (0 without one).
int popVariations(const Ref<AudioSource>& source);

} // namespace fb::pop
