/*
 * Emits particles from a timed emitter, moves them, and turns them into camera-facing quads. Each
 * simulate() call advances the emitter clock, lets emitDue() work out which rate and burst
 * particles fall into that slice of time, has spawn() create them, and then ages and moves the
 * pool. The pool is an unordered vector capped by maxParticles, where an expired entry is
 * overwritten by the last one. The control methods mostly set the flags and the clock that
 * simulate() consults, while fillBillboards() only reads the pool.
 */
#include "engine/fx/particle_system.h"

#include "engine/core/engine.h"
#include "engine/fx/fx_system.h"

#include <algorithm>
#include <cmath>

namespace fb {

// ---------------------------------------------------------------- curves
Color Gradient::evaluate(float t) const {
    if (keys.empty()) return Color::white();
    if (t <= keys.front().time) return keys.front().color;
    // The first key at or after t ends the segment, which works only while keys are sorted by
    // time. Two keys at the same time make a step: t at that time gives the first one's colour,
    // and later times blend from the second.
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            return Color::lerp(keys[i - 1].color, keys[i].color,
                               span > 0 ? (t - keys[i - 1].time) / span : 1.0f);
        }
    return keys.back().color;
}

float Curve::evaluate(float t) const {
    if (keys.empty()) return 1.0f;
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            // With keys {0, 1} and {1, 0}, t = 0.25 gives lerp(1, 0, 0.25) = 0.75. The span test
            // below keeps a zero-length segment from dividing by zero.
            const float span = keys[i].time - keys[i - 1].time;
            return lerp(keys[i - 1].value, keys[i].value, span > 0 ? (t - keys[i - 1].time) / span : 1.0f);
        }
    return keys.back().value;
}

Color ColorRange::pick(Random& r) const {
    switch (mode) {
    case Mode::Constant:
        // Draws nothing from r, so changing the mode also changes what a seeded system picks
        // afterwards.
        return a;
    case Mode::Between:
        return Color::lerp(a, b, r.value());
    case Mode::Gradient:
        return gradient.evaluate(r.value());
    }
    return a;
}

// ---------------------------------------------------------------- control
Random& ParticleSystem::rng() { return randomSeed ? m_random : engine().random(); }

void ParticleSystem::reserve() {
    if (maxParticles < 0) maxParticles = 0;
    // Capacity only grows here; lowering maxParticles keeps the memory and simply makes spawn()
    // refuse sooner.
    if (m_particles.capacity() < size_t(maxParticles)) m_particles.reserve(size_t(maxParticles));
}

void ParticleSystem::play() {
    if (m_paused) {
        m_paused = false;
        // Resuming mid-emission must not reach the reset below, or the clock and the carried
        // fraction would start over.
        if (m_playing && m_emitting) return;
    }
    if (m_playing && m_emitting) return;
    reserve();
    // Seeded once per component, so a second play() continues the random sequence instead of
    // repeating the first run.
    if (randomSeed && !m_seeded) {
        m_random.setSeed(randomSeed);
        m_seeded = true;
    }
    m_playing = true;
    m_emitting = true;
    // A negative clock is the start delay: emitDue() emits nothing until it passes zero.
    m_time = -std::max(0.0f, startDelay);
    m_rateCarry = 0;
    // Forgets the old position, so an object moved between two runs does not spread its first
    // particles along that jump.
    m_hasLastPos = false;
}

void ParticleSystem::stop(bool clearParticles) {
    m_playing = false;
    m_emitting = false;
    m_paused = false;
    if (clearParticles) clear();
}

// m_playing and m_emitting stay as they are, so isPlaying() remains true while simulate() returns
// early.
void ParticleSystem::pause() { m_paused = true; }
void ParticleSystem::clear() { m_particles.clear(); }

void ParticleSystem::emit(int count) {
    reserve();
    // Passing the same point as both path ends makes the spread offset in spawn() zero.
    const Vec3 p = transform().position();
    for (int i = 0; i < count; ++i)
        spawn(1.0f, p, p);
}

void ParticleSystem::onCreate() { reserve(); }

void ParticleSystem::onEnable() {
    FxSystem::of(engine()).add(this);
    if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
    // Looks the system up without creating it, and accepts that there may be none.
    if (auto* fx = engine().system<FxSystem>()) fx->remove(this);
    stop(true);
}

// ---------------------------------------------------------------- simulation
void ParticleSystem::spawn(float frac, Vec3 fromWorld, Vec3 toWorld) {
    // At the cap new particles are dropped; live ones are never replaced to make room.
    if (int(m_particles.size()) >= maxParticles) return;
    Random& r = rng();
    Vec3 pos, dir;
    switch (shape.type) {
    case EmitShape::Point:
        dir = r.onUnitSphere();
        break;
    case EmitShape::Sphere:
    case EmitShape::Hemisphere:
        pos = r.insideUnitSphere() * shape.radius;
        // Folding z upwards maps the lower half of the sphere onto the upper half, so no sample is
        // rejected.
        if (shape.type == EmitShape::Hemisphere) pos.z = std::fabs(pos.z);
        // A point almost at the centre has no usable outward direction, so a random one is taken.
        dir = pos.sqrLength() > 1e-8f ? pos.normalized() : r.onUnitSphere();
        if (shape.type == EmitShape::Hemisphere) dir.z = std::fabs(dir.z);
        break;
    case EmitShape::Cone: {
        const Vec2 c = r.insideUnitCircle();
        pos = Vec3(c.x * shape.radius, c.y * shape.radius, 0);
        // The spread grows from the axis at the centre to `angle` at the rim.
        const Vec2 d = shape.radius > 0 ? c : r.insideUnitCircle();
        // The sideways part is d times the sine, so at 25 degrees a rim point leans 25 degrees and
        // a point halfway out about 13. With a zero radius d is drawn separately, so a point-sized
        // cone still spreads.
        const float s = std::sin(shape.angle * kDeg2Rad), k = std::cos(shape.angle * kDeg2Rad);
        dir = Vec3(d.x * s, d.y * s, k).normalized();
        break;
    }
    case EmitShape::Box:
        pos = Vec3((r.value() - 0.5f) * shape.boxSize.x, (r.value() - 0.5f) * shape.boxSize.y,
                   (r.value() - 0.5f) * shape.boxSize.z);
        dir = Vec3::forward();
        break;
    case EmitShape::Circle: {
        const Vec2 c = r.insideUnitCircle();
        pos = Vec3(c.x * shape.radius, c.y * shape.radius, 0);
        const Vec2 d = c.sqrLength() > 1e-8f ? c.normalized() : r.insideUnitCircle().normalized();
        dir = Vec3(d.x, d.y, 0);
        break;
    }
    }
    if (shape.randomizeDirection > 0)
        dir = Vec3::lerp(dir, r.onUnitSphere(), shape.randomizeDirection).normalized();

    Particle p;
    const float speed = startSpeed.pick(r);
    if (simulationSpace == SimulationSpace::World) {
        const Transform& tr = transform();
        // Spread along the object's path during this frame.
        p.position = tr.transformPoint(pos) + (Vec3::lerp(fromWorld, toWorld, frac) - toWorld);
        // World particles take the object's orientation once, at birth; turning the object later
        // does not bend their path.
        p.velocity = tr.transformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    // The floor keeps age / lifetime in fillBillboards() from dividing by zero.
    p.lifetime = std::max(1e-4f, startLifetime.pick(r));
    p.startSize = startSize.pick(r);
    p.rotation = startRotation.pick(r);
    p.angularVelocity = angularVelocity.pick(r);
    // A random phase keeps confetti pieces from flipping in unison.
    p.flutter = r.range(0.0f, 2.0f * kPi);
    p.startColor = startColor.pick(r);
    m_particles.push_back(p);
}

void ParticleSystem::emitDue(float from, float to, Vec3 fromWorld, Vec3 toWorld) {
    // The floor guarantees that each wrap in the loop below uses up some time.
    const float dur = std::max(duration, 0.01f);
    if (to <= 0) return; // start delay
    float a = std::max(from, 0.0f), b = to;
    // Fraction of the frame at emitter time x, for spreading along the path.
    auto frac = [&](float x) { return to > from ? clamp01((x - from) / (to - from)) : 1.0f; };
    // Each pass covers the part of the slice inside one run of the duration, so a long frame can
    // cross several loops; the guard caps the passes at 16.
    for (int guard = 0; guard < 16; ++guard) {
        const float end = std::min(b, dur);
        // At 10 per second and 0.016 s frames the carry grows by 0.16: the seventh frame reaches
        // 1.12, emits one particle and keeps 0.12.
        m_rateCarry += std::max(0.0f, rateOverTime) * (end - a);
        const int n = int(m_rateCarry);
        m_rateCarry -= float(n);
        for (int i = 0; i < n; ++i)
            spawn(frac(a + (end - a) * float(i + 1) / float(n)), fromWorld, toWorld);
        for (auto& burst : bursts)
            for (int c = 0; c < std::max(1, burst.cycles); ++c) {
                const float bt = burst.time + float(c) * burst.interval;
                // The half-open interval fires a burst on a frame boundary once, in the later
                // frame. Cycles that fall at or after the end of the duration do not fire.
                if (bt >= a && bt < end)
                    for (int k = 0; k < burst.count; ++k)
                        spawn(frac(bt), fromWorld, toWorld);
            }
        if (b < dur) break;
        if (!looping) {
            m_emitting = false;
            m_time = dur;
            break;
        }
        b -= dur;
        a = 0;
        m_time = b;
        // Shifting from and to along with the clock keeps frac() measuring the same frame. With a
        // duration of 5 and a frame from 4.9 to 5.1 they become -0.1 and 0.1, so emitter time 0.05
        // in the new loop gives 0.75.
        from -= dur;
        to -= dur;
    }
}

void ParticleSystem::simulate(float dt) {
    if (m_paused || dt < 0) return;
    const Vec3 here = transform().position();
    // On the first step after play() there is no earlier position, so the path has zero length.
    const Vec3 last = m_hasLastPos ? m_lastWorldPos : here;
    if (m_playing && m_emitting) {
        const float prev = m_time;
        m_time += dt;
        emitDue(prev, m_time, last, here);
    }

    Vec3 gravity(0, -9.81f * gravityModifier, 0);
    // Local particles are stored in the object's axes, so world down is converted to keep them
    // falling down when the object is rotated.
    if (simulationSpace == SimulationSpace::Local) gravity = transform().inverseTransformDirection(gravity);
    // Drag 2 over 0.1 s keeps 0.8 of the velocity. The clamp stops a large drag or a long frame
    // from reversing the motion.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one is still tested
            // and advanced in this step.
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        p.velocity += gravity * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        p.flutter += dt * 7.0f;
        ++i;
    }
    // A one-shot system counts as playing until its last particle has died.
    if (m_playing && !looping && !m_emitting && m_particles.empty()) m_playing = false;
    m_lastWorldPos = here;
    m_hasLastPos = true;
}

// ---------------------------------------------------------------- drawing
void ParticleSystem::fillBillboards(Mesh& mesh, Vec3 camPos, Quat camRot) const {
    (void)camPos; // quads face the camera plane; the position is for future sorting
    const size_t n = m_particles.size();
    mesh.dynamic = true;
    // All the arrays are reserved together, so the capacity of positions stands for the others.
    if (mesh.positions.capacity() < size_t(maxParticles) * 4) {
        // Room for a full pool at once, so later frames never grow the arrays.
        const size_t cap = std::max(size_t(maxParticles), n);
        mesh.positions.reserve(cap * 4);
        mesh.uvs.reserve(cap * 4);
        mesh.colors.reserve(cap * 4);
        mesh.normals.reserve(cap * 4);
        mesh.triangles(0).reserve(cap * 6);
    }
    mesh.positions.resize(n * 4);
    mesh.uvs.resize(n * 4);
    mesh.colors.resize(n * 4);
    mesh.normals.resize(n * 4);
    auto& tris = mesh.triangles(0);
    tris.resize(n * 6);
    const Vec3 right = camRot * Vec3::right(), up = camRot * Vec3::up(), back = camRot * Vec3::back();
    const bool local = simulationSpace == SimulationSpace::Local;
    const Mat4& toWorld = transform().localToWorld();
    const bool confetti = look == ParticleLook::Confetti;
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i < n; ++i) {
        const Particle& p = m_particles[i];
        const float t = p.age / p.lifetime;
        const float size = p.startSize * sizeOverLifetime.evaluate(t);
        const Color c = p.startColor * colorOverLifetime.evaluate(t);
        const Vec3 centre = local ? toWorld.multiplyPoint3x4(p.position) : p.position;
        const float rad = p.rotation * kDeg2Rad, cs = std::cos(rad), sn = std::sin(rad);
        // The camera's axes turned by the particle's angle: at 90 degrees ax is up and ay is minus
        // right.
        const Vec3 ax = right * cs + up * sn, ay = up * cs - right * sn;
        float hx = size * 0.5f, hy = size * 0.5f;
        if (confetti) {
            hy *= confettiAspect;
            // The width follows the flip phase, and the 0.15 floor keeps an edge-on piece visible.
            hx *= std::max(0.15f, std::fabs(std::cos(p.flutter)));
        }
        const Vec3 dx = ax * hx, dy = ay * hy;
        const size_t v = i * 4;
        mesh.positions[v + 0] = centre - dx - dy;
        mesh.positions[v + 1] = centre + dx - dy;
        mesh.positions[v + 2] = centre + dx + dy;
        mesh.positions[v + 3] = centre - dx + dy;
        if (confetti) {
            // The opaque middle of the dot texture: flat pieces.
            for (int k = 0; k < 4; ++k)
                mesh.uvs[v + size_t(k)] = Vec2(0.5f, 0.5f);
        } else {
            mesh.uvs[v + 0] = {0, 0};
            mesh.uvs[v + 1] = {1, 0};
            mesh.uvs[v + 2] = {1, 1};
            mesh.uvs[v + 3] = {0, 1};
        }
        for (int k = 0; k < 4; ++k) {
            mesh.colors[v + size_t(k)] = c;
            mesh.normals[v + size_t(k)] = back;
        }
        const uint32_t b = uint32_t(v);
        uint32_t* tri = &tris[i * 6];
        tri[0] = b;
        tri[1] = b + 2;
        tri[2] = b + 1;
        tri[3] = b;
        tri[4] = b + 3;
        tri[5] = b + 2;
        // Slightly more than the square root of 2 times the larger half side, so the box covers
        // the quad's corners at any rotation.
        const float r = std::max(hx, hy) * 1.4143f;
        lo = Vec3::min(lo, centre - Vec3(r, r, r));
        hi = Vec3::max(hi, centre + Vec3(r, r, r));
    }
    Bounds b;
    // With no particles lo and hi are still inverted, so the default bounds are kept.
    if (n) {
        b.center = (lo + hi) * 0.5f;
        b.extents = (hi - lo) * 0.5f;
    }
    mesh.setBounds(b);
    mesh.markChanged();
}

const Image& ParticleSystem::softDotImage() {
    // Built on the first call and shared by all later ones.
    static const Image image = [] {
        Image img;
        img.width = img.height = 64;
        img.pixels.resize(64 * 64 * 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Samples texel centres, mapping 0..63 to about -0.984..0.984, so the dot is
                // symmetric. Corners lie beyond distance 1 and clamp to zero alpha.
                const float dx = (float(x) + 0.5f) / 32.0f - 1.0f, dy = (float(y) + 0.5f) / 32.0f - 1.0f;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Opaque core, then a smooth fall-off to the rim.
                const float a =
                    d < 0.25f ? 1.0f : clamp01(1.0f - smoothStep(0.0f, 1.0f, (d - 0.25f) / 0.75f));
                uint8_t* px = &img.pixels[size_t(y * 64 + x) * 4];
                px[0] = px[1] = px[2] = 255;
                px[3] = uint8_t(std::lround(a * 255.0f));
            }
        return img;
    }();
    return image;
}

} // namespace fb
