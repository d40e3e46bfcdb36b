/*
 * Decides what a start shows, consent or loading, and carries the player on to the next scene.
 * LoadScene reads the device flag and activates either panel; once the player continues, it stores
 * the flag and activates the overlay. Two kinds of progress display are driven from here:
 * loadingtext polls an image's fill each frame and asks for its level, while Loading moves a
 * slider in a real-time sequence. The controllers meet in the preferences, where LoadScene clears
 * the same install flag that Loader uses to choose its own panel.
 */
#include "app/start_scene.h"

#include "app/app_config.h"
#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace fb::app {

Ref<Loading> Loading::_Instance;
Ref<Loader> Loader::_instance;

namespace {
// Both references are static and would otherwise outlive the engine whose components they name.
StaticReset s_reset([] {
    Loading::_Instance.reset();
    Loader::_instance.reset();
});

void setPercent(ui::Text& label, int percent) {
    // Short strings stay in the small-string buffer: no allocation per frame.
    std::string s = std::to_string(percent);
    s += '%';
    // Comparing first leaves the label untouched while the percentage stays the same.
    if (label.text != s) label.text = std::move(s);
}
} // namespace

// ---------------------------------------------------------------- LoadScene

void LoadScene::onStart() {
    Prefs& prefs = engine().prefs();
    Prefs::Transaction firstRun(prefs); // one commit for a fresh store's defaults
    // Updater is what sets this flag. Until then each start takes the other branch again and puts
    // sound and vibration back to 1.
    if (prefs.getInt(kPrefFirstTimeInstallOnDevice) != 0) {
        Loading->setActive(true);
        PrivacyPanel->setActive(false);
    } else {
        PrivacyPanel->setActive(true);
        Loading->setActive(false);
        prefs.setInt(kPrefVibrate, 1);
        prefs.setInt(kPrefSound, 1);
    }
    // Written in both branches, so the menu can tell a new run from a return out of a toy.
    prefs.setInt(kPrefFirstTimeInstall, 0);
}

void LoadScene::click() {
    if (AudioSource* s = ClickSound.get()) s->play();
}

// Stores nothing: a player who ticks the box and leaves is asked again on the next start.
void LoadScene::TickActive() {
    click();
    Tick->setActive(true);
    CountinueGreen->setActive(true);
}

void LoadScene::Updater() {
    click();
    Loading->setActive(true);
    // From here on onStart takes its first branch and skips the consent panel.
    engine().prefs().setInt(kPrefFirstTimeInstallOnDevice, 1);
}

void LoadScene::OpenLink(const std::string& /*Name*/) {
    click();
    const std::string url = privacyPolicyUrl(engine());
    if (!url.empty()) {
        openLink(engine(), url);
        return;
    }
    // The label is refreshed before the page appears, so it shows the stored choice.
    showAdsSwitch();
    if (SceneObject* page = PrivacyPage.get()) page->setActive(true);
}

void LoadScene::ClosePrivacyPage() {
    click();
    if (SceneObject* page = PrivacyPage.get()) page->setActive(false);
}

void LoadScene::ToggleAds() {
    click();
    Prefs& prefs = engine().prefs();
    // The default of 1 makes a missing key count as on, so the first toggle stores 0.
    // showAdsSwitch reads with the same default and has to keep it, or label and setting would
    // differ.
    prefs.setInt(kPrefAdsEnabled, prefs.getInt(kPrefAdsEnabled, 1) != 0 ? 0 : 1);
    showAdsSwitch();
}

void LoadScene::showAdsSwitch() {
    if (ui::Text* label = AdsSwitchLabel.get())
        label->text =
            engine().prefs().getInt(kPrefAdsEnabled, 1) != 0 ? "Test adverts: on" : "Test adverts: off";
}

// ---------------------------------------------------------------- loadingtext

void loadingtext::onStart() {
    engine().time().setTimeScale(1);
    engine().screen().keepAwake = true;
}

// The cast drops the fraction, so a fill of 0.427 reads 42 and the label shows 100 only for a full
// image. Without an image the fill counts as 0 and onFrame never requests the level.
void loadingtext::_loding_text() {
    const ui::Image* fill = object().get<ui::Image>();
    const float f = fill ? fill->fillAmount() : 0.0f;
    loadingvalue = f;
    showloadingvalue = f * 100;
    currentlyloaded = int(f * 100);
    if (ui::Text* label = loading_text.get()) setPercent(*label, currentlyloaded);
}

void loadingtext::onFrame() {
    _loding_text();
    // One request is enough: the load happens at the end of this frame (and an
    // unknown name is logged once instead of every frame).
    if (currentlyloaded == 100 && !m_requested) {
        m_requested = true;
        engine().scenes().load(loadlevelname);
    }
}

// ---------------------------------------------------------------- Loading

void Loading::onStart() { _Instance = this; }

// Runs at each activation, so the overlay begins again at 4 whenever it is shown.
void Loading::onEnable() {
    loadingSlider->setValue(4);
    m_sequence = startSequence(loadingSequence());
}

Task Loading::loadingSequence() {
    float v = 4;
    co_await waitRealtime(0);
    while (loadingSlider->value() < 16) {
        co_await waitRealtime(0.05f);
        const bool popUpShown = popUp && popUp->activeSelf();
        if (!popUpShown) {
            v = v + loadingSpeed;
            loadingSlider->setValue(v);
            if (ui::Text* label = percentText.get()) setPercent(*label, int(v * 0.0625f * 100));
        }
        // Exact comparison on purpose: only speeds that land on 10 show the pop-up.
        if (showPopup && popUp && v == 10 && !popUp->activeSelf()) {
            popUp->setActive(true);
            log().info("After Attached Event");
        }
    }
    // With isGoingToGamePlay set the overlay stays up, full, after the sequence ends.
    if (!isGoingToGamePlay) {
        loadingSlider->setValue(4);
        object().setActive(false); // also ends this sequence
    }
}

void Loading::closePopup() {
    popUp->setActive(false);
    loadingSlider->setValue(11);
}

// ---------------------------------------------------------------- SceneLoading

void SceneLoading::onStart() { startSequence(loadMenu()); }

// Only asks for the load; the sequence ends with the frame and does not wait for the scene.
Task SceneLoading::loadMenu() {
    engine().scenes().loadAsync(kMainMenuIndex);
    co_await endOfFrame();
}

// ---------------------------------------------------------------- Loader

void Loader::onCreate() {
    _instance = this;
    engine().screen().qualityLevel = 1;
}

void Loader::onStart() {
    Prefs& prefs = engine().prefs();
    Prefs::Transaction firstRun(prefs);
    // Consent already stored takes the same route as the accept action. Otherwise the two float
    // defaults are written again at each start until PrivacyAccepted sets the flag.
    if (prefs.getInt(kPrefFirstTimeInstall) != 0) {
        PrivacyAccepted();
    } else {
        Welcome->setActive(false);
        PrivacyPanel->setActive(true);
        prefs.setFloat(kPrefGyroSensitivity, 1.8f);
        prefs.setFloat(kPrefMinutesC, 1.0f);
    }
    engine().screen().keepAwake = true;
}

void Loader::PrivacyAccepted() {
    engine().prefs().setInt(kPrefFirstTimeInstall, 1);
    PrivacyPanel->setActive(false);
    Loading->setActive(true);
}

void Loader::WelcomeContinue() {
    Welcome->setActive(false);
    PrivacyPanel->setActive(true);
}

void Loader::DailyRewardBack() {
    Loading->setActive(true);
    Vec3 at;
    // Without a main camera the click is placed at the default position.
    if (Camera* cam = Camera::main(engine())) at = cam->transform().position();
    AudioSource::playClipAtPoint(engine(), ButtonClick, at, engine().prefs().getFloat(kPrefGameSounds));
}

void Loader::Continue() { engine().scenes().load(kMainMenuName); }

} // namespace fb::app
