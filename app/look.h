// The shell's look: a small kit of painted sprites and widget makers shared by
// the start scene, the menu and the settings bar, so every screen has the same
// bright gradients, rounded panels with soft shadows and big readable text.
//
//     auto& canvas = look::canvas(scene, "Canvas");
//     look::background(canvas.object(), look::kMenuTop, look::kMenuBottom);
//     auto& ok = look::button(canvas.object(), "Continue", "Continue", look::kGreen);
//
// Sprites are painted once per engine and shared through engine.resources().
#pragma once

#include "engine/math/math.h"
#include "engine/render/texture.h"

#include <string>
#include <string_view>

namespace fb {
class Engine;
class Scene;
class SceneObject;
namespace ui {
class Button;
class Canvas;
class Image;
class RectTransform;
class Text;
} // namespace ui
} // namespace fb

namespace fb::app::look {

// ---- palette
inline constexpr Color kStartTop = Color::hex(0x7B5CFF);
inline constexpr Color kStartBottom = Color::hex(0xFF6FB1);
inline constexpr Color kMenuTop = Color::hex(0x4FC3FF);
inline constexpr Color kMenuBottom = Color::hex(0x8E6CFF);
inline constexpr Color kInk = Color::hex(0x2D2A4A);
inline constexpr Color kSoftInk = Color::hex(0x6B6790);
inline constexpr Color kGreen = Color::hex(0x2ECC71);
inline constexpr Color kGrey = Color::hex(0xC4C4D4);
inline constexpr Color kOrange = Color::hex(0xFF9F1C);
inline constexpr Color kLink = Color::hex(0x3A6BFF);
inline constexpr Color kCard = Color::white();

inline constexpr const char* kBold = "DejaVuSans-Bold";
inline constexpr const char* kRegular = "DejaVuSans";

/// A root canvas in the shell's reference size (see app_config.h).
ui::Canvas& canvas(Scene& scene, std::string name, int sortingOrder = 0);
/// A child with a RectTransform.
ui::RectTransform& element(SceneObject& parent, std::string name);

/// A full-screen vertical gradient behind everything else of `parent`.
ui::Image& background(SceneObject& parent, Color top, Color bottom);
/// A white rounded panel with a soft shadow (Sliced), tinted `color`.
ui::Image& panel(SceneObject& parent, std::string name, Color color, int radius = 36);
/// A label filling its element.
ui::Text& label(SceneObject& parent, std::string name, std::string text, float size, Color color,
                bool bold = false);
/// A rounded button with a centred label; the label is the child "Label".
ui::Button& button(SceneObject& parent, std::string name, std::string text, Color color, float textSize = 56);
/// A square button showing one of the shell's icons (app/icons.h: "gear", "home", "sound_on" ...).
ui::Button& iconButton(SceneObject& parent, std::string name, std::string_view icon, float size);
/// An image of one of the shell's icons.
ui::Image& icon(SceneObject& parent, std::string name, std::string_view icon);

// ---- sprites
SpritePtr roundedPanelSprite(Engine& engine, int radius);
SpritePtr gradientSprite(Engine& engine, Color top, Color bottom);
/// One of the shell's icons (app/icons.h), painted once per engine and size
/// (and once per build with a data folder: see pictureFolder).
SpritePtr iconSprite(Engine& engine, std::string_view name, int size = 192);
/// Where painted pictures are kept between runs (paint::keptPicture): the
/// data folder's "pictures", or empty (paint every run) without a data folder.
std::string pictureFolder(Engine& engine);
SpritePtr tickSprite(Engine& engine);
SpritePtr discSprite(Engine& engine);

} // namespace fb::app::look
