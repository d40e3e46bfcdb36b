// Screw Board: a wooden board of holes and a loose screw.
//
// The loose screw follows the finger; over a hole it drops in and shows
// there, with a tighten and a loosen button beside its head. Holding a button
// turns the screw in or out with a creaking ratchet; touching the bare board
// takes the screw out again. Engine features: a pointer ray pick per frame
// against the holes, buttons and board layers, a screen point to world at a
// fixed depth. Controls: drag the screw to a hole, hold the arrows.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/camera.h"
#include "toys/dials/dials_look.h"
#include "toys/kit/pick.h"

namespace fb::dials {

inline constexpr const char* kScrewScene = "ScrewBoard";
inline constexpr int kHoleMaskLayer = 10, kOnLayer = 11, kOffLayer = 12, kWallLayer = 13;

class ScrewTight : public Component {
  public:
    /// How far in front of the camera the loose screw is carried.
    static constexpr float kCarryDepth = 10;
    /// Degrees of turn between two creaks of the ratchet.
    static constexpr float kCreakStep = 30;

    Ref<Camera> cam;
    uint32_t fidget = 1u << kHoleMaskLayer, ON = 1u << kOnLayer, OFF = 1u << kOffLayer,
             wall = 1u << kWallLayer;
    Ref<SceneObject> Screw;
    Ref<SceneObject> lastHitObject;
    float RotationSpeed = 180;
    bool Job = false;
    Ref<AudioSource> Click, Creak;

    void onStart() override;
    void onFrame() override;

    void ActivateHitObject(SceneObject& obj);
    void DeactivateLastHitObject();

  private:
    void turn(SceneObject& button, float degrees);
    kit::PointerPick m_pick;
    TurnTicks m_creaks{kCreakStep};
};

/// A hole: the screw shown when one sits here, and the part of it that turns.
class ScrewHolder : public Component {
  public:
    Ref<SceneObject> screw;
    Ref<SceneObject> Rotater;
};

void buildScrewBoard(Scene& scene);
Image screwBoardIcon(int size);

} // namespace fb::dials
