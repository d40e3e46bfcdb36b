/*
 * Checks particle emission, lifetime, shapes, simulation space, billboards and seeding by running
 * a ParticleSystem inside a TestEngine. Tests configure a system, then either call play() and
 * advance engine time, or call emit() to create particles at once, and inspect the particle list
 * or the billboard mesh. The fixed frame time lets them predict on which frame a burst fires or a
 * particle dies.
 */
#include "engine/fx/fx_system.h"
#include "engine/fx/particle_system.h"

#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

using test::TestEngine;

struct ParticleTest : ::testing::Test {
    // 1/64 s is exact in binary floating point, so sums of frames hit times such as 0.5 without
    // rounding, and the tests can expect an event on one particular frame.
    ParticleTest() : t([](Scene& s) { s.createObject("Fx"); }) { t.setFrameTime(1.0f / 64.0f); }
    // Returns a system that emits nothing by itself. The 10 s lifetime outlasts these tests, so
    // counts change only through what a test sets up.
    ParticleSystem& make() {
        auto& ps = t.find("Fx")->add<ParticleSystem>();
        ps.playOnAwake = false;
        ps.rateOverTime = 0;
        ps.startLifetime = 10;
        return ps;
    }
    TestEngine t;
};

TEST_F(ParticleTest, BurstEmitsItsCountAndParticlesDieAfterTheirLifetime) {
    auto& ps = make();
    ps.looping = false;
    ps.duration = 1;
    ps.startLifetime = 0.5f;
    ps.bursts = {{0, 20}};
    ps.play();
    t.step();
    EXPECT_EQ(ps.particleCount(), 20);
    t.advance(30.0f / 64); // 31 frames: age 0.484
    EXPECT_EQ(ps.particleCount(), 20);
    t.step(); // age 0.5
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isPlaying()); // the duration is not over yet
    // Together with the 32 frames so far this reaches the duration of 1 s, and a system that
    // doesn't loop stops there.
    t.advance(0.5f);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleTest, RateOverOneSecondAndTheMaxParticlesCap) {
    auto& ps = make();
    ps.rateOverTime = 50;
    ps.play();
    t.advance(1);
    // The tolerance of one allows for a particle that falls due right at the end of the second.
    EXPECT_NEAR(ps.particleCount(), 50, 1);
    auto& capped = t.scene().createObject("Capped").add<ParticleSystem>();
    capped.rateOverTime = 1000;
    capped.maxParticles = 30;
    capped.startLifetime = 10;
    capped.play();
    t.advance(1);
    EXPECT_EQ(capped.particleCount(), 30);
}

TEST_F(ParticleTest, LoopingRepeatsBurstsEveryDuration) {
    auto& ps = make();
    ps.duration = 0.5f;
    // The second burst gives time, count, cycles and interval: singles at 0.25, 0.3125 and 0.375
    // s. Each loop therefore emits 8, so two loops make 16. The third loop's opening burst of 5
    // comes only with the next frame, giving 21.
    ps.bursts = {{0, 5}, {0.25f, 1, 3, 0.0625f}}; // 5 at the start, then 3 singles
    ps.play();
    t.advance(1);
    EXPECT_EQ(ps.particleCount(), 16);
    t.step();
    EXPECT_EQ(ps.particleCount(), 21);
}

TEST_F(ParticleTest, StopPlayOnAwakeAndDisabling) {
    auto& ps = make();
    ps.rateOverTime = 64;
    ps.play();
    t.advance(0.5f);
    const int n = ps.particleCount();
    ps.stop();
    EXPECT_FALSE(ps.isPlaying());
    t.advance(0.5f);
    EXPECT_EQ(ps.particleCount(), n); // live ones go on, none are added
    ps.stop(true);
    EXPECT_EQ(ps.particleCount(), 0);

    auto& o = t.scene().createObject("Auto");
    auto& awake = o.add<ParticleSystem>(); // playOnAwake by default
    EXPECT_TRUE(awake.isPlaying());
    t.advance(0.5f);
    EXPECT_GT(awake.particleCount(), 0);
    // Deactivating the object drops its live particles as well as stopping it, unlike a plain
    // stop(). Activating it again starts playback without a call to play().
    o.setActive(false);
    EXPECT_EQ(awake.particleCount(), 0);
    EXPECT_FALSE(awake.isPlaying());
    o.setActive(true);
    EXPECT_TRUE(awake.isPlaying());
}

TEST_F(ParticleTest, ShapesEmitWhereAndWhitherTheySay) {
    struct Case {
        EmitShape shape;
        bool (*ok)(const Particle&);
    } cases[] = {
        {EmitShape::Sphere, [](const Particle& p) { return p.position.length() <= 2.001f; }},
        {EmitShape::Hemisphere, [](const Particle& p) { return p.position.z >= 0 && p.velocity.z >= 0; }},
        {EmitShape::Cone,
         [](const Particle& p) { return Vec3::angle(p.velocity, Vec3::forward()) <= 30.01f; }},
        {EmitShape::Box,
         [](const Particle& p) { return std::fabs(p.position.x) <= 1.5f && p.velocity.z > 0; }},
        {EmitShape::Circle, [](const Particle& p) { return p.position.z == 0 && p.velocity.z == 0; }},
    };
    auto& ps = make();
    ps.shape.radius = 2;
    ps.shape.angle = 30;
    ps.shape.boxSize = {3, 3, 3};
    // Several predicates test the velocity, so the particles need a non-zero speed to have a
    // direction.
    ps.startSpeed = 1;
    for (auto& c : cases) {
        ps.clear();
        ps.shape.type = c.shape;
        // No frame runs between emit() and the checks, so the positions are still those of
        // emission.
        ps.emit(200);
        ASSERT_EQ(ps.particleCount(), 200);
        for (auto& p : ps.particles())
            ASSERT_TRUE(c.ok(p)) << int(c.shape);
    }
}

TEST_F(ParticleTest, LocalParticlesFollowTheObjectAndWorldParticlesStay) {
    auto& local = make();
    local.startSpeed = 0;
    auto& world = t.scene().createObject("World").add<ParticleSystem>();
    world.playOnAwake = false;
    world.startSpeed = 0;
    world.simulationSpace = SimulationSpace::World;
    // A point shape with zero speed leaves the transform as the only influence on position. Both
    // particles are emitted at the origin before the objects move to x = 5.
    local.shape.type = world.shape.type = EmitShape::Point;
    local.emit(1);
    world.emit(1);
    local.transform().setPosition({5, 0, 0});
    world.transform().setPosition({5, 0, 0});
    t.step();
    Mesh m;
    auto centre = [&](ParticleSystem& ps) {
        ps.fillBillboards(m, {0, 0, -10}, Quat::identity());
        // Corners 0 and 2 are diagonal, so their midpoint is the centre of the quad.
        return (m.positions[0] + m.positions[2]) * 0.5f;
    };
    EXPECT_NEAR(centre(local).x, 5.0f, 1e-5f);
    EXPECT_NEAR(centre(world).x, 0.0f, 1e-5f);
}

TEST_F(ParticleTest, BillboardsFaceTheCameraAndShrinkOverLifetime) {
    auto& ps = make();
    ps.startSpeed = 0;
    ps.startSize = 2;
    ps.startLifetime = 1;
    // Keys pair a fraction of the lifetime with a factor. After 0.5 s of a 1 s life the factor is
    // 0.5, so size 2 becomes 1 and the alpha is halfway from 1 to 0.
    ps.sizeOverLifetime = {{0, 1}, {1, 0}};
    ps.colorOverLifetime = {{0, Color::white()}, {1, Color::clear()}};
    ps.emit(3);
    t.advance(0.5f);
    Mesh m;
    const Quat cam = Quat::euler(0, 90, 0); // looking along +x
    ps.fillBillboards(m, {-10, 0, 0}, cam);
    // Three quads: 4 corners each make 12 positions, and two triangles each make 18 indices.
    ASSERT_EQ(m.positions.size(), 12u);
    ASSERT_EQ(m.triangles().size(), 18u);
    const Vec3 e1 = m.positions[1] - m.positions[0], e2 = m.positions[3] - m.positions[0];
    EXPECT_NEAR(e1.length(), 1.0f, 1e-4f); // half the start size at half the lifetime
    // The quad's normal must be parallel to the view direction; the absolute value accepts either
    // winding.
    EXPECT_NEAR(std::fabs(Vec3::dot(Vec3::cross(e1, e2).normalized(), cam * Vec3::forward())), 1.0f, 1e-4f);
    EXPECT_NEAR(m.colors[0].a, 0.5f, 1e-4f);
}

TEST_F(ParticleTest, ASeedRepeatsTheSameParticles) {
    auto& a = make();
    auto& b = t.scene().createObject("B").add<ParticleSystem>();
    for (auto* ps : {&a, &b}) {
        ps->playOnAwake = false;
        // The seed is set before play(), so both systems draw their random speeds and sphere
        // directions from the same start.
        ps->randomSeed = 7;
        ps->startSpeed = {1, 4};
        ps->shape.type = EmitShape::Sphere;
        ps->bursts = {{0, 10}};
        ps->play();
    }
    t.step();
    ASSERT_EQ(a.particleCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.particles()[size_t(i)].velocity, b.particles()[size_t(i)].velocity);
}

} // namespace
} // namespace fb
