// Feedback for a pop or a hit: its sound while the settings bar's sound
// switch is on, the short pop vibration while the vibration switch is on.
//
//     PopItSound = kit::addPopSound(scene.createObject("PopSound"));  // recipe: 8 pops, made once
//     kit::startFeedback(engine());          // onStart: haptics initialised once
//     kit::feedback(engine(), PopItSound);   // every pop
//
// Contracts
//  - `feedback` reads app::UIHandler::isOnSound and isOnVibrate at the call.
//    A source with a `SoundBank` plays one of the bank's clips (chosen with
//    the engine's random, pitched within ±4 %), from the start; a source
//    without one plays its own clip. An empty reference plays nothing.
//  - `startFeedback` initialises haptics when the toy's scene starts (once;
//    later calls do nothing), not on every pop.
#pragma once

#include "engine/audio/audio_source.h"

#include <cstdint>
#include <vector>

namespace fb::kit {

/// The clips a source picks from, one per play (on the source's object).
class SoundBank : public Component {
  public:
    std::vector<ClipPtr> clips;
};

/// A 2D AudioSource on `object` with a bank of `variations` pop clips,
/// synthesised once in this call, not playing on awake.
Ref<AudioSource> addPopSound(SceneObject& object, int variations = 8, uint32_t seed = 1);
/// A 2D AudioSource with a clapping crowd of `seconds`, not playing on awake.
Ref<AudioSource> addApplause(SceneObject& object, float seconds = 2.5f);

void startFeedback(Engine& engine);
void feedback(Engine& engine, const Ref<AudioSource>& sound);

} // namespace fb::kit
