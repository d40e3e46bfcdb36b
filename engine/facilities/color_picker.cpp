/*
 * Draws the picker's sprites, builds its element tree and keeps the picked colour as hue,
 * saturation and brightness. Presses and drags on the wheel reach pick() through ColorWheel, and
 * the slider reaches setBrightness(). Both note the old colour, change the state and call
 * changed(), which refreshes the widgets and raises the event if the colour differs. setColor()
 * refreshes without raising it.
 */
#include "engine/facilities/color_picker.h"

#include "engine/content/pictures.h"
#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/shapes.h"
#include "engine/ui/slider.h"

#include <cmath>

namespace fb {

namespace {

constexpr int kWheelPixels = 256;

SpritePtr wheelSprite(Engine& engine) {
    return engine.resources().getOrMake<Sprite>("facilities/color_wheel", [] {
        Image img(kWheelPixels, kWheelPixels);
        const float r = kWheelPixels * 0.5f;
        for (int y = 0; y < kWheelPixels; ++y)
            for (int x = 0; x < kWheelPixels; ++x) {
                const Vec2 d{float(x) + 0.5f - r, float(y) + 0.5f - r};
                const float len = d.length();
                // Softens the rim over one pixel. With r = 128, a pixel 126 from the centre is
                // fully covered, one at 127 half covered, and from 127.5 outwards pixels are left
                // untouched.
                const float cover = clamp01(r - 1.0f - len + 0.5f);
                if (cover <= 0) continue;
                // atan2 answers -pi to pi, so this gives -0.5 to 0.5 and the next line lifts the
                // negative half: -0.25 becomes 0.75. pick() uses the same mapping and show() its
                // inverse; change all three together or the knob will no longer sit on the colour
                // it picks.
                float h = std::atan2(d.y, d.x) / (2.0f * kPi);
                if (h < 0) h += 1;
                Color c = Color::hsv(h, clamp01(len / (r - 1.0f)), 1);
                c.a = cover;
                img.set(x, y, c);
            }
        return paint::makeSprite(std::move(img), "color wheel");
    });
}

SpritePtr barSprite(Engine& engine) {
    return engine.resources().getOrMake<Sprite>("facilities/brightness_bar", [] {
        Image img(256, 32);
        paint::roundedRect(img, {0, 0, 256, 32}, 16,
                           paint::Brush::linear({0, 0}, {256, 0}, Color::black(), Color::white()));
        return paint::makeSprite(std::move(img), "brightness bar");
    });
}

SpritePtr ringSprite(Engine& engine) {
    return engine.resources().getOrMake<Sprite>("facilities/picker_knob", [] {
        Image img(64, 64);
        paint::ring(img, {32, 32}, 24, 8, Color(0, 0, 0, 0.5f));
        paint::ring(img, {32, 32}, 24, 5, Color::white());
        return paint::makeSprite(std::move(img), "picker knob");
    });
}

ui::RectTransform& child(SceneObject& parent, const std::string& name) {
    SceneObject& o = parent.scene().createObject(name, &parent);
    o.setLayer(layers::kUI);
    return o.add<ui::RectTransform>();
}

} // namespace

Vec3 ColorPicker::toHsv(Color c, float hue) {
    float h = 0, s = 0, v = 0;
    c.toHsv(h, s, v);
    // A grey has no hue of its own. Keeping the caller's lets setColor() pass through grey or
    // black without losing the hue.
    if (s <= 1e-5f) h = hue;
    return {h, s, v};
}

Color ColorPicker::color() const { return Color::hsv(m_h, m_s, m_v); }

void ColorPicker::setColor(Color c) {
    const Vec3 hsv = toHsv(c, m_h);
    m_h = hsv.x;
    m_s = hsv.y;
    m_v = hsv.z;
    // A notifying call would come back through setBrightness() and could raise onColorChanged,
    // which setColor() must not do.
    if (ui::Slider* b = brightness.get()) b->setValueWithoutNotify(m_v);
    show();
}

void ColorPicker::setStartingColor(Color c) {
    m_start = Color(c.r, c.g, c.b, 1);
    show();
}

void ColorPicker::onStart() {
    if (ui::Slider* b = brightness.get())
        b->onValueChanged.subscribe(this, [this](float v) { setBrightness(v); });
    show();
}

void ColorWheel::forward(const PointerEvent& e) {
    // The event does nothing when no picker sits above the wheel.
    if (auto* p = getInParent<ColorPicker>()) p->pick(e.position);
}

void ColorPicker::pick(Vec2 screen) {
    ui::RectTransform* rt = wheel.get();
    if (!rt) return;
    const Rect r = rt->rect();
    const Vec2 d = rt->screenToLocal(screen) - r.center();
    // The shorter side sets the radius. On a 300 by 300 wheel it is 150: a point 75 to the right
    // of the centre gives hue 0 and saturation 0.5, and a point 400 out is clamped to 1, so a drag
    // beyond the rim follows it.
    const float radius = std::min(r.width, r.height) * 0.5f;
    if (radius <= 0) return;
    // Must be read before the hue and saturation change, as changed() compares against it.
    const Color before = color();
    float h = std::atan2(d.y, d.x) / (2.0f * kPi);
    if (h < 0) h += 1;
    m_h = h;
    m_s = clamp01(d.length() / radius);
    changed(before);
}

void ColorPicker::setBrightness(float v) {
    const Color before = color();
    m_v = clamp01(v);
    changed(before);
}

void ColorPicker::changed(Color before) {
    show();
    const Color now = color();
    // Compares the resulting colour, not the hue and saturation. At brightness 0 each pick is
    // black, so the knob moves but no event is raised.
    if (now.r != before.r || now.g != before.g || now.b != before.b) onColorChanged.raise(now);
}

void ColorPicker::show() {
    if (ui::Image* s = currentSwatch.get()) s->color = color();
    if (ui::Image* s = startSwatch.get()) s->color = m_start;
    if (ui::Image* k = knob.get())
        if (ui::RectTransform* rt = wheel.get()) {
            const Rect r = rt->rect();
            const float radius = std::min(r.width, r.height) * 0.5f;
            const float a = m_h * 2.0f * kPi;
            // The reverse of pick(): hue 0.25 and saturation 0.5 on a radius of 150 give (0, 75).
            // The knob's object must have a RectTransform, as the result is used unchecked.
            k->object().get<ui::RectTransform>()->anchoredPosition =
                Vec2{std::cos(a), std::sin(a)} * (m_s * radius);
        }
}

ColorPicker& makeColorPicker(SceneObject& parent, const std::string& name, float size) {
    Engine& engine = parent.engine();
    auto& root = child(parent, name);
    root.sizeDelta = {size, size};
    auto& picker = root.object().add<ColorPicker>();

    // All parts scale with size. At 500 the wheel is 300 across and starts 20 below the top, the
    // bar starts at 350 and the swatches at 410, ending at 460.
    const float disc = size * 0.6f;
    auto& wheel = child(root.object(), "Wheel");
    wheel.place({0.5f, 1}, {disc, disc}, {0, -size * 0.04f}, {0.5f, 1});
    wheel.object().add<ui::Image>().sprite = wheelSprite(engine);
    wheel.object().add<ColorWheel>();
    picker.wheel = &wheel;

    auto& knob = child(wheel.object(), "Knob");
    knob.sizeDelta = {disc * 0.14f, disc * 0.14f};
    auto& knobImage = knob.object().add<ui::Image>();
    knobImage.sprite = ringSprite(engine);
    // The knob lies over the wheel; as a raycast target it could take presses meant for the disc.
    knobImage.raycastTarget = false;
    picker.knob = &knobImage;

    auto& bar = child(root.object(), "Brightness");
    bar.place({0.5f, 1}, {size * 0.8f, size * 0.07f}, {0, -size * 0.7f}, {0.5f, 1});
    bar.object().add<ui::Image>().sprite = barSprite(engine);
    auto& handle = child(bar.object(), "Handle");
    handle.sizeDelta = {size * 0.1f, size * 0.1f};
    handle.object().add<ui::Image>().sprite = ringSprite(engine);
    auto& slider = bar.object().add<ui::Slider>();
    slider.handleRect = &handle;
    // Matches the picker's initial brightness of 1, so bar and colour agree before anything is
    // set.
    slider.setValueWithoutNotify(1);
    picker.brightness = &slider;

    auto swatch = [&](const char* n, float x) -> ui::Image& {
        auto& s = child(root.object(), n);
        s.place({0.5f, 1}, {size * 0.36f, size * 0.1f}, {x, -size * 0.82f}, {0.5f, 1});
        auto& img = s.object().add<ui::Image>();
        img.sprite = ui::roundedSprite(engine, 24);
        img.type = ui::Image::Type::Sliced;
        img.raycastTarget = false;
        return img;
    };
    picker.startSwatch = &swatch("StartColor", -size * 0.2f);
    picker.currentSwatch = &swatch("CurrentColor", size * 0.2f);
    return picker;
}

} // namespace fb
