// Nut Dial: a big knob that spins a row of nuts on their bolts.
//
// The player turns the knob with a finger circling it; while it moves, every
// nut of the row spins about its bolt, the faster the further the knob is
// turned from its start (the other way when turned back past it), with a
// ratchet whirr that restarts at most four times a second. A knob turned a
// full turn either way starts counting again from zero. Engine features: the
// touch-gesture dial (angle, clamps, angle-change event), a sound lock in a
// sequence. Controls: circle the knob with a finger.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/task.h"
#include "engine/facilities/touch_dial.h"

#include <vector>

namespace fb::dials {

inline constexpr const char* kNutDialScene = "NutDial";

class RotationNuts : public Component {
  public:
    /// Seconds before the turning sound may start again.
    static constexpr float kSoundLock = 0.25f;

    std::vector<Ref<SceneObject>> Nuts;
    Ref<SelectableDial> leanSelectableDial;
    Ref<SceneObject> Dial;
    float Speed = 1;
    Ref<AudioSource> RotateSound;
    bool play = true;

    void onStart() override;

    /// Bound to the dial's angle change: spins the nuts by the dial's angle.
    void ChangeAngle();
    void RotatingSpeed(float speed) { Speed = speed; }
    void RotatingAngle(float angle);

  private:
    Task soundLock();
};

void buildNutDial(Scene& scene);
Image nutDialIcon(int size);

} // namespace fb::dials
