// The look shared by the pop toys' scenes: silicone bubbles and boards, the
// backdrop and table, the stress meter's widgets, bursts, confetti, board
// pictures for the chooser, and `PopStage`, which keeps the board framed at
// any screen shape (landscape or portrait) and moves the chooser buttons to fit.
#pragma once

#include "engine/content/materials.h"
#include "engine/content/shapes.h"
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

#include <array>
#include <string>

namespace fb {
class Camera;
class ParticleSystem;
namespace ui {
class RectTransform;
class Canvas;
class Slider;
class Image;
} // namespace ui
} // namespace fb

namespace fb::pop {
class StressMeter;
}

namespace fb::pop::look {

/// The layer of every bubble (the toys' pick mask is this layer alone).
inline constexpr int kBubbleLayer = 8;
inline constexpr uint32_t kBubbleMask = 1u << kBubbleLayer;

/// Bright silicone colours, in rainbow order.
const std::array<Color, 8>& rainbow();

/// A glossy silicone material (shared per colour within one engine).
inline MaterialPtr silicone(Engine& engine, Color color, float gloss = 0.55f) {
    return content::litMaterial(engine, color, gloss);
}
/// A raised bubble of `radius` and `height` along +y, with a short skirt
/// below y = 0 so it always meets the board.
MeshPtr domeMesh(float radius, float height);
/// A pressed-in bubble: a rim around a shallow cup whose floor sits at y = 0.
MeshPtr cupMesh(float radius, float height);
/// A flat disc of crinkled plastic (a popped bubble-wrap bubble), facing +y.
MeshPtr crinkleMesh(float radius);
/// A board from an outline in the xy plane, `depth` thick, front face at z = 0 facing -z.
MeshPtr boardMesh(const content::Outline& outline, float depth);

/// A large soft radial gradient lying at height `y` below the boards.
void addBackdrop(Scene& scene, float y, Color inner, Color outer);
/// A wooden table top at height `y`.
void addTable(Scene& scene, float y);

/// A burst of soft sparkles (the meter's band burst), not playing.
ParticleSystem& addBurst(Scene& scene);
/// A confetti shower at `at`, not playing.
ParticleSystem& addConfetti(Scene& scene, Vec3 at, float spread = 3.0f);

/// The stress meter's widgets down the left edge; fills StressBar, Knob and
/// Emojis of `meter` (DecreasePoint and PS stay the caller's).
void buildMeter(SceneObject& canvas, StressMeter& meter);
/// Inset of the meter's fill inside its 64-unit-wide rounded track.
inline constexpr float kMeterInset = 8;

/// On the meter's slider: colours the fill from calm green (empty) through
/// yellow to stressed red (full).
class MeterFill : public Component {
  public:
    static constexpr Color kCalm = Color::hex(0x54E38E), kTense = Color::hex(0xFFC93F),
                           kStressed = Color::hex(0xFF4D6D);
    Ref<ui::Image> fill;
    void onLateFrame() override;
};

/// The five emoji knob pictures.
std::array<SpritePtr, 5> emojiSprites(Engine& engine);
/// A chooser-button picture: the outline's silhouette in `color` with a few bubbles.
SpritePtr boardIcon(const content::Outline& outline, Color color, Color bubble);

/// Frames the boards: keeps the camera at a height (and offset) where the
/// rectangle `centre` ± `halfExtents` (world x and z) fits the part of the
/// screen the widgets leave free, and lays `chooser` out as a row along the
/// bottom (portrait) or a column on the right (landscape). Refits when the
/// screen size changes.
class PopStage : public Component {
  public:
    Ref<Camera> camera;
    Vec3 centre;
    Vec2 halfExtents{3, 3};
    Ref<ui::RectTransform> chooser;
    int chooserCount = 0;
    /// Whether a meter sits on the left.
    bool meter = true;

    void onStart() override { refit(); }
    void onFrame() override;
    void refit();

  private:
    int m_w = 0, m_h = 0;
};

} // namespace fb::pop::look
