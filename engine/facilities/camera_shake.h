// Camera shake: a short, smooth jolt of the camera (a punch, a hammer blow,
// an explosion), several at once adding up.
//
//     auto& shaker = cameraObject.add<CameraShaker>();
//     shaker.ShakeOnce(1, 1, 0.2f, 0.2f);   // magnitude, roughness, fade in, fade out
//
// Contracts
//  - ShakeOnce(magnitude, roughness, fadeIn, fadeOut): the shake's strength
//    rises from 0 to 1 over fadeIn seconds, then falls back to 0 over
//    fadeOut (a zero time is instant). Magnitude scales how far it moves
//    (up to `positionInfluence` × magnitude along each axis, and
//    `rotationInfluence` × magnitude degrees about each); roughness scales
//    how fast it trembles.
//  - The shaker moves its object in onLateFrame by an offset from wherever
//    the object is when the frame's shake is applied: the previous frame's
//    offset is taken off first, so other movers (a camera that follows or
//    is fitted to the screen) keep working, and once every shake has ended
//    the object is exactly where it would be without the shake.
//  - Shakes run on scaled frame time: they pause while time is stopped.
//  - At most kMaxShakes run at once; a further shake takes the place of the
//    one nearest its end. No allocation.
//  - Disabling the shaker takes its offset off at once and ends its shakes.
#pragma once

#include "engine/core/component.h"

#include <array>

namespace fb {

class CameraShaker : public Component {
  public:
    static constexpr int kMaxShakes = 8;
    Vec3 positionInfluence{0.15f, 0.15f, 0.15f};
    Vec3 rotationInfluence{1, 1, 1};

    void ShakeOnce(float magnitude, float roughness, float fadeIn, float fadeOut);
    /// Shakes running now.
    int active() const;
    /// The offset applied in the last frame.
    Vec3 positionOffset() const { return m_position; }
    Vec3 rotationOffset() const { return m_rotation; }

    void onLateFrame() override;
    void onDisable() override;

  private:
    struct Shake {
        float magnitude = 0, roughness = 0, fadeIn = 0, fadeOut = 0;
        float age = 0;  // seconds since it started
        float tick = 0; // noise time
        Vec3 seed;
        bool live = false;
        float strength() const;
        float length() const { return fadeIn + fadeOut; }
    };
    void takeOffset();
    std::array<Shake, kMaxShakes> m_shakes{};
    Vec3 m_position, m_rotation; // applied now
};

} // namespace fb
