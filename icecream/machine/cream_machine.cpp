/*
 * Turns held buttons into a machine that travels the cone's layer paths, pours pieces and scores
 * the level. A held button raises its event each frame: the movement controller checks whether a
 * piece is due and marks itself active, while its own frame step walks the spline and grows the
 * time count the check reads. A due piece passes through OnCreamGenerated to the cream controller,
 * which places and records it. Completed paths come back through onPathCompleted to select the
 * next layer. The OnInstaller calls store references that the Initialize calls use, so they must
 * run first.
 */
#include "icecream/machine/cream_machine.h"

#include "engine/core/engine.h"
#include "icecream/view/views.h"

namespace Game::CreamMachineSystem {

using LevelSystem::LevelEvents;
using LevelSystem::LevelEventType;

// ---------------------------------------------------------------- CreamButton

void CreamButton::onFrame() {
    // The hold is tracked apart from IsActive: a button pressed while inactive raises nothing, but
    // starts raising as soon as IsActive is set, without a new press.
    if (IsActive && _isHolding) OnButtonHolding.raise();
}

void CreamButton::onPointerDown(const PointerEvent&) {
    _isHolding = true;
    if (SceneObject* h = Hand.get()) h->setActive(false);
    if (AudioSource* a = Audio.get()) a->play();
}

void CreamButton::onPointerUp(const PointerEvent&) { release(); }

// Shared by pointer up and focus changes. The flag is cleared before the event, so a callback
// asking isHolding() already sees false. The event is raised even if the button was not held, so
// callbacks must cope with a release that had no press.
void CreamButton::release() {
    _isHolding = false;
    OnButtonReleased.raise();
    if (AudioSource* a = Audio.get()) a->stop();
}

void CreamButton::onFocus(bool) {
    // A focus change can swallow the pointer-up, which would leave the button held, so the hold
    // ends here.
    release();
    animateScale(1);
}

void CreamButton::animateScale(float to) {
    // Enter and exit can follow each other within 0.2 s; without the kill, two tweens would pull
    // the scale towards different values.
    _animTween.kill();
    _animTween = tween::scale(transform(), to, 0.2f);
}

// ---------------------------------------------------------------- PlayerInputController

void PlayerInputController::Initialize() {
    LevelEvents::SubscribeEvent(LevelEventType::ON_STARTED, this, [this] { ChangeButtonStatus(true); });
    LevelEvents::SubscribeEvent(LevelEventType::ON_FINISHED, this, [this] { ChangeButtonStatus(false); });
}

// The handlers capture this and are kept by the static LevelEvents, so they must be removed before
// the component is gone.
PlayerInputController::~PlayerInputController() { LevelEvents::UnsubscribeAll(this); }

// Each button gets its own copy of the action, which is why it is not moved as in the typed
// overload. With two buttons held, the action runs once for each of them per frame.
void PlayerInputController::SubscribeHoldingEvent(const void* owner, std::function<void()> action) {
    for (const Ref<CreamButton>& b : _creamButtons)
        if (CreamButton* button = b.get()) button->OnButtonHolding.subscribe(owner, action);
}

void PlayerInputController::SubscribeReleasingEvent(const void* owner, std::function<void()> action) {
    for (const Ref<CreamButton>& b : _creamButtons)
        if (CreamButton* button = b.get()) button->OnButtonReleased.subscribe(owner, action);
}

// Gives the first live button of the type, or null, in which case the typed subscriptions drop
// their action without a report.
CreamButton* PlayerInputController::button(CreamType type) const {
    for (const Ref<CreamButton>& b : _creamButtons)
        if (CreamButton* button = b.get(); button && button->CreamType == type) return button;
    return nullptr;
}

void PlayerInputController::SubscribeHoldingEvent(CreamType type, const void* owner,
                                                  std::function<void()> action) {
    if (CreamButton* b = button(type)) b->OnButtonHolding.subscribe(owner, std::move(action));
}

void PlayerInputController::SubscribeReleasingEvent(CreamType type, const void* owner,
                                                    std::function<void()> action) {
    if (CreamButton* b = button(type)) b->OnButtonReleased.subscribe(owner, std::move(action));
}

void PlayerInputController::ChangeButtonStatus(bool status) {
    for (const Ref<CreamButton>& b : _creamButtons)
        if (CreamButton* button = b.get()) button->IsActive = status;
}

// ---------------------------------------------------------------- movement

void CreamMachineMovementController::OnInstaller(PlayerInputController& input) {
    _playerInputController = &input;
    input.SubscribeHoldingEvent(CreamType::CHOCOLATE, this, [this] { GenerateCream(CreamType::CHOCOLATE); });
    input.SubscribeHoldingEvent(CreamType::VANILLA, this, [this] { GenerateCream(CreamType::VANILLA); });
    input.SubscribeHoldingEvent(this, [this] { MoveAroundCurve(); });
    // With two buttons held, releasing one stops the machine only until the other's next holding
    // callback sets the flag again.
    input.SubscribeReleasingEvent(this, [this] { Stop(); });
    LevelEvents::SubscribeEvent(LevelEventType::ON_FINISHED, this, [this] {
        transform().setPosition(_firstPosition);
        _isActive = false;
    });
}

CreamMachineMovementController::~CreamMachineMovementController() { LevelEvents::UnsubscribeAll(this); }

// Takes the current position as both the return point after a level and the travel height, so the
// machine must stand at its start when this runs. The nozzle is found by child name; if several
// children match, the last one is used.
void CreamMachineMovementController::Initialize() {
    _firstPosition = transform().position();
    _iceCreamFilter = nullptr;
    for (Transform* c : transform().children())
        if (c->object().name() == "IceCreamFilter") _iceCreamFilter = &c->object();
    _yPosition = transform().position().y;
    _pieceChecker = 0;
    lookAt = LookAt::None;
    walking = false; // moved by onFrame below, only while a button is held
    speed = Config::GameConfig::MACHINE_SPEED;
}

void CreamMachineMovementController::onFrame() {
    if (!_isActive || !spline) return;
    const float dt = engine().time().deltaTime();
    walk(dt);
    _pieceChecker += dt;
    // Read after the walk, which may have changed the height; only y is put back, so x and z stay
    // on the path.
    Vec3 p = transform().position();
    p.y = _yPosition;
    transform().setPosition(p);
}

void CreamMachineMovementController::GenerateCream(CreamType type) {
    // With a gap of 0.15 s and frames of 0.04 s, three walked frames give 0.12 and no piece; the
    // fourth gives 0.16 and pours. The count restarts at 0, so the extra 0.01 is dropped, and a
    // call pours at most one piece however long the frame was.
    if (_pieceChecker <= Config::GameConfig::SMOOTHNESS) return;
    _pieceChecker = 0;
    BezierSpline* s = spline.get();
    Transform* n = nozzle();
    if (OnCreamGenerated && s && n) OnCreamGenerated(type, *s, *n);
}

// ---------------------------------------------------------------- accuracy

float CreamPercentageManager::CalculatePercentage(const std::vector<CreamInfo>& levelInfos) {
    // A matching piece is worth 100 / n, so three matches among four pieces give 75. Targets must
    // not repeat a layer and type pair, or a match would count twice. An empty record gives 0
    // without dividing.
    const size_t n = _creamInfos.size();
    float result = 0;
    if (n > 0)
        for (const CreamInfo& target : levelInfos)
            for (const CreamInfo& piece : _creamInfos)
                if (piece.Layer == target.Layer && piece.CreamType == target.CreamType)
                    result += 100.0f / float(n);
    _creamInfos.clear();
    return result;
}

// ---------------------------------------------------------------- layers and pouring

void CreamMachineCreamController::OnInstaller(IceCreamSystem::IceCreamBase& iceCream, View::PlayerView& view,
                                              View::GameFinishedPopUp& popUp) {
    _currentIceCream = &iceCream;
    _playerView = &view;
    _gameFinishedPopUp = &popUp;
    _creamPercentageManager = CreamPercentageManager();
    // Runs inside CheckLevelStatus, which UpdateLayer called, so UpdateLayer is entered a second
    // time here. The counter must be reset first: still past kLayerCount, it would make the inner
    // call finish the level again.
    LevelEvents::SubscribeEvent(LevelEventType::ON_FINISHED, this, [this] {
        IceCreamSystem::CreamPiecePoolManager::instance(engine()).DeactivateWholePool();
        _currentLayer = 0;
        UpdateLayer();
    });
}

CreamMachineCreamController::~CreamMachineCreamController() { LevelEvents::UnsubscribeAll(this); }

// The cone must be installed and its splines collected by now, because the closing UpdateLayer
// puts the walker on layer 0. Without a cone that call returns before counting.
void CreamMachineCreamController::Initialize(CreamMachineMovementController& movement) {
    _creamMachineMovementController = &movement;
    _currentLayer = 0;
    movement.onPathCompleted.subscribe(this, [this] { UpdateLayer(); });
    movement.OnCreamGenerated = [this](CreamType t, BezierSpline& s, Transform& n) {
        GeneratedCream(t, s, n);
    };
    UpdateLayer();
}

void CreamMachineCreamController::UpdateLayer() {
    IceCreamSystem::IceCreamBase* cone = _currentIceCream.get();
    if (!cone) return;
    // From here on the counter is one ahead of the layer being travelled. With eight layers,
    // completing layer 7 arrives with the counter at 8: layer becomes 8, the counter 9, and
    // CheckLevelStatus ends the level.
    const int layer = _currentLayer++;
    IceCreamSystem::CreamSpline* path = cone->manager().GetCreamByLayer(layer);
    CheckLevelStatus();
    CreamMachineMovementController* walker = _creamMachineMovementController.get();
    // After a finish, the nested UpdateLayer has already put the walker on layer 0. The path held
    // here is the one looked up for layer 8, null on a cone with layers 0 to 7, so that setting is
    // not overwritten.
    if (path && walker) {
        walker->setNormalizedT(0);
        walker->SetBezierSpline(path->GetBezierSpline());
    }
}

void CreamMachineCreamController::CheckLevelStatus() {
    if (_currentLayer <= IceCreamSystem::kLayerCount) return;
    IceCreamSystem::IceCreamBase* cone = _currentIceCream.get();
    // The accuracy is taken before the event, because a listener that loads the next level
    // replaces the target types in the cone.
    if (View::GameFinishedPopUp* popUp = _gameFinishedPopUp.get())
        popUp->CurrentPercentage = _creamPercentageManager.CalculatePercentage(
            cone ? cone->manager().GetIceCreamInfos() : std::vector<CreamInfo>{});
    LevelEvents::InvokeEvent(LevelEventType::ON_FINISHED);
}

void CreamMachineCreamController::GeneratedCream(CreamType type, BezierSpline& spline, Transform& nozzle) {
    CreamMachineMovementController* walker = _creamMachineMovementController.get();
    // The machine's place on the path at this moment. Both tweens aim at values computed from it,
    // so the piece lands there although the machine travels on during the flight.
    const float t = walker ? walker->normalizedT() : 0;
    IceCreamSystem::CreamPiece& piece =
        IceCreamSystem::CreamPiecePoolManager::instance(engine()).GetCreamAvailableCream(type);
    Transform& p = piece.transform();
    TweenSystem::of(engine()).killOwnedBy(piece.object()); // a reused piece may still be on its way
    p.setPositionAndRotation(nozzle.position(), Quat::euler(-90, 0, 0));
    tween::move(p, spline.point(t), kPourTime);
    tween::rotate(p, Quat::lookRotation(spline.direction(t)), kPourTime);
    _creamPercentageManager.AddCurrent(CreamInfo(_currentLayer - 1, type));
    // The bar shows how much of the level's path is behind the machine.
    if (View::PlayerView* v = _playerView.get()) {
        // With the counter at 3, t at 0.5 and eight layers, (2 + 0.5) / 8 = 0.3125 is done.
        // UpdateProgressBar receives the difference from the current progress, not the new value.
        const float done = (float(_currentLayer - 1) + t) / float(IceCreamSystem::kLayerCount);
        v->UpdateProgressBar(done - v->progress());
    }
}

// ---------------------------------------------------------------- machine root

void CreamMachineBase::OnInstaller(PlayerInputController& input) {
    _playerInputController = &input;
    _creamMachineMovementController = object().get<CreamMachineMovementController>();
    _creamMachineCreamController = object().get<CreamMachineCreamController>();
    for (Transform* c : transform().children()) {
        if (c->object().name() == "ChocolateStick") _chocolateStick = &c->object();
        if (c->object().name() == "VanillaStick") _vanillaStick = &c->object();
    }
}

// A type other than CHOCOLATE gives the vanilla stick; turnStick picks its tween by the same test,
// which keeps stick and tween paired.
Transform* CreamMachineBase::stick(CreamType type) const {
    SceneObject* s = type == CreamType::CHOCOLATE ? _chocolateStick.get() : _vanillaStick.get();
    return s ? &s->transform() : nullptr;
}

void CreamMachineBase::turnStick(CreamType type, float angle) {
    Transform* s = stick(type);
    if (!s) return;
    Tween& running = type == CreamType::CHOCOLATE ? _chocolateTween : _vanillaTween;
    running.kill(); // one turn at a time: the newest heads for the angle from where the stick is
    running = tween::rotateLocal(*s, Vec3{0, 0, angle}, kStickTime);
}

// The movement controller is set up before the cream controller, which hooks into it and gives it
// the first path. Without an input the sticks stay unsubscribed.
void CreamMachineBase::Initialize() {
    PlayerInputController* input = _playerInputController.get();
    if (input) input->Initialize();
    CreamMachineMovementController* movement = _creamMachineMovementController.get();
    if (movement) movement->Initialize();
    if (CreamMachineCreamController* cream = _creamMachineCreamController.get(); cream && movement)
        cream->Initialize(*movement);
    if (!input) return;
    for (CreamType type : {CreamType::CHOCOLATE, CreamType::VANILLA}) {
        input->SubscribeHoldingEvent(type, this, [this, type] { turnStick(type, kStickAngle); });
        input->SubscribeReleasingEvent(type, this, [this, type] { turnStick(type, 0); });
    }
}

} // namespace Game::CreamMachineSystem
