// Procedural meshes: primitives, lathe and extrusion solids, and helpers to
// batch and colour them. Every maker returns a new fb::Mesh with positions,
// normals and uvs filled, triangles in sub-mesh 0 and bounds set (tangents are
// left empty: call Mesh::recalculateTangents() for normal-mapped materials).
//
// Winding rule (all makers; the same rule as Mesh::recalculateNormals)
//   Our world is left-handed: x right, y up, z forward; a camera looks along
//   its +z and Mat4::perspective mirrors nothing, so the screen shows x to the
//   right and y up. A triangle (a, b, c) is front-facing when it appears
//   CLOCKWISE to a viewer looking at it from outside the solid (from the side
//   its normal points to). In numbers: the outward face normal is
//   cross(b - a, c - a) with Vec3::cross's component formula (`faceNormal()`).
//   On screen front faces are therefore clockwise too, so the GL renderer
//   culls with glFrontFace(GL_CW) + glCullFace(GL_BACK).
//   Example: quad(1, 1) faces -z; its first triangle is (-.5,-.5,0),
//   (.5,.5,0), (.5,-.5,0): clockwise to a camera at z = -5 looking along +z.
//
// Uv conventions: v grows upwards on side walls, u grows to the viewer's
// right on a face seen from outside (textures appear upright, not mirrored).
//
//     auto vase = fb::content::lathe(fb::content::smoothProfile(0, controls, 0.3f), 32);
//     auto nut = fb::content::hexNut(0.02f, 0.008f, 0.012f);
//     auto all = fb::content::combine({{vase, Mat4::translate({0, 0, 1})}, {nut, Mat4::identity()}});
#pragma once

#include "engine/content/shapes.h"
#include "engine/render/mesh.h"

#include <memory>
#include <vector>

namespace fb::content {

/// The outward normal of a front-facing triangle (a, b, c), unit length.
/// (Exact for tiny triangles too, where Vec3::normalized would give zero.)
inline Vec3 faceNormal(Vec3 a, Vec3 b, Vec3 c) {
    Vec3 n = Vec3::cross(b - a, c - a);
    float l = n.length();
    return l > 1e-30f ? n / l : Vec3{};
}

/// A cube of edge `size` centred on the origin; each face has its own vertices and 0..1 uvs.
MeshPtr cube(float size = 1.0f);
/// A box of the given size centred on the origin.
MeshPtr box(Vec3 size);
/// A uv sphere: `segments` around, `rings` from pole to pole.
MeshPtr sphere(float radius = 0.5f, int segments = 32, int rings = 16);
/// Upright cylinder centred on the origin; caps (flat, with planar uvs) when `capped`.
MeshPtr cylinder(float radius = 0.5f, float height = 1.0f, int segments = 32, bool capped = true);
/// Upright capsule centred on the origin, `height` overall (at least 2 radius).
MeshPtr capsule(float radius = 0.5f, float height = 2.0f, int segments = 24);
/// Cone with its base disc at y = 0 and its tip at y = height.
MeshPtr cone(float radius = 0.5f, float height = 1.0f, int segments = 32, bool capped = true);
/// A flat grid on y = 0 facing up (+y), centred on the origin; u along x, v along z.
MeshPtr plane(float width = 1.0f, float depth = 1.0f, int subdivisions = 1);
/// A rectangle on z = 0 facing -z (towards a camera at -z looking along +z).
MeshPtr quad(float width = 1.0f, float height = 1.0f);
/// A ring around the y axis: `segments` around the ring, `sides` around the tube.
MeshPtr torus(float majorRadius = 0.5f, float minorRadius = 0.2f, int segments = 48, int sides = 24);
/// A box with edges and corners rounded by `radius`, each round in `segments` steps (closed, smooth).
MeshPtr roundedBox(Vec3 size, float radius, int segments = 4);

struct LatheOptions {
    /// Neighbouring profile segments meeting at a sharper angle get a crease.
    float creaseAngleDeg = 40.0f;
    /// v from the height (0 at the lowest point, 1 at the highest) instead of
    /// the length along the profile: bands painted by height line up with y.
    bool vByHeight = false;
    /// Close open ends (a profile ending off the axis) with flat discs.
    bool capEnds = true;
};
/// Turns a (radius, y) profile about the y axis. Smooth normals along the
/// profile except at creases; u goes once around, v along the profile. The
/// profile may run either way (it is ordered bottom to top internally).
MeshPtr lathe(const Profile& profile, int segments = 32, const LatheOptions& options = {});

struct ExtrudeOptions {
    /// Width of the rounded bevel on both faces (0: sharp edges). The bevel
    /// insets the outline corner by corner, so keep it well under the
    /// outline's smallest rounding: at corners sharper than about 40 degrees
    /// (star tips, the heart's point) a wide bevel folds over itself.
    float bevel = 0.0f;
    int bevelSegments = 3;
    /// Outline corners flatter than this are shaded smooth on the side wall.
    float smoothAngleDeg = 30.0f;
};
/// Extrudes a simple outline in the xy plane along z, from -depth/2 (the
/// front face, facing -z like quad()) to +depth/2. Cap uvs map the outline's
/// bounding box to 0..1 as seen from the front.
MeshPtr extrude(const Outline& outline, float depth, const ExtrudeOptions& options = {});
/// Extrudes the region between `outer` and `inner` (a hole); both are
/// resampled to `samples` points by angle about the origin, so both must be
/// star-shaped about it (rings, nuts, washers, donuts).
MeshPtr extrudeRing(const Outline& outer, const Outline& inner, float depth, int samples = 96);
/// A hexagonal nut lying flat: axis along y, `acrossFlats` between opposite
/// sides, a round hole of `holeRadius`, `thickness` tall, centred on the origin.
MeshPtr hexNut(float acrossFlats = 1.0f, float holeRadius = 0.3f, float thickness = 0.4f,
               int holeSegments = 36);

/// One mesh to be merged, placed by `transform`.
struct MeshPart {
    MeshPtr mesh;
    Mat4 transform;
};
/// Merges meshes into one (to batch static scenery). Sub-mesh k of every part
/// goes to sub-mesh k of the result. Colours are kept when any part has them
/// (white for parts without). Mirroring transforms keep the winding right.
MeshPtr combine(const std::vector<MeshPart>& parts);

/// Gives every vertex the colour.
void setColor(Mesh& mesh, Color color);
/// Colours vertices with `color` where lo <= y <= hi (others keep theirs, white if none).
void setColorBand(Mesh& mesh, float lo, float hi, Color color);
/// Reverses every triangle (and the normals): an inside-out mesh.
void flipWinding(Mesh& mesh);
/// Sets the mesh's bounds to the box around its positions.
void fitBounds(Mesh& mesh);
/// Area-weighted smooth normals from the triangles (by index, using the rule above).
void computeNormals(Mesh& mesh);

} // namespace fb::content
