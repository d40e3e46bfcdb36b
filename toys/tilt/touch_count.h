// Finger Scale: a weighing scale whose needle shows how many fingers rest on
// its pad.
//
// Each finger that lands on the pad thumps and buzzes and moves the needle
// on by one mark (45 degrees); each that lifts takes it back. More than
// seven fingers at once freeze the count while they stay.
// Engine features: multi-touch, a ray per finger as it lands and lifts, a
// needle eased in the physics step. Controls: rest fingers on the pad.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/camera.h"

#include <string>

namespace fb::tilt {

inline constexpr const char* kScaleScene = "FingerScale";

class TouchCount : public Component {
  public:
    static constexpr int kMaxFingers = 7;

    std::string targetTag = "Pad";
    int touchCount = 0;
    Ref<Camera> myCam;
    float rotationSpeed = 10;
    Ref<SceneObject> numericalRotator;
    Ref<AudioSource> weightAudioSource;
    bool hold = false;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void RotateNumericalRotator(int angle);

  private:
    bool onPad(Vec2 screen);
};

/// Marks the scale (no behaviour of its own).
class WeightMachine : public Component {};

void buildFingerScale(Scene& scene);
Image scaleIcon(int size);

} // namespace fb::tilt
