// Cubetti: a tray of wooden blocks the size of the screen. Drag a block and
// throw it, or tilt the device to pour them all to one side: every block
// knocks with its own dry wooden click as it meets another or the tray, and
// gives a little as it is hit.
// Engine features: 2D physics (boxes, kinematic walls, contacts), a finger
// drag on 2D bodies, the accelerometer, synthesised knocks.
// Controls: drag the blocks; tilt the device (the arrow keys on the desktop).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/physics/physics2d.h"

namespace fb::tilt {

inline constexpr const char* kCubettiScene = "Cubetti";

/// A wooden block: plays `audioClip` once on `wooddenAudioSource` at every
/// 2D contact begin, louder for a harder knock.
class Cubetti : public Component {
  public:
    Ref<AudioSource> wooddenAudioSource;
    ClipPtr audioClip;
    void onContactBegin2D(const Contact2D& c) override;
};

void buildCubetti(Scene& scene);
Image cubettiIcon(int size);

} // namespace fb::tilt
