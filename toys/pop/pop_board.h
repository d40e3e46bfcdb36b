// The pop toys' board builder: bubbles, boards, the chooser and the stage
// every pop scene shares; the recipes (pop_scenes.cpp) put them together.
//
//     PopScene ps = popScene(scene, {.clear = ..., .centre = ..., .halfExtents = ...});
//     AnimalFidget& fidget = addBoardToy(scene, ps, 11);
//     SceneObject& board = pressedBoard(scene, spec, 0, bubbleStyle(0.3f, 0.24f, true), -0.1f, &confetti);
//     addBoard(fidget, ps, board, look::boardIcon(...));
//     finishBoardScene(scene, fidget, ps);
#pragma once

#include "engine/anim/clip.h"
#include "engine/content/shapes.h"
#include "engine/render/mesh.h"
#include "toys/kit/stage.h"
#include "toys/pop/pop_look.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fb::pop {

class AnimalFidget;

using AnimClip = std::shared_ptr<AnimationClip>;

/// What differs between the pop scenes' stages.
struct PopSceneOptions {
    Color clear{}, inner{}, outer{}; // the clear colour and the backdrop's gradient
    Vec3 centre{};                   // the middle of what the camera frames (world)
    Vec2 halfExtents{3, 3};          // half its size (world x and z)
    bool meter = true;               // a stress meter on the left
};

/// The kit's stage (main camera, lights, canvas "PopCanvas", settings bar), a
/// backdrop, and the framing PopStage with its (empty) chooser row.
struct PopScene {
    kit::Stage stage;
    look::PopStage* framing = nullptr;
    ui::RectTransform* chooser = nullptr;
    SceneObject& canvas() const;
};
PopScene popScene(Scene& scene, const PopSceneOptions& options);

struct BubbleStyle {
    MeshPtr dome, cup;
    float radius = 0.3f, height = 0.22f;
    /// Pressed boards: the bubble rises along local -z (towards the camera);
    /// kids board and wrap: along +y.
    bool alongZ = true;
    AnimClip clip;
};

BubbleStyle bubbleStyle(float radius, float height, bool alongZ);
/// A bubble under `parent` at `at` (layer kBubbleLayer): a dome and a pressed
/// cup, a box collider and a disabled Animator whose clip pops it.
SceneObject& makeBubble(SceneObject& parent, const std::string& name, const BubbleStyle& style, Vec3 at,
                        Color color);
/// Centres of a hex-packed grid inside `outline` with room for `radius`,
/// the pattern centred on the outline when it all still fits.
std::vector<Vec2> hexFill(const content::Outline& outline, float radius, float spacing, float margin);
/// A happy bounce of the animated object (a board lying flat: scale in x and
/// y), throwing `confetti` as it starts.
AnimClip bounceClip(Ref<ParticleSystem> confetti, bool flatInZ);

struct BoardSpec {
    std::string name;
    content::Outline outline;
    Color board;
};
/// A board lying flat, facing the camera: the outline's slab (its face
/// `surface` below the root along local +z), bubbles at `centres` resting at
/// local depth `zRest` coloured by `colorOf(index)` (added to `bubbles` when
/// given) and a disabled bounce Animator.
SceneObject& flatBoard(Scene& scene, const BoardSpec& spec, const std::vector<Vec2>& centres,
                       const BubbleStyle& style, float zRest, float surface, Ref<ParticleSystem> confetti,
                       const std::function<Color(size_t)>& colorOf,
                       std::vector<Ref<SceneObject>>* bubbles = nullptr);
/// A pressed board: a flat board with hex bubbles in rainbow rows and its
/// NoOfPops (target: every bubble).
SceneObject& pressedBoard(Scene& scene, const BoardSpec& spec, int popNo, const BubbleStyle& style,
                          float zRest, Ref<ParticleSystem> confetti);

/// A sheet of bubble wrap: a clear film with `cols` x `rows` domes in offset
/// rows (each with its popped look as its first child, inactive), added to
/// `bubbles`.
SceneObject& wrapSheet(Scene& scene, std::vector<Ref<SceneObject>>& bubbles, int cols, int rows);

/// The pop-it board toy with its pop sound bank (seeded `seed`) and applause.
AnimalFidget& addBoardToy(Scene& scene, const PopScene& ps, uint32_t seed);
/// Adds `board` (inactive) as the toy's next board, with its chooser button.
void addBoard(AnimalFidget& toy, const PopScene& ps, SceneObject& board, SpritePtr picture);
/// The big star that cheers on the kids board, and its clip (with confetti).
ui::RectTransform& celebration(SceneObject& canvas);
AnimClip celebrationClip(Ref<ParticleSystem> confetti);
/// The end of every board scene: the meter, and a random first board with its
/// chooser button highlighted when the scene starts.
void finishBoardScene(Scene& scene, AnimalFidget& toy, const PopScene& ps);
/// A scene of pressed boards to choose from.
void pressedScene(Scene& scene, const std::vector<BoardSpec>& boards, float zRest,
                  const PopSceneOptions& options);

} // namespace fb::pop
