// Ice Cream: build the ice cream of the picture, layer by layer.
//
// A machine travels around the cone, one layer's path after another, while
// the player holds one of the two pour buttons (chocolate or vanilla); cream
// drops from its nozzle and piles up along the path. After the eighth layer
// the poured cream is compared with the level's picture: more than 30 %
// right passes, and either way the next level follows (the levels repeat
// after the last). The drop-down sets how densely the cream is poured.
// Engine features: level data files, a dependency container wiring the
// scene's objects, Bézier paths and a walker, a piece pool, tweens, filled
// images, a drop-down, looping sound, focus loss.
// Controls: hold the left (chocolate) or right (vanilla) button; the buttons
// of the pop-ups; the settings bar (gear, top right).
#pragma once

#include "engine/content/pictures.h"
#include "icecream/machine/cream_machine.h"
#include "icecream/view/views.h"

namespace Game {

using namespace fb;

inline constexpr const char* kSceneName = "IceCream";

/// Starts the game once every object is wired.
class GameManager : public Component {
  public:
    void OnInstaller(IceCreamSystem::IceCreamBase& iceCream, CreamMachineSystem::CreamMachineBase& machine,
                     LevelSystem::LevelGenerator& generator);
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

  private:
    Ref<IceCreamSystem::IceCreamBase> _iceCreamBase;
    Ref<CreamMachineSystem::CreamMachineBase> _creamMachine;
    Ref<LevelSystem::LevelGenerator> _levelGenerator;
    bool _multiTouchBefore = true;
};

} // namespace Game

namespace Installers {

using namespace fb;

/// Binds the scene's six main objects and injects every receiver, when the
/// scene is created (before any scene start).
class GameInstaller : public Component {
  public:
    Ref<Game::View::PlayerView> _playerView;
    Ref<Game::View::GameFinishedPopUp> _gameFinishedPopUp;
    Ref<Game::IceCreamSystem::IceCreamBase> _iceCreamBase;
    Ref<Game::CreamMachineSystem::CreamMachineBase> _creamMachineBase;
    Ref<Game::CreamMachineSystem::PlayerInputController> _playerInput;
    Ref<Game::LevelSystem::LevelGenerator> _levelGenerator;

    void onCreate() override { InstallBindings(); }
    void InstallBindings();
};

} // namespace Installers

namespace Game {

void build(Scene& scene);
Image icon(int size);
/// The target picture of a level: the cone with its layers in their creams.
Image levelPicture(const LevelSystem::LevelData& level, int size);

} // namespace Game
