// Pieces the throw family's scenes share: a side-on stage (camera looking
// across a floor at a back wall), a mesh part, a bottom button, a hint, the
// breakable crockery and glasses, and layer collision switches that a scene
// turns off while it runs.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "toys/kit/stage.h"

#include <vector>

namespace fb::ui {
class Button;
class Text;
} // namespace fb::ui

namespace fb::throwing {

struct Room {
    Color sky, floor, wall;
    Vec3 camera, cameraAngles;
    float fieldOfView;
    Vec3 floorCentre, floorSize, wallAt, wallSize;
};

/// The stage with a floor (collider, tagged "floor") and a back wall.
kit::Stage makeRoom(Scene& scene, const Room& room);
/// A 2D sound on its own object, not playing on awake.
AudioSource& addSource(Scene& scene, const char* name, ClipPtr clip, float volume = 1.0f);
/// An orange button at the bottom centre of `canvas`.
ui::Button& bottomButton(SceneObject& canvas, const char* name, const char* text);
/// A short line of help at `y` from the top (negative) or the bottom (positive) of `canvas`.
ui::Text& hint(SceneObject& canvas, const char* text, float y);

/// A point under the pointer `depth` in front of the main camera (false without one).
bool pointerAtDepth(Engine& engine, float depth, Vec3& out);

/// Layer pairs a scene stops from colliding while it runs: `ignore` keeps
/// the pair's old switch, `restore` (call it when the scene unloads) puts
/// every pair back as it was, so other scenes see the world they expect.
class LayerSwitches {
  public:
    void ignore(Engine& engine, int a, int b);
    void restore(Engine& engine);

  private:
    struct Pair {
        int a, b;
        bool was;
    };
    std::vector<Pair> m_pairs;
};

/// The breakable pieces of crockery and glass (lathe solids standing on
/// their base at the origin, few triangles so that they burst into few
/// pieces): a mug, a bottle, a plate, a vase, a tumbler and a wine glass.
enum class Crockery { Mug, Bottle, Plate, Vase, Tumbler, WineGlass };
/// The pieces come `scale` times their natural size (a mug 0.72 high).
MeshPtr crockeryMesh(Crockery kind, float scale = 1);
/// Half the height of a crockery piece's box and its widest radius.
Vec2 crockerySize(Crockery kind, float scale = 1);
/// See-through glass in `tint`, drawn from both sides.
MaterialPtr glassMaterial(Color tint);

} // namespace fb::throwing
