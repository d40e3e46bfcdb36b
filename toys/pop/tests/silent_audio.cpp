// The audio system for the pop toys' tests, in its own file: the audio and
// animation headers are not used in one translation unit.
#include "engine/audio/audio.h"

namespace fb::pop {
void installSilentAudio(Engine& engine) {
    engine.addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
}
} // namespace fb::pop
