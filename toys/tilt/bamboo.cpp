/*
 * Hangs seven bamboo canes from a pole and lets them swing and knock. Each cane is a 2D body
 * without gravity of its own: a shared `TiltPull` holds the list of bodies to pull, while a `Hang`
 * on each cane springs its top end back to a fixed hook. Contacts go to `Bamboo`, which hands them
 * to the shared knock player with that cane's clip and source. Lengths, spacing and rail height
 * are chosen once, from the screen's orientation at build time.
 */
#include "toys/tilt/bamboo.h"

#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "toys/spin/spin_look.h"
#include "toys/tilt/tilt_look.h"

#include <cmath>
#include <numbers>

namespace fb::tilt {

namespace {

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

// Turns counterclockwise for positive degrees: {0, -7} turned by 90 becomes {7, 0}.
Vec2 turned(Vec2 v, float deg) {
    const float c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

} // namespace

void Bamboo::onContactBegin2D(const Contact2D& c) { playKnock(bambooAudio, clip, c); }

void Hang::onStart() { m_body = object().get<RigidBody2D>(); }

Vec2 Hang::topNow() const {
    const RigidBody2D* rb = m_body.get();
    // Without a body the answer is the hook itself, as if the cane hung exactly in place.
    return rb ? rb->position() + turned(top, rb->rotation()) : hook;
}

void Hang::onPhysicsStep() {
    RigidBody2D* rb = m_body.get();
    if (!rb) return;
    const Vec2 r = turned(top, rb->rotation());
    // The body reports degrees per second, but the cross product below needs radians.
    const float w = rb->angularVelocity() * kDeg;
    // Speed of the top end, not of the centre: the spin adds a part at right angles to `r`.
    // Damping the centre's speed instead would brake the swing itself.
    const Vec2 v = rb->velocity() + Vec2{-w * r.y, w * r.x};
    const Vec2 p = rb->position() + r;
    // Multiplying by mass makes stiffness an acceleration, so long and short canes are held alike:
    // 0.1 off the hook gives 30 units per second squared. The force acts at the top, not at the
    // centre, so it also turns the cane.
    rb->addForceAtPosition(((hook - p) * stiffness - v * damping) * rb->mass, p);
}

namespace {

constexpr int kCanes = 7;

RigidBody2D& addCane(Scene& scene, Vec2 hook, float length, float radius, int index, float startAngle) {
    Engine& engine = scene.engine();
    auto& cane = scene.createObject("Cane" + std::to_string(index));
    // Places the centre so that the top end starts exactly on the hook. The same angle must go to
    // the transform below, or the spring would begin stretched and jerk the cane.
    const Vec2 centre = hook + turned({0, -length * 0.5f}, startAngle);
    cane.transform().setPosition({centre.x, centre.y, 0});
    cane.transform().setEulerAngles({0, 0, startAngle});

    const MaterialPtr green = spin::paintMaterial(engine, Color::hex(0xB9C95A), 0.55f);
    const MaterialPtr node = spin::paintMaterial(engine, Color::hex(0x8C9A3C), 0.5f);
    auto& look = kit::addPart(scene, &cane, "Cane", content::cylinder(radius, length, 32), green);
    // Fractions of the length measured from the lower end; 0.3 on a cane of 14 lies 2.8 below its
    // centre.
    for (float at : {0.3f, 0.62f}) // the cane's joints
        kit::addPart(scene, &look, "Node", content::torus(radius, radius * 0.16f, 32, 10), node,
                     {0, length * (at - 0.5f), 0});
    kit::addPart(scene, &look, "Cut", content::torus(radius * 0.85f, radius * 0.18f, 32, 10), node,
                 {0, length * 0.5f, 0});
    addShadow(scene, cane, radius * 3.0f, {0.35f, -length * 0.42f, 1.4f});

    auto& rb = cane.add<RigidBody2D>();
    rb.gravityScale = 0; // the tilt pulls instead
    rb.mass = length * 0.1f;
    rb.drag = 0.15f;
    rb.angularDrag = 0.45f;
    auto& box = cane.add<BoxCollider2D>();
    box.size = {radius * 2, length};
    box.material = std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{0.3f, 0.35f});
    auto& hang = cane.add<Hang>();
    hang.hook = hook;
    // In the body's own frame, so it must stay half of the collider's length.
    hang.top = {0, length * 0.5f};

    auto& source = cane.add<AudioSource>();
    source.playOnAwake = false;
    // A length of 10 plays at 0.9, one of 18 at about 0.56.
    source.pitch = std::pow(10.0f / length, 0.8f) * 0.9f; // the longer, the lower
    auto& b = cane.add<Bamboo>();
    b.bambooAudio = &source;
    // The last argument cycles through 7, 8 and 9, so neighbours never share one.
    b.clip = knockClip(engine, Knock::Bamboo, 7 + uint32_t(index) % 3);
    return rb;
}

} // namespace

void buildBamboo(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = spin::portrait(engine);
    const float half = tall ? 16.0f : 12.0f;
    kit::Stage stage = flatStage(scene, Color::hex(0xCFEBDD), half);
    spin::addBackdrop(scene, Color::hex(0xF2FBF4), Color::hex(0x9FD3BC), 3, 90);
    addHint(stage, "Swing the bamboo, or tilt (arrow keys)", Color::hex(0x2F6B52));

    const float railY = tall ? half - 5 : half - 4.2f;
    const float radius = tall ? 0.75f : 1.0f;
    // Two radii plus a gap: with radius 1 the centres are 2.45 apart and resting canes hang 0.45
    // clear of each other.
    const float spacing = radius * 2 + 0.45f;
    const float width = spacing * float(kCanes - 1);
    // The pole and its strings.
    const MaterialPtr pole = spin::paintMaterial(engine, Color::hex(0xA8753F), 0.5f);
    kit::addPart(scene, nullptr, "Pole", content::cylinder(0.45f, width + 3, 32), pole, {0, railY, 0},
                 {0, 0, 90});
    for (float end : {-1.0f, 1.0f})
        kit::addPart(scene, nullptr, "PoleEnd", content::sphere(0.55f, 24, 12), pole,
                     {end * (width * 0.5f + 1.5f), railY, 0});
    const MaterialPtr string = spin::paintMaterial(engine, Color::hex(0x5B4632), 0.2f);

    auto& pull = scene.createObject("TiltPull").add<TiltPull>();
    pull.strength = 16;
    for (int i = 0; i < kCanes; ++i) {
        const float x = -width * 0.5f + spacing * float(i);
        // Each cane loses 7% of the first one's length: 14, 13.02 and so on down to 8.12.
        const float length = (tall ? 18.0f : 14.0f) * (1.0f - 0.07f * float(i));
        const Vec2 hook{x, railY - 1.3f};
        // Spans the pole's axis to the hook. It is only a picture and does not move with the cane.
        kit::addPart(scene, nullptr, "String", content::cylinder(0.05f, 1.3f, 8), string,
                     {x, railY - 0.65f, 0.1f});
        // The first swings in as the toy opens.
        pull.bodies.push_back(&addCane(scene, hook, length, radius, i, i == 0 ? -28.0f : 0.0f));
    }
    auto& drag = scene.createObject("Drag");
    drag.add<Drag2D>();
    drag.add<TurnReload>(); // the canes are sized for one orientation
}

Image bambooIcon(int size) {
    return paint::iconTile(size, Color::hex(0xC9F0DC), Color::hex(0x5FB38E), [](paint::UnitCanvas& c) {
        c.rrect({0.14f, 0.8f}, {0.86f, 0.86f}, 0.03f, Color::hex(0xA8753F));
        for (int i = 0; i < 4; ++i) {
            // Heights grow upwards here, so a rising lower end shortens the canes to the right, as
            // in the scene.
            const float x = 0.26f + 0.16f * float(i), bottom = 0.18f + 0.07f * float(i);
            c.line({x, 0.8f}, {x, 0.72f}, 0.01f, Color::hex(0x5B4632));
            c.rrect({x - 0.055f, bottom}, {x + 0.055f, 0.72f}, 0.03f, Color::hex(0xB9C95A));
            c.rrect({x - 0.06f, 0.5f}, {x + 0.06f, 0.52f}, 0.01f, Color::hex(0x8C9A3C));
        }
    });
}

} // namespace fb::tilt
