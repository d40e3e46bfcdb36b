// The ice-cream machine's screen: level number and progress bar, the target
// picture, the finished pop-up with the accuracy and the smoothness setting.
//
// Contracts
//  - The finished pop-up passes a level whose accuracy, rounded down, is
//    above kPassPercent; either way its button starts the next level (loaded
//    already) and sets the time scale back to 1.
//  - SmoothnessSettings applies the option the drop-down shows when it is
//    initialised, then every reported change: 0 normal (0.15 s between
//    pieces), 1 high (0.1 s), any other very high (0.05 s).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "icecream/levels/level_generator.h"

#include <array>
#include <functional>
#include <string>

namespace fb::app {
class UIHandler;
}
namespace Game::CreamMachineSystem {
class CreamButton;
}

namespace Game::View {

using namespace fb;

class MatchPopUp : public Component {
  public:
    Ref<ui::Image> _matchImage;
    void Show(SpritePtr sprite);
    void Close();
};

class SmoothnessSettings : public Component {
  public:
    float _normal = 0.15f, _high = 0.1f, _veryHigh = 0.05f;
    Ref<ui::Dropdown> _dropdown;

    void Initialize();
    void OnValueChanged(int option);
};

class GameFinishedPopUp : public Component {
  public:
    static constexpr int kPassPercent = 30;

    Ref<ui::Text> _percentageText, _failedpercentageText;
    Ref<ui::Button> _nextLevelButton, _failedLevelButton;
    float CurrentPercentage = 0;
    Ref<app::UIHandler> uih;
    Ref<SceneObject> Complete, Failed;
    Ref<AudioSource> Celebration;
    Ref<ui::Selectable> Setting;
    std::array<Ref<CreamMachineSystem::CreamButton>, 2> icecream;

    void Initialize();
    void Show();
    void TimeSet();
    void IceCreamEnable();
    /// The accuracy shown: "Accuracy " + floor(CurrentPercentage) + "%".
    static std::string accuracyText(float percent);

    ~GameFinishedPopUp() override;

  private:
    void nextLevel();
};

class PlayerView : public Component {
  public:
    Ref<ui::Image> _progressBar;
    /// Paints the target picture of a level (the scene's look).
    std::function<SpritePtr(const LevelSystem::LevelData&)> paintLevel;

    void OnInstaller(LevelSystem::LevelGenerator& generator);
    void UpdateLevel(const LevelSystem::LevelData& level);
    void UpdateProgressBar(float value);
    float progress() const { return _progressBar.get() ? _progressBar->fillAmount() : 0; }
    GameFinishedPopUp* finishedPopUp() const { return _gameFinishedPopUp.get(); }
    MatchPopUp* matchPopUp() const { return _matchPopUp.get(); }
    ui::Text* progressText() const { return _progressText.get(); }

  private:
    Ref<ui::Text> _progressText;
    Ref<SmoothnessSettings> _smoothnessSettings;
    Ref<GameFinishedPopUp> _gameFinishedPopUp;
    Ref<MatchPopUp> _matchPopUp;
    Ref<LevelSystem::LevelGenerator> _levelGenerator;
};

} // namespace Game::View
