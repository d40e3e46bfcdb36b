// Velocity of a transform measured frame to frame.
//
//     VelocityUtil m_velocity{transform()};   // remembers the current position
//     void onFrame() override { m_velocity.update(); use(m_velocity.motion); }
//
// Contracts
//  - update() is called once per frame by its owner: motion = (position -
//    lastPosition) / frame time, lastPosition = position, speed = |motion|.
//  - A frame with no game time (time scale 0) keeps the last motion and speed
//    instead of dividing by zero.
//  - The tracked object is held weakly; update() on a destroyed one throws
//    DeadReference (logged by the engine for the calling hook).
#pragma once

#include "engine/core/component.h"

namespace fb {

class VelocityUtil {
  public:
    explicit VelocityUtil(Transform& tracked);

    void update();

    Vec3 lastPosition;
    Vec3 motion;
    float speed = 0;

  private:
    Ref<SceneObject> m_tracked;
};

} // namespace fb
