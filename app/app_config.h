// The app shell's fixed settings: preference keys, scene names and build
// indices, the privacy-policy address, and the canvas reference size that
// every shell screen is laid out in.
//
//  - The privacy policy lives at the address the preference string
//    `kPrefPrivacyPolicyUrl` holds (a published build sets it). Without one,
//    or with anything that is not a plain https address (refused with a
//    warning), there is no address and the game shows its own privacy page:
//    no other address is ever handed to the browser.
//  - Canvas units: shell canvases scale against 1080 x 1920 with a 0.5
//    width/height match, so a 1280 x 720 window is 1920 x 1080 units and a
//    720 x 1280 one is 1080 x 1920 units.
#pragma once

#include "engine/math/math.h"

#include <string>

namespace fb {

class Engine;

namespace app {

// ---- preference keys
inline constexpr const char* kPrefFirstTimeInstallOnDevice = "FirstTimeInstallOnDevice";
inline constexpr const char* kPrefFirstTimeInstall = "FirstTimeInstall";
inline constexpr const char* kPrefSound = "Sound";
inline constexpr const char* kPrefVibrate = "Vibrate";
inline constexpr const char* kPrefGameSounds = "GameSounds";
inline constexpr const char* kPrefGyroSensitivity = "GyroSensitivity";
inline constexpr const char* kPrefMinutesC = "MinutesC";
/// The privacy-policy address (string, https only); unset in this build.
inline constexpr const char* kPrefPrivacyPolicyUrl = "PrivacyPolicyUrl";
/// 0 turns the local test advertising network off (1 when missing).
inline constexpr const char* kPrefAdsEnabled = "AdsEnabled";

// ---- scenes
inline constexpr int kStartSceneIndex = 0;
inline constexpr int kMainMenuIndex = 1;
inline constexpr const char* kStartSceneName = "Start";
inline constexpr const char* kMainMenuName = "MainMenu";

// ---- links
/// True for "https://host[/...]" with no spaces or control characters.
bool isSafeHttpsUrl(const std::string& url);
/// The configured privacy-policy address, or "" when there is none.
std::string privacyPolicyUrl(Engine& engine);
/// What the game stores, where, and how to delete it (the in-game privacy page).
std::string privacyStatement(Engine& engine);
/// Hands `url` to the platform's browser; logs and returns false when the
/// platform cannot open links.
bool openLink(Engine& engine, const std::string& url);

// ---- layout
inline constexpr Vec2 kCanvasReference{1080, 1920};
inline constexpr float kCanvasMatch = 0.5f;

} // namespace app
} // namespace fb
