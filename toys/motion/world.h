// Rotating World: a little planet with houses, trees and clouds that the
// player turns with the slider under it.
//
// Sliding turns the world with a soft rumble; a hot-air balloon keeps
// floating above the red house wherever the house goes, and the camera leans
// gently towards it. The hint goes away at the first touch.
// Engine features: a slider bound to scene objects, a mover that places an
// object and a camera target relative to a target, a camera that eases
// towards its target, a painted planet texture, shadows.
// Controls: drag the slider; the settings bar.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"

namespace fb::motion {

inline constexpr const char* kWorldScene = "RotatingWorld";

/// Hides the hint at the first touch and plays the rotating sound; the
/// turning is the slider's, set up with the scene. Draws shadows out to 30 m
/// while it lives; the previous shadow distance comes back when it goes.
class WorldRotate : public Component {
  public:
    Ref<AudioSource> PlayRotatingSound;
    Ref<SceneObject> tutorial;

    void onStart() override;
    void onFrame() override;
    void onDestroy() override;
    /// Bound in the scene to the slider's changes: plays the rotating sound
    /// (one that is already playing goes on).
    void PlayAsmrRotatingSound();

  private:
    bool m_started = false;
    float m_savedShadowDistance = 0;
};

/// Places its object at `targetTransform` + `offSet` and `camerTarget` at
/// `targetTransform`, each time OnValueChange() is called (bound to the slider).
class TransformPosition : public Component {
  public:
    Ref<SceneObject> targetTransform, camerTarget;
    Vec3 offSet;

    void OnValueChange();
};

/// Keeps the camera looking at a point `lean` of the way from `centre` to
/// `target`, easing there at `speed` (a fraction per second).
class CameraLean : public Component {
  public:
    Ref<SceneObject> target;
    Vec3 centre;
    float lean = 0.3f;
    float speed = 4;

    void onStart() override;
    void onLateFrame() override;

  private:
    Vec3 m_aim;
};

void buildRotatingWorld(Scene& scene);
Image worldIcon(int size);

} // namespace fb::motion
