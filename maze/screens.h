// The screens around the maze: the menu (play, high scores, size settings,
// exit) with its tap-to-continue loading screen, the in-game bar (pause,
// back with confirmation, help view), the running clock, the game-over
// screen and the intro clip.
//
// Contracts
//  - UI: the sliders run 3 ... 30 and write "rowCount" / "colCount" at every
//    change; OK in the settings panel confirms the size used for scoring
//    (Util::row, Util::column) for this run. The loading screen never
//    activates the game before the load is done and the player tapped or
//    pressed Space.
//  - GameUI: pause toggles the time scale between 1 and 0; back stops time
//    and asks; cancel always resumes at 1. Help freezes the ball (its body
//    removed) and frees the camera; again, it gives the ball a body of mass
//    1000 back. While paused, help only vibrates (as the settings bar allows).
//  - UIGameOver: a win shows the screenshot, the time and the score and
//    records the score; otherwise "Failed!" and the time.
#pragma once

#include "engine/core/component.h"
#include "engine/core/task.h"

#include <string>

namespace fb {
class VideoPlayer;
namespace ui {
class Button;
class Image;
class RawImage;
class RectTransform;
class Slider;
class Text;
} // namespace ui
} // namespace fb

namespace fb::maze {

class UI : public Component {
  public:
    Ref<SceneObject> menuPanel, playPanel, hScorePanel, settingsPanel, exitPanel, loadingPanel;
    Ref<ui::Button> playButton, hScoreButton, settingsButton, exitButton, playButtonBack, hScoreButtonBack,
        settingsButtonOk, exitButtonBack, timeTrialPlayButton, exitButtonOk;
    Ref<ui::Slider> rowSlider, columnSlider;
    Ref<ui::Text> rowText, columnText;
    Ref<ui::RectTransform> loadingImage;
    Ref<ui::Text> loadingText, HScores;

    static constexpr const char* kDoneText = "Done! Tap to continue";

    void onStart() override;

    void showOnly(SceneObject* panel);

  private:
    Task loading();
};

class GameUI : public Component {
  public:
    Ref<ui::Button> pausePlayButton, backPlayButton;
    Ref<ui::Text> pausePlayButtonText, timeText, scoreText;
    Ref<SceneObject> playDetails, backPanel;
    Ref<ui::Button> backPanelOkButton, backPanelCancelButton, helpButton;
    Ref<SceneObject> camera, ball;

    void onStart() override;
    void onFrame() override;

    void Pause();
    void Back();
    void BackOk();
    void BackCancel();
    void Help();

  private:
    float m_drag = 0, m_angularDrag = 0.05f, m_maxAngular = 7;
};

class LevelDetailsText : public Component {
  public:
    Ref<ui::Text> levelDetailsText;
    void onStart() override;
    void onFrame() override;

  private:
    std::string m_text;
};

class UIGameOver : public Component {
  public:
    Ref<ui::Button> gameOverOK;
    Ref<ui::RawImage> SSImage;
    Ref<SceneObject> SSImageObj;
    Ref<ui::Text> resultText;

    void onStart() override;
};

class IntroVideo : public Component {
  public:
    Ref<ui::RawImage> rawImage;
    Ref<VideoPlayer> introVideo;
    /// Where the intro leads: the maze's own menu.
    std::string nextScene = "MazeMenu";
    static constexpr float kSeconds = 3.5f;

    void onStart() override;

  private:
    Task playVideo();
};

} // namespace fb::maze
