/*
 * Simulates and draws leaves in whole batches, and supplies the components that move and animate
 * the object scattering them. GPUInstancing fills parallel lists of matrices, velocities and
 * colours at start; each frame it updates the head's speed, steps the leaves and then draws the
 * batches. Both leaf variants run the same rules and differ in how they tumble and in a drift. The
 * components that measure motion keep their own VelocityUtil, which has to be updated before its
 * speed or motion is read.
 */
#include "effects/leaves.h"

#include "effects/parallel_for.h"

#include "app/look.h"
#include "engine/anim/animator.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/facilities/joystick.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "toys/kit/stage.h"
#include "util/matrix_helper.h"

#include <cmath>
#include <numbers>

namespace fb::effects {

Quat randomRotation(Random& rng) {
    // Shoemake's uniform unit quaternion from three uniform numbers.
    const float u1 = rng.value(), u2 = rng.value() * 2 * std::numbers::pi_v<float>,
                u3 = rng.value() * 2 * std::numbers::pi_v<float>;
    // The squares of a and b add up to 1, so the quaternion has unit length without being
    // normalised.
    const float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return Quat{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)};
}

namespace {

/// The rules both variants share; `tumble` turns q when the leaf is fast.
template <class Tumble> void step(Mat4& matrix, Vec3& v, const LeafStep& s, bool drift, Tumble&& tumble) {
    const MatrixHelper::Decomposed d = MatrixHelper::decompose(matrix);
    Vec3 p = d.translation;
    Quat q = d.rotation;
    const float dt = s.deltaTime;
    // v points against the motion, because the position is later changed by -v * dt. Gravity (0,
    // -9.81, 0) therefore raises v.y and the leaf sinks, and adding toHead below drives the leaf
    // away from the head.
    v -= s.gravity * dt;
    v -= v * dt;
    const Vec3 toHead = s.headPosition - p;
    const float dist = toHead.length();
    if (dist < s.radius && s.speed > 0.5f) {
        // The test above implies a radius above 0, so the division is defined. Halfway in, with
        // force 30, dt 1/60 and a speed of 1 or more, k is 0.5 * 30 / 60 = 0.25.
        const float k = (1 - dist / s.radius) * dt * s.force * std::min(s.speed, 1.0f);
        v.x += toHead.x * k;
        v.y += (toHead.y - s.upForce) * k;
        v.z += toHead.z * k;
    }
    tumble(q, v.length());
    if (p.y < s.groundHeight) {
        p.y = s.groundHeight;
        // Friction is an amount per step, not per second. A leaf slower than that stops instead of
        // reversing: 0.16 at friction 0.25 becomes 0.
        v = Vec3::moveTowards(v, Vec3{}, s.friction);
    }
    if (drift) v += Vec3::one() * dt;
    p -= v * dt;
    matrix = Mat4::trs(p, q, d.scale);
}

} // namespace

void stepLeaf(Mat4& matrix, Vec3& v, const LeafStep& s, Random& rng) {
    step(matrix, v, s, false, [&](Quat& q, float speed) {
        if (speed > 5.0f) q = Quat::slerp(q, randomRotation(rng), 0.2f);
    });
}

Quat seededRotation(uint32_t seed) {
    // xorshift32 (a zero seed would stay zero: nudge it).
    uint32_t x = seed ? seed : 0x9E3779B9u;
    // x is captured by reference, so the three calls continue one sequence and give three
    // different angles.
    auto angle = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Dropping 8 bits leaves 24, which a float holds exactly; the largest value stays just
        // below 1.
        const float u = float(x >> 8) * (1.0f / 16777216.0f);                 // [0, 1)
        return (-360.0f + 720.0f * u) * (180.0f / std::numbers::pi_v<float>); // radians, in degrees
    };
    const float ax = angle(), ay = angle(), az = angle();
    return Quat::euler(ax, ay, az);
}

// Draws on no shared generator, so leaves can be stepped on several threads and in any order with
// the same result.
void stepLeafJob(Mat4& matrix, Vec3& v, const LeafStep& s, uint32_t seed) {
    step(matrix, v, s, true, [&](Quat& q, float speed) {
        if (speed > 1.0f) q = Quat::slerp(q, seededRotation(seed), 0.75f);
    });
}

// Defined here, where ParallelFor is a complete type, since the header only declares it and the
// unique_ptr must be able to delete it.
GPUInstancing::GPUInstancing() = default;
GPUInstancing::~GPUInstancing() = default;

void GPUInstancing::onStart() {
    if (SceneObject* h = head.get()) velocityUtil.emplace(h->transform());
    // Only whole batches are made, and always at least one: 10000 leaves give 9 + 1 = 10 batches,
    // or 10230 leaves.
    const int batches = (instanceCount < 0 ? 0 : instanceCount) / kLeafBatch + 1;
    Random& rng = engine().random();
    const std::array<Color, 5> autumn{Color::hex(0xE8542E), Color::hex(0xF2A71B), Color::hex(0xC7362B),
                                      Color::hex(0xF5C74A), Color::hex(0x9C4A1A)};
    matrices.clear();
    velocities.clear();
    colors.clear();
    for (int b = 0; b < batches; ++b) {
        auto& m = *matrices.emplace_back(std::make_unique<Batch>());
        // The same batch and leaf index must name the same leaf in all three lists.
        velocities.emplace_back(std::make_unique<Velocities>())->fill(Vec3{});
        auto& c = *colors.emplace_back(std::make_unique<std::array<Color, kLeafBatch>>());
        for (int i = 0; i < kLeafBatch; ++i) {
            const Vec3 p{rng.range(-positionRange.x, positionRange.x), spawnHeight,
                         rng.range(-positionRange.y, positionRange.y)};
            const Quat r = Quat::euler(0, float(rng.range(-360, 360)), 0);
            const float s = rng.range(scaleRange.x, scaleRange.y);
            m[size_t(i)] = Mat4::trs(p, r, {s, s, s});
            c[size_t(i)] = Color::lerp(autumn[size_t(rng.range(0, int(autumn.size())))], Color::white(),
                                       rng.range(0.0f, 0.25f));
        }
    }
}

LeafStep GPUInstancing::stepParameters(float dt) const {
    LeafStep s;
    s.force = force;
    s.upForce = upForce;
    s.radius = radius;
    // A speed of 0 keeps the push off, so a head assigned after onStart() moves no leaves.
    s.speed = velocityUtil ? velocityUtil->speed : 0;
    s.deltaTime = dt;
    s.groundHeight = groundHeight;
    s.friction = friction;
    s.gravity = gravity;
    if (SceneObject* h = head.get()) s.headPosition = h->transform().position();
    return s;
}

void GPUInstancing::physicsStep(float dt) {
    const LeafStep s = stepParameters(dt);
    if (useJobs) {
        if (!m_jobs) m_jobs = std::make_unique<ParallelFor>();
        // Each unit touches only its own leaves, so the batch is stepped in place.
        for (size_t b = 0; b < matrices.size(); ++b) {
            Batch& m = *matrices[b];
            Velocities& v = *velocities[b];
            const uint32_t baseSeed = uint32_t(b) + 1;
            // The body refers to m, v and s on this stack, so run() has to finish its units before
            // returning. Units of 64 split 1023 leaves into 15 full ones and one of 63.
            m_jobs->run(kLeafBatch, 64, [&](int begin, int end) {
                for (int i = begin; i < end; ++i)
                    stepLeafJob(m[size_t(i)], v[size_t(i)], s, uint32_t(i) + baseSeed);
            });
        }
        return;
    }
    Random& rng = engine().random();
    for (size_t b = 0; b < matrices.size(); ++b) {
        Batch& m = *matrices[b];
        Velocities& v = *velocities[b];
        for (int i = 0; i < kLeafBatch; ++i)
            stepLeaf(m[size_t(i)], v[size_t(i)], s, rng);
    }
}

void GPUInstancing::onFrame() {
    if (velocityUtil && head.get()) velocityUtil->update();
    physicsStep(engine().time().deltaTime());
    if (!mesh || !material) return;
    Renderer& r = Renderer::of(engine());
    for (size_t b = 0; b < matrices.size(); ++b) {
        DrawOptions o;
        o.castShadows = true;
        o.colors = *colors[b];
        r.drawMeshInstanced(mesh, material, *matrices[b], o);
    }
}

void Movement::onCreate() { joystick = Joystick::first(engine()); }

void Movement::onFrame() {
    Joystick* j = joystick.get();
    // Looks again while the reference is empty, so the joystick may be created after this
    // component.
    if (!j) j = (joystick = Joystick::first(engine())).get();
    if (!j) return;
    const float dt = engine().time().deltaTime();
    transform().translate(Vec3{j->Horizontal() * speed * dt, 0, j->Vertical() * speed * dt});
}

void AutoRotation::onStart() { velocityUtil.emplace(transform()); }

void AutoRotation::onFrame() {
    if (!velocityUtil) return;
    velocityUtil->update();
    const Vec3 m = velocityUtil->motion;
    // Without motion there is no direction to face, so the last heading is kept.
    if (m.sqrLength() < 1e-10f) return;
    transform().setRotation(Quat::slerp(transform().rotation(), Quat::lookRotation(m, Vec3::up()), speed));
}

void AutoAnimator::onStart() {
    velocityUtil.emplace(transform());
    if (!animator.get()) animator = object().getInChildren<Animator>();
}

void AutoAnimator::onFrame() {
    if (!velocityUtil) return;
    velocityUtil->update();
    const float speed = velocityUtil->speed;
    // Raising the maximum before dividing keeps the ratio at 1 or below: with maxSpeed 1, a speed
    // of 4 gives 1, and a later 2 gives 0.5.
    if (speed > maxSpeed) maxSpeed = speed;
    if (Animator* a = animator.get()) a->setFloat("Speed", maxSpeed > 0 ? speed / maxSpeed : 0);
}

} // namespace fb::effects
