// The bowling game's menus and screen furniture: the screen-zone touch
// button, the bowling menu, the pause panel, the results panel, the sliding
// title card, the screen fade and a few per-scene device settings.
//
// Buttons are identified by their scene object's name: a press raises
// `buttonPress(name)` and the panels react to the names they know.
//
// Contracts
//  - `TouchButton2` reads its object's position and scale as fractions of the
//    screen, tests presses itself (a press counts when x > zone x, x <= zone
//    x + width, y > zone y, y <= zone y + height), animates its tint in real
//    time and fires after the highlight (or at once with `onInstantFire`).
//  - `MainMenuState` cycles "Enemy", "AIDifficultyX" and "Alley" through the
//    pictures given for each, and Start raises `connect` for alley a, which
//    is the scene at the menu's own build index + 1 + a.
//  - `PausePanel` toggles the time scale between 1 and 0 (other scales: no
//    effect) and slides in real time; "Restart" and "Main Menu" set the time
//    scale back to 1 first.
//  - A stored option that has no picture is logged and shown as nothing.
#pragma once

#include "bowling/event_hub.h"
#include "bowling/widgets.h"
#include "engine/anim/tween.h"
#include "engine/core/component.h"
#include "engine/core/task.h"

#include <string>
#include <vector>

class TouchButton2 : public fb::Component {
  public:
    enum class ButtonState { Null, COLORUP, COLORDOWN };

    bool repeatButton = false;
    fb::Color colorDisabled{0.25f, 0.25f, 0.25f, 0.5f};
    fb::Color colorEnabled{0.5f, 0.5f, 0.5f, 0.5f};
    fb::Color endColor{0.5f, 0.5f, 0.5f, 0.5f};
    fb::Color activeColor{1, 1, 1, 0.5f};
    bool canDisable = true;
    bool onInstantFire = false;

    virtual void enable();
    virtual void disable();
    void onCreate() override;
    virtual void onPressCBF(const std::string& buttonID);
    virtual void onPress();
    virtual bool checkPress(fb::Vec2 pos);
    virtual bool canClick() { return true; }

    void onEnable() override;
    void onFrame() override;

    void setEnabled(bool enabled);
    void setTexture(const std::string& picture);
    fb::Rect getTouchZone() const { return m_touchZone; }
    BowlingKit::Picture* image() const { return m_guiTex.get(); }
    ButtonState state() const { return m_state; }
    bool isDisabled() const { return m_disabled; }

  private:
    void findImage();
    void computeZone();
    void tint(fb::Color c);
    void colorStep(float rdt);

    fb::Ref<BowlingKit::Picture> m_guiTex;
    fb::Rect m_touchZone;
    float m_colorTime = 0;
    bool m_disabled = false;
    ButtonState m_state = ButtonState::Null;
    float m_colorChangeTime = 0.125f;
    double m_lastTime = -1;
};

namespace BowlingKit {

/// The bowling buttons' ids: the names of their scene objects, which a press
/// raises through `buttonPress`.
namespace ButtonId {
inline constexpr const char* SinglePlayer = "SinglePlayer";
inline constexpr const char* Options = "Options";
inline constexpr const char* OptionsBack = "OptionsBack";
inline constexpr const char* AlleySelect = "AlleySelect";
inline constexpr const char* AlleyBack = "AlleyBack";
inline constexpr const char* AlleyToggle = "AlleyToggle";
inline constexpr const char* Player2Toggle = "Player2Toggle";
inline constexpr const char* AIToggle = "AIToggle";
inline constexpr const char* GraphicsToggle = "GraphicsToggle";
inline constexpr const char* StartGame = "StartGame";
inline constexpr const char* Multiplayer = "Multiplayer";
inline constexpr const char* LobbyBack = "LobbyBack";
inline constexpr const char* Pause = "Pause";
inline constexpr const char* AudioToggle = "AudioToggle";
inline constexpr const char* Restart = "Restart";
inline constexpr const char* MainMenu = "Main Menu";
} // namespace ButtonId

class MainMenuState : public fb::Component {
  public:
    fb::Ref<TouchButton2> graphicsQuality;
    fb::Ref<fb::SceneObject> mainPanel, optionsPanel, lobbyPanel, configPanel, alleyPanel;
    fb::Ref<TouchButton2> aiDifficultyButton, enemyButton;
    std::vector<std::string> aiLevels, enemyTextures, alleySelect, graphicsTextures;
    int lvltoLoad = 1;
    fb::Ref<TouchButton2> selectedAlley;

    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onButtonPress(const std::string& buttonID);

    /// The build index of the alley selected now.
    int getLevelToLoad() const;
    void handleGameCenter() {}

  private:
    void cycle(const char* key, int def, const std::vector<std::string>& pictures, TouchButton2* button);
    void show(TouchButton2* button, const std::vector<std::string>& pictures, int value, const char* what);
    void toggleQuality();
    void startGame();
    static void setActive(const fb::Ref<fb::SceneObject>& o, bool on);

    Subscriptions m_hub{this, {listen(BaseGameManager::onButtonPress, &MainMenuState::onButtonPress)}};
};

class PausePanel : public fb::Component {
  public:
    fb::Ref<fb::SceneObject> pausePanel;
    float pauseXPos = 1.4f;
    float unapuseXPos = 0.5f;
    /// Shows "Sound: on" / "Sound: off" (the sound toggle's caption).
    fb::Ref<Label> soundLabel;

    void onEnable() override;
    void onDisable() override;
    /// Escape works the pause button (the desktop's way out of a game).
    void onFrame() override;
    void onButtonPress(const std::string& buttonID);
    void togglePause();
    /// Turns the bowling sound off when it is heard, else on (with the game's
    /// sound switch, if that is what keeps it silent).
    void toggleSound();
    /// Whether the game's sounds are heard: the sound switch is on and the
    /// bowling volume ("AudioVolume", 1 when never set) is not 0.
    bool soundOn() const;

  private:
    fb::Tween m_slide;
    Subscriptions m_hub{this, {listen(BaseGameManager::onButtonPress, &PausePanel::onButtonPress)}};
};

class ResultsState : public fb::Component {
  public:
    fb::Ref<fb::SceneObject> gameoverPanel, pauseButton;
    /// The throws-left box, hidden with the pause button when the results show.
    fb::Ref<fb::SceneObject> ballsLeft;
    fb::Ref<Label> player1Label, player2Label, winnerLabel;

    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onGameOver(bool vic);
    void onButtonPress(const std::string& buttonID);

  private:
    Subscriptions m_hub{this,
                        {listen(BaseGameManager::onGameOver, &ResultsState::onGameOver),
                         listen(BaseGameManager::onButtonPress, &ResultsState::onButtonPress)}};
};

class TitleCard : public fb::Component {
  public:
    fb::Ref<Label> label;

    void onEnable() override;
    void onDisable() override;
    void onShowTitleCard(const std::string& str);

  private:
    fb::Tween m_slide;
    Subscriptions m_hub{this, {listen(BaseGameManager::onShowTitleCard, &TitleCard::onShowTitleCard)}};
};

/// Fades its object's Picture to opaque on `fadeOut` (after a second) and back
/// on `fadeIn`, which also cancels a fade-out that has not finished.
class FadeOutTexture : public fb::Component {
  public:
    void onEnable() override;
    void onDisable() override;
    void onFadeOut();
    void onFadeIn();

  private:
    fb::Tween m_fade;
    Subscriptions m_hub{this,
                        {listen(BaseGameManager::onFadeOut, &FadeOutTexture::onFadeOut),
                         listen(BaseGameManager::onFadeIn, &FadeOutTexture::onFadeIn)}};
};

class CameraFOY : public fb::Component {
  public:
    float cameraFOY3by2 = 45, cameraFOY16by9 = 45, camera4by3 = 45;

    void onStart() override;
    void apply();
    static bool isAlmostCorrect(float a, float b);

  private:
    float m_ratio = 1.3333334f;
};

/// Landscape only, both ways up, for the rest of the run. The first one
/// survives scene loads; a later one (every bowling scene has one) goes.
class RotateDevice : public fb::Component {
  public:
    static fb::Ref<RotateDevice> kept;
    void onStart() override;
};

class SetFramerate : public fb::Component {
  public:
    int framerate = 60;
    void onStart() override;
};

} // namespace BowlingKit
