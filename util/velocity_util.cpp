/*
 * Derives velocity from the change in the tracked object's position between updates.
 */
#include "util/velocity_util.h"

#include "engine/core/engine.h"

namespace fb {

VelocityUtil::VelocityUtil(Transform& tracked)
    : lastPosition(tracked.position()), m_tracked(&tracked.object()) {}

void VelocityUtil::update() {
    SceneObject& o = *m_tracked;
    const Vec3 position = o.transform().position();
    const float dt = o.engine().time().deltaTime();
    if (dt > 0) {
        motion = (position - lastPosition) / dt;
        speed = motion.length();
    }
    // Stored even when dt is 0, so movement during a pause doesn't inflate the next motion.
    lastPosition = position;
}

} // namespace fb
