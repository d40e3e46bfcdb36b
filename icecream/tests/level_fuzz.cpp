// Fuzz target: the level file parser on any bytes. It never crashes and
// never throws; a refused file says why, an accepted one holds only layers
// of the cone and known cream types.
#include "icecream/levels/level_system.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace Game::LevelSystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::vector<std::string> warnings;
    auto level = parseLevel(std::string_view(reinterpret_cast<const char*>(data), size), error, warnings);
    if (!level) {
        if (error.empty()) std::abort(); // a refusal always names its reason
        return 0;
    }
    if (!error.empty() || level->LevelIndex < 0) std::abort();
    for (const CreamInfo& info : level->CreamInfos)
        if (info.Layer < 0 || info.Layer >= Game::IceCreamSystem::kLayerCount || int(info.CreamType) < 0 ||
            int(info.CreamType) > 2)
            std::abort();
    return 0;
}
