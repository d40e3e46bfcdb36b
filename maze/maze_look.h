// The maze's look and sound: the templates the spawner lays out (floor,
// floor with a hole, wall, goal star, pick-up), the ball, the sounds, the
// pick-up icons, the intro clip and the menu icon.
//
// Geometry: a cell is 4 x 4 with its floor's top at y = 0. The floor
// templates keep their slab 1.08 below their origin, so a plain floor placed
// at y = 1 and a flipped one placed at y = -1.16 both end flush at y = 0;
// the hole (1.7 wide) lets even the biggest ball through. Walls stand 1.2
// high on the floor (the template's own height is 0.8).
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/content/pictures.h"
#include "engine/core/component.h"
#include "engine/core/resources.h"
#include "engine/facilities/video.h"
#include "engine/render/material.h"

#include <array>
#include <memory>

namespace fb {
class Engine;
class Scene;
class SceneObject;
} // namespace fb

namespace fb::maze {

inline constexpr float kHoleSide = 1.7f;
inline constexpr float kBallRadius = 0.5f; // before the ball's 0.75 scale

Template floorTemplate(Engine& engine);
Template holeFloorTemplate(Engine& engine);
Template wallTemplate(Engine& engine);
Template targetTemplate(Engine& engine);
Template pickUpTemplate(Engine& engine);

/// The ball at `at`, with its body, collider, Control and sounds.
SceneObject& addBall(Scene& scene, Vec3 at);

ClipPtr rollClip(Engine& engine);
/// The icon of a pick-up code (white on clear, dark outline).
Image pickUpIcon(int code, int size);
/// The intro: the title, a maze drawing itself and a ball rolling to the goal.
std::shared_ptr<VideoClip> introClip();
void paintIntroFrame(Image& img, int index, int count);

Image mazeIcon(int size);

/// Turns the pick-up's icon to its code and spins it gently.
class PickUpLook : public Component {
  public:
    std::array<MaterialPtr, 7> icons;
    Ref<SceneObject> spinner;
    void onStart() override;
    void onFrame() override;
};

} // namespace fb::maze
