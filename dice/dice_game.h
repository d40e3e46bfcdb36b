// Dice: physical dice on a felt table, thrown by shaking the device (space
// on the desktop: "Jump").
//
// Two or more dice of the chosen type lie in an arena whose walls are fitted
// to the screen; a shake throws every die that is not frozen, trigger volumes
// read the face each die shows and the total is shown at the top. Tap a die
// that lies still to freeze it (it keeps its value through the next throws);
// with a die frozen the menu button unfreezes them all. The menu sets the
// number of dice, the type (six or ten sides), the die and dot colours and
// how fast dice fall; the choices are kept.
// Engine features: rigid bodies with forces, torques and rotation locks,
// trigger volumes, contact sounds, an orthographic camera fitted to the
// screen, sliders and a colour picker, the preference store. Controls: shake
// or space to throw; tap a die to freeze it; the menu button (top left); the
// settings bar (gear, top right) switches sound and vibration and leads home.
//
// Contracts
//  - Settings are read when the scene starts ("diceCount" only when stored;
//    the colour only when all three channels are stored) and written when a
//    control changes them. A stored value out of range is logged and the
//    control's nearest value is used; a die type out of range is logged and
//    type 0 is used.
//  - Fewer than two dice cannot be placed: counts are kept at two or more.
//  - A die's `number` is the value of its face marker inside a CheckZone;
//    a die whose markers left every zone keeps its last value.
#pragma once

#include "engine/core/component.h"
#include "engine/core/resources.h"
#include "engine/core/task.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

#include <string_view>
#include <vector>

namespace fb {
class AudioSource;
class Camera;
class ColorPicker;
class RigidBody;
class TouchGestures;
namespace ui {
class Button;
class Image;
class Slider;
class Text;
} // namespace ui
} // namespace fb

namespace fb::dice {

inline constexpr const char* kMarkerTag = "DiceTrigger";
inline constexpr const char* kNoSoundTag = "NoSound";
inline constexpr const char* kPreloadTag = "Preload";
inline constexpr const char* kWhiteDotButton = "DiceDotWhiteButton";
inline constexpr int kMinDice = 2;

/// The value a face marker's name stands for: "T1" ... "T10"; 0 for any other name.
int markerValue(std::string_view name);

class GameManagerS : public Component {
  public:
    static Ref<GameManagerS> instance;

    Ref<ui::Text> scoreNumber;
    Ref<ui::Text> diceCountText;
    Ref<ui::Text> fallMultiplierText;
    Ref<SceneObject> mainMenu, diceMenu, aboutMenu;
    Ref<ui::Slider> diceCountSlider, fallMultiplierSlider;
    Ref<ColorPicker> colorPicker;
    MaterialPtr diceMaterial;
    MaterialPtr dotMaterial;
    Ref<ui::Button> dotColorSelected;
    Ref<ui::Button> dotColorWhite, dotColorBlack;
    Ref<ui::Image> dotColorImage;
    Ref<ui::Image> menuButtonImage;
    SpritePtr menuButtonSprite, restartButtonSprite;
    std::vector<Template> diceTypes;
    std::vector<Ref<ui::Button>> diceTypeButtons;
    Ref<Camera> mainCamera;
    Ref<AudioSource> hitSound; ///< the manager's own, fetched when created
    int diceCount = 2;         ///< the scene value is the first-run count
    float fallMultiplierSpeed = 2;
    const Template* selectedDice = nullptr;
    float maxSpeed = 12;
    float freezableMagnitudeLimit = 0.3f;
    float accelerometerUpdateInterval = 1.0f / 60.0f;
    float lowPassKernelWidthInSeconds = 1;
    float shakeDetectionThreshold = 2; ///< squared when the scene starts
    float lowPassFilterFactor = 0;
    Vec3 lowPassValue;
    int score = 0;
    std::vector<Ref<SceneObject>> dice;
    bool diceFrozen = false;
    Ref<AudioSource> DiceCollisionSound;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    void ThrowDice();
    void UpdateScore();
    void UpdateDiceAmount();
    void UpdateFallMultiplier();
    void SetSelectedDice(int index);
    void SetDiceDotColor(ui::Button* button);
    void SetColorPickerValue();
    void ToggleColorMenu();
    void ToggleMenu();
    void ToggleDice();
    void ToggleAbout();
    void UpdateButtonFunction();
    /// The contact sound at `position` (the volume is ignored: full volume).
    void PlayCollision(Vec3 position, float volume);

    /// The type index now in use (-1 before the first selection).
    int selectedIndex() const { return m_selectedIndex; }

  private:
    void recreateDice();
    int m_selectedIndex = -1;
};

class DiceControl : public Component {
  public:
    int number = 0;
    bool frozen = false;
    Ref<RigidBody> rb;
    Vec3 Postions{-1, 0.5f, 0};
    Vec3 Postions2{1, 0.5f, 0};
    /// A ring on the felt around a frozen die (shown while frozen); none: no ring.
    Ref<SceneObject> frozenMark;
    /// Played (as the settings bar allows, with a short buzz) when the die freezes or thaws.
    Ref<AudioSource> freezeSound;

    void onCreate() override;
    void onPhysicsStep() override;
    void onLateFrame() override;
    void onContactBegin(const Contact& contact) override;

    void ThrowDice();
    void ToggleFreeze();
    void Unfreeze();
    void UpdateScore(int currentNumber) { number = currentNumber; }
    void OnEnable1();
    void OnEnable2();
};

/// A trigger volume that reads the face markers inside it.
class CheckZone : public Component {
  public:
    void onTriggerStay(const TriggerEvent& e) override;
    void onTriggerEnter(const TriggerEvent& e) override { onTriggerStay(e); }
};

/// Closes one screen edge: 0 bottom, 1 top, 2 right, 3 left.
class Walls : public Component {
  public:
    int screenEdge = 0;
    Ref<Camera> cam;
    Vec3 pos;
    float dist = 0;
    void onCreate() override;
    void onStart() override;
};

/// Stretches the ground under the whole screen.
class Ground : public Component {
  public:
    Vec3 pos;
    float dist = 0;
    void onStart() override;
};

/// Makes `sceneWidth` world units span the screen's width (orthographic).
class Fit : public Component {
  public:
    float sceneWidth = 10;
    Ref<Camera> _camera;
    void onCreate() override;
    void onStart() override;
};

/// A cup that tilts about x with the device's attitude.
class CupController : public Component {
  public:
    float maxSpeed = 4;
    Quat Rotation_Origin;
    bool referenced = false;
    void onCreate() override;
    void onFrame() override;

  private:
    Task takeReference();
};

/// A contact sound that locks touch and mouse input for a moment.
class SoundHandler : public Component {
  public:
    static constexpr float kWarmUp = 1.0f, kLock = 0.1f;
    Ref<AudioSource> Sound;
    TouchGestures* LT = nullptr;
    bool PlaySound = false;
    void onStart() override;
    void onContactBegin(const Contact& contact) override;

  private:
    Task warmUp();
    Task lockInput();
};

} // namespace fb::dice
