// Clock: a clock whose hands follow a winding knob.
//
// The player circles a finger round the knob beside the clock: the minute
// hand follows the knob's turn (one turn of the knob, one hour), the hour
// hand follows at a twelfth of it, each minute ticks and each hour rings a
// soft bell. Turning back winds the time back.
// Engine features: the touch-gesture dial (angle and clamps) and
// finger-selectable knob, a follower that eases the hands to the dial.
// Controls: circle a finger round the knob; the settings bar.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/facilities/touch_dial.h"

namespace fb::motion {

inline constexpr const char* kClockScene = "Clock";

/// Eases the clock's hands towards a target local rotation: the minute hand
/// takes it (its yaw unwrapped, so whole turns count), the hour hand a
/// twelfth of the yaw on top of `hourStart`. Ticks each minute the minute
/// hand passes and rings on each hour.
class HandsFollower : public Component {
  public:
    /// Fraction of the way to the target per second (exponential ease).
    float followSpeed = 18;
    /// Degrees: where the hour hand points when the minute hand's yaw is 0.
    float hourStart = 0;
    Vec3 targetLocalRotation; ///< Euler degrees
    Ref<SceneObject> minuteHand, hourHand;
    Ref<AudioSource> Tick, HourBell;

    /// The yaw the minute hand shows, degrees (unwrapped).
    float shownYaw() const { return m_yaw; }
    /// Minutes passed (a tick each), signed.
    int ticks = 0;

    void onStart() override;
    void onLateFrame() override;

  private:
    void place();
    float m_yaw = 0;
    int m_minute = 0;
};

/// Every frame the follower's target becomes (0, dial angle, 0).
class ClockChangeTime : public Component {
  public:
    Ref<SelectableDial> LSD;
    Ref<HandsFollower> cwf;

    void onFrame() override;
};

void buildClock(Scene& scene);
Image clockIcon(int size);

} // namespace fb::motion
