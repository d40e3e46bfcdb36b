// Pins, the pin setter and the pit triggers.
//
// Each pin is a rigid body that decides for itself when it has fallen and
// says so once with `pinDown`. The referee then clears the fallen pins away
// (`removePins`: to z = 5000) or puts all ten back (`resetPins`).
//
// Contracts
//  - A pin counts as down when it has moved more than `deltaChange` from its
//    standing place, or on a frame when it is tipped from upright, in any
//    direction, by more than the lean of a turn whose quaternion component is
//    `pinWobbleRotZ` (0.26: about 30 degrees), once more than
//    `pinWobbleFrames` such frames were seen (they need not be consecutive).
//    A spin about the vertical is no lean.
//  - A pin counts once between two resets. Fall detection pauses while the
//    body is kinematic (lifted by the pin setter).
//  - Putting a pin back (remove for a standing pin, reset for all) stops any
//    lift in progress and leaves it exactly upright, dynamic and at rest.
//  - A pit trigger raises `ballHitBowlingPit(triggerID)` when a collider whose
//    object's name contains "Ball" enters it.
#pragma once

#include "bowling/event_hub.h"
#include "engine/anim/tween.h"
#include "engine/core/component.h"
#include "engine/core/task.h"

#include <string>

namespace fb {
class RigidBody;
class AudioSource;
class Animation;
} // namespace fb

namespace BowlingKit {

class Pin : public fb::Component {
  public:
    float deltaChange = 0.25f;
    int pinWobbleFrames = 3;
    float pinWobbleRotZ = 0.26f;
    float delayTime = 0.5f;
    fb::Ref<fb::AudioSource> BallHitSound;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;
    void onContactBegin(const fb::Contact& c) override;

    void onClearPins(bool pinsUp);
    void handlePins(bool pinsUp);
    void liftPinsRPC(bool pinsUp) { handlePins(pinsUp); }
    void onRemovePin();
    void onResetPin();

    bool isDown() const { return m_isDown; }
    int wobbleCounter() const { return m_pinWobbleCounter; }
    fb::Vec3 standingPosition() const { return m_initalPos; }

  private:
    void liftPins();
    void standUp();
    fb::Task afterFewSec();

    fb::Vec3 m_initalPos;
    fb::Quat m_initalRot;
    fb::Ref<fb::RigidBody> m_rigidBody;
    bool m_isDown = false;
    int m_pinWobbleCounter = 0;
    fb::Tween m_lift;
    Subscriptions m_hub{this,
                        {listen(BaseGameManager::onSetPins, &Pin::onClearPins),
                         listen(BaseGameManager::onRemovePin, &Pin::onRemovePin),
                         listen(BaseGameManager::onResetPin, &Pin::onResetPin)}};
};

class PinSetter : public fb::Component {
  public:
    fb::Ref<fb::Animation> assembly;
    fb::Ref<fb::Animation> sweeper;

    void onEnable() override;
    void onDisable() override;
    void onSetPins(bool pinsUp);
    void onSweepPins();

  private:
    Subscriptions m_hub{this,
                        {listen(BaseGameManager::onSetPins, &PinSetter::onSetPins),
                         listen(BaseGameManager::onSweepPins, &PinSetter::onSweepPins)}};
};

class BowlingPitTrigger : public fb::Component {
  public:
    fb::Color gizmoColor{1, 0, 0, 0.5f};
    std::string triggerID = "bowlingPit";

    void onTriggerEnter(const fb::TriggerEvent& e) override;
};

} // namespace BowlingKit
