// The start scene's recipe: the consent panel over a bright gradient, and the
// loading overlay whose bar an animation fills from 0 to 1 before the menu.
#include "app/app_config.h"
#include "app/look.h"
#include "app/settings_bar.h"
#include "app/shell.h"
#include "app/start_scene.h"
#include "engine/content/paint.h"
#include "engine/content/pictures.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"

#include "ads/ads_setup.h"

namespace fb::app {

namespace {

// Length of the fill animation; the clip's keys are fractions of it, so changing it keeps the
// rhythm.
constexpr float kLoadSeconds = 2.4f;
// Used for both the painted picture and the fill's rectangle, so the two keep the same
// proportions.
constexpr Vec2 kBarSize{840, 72};

// Paints the bar's full picture under a cache key of its own: gradient first, then stripes, then a
// gloss over both. The loading overlay reveals it from one side, so it is painted complete.
SpritePtr barFillSprite(Engine& engine) {
    return engine.resources().getOrMake<Sprite>("app/loadingbar", [] {
        const int w = int(kBarSize.x), h = int(kBarSize.y);
        fb::Image img = paint::make(w, h);
        const Rect r{0, 0, float(w), float(h)};
        // A radius of half the height (36 of 72) gives fully round ends.
        paint::roundedRect(
            img, r, h * 0.5f,
            paint::Brush::linear({0, 0}, {float(w), 0}, Color::hex(0xFFD23F), Color::hex(0x3DDC97)));
        // Candy stripes, kept inside the bar.
        fb::Image stripes = paint::stripes(w, h, 14, Color(1, 1, 1, 0.22f), Color(1, 1, 1, 0), 30);
        // The gradient's own alpha serves as the mask: pixels outside the rounded ends are at 0.5
        // or less and get no stripe, which would otherwise square off the corners.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (paint::pixel(img, x, y).a > 0.5f)
                    paint::blendPixel(img, x, y, paint::pixel(stripes, x, y));
        // A translucent band from 39.6 to 61.2 of the 72-pixel height, inset 4 pixels at either
        // end and rounded by half its own height.
        paint::roundedRect(img, {4, float(h) * 0.55f, float(w - 8), float(h) * 0.3f}, h * 0.15f,
                           Color(1, 1, 1, 0.25f));
        return paint::makeSprite(std::move(img), "loadingbar");
    });
}

// Centres an element horizontally and puts its top edge `fromTop` units below the parent's top.
// The distance is given as a positive number and negated here, since down is negative. The logo,
// 170 tall at 40, ends at 210, and the title follows at 225.
ui::RectTransform& placeTop(ui::RectTransform& rt, Vec2 size, float fromTop) {
    rt.anchorMin = rt.anchorMax = {0.5f, 1};
    rt.pivot = {0.5f, 1};
    rt.sizeDelta = size;
    rt.anchoredPosition = {0, -fromTop};
    return rt;
}

// Wires a press to a call on the controller. The handler keeps a Ref and resolves it at each
// press, so a press after the controller is gone does nothing.
template <class F> void onClick(ui::Button& b, const Ref<LoadScene>& target, F fn) {
    b.onClick.subscribe(&b, [target, fn] {
        if (LoadScene* c = target.get()) fn(*c);
    });
}

// Builds the consent panel and fills in the controller's references to it. The link calls
// OpenLink, the agree row TickActive and the green button Updater; this function only sets the
// starting state, with the tick and the green button hidden.
SceneObject& buildConsentPanel(SceneObject& canvas, LoadScene& controller) {
    Ref<LoadScene> ctl = &controller;
    auto& panelImg = look::panel(canvas, "PrivacyPanel", look::kCard, 56);
    SceneObject& panel = panelImg.object();
    auto* rt = panel.get<ui::RectTransform>();
    // The rows fill this height from the top: the agree row ends at 610 + 120 = 730, and the
    // continue button (140 tall, 50 above the bottom) starts at 750. A taller row needs a taller
    // panel.
    rt->sizeDelta = {980, 940};

    auto& logo = look::icon(panel, "Logo", "logo");
    placeTop(*logo.object().get<ui::RectTransform>(), {170, 170}, 40);

    auto& title = look::label(panel, "Title", "Welcome to Fidgetbox!", 66, look::kInk, true);
    placeTop(*title.object().get<ui::RectTransform>(), {880, 90}, 225);

    auto& body =
        look::label(panel, "Body",
                    "Pop, squish, spin and smash your stress away. Before you play, please read how we "
                    "look after your data in our Privacy Policy.",
                    40, look::kSoftInk);
    body.wrap = true;
    placeTop(*body.object().get<ui::RectTransform>(), {860, 170}, 325);

    // The link: blue text with an underline.
    auto& link = look::element(panel, "Privacy");
    placeTop(link, {620, 80}, 505);
    // The clear image gives the button an area to press without drawing anything.
    link.object().add<ui::Image>().color = Color::clear();
    auto& linkButton = link.object().add<ui::Button>();
    look::label(link.object(), "Label", "Read the Privacy Policy", 44, look::kLink, true);
    auto& underline = look::element(link.object(), "Underline");
    // The anchors span 8% to 92% of the link's 620 units, so with no extra width the line is about
    // 521 long.
    underline.anchorMin = {0.08f, 0};
    underline.anchorMax = {0.92f, 0};
    underline.sizeDelta = {0, 5};
    underline.anchoredPosition = {0, 8};
    underline.object().add<ui::Image>().color = look::kLink;
    onClick(linkButton, ctl, [](LoadScene& c) { c.OpenLink("Privacy"); });

    // The agree row: the whole row is the press area.
    auto& agree = look::element(panel, "Agree");
    placeTop(agree, {860, 120}, 610);
    agree.object().add<ui::Image>().color = Color::clear();
    auto& agreeButton = agree.object().add<ui::Button>();
    auto& boxImg = look::panel(agree.object(), "Box", Color::hex(0xEDEBFA), 22);
    auto* box = boxImg.object().get<ui::RectTransform>();
    box->anchorMin = box->anchorMax = {0, 0.5f};
    box->pivot = {0, 0.5f};
    box->sizeDelta = {100, 100};
    auto& tickBg = look::panel(boxImg.object(), "Tick", look::kGreen, 22);
    tickBg.object().get<ui::RectTransform>()->stretch();
    auto& tickMark = look::element(tickBg.object(), "Mark");
    tickMark.stretch({10, 10}, {10, 10});
    tickMark.object().add<ui::Image>().sprite = look::tickSprite(panel.engine());
    // The mark is a child of this square, so hiding the square hides both.
    tickBg.object().setActive(false);
    auto& agreeText =
        look::label(agree.object(), "Label", "I have read and agree to the Privacy Policy", 38, look::kInk);
    agreeText.alignment = ui::Alignment::MiddleLeft;
    // The box takes the first 100 units of the row, so an inset of 130 leaves a gap of 30.
    agreeText.object().get<ui::RectTransform>()->stretch({130, 0}, {0, 0});
    onClick(agreeButton, ctl, [](LoadScene& c) { c.TickActive(); });

    // Continue: grey until the box is ticked, then the green button on top.
    auto place = [](ui::Button& b) {
        auto* r = b.object().get<ui::RectTransform>();
        r->anchorMin = r->anchorMax = {0.5f, 0};
        r->pivot = {0.5f, 0};
        r->sizeDelta = {560, 140};
        r->anchoredPosition = {0, 50};
    };
    auto& grey = look::button(panel, "ContinueLocked", "Continue", look::kGrey, 60);
    grey.interactable = false;
    place(grey);
    auto& green = look::button(panel, "Continue", "Continue", look::kGreen, 60);
    place(green);
    // While this is inactive only the locked grey button is in place, so no press on the panel can
    // reach Updater.
    green.object().setActive(false);
    onClick(green, ctl, [](LoadScene& c) { c.Updater(); });

    controller.PrivacyPanel = &panel;
    controller.Tick = &tickBg.object();
    controller.CountinueGreen = &green.object();
    return panel;
}

// The game's own privacy page: what is stored, where, and how to delete it,
// with the switch for the local test adverts.
SceneObject& buildPrivacyPage(SceneObject& canvas, LoadScene& controller) {
    Ref<LoadScene> ctl = &controller;
    auto& page = look::element(canvas, "PrivacyPage");
    page.stretch();
    page.object().add<ui::Image>().color = Color(0.12f, 0.05f, 0.25f, 0.55f); // holds presses off the panel

    auto& cardImg = look::panel(page.object(), "Card", look::kCard, 56);
    cardImg.object().get<ui::RectTransform>()->sizeDelta = {980, 1000};
    SceneObject& card = cardImg.object();

    auto& title = look::label(card, "Title", "Your privacy", 64, look::kInk, true);
    placeTop(*title.object().get<ui::RectTransform>(), {880, 90}, 40);

    auto& body = look::label(card, "PrivacyText", privacyStatement(canvas.engine()), 34, look::kSoftInk);
    body.wrap = true;
    // The statement's length is not fixed here, so the text may shrink from 34 down to 18 to stay
    // inside its 860 by 560 box.
    body.bestFit = true;
    body.minSize = 18;
    body.alignment = ui::Alignment::UpperLeft;
    placeTop(*body.object().get<ui::RectTransform>(), {860, 560}, 150);

    // Places a button by the distance from the card's bottom to its own bottom edge. Back covers
    // 50 to 170 and the advert switch 200 to 300, leaving 30 between them.
    auto bottom = [](ui::Button& b, Vec2 size, float y) {
        auto* r = b.object().get<ui::RectTransform>();
        r->anchorMin = r->anchorMax = {0.5f, 0};
        r->pivot = {0.5f, 0};
        r->sizeDelta = size;
        r->anchoredPosition = {0, y};
    };
    auto& ads = look::button(card, "AdsSwitch", "Test adverts: on", look::kOrange, 44);
    bottom(ads, {560, 100}, 200);
    onClick(ads, ctl, [](LoadScene& c) { c.ToggleAds(); });
    // The controller gets the caption itself, so it can change the words without knowing how the
    // button is built.
    controller.AdsSwitchLabel = ads.object().getInChildren<ui::Text>();
    auto& back = look::button(card, "PrivacyBack", "Back", look::kGreen, 56);
    bottom(back, {560, 120}, 50);
    onClick(back, ctl, [](LoadScene& c) { c.ClosePrivacyPage(); });

    // The page starts closed; the controller keeps the reference it needs to show it.
    page.object().setActive(false);
    controller.PrivacyPage = &page.object();
    return page.object();
}

// Builds the full-screen loading overlay and returns its root, which carries the fill animator.
// Its contents are anchored to the centre, so they keep their spacing on screens of different
// heights.
SceneObject& buildLoadingOverlay(SceneObject& canvas) {
    auto& overlay = look::element(canvas, "Loading");
    overlay.stretch();
    SceneObject& root = overlay.object();
    look::background(root, look::kStartTop, look::kStartBottom).raycastTarget =
        true; // blocks what lies below

    auto& logo = look::icon(root, "Logo", "logo");
    auto* logoRt = logo.object().get<ui::RectTransform>();
    logoRt->anchorMin = logoRt->anchorMax = {0.5f, 0.5f};
    logoRt->sizeDelta = {260, 260};
    logoRt->anchoredPosition = {0, 250};

    auto& title = look::label(root, "Title", "Fidgetbox", 130, Color::white(), true);
    auto* titleRt = title.object().get<ui::RectTransform>();
    titleRt->anchorMin = titleRt->anchorMax = {0.5f, 0.5f};
    titleRt->sizeDelta = {1000, 160};
    titleRt->anchoredPosition = {0, 30};

    auto& tagline = look::label(root, "Tagline", "Getting your toys ready...", 46, Color(1, 1, 1, 0.9f));
    auto* tagRt = tagline.object().get<ui::RectTransform>();
    tagRt->anchorMin = tagRt->anchorMax = {0.5f, 0.5f};
    tagRt->sizeDelta = {1000, 70};
    tagRt->anchoredPosition = {0, -80};

    auto& trackImg = look::panel(root, "Bar", Color(0.15f, 0.08f, 0.35f, 0.35f), 36);
    auto* track = trackImg.object().get<ui::RectTransform>();
    track->anchorMin = track->anchorMax = {0.5f, 0.5f};
    // The track is 14 units larger than the fill on each side, 868 by 100, which leaves an even
    // rim.
    track->sizeDelta = kBarSize + Vec2(28, 28);
    track->anchoredPosition = {0, -200};
    trackImg.raycastTarget = false;

    auto& fillRt = look::element(trackImg.object(), "Fill");
    fillRt.sizeDelta = kBarSize;
    auto& fill = fillRt.object().add<ui::Image>();
    fill.sprite = barFillSprite(root.engine());
    // A filled image uncovers the picture instead of stretching it, so stripes and round ends keep
    // their shape as the amount rises from 0.
    fill.type = ui::Image::Type::Filled;
    fill.fillMethod = ui::Image::FillMethod::Horizontal;
    fill.setFillAmount(0);
    fill.raycastTarget = false;

    auto& percent = look::label(root, "Percent", "0%", 64, Color::white(), true);
    auto* pRt = percent.object().get<ui::RectTransform>();
    pRt->anchorMin = pRt->anchorMax = {0.5f, 0.5f};
    pRt->sizeDelta = {400, 90};
    pRt->anchoredPosition = {0, -300};

    auto& label = fillRt.object().add<loadingtext>();
    label.loading_text = &percent;
    label.loadlevelname = kMainMenuName;
    // "Bar/Fill" is the path below the overlay and must match the names given to the track and the
    // fill above.
    addLoadingFillAnimator(root, "Bar/Fill", kLoadSeconds);
    return root;
}

} // namespace

// Assembles the scene in layers on one canvas: background, consent panel, privacy page, then the
// loading overlay. The order counts, because later children lie over earlier ones, so the overlay
// covers the rest while it is active.
void buildStartScene(Scene& scene) {
    // Installed before the advertising is added, so its callbacks are already in place by then.
    installBannerHooks();
    auto& camObj = scene.createObject("Main Camera");
    camObj.setTag("MainCamera");
    auto& cam = camObj.add<Camera>();
    cam.clearColor = look::kStartBottom;
    camObj.transform().setPosition({0, 1, -10});

    addAdvertising(scene);

    auto& canvas = look::canvas(scene, "Canvas");
    look::background(canvas.object(), look::kStartTop, look::kStartBottom);

    // The controller must exist before the panels, as their builders wire buttons to it and fill
    // in its fields.
    auto& controllerObj = scene.createObject("StartController");
    auto& controller = controllerObj.add<LoadScene>();
    controller.ClickSound = addClickSound(controllerObj);

    buildConsentPanel(canvas.object(), controller);
    buildPrivacyPage(canvas.object(), controller);
    controller.Loading = &buildLoadingOverlay(canvas.object());
}

} // namespace fb::app
