// Fidget Spinner: a three-armed spinner on a ball bearing.
//
// The player swipes up or down beside the spinner, like turning a wheel by
// its rim: a swipe up on the left part of the screen spins it one way, on the
// right part the other way. It whirrs louder and higher the faster it turns
// and slows down by itself; "Reset" stops it at once.
// Engine features: a 3D rigid body with per-axis locks and a speed limit,
// torques from touch movement in the physics step, a looping sound driven by
// the speed. Controls: swipe or drag; the Reset button; the settings bar.
#pragma once

#include "engine/content/pictures.h"
#include "engine/core/camera.h"
#include "engine/core/task.h"
#include "engine/physics/rigid_body.h"

namespace fb {
class AudioSource;
}

namespace fb::spin {

inline constexpr const char* kSpinnerScene = "FidgetSpinner";

/// Spins the spinner's body from finger movement and drives its whirr.
class FidgetSpinner : public Component {
  public:
    /// Rotation about the body's own z axis only.
    static constexpr uint32_t kSpinOnly = lock::kPosition | lock::kRotationX | lock::kRotationY;
    static constexpr float kStartMaxSpeed = 20, kMaxSpeed = 50; // rad/s

    float spinSpeed = 10;
    float speed = 0; ///< rad/s, refreshed every frame
    Ref<RigidBody> rb;
    Ref<AudioSource> SpinnerSound;
    float SoundController = 0.02f;
    float divident = 2;
    float SlowDownSpeed = 0.12f;
    float Xpositive = 2.1f;
    float Ypositive = 4.5f;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;
    /// Stops the spin, then frees the spin axis again 0.1 s later.
    Task Reset();
};

/// Takes the main camera and lets touches act as the pointer; nothing else.
class fidget : public Component {
  public:
    Ref<Camera> cam;
    uint32_t mask = 0, mask2 = 0;
    Ref<FidgetSpinner> spinner;

    void onStart() override;
};

void buildFidgetSpinner(Scene& scene);
Image spinnerIcon(int size);

} // namespace fb::spin
