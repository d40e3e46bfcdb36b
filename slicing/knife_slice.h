// Knife Slice: a loaf of bread or an iced cake slides slowly along the
// cutting board under a big kitchen knife; hold a finger down and the knife
// comes down and cuts a slice off.
//
// The slice that has passed the blade is thrown off and is gone three
// seconds later; the rest slides on, to be cut again. Once the whole block
// has slid past the blade the screen fades and the board is laid again with
// a fresh loaf or cake.
// Engine features: the mesh slicer (hulls capped with a crumb texture), box
// colliders fitted to a mesh, contacts and trigger stays, an explosion
// force, delayed destruction, an animator trigger, the scene reload.
// Controls: the Start button, then hold (mouse button or finger) to bring the
// knife down, release to lift it; the settings bar (gear, top right).
#pragma once

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/task.h"
#include "engine/facilities/mesh_slicer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <array>
#include <optional>
#include <vector>

namespace fb {
class Collider;
}

namespace fb::slicing {

inline constexpr const char* kKnifeSliceScene = "KnifeSlice";
/// The layer of everything the knife may cut.
inline constexpr int kCutLayer = 8;
inline constexpr int kKnifeLayer = 9;
/// Where the knife works: its x and z, and its height up and down.
inline constexpr float kKnifeX = 1.85f, kKnifeZ = -4.7f, kKnifeUp = 8.0f, kKnifeDown = 6.5f;
/// Above this height the knife is not in its stroke.
inline constexpr float kStrokeTop = 7.5f;
/// A block whose x passes this ends the game.
inline constexpr float kEndX = 2.5f;
/// The height of a block's flattened contact box (its underside) in its own space.
inline constexpr float kUndersideY = -0.126f;
inline constexpr float kPieceLife = 3.0f;

class knife;
class Sliceable;
class Transition;

/// Starts, ends and reloads the game.
class GameManagerfc : public Component {
  public:
    Ref<knife> _knife;
    Ref<Sliceable> _sliceable;
    Ref<Transition> _trans;

    void StartGame();
    void EndGame();
    void SetSliceable(Sliceable* slice);

    void onStart() override;
    void onFrame() override;

  private:
    Task reload();
    bool m_ended = false;
};

/// The knife's stroke and the cut.
class knife : public Component {
  public:
    std::vector<MaterialPtr> _mat;
    uint32_t _mask = 1u << kCutLayer;
    float _speed = 2;
    Vec3 _destination;
    bool _moving = false;
    bool _gameStarted = false;
    Ref<GameManagerfc> _gm;
    /// The chop heard at every cut (the master volume silences it).
    Ref<AudioSource> ChopSound;

    bool GetMoving() const { return _moving; }
    bool GetGameStarted() const { return _gameStarted; }
    void SetGameStarted(bool gs) { _gameStarted = gs; }

    /// Cuts every solid object on the cut layers under the blade.
    void Cut();
    /// The hull of `obj` cut by the blade's plane, or nothing.
    std::optional<slicer::SlicedHull> Slice(SceneObject& obj, const MaterialPtr& mat);

    void onCreate() override { m_found.reserve(16); }
    void onFrame() override;
    void onContactBegin(const Contact&) override { Cut(); }

  private:
    std::vector<Collider*> m_found;
};

/// A block on the board: slides between the knife's strokes, buzzes while
/// something is inside it.
class Sliceable : public Component {
  public:
    float _speed = 0.1f;
    bool _allowedToMove = false;
    bool _gameStarted = false;
    Vec3 _destination;
    Ref<knife> _master;
    std::array<MaterialPtr, 2> _materials;
    std::array<MeshPtr, 2> _meshes;

    /// Gives the block mesh and material of one of the two shapes, at random.
    void SelectShape();
    void SetMaster(knife* mas) { _master = mas; }
    void SetGameStarted(bool start) { _gameStarted = start; }

    void onStart() override;
    void onFrame() override;
    void onTriggerStay(const TriggerEvent&) override;

  private:
    double m_buzzedAt = -1; // the physics step (its fixed time) that buzzed last
};

/// Plays the scene's closing animation.
class Transition : public Component {
  public:
    Ref<Animator> trans;
    void StartAnim();
};

/// The start panel: its button begins the game.
class Menu : public Component {
  public:
    bool gameStarted = false;
    Ref<GameManagerfc> _gm;
    void StartGame();
};

/// Gives a cut piece its colliders: a flat solid box under it (what the knife
/// and the board touch) and a trigger box around it, on the cut layer.
void prepareHull(SceneObject& piece);

void buildKnifeSlice(Scene& scene);
Image knifeSliceIcon(int size);

} // namespace fb::slicing
