/*
 * Checks how Shape components become flat ShapeData records: the byte layout, the scale gathered
 * along the parent chain, and the order and child counts of a whole list. Every test builds its
 * scene in the callback given to a TestEngine, then looks the components up again through the
 * engine's scenes. Two helpers are shared: addShape makes an object with a Shape under an optional
 * parent, and listOf collects the shapes found and runs buildShapeList on them.
 */
#include "effects/raymarch/shape.h"
#include "tests/support/engine_fixture.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>

namespace fb::raymarch {
namespace {

// The parent is set before the position, so `at` is local to `parent`. The returned reference
// points at the component on the new object, so callers can go on to set its other fields.
Shape& addShape(Scene& s, const char* name, Operation op, Vec3 at, SceneObject* parent = nullptr) {
    auto& o = s.createObject(name);
    if (parent) o.transform().setParent(&parent->transform(), false);
    o.transform().setLocalPosition(at);
    auto& shape = o.add<Shape>();
    shape.operation = op;
    return shape;
}

std::vector<ShapeData> listOf(test::TestEngine& t) {
    std::vector<Shape*> found;
    t.engine().scenes().findComponents(found);
    std::vector<ShapeData> out;
    buildShapeList(found, out);
    return out;
}

TEST(ShapeData, IsA52BytePackedLittleEndianRecord) {
    // The reads below rebuild numbers from raw bytes in host order, so a host that is not
    // little-endian stops the build here.
    static_assert(std::endian::native == std::endian::little);
    // Three 12-byte vectors and four 4-byte fields: 3 * 12 + 4 * 4 = 52, which leaves no room for
    // padding.
    EXPECT_EQ(ShapeData::GetSize(), 52);
    EXPECT_EQ(offsetof(ShapeData, position), 0u);
    EXPECT_EQ(offsetof(ShapeData, scale), 12u);
    EXPECT_EQ(offsetof(ShapeData, colour), 24u);
    EXPECT_EQ(offsetof(ShapeData, shapeType), 36u);
    EXPECT_EQ(offsetof(ShapeData, operation), 40u);
    EXPECT_EQ(offsetof(ShapeData, blendStrength), 44u);
    EXPECT_EQ(offsetof(ShapeData, numChildren), 48u);

    test::TestEngine t([](Scene& s) {
        Shape& a = addShape(s, "A", Operation::Cut, {1, 2, 3});
        a.shapeType = ShapeType::Torus;
        a.colour = {0.25f, 0.5f, 0.75f, 0.1f};
        a.blendStrength = 0.5f;
        a.transform().setLocalScale({2, 3, 4});
    });
    const ShapeData d = ShapeData::of(*t.engine().scenes().findComponent<Shape>());
    unsigned char bytes[52];
    std::memcpy(bytes, &d, sizeof bytes);
    // Copying four bytes out, instead of casting the pointer, avoids alignment and aliasing
    // trouble in the byte array.
    auto f = [&](int at) {
        float v;
        std::memcpy(&v, bytes + at, 4);
        return v;
    };
    auto i = [&](int at) {
        int32_t v;
        std::memcpy(&v, bytes + at, 4);
        return v;
    };
    EXPECT_EQ(f(0), 1);
    EXPECT_EQ(f(8), 3);
    EXPECT_EQ(f(12), 2);
    EXPECT_EQ(f(20), 4);
    EXPECT_EQ(f(24), 0.25f);
    EXPECT_EQ(f(32), 0.75f) << "red, green, blue; alpha is not passed on";
    // ShapeType::Torus and Operation::Cut are both stored as 2; the offset checks above are what
    // tell the two fields apart.
    EXPECT_EQ(i(36), 2);
    EXPECT_EQ(i(40), 2);
    EXPECT_EQ(f(44), 1.5f) << "blend strength x 3";
    EXPECT_EQ(i(48), 0);
}

TEST(Shape, ScaleMultipliesUpTheChainWhileParentsCarryAShape) {
    test::TestEngine t([](Scene& s) {
        auto& plain = s.createObject("Plain"); // no Shape: the chain stops here
        plain.transform().setLocalScale({10, 10, 10});
        Shape& root = addShape(s, "Root", Operation::None, {0, 0, 0}, &plain);
        root.transform().setLocalScale({2, 3, 4});
        Shape& child = addShape(s, "Child", Operation::None, {1, 0, 0}, &root.object());
        child.transform().setLocalScale({0.5f, 2, 1});
        Shape& grandchild = addShape(s, "Grandchild", Operation::None, {1, 0, 0}, &child.object());
        grandchild.transform().setLocalScale({2, 1, 0.5f});
    });
    auto scale = [&](const char* n) { return t.find(n)->get<Shape>()->Scale(); };
    EXPECT_EQ(scale("Root"), Vec3(2, 3, 4));
    // Root (2, 3, 4) times Child's own (0.5, 2, 1) gives (1, 6, 4), and Grandchild's (2, 1, 0.5)
    // on top gives (2, 6, 2). Plain's factor of 10 enters none of them.
    EXPECT_EQ(scale("Child"), Vec3(1, 6, 4));
    EXPECT_EQ(scale("Grandchild"), Vec3(2, 6, 2));
    // Unlike Scale(), this includes Plain: 10 * (2 + 1) = 30.
    EXPECT_NEAR(t.find("Grandchild")->get<Shape>()->Position().x, 10 * (2 * 1 + 2 * 0.5f * 1), 1e-4f)
        << "the world position, through every parent";
}

TEST(ShapeList, NoShapesGiveAnEmptyList) {
    test::TestEngine t([](Scene& s) { s.createObject("Nothing"); });
    EXPECT_TRUE(listOf(t).empty());
}

TEST(ShapeList, RootsBySortedOperationEachFollowedByItsDirectShapeChildren) {
    test::TestEngine t([](Scene& s) {
        // Shapes are created as Mask, Cut, Blend and finally None, while the roots are expected as
        // None, Blend, Cut, Mask, so creation order alone would not pass.
        Shape& mask = addShape(s, "Mask", Operation::Mask, {3, 0, 0});
        Shape& cut = addShape(s, "Cut", Operation::Cut, {2, 0, 0});
        Shape& group = addShape(s, "Group", Operation::Blend, {1, 0, 0});
        addShape(s, "ChildA", Operation::Cut, {0, 1, 0}, &group.object());
        s.createObject("Bare").transform().setParent(&group.transform(), false); // counts, no record
        Shape& b = addShape(s, "ChildB", Operation::None, {0, 2, 0}, &group.object());
        addShape(s, "Grandchild", Operation::None, {0, 3, 0}, &b.object()); // not drawn
        addShape(s, "Plain", Operation::None, {4, 0, 0});
        (void)mask;
        (void)cut;
    });
    const std::vector<ShapeData> list = listOf(t);
    struct Want {
        float x, y;
        Operation op;
        int children;
    };
    // Positions are world positions: ChildA's local (0, 1) under Group at (1, 0) gives (1, 1).
    // ChildA (Cut) comes before ChildB (None), so children keep their hierarchy order and are not
    // sorted by operation. Group's count of 3 is followed by two records, as Bare has none.
    const Want want[] = {{4, 0, Operation::None, 0}, {1, 0, Operation::Blend, 3}, {1, 1, Operation::Cut, 0},
                         {1, 2, Operation::None, 0}, {2, 0, Operation::Cut, 0},   {3, 0, Operation::Mask, 0}};
    // An assertion, because the loop would index past the end of `want` if the list were longer.
    ASSERT_EQ(list.size(), std::size(want));
    for (size_t k = 0; k < list.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(list[k].position[0], want[k].x);
        EXPECT_EQ(list[k].position[1], want[k].y);
        EXPECT_EQ(list[k].operation, int32_t(want[k].op));
        EXPECT_EQ(list[k].numChildren, want[k].children);
    }
    EXPECT_EQ(t.find("Group")->get<Shape>()->numChildren, 3) << "children without a Shape count too";
    // ChildB has Grandchild below it, yet its count stays 0, since it is listed as a child and not
    // as a root.
    EXPECT_EQ(t.find("ChildB")->get<Shape>()->numChildren, 0);
}

} // namespace
} // namespace fb::raymarch
