/*
 * Checks the soft vertex, the two deformable bodies and the touch handler, first with bare
 * SoftVertex values and hand-computed numbers, then in whole scenes run by a TestEngine. In the
 * scene tests the first step comes before any body is read, because meshes, vertices and joints
 * are looked at only after it. A press or a collision changes vertex velocities, later steps turn
 * these into offsets, and the offsets are written into the mesh that is drawn. The tests therefore
 * measure distance from the rest shape, both just after a disturbance and again some seconds
 * later.
 */
#include "engine/content/mesh_makers.h"
#include "engine/core/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/selectable.h"
#include "softbodies/jelly_body.h"
#include "softbodies/soft_body.h"
#include "softbodies/soft_scenes.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace fb::Softbodies {
namespace {

// The order of the calls matters: the pull uses the offset made by the move, and the damping
// scales the velocity after the pull. With these numbers the offset is 0.04, the pull takes 0.04 *
// 50 * 0.02 = 0.04 off the speed, and 1.96 * 0.8 leaves 1.568.
TEST(SoftVertex, IntegratesMoveThenPullThenSettle) {
    SoftVertex v(3, {1, 0, 0});
    v._velocity = {2, 0, 0};
    const float dt = 0.02f;
    v.UpdateVertex(dt);       // 1 + 2 * 0.02
    v.UpdateVelocity(50, dt); // pulled by the displacement just made
    v.Settle(10, dt);         // kept by 0.8
    EXPECT_FLOAT_EQ(v.vertexPosition().x, 1.04f);
    EXPECT_FLOAT_EQ(v._velocity.x, (2.0f - 0.04f * 50 * dt) * 0.8f);

    v.Settle(1.01f / dt, dt); // dt * stiffness > 1: the vertex stops dead
    EXPECT_EQ(v._velocity, Vec3{});
    v._velocity = {1, 1, 1};
    // A plain factor of 1 - dt * stiffness would be -1 here and send the vertex back at full
    // speed, so the factor has to stop at zero.
    v.Settle(2.0f / dt, dt);
    EXPECT_EQ(v._velocity, Vec3{});
}

// The full push is 10 * 0.1 = 1. The expected values fit 1 / (1 + (2d)^2): almost 1 at the point
// itself, 1/2 at distance 0.5 and 1/5 at distance 1.
TEST(SoftVertex, PressurePushesAwayAndFallsOffWithDistance) {
    const float dt = 0.1f;
    struct Case {
        Vec3 at;
        float push; // of a pressure of 10 over 0.1 s
    };
    for (Case c : {Case{{0.0001f, 0, 0}, 1.0f}, Case{{0.5f, 0, 0}, 0.5f}, Case{{0, 1, 0}, 0.2f}}) {
        SoftVertex v(0, c.at);
        v.ApplyPressure({0, 0, 0}, 10, dt);
        EXPECT_NEAR(v._velocity.length(), c.push, 1e-4f);
        EXPECT_NEAR(Vec3::dot(v._velocity.normalized(), c.at.normalized()), 1.0f, 1e-5f);
    }
    // A vertex exactly at the pressure point has no direction to be pushed in. Its velocity must
    // stay exactly zero, which also rules out a NaN from normalizing a zero vector.
    SoftVertex atPoint(0, {0.3f, 0.2f, 0});
    atPoint.ApplyPressure({0.3f, 0.2f, 0}, 10, dt);
    EXPECT_EQ(atPoint._velocity, Vec3{});
}

// A soft ball on its own in front of a camera.
void softBall(Scene& scene) {
    auto& cam = scene.createObject("Main Camera");
    cam.setTag(kMainCameraTag);
    cam.add<Camera>();
    cam.transform().setPosition({0, 0, -6});
    auto& ball = scene.createObject("Ball");
    ball.add<MeshRenderer>().mesh = content::sphere(1.0f, 24, 12);
    ball.add<SphereCollider>().radius = 1.0f;
    auto& soft = ball.add<Softbody>();
    soft.bounciness = 40;
    soft.stiffness = 5;
    soft.Money = &ball;
    auto& touch = scene.createObject("Touch").add<CameraTouch>();
    touch.pressure = 20;
    // The hint starts active, so the tests can tell a press that reached the ball from one that
    // did not by whether it has been hidden.
    auto hint = &scene.createObject("Hint");
    touch.Text = hint;
    // The name given here is what the tests search for: an object called "Squelch" exists only
    // after a press has spawned the template.
    touch.PlayTemplate = {"Squelch", [](SceneObject& o) { o.add<AudioSource>().playOnAwake = false; }};
    auto& wall = scene.createObject("Wall"); // something a ray can hit that is not soft
    wall.transform().setPosition({0, 0, 4});
    wall.add<BoxCollider>().size = {40, 40, 0.2f};
}

// Largest distance of a vertex from its rest position, in the body's local units; exactly 0 while
// nothing has moved.
float largestOffset(const Softbody& s) {
    float most = 0;
    for (const SoftVertex& v : s._softVertices)
        most = std::max(most, (v.vertexPosition() - v._initialVertexPosition).length());
    return most;
}

TEST(Softbody, APressDeformsTheMeshAndItSettlesBackToRest) {
    test::TestEngine t(softBall);
    t.step();
    auto* soft = t.engine().scenes().findComponent<Softbody>();
    auto* touch = t.engine().scenes().findComponent<CameraTouch>();
    auto* renderer = soft->get<MeshRenderer>();
    ASSERT_NE(soft->_originalMesh, nullptr);
    EXPECT_EQ(renderer->mesh, soft->_originalMesh); // its own copy
    // Kept to show later that deforming writes into the same buffer; a reallocated array would
    // change this address.
    const Vec3* positions = renderer->mesh->positions.data();

    // The camera looks along +z from (0, 0, -6), so the ray through the middle of the screen meets
    // the ball at the origin before the wall at z 4.
    const Vec2 centre{t.engine().screen().width * 0.5f, t.engine().screen().height * 0.5f};
    t.press(centre);
    t.advance(0.3f);
    EXPECT_GT(largestOffset(*soft), 0.05f);
    // The drawn mesh follows the vertices, in place.
    const SoftVertex& v = soft->_softVertices[5];
    EXPECT_EQ(renderer->mesh->positions[5], v.vertexPosition());
    EXPECT_EQ(renderer->mesh->positions.data(), positions);
    EXPECT_NEAR(renderer->mesh->normals[5].length(), 1.0f, 1e-4f);
    EXPECT_FALSE(touch->Text->activeSelf());
    EXPECT_NE(t.engine().scenes().find("Squelch"), nullptr);

    t.release(centre);
    t.advance(4.0f);
    EXPECT_LT(largestOffset(*soft), 0.002f);
}

TEST(Softbody, APressOnSomethingElseDoesNothing) {
    test::TestEngine t(softBall);
    t.step();
    auto* soft = t.engine().scenes().findComponent<Softbody>();
    t.press({5, 5}); // the corner: the wall behind, not the ball
    t.advance(0.3f);
    EXPECT_EQ(largestOffset(*soft), 0.0f);
    EXPECT_TRUE(t.engine().scenes().findComponent<CameraTouch>()->Text->activeSelf());
    EXPECT_EQ(t.engine().scenes().find("Squelch"), nullptr);
}

TEST(Softbody, EachContactPointPressesOnce) {
    test::TestEngine t(softBall);
    t.step();
    auto* soft = t.engine().scenes().findComponent<Softbody>();
    // The reference push. The contact below has a relative speed of 2, so each of its points
    // should press with 2 * onCollisionForce, the same as this call.
    soft->ApplyPressure({0, 0, -1}, 2 * soft->onCollisionForce);
    const Vec3 single = soft->_softVertices[40]._velocity;
    // With a zero reference the comparison at the end would hold even if contacts did nothing.
    ASSERT_GT(single.length(), 0.0f);
    // Clears the reference push so that only the contact's presses are measured. No step runs in
    // between, so the vertices keep their places and the distances stay equal.
    for (SoftVertex& v : soft->_softVertices)
        v._velocity = {};

    Contact c;
    c.pointCount = 3;
    c.relativeVelocity = {0, 0, 2};
    // Three identical points make the expected sum simple: three times the single push.
    for (int i = 0; i < 3; ++i)
        c.points[i].point = {0, 0, -1};
    soft->onContactBegin(c);
    EXPECT_NEAR((soft->_softVertices[40]._velocity - single * 3).length(), 0.0f, 1e-5f);
}

TEST(CameraTouch, TheChosenVariantStaysGreyedOut) {
    test::TestEngine t(buildSquishy);
    t.step();
    auto* touch = t.engine().scenes().findComponent<CameraTouch>();
    ASSERT_EQ(touch->Btns.size(), 4u);
    // The second round picks the same variant again, which must leave its button disabled rather
    // than toggle it back.
    for (int twice = 0; twice < 2; ++twice) {
        touch->GunNoFunction(2);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(touch->Btns[size_t(i)]->interactable, i != 2);
    }
}

TEST(Jellybody, SplitCubeCornersShareOneJellyVertexEach) {
    struct Case {
        bool onTriangles;
        int vertexSprings;
    };
    // A 24-vertex cube: 8 corners. All pairs: 8 x 7. Triangles: each face's two
    // triangles join 5 ordered pairs, and the reversed pairs of neighbouring
    // faces add their own.
    for (Case c : {Case{false, 56}}) {
        test::TestEngine t([&](Scene& scene) {
            auto& cube = scene.createObject("Jelly");
            cube.add<MeshRenderer>().mesh = content::cube(1.0f);
            // A kinematic core is not moved by the springs' pull, so the cube stays in place.
            cube.add<RigidBody>().isKinematic = true;
            auto& j = cube.add<Jellybody>();
            j._springsOnTriangles = c.onTriangles;
            j._jellyVertex = {"V", [](SceneObject& v) {
                                  auto& rb = v.add<RigidBody>();
                                  rb.useGravity = false;
                              }};
        });
        t.step();
        auto* jelly = t.engine().scenes().findComponent<Jellybody>();
        EXPECT_EQ(jelly->_vCount, 24);
        EXPECT_EQ(jelly->_distinctVCount, 8);
        EXPECT_EQ(jelly->vertexSpringCount(), c.vertexSprings);
        EXPECT_EQ(jelly->coreSpringCount(), 8);
        int joints = 0;
        for (const auto& v : jelly->_jellyVertices) {
            std::vector<SpringJoint*> springs;
            v->getAll(springs);
            joints += int(springs.size());
        }
        // Both kinds of spring sit on the jelly vertices: 56 between vertices plus 8 to the core
        // make 64 joints.
        EXPECT_EQ(joints, c.vertexSprings + 8);
        // Three faces meet at a corner and each brings its own mesh vertex, so 8 groups of 3
        // account for all 24.
        for (const auto& [k, ids] : jelly->_jellyVertexToMeshVertex)
            EXPECT_EQ(ids.size(), 3u);
    }
}

TEST(Jellybody, AKickWobblesTheMeshAndTheCopiesOfACornerMoveTogether) {
    test::TestEngine t(buildJelly);
    t.step();
    auto* jelly = t.engine().scenes().findComponent<Jellybody>();
    ASSERT_GT(jelly->_distinctVCount, 0);
    const Mesh& mesh = *jelly->_originalMesh;
    // A copy, because the mesh behind the reference above is deformed in place.
    const std::vector<Vec3> rest = mesh.positions;
    auto* vertex = jelly->_jellyVertices[0]->get<RigidBody>();
    vertex->addForce({0, 0, -40}, ForceMode::Force);
    t.advance(0.1f);
    float most = 0;
    for (size_t i = 0; i < rest.size(); ++i)
        most = std::max(most, (mesh.positions[i] - rest[i]).length());
    EXPECT_GT(most, 0.02f);
    // Exact equality is intended: the copies of a corner take their position from one jelly
    // vertex, and the smallest difference would open a seam between faces.
    for (const auto& [k, ids] : jelly->_jellyVertexToMeshVertex)
        for (int i : ids)
            EXPECT_EQ(mesh.positions[size_t(i)], mesh.positions[size_t(ids.front())]);
    t.advance(4.0f); // settled
    most = 0;
    for (size_t i = 0; i < rest.size(); ++i)
        most = std::max(most, (mesh.positions[i] - rest[i]).length());
    EXPECT_LT(most, 0.002f);
}

} // namespace
} // namespace fb::Softbodies
