// Shared bits of the UI tests: a canvas at scale 1 and element builders.
#pragma once

#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"

#include <string>
#include <vector>

namespace fb::ui::test {

/// A root canvas at a constant scale of 1 (canvas units are pixels).
inline SceneObject& pixelCanvas(Scene& s, const char* name = "Canvas", int order = 0) {
    Canvas& c = createCanvas(s, name, {1280, 720}, 0.5f, order);
    auto* scaler = c.object().get<CanvasScaler>();
    scaler->mode = CanvasScaler::Mode::ConstantPixelSize;
    return c.object();
}

/// An element at `rect` (screen pixels, lower-left anchored) with an Image.
inline SceneObject& box(SceneObject& parent, const char* name, Rect r) {
    auto& rt = createElement(parent, name);
    rt.place({0, 0}, r.size(), r.min(), {0, 0});
    rt.object().add<Image>();
    return rt.object();
}

/// Records the pointer hooks it receives as "name:hook".
struct Recorder : Component {
    std::vector<std::string>* out = nullptr;
    void note(const char* h) { out->push_back(object().name() + ":" + h); }
    void onPointerDown(const PointerEvent&) override { note("down"); }
    void onPointerUp(const PointerEvent&) override { note("up"); }
    void onPointerClick(const PointerEvent&) override { note("click"); }
    void onDrag(const PointerEvent&) override { note("drag"); }
};

} // namespace fb::ui::test
