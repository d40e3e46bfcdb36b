// Bamboo Chimes: a row of hollow bamboo canes hung from a pole. Swing one
// with a finger (or tilt the device) and it knocks its neighbours, each cane
// with its own round, hollow note: the longer the cane, the lower it sounds.
// Engine features: 2D physics (boxes hung by a spring at one end, contacts),
// a finger drag on 2D bodies, the accelerometer, synthesised knocks.
// Controls: drag or flick a cane; tilt the device (the arrow keys on the
// desktop lean the canes).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/physics/physics2d.h"

namespace fb::tilt {

inline constexpr const char* kBambooScene = "Bamboo";

/// A cane: plays `clip` once on `bambooAudio` at every 2D contact begin,
/// louder for a harder knock.
class Bamboo : public Component {
  public:
    Ref<AudioSource> bambooAudio;
    ClipPtr clip;
    void onContactBegin2D(const Contact2D& c) override;
};

/// Holds the point `top` of its object's 2D body (in the body's frame) at
/// `hook` (world) with a stiff, damped spring every physics step: the body
/// swings from there like a pendulum and still knocks into things.
class Hang : public Component {
  public:
    Vec2 hook;
    Vec2 top;
    float stiffness = 300; ///< per second squared
    float damping = 12;    ///< per second
    void onStart() override;
    void onPhysicsStep() override;
    /// Where `top` is now, in the world.
    Vec2 topNow() const;

  private:
    Ref<RigidBody2D> m_body;
};

void buildBamboo(Scene& scene);
Image bambooIcon(int size);

} // namespace fb::tilt
