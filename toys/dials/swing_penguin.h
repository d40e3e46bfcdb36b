// Turning Penguin: a penguin on a turntable that a sideways drag turns to
// look left or right, and that swings back to face the player when let go.
//
// The drag turns it a tenth of the way the finger moved each frame, easing
// after it, never further than 30 degrees either way; every few degrees of
// turn click on the turntable, and letting go swings it home with a boing.
// Engine features: the primary pointer, rotations eased by a fraction of
// the frame. Controls: drag left or right anywhere.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "toys/dials/dials_look.h"

#include <vector>

namespace fb::dials {

inline constexpr const char* kPenguinScene = "TurningPenguin";

class SwipeRotation : public Component {
  public:
    static constexpr float minRotationAngle = 150, maxRotationAngle = 230; // degrees of yaw
    static constexpr float rotationSpeed = 5;
    /// The yaw it swings back to when let go.
    static constexpr float kRestYaw = 180;

    Vec2 dragStartPos, dragEndPos;
    bool isDragging = false;
    Quat targetRotation = Quat::euler(0, kRestYaw, 0);
    bool shouldResetRotation = false;
    Ref<AudioSource> TurnSound, SwingSound;
    TurnTicks ticks{3};

    void onStart() override;
    void onFrame() override;

    /// The object's yaw in degrees, 0 … 360.
    float yaw() const { return transform().localEulerAngles().y; }
};

/// The penguin's eyes look towards the finger while it drags, ahead again after.
class LookAtFinger : public Component {
  public:
    /// How far the pupils move each way, in the penguin's units.
    static constexpr float kReach = 0.13f;

    Ref<SwipeRotation> turner;
    std::vector<Ref<SceneObject>> pupils;

    void onStart() override;
    void onFrame() override;

  private:
    std::vector<Vec3> m_rest;
    float m_look = 0; // -1 … 1, screen left to right
};

void buildTurningPenguin(Scene& scene);
Image penguinIcon(int size);

} // namespace fb::dials
