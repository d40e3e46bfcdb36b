// Shared doubles for the shell's tests: a recording advertising manager, a
// temporary data folder, and build lists made of shell recipes and stub toys.
#pragma once

#include "app/ads_port.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/ui/ui_system.h"
#include "tests/support/engine_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fb::app::test {

struct FakeAds : AdsPort {
    int banners = 0, interstitials = 0;
    std::vector<std::string> events;
    void showBannerAd() override { ++banners; }
    void showInterstitialAd() override { ++interstitials; }
    void logEvent(const std::string& name) override { events.push_back(name); }
};

/// A folder under the system's temp folder, removed again at the end.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& name) {
        path = std::filesystem::temp_directory_path() /
               ("fidgetbox-app-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

/// An engine whose audio mixes into nothing (sources still report playing).
inline void addSilentAudio(Engine& e) { e.addSystem(std::make_unique<Audio>(AudioDevice::Mode::None)); }

inline bool pressUi(fb::test::TestEngine& t, std::string_view name) {
    return ui::UiSystem::of(t.engine()).press(name);
}

} // namespace fb::app::test
