// A scene showing every widget: a rounded panel with a title, buttons, a
// toggle, a slider, a dropdown, a scroll view with many items and filled
// images at several fill amounts. Use it to look at the UI, or as a recipe
// to copy from.
#pragma once

namespace fb {
class Scene;
void buildUiDemo(Scene& scene);
} // namespace fb
