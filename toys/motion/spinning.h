// Spinning Toys: a rubber duck and a toy car turning steadily on their
// stands, and a spanner that the player turns.
//
// The duck turns about its own axes, the car about the world's; tapping the
// duck makes it squeak and hop, tapping the car beeps and bounces it. The
// spanner turns one way while the right arrow key (or the on-screen ">"
// button) is held and the other way with the left one, clicking like a
// ratchet. Engine features: per-frame rotation in own and world axes, the
// "Horizontal" input axis, hold buttons, the kit's pointer pick.
// Controls: arrow keys or the two buttons; tap the duck or the car.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "toys/kit/pick.h"
#include "toys/motion/motion_look.h"

namespace fb::motion {

inline constexpr const char* kSpinningScene = "SpinningToys";
inline constexpr int kSpinToyLayer = 8;

/// Turns its object by (x, y, z) × frame time degrees about its own axes.
class Duckrotate : public Component {
  public:
    float x = 0, y = 0, z = 0; ///< degrees per second

    void onFrame() override;
};

/// Turns its object by (x, y, z) × frame time degrees about the world axes.
class RotateCar : public Component {
  public:
    float x = 0, y = 0, z = 0; ///< degrees per second

    void onFrame() override;
};

/// Turns its object about its own z axis by rotationSpeed degrees a second
/// while the "Horizontal" axis is positive, the other way while negative.
/// Without a keyboard or controller the two hold buttons stand in for the
/// axis (right +1, left −1). A click every kClickStep degrees turned.
class DirectionOfPana : public Component {
  public:
    static constexpr float kClickStep = 15;

    float rotationSpeed = 5;
    Ref<HoldButton> left, right;
    Ref<AudioSource> Ratchet;

    /// The direction in use this frame: +1, −1 or 0.
    float direction() const;
    void onFrame() override;

  private:
    float m_sinceClick = 0;
};

/// A tap on the duck or the car: its sound and a hop of its stand.
class SpinToyTaps : public Component {
  public:
    static constexpr float kHop = 0.45f; // seconds
    Ref<SceneObject> duck, car;          // the stands that hop
    Ref<AudioSource> Squeak, Beep;
    int taps = 0;

    void onStart() override;
    void onFrame() override;

  private:
    void hop(SceneObject* stand, float& clock);
    kit::PointerPick m_pick;
    float m_duckHop = kHop, m_carHop = kHop;
    Vec3 m_duckRest, m_carRest;
};

void buildSpinningToys(Scene& scene);
Image spinningIcon(int size);

} // namespace fb::motion
