/*
 * Each value comes from its setting when that is set, otherwise from SDL and, for the model, a
 * Linux system file; nothing is cached, so a changed setting counts at the next call.
 */
#include "engine/sdk/system_info.h"

#include <SDL.h>

#include <fstream>

namespace fb::sdk {

SystemInfo& SystemInfo::of(Engine& engine) { return engine.systemOrAdd<SystemInfo>(); }

int SystemInfo::memoryMb() const { return settings.memoryMb ? *settings.memoryMb : SDL_GetSystemRAM(); }

std::string SystemInfo::deviceModel() const {
    // An override is returned whole, even when it is an empty string, and no platform name is put
    // before it.
    if (settings.deviceModel) return *settings.deviceModel;
    std::string model = SDL_GetPlatform();
    std::ifstream dmi("/sys/devices/virtual/dmi/id/product_name");
    std::string name;
    if (dmi && std::getline(dmi, name) && !name.empty()) model += " " + name;
    return model;
}

} // namespace fb::sdk
