// Particle systems: pops, confetti, sparks, shavings, splashes and trails.
//
//     auto& ps = obj.add<ParticleSystem>();
//     ps.looping = false;
//     ps.duration = 0.5f;
//     ps.rateOverTime = 0;
//     ps.bursts = {{0.0f, 30}};
//     ps.startSpeed = {2, 5};                       // random between two
//     ps.startColor = ColorRange::between(Color::red(), Color::yellow());
//     ps.shape.type = EmitShape::Sphere;
//     ps.sizeOverLifetime = {{0, 1}, {1, 0}};       // shrink to nothing
//     ps.gravityModifier = 1;
//     ps.play();
//
// Contracts
//  - Simulated by the FxSystem in the "tweens and animators" phase, on scaled
//    frame time (or unscaled with `useUnscaledTime`) times `simulationSpeed`.
//  - Emission runs for `duration` seconds after `startDelay` (then again if
//    `looping`): `rateOverTime` particles per second (fractions carry over)
//    plus `bursts` at their times. At most `maxParticles` live at once; the
//    pool is allocated when the system is created (or first plays after
//    `maxParticles` grew), never per frame.
//  - `play()`: starts emitting from the beginning of the duration if it is
//    not emitting now (live particles stay); a paused system resumes.
//    `stop()` stops emitting and lets live particles finish; `stop(true)` also
//    clears them. `isPlaying()` is true from play() until stop(), or for a
//    system that does not loop, until its duration is over and its last
//    particle died. `isEmitting()` is true while emission runs.
//  - `playOnAwake` plays when the component is enabled; disabling stops and
//    clears.
//  - Particles start at a point of `shape` with the shape's direction times
//    startSpeed; gravity is world down (9.81 m/s² × gravityModifier); `drag`
//    slows them by that fraction per second. In SimulationSpace::Local the
//    particles move with the object; in World they stay where they were
//    emitted (trails), and emission points are spread along the object's path
//    during the frame.
//  - Start values pick uniformly between their two ends (equal ends: a
//    constant). Over-lifetime curves multiply the start size and colour.
//  - The random source is the engine's unless `randomSeed` is non-zero.
//  - `fillBillboards` writes camera-facing quads (world space) into a mesh;
//    the FxSystem draws them with the renderer each frame when one exists.
#pragma once

#include "engine/core/component.h"
#include "engine/core/random.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

#include <memory>
#include <vector>

namespace fb {

/// A float picked uniformly between two values (a constant when equal).
struct Range {
    float min = 0, max = 0;
    Range() = default;
    Range(float c) : min(c), max(c) {}
    Range(float a, float b) : min(a), max(b) {}
    float pick(Random& r) const { return min == max ? min : r.range(min, max); }
};

/// Colour keys over a 0..1 time; linear between keys.
struct Gradient {
    struct Key {
        float time;
        Color color;
    };
    std::vector<Key> keys; // sorted by time; empty = white
    Gradient() = default;
    Gradient(std::initializer_list<Key> k) : keys(k) {}
    Color evaluate(float t) const;
};

/// Float keys over a 0..1 time; linear between keys.
struct Curve {
    struct Key {
        float time;
        float value;
    };
    std::vector<Key> keys; // sorted by time; empty = 1
    Curve() = default;
    Curve(std::initializer_list<Key> k) : keys(k) {}
    float evaluate(float t) const;
};

/// The start colour: constant, random between two, or a random point of a gradient.
struct ColorRange {
    enum class Mode : uint8_t { Constant, Between, Gradient };
    Mode mode = Mode::Constant;
    Color a = Color::white(), b = Color::white();
    Gradient gradient;
    ColorRange() = default;
    ColorRange(Color c) : a(c), b(c) {}
    static ColorRange between(Color x, Color y) {
        ColorRange r(x);
        r.mode = Mode::Between;
        r.b = y;
        return r;
    }
    static ColorRange randomIn(Gradient g) {
        ColorRange r;
        r.mode = Mode::Gradient;
        r.gradient = std::move(g);
        return r;
    }
    Color pick(Random& r) const;
};

enum class EmitShape : uint8_t {
    Point,      // from the centre in every direction
    Sphere,     // inside a sphere, outwards
    Hemisphere, // inside the half sphere towards +z, outwards
    Cone,       // from a disc of `radius` in the xy plane, spreading by `angle` around +z
    Box,        // inside a box of `boxSize`, along +z
    Circle      // inside a circle of `radius` in the xy plane, outwards in that plane
};

struct ShapeSettings {
    EmitShape type = EmitShape::Cone;
    float radius = 1;
    float angle = 25; // degrees, cone only
    Vec3 boxSize{1, 1, 1};
    /// 0: the shape's direction; 1: a fully random direction.
    float randomizeDirection = 0;
};

enum class SimulationSpace : uint8_t { Local, World };
enum class ParticleBlend : uint8_t { Alpha, Additive };
enum class ParticleLook : uint8_t {
    SoftDot, // round soft sprite
    Confetti // flat rectangles that spin and flutter
};

struct Burst {
    float time = 0; // seconds into the duration
    int count = 10;
    int cycles = 1; // repeats, `interval` apart
    float interval = 0.01f;
};

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    float rotation = 0;        // degrees about the view axis
    float angularVelocity = 0; // degrees per second
    float flutter = 0;         // confetti flip phase
    Color startColor;
};

class ParticleSystem : public Component {
  public:
    // ---- main
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0;
    Range startLifetime{5};
    Range startSpeed{5};
    Range startSize{1};
    Range startRotation{0};   // degrees
    Range angularVelocity{0}; // degrees per second
    ColorRange startColor;
    float gravityModifier = 0;
    float drag = 0;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    int maxParticles = 1000;
    /// Non-zero: a random source of this system's own, seeded with it when it first plays.
    uint32_t randomSeed = 0;

    // ---- emission, shape, over lifetime
    float rateOverTime = 10;
    std::vector<Burst> bursts;
    ShapeSettings shape;
    Curve sizeOverLifetime;
    Gradient colorOverLifetime;

    // ---- look
    ParticleBlend blend = ParticleBlend::Alpha;
    ParticleLook look = ParticleLook::SoftDot;
    float confettiAspect = 0.5f; // height / width of a confetti piece
    int sortingOrder = 0;

    // ---- control
    void play();
    void stop(bool clear = false);
    void pause();
    void clear();
    /// Emits `count` particles now (capped by maxParticles), playing or not.
    void emit(int count);
    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_paused; }
    bool isEmitting() const { return m_playing && m_emitting; }
    /// Live particles.
    int particleCount() const { return int(m_particles.size()); }
    const std::vector<Particle>& particles() const { return m_particles; }
    /// Seconds into the current duration.
    float time() const { return m_time; }

    /// Advances by `dt` seconds (the FxSystem calls it once per frame).
    void simulate(float dt);

    /// Writes one quad per particle, facing a camera at `camPos` with rotation
    /// `camRot`, in world space, into `mesh` (positions, uvs, colours, one
    /// sub-mesh of triangles). The arrays are reused: no allocation once they
    /// have held `maxParticles` quads.
    void fillBillboards(Mesh& mesh, Vec3 camPos, Quat camRot) const;

    /// The round soft particle image (white, alpha falling off from the
    /// centre; fully opaque in the middle, where confetti takes its uv).
    static const Image& softDotImage();

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    /// The billboard mesh the FxSystem fills and draws (made on first draw).
    MeshPtr renderMesh;

  private:
    friend class FxSystem;
    Random& rng();
    void reserve();
    void spawn(float frac, Vec3 fromWorld, Vec3 toWorld);
    void emitDue(float from, float to, Vec3 fromWorld, Vec3 toWorld);

    std::vector<Particle> m_particles;
    Random m_random;
    float m_time = 0; // emitter time in the current duration (negative during the start delay)
    float m_rateCarry = 0;
    bool m_playing = false, m_paused = false, m_emitting = false;
    bool m_hasLastPos = false, m_seeded = false;
    Vec3 m_lastWorldPos;
    int m_systemSlot = -1;
};

} // namespace fb
