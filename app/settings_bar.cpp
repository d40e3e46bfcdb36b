/*
 * Builds the settings bar shared by the menu and the toys, and connects the advertising callbacks
 * to whichever screen is alive. addSettingsBar makes the canvas, puts a UIHandler on it and sends
 * the switch and home presses there, while the gear goes to a settinganimation that plays the
 * panel's opening and closing states. Those states find their targets by object path, so the names
 * given here are part of the contract with addSettingsPanelAnimator. The banner callbacks hold no
 * objects: they look up the static instances when called and do nothing if there is none.
 */
#include "app/settings_bar.h"

#include "app/app_config.h"
#include "app/look.h"
#include "app/main_menu.h"
#include "app/shell.h"
#include "app/ui_handler.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"

#include "ads/banner_hooks.h"

namespace fb::app {

// Alternates between the "down" and "reverse" states: the first tap opens, the second closes. The
// flag flips at the tap, not when the movement ends, so a tap halfway through plays the opposite
// state. `_animator` and `uih` must be set first, as addSettingsBar does.
void settinganimation::settingtoggle() {
    if (animationtriger) {
        _animator->setBool("run", true);
        _animator->play("down");
        animationtriger = false;
    } else {
        _animator->play("reverse");
        animationtriger = true;
    }
    if (UIHandler::isOnSound) uih->playClick();
}

// Each call assigns the same three handlers over the old ones, so repeated calls never stack up.
// The handlers capture nothing and so can outlive the scene that installed them.
void installBannerHooks() {
    auto& hooks = ads::bannerHooks();
    hooks.showUpperContent = [] { MainMenu::ShowUpperContent = true; };
    hooks.menuBannerAdjust = [] {
        if (MainMenu* m = MainMenu::_instance.get()) m->UpdateR();
        if (UIHandler* u = UIHandler::_instance.get()) u->BannerContentShow(); // the menu's own gear
    };
    hooks.barBannerAdjust = [] {
        if (UIHandler* u = UIHandler::_instance.get()) u->BannerContentShow();
    };
}

namespace {

/// A round switch button with two looks (entry 0 off, entry 1 on) as children.
ui::Button& switchButton(SceneObject& parent, const char* name, const char* offIcon, const char* onIcon,
                         std::array<Ref<SceneObject>, 2>& looks) {
    auto& rt = look::element(parent, name);
    rt.sizeDelta = {150, 150};
    auto& hit = rt.object().add<ui::Image>(); // the press area
    hit.color = Color::clear();
    auto& off = look::icon(rt.object(), std::string(name) + "Off", offIcon);
    off.object().get<ui::RectTransform>()->stretch();
    auto& on = look::icon(rt.object(), std::string(name) + "On", onIcon);
    on.object().get<ui::RectTransform>()->stretch();
    // The order matters to the caller: index 0 is off and index 1 is on, so a bool can pick the
    // look. For "Sound" the children are "SoundOff" and "SoundOn", and the on look is the one left
    // active.
    looks[0] = &off.object();
    looks[1] = &on.object();
    off.object().setActive(false);
    return rt.object().add<ui::Button>();
}

} // namespace

SceneObject& addBannerBand(SceneObject& parent) {
    auto& band = look::element(parent, "UpperBar");
    band.anchorMin = {0, 1};
    band.anchorMax = {1, 1};
    band.pivot = {0.5f, 1};
    band.sizeDelta = {0, UIHandler::kBannerOffset};
    auto& fill = band.object().add<ui::Image>();
    fill.color = Color(0.97f, 0.96f, 1.0f, 0.97f);
    fill.raycastTarget = false;
    // Hangs a strip from the band's bottom edge, with `below` as the offset of the strip's top
    // from that edge. The shadow (16 tall, offset 0) falls wholly under the band; the divider (4
    // tall, offset 4) fills the band's last 4 units.
    auto strip = [&](const char* name, float height, float below, Color color) {
        auto& rt = look::element(band.object(), name);
        rt.anchorMin = {0, 0};
        rt.anchorMax = {1, 0};
        rt.pivot = {0.5f, 1};
        rt.sizeDelta = {0, height};
        rt.anchoredPosition = {0, below};
        auto& img = rt.object().add<ui::Image>();
        img.color = color;
        img.raycastTarget = false;
    };
    strip("Shadow", 16, 0, Color(0.1f, 0.05f, 0.3f, 0.12f));
    strip("Divider", 4, 4, Color::hex(0x7B5CFF, 0.45f));
    band.object().setActive(false);
    return band.object();
}

UIHandler& addSettingsBar(Scene& scene) {
    installBannerHooks();
    const bool inMenu = scene.buildIndex() == kMainMenuIndex;

    auto& canvas = look::canvas(scene, "SettingsBar", 100);
    SceneObject& root = canvas.object();
    auto& bar = root.add<UIHandler>();
    bar.ButtonClickSound = addClickSound(root);

    // The band belongs to the canvas root and not to `Content`, so it stays at the top when
    // `Content` moves down.
    bar.UpperBar = &addBannerBand(root);

    auto& content = look::element(root, "Content");
    content.stretch();
    bar.Content = &content;

    // Gear in the top-right corner; the panel hangs below it.
    auto& gear = look::iconButton(content.object(), "Settings", "gear", 150);
    auto* gearRt = gear.object().get<ui::RectTransform>();
    gearRt->anchorMin = gearRt->anchorMax = {1, 1};
    gearRt->anchoredPosition = {-105, -105};

    auto& panelImg = look::panel(content.object(), "Panel", Color(1, 1, 1, 0.92f), 48);
    auto* panelRt = panelImg.object().get<ui::RectTransform>();
    panelRt->anchorMin = panelRt->anchorMax = {1, 1};
    // The opening and closing clips scale the panel's height about this pivot, so with it on the
    // top edge the panel unrolls downwards from under the gear.
    panelRt->pivot = {0.5f, 1};
    panelRt->anchoredPosition = {-105, -195};
    // Sized to fit the column of 150-unit buttons: two need 30 + 150 + 20 + 150 + 30 = 380, and
    // the home button adds 20 + 150 to make 550.
    panelRt->sizeDelta = {190, inMenu ? 380.0f : 550.0f};
    auto& column = panelImg.object().add<ui::VerticalLayoutGroup>();
    column.padding = {20, 20, 30, 30};
    column.spacing = 20;
    column.childAlignment = ui::Alignment::UpperCenter;

    auto& sound = switchButton(panelImg.object(), "Sound", "sound_off", "sound_on", bar.SoundONOff);
    auto& vibrate = switchButton(panelImg.object(), "Vibrate", "vibrate_off", "vibrate_on", bar.VibrateON);
    auto& home = look::iconButton(panelImg.object(), "Home", "home", 150);
    home.object().setActive(!inMenu); // the menu is home already

    Ref<UIHandler> self = &bar;
    // Asks for the opposite of the current static flag, so the button itself keeps no state.
    sound.onClick.subscribe(&bar, [self] {
        if (UIHandler* h = self.get()) h->Sound(!UIHandler::isOnSound);
    });
    vibrate.onClick.subscribe(&bar, [self] {
        if (UIHandler* h = self.get()) h->Vibrate(!UIHandler::isOnVibrate);
    });
    home.onClick.subscribe(&bar, [self] {
        if (UIHandler* h = self.get()) h->LoadScene(kMainMenuName);
    });

    auto& toggle = gear.object().add<settinganimation>();
    toggle.settingimage = &gear.object();
    // Both paths start at `root` and must match the names "Content", "Panel" and "Settings" used
    // above.
    toggle._animator = addSettingsPanelAnimator(root, "Content/Panel", "Content/Settings");
    toggle.uih = &bar;
    Ref<settinganimation> t = &toggle;
    gear.onClick.subscribe(&toggle, [t] {
        if (settinganimation* s = t.get()) s->settingtoggle();
    });
    return bar;
}

} // namespace fb::app
