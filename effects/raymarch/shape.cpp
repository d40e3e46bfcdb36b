/*
 * Flattens the scene's shapes into the records the kernel reads. Roots are gathered by operation,
 * and each is followed directly by its child shapes, so the reader can treat a root and its
 * children as one group.
 */
#include "effects/raymarch/shape.h"

namespace fb::raymarch {

Vec3 Shape::Position() const { return transform().position(); }

Vec3 Shape::Scale() const {
    Vec3 s = transform().localScale();
    if (SceneObject* parent = object().parent())
        if (const Shape* p = parent->get<Shape>()) {
            const Vec3 ps = p->Scale();
            // A child's size is relative to its parent's: 0.78 inside 0.82 comes to 0.64.
            s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
        }
    return s;
}

ShapeData ShapeData::of(const Shape& shape) {
    const Vec3 p = shape.Position(), s = shape.Scale();
    return {
        {p.x, p.y, p.z},          {s.x, s.y, s.z},          {shape.colour.r, shape.colour.g, shape.colour.b},
        int32_t(shape.shapeType), int32_t(shape.operation), shape.blendStrength * 3,
        shape.numChildren};
}

void buildShapeList(std::vector<Shape*>& shapes, std::vector<ShapeData>& out) {
    out.clear();
    // Stable and allocation-free: one pass per operation, lowest first.
    for (int op = int(Operation::None); op <= int(Operation::Mask); ++op)
        for (Shape* shape : shapes) {
            // A shape under a parent is passed over here, since its root adds it below.
            if (int(shape->operation) != op || shape->object().parent()) continue;
            const Transform& t = shape->transform();
            shape->numChildren = t.childCount();
            out.push_back(ShapeData::of(*shape));
            for (const Transform* child : t.children()) {
                // Inactive children get no record.
                if (!child->object().activeInHierarchy()) continue;
                if (Shape* c = child->object().get<Shape>()) {
                    c->numChildren = 0;
                    out.push_back(ShapeData::of(*c));
                }
            }
        }
}

} // namespace fb::raymarch
