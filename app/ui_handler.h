// UIHandler: the settings bar that every toy scene and the menu carry. It
// owns the two process-wide feedback switches that toys consult before
// playing a sound or vibrating, and counts scene changes to ask for an
// interstitial advert on every fifth one.
//
//     if (app::UIHandler::isOnSound) pop.play();
//     if (app::UIHandler::isOnVibrate) haptics.pop();
//     app::UIHandler::_instance->LoadScene("MainMenu");
//
// Contracts
//  - When its scene starts the bar reads "Sound" and "Vibrate" (1 = on) and
//    "GameSounds" (the master volume; missing reads 1 with sound on, 0 off),
//    sets the switches and their looks, and sets the listener's volume.
//  - "Sound" is the truth of the sound switch and "GameSounds" follows it:
//    `Sound(on)` writes both in one transaction, and a bar that starts with a
//    "GameSounds" that disagrees (left by an older build) repairs it first.
//  - `Sound(on)` / `Vibrate(on)` write the store at once. The click plays on
//    turning sound on, on turning it off only if it was on, and for the
//    vibration switch only while sound is on.
//  - `LoadScene(name)` loads after 0.1 s of game time; the fifth, tenth ...
//    call in a run asks the advertising manager for an interstitial first.
//  - Escape in a toy scene acts as the home button.
//  - The statics start at true, true, 0 and empty when the app starts and are
//    reset with StaticReset::resetAll().
#pragma once

#include "engine/core/component.h"
#include "engine/core/task.h"

#include <array>
#include <string>

namespace fb {
class AudioSource;
class Prefs;
namespace ui {
class RectTransform;
}
} // namespace fb

namespace fb::app {

class UIHandler : public Component {
  public:
    /// Looks of the sound switch: entry 0 off, entry 1 on; exactly one is active.
    std::array<Ref<SceneObject>, 2> SoundONOff;
    /// Looks of the vibration switch: entry 0 off, entry 1 on.
    std::array<Ref<SceneObject>, 2> VibrateON;
    static bool isOnSound;
    static bool isOnVibrate;
    /// Listener volume last chosen with the switch (0 or 1).
    float Volume = 0;
    Ref<AudioSource> ButtonClickSound;
    /// The bar's own interface panel, pushed down while a banner shows; the
    /// scene's other canvases move down with it (each one's interface is
    /// gathered under a "BannerFrame" element the first time).
    Ref<ui::RectTransform> Content;
    /// Strip shown above the content while a banner shows.
    Ref<SceneObject> UpperBar;
    /// Scene changes through LoadScene since the last interstitial.
    static int AdsCounter;
    static Ref<UIHandler> _instance;
    /// Scene to load at the end of Load.
    std::string name;

    /// How far a banner pushes the content down (canvas units).
    static constexpr float kBannerOffset = 190;

    void onStart() override;
    void onFrame() override;

    void Sound(bool Sound);
    void Vibrate(bool Vibrate);
    void LoadScene(const std::string& Name);
    void BannerContentShow();

    /// Plays ButtonClickSound (callers test isOnSound where the rules ask).
    void playClick();

    /// Stores the sound switch and the master volume that follows it, together.
    static void storeSound(Prefs& prefs, bool on);
    /// Sets "GameSounds" back in line with "Sound" when the two disagree.
    static void repairSound(Prefs& prefs);

  private:
    Task Load();
};

} // namespace fb::app
