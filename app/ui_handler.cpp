/*
 * Keeps the sound and vibration switches in step across the preferences, the on-screen looks, the
 * listener's volume and the statics that toys read. Starting a bar makes it the current instance,
 * makes room for a banner if one is due, then repairs and loads the stored settings. Scene changes
 * go through LoadScene, which starts the Load sequence; that waits, counts towards the next advert
 * and then loads.
 */
#include "app/ui_handler.h"

#include "app/ads_port.h"
#include "app/app_config.h"
#include "app/main_menu.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"

#include <vector>

namespace fb::app {

bool UIHandler::isOnSound = true;
bool UIHandler::isOnVibrate = true;
int UIHandler::AdsCounter = 0;
Ref<UIHandler> UIHandler::_instance;

namespace {
StaticReset s_reset([] {
    UIHandler::isOnSound = true;
    UIHandler::isOnVibrate = true;
    UIHandler::AdsCounter = 0;
    UIHandler::_instance.reset();
});

// The name marks a canvas that has already been wrapped, so contentFrame finds the frame again and
// does not nest a second one.
constexpr const char* kFrameName = "BannerFrame";

/// Lowers the top edge of `rt` by `offset`, once.
void lowerTop(ui::RectTransform* rt, float offset) {
    if (!rt) return;
    Vec2 top = rt->offsetMax();
    // The test makes repeated calls harmless: with an offset of 190 a top of 0 moves to -190, and
    // a second call finds -190 > -190 false. An edge already that low stays put.
    if (top.y > -offset) rt->setOffsetMax({top.x, top.y - offset});
}

/// The element that holds the whole interface of a toy's canvas: made on
/// first use, it takes over the canvas's children in their order.
ui::RectTransform& contentFrame(ui::Canvas& canvas) {
    Transform& root = canvas.object().transform();
    if (root.childCount() == 1 && root.child(0)->object().name() == kFrameName)
        if (auto* frame = root.child(0)->object().get<ui::RectTransform>()) return *frame;
    // Copied before the frame is created, so the frame is not in the list, and because moving a
    // child changes the list of the root being walked.
    const std::vector<Transform*> children = root.children();
    auto& frame = ui::createElement(canvas.object(), kFrameName);
    frame.stretch();
    for (Transform* child : children)
        child->setParent(&frame.object().transform(), false);
    return frame;
}

void showLook(const std::array<Ref<SceneObject>, 2>& looks, bool on) {
    looks[on ? 0 : 1]->setActive(false);
    looks[on ? 1 : 0]->setActive(true);
}
} // namespace

void UIHandler::onStart() {
    _instance = this;
    BannerContentShow();

    Prefs& prefs = engine().prefs();
    // Must run before the volume is read below, or a stale master volume would reach the listener.
    repairSound(prefs);
    const bool on = prefs.getInt(kPrefSound) == 1;
    const float volume = prefs.hasKey(kPrefGameSounds) ? prefs.getFloat(kPrefGameSounds) : (on ? 1.0f : 0.0f);
    AudioListener::setVolume(engine(), volume);
    isOnSound = on;
    showLook(SoundONOff, on);

    isOnVibrate = prefs.getInt(kPrefVibrate) == 1;
    showLook(VibrateON, isOnVibrate);
}

void UIHandler::onFrame() {
    // Desktop: Escape in a toy is the home button (the menu's Escape quits).
    if (engine().input().keyDown(Key::Escape) && scene().buildIndex() != kMainMenuIndex)
        LoadScene(kMainMenuName);
}

void UIHandler::playClick() {
    if (AudioSource* s = ButtonClickSound.get()) s->play();
}

void UIHandler::storeSound(Prefs& prefs, bool on) {
    Prefs::Transaction both(prefs);
    prefs.setFloat(kPrefGameSounds, on ? 1.0f : 0.0f);
    prefs.setInt(kPrefSound, on ? 1 : 0);
}

void UIHandler::repairSound(Prefs& prefs) {
    if (!prefs.hasKey(kPrefGameSounds)) return; // missing follows the switch when read
    const bool on = prefs.getInt(kPrefSound) == 1;
    // Only 0 and 1 count as agreement: a stored 0.5 with sound on is rewritten as 1.
    if (prefs.getFloat(kPrefGameSounds) != (on ? 1.0f : 0.0f)) storeSound(prefs, on);
}

void UIHandler::Sound(bool Sound) {
    Prefs& prefs = engine().prefs();
    storeSound(prefs, Sound);
    if (Sound) {
        showLook(SoundONOff, true);
        Volume = 1;
        playClick();
    } else {
        Volume = 0;
        showLook(SoundONOff, false);
        if (isOnSound) playClick(); // heard before the volume drops to 0 below
    }
    AudioListener::setVolume(engine(), Volume);
    // Set last, because the off branch above needs the previous state to decide on the click.
    isOnSound = Sound;
}

void UIHandler::Vibrate(bool Vibrate) {
    showLook(VibrateON, Vibrate);
    engine().prefs().setInt(kPrefVibrate, Vibrate ? 1 : 0);
    if (isOnSound) playClick();
    isOnVibrate = Vibrate;
}

void UIHandler::LoadScene(const std::string& Name) {
    if (isOnSound) playClick();
    startSequence(Load());
    name = Name; // Load reads it after its wait
}

Task UIHandler::Load() {
    co_await wait(0.1f);
    ++AdsCounter;
    // Calls one to four leave the counter at 1 to 4; the fifth makes it 5 and resets it. The reset
    // happens even when there is no advert port.
    if (AdsCounter > 4) {
        if (AdsPort* ads = adsPort()) ads->showInterstitialAd();
        AdsCounter = 0;
    }
    engine().scenes().load(name);
}

void UIHandler::BannerContentShow() {
    if (!MainMenu::ShowUpperContent) return;
    if (UpperBar && UpperBar->activeInHierarchy()) return;
    lowerTop(Content.get(), kBannerOffset);
    // The toy's own canvases move below the banner too (the menu moves its list itself).
    const ui::Canvas* own = object().get<ui::Canvas>();
    if (own && scene().buildIndex() != kMainMenuIndex) {
        std::vector<ui::Canvas*> canvases;
        scene().findComponents(canvases, true);
        for (ui::Canvas* c : canvases) {
            // Skips the bar's own canvas, whose Content was lowered above, nested canvases, which
            // move with their root, and a scale of zero, which would break the division below.
            if (c == own || !c->isRoot() || c->scaleFactor() <= 0) continue;
            // Converts the offset between canvas units so every canvas moves the same distance on
            // screen: with an own scale of 2 and a scale of 1 there, 190 becomes 380.
            lowerTop(&contentFrame(*c), kBannerOffset * own->scaleFactor() / c->scaleFactor());
        }
    }
    UpperBar->setActive(true);
}

} // namespace fb::app
