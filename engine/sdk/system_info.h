// System information: total memory and the device model, each overridable
// so that code that depends on them can be tried both ways.
//
//     auto& info = sdk::SystemInfo::of(engine());
//     info.settings.memoryMb = 2000;            // pretend to be a small device
//     int mb = info.memoryMb();
//
// Contracts
//  - memoryMb() is the machine's total memory in megabytes (SDL_GetSystemRAM)
//    unless `settings.memoryMb` is set.
//  - deviceModel() is the platform and, where the machine names itself
//    (DMI product name on Linux), that name; `settings.deviceModel` replaces it.
#pragma once

#include "engine/core/engine.h"

#include <optional>
#include <string>

namespace fb::sdk {

class SystemInfo : public System {
  public:
    struct Settings {
        std::optional<int> memoryMb;
        std::optional<std::string> deviceModel;
    };
    Settings settings;

    static SystemInfo& of(Engine& engine);

    int memoryMb() const;
    std::string deviceModel() const;
};

} // namespace fb::sdk
