// Free Nut and Wing Nut: objects that turn to follow a finger dragged
// anywhere on the screen.
//
// Free Nut: a big nut on a bolt tumbles about the axis across the drag, a
// full turn over 300 pixels of drag (so a longer drag brings it round to
// where it started), turning at most 200 degrees a second, ticking as it
// goes. Wing Nut: a wing nut leans about its own axis, at most 10 degrees
// (reached at 150 pixels), always the same way, with a creak. Both keep
// their pose when the finger lifts and start again from their first pose at
// the next drag. Engine features: the primary pointer, rotations towards a
// target at a limited speed. Controls: drag anywhere.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "toys/dials/dials_look.h"

namespace fb::dials {

inline constexpr const char* kFreeNutScene = "FreeNut";
inline constexpr const char* kWingNutScene = "WingNut";

/// What both share: the drag from where the finger went down, and the turn
/// of the object towards the target that drag gives.
class SwipeTurn : public Component {
  public:
    static constexpr float rotationSpeed = 200;    // degrees per second
    static constexpr float maxSwipeDistance = 300; // pixels

    Vec2 touchStartPos, touchEndPos;
    bool isSwiping = false;
    Quat initialRotation, targetRotation;
    /// Ticks as the object turns (a click and a buzz, as the settings allow).
    Ref<AudioSource> TurnSound;
    TurnTicks ticks;

    void onStart() override;
    void onFrame() override;

  protected:
    /// The target for a drag of `d` pixels from where the finger went down.
    virtual Quat target(Vec2 d) const = 0;
};

class RotateNut : public SwipeTurn {
  protected:
    Quat target(Vec2 d) const override;
};

class SwipeRotateZAxis : public SwipeTurn {
  public:
    /// The most it leans, in degrees (reached at half the full drag).
    static constexpr float kMaxLean = 10;

  protected:
    Quat target(Vec2 d) const override;
};

void buildFreeNut(Scene& scene);
Image freeNutIcon(int size);
void buildWingNut(Scene& scene);
Image wingNutIcon(int size);

} // namespace fb::dials
