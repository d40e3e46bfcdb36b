/*
 * Picks the level to play next and passes it to the cone and the listener. OnInstaller is expected
 * before Initialize, since it stores the cone and ties ON_FINISHED to GenerateLevel; from then on
 * each finish runs find from `_levelIndex`. The destructor drops both subscriptions, whose lambdas
 * hold `this`.
 */
#include "icecream/levels/level_generator.h"

#include "engine/core/engine.h"

namespace Game::LevelSystem {

std::shared_ptr<const LevelData> builtInLevel() {
    static const std::shared_ptr<const LevelData> level = [] {
        auto l = std::make_shared<LevelData>();
        l->LevelIndex = 1;
        l->LevelImage = "Zebra";
        for (int i = 0; i < IceCreamSystem::kLayerCount; ++i)
            l->CreamInfos.emplace_back(i, i % 2 ? CreamType::VANILLA : CreamType::CHOCOLATE);
        return l;
    }();
    return level;
}

void LevelGenerator::OnInstaller(IceCreamSystem::IceCreamBase& iceCream) {
    _iceCreamBase = &iceCream;
    LevelEvents::SubscribeEvent(LevelEventType::ON_FINISHED, this, [this] { GenerateLevel(); });
    LevelEvents::SubscribeEvent(LevelEventType::ON_STARTED, this, [this] {
        if (_current) engine().log().info("IceCream: level ", _current->LevelIndex, " started");
    });
}

LevelGenerator::~LevelGenerator() { LevelEvents::UnsubscribeAll(this); }

void LevelGenerator::Initialize() {
    _levelIndex = 1;
    GenerateLevel();
    // Comes after the load because the ON_STARTED handler above logs `_current`.
    LevelEvents::InvokeEvent(LevelEventType::ON_STARTED);
}

// `number` is both the wish and the result: with levels 1, 2 and 4 loaded, 3 comes back as 4, and
// 5 wraps to 1.
std::shared_ptr<const LevelData> LevelGenerator::find(int& number) const {
    if (auto l = engine().resources().get<LevelData>(levelPath(number))) return l;
    const std::vector<int>& loaded = LevelFiles::numbers(engine());
    for (int n : loaded)
        if (n > number) {
            number = n;
            return engine().resources().get<LevelData>(levelPath(n));
        }
    if (loaded.empty()) {
        number = 1;
        return builtInLevel();
    }
    number = loaded.front(); // past the last level: from the start again
    return engine().resources().get<LevelData>(levelPath(number));
}

void LevelGenerator::GenerateLevel() {
    int number = _levelIndex;
    _current = find(number);
    if (!_current) _current = builtInLevel();
    if (IceCreamSystem::IceCreamBase* cone = _iceCreamBase.get())
        cone->manager().UpdateCreamInfos(_current->CreamInfos);
    if (OnLevelLoaded) OnLevelLoaded(*_current);
    // Counts on from the number found, not the one asked for, so a gap is crossed once.
    _levelIndex = number + 1;
}

} // namespace Game::LevelSystem
