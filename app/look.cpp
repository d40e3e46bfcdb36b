/*
 * Builds the shell's widgets from sprites that are painted in code. The widget makers create an
 * element under the given parent, add the components and ask a sprite function for the picture.
 * Sprite functions look in engine.resources() under a text key and paint only when the key is new,
 * so whatever changes the pixels has to be part of the key. Makers return a reference to the
 * component they added, through which the caller sets position and any size not set here.
 */
#include "app/look.h"

#include "app/app_config.h"
#include "app/icons.h"
#include "engine/content/paint.h"
#include "engine/content/pictures.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"

#include <array>
#include <filesystem>

namespace fb::app::look {

namespace {
// Writes a colour as eight hex digits for use in a resource key. Channels are expected in 0 to 1
// and are truncated, so Color(1, 1, 1, 0.5f) gives ffffff7f, and colours that differ by less than
// one step can share a key.
std::string colorKey(Color c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", int(c.r * 255), int(c.g * 255), int(c.b * 255),
                  int(c.a * 255));
    return buf;
}
} // namespace

ui::Canvas& canvas(Scene& scene, std::string name, int sortingOrder) {
    return ui::createCanvas(scene, std::move(name), kCanvasReference, kCanvasMatch, sortingOrder);
}

ui::RectTransform& element(SceneObject& parent, std::string name) {
    return ui::createElement(parent, std::move(name));
}

SpritePtr roundedPanelSprite(Engine& engine, int radius) {
    // The radius alone identifies the sprite, because panel() applies its colour as a tint on the
    // image.
    return engine.resources().getOrMake<Sprite>("app/panel/" + std::to_string(radius), [radius] {
        const int pad = 14; // room for the shadow
        // Leaves four pixels between the corners as the part that stretches. A radius of 40 gives
        // 2 * (40 + 14) + 4 = 112 pixels a side.
        const int side = 2 * (radius + pad) + 4;
        fb::Image img = paint::make(side, side);
        paint::PanelStyle style;
        style.shadowBlur = 10;
        style.shadowOffset = {0, -5};
        style.shadowColor = Color(0, 0, 0, 0.28f);
        style.sheen = 0.0f;
        paint::panel(img, {float(pad), float(pad), float(side - 2 * pad), float(side - 2 * pad)},
                     float(radius), style);
        // The slice border must cover the shadow margin as well as the rounded corner, 54 pixels
        // for a radius of 40. A smaller border would let the curve stretch with the panel.
        const float b = float(radius + pad);
        return paint::makeSprite(std::move(img), "panel", Vec4(b, b, b, b));
    });
}

SpritePtr gradientSprite(Engine& engine, Color top, Color bottom) {
    // Each colour key has a fixed length of eight digits, so joining two of them without a
    // separator stays unambiguous.
    return engine.resources().getOrMake<Sprite>("app/gradient/" + colorKey(top) + colorKey(bottom),
                                                [top, bottom] {
                                                    // The colour changes only with height, so a narrow
                                                    // strip is enough and gets stretched sideways.
                                                    fb::Image img = paint::make(8, 256);
                                                    // The bottom colour comes first because y = 0 is the
                                                    // lower edge.
                                                    paint::linearGradient(img, {0, 0}, {0, 256}, bottom, top);
                                                    // A few soft light blobs make the gradient feel less
                                                    // flat.
                                                    return paint::makeSprite(std::move(img), "gradient");
                                                });
}

SpritePtr iconSprite(Engine& engine, std::string_view name, int size) {
    std::string key = "app/icon/" + std::string(name) + "/" + std::to_string(size);
    // The same key serves two stores: the engine's shared resources and, below them, the picture
    // folder. It contains the size, so "app/icon/gear/160" and "app/icon/gear/192" are separate
    // pictures. The name is copied into a string so that the painter owns its text.
    return engine.resources().getOrMake<Sprite>(key, [&engine, key, name = std::string(name), size] {
        Image img = paint::keptPicture(pictureFolder(engine), key, [&] { return app::icon(name, size); });
        return paint::makeSprite(std::move(img), name);
    });
}

std::string pictureFolder(Engine& engine) {
    const std::string& data = engine.config().dataDir;
    return data.empty() ? std::string() : (std::filesystem::path(data) / "pictures").string();
}

SpritePtr tickSprite(Engine& engine) {
    return engine.resources().getOrMake<Sprite>("app/tick", [] {
        fb::Image img = paint::make(128, 128);
        // Pixel positions with y pointing up: a short stroke down to the corner, then a long one
        // up to the right. The white stroke can take any tint from the image that shows it.
        const std::array<Vec2, 3> pts{Vec2(28, 66), Vec2(54, 38), Vec2(102, 94)};
        paint::polyline(img, pts, 18, Color::white());
        return paint::makeSprite(std::move(img), "tick");
    });
}

SpritePtr discSprite(Engine& engine) { return ui::discSprite(engine, 128); }

ui::Image& background(SceneObject& parent, Color top, Color bottom) {
    auto& rt = element(parent, "Background");
    rt.stretch();
    auto& img = rt.object().add<ui::Image>();
    img.sprite = gradientSprite(parent.engine(), top, bottom);
    // Neither the gradient nor the blobs take part in raycasts, so a press on the backdrop is not
    // caught by decoration.
    img.raycastTarget = false;
    // Soft bubbles drifting over the gradient.
    static const std::array<Vec4, 5> blobs{Vec4(0.12f, 0.85f, 260, 0.10f), Vec4(0.88f, 0.70f, 340, 0.08f),
                                           Vec4(0.25f, 0.20f, 300, 0.07f), Vec4(0.80f, 0.12f, 200, 0.09f),
                                           Vec4(0.55f, 0.50f, 160, 0.05f)};
    int i = 0;
    for (const Vec4& b : blobs) {
        auto& blob = element(rt.object(), "Bubble" + std::to_string(i++));
        // Equal anchors pin the blob to a single point, which makes sizeDelta its full size. The
        // blobs therefore spread with the screen but stay round.
        blob.anchorMin = blob.anchorMax = {b.x, b.y};
        blob.sizeDelta = {b.z, b.z};
        auto& bi = blob.object().add<ui::Image>();
        bi.sprite = discSprite(parent.engine());
        bi.color = Color(1, 1, 1, b.w);
        bi.raycastTarget = false;
    }
    return img;
}

ui::Image& panel(SceneObject& parent, std::string name, Color color, int radius) {
    auto& rt = element(parent, std::move(name));
    auto& img = rt.object().add<ui::Image>();
    img.sprite = roundedPanelSprite(parent.engine(), radius);
    // Sliced drawing is what puts the sprite's border to use; a simple stretch would distort the
    // corners.
    img.type = ui::Image::Type::Sliced;
    img.color = color;
    return img;
}

ui::Text& label(SceneObject& parent, std::string name, std::string text, float size, Color color, bool bold) {
    auto& rt = element(parent, std::move(name));
    rt.stretch();
    auto& t = rt.object().add<ui::Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.color = color;
    t.font = bold ? kBold : kRegular;
    t.alignment = ui::Alignment::MiddleCenter;
    // Long text shrinks to fit its element, but not below half the requested size: 56 may go down
    // to 28.
    t.bestFit = true;
    t.minSize = size * 0.5f;
    return t;
}

ui::Button& button(SceneObject& parent, std::string name, std::string text, Color color, float textSize) {
    auto& img = panel(parent, std::move(name), color, 40);
    // The button goes on the panel's own object, so sizing that object's RectTransform sizes the
    // whole button, and the label stretches along with it.
    auto& b = img.object().add<ui::Button>();
    label(img.object(), "Label", std::move(text), textSize, Color::white(), true);
    return b;
}

ui::Button& iconButton(SceneObject& parent, std::string name, std::string_view iconName, float size) {
    auto& rt = element(parent, std::move(name));
    rt.sizeDelta = {size, size};
    auto& img = rt.object().add<ui::Image>();
    // Painted at 160 pixels whatever the button's size, so all icon buttons with the same name
    // share one sprite.
    img.sprite = iconSprite(parent.engine(), iconName, 160);
    img.preserveAspect = true;
    return rt.object().add<ui::Button>();
}

ui::Image& icon(SceneObject& parent, std::string name, std::string_view iconName) {
    auto& rt = element(parent, std::move(name));
    auto& img = rt.object().add<ui::Image>();
    img.sprite = iconSprite(parent.engine(), iconName);
    img.preserveAspect = true;
    // Unlike iconButton, this is only a picture and must not catch presses meant for what it
    // decorates.
    img.raycastTarget = false;
    return img;
}

} // namespace fb::app::look
