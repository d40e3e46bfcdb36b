// The press lock of the tap switches: after an accepted press the switch
// clicks, buzzes (as the settings bar allows) and ignores presses for a
// moment, so a double tap or a finger resting on it toggles it once.
//
//     if (!stop && hit) { toggle(); startSequence(StopPressing(kLock)); }
//
// Contracts
//  - StopPressing locks at once, inside the call (`stop` is true before it
//    returns, so a second target hit in the same frame is already refused),
//    plays the click and gives the pop vibration, then unlocks `wait` later.
//  - The click plays whatever the sound switch says: with sound off the
//    master volume is 0, so it is not heard.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/task.h"
#include "toys/kit/pick.h"

namespace fb::switches {

class PressLockSwitch : public Component {
  public:
    static constexpr float kLock = 0.1f;

    Ref<Camera> cam;
    bool stop = false;

    Task StopPressing(float wait);

  protected:
    /// The click the lock plays.
    virtual AudioSource* clickSound() = 0;
    /// The fans buzz before they click; the switches click first.
    virtual bool buzzFirst() const { return false; }
    /// Main camera, touches as the pointer, haptics ready.
    void beginPicking();

    kit::PointerPick m_pick;
};

} // namespace fb::switches
