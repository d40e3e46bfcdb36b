// Mesh slicer: cuts a mesh by a plane into an upper and a lower hull and caps
// each cut with a cross-section face, so the pieces stay closed solids.
//
//     auto hull = slicer::slice(loaf, blade.position(), blade.up(), crumbMaterial);
//     if (!hull) return;                          // the plane missed the loaf
//     SceneObject& top = hull->createUpperHull(loaf, crumbMaterial);
//     SceneObject& rest = hull->createLowerHull(loaf, crumbMaterial);
//     loaf.destroy();
//
// Contracts
//  - Convex meshes only (blocks, bars, vegetables, lathe solids): the cut
//    face is built as one convex polygon around the cross-section. A concave
//    mesh is cut, but its cap may cover gaps or overlap itself.
//  - The upper hull is the part on the side the normal points to, the lower
//    hull the part on the other side. Vertices within `kOnPlane` (relative to
//    the mesh's size) of the plane belong to both hulls.
//  - A plane that leaves every vertex on one side (or only touches the mesh
//    at a vertex, an edge or a face) gives nothing.
//  - Both hulls keep the mesh's sub-meshes in order and add one sub-mesh,
//    the cap, last. Cut triangles interpolate positions, normals, uvs,
//    tangents and colours along their edges (normals renormalised); the cap
//    faces out of its hull with a flat normal and uvs spread 0..1 over the
//    cross-section. Attributes the mesh lacks stay empty.
//  - The hulls are in the mesh's own space; `slice` on an object takes the
//    plane in world space and converts it. The created objects sit at the
//    cut object's world position, rotation and scale, at the scene's root,
//    with a MeshRenderer (the object's materials, then the cross-section
//    material for the cap) and no collider.
#pragma once

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <optional>

namespace fb::slicer {

/// On-plane tolerance, as a fraction of the mesh's bounding diagonal.
inline constexpr float kOnPlane = 1e-5f;

struct SlicedHull {
    MeshPtr upper; // the side the normal points to
    MeshPtr lower;
    MaterialPtr crossSection;

    SceneObject& createUpperHull(SceneObject& original, MaterialPtr crossSectionMaterial) const;
    SceneObject& createLowerHull(SceneObject& original, MaterialPtr crossSectionMaterial) const;
};

/// Cuts `mesh` by the plane through `point` with `normal` (both in the mesh's space).
std::optional<SlicedHull> sliceMesh(const Mesh& mesh, Vec3 point, Vec3 normal);
/// Cuts the mesh of `object`'s MeshRenderer by a world-space plane; nothing
/// when the object has no mesh or the plane misses it.
std::optional<SlicedHull> slice(SceneObject& object, Vec3 worldPoint, Vec3 worldNormal,
                                MaterialPtr crossSection = nullptr);

} // namespace fb::slicer
