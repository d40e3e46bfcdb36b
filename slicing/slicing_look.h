// The slicing toys' own look and sound: the kitchen table and cutting board,
// food meshes coloured per vertex, crumb and wood textures, the knife, the
// chop and scrape sounds, and a camera that keeps the work in view in any
// window shape.
//
//  - Meshes are closed and convex where the mesh slicer cuts them.
//  - Sounds are synthesised once per call (build time, not per frame).
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <cstdint>

namespace fb::slicing {

// ---- sounds
/// A crisp knife chop: a bright scrape of noise over a short wooden knock.
ClipPtr chopSound(uint32_t seed = 1);
/// A grainy wooden scrape (pencil in the sharpener), about 0.4 s.
ClipPtr sharpenSound(uint32_t seed = 1);
/// An electric motor's hum, loopable.
ClipPtr motorHum();

// ---- materials
/// A lit material with a painted crumb texture (`base` with darker pores).
MaterialPtr crumbMaterial(Engine& engine, Color base, uint32_t seed);
/// A lit material with painted wood grain (the board and the table).
MaterialPtr woodMaterial(Engine& engine, Color light, Color dark, uint32_t seed);
/// A lit white material whose colour comes from the mesh's vertex colours.
MaterialPtr vertexColourMaterial(Engine& engine, float glossiness = 0.25f);

// ---- meshes
/// Colours every vertex by its normal: `top` facing up, `side` facing out, `bottom` facing down.
void paintByNormal(Mesh& mesh, Color top, Color side, Color bottom);
/// Moves every position by `offset` and refreshes the bounds.
void shift(Mesh& mesh, Vec3 offset);

// ---- objects
/// A chef's knife at the object's origin, its edge along world z turned by
/// `yawDeg` about y, made of children that keep that direction whatever the
/// object's rotation; the blade's edge is `edgeDrop` below the origin.
void addKnifeLook(SceneObject& knife, float bladeLength, float bladeHeight, float edgeDrop, float yawDeg = 0);
/// A kitchen table top (its upper face at `tableTop`) with a backsplash.
void addKitchen(Scene& scene, float tableTop, Vec3 centre);

/// A MeshRenderer child of `parent` at a local position and rotation (Euler degrees).
SceneObject& addPart(SceneObject& parent, const char* name, MeshPtr mesh, MaterialPtr material, Vec3 at,
                     Vec3 euler = {});
/// Points `camera` along `viewDirection` at `focus` and keeps everything
/// within `radius` of it in view (a FitView on the camera).
void aimCamera(Camera& camera, Vec3 focus, Vec3 viewDirection, float radius);

/// Keeps `focus` and everything within `radius` of it in view from the
/// camera's direction, in landscape and portrait alike (moves the camera
/// along its view line every late frame).
class FitView : public Component {
  public:
    Vec3 focus;
    float radius = 3;
    void onLateFrame() override;
};

} // namespace fb::slicing
