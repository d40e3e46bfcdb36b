/*
 * Checks the mesh makers by the geometry they return rather than by stored vertex lists. A table
 * of makers runs through one parameterised test, which welds duplicated vertices by position and
 * then checks closure, winding, enclosed volume, normals and bounds. The helpers above it supply
 * the test shapes and the two mesh checks, and later tests reuse those checks for quads, planes,
 * lathes and combined meshes. The remaining tests cover what one maker alone promises, such as a
 * cap's area, a hole or a colour band.
 */
#include "engine/content/mesh_makers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

using namespace fb;
using namespace fb::content;

namespace {

// Positions welded on a fine grid, so seams and creases (duplicated
// vertices) still count as one point.
using Key = std::tuple<long, long, long>;
Key key(Vec3 p) { return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)}; }

// A skittle 0.381 tall and 0.0605 across at the belly, with a flat base.
Profile skittleProfile() {
    // Each pair is radius, then height, running from the base upwards. The first control sits at
    // height 0 with radius 0.026, so the curve leaves the axis along a flat disc before it climbs.
    const Vec2 c[] = {{0.026f, 0.0f},    {0.034f, 0.012f},  {0.047f, 0.045f}, {0.057f, 0.085f},
                      {0.0605f, 0.114f}, {0.058f, 0.142f},  {0.049f, 0.178f}, {0.036f, 0.212f},
                      {0.026f, 0.238f},  {0.0225f, 0.258f}, {0.024f, 0.28f},  {0.0295f, 0.308f},
                      {0.032f, 0.332f},  {0.030f, 0.356f},  {0.022f, 0.373f}, {0.010f, 0.3795f}};
    return smoothProfile(0.0f, c, 0.381f);
}

// A bottle 0.3 tall with a shoulder, a neck and a lip.
Profile bottleProfile() {
    // The last control already has the full height of 0.3, so the profile closes with a flat disc
    // of radius 0.012. Three controls in a row at radius 0.036 hold the wall straight.
    const Vec2 c[] = {{0.029f, 0.0f},   {0.0345f, 0.006f}, {0.036f, 0.03f},   {0.036f, 0.1f},
                      {0.036f, 0.165f}, {0.032f, 0.2f},    {0.022f, 0.235f},  {0.0145f, 0.262f},
                      {0.0135f, 0.28f}, {0.0135f, 0.286f}, {0.0165f, 0.289f}, {0.0165f, 0.297f},
                      {0.012f, 0.3f}};
    return smoothProfile(0.0f, c, 0.3f, 5);
}

// A round body with two ears: an outline with concave dips, traced from a distance field.
Outline blobOutline() {
    return radialOutline(
        [](Vec2 p) {
            // The ears sit about 0.45 from the body's centre, less than the summed radii of 0.53,
            // so they overlap it and the union is one piece. The tracing centre {0, 0} lies inside
            // the body, at distance 0.07 - 0.38 = -0.31.
            float d = sdf::circle(p, {0, -0.07f}, 0.38f);
            d = sdf::smoothUnite(d, sdf::circle(p, {-0.3f, 0.26f}, 0.15f), 0.05f);
            return sdf::smoothUnite(d, sdf::circle(p, {0.3f, 0.26f}, 0.15f), 0.05f);
        },
        {0, 0}, 1, 240);
}

// Here t is a position in the index list, not a triangle number, so callers step it by three.
float triArea(const Mesh& m, size_t t) {
    const auto& tr = m.triangles();
    Vec3 a = m.positions[tr[t]], b = m.positions[tr[t + 1]], c = m.positions[tr[t + 2]];
    return Vec3::cross(b - a, c - a).length() * 0.5f;
}

// Closed and consistently wound: every welded directed edge a->b is matched
// by exactly one b->a.
::testing::AssertionResult closedAndConsistent(const Mesh& m) {
    // Counts each directed edge by welded position. A border edge has no partner running the other
    // way, and a flipped triangle runs its edges in the same direction as its neighbours, so both
    // faults show up in the counts. A mesh without triangles passes, which is why the caller
    // checks for that first.
    std::map<std::pair<Key, Key>, int> edges;
    const auto& t = m.triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            Key a = key(m.positions[t[i + size_t(k)]]), b = key(m.positions[t[i + size_t((k + 1) % 3)]]);
            // Two corners welding to one point would add an edge from a point to itself, which is
            // its own reverse and could slip through the pairing below.
            if (a == b) return ::testing::AssertionFailure() << "degenerate triangle " << i / 3;
            ++edges[{a, b}];
        }
    for (auto& [e, n] : edges) {
        auto back = edges.find({e.second, e.first});
        // Both directions must be used exactly once. A count of two would mean that more than two
        // faces meet at the edge, or that two neighbours disagree on the winding.
        if (n != 1 || back == edges.end() || back->second != 1)
            return ::testing::AssertionFailure() << "edge used " << n << " times forwards and "
                                                 << (back == edges.end() ? 0 : back->second) << " backwards";
    }
    return ::testing::AssertionSuccess();
}

// The face normal by the winding rule agrees with the vertex normals.
::testing::AssertionResult windingMatchesNormals(const Mesh& m) {
    const auto& t = m.triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        // A sliver's cross product is mostly rounding error, so its direction says nothing about
        // the winding.
        if (triArea(m, i) < 1e-9f) continue;
        Vec3 f = faceNormal(m.positions[t[i]], m.positions[t[i + 1]], m.positions[t[i + 2]]);
        // The sum is left unnormalised because only the sign of the dot product counts. Adding all
        // three corners lets a smooth normal lean at one vertex without failing the triangle.
        Vec3 n = m.normals[t[i]] + m.normals[t[i + 1]] + m.normals[t[i + 2]];
        if (Vec3::dot(f, n) <= 0)
            return ::testing::AssertionFailure() << "triangle " << i / 3 << " is wound inwards";
    }
    return ::testing::AssertionSuccess();
}

Vec3 centroid(const Mesh& m) {
    // This is the mean of the vertices, so duplicated ones weigh more. For a convex mesh it still
    // falls inside, which is all the caller needs. An empty mesh would divide by zero.
    Vec3 c;
    for (Vec3 p : m.positions)
        c += p;
    return c / float(m.positions.size());
}

struct Case {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    // Kept as a function so that the mesh is built while its own test runs, not while the table is
    // initialised.
    std::function<MeshPtr()> make;
    // Turns on the check that each vertex normal points away from the centroid. It must be false
    // for shapes such as the torus, whose inner wall faces the middle.
    bool convex;
    Vec3 size; // expected bounds size; zero to skip
};

// Expected sizes follow from the arguments. The torus spans 2 * (1 + 0.25) = 2.5 across and 2 *
// 0.25 = 0.5 in height, and the nut, 1 across its flats, is 2 / sqrt(3), about 1.155, across its
// corners.
const Case kClosed[] = {
    {"cube", [] { return cube(2); }, true, {2, 2, 2}},
    {"box",
     [] {
         return box({1, 2, 3});
     },
     true,
     {1, 2, 3}},
    {"sphere", [] { return sphere(0.5f, 24, 12); }, true, {1, 1, 1}},
    {"cylinder", [] { return cylinder(0.5f, 2, 32, true); }, true, {1, 2, 1}},
    {"capsule", [] { return capsule(0.5f, 2, 24); }, true, {1, 2, 1}},
    {"cone", [] { return cone(0.5f, 1, 32); }, true, {1, 1, 1}},
    {"roundedBox",
     [] {
         return roundedBox({2, 1, 1}, 0.2f, 4);
     },
     true,
     {2, 1, 1}},
    {"roundedBoxFullyRound",
     [] {
         // A radius of half the side leaves no flat faces, so the strips between the corners
         // shrink to nothing. The maker must not emit them as zero-width triangles.
         return roundedBox({1, 1, 1}, 0.5f, 4);
     },
     true,
     {1, 1, 1}},
    {"torus", [] { return torus(1, 0.25f, 32, 16); }, false, {2.5f, 0.5f, 2.5f}},
    {"skittle", [] { return lathe(skittleProfile(), 32); }, false, {}},
    {"bottle", [] { return lathe(bottleProfile(), 24); }, false, {}},
    {"openProfileCapped",
     [] {
         // Neither end of this profile touches the axis, so the mesh is closed only if lathe adds
         // a disc at both ends.
         return lathe({{0.3f, 0}, {0.5f, 1}}, 16);
     },
     true,
     {1, 1, 1}},
    {"star", [] { return extrude(starOutline(5, 0.4f, 1), 0.2f); }, false, {}},
    {"heart", [] { return extrude(heartOutline(1), 0.3f); }, false, {}},
    {"flowerBevel", [] { return extrude(flowerOutline(6, 0.6f, 1), 0.2f, {.bevel = 0.03f}); }, false, {}},
    {"roundRectBevel",
     [] { return extrude(roundedRectOutline(2, 1, 0.3f), 0.2f, {.bevel = 0.04f}); },
     true,
     {2, 1, 0.2f}},
    {"flower", [] { return extrude(flowerOutline(6, 0.5f, 1), 0.2f); }, false, {}},
    {"blob", [] { return extrude(blobOutline(), 0.1f, {.bevel = 0.02f}); }, false, {}},
    {"hexNut", [] { return hexNut(1, 0.3f, 0.4f); }, false, {2 / std::sqrt(3.0f), 0.4f, 1}},
};

class ClosedMesh : public ::testing::TestWithParam<Case> {};

TEST_P(ClosedMesh, IsClosedWoundOutwardsAndBounded) {
    MeshPtr m = GetParam().make();
    // These are assertions that stop the test, because the code below indexes normals by vertex
    // and reads the first position.
    ASSERT_GT(m->triangles().size(), 0u);
    ASSERT_EQ(m->normals.size(), m->positions.size());
    ASSERT_EQ(m->uvs.size(), m->positions.size());
    EXPECT_TRUE(closedAndConsistent(*m));
    EXPECT_TRUE(windingMatchesNormals(*m));
    // Enclosed volume by the divergence theorem: positive means the faces point outwards.
    double volume = 0;
    const auto& t = m->triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        Vec3 a = m->positions[t[i]], b = m->positions[t[i + 1]], c = m->positions[t[i + 2]];
        // Signed volume of the tetrahedron from the origin to the triangle. Parts outside the
        // solid cancel between near and far faces, so the sum is the true volume wherever the
        // origin lies: 8 for the cube of side 2.
        volume += Vec3::dot(a, Vec3::cross(b, c)) / 6.0;
    }
    EXPECT_GT(volume, 0) << "faces point inwards";
    if (GetParam().convex) {
        Vec3 c = centroid(*m);
        for (size_t i = 0; i < m->positions.size(); ++i)
            ASSERT_GT(Vec3::dot(m->normals[i], m->positions[i] - c), 0) << "vertex " << i;
    }
    Vec3 lo = m->positions[0], hi = lo;
    for (Vec3 p : m->positions)
        lo = Vec3::min(lo, p), hi = Vec3::max(hi, p);
    // Compares the stored bounds with the vertices themselves, so a maker that changes positions
    // without refreshing its bounds is caught.
    EXPECT_NEAR(m->bounds().min().x, lo.x, 1e-5f);
    EXPECT_NEAR(m->bounds().max().y, hi.y, 1e-5f);
    Vec3 want = GetParam().size;
    if (want.sqrLength() > 0) {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(m->bounds().size()[k], want[k], 1e-4f) << "axis " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Makers, ClosedMesh, ::testing::ValuesIn(kClosed),
                         [](const auto& info) { return std::string(info.param.name); });

// The documented rule: front faces are clockwise on screen for a camera
// looking along +z; quad() faces that camera.
TEST(Winding, QuadIsClockwiseOnScreenForCameraLookingForward) {
    MeshPtr q = quad(1, 1);
    // The camera stands at z = -5 and looks towards +z, so it sees the side whose normal is -z.
    Mat4 vp = Mat4::perspective(60, 1, 0.1f, 100) * Mat4::view({0, 0, -5}, Quat::identity());
    const auto& t = q->triangles();
    ASSERT_EQ(t.size(), 6u);
    for (size_t i = 0; i < t.size(); i += 3) {
        Vec3 a = vp.multiplyPoint(q->positions[t[i]]), b = vp.multiplyPoint(q->positions[t[i + 1]]),
             c = vp.multiplyPoint(q->positions[t[i + 2]]);
        // Twice the signed area on screen, with y pointing up. Counter-clockwise gives a positive
        // value, so a clockwise front face must be negative.
        float area2 = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        EXPECT_LT(area2, 0) << "triangle " << i / 3 << " is not clockwise on screen";
    }
    for (Vec3 n : q->normals)
        EXPECT_EQ(n, Vec3(0, 0, -1));
    EXPECT_TRUE(windingMatchesNormals(*q));
}

TEST(Winding, PlaneFacesUpAndComputedNormalsAgree) {
    MeshPtr p = plane(2, 3, 4);
    // Four cells along each side, two triangles a cell and three indices a triangle: 96.
    EXPECT_EQ(p->triangles().size(), 4u * 4u * 6u);
    EXPECT_TRUE(windingMatchesNormals(*p));
    EXPECT_NEAR(p->bounds().size().x, 2, 1e-5f);
    EXPECT_NEAR(p->bounds().size().z, 3, 1e-5f);
    for (Vec3 n : p->normals)
        EXPECT_EQ(n, Vec3::up());
    // Normals rebuilt from the winding alone point the same way as the makers'.
    Mesh copy = *sphere(1, 16, 8);
    // Works in place, hence the copy. On a sphere of radius 1 around the origin the position is
    // itself the exact normal, so the dot product measures the error; 0.9 allows about 25 degrees
    // for the coarse facets.
    computeNormals(copy);
    for (size_t i = 0; i < copy.positions.size(); ++i)
        EXPECT_GT(Vec3::dot(copy.normals[i], copy.positions[i]), 0.9f) << i;
}

TEST(Lathe, SmoothProfileKeepsItsHeightAndRadiusAndSmoothNormals) {
    Profile prof = skittleProfile();
    float rMax = 0, yMax = 0;
    for (Vec2 p : prof)
        rMax = std::max(rMax, p.x), yMax = std::max(yMax, p.y);
    EXPECT_NEAR(yMax, 0.381f, 1e-4f);
    // The tolerance is wider than for the height because the curve may bulge a little past its
    // widest control.
    EXPECT_NEAR(rMax, 0.0605f, 0.002f);
    MeshPtr m = lathe(prof, 48);
    EXPECT_NEAR(m->bounds().min().y, 0, 1e-5f);
    EXPECT_NEAR(m->bounds().max().y, yMax, 1e-5f);
    EXPECT_NEAR(m->bounds().extents.x, rMax, 1e-4f);
    EXPECT_NEAR(m->bounds().extents.z, rMax, 1e-3f);
    // Along the smooth belly, neighbouring rings' normals turn gently.
    int belly = 0;
    for (size_t i = 0; i < m->positions.size(); ++i) {
        Vec3 p = m->positions[i];
        if (p.y > 0.05f && p.y < 0.35f) {
            // Only the direction around the axis is compared. The normal's y part changes with the
            // slope of the side, so it is dropped from both vectors.
            Vec3 radial = Vec3{p.x, 0, p.z}.normalized();
            EXPECT_GT(Vec3::dot(Vec3{m->normals[i].x, 0, m->normals[i].z}.normalized(), radial), 0.99f);
            ++belly;
        }
    }
    // Guards against a height band that matches no vertices and so checks nothing.
    EXPECT_GT(belly, 100);
    // The flat base keeps a crease: its vertices point straight down.
    for (size_t i = 0; i < m->positions.size(); ++i)
        if (std::fabs(m->positions[i].y) < 1e-6f &&
            Vec3{m->positions[i].x, 0, m->positions[i].z}.length() < 0.02f) {
            // The 0.02 limit stays inside the base's rim at 0.026, where duplicated vertices also
            // carry the side's normal.
            EXPECT_LT(m->normals[i].y, -0.99f);
        }
}

TEST(Lathe, VByHeightFollowsYAndReversedProfileGivesTheSameSolid) {
    MeshPtr m = lathe(bottleProfile(), 16, {.vByHeight = true});
    // The bottle is 0.3 tall and starts at 0, so a vertex at height 0.15 must get v = 0.5, however
    // the profile points are spaced.
    for (size_t i = 0; i < m->positions.size(); ++i)
        EXPECT_NEAR(m->uvs[i].y, m->positions[i].y / 0.3f, 1e-4f);
    Profile rev = bottleProfile();
    // The profile now runs from top to bottom, which would turn every face inwards unless lathe
    // corrected the direction.
    std::reverse(rev.begin(), rev.end());
    MeshPtr r = lathe(rev, 16);
    EXPECT_TRUE(closedAndConsistent(*r));
    EXPECT_TRUE(windingMatchesNormals(*r));
}

TEST(Extrude, StarCapsHaveTheOutlinesAreaAndDepth) {
    const float inner = 0.4f, outer = 1.0f, depth = 0.25f;
    // The star splits into ten triangles from its centre, each with sides 0.4 and 1 around an
    // angle of pi / 5. Ten times 0.5 * 0.4 * 1 * 0.588 gives about 1.176.
    const float area = 5 * inner * outer * std::sin(kPi / 5);
    MeshPtr m = extrude(starOutline(5, inner, outer), depth);
    float front = 0, back = 0;
    const auto& t = m->triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        Vec3 n = faceNormal(m->positions[t[i]], m->positions[t[i + 1]], m->positions[t[i + 2]]);
        // The side walls have normals with z near 0, so these limits pick out the two caps alone;
        // the front cap faces -z.
        if (n.z < -0.999f) front += triArea(*m, i);
        if (n.z > 0.999f) back += triArea(*m, i);
    }
    EXPECT_NEAR(front, area, area * 0.005f);
    EXPECT_NEAR(back, area, area * 0.005f);
    EXPECT_NEAR(m->bounds().size().z, depth, 1e-5f);
    EXPECT_NEAR(m->bounds().max().y, outer, 1e-5f);
    // A bevel shrinks the flat face but keeps the overall size.
    MeshPtr b = extrude(starOutline(5, inner, outer), depth, {.bevel = 0.03f});
    EXPECT_NEAR(b->bounds().max().y, outer, 1e-5f);
    EXPECT_NEAR(b->bounds().size().z, depth, 1e-5f);
}

TEST(Extrude, HexNutHasAHole) {
    MeshPtr m = hexNut(1, 0.3f, 0.4f);
    // No vertex lies inside the hole, and the hole's wall faces the axis.
    int wall = 0;
    for (size_t i = 0; i < m->positions.size(); ++i) {
        Vec3 p = m->positions[i];
        float r = Vec2{p.x, p.z}.length();
        EXPECT_GT(r, 0.3f - 1e-4f);
        // The flat faces also have vertices on the hole's edge, but their normals point along y.
        // The second condition leaves those out.
        if (r < 0.3f + 1e-4f && std::fabs(m->normals[i].y) < 0.1f) {
            EXPECT_LT(Vec3::dot(m->normals[i], Vec3{p.x, 0, p.z}), 0);
            ++wall;
        }
    }
    EXPECT_GT(wall, 30);
}

TEST(Combine, MergesTransformsAndKeepsWindingUnderMirroring) {
    MeshPtr a = cube(1), b = cube(1);
    // Only the first cube gets colours, so combine has to fill in white for the second.
    setColor(*a, Color::red());
    // A scale of -1 turns the triangles inside out, so combine must reverse their order as well as
    // move the points. The null entry must add nothing. The cubes end up at 1.5 to 2.5 and -0.5 to
    // 0.5 along x, so they share no edges that would upset the closure check.
    MeshPtr m =
        combine({{a, Mat4::translate({2, 0, 0})}, {b, Mat4::scale({-1, 1, 1})}, {nullptr, Mat4::identity()}});
    EXPECT_EQ(m->vertexCount(), a->vertexCount() * 2);
    ASSERT_EQ(m->colors.size(), m->vertexCount());
    EXPECT_EQ(m->colors.front(), Color::red());
    EXPECT_EQ(m->colors.back(), Color::white());
    EXPECT_TRUE(closedAndConsistent(*m));
    EXPECT_TRUE(windingMatchesNormals(*m));
    EXPECT_NEAR(m->bounds().min().x, -0.5f, 1e-5f);
    EXPECT_NEAR(m->bounds().max().x, 2.5f, 1e-5f);
}

TEST(Colour, BandPaintsOnlyTheHeights) {
    MeshPtr m = cylinder(0.5f, 2, 8, false);
    // The band's lower limit is 0.5 while the check splits at 0. Both agree because this cylinder
    // has no vertices between those heights.
    setColorBand(*m, 0.5f, 2.0f, Color::red());
    for (size_t i = 0; i < m->vertexCount(); ++i)
        EXPECT_EQ(m->colors[i], m->positions[i].y > 0 ? Color::red() : Color::white());
}

} // namespace
