// Pointer ray pick: which object lies under the player's finger.
//
//     PointerPick pick;                      // a member of the toy
//     pick.begin(engine());                  // scene start: main camera, touches as pointer
//     if (input.pointerHeld())
//         if (SceneObject* hit = pick.under(engine(), mask)) pop(*hit);
//
// Contracts
//  - The ray runs from the camera taken at begin() (the main camera) through
//    the primary pointer's screen position, at most `kPickDistance` (100)
//    world units, against `mask`; trigger colliders are not hit.
//  - The hit object is the hit collider's rigid body's object if it has one,
//    else the collider's own object (Physics3D's hit object rule); `lastHit()`
//    keeps the full hit (point, collider) of the latest successful pick.
//  - A disabled collider is not in the world, so disabling the hit object's
//    collider makes it unpickable until it is enabled again.
//  - No camera (none at begin(), or it was destroyed since) picks nothing.
//  - No allocation per pick.
#pragma once

#include "engine/core/camera.h"
#include "engine/physics/physics.h"

namespace fb::pop {

inline constexpr float kPickDistance = 100.0f;

class PointerPick {
  public:
    /// Takes the main camera and lets touches act as the primary pointer.
    void begin(Engine& engine);
    /// Turns multi-touch off, so only the first finger counts.
    static void singleTouch(Engine& engine) { engine.input().multiTouchEnabled = false; }

    /// The hit object under the pointer, or nullptr.
    SceneObject* under(Engine& engine, uint32_t mask);
    /// The hit object under a screen point, or nullptr.
    SceneObject* at(Engine& engine, Vec2 screen, uint32_t mask);

    Camera* camera() const { return m_camera.get(); }
    void setCamera(Camera* cam) { m_camera = cam; }
    const RaycastHit& lastHit() const { return m_hit; }

  private:
    Ref<Camera> m_camera;
    RaycastHit m_hit;
};

} // namespace fb::pop
