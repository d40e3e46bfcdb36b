// The cream machine: the two hold-to-pour buttons, the machine that travels
// each layer's path while one is held and pours pieces from its nozzle, and
// the accuracy of a finished level.
//
// Contracts
//  - A held, active CreamButton calls its holding callbacks every frame;
//    releasing it, or the app gaining or losing focus, calls the released
//    ones (and stops its pouring sound).
//  - The machine moves only while a button is held, in the horizontal plane
//    at its own height, at GameConfig::MACHINE_SPEED. A piece is poured when
//    more than GameConfig::SMOOTHNESS seconds of movement passed since the
//    last one; releasing keeps that count.
//  - Layers 0 .. 7 are travelled in order; completing layer 7 computes the
//    accuracy, hands it to the finished pop-up and invokes ON_FINISHED.
#pragma once

#include "engine/anim/tween.h"
#include "engine/audio/audio_source.h"
#include "engine/core/event.h"
#include "icecream/model/ice_cream.h"

#include <functional>
#include <vector>

namespace Game::View {
class PlayerView;
class GameFinishedPopUp;
} // namespace Game::View

namespace Game::CreamMachineSystem {

using namespace fb;
using IceCreamSystem::CreamInfo;
using IceCreamSystem::CreamType;

class CreamButton : public Component {
  public:
    IceCreamSystem::CreamType CreamType = IceCreamSystem::CreamType::NONE;
    Event<> OnButtonHolding;
    Event<> OnButtonReleased;
    bool IsActive = true;
    Ref<AudioSource> Audio;
    Ref<SceneObject> Hand;

    bool isHolding() const { return _isHolding; }
    /// Lets go without a release callback (the finished pop-up's re-enable).
    void clearHolding() { _isHolding = false; }

    void onFrame() override;
    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onPointerEnter(const PointerEvent&) override { animateScale(0.9f); }
    void onPointerExit(const PointerEvent&) override { animateScale(1); }
    void onFocus(bool) override;

  private:
    void release();
    void animateScale(float to);
    bool _isHolding = false;
    Tween _animTween;
};

class PlayerInputController : public Component {
  public:
    std::vector<Ref<CreamButton>> _creamButtons;

    void Initialize();
    void SubscribeHoldingEvent(const void* owner, std::function<void()> action);
    void SubscribeReleasingEvent(const void* owner, std::function<void()> action);
    void SubscribeHoldingEvent(CreamType type, const void* owner, std::function<void()> action);
    void SubscribeReleasingEvent(CreamType type, const void* owner, std::function<void()> action);
    void ChangeButtonStatus(bool status);
    CreamButton* button(CreamType type) const;

    ~PlayerInputController() override;
};

class CreamMachineMovementController : public SplineWalker {
  public:
    std::function<void(CreamType, BezierSpline&, Transform&)> OnCreamGenerated;

    void OnInstaller(PlayerInputController& input);
    void Initialize();
    void MoveAroundCurve() { _isActive = true; }
    void Stop() { _isActive = false; }
    void SetBezierSpline(BezierSpline* s) { spline = s; }
    void GenerateCream(CreamType type);
    bool isMoving() const { return _isActive; }
    float pieceChecker() const { return _pieceChecker; }
    Transform* nozzle() const { return _iceCreamFilter.get() ? &_iceCreamFilter->transform() : nullptr; }

    void onFrame() override;
    ~CreamMachineMovementController() override;

  private:
    Ref<PlayerInputController> _playerInputController;
    Vec3 _firstPosition;
    Ref<SceneObject> _iceCreamFilter;
    float _pieceChecker = 0;
    float _yPosition = 0;
    bool _isActive = false;
};

/// The share of poured pieces that match their layer's target, in percent.
class CreamPercentageManager {
  public:
    CreamPercentageManager() { _creamInfos.reserve(2048); }
    void AddCurrent(CreamInfo info) { _creamInfos.push_back(info); }
    /// Clears the recorded pieces.
    float CalculatePercentage(const std::vector<CreamInfo>& levelInfos);
    int recorded() const { return int(_creamInfos.size()); }

  private:
    std::vector<CreamInfo> _creamInfos;
};

class CreamMachineCreamController : public Component {
  public:
    /// Seconds a poured piece takes from the nozzle to its place.
    static constexpr float kPourTime = 3;

    void OnInstaller(IceCreamSystem::IceCreamBase& iceCream, View::PlayerView& view,
                     View::GameFinishedPopUp& popUp);
    void Initialize(CreamMachineMovementController& movement);
    void UpdateLayer();
    void GeneratedCream(CreamType type, BezierSpline& spline, Transform& nozzle);
    void CheckLevelStatus();
    int currentLayer() const { return _currentLayer; }
    CreamPercentageManager& percentage() { return _creamPercentageManager; }

    ~CreamMachineCreamController() override;

  private:
    Ref<View::PlayerView> _playerView;
    Ref<View::GameFinishedPopUp> _gameFinishedPopUp;
    Ref<IceCreamSystem::IceCreamBase> _currentIceCream;
    int _currentLayer = 0;
    Ref<CreamMachineMovementController> _creamMachineMovementController;
    CreamPercentageManager _creamPercentageManager;
};

/// The machine's root: wires the input to the controllers and moves the sticks.
class CreamMachineBase : public Component {
  public:
    static constexpr float kStickAngle = 45; // degrees about z while pouring
    static constexpr float kStickTime = 1;

    void OnInstaller(PlayerInputController& input);
    void Initialize();
    Transform* stick(CreamType type) const;

  private:
    void turnStick(CreamType type, float angle);
    Ref<PlayerInputController> _playerInputController;
    Ref<CreamMachineMovementController> _creamMachineMovementController;
    Ref<CreamMachineCreamController> _creamMachineCreamController;
    Ref<SceneObject> _chocolateStick, _vanillaStick;
    Tween _chocolateTween, _vanillaTween;
};

} // namespace Game::CreamMachineSystem
