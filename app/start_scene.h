// The start scene (build index 0): the consent panel on the first start on a
// device, the loading overlay with its percentage, and the first-run defaults.
//
//  - LoadScene    consent controller: consent panel on the first start on the
//                 device, else the loading overlay; writes "Sound"/"Vibrate" = 1
//                 on the first start and "FirstTimeInstall" = 0 on every start.
//  - loadingtext  percentage label of the overlay's filled image; loads
//                 `loadlevelname` once the fill reads 100 %.
//  - Loading      a slider overlay (4 -> 16) run in real time, with an optional
//                 pop-up halfway.
//  - SceneLoading loads build index 1 in the background when its scene starts.
//  - Loader       the alternative start controller (welcome, consent, Continue).
//
// `buildStartScene` assembles the scene with LoadScene as its controller.
// Pressable names: "Agree", "Continue", "Privacy"; on the privacy page
// "PrivacyBack" and "AdsSwitch".
#pragma once

#include "engine/core/component.h"
#include "engine/core/task.h"

#include <memory>
#include <string>

namespace fb {
class AudioSource;
class AudioClip;
class Scene;
namespace ui {
class Text;
class Slider;
} // namespace ui
} // namespace fb

namespace fb::app {

class LoadScene : public Component {
  public:
    Ref<SceneObject> Loading;        // the loading overlay
    Ref<SceneObject> PrivacyPanel;   // the consent panel
    Ref<AudioSource> ClickSound;     // played by every button of the panel
    Ref<SceneObject> Tick;           // the tick in the agree box
    Ref<SceneObject> CountinueGreen; // the enabled Continue button
    Ref<SceneObject> PrivacyPage;    // the game's own privacy page
    Ref<ui::Text> AdsSwitchLabel;    // the page's test-advert switch

    void onStart() override;

    /// The agree box: shows the tick and the green Continue (there is no untick).
    void TickActive();
    /// Continue: shows the loading overlay and remembers the consent on this device.
    void Updater();
    /// The privacy-policy link. `Name` is ignored: only the configured
    /// privacy-policy address is ever opened; without one the game's own
    /// privacy page is shown.
    void OpenLink(const std::string& Name);
    /// The privacy page's Back button.
    void ClosePrivacyPage();
    /// The privacy page's switch: turns the local test adverts on or off.
    void ToggleAds();

  private:
    void click();
    void showAdsSwitch();
};

class loadingtext : public Component {
  public:
    Ref<ui::Text> loading_text;
    float loadingvalue = 0;
    float showloadingvalue = 0;
    int currentlyloaded = 0;
    std::string loadlevelname;

    void onStart() override;
    void onFrame() override;
    /// Reads the fill of the image on this object into the label.
    void _loding_text();

  private:
    bool m_requested = false;
};

class Loading : public Component {
  public:
    Ref<ui::Slider> loadingSlider;
    Ref<SceneObject> popUp;
    float loadingSpeed = 0.01f;
    Ref<ui::Text> percentText;
    bool showPopup = true;
    bool isGoingToGamePlay = false;
    /// The most recently started overlay.
    static Ref<Loading> _Instance;

    void onStart() override;
    void onEnable() override;
    /// The pop-up's close button.
    void closePopup();

  private:
    Task loadingSequence();
    TaskId m_sequence = 0;
};

class SceneLoading : public Component {
  public:
    void onStart() override;

  private:
    Task loadMenu();
};

class Loader : public Component {
  public:
    static Ref<Loader> _instance;
    Ref<SceneObject> Welcome;
    Ref<SceneObject> Loading;
    Ref<SceneObject> PrivacyPanel;
    std::shared_ptr<const AudioClip> ButtonClick;

    void onCreate() override;
    void onStart() override;

    void WelcomeContinue();
    void PrivacyAccepted();
    void Continue();
    void DailyRewardBack();
    void PrivacyPanelLink() {}
};

/// Build index 0: the start scene with LoadScene as its controller.
void buildStartScene(Scene& scene);

} // namespace fb::app
