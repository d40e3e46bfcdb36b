// The main menu's recipe: a header, the scrolling grid of toy cards (icon and
// name, one per toy of the build list) and the settings bar.
#include "app/app_config.h"
#include "app/look.h"
#include "app/main_menu.h"
#include "app/settings_bar.h"
#include "app/ui_handler.h"
#include "engine/content/pictures.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace fb::app {

namespace {

// Painted side in pixels, separate from the 220-unit square the card shows the icon in, so either
// can change alone.
constexpr int kIconSize = 192;

/// The one place the menu paints a toy's icon: the toy's own painter (its
/// letter tile without one), once per engine, kept in the data folder for
/// the next runs of this build.
SpritePtr toyIcon(Engine& engine, const MenuEntry& toy) {
    // One key serves both the resource cache and the kept picture, so scene names must be unique:
    // two toys with the same name would share one icon.
    const std::string key = "menu/icon/" + toy.scene;
    // The maker borrows `key` and `toy` by reference, so it has to run before this call returns.
    return engine.resources().getOrMake<Sprite>(key, [&engine, &toy, &key] {
        Image img = paint::keptPicture(look::pictureFolder(engine), key, [&toy] {
            return toy.icon ? toy.icon(kIconSize) : paint::letterIcon(toy.scene, kIconSize);
        });
        return paint::makeSprite(std::move(img), toy.scene);
    });
}

// Builds one card and queues its icon in `icons.waiting`; the caller wires the click on the
// returned button. In the menu's 300 by 360 cell the icon spans 24 to 244 units from the top, and
// the title (104 tall, 12 above the bottom) spans 244 to 348, so the two meet without overlapping.
ui::Button& toyCard(SceneObject& parent, const MenuEntry& toy, MenuIcons& icons) {
    auto& card = look::panel(parent, toy.scene, look::kCard, 44);
    auto& button = card.object().add<ui::Button>();
    button.colors.pressed = Color(0.85f, 0.85f, 0.95f, 1);

    auto& iconRt = look::element(card.object(), "Icon");
    auto& iconImg = iconRt.object().add<ui::Image>();
    iconImg.setEnabled(false); // until MenuIcons gives it its sprite
    // The entry is copied, so a waiting card does not depend on the caller's toy list staying
    // alive.
    icons.waiting.push_back({&iconImg, toy});
    iconImg.preserveAspect = true;
    iconImg.raycastTarget = false;
    iconRt.anchorMin = iconRt.anchorMax = {0.5f, 1};
    iconRt.pivot = {0.5f, 1};
    iconRt.sizeDelta = {220, 220};
    iconRt.anchoredPosition = {0, -24};

    auto& title = look::label(card.object(), "Title", toy.title, 40, look::kInk, true);
    title.wrap = true;
    auto* titleRt = title.object().get<ui::RectTransform>();
    titleRt->anchorMin = {0, 0};
    titleRt->anchorMax = {1, 0};
    titleRt->pivot = {0.5f, 0};
    titleRt->sizeDelta = {-24, 104};
    titleRt->anchoredPosition = {0, 12};
    return button;
}

} // namespace

// Builds the visible objects first and the MainMenu object last, because its fields and handlers
// refer to the list, scroll bar, band and settings bar made before it.
void buildMainMenuWith(Scene& scene, const std::vector<MenuEntry>& toys) {
    installBannerHooks();
    auto& camObj = scene.createObject("Main Camera");
    camObj.setTag(kMainCameraTag);
    auto& cam = camObj.add<Camera>();
    cam.clearColor = look::kMenuBottom;
    camObj.transform().setPosition({0, 1, -10});

    auto& canvas = look::canvas(scene, "Canvas");
    SceneObject& root = canvas.object();
    look::background(root, look::kMenuTop, look::kMenuBottom);

    auto& panel = look::element(root, "MenuPanel");
    panel.stretch();

    auto& header = look::element(panel.object(), "Header");
    header.anchorMin = {0, 1};
    header.anchorMax = {1, 1};
    header.pivot = {0.5f, 1};
    header.sizeDelta = {0, 250};
    auto& title = look::label(header.object(), "Title", "Fidgetbox", 116, Color::white(), true);
    // Title and subtitle share the 250-unit header: the title takes 10 to 170 from the top, the
    // subtitle 170 to 240.
    title.object().get<ui::RectTransform>()->stretch({0, 80}, {0, 10});
    auto& sub = look::label(header.object(), "Subtitle", "Pick a toy and let the stress go", 44,
                            Color(1, 1, 1, 0.9f));
    sub.object().get<ui::RectTransform>()->stretch({0, 10}, {0, 170});

    // The scrolling list of toy cards.
    auto& listRt = look::element(panel.object(), "List");
    // The top inset equals the header's height, so change both together; the 60 on the right
    // leaves room for the scroll bar.
    listRt.stretch({30, 0}, {60, 250});
    listRt.object().add<ui::Image>().color = Color::clear(); // catches drags between cards
    auto& list = listRt.object().add<ui::ScrollView>();
    list.horizontal = false;
    list.vertical = true;
    list.viewport = &listRt;

    auto& toysRt = look::element(listRt.object(), "Toys");
    toysRt.anchorMin = {0, 1};
    toysRt.anchorMax = {1, 1};
    // With the pivot on the top edge, a taller grid grows downwards and the first row stays put.
    toysRt.pivot = {0.5f, 1};
    toysRt.sizeDelta = {0, 400};
    auto& grid = toysRt.object().add<ui::GridLayoutGroup>();
    // Three columns need 980 units of width: 3 x 300 for the cells, 2 x 30 between them and 10 of
    // padding on either side.
    grid.cellSize = {300, 360};
    grid.spacing = {30, 40};
    grid.padding = {10, 10, 20, 80};
    grid.childAlignment = ui::Alignment::UpperCenter;
    grid.fitContent = true;
    list.content = &toysRt;

    auto& barRt = look::element(panel.object(), "Scrollbar");
    barRt.anchorMin = {1, 0};
    barRt.anchorMax = {1, 1};
    barRt.pivot = {1, 0.5f};
    // The height is the panel's less 290 and the centre sits 125 lower, so the bar starts 270 from
    // the top (20 below the header) and ends 20 above the bottom.
    barRt.sizeDelta = {18, -290};
    barRt.anchoredPosition = {-22, -125};
    auto& barImg = barRt.object().add<ui::Image>();
    barImg.sprite = ui::roundedSprite(scene.engine(), 9);
    barImg.type = ui::Image::Type::Sliced;
    barImg.color = Color(1, 1, 1, 0.25f);
    auto& handle = look::element(barRt.object(), "Handle");
    handle.stretch();
    auto& handleImg = handle.object().add<ui::Image>();
    handleImg.sprite = ui::roundedSprite(scene.engine(), 9);
    handleImg.type = ui::Image::Type::Sliced;
    handleImg.color = Color(1, 1, 1, 0.8f);
    auto& scrollbar = barRt.object().add<ui::Scrollbar>();
    scrollbar.handleRect = &handle;
    // Bottom to top makes value 1 the top of the list, which is what MainMenu::ScrollerValue
    // starts with.
    scrollbar.direction = ui::Direction::BottomToTop;
    list.verticalScrollbar = &scrollbar;

    SceneObject& upper = addBannerBand(root); // the band a banner advert sits in

    UIHandler& bar = addSettingsBar(scene);

    auto& menuObj = scene.createObject("MainMenu");
    auto& menu = menuObj.add<MainMenu>();
    auto& icons = menuObj.add<MenuIcons>();
    icons.viewport = &listRt;
    icons.content = &toysRt;
    icons.sprite = toyIcon;
    Ref<MainMenu> self = &menu;
    for (const MenuEntry& toy : toys) {
        ui::Button& b = toyCard(toysRt.object(), toy, icons);
        // The scene name is copied into the handler, as `toys` is only borrowed during the build,
        // and the menu is looked up again on each click.
        b.onClick.subscribe(&b, [self, name = toy.scene] {
            if (MainMenu* m = self.get()) m->LoadScene(name);
        });
        menu.Icons.push_back(&b);
    }
    menu.Scroller = &scrollbar;
    menu.List = &list;
    menu.UIHandler = &bar;
    // The panel holds header, list and scroll bar, so they move as one; the background and the
    // banner band are its siblings and stay in place.
    menu.RT = &panel;
    // Replaces the field's default with the band's exact height, negated because down is negative.
    menu.TargetBannerValue = -UIHandler::kBannerOffset;
    menu.UpperBar = &upper;
    // Subscribed after the fields are filled, so a value change during the build never reaches the
    // menu.
    scrollbar.onValueChanged.subscribe(&menu, [self](float) {
        if (MainMenu* m = self.get()) m->UpdateScroller();
    });
}

} // namespace fb::app
