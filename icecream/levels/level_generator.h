// LevelGenerator: loads level after level from the resources and hands each
// to the cone (its target creams) and to whoever listens (the level display).
//
// Contracts
//  - `Initialize` starts at level 1, loads it and invokes ON_STARTED.
//    `GenerateLevel` (also on every ON_FINISHED) loads "LevelDatas/Level" +
//    the next number; past the last level that loaded it wraps to the first,
//    so a missing or bad file in the middle is stepped over. With no level
//    files at all it plays a built-in level (the load has logged why).
#pragma once

#include "icecream/model/ice_cream.h"

#include <functional>
#include <memory>

namespace Game::LevelSystem {

using namespace fb;

class LevelGenerator : public Component {
  public:
    std::function<void(const LevelData&)> OnLevelLoaded;

    void OnInstaller(IceCreamSystem::IceCreamBase& iceCream);
    void Initialize();
    void GenerateLevel();
    /// The number of the level to load next.
    int levelIndex() const { return _levelIndex; }
    const LevelData* current() const { return _current.get(); }

    ~LevelGenerator() override;

  private:
    std::shared_ptr<const LevelData> find(int& number) const;
    int _levelIndex = 1;
    Ref<IceCreamSystem::IceCreamBase> _iceCreamBase;
    std::shared_ptr<const LevelData> _current;
};

/// The level played when no level file loaded: chocolate and vanilla by turns.
std::shared_ptr<const LevelData> builtInLevel();

} // namespace Game::LevelSystem
