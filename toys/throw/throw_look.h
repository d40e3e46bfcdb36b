// Pieces the throw family's scenes share: a side-on stage (camera looking
// across a floor at a back wall), a mesh part, a bottom button and a hint.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "toys/kit/stage.h"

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

} // namespace fb::throwing
