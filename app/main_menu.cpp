/*
 * Runs the main menu: it restores the scroll position, starts the chosen toy after a short delay
 * and fills in the toy icons as their cards come near the view. The scroll value is static, so it
 * outlives the menu scene and a later menu picks it up in onCreate. UpdateScroller has to run when
 * the slider moves, or the stored value goes stale.
 */
#include "app/main_menu.h"

#include "app/ads_port.h"
#include "app/app_config.h"
#include "app/ui_handler.h"
#include "engine/anim/tween.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"

#include "engine/physics/physics.h"

namespace fb::app {

float MainMenu::ScrollerValue = 1;
Ref<MainMenu> MainMenu::_instance;
bool MainMenu::ShowUpperContent = false;

namespace {
StaticReset s_reset([] {
    MainMenu::ScrollerValue = 1;
    MainMenu::_instance.reset();
    MainMenu::ShowUpperContent = false;
});
} // namespace

void MainMenu::onCreate() {
    Engine& e = engine();
    e.screen().qualityLevel = 1;
    e.screen().shadowDistance = 100;
    Prefs& prefs = e.prefs();
    // A stored zero marks the first run, which records itself, starts at scroll value 1 and turns
    // vibration on. Later runs take the remembered scroll value.
    if (prefs.getInt(kPrefFirstTimeInstall) != 0) {
        Scroller->setValue(ScrollerValue);
    } else {
        prefs.setInt(kPrefFirstTimeInstall, 1);
        Scroller->setValue(1);
        UIHandler::isOnVibrate = true;
    }
    // Must follow the branch above, because the list copies its position from the slider.
    if (ui::ScrollView* list = List.get()) list->setVerticalNormalizedPosition(Scroller->value());
    e.time().setTargetFrameRate(120);
}

void MainMenu::onStart() {
    _instance = this;
    engine().time().setTimeScale(1);
    Physics3D::of(engine()).setGravity({0, -9.8f, 0});
    if (AdsPort* ads = adsPort()) ads->showBannerAd();
    if (ShowUpperContent) UpdateR();
}

void MainMenu::onFrame() {
    // Desktop: Escape in the menu closes the game.
    if (engine().input().keyDown(Key::Escape)) engine().quit();
}

void MainMenu::LoadScene(const std::string& LoadLevel) {
    if (UIHandler::isOnSound) UIHandler->playClick();
    // Kept in a member because CallLevel reads it only after the wait. If another toy is picked
    // meanwhile, the newer name is the one loaded.
    LevelName = LoadLevel;
    startSequence(CallLevel(0.104f));
}

Task MainMenu::CallLevel(float Wait) {
    co_await wait(Wait);
    engine().scenes().load(LevelName);
}

void MainMenu::UpdateScroller() { ScrollerValue = Scroller->value(); }

void MainMenu::UpdateR() {
    if (ui::RectTransform* rt = RT.get()) {
        Vec2 top = rt->offsetMax();
        if (top.y > TargetBannerValue) rt->setOffsetMax({top.x, top.y + TargetBannerValue});
    }
    UpperBar->setActive(true);
}

void MainMenu::LogsShow(const std::string& logs) {
    // Without an ads port the event is dropped.
    if (AdsPort* ads = adsPort()) ads->logEvent(logs);
}

void MainMenu::DoScaleIcons() {
    tween::scaleX(transform(), 1.15f, 1).setEase(Ease::InBounce);
    tween::scaleY(transform(), 0.8875f, 1).setEase(Ease::InBounce);
}

// Paints the icons of waiting cards that lie near the viewport and forgets those cards. Once
// nothing is left, or a reference is unset, the component disables itself, so cards added later
// need it enabled again.
void MenuIcons::onLateFrame() {
    ui::RectTransform* view = viewport.get();
    ui::RectTransform* list = content.get();
    if (!view || !list || waiting.empty() || !sprite) {
        setEnabled(false);
        return;
    }
    const Vec2 screen{float(engine().screen().width), float(engine().screen().height)};
    // Overlaps can change only when the list scrolls or the screen resizes. m_looked forces the
    // first pass, before there is a position to compare with.
    if (m_looked && list->anchoredPosition == m_contentAt && screen == m_screen) return;
    m_looked = true;
    m_contentAt = list->anchoredPosition;
    m_screen = screen;
    Rect near = view->screenRect();
    // Widens the test area by half a view above and below, so icons are ready before they scroll
    // in. A view from 100 to 900 becomes -300 to 1300.
    near = {near.x, near.y - near.height * 0.5f, near.width, near.height * 2};
    size_t kept = 0;
    // Compacts the vector in place and keeps its order. kept never runs ahead of the card being
    // read, so no unread card is overwritten. A card whose icon is gone is not kept either.
    for (Card& card : waiting) {
        ui::Image* img = card.icon.get();
        if (img && !near.overlaps(img->object().get<ui::RectTransform>()->screenRect())) {
            // Not moved onto itself: a self-moved reference reads as empty.
            if (&waiting[kept] != &card) waiting[kept] = std::move(card);
            ++kept;
            continue;
        }
        if (img) {
            img->sprite = sprite(engine(), card.toy);
            img->setEnabled(true);
        }
    }
    // Cuts off the tail, which holds only moved-out or finished cards.
    waiting.resize(kept);
    if (waiting.empty()) setEnabled(false);
}

void MainMenuUIManager::onStart() { engine().time().setTargetFrameRate(300); }

void MainMenuUIManager::OnSceneSelected(int index) { engine().scenes().load(index); }

} // namespace fb::app
