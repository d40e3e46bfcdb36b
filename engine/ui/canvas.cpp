/*
 * Turns the screen's size into canvas units and checks what a UI object inherits from its
 * ancestors. A canvas takes its pixels per unit from an enabled scaler, or uses 1 without one, and
 * size() divides the screen by that. Enabling or disabling a canvas notifies the UI system.
 */
#include "engine/ui/canvas.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

namespace fb::ui {

float Canvas::scaleFactor() const {
    const Screen& s = const_cast<Canvas*>(this)->engine().screen();
    if (auto* scaler = get<CanvasScaler>(); scaler && scaler->enabled())
        return scaler->computeScale(s.width, s.height);
    return 1;
}

Vec2 Canvas::size() const {
    const Screen& s = const_cast<Canvas*>(this)->engine().screen();
    float k = scaleFactor();
    return {float(s.width) / k, float(s.height) / k};
}

bool Canvas::isRoot() const {
    for (SceneObject* o = object().parent(); o; o = o->parent())
        if (o->get<Canvas>()) return false;
    return true;
}

void Canvas::onEnable() { UiSystem::of(engine()).canvasesChanged(); }

void Canvas::onDisable() {
    if (auto* ui = engine().system<UiSystem>()) ui->canvasesChanged();
}

float CanvasScaler::computeScale(int w, int h) const {
    if (mode == Mode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
    // Blending logarithms treats doubling and halving alike: at 2560x720 against 1280x720, lw is 1
    // and lh is 0, so a match of 0.5 gives 2^0.5, about 1.41.
    float lw = std::log2(float(w) / referenceResolution.x), lh = std::log2(float(h) / referenceResolution.y);
    return std::exp2(lerp(lw, lh, clamp01(matchWidthOrHeight)));
}

bool groupsInteractable(const SceneObject& o) {
    if (CanvasGroup::count() == 0) return true; // the usual case: no type lookups up the chain
    for (const SceneObject* p = &o; p; p = p->parent())
        if (auto* g = p->get<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
    return true;
}

} // namespace fb::ui
