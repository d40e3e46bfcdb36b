// The main menu (scene "MainMenu", build index 1): one long scrolling list of
// toy buttons, one per built toy scene of the build list (gameScenes()), each
// with its icon and title and named after the toy's scene.
//
//  - MainMenu          launches toys (after 0.104 s, never counted towards
//                      interstitials), remembers the list's scroll position
//                      for the run (`ScrollerValue`), asks for the banner and
//                      moves the list down once a banner shows (`UpdateR`).
//                      Escape closes the game.
//  - MainMenuUIManager loads a scene by build index; 300 fps when it starts.
//  - MenuIcons         gives each toy card its icon once the card comes near
//                      the visible part of the list, so a long list paints
//                      (or reads back) only the icons the player scrolls to.
//
// Statics (reset with StaticReset::resetAll()): `_instance`,
// `ShowUpperContent` (false) and `ScrollerValue` (1, the top of the list).
#pragma once

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "engine/render/texture.h"

#include <string>
#include <vector>

namespace fb {
class Scene;
namespace ui {
class Button;
class Image;
class RectTransform;
class Scrollbar;
class ScrollView;
} // namespace ui
} // namespace fb

namespace fb::app {

class UIHandler;

class MainMenu : public Component {
  public:
    /// Remembered scroll-bar value of the toy list (1 = top), kept for the run.
    static float ScrollerValue;
    Ref<ui::Scrollbar> Scroller;
    /// The scrolled list (moved to the scroll bar's value when the menu is created).
    Ref<ui::ScrollView> List;
    std::vector<Ref<ui::Button>> Icons;
    Ref<app::UIHandler> UIHandler;
    /// The list panel moved down while a banner shows.
    Ref<ui::RectTransform> RT;
    /// Offset added to RT's top edge while a banner shows (negative: down).
    float TargetBannerValue = -150;
    Ref<SceneObject> UpperBar;
    static Ref<MainMenu> _instance;
    /// Set by the advertising manager once a banner shows; stays for the run.
    static bool ShowUpperContent;
    std::string LevelName;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    /// Launches a toy: the button's scene name.
    void LoadScene(const std::string& LoadLevel);
    /// The scroll bar's value changed.
    void UpdateScroller();
    /// Banner adjustment of the list panel (moves it once).
    void UpdateR();
    /// Sends an analytics event through the advertising manager.
    void LogsShow(const std::string& logs);
    /// Squash tween of this object.
    void DoScaleIcons();

  private:
    Task CallLevel(float Wait);
};

class MainMenuUIManager : public Component {
  public:
    void onStart() override;
    void OnSceneSelected(int index);
};

/// Paints a toy's menu icon, `size` pixels square (each toy has one in its
/// folder; see app/build_list.h).
using IconPainter = Image (*)(int size);

/// One toy button of the menu.
struct MenuEntry {
    std::string scene;          // the toy's scene name (also the button's name)
    std::string title;          // the button's label
    IconPainter icon = nullptr; // none: a letter tile
};

/// Hands out the toy cards' icons as the list scrolls (see the header block).
class MenuIcons : public Component {
  public:
    struct Card {
        Ref<ui::Image> icon; // shown (enabled) once it has its sprite
        MenuEntry toy;
    };
    std::vector<Card> waiting;
    /// The visible part of the list; cards within half its height of it get their icons.
    Ref<ui::RectTransform> viewport;
    /// The scrolled content, watched so the cards are looked at only after it moved.
    Ref<ui::RectTransform> content;
    /// Paints (or reads back) a toy's icon.
    SpritePtr (*sprite)(Engine& engine, const MenuEntry& toy) = nullptr;

    /// Before the UI draws, so the cards in view show their icons in the same frame.
    void onLateFrame() override;

  private:
    bool m_looked = false;
    Vec2 m_contentAt;
    Vec2 m_screen;
};

/// The main menu with its settings bar and these toy buttons (build index 1
/// builds it with the build list's toys; see app/build_list.h).
void buildMainMenuWith(Scene& scene, const std::vector<MenuEntry>& toys);

} // namespace fb::app
