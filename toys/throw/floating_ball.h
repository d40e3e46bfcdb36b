// Floating Ball: a beach ball rests above a floor fan. While a finger is
// held the fan spins, its air hisses, and the ball is drawn up to the point
// above the fan and tumbles in the stream; let go and it sinks slowly back
// under the scene's light gravity. Each press picks the way the ball turns
// and gives a short buzz (as the vibration switch allows).
// Engine features: world gravity changed for the scene and put back when it
// unloads, a body's gravity switched per press, a looping sound's volume,
// the focus callback.
// Controls: hold anywhere; "Fan" (bottom centre) switches the fan off and
// on; the settings bar (gear, top right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/task.h"
#include "engine/render/texture.h"

namespace fb {
class ParticleSystem;
}

namespace fb::throwing {

inline constexpr const char* kFloatingBallScene = "FloatingBall";
inline constexpr Vec3 kLightGravity{0, -1.8f, 0};

/// Draws the ball towards `endPoint` while the finger is held.
///  - Scene start: world gravity becomes kLightGravity (the previous gravity
///    comes back when this component goes).
///  - Press: lerping from now on, `startPoint`'s body without gravity. Release
///    or a focus change: not lerping, gravity back on the body.
///  - Each frame while lerping: while `lerpTime` < 0.2 it is the time since
///    the press over `lerpDuration`, and this object sits at that fraction of
///    the way from `startPoint` to `endPoint`; from then on (`lerpTime` stays
///    0.2 for good, so every later press too) it moves straight towards
///    `endPoint` by at most kStep a frame.
class BallsLerping : public Component {
  public:
    static constexpr float kStep = 0.2f;
    Ref<SceneObject> endPoint;
    float lerpDuration = 2;
    Ref<SceneObject> startPoint;
    float lerpStartTime = 0;
    bool isLerping = false;
    float lerpTime = 0;

    void onStart() override;
    void onFrame() override;
    void onFocus(bool hasFocus) override;
    void onDestroy() override;

  private:
    void release();
    Task lift();
    void bodyGravity(bool on);
    Vec3 m_savedGravity;
    bool m_started = false;
};

/// The fan and the ball's spin.
///  - Scene start: touches act as the pointer, one finger only (the
///    multi-touch switch is put back when this component goes), haptics ready.
///  - Each frame: not held, the air sound is silent. Held with the fan on:
///    the fan turns about its up axis and the ball about its axis `random`
///    (0 left, 1 down, 2 right), both by `rotationSpeed` degrees a second,
///    and the air sound is at full volume. On the press `random` is drawn
///    from 0, 1, 2 and a short pop buzz is given (vibration switch on).
///  - `StartFanRotation()` / `StopFanRotation()` switch the fan on and off.
class BallFlewOnAir : public Component {
  public:
    Ref<SceneObject> fanTransform;
    float rotationSpeed = 100;
    bool isFanRotating = false;
    Ref<SceneObject> Ball;
    int random = 0;
    Ref<AudioSource> Sound;
    Ref<ParticleSystem> Stream;

    void StartFanRotation() { isFanRotating = true; }
    void StopFanRotation() { isFanRotating = false; }

    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

  private:
    bool m_multiTouchBefore = true;
    bool m_started = false;
};

void buildFloatingBall(Scene& scene);
Image floatingBallIcon(int size);

} // namespace fb::throwing
