#include "programs/fidgetbox/hooks.h"

#include "engine/core/engine.h"
#include "engine/ui/scroll_view.h"

#include <algorithm>

namespace fb {

bool scrollIntoView(Engine& engine, std::string_view name) {
    ui::UiSystem& ui = ui::UiSystem::of(engine);
    ui.layoutNow();
    SceneObject* target = ui.findPressable(name);
    auto* rt = target ? target->get<ui::RectTransform>() : nullptr;
    if (!rt) return false;
    bool moved = false;
    // Innermost first: a row scrolled inside a list moves before the list does.
    for (Transform* t = target->transform().parent(); t; t = t->parent()) {
        auto* sv = t->object().get<ui::ScrollView>();
        if (!sv || !sv->isActiveAndEnabled()) continue;
        ui::RectTransform* content = sv->content.get();
        ui::RectTransform* view = sv->viewport ? sv->viewport.get() : t->object().get<ui::RectTransform>();
        if (!content || !view || !target->transform().isChildOf(content->object().transform())) continue;
        Rect shown = view->rect();
        Vec2 centre = view->screenToLocal(rt->screenCenter());
        if (shown.contains(centre)) continue;
        // The shift that brings the centre to the middle of the view, in the
        // frame the content's position is measured in.
        Vec2 shift = shown.center() - centre;
        if (!sv->horizontal) shift.x = 0;
        if (!sv->vertical) shift.y = 0;
        SceneObject* parent = content->object().parent();
        ui::RectTransform* frame = parent ? parent->get<ui::RectTransform>() : nullptr;
        if (!frame) frame = view;
        shift = frame->localToScreen().inverse().applyVector(view->localToScreen().applyVector(shift));
        content->anchoredPosition += shift;
        // Held within the content's ends, where the view would come to rest.
        if (sv->movementType == ui::ScrollView::Movement::Unrestricted) {
            sv->stopMovement();
        } else {
            Vec2 n = sv->normalizedPosition();
            if (sv->horizontal) sv->setHorizontalNormalizedPosition(std::clamp(n.x, 0.0f, 1.0f));
            if (sv->vertical) sv->setVerticalNormalizedPosition(std::clamp(n.y, 0.0f, 1.0f));
        }
        moved = true;
    }
    return moved;
}

ScriptRunner::Hooks gameHooks(Engine& engine, Recorder* recorder) {
    ScriptRunner::Hooks hooks;
    // Noted when the command comes, so a replay scrolls and clicks on the same frames.
    hooks.reveal = [&engine, recorder](const std::string& name) {
        if (recorder) recorder->press(name);
        return scrollIntoView(engine, name);
    };
    hooks.press = [&engine](const std::string& name) { return ui::UiSystem::of(engine).press(name); };
    hooks.focus = [&engine, recorder](bool on) {
        if (recorder) recorder->focus(on);
        engine.focus(on);
    };
    return hooks;
}

} // namespace fb
