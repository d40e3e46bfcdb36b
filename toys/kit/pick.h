// Pointer ray pick: which object lies under the player's finger, and every
// object the finger crossed since the last frame.
//
//     kit::PointerPick pick;                  // a member of the toy
//     pick.begin(engine());                   // scene start: main camera, touches as pointer
//     if (input.pointerHeld())                // a finger dragged across pops all it passes
//         pick.sweep(engine(), mask, [&](SceneObject& hit) { pop(hit); });
//     if (input.pointerDown())                // or: only where the finger lands
//         if (SceneObject* hit = pick.under(engine(), mask)) pop(*hit);
//
// Contracts
//  - A ray runs from the camera taken at begin() (the main camera) through a
//    screen point, at most `kPickDistance` (100) world units, against `mask`;
//    trigger colliders are not hit.
//  - The hit object is the hit collider's rigid body's object if it has one,
//    else the collider's own object; `lastHit()` keeps the full hit (point,
//    collider) of the latest successful pick.
//  - `sweep` casts along the pointer's path from where the previous frame's
//    sweep left it to where it is now, every `kSweepStep` pixels (at most
//    `kMaxSweepSamples` rays), and calls `onHit` at once for each sample that
//    hits, so a collider the toy disables there is not hit again further on;
//    consecutive samples on one object report it once. A sweep that did not
//    run in the previous frame (the finger just went down, or the toy paused
//    picking) starts at the pointer: no path is made up across a pause.
//  - A disabled collider is not in the world: disabling the hit object's
//    collider makes it unpickable until it is enabled again.
//  - No camera (none at begin(), or it was destroyed since) picks nothing.
//  - No allocation per pick.
#pragma once

#include "engine/core/camera.h"
#include "engine/physics/physics.h"

namespace fb::kit {

inline constexpr float kPickDistance = 100.0f;
inline constexpr float kSweepStep = 6.0f; // pixels between two rays of a sweep
inline constexpr int kMaxSweepSamples = 128;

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
    /// Calls `onHit(SceneObject&)` for every object the pointer's path since
    /// the last frame crosses (see the header).
    template <class OnHit> void sweep(Engine& engine, uint32_t mask, OnHit&& onHit) {
        SceneObject* previous = nullptr;
        for (int i = 0, n = startPath(engine); i < n; ++i) {
            SceneObject* hit = at(engine, pathPoint(i), mask);
            if (hit && hit != previous) onHit(*hit);
            previous = hit;
        }
    }

    Camera* camera() const { return m_camera.get(); }
    void setCamera(Camera* cam) { m_camera = cam; }
    const RaycastHit& lastHit() const { return m_hit; }

  private:
    int startPath(Engine& engine);
    Vec2 pathPoint(int i) const;

    Ref<Camera> m_camera;
    RaycastHit m_hit;
    Vec2 m_from, m_to;
    int m_samples = 0;
    int64_t m_sweptFrame = -2;
};

} // namespace fb::kit
