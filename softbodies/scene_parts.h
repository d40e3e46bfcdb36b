// What the soft toys' scene recipes share: the screen's orientation, a mesh
// part with a scale, a table with a plate, a sound, a stage seen from the
// front and the hint line at the bottom of the canvas.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "toys/kit/stage.h"

#include <string>

namespace fb::ui {
class Text;
}

namespace fb::Softbodies {

bool portrait(Engine& engine);
SceneObject& addMesh(Scene& scene, const std::string& name, MeshPtr mesh, MaterialPtr material, Vec3 at,
                     Vec3 scale = Vec3::one());
/// A round table top under the origin with a white plate of `plate` radius on it.
void addTableAndPlate(Scene& scene, Color table, float tableRadius, float plate);
/// An AudioSource on `object` with `clip`, waiting to be played.
AudioSource& addSound(SceneObject& object, ClipPtr clip);
/// A stage seen from the front: the camera at `camera` looking down by `pitch` degrees.
kit::Stage frontStage(Scene& scene, Color clear, Vec3 camera, float pitch);
/// A line of help text near the bottom of the stage's canvas ("Hint").
ui::Text& hint(kit::Stage& stage, const std::string& text);

} // namespace fb::Softbodies
