// The flip games' look: the glass bottle with its water, the table and the
// room behind it, the coin with its two faces, the confetti, the camera that
// keeps the thrown thing in view, and the two menu pictures.
#pragma once

#include "engine/content/pictures.h"
#include "engine/content/shapes.h"
#include "engine/core/component.h"

#include <string>

namespace fb {
class ParticleSystem;
namespace ui {
class Text;
}
} // namespace fb

namespace fb::flip {

/// The coin: a big toy coin, in metres.
inline constexpr float kCoinRadius = 0.3f;
inline constexpr float kCoinThickness = 0.05f;

/// The bottle's size in world units (its box collider), standing on its base.
inline constexpr float kBottleHeight = 1.0f;
inline constexpr float kBottleWidth = 0.24f;
/// The table top's height.
inline constexpr float kTableTop = 0.5f;

/// A soda bottle 0.30 tall with a shoulder, a neck and a lip (closed at the top).
content::Profile bottleProfile();

/// Glass, water, label and cap under `bottle`, centred on it (kBottleHeight tall).
void addBottleLook(SceneObject& bottle);
/// A wooden table whose top is at kTableTop, on `layer`, with a floor below
/// it (same layer) so anything falling off comes to rest.
SceneObject& addTable(Scene& scene, int layer);
/// Rim, heads face (a star) and tails face (a crown of dots round a "1")
/// under `coin`, centred on it; heads looks along the coin's up.
void addCoinLook(SceneObject& coin);
/// A round felt-topped table with its top at y = 0, and a floor below it.
void addCoinTable(Scene& scene);
/// A wall and a skirting board behind the table.
void addRoom(Scene& scene);
/// The pop toys' confetti, bursting whenever its object is activated.
ParticleSystem& addConfetti(Scene& scene, Vec3 at);

/// The camera of a throw: rises with its target (if it has one), smoothly,
/// never below where it started, and widens its view on a screen held
/// upright so the table's width still shows.
class ThrowCamera : public Component {
  public:
    Ref<SceneObject> target;
    float rate = 6.0f; // 1/s
    float landscapeFieldOfView = 42;
    float portraitFieldOfView = 64;
    void onStart() override;
    void onLateFrame() override;

  private:
    float m_baseY = 0, m_baseTargetY = 0;
};

/// A centred label of `fontSize` under `parent`, anchored at `anchor`, `size` big, `at` from the anchor.
ui::Text& hudText(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 at,
                  float fontSize, Color color);

void paintBottle(paint::UnitCanvas& c);
void paintCoin(paint::UnitCanvas& c);

} // namespace fb::flip
