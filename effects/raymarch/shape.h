// Shape: a primitive that the ray marcher (master.h) draws. Shapes carry no
// mesh: each frame `Master` gathers every Shape of the scene into a list of
// 52-byte `ShapeData` records and a compute kernel marches rays through
// their distance functions.
//
//   auto& ball = scene.createObject("Ball").add<raymarch::Shape>();
//   ball.shapeType = raymarch::ShapeType::Sphere;  // radius = Scale().x
//   ball.operation = raymarch::Operation::Blend;   // melts into what comes before it
//   ball.blendStrength = 0.4f;
//
// Contracts
//  - Sizes come from `Scale()`: a sphere's radius is x, a cube's half extents
//    are x, y, z, a torus lies flat (in x-z) with ring radius x and tube
//    radius y. Shapes are not turned by their object's rotation.
//  - Operations combine a shape with everything listed before it: None keeps
//    the nearer surface, Blend melts the two with a smooth seam as wide as
//    blendStrength, Cut carves the shape out of it, Mask keeps only the part
//    inside the shape. The list is ordered by operation, so cuts and masks
//    act on every plain and blended shape.
//  - A root shape and its direct Shape children form a group: the children
//    combine with the root first (by their own operations), then the group
//    with the rest. Shapes deeper down are not drawn.
#pragma once

#include "engine/core/component.h"

#include <cstdint>
#include <vector>

namespace fb::raymarch {

enum class ShapeType : int32_t { Sphere = 0, Cube = 1, Torus = 2 };
enum class Operation : int32_t { None = 0, Blend = 1, Cut = 2, Mask = 3 };

class Shape : public Component {
  public:
    ShapeType shapeType = ShapeType::Sphere;
    Operation operation = Operation::None;
    /// Surface colour; alpha is not passed on.
    Color colour = Color::white();
    float blendStrength = 0;
    /// Child shapes that follow this one in the shape list (set while building it).
    int32_t numChildren = 0;

    /// The object's world position.
    Vec3 Position() const;
    /// The local scale times the Scale() of the parent, for as long as the
    /// parent carries a Shape.
    Vec3 Scale() const;
};

/// One shape as the kernel reads it: 52 bytes, little-endian, no padding.
struct ShapeData {
    float position[3];
    float scale[3];
    float colour[3];
    int32_t shapeType;
    int32_t operation;
    float blendStrength; // the shape's blendStrength x 3
    int32_t numChildren;

    static constexpr int GetSize() { return 52; }
    static ShapeData of(const Shape& shape);
};
static_assert(sizeof(ShapeData) == ShapeData::GetSize(), "the kernel reads 52-byte records");

/// The draw list from every Shape in `shapes` (any order): sorted by
/// operation; each root shape, its numChildren set to its object's child
/// count (children without a Shape included), then its direct Shape
/// children in child order with numChildren 0. `out` is cleared first;
/// reserve it once to keep frames free of allocation.
void buildShapeList(std::vector<Shape*>& shapes, std::vector<ShapeData>& out);

} // namespace fb::raymarch
