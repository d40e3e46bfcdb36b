/*
 * Casts a camera ray through a screen point and returns the object it hits; the hit goes into a
 * local first, so a miss leaves the stored one untouched.
 */
#include "toys/pop/pointer_pick.h"

namespace fb::pop {

void PointerPick::begin(Engine& engine) {
    m_camera = Camera::main(engine);
    engine.input().mouseActsAsTouch = true;
}

SceneObject* PointerPick::under(Engine& engine, uint32_t mask) {
    return at(engine, engine.input().pointerPosition(), mask);
}

SceneObject* PointerPick::at(Engine& engine, Vec2 screen, uint32_t mask) {
    Camera* cam = m_camera.get();
    if (!cam) return nullptr;
    RaycastHit hit;
    if (!Physics3D::of(engine).raycast(cam->screenPointToRay(screen), hit, kPickDistance, mask))
        return nullptr;
    m_hit = hit;
    return hit.object;
}

} // namespace fb::pop
