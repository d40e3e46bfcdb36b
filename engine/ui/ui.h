// The user-interface library in one include, plus two helpers for scene
// recipes.
//
//     auto& canvas = ui::createCanvas(scene, "Canvas");          // 1280x720 reference, match 0.5
//     auto& title = ui::createElement(canvas.object(), "Title");  // a RectTransform on a new child
//     title.place({0.5f, 1}, {600, 80}, {0, -40});
//     title.object().add<ui::Text>().text = "Fidgetbox";
#pragma once

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/shapes.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/world_text.h"

namespace fb::ui {

/// A root object with a Canvas, a CanvasScaler (scale with screen size) and a RectTransform.
inline Canvas& createCanvas(Scene& scene, std::string name, Vec2 reference = {1280, 720}, float match = 0.5f,
                            int sortingOrder = 0) {
    SceneObject& o = scene.createObject(std::move(name));
    o.setLayer(layers::kUI);
    o.add<RectTransform>();
    auto& scaler = o.add<CanvasScaler>();
    scaler.referenceResolution = reference;
    scaler.matchWidthOrHeight = match;
    auto& c = o.add<Canvas>();
    c.sortingOrder = sortingOrder;
    return c;
}

/// A new child object of `parent` with a RectTransform.
inline RectTransform& createElement(SceneObject& parent, std::string name) {
    SceneObject& o = parent.scene().createObject(std::move(name), &parent);
    o.setLayer(layers::kUI);
    return o.add<RectTransform>();
}

} // namespace fb::ui
