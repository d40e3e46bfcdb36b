/*
 * Spins a duck and a car on their stands, turns a spanner by axis or button, and answers taps with
 * a sound and a hop. buildSpinningToys puts the scene together: it makes the objects, attaches the
 * components and fills in the references they use while running. The spin is applied to the toy
 * and the hop to the stand it hangs from, so the two motions don't disturb each other. Hops are
 * offsets from rest positions recorded in onStart, which therefore has to run before the first
 * hop. The icon painter works apart from the scene.
 */
#include "toys/motion/spinning.h"

#include "app/look.h"
#include "app/ui_handler.h"
#include "engine/audio/synth.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/shapes.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"
#include "toys/spin/spin_look.h"

#include <cmath>
#include <numbers>

namespace fb::motion {

// Scaling by the frame time keeps the speed the same at different frame rates: y = 50 with a frame
// of 0.02 s turns the object by 1 degree.
void Duckrotate::onFrame() { transform().rotate(Vec3{x, y, z} * engine().time().deltaTime(), Space::Self); }

void RotateCar::onFrame() { transform().rotate(Vec3{x, y, z} * engine().time().deltaTime(), Space::World); }

// The axis wins, and the buttons count when it reads exactly 0. Even a slight deflection gives a
// full +1 or -1, so the spanner's speed doesn't depend on how far the axis has moved.
float DirectionOfPana::direction() const {
    const float h = engine().input().axis("Horizontal");
    if (h > 0) return 1;
    if (h < 0) return -1;
    const HoldButton* l = left.get();
    const HoldButton* r = right.get();
    // A missing button counts as not held. Both held together give 1 - 1 = 0, so the spanner
    // stands still.
    return float(r && r->held()) - float(l && l->held());
}

void DirectionOfPana::onFrame() {
    const float d = direction();
    if (d == 0) return;
    // The step leaves out the direction's sign, so turning back and forth adds up towards the next
    // click instead of cancelling out.
    const float step = rotationSpeed * engine().time().deltaTime();
    transform().rotate(Vec3{0, 0, d * step}, Space::Self);
    m_sinceClick += step;
    if (m_sinceClick < kClickStep) return;
    // Subtracting instead of zeroing keeps the overshoot, so clicks stay 15 degrees apart on
    // average. At 120 degrees a second and 60 frames a second a step is 2 degrees: the eighth
    // frame reaches 16, clicks and carries 1 over.
    m_sinceClick -= kClickStep;
    if (AudioSource* s = Ratchet.get(); s && app::UIHandler::isOnSound) s->play();
}

void SpinToyTaps::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
    if (SceneObject* d = duck.get()) m_duckRest = d->transform().localPosition();
    if (SceneObject* c = car.get()) m_carRest = c->transform().localPosition();
}

// The clock holds the seconds since the tap. A value of kHop means at rest, and both clocks start
// there, so no stand hops when the scene begins.
void SpinToyTaps::hop(SceneObject* stand, float& clock) {
    if (!stand || clock >= kHop) return;
    // The clamp makes the last frame land exactly on kHop, where the sine is practically 0 and the
    // stand is back at rest. The next call then returns early.
    clock = std::min(kHop, clock + engine().time().deltaTime());
    const Vec3 rest = stand == duck.get() ? m_duckRest : m_carRest;
    // Half a sine wave, up and down again: at 0.225 s of 0.45 s the sine is 1 and the lift is 0.8.
    const float lift = 0.8f * std::sin(std::numbers::pi_v<float> * clock / kHop);
    // Setting the position from the rest point, not adding to the current one, keeps errors from
    // piling up. A second tap in mid-hop starts over from rest height.
    stand->transform().setLocalPosition(rest + Vec3{0, lift, 0});
}

void SpinToyTaps::onFrame() {
    if (engine().input().pointerDown()) {
        SceneObject* hit = m_pick.under(engine(), 1u << kSpinToyLayer);
        // Checking hit first keeps a tap on nothing from matching an unset duck reference, since
        // both would be null.
        if (hit && hit == duck.get()) {
            ++taps;
            m_duckHop = 0;
            kit::feedback(engine(), Squeak);
        } else if (hit && hit == car.get()) {
            ++taps;
            m_carHop = 0;
            kit::feedback(engine(), Beep);
        }
    }
    // The hops come after the tap check, so a tapped stand starts to rise in the same frame.
    hop(duck.get(), m_duckHop);
    hop(car.get(), m_carHop);
}

// ---------------------------------------------------------------- the scene

namespace {

// A round stand under a toy; the stand is what a tap finds.
SceneObject& addStand(Scene& scene, const char* name, Vec3 at, Color top) {
    Engine& engine = scene.engine();
    auto& stand = scene.createObject(name);
    stand.transform().setPosition(at);
    // Layer and collider go on the stand object itself, because SpinToyTaps searches this layer
    // and compares what it finds with the stands.
    stand.setLayer(kSpinToyLayer);
    stand.add<SphereCollider>().radius = 1.9f;
    kit::addPart(scene, &stand, "Base", content::cylinder(1.9f, 0.35f, 64),
                 spin::paintMaterial(engine, top, 0.7f), {0, -1.25f, 0});
    kit::addPart(scene, &stand, "Foot", content::cylinder(1.6f, 0.3f, 64),
                 spin::paintMaterial(engine, paint::shade(top, 0.75f), 0.6f), {0, -1.5f, 0});
    return stand;
}

// The duck looks along -z: beak and eyes lie on that side, the tail on the other.
SceneObject& addDuck(Scene& scene, SceneObject& stand) {
    Engine& engine = scene.engine();
    const MaterialPtr yellow = spin::paintMaterial(engine, Color::hex(0xFFD43B), 0.85f);
    const MaterialPtr orange = spin::paintMaterial(engine, Color::hex(0xFF8A1F), 0.8f);
    const MaterialPtr ink = spin::paintMaterial(engine, Color::hex(0x1E1E2A), 0.9f);
    auto& duck = scene.createObject("Duck", &stand);
    duck.transform().setLocalPosition({0, -0.35f, 0});
    SceneObject& body =
        kit::addPart(scene, &duck, "Body", content::sphere(0.8f, 48, 24), yellow, {0, 0.05f, 0});
    // The stretch is put on the body part. On the duck object it would distort the head, beak and
    // eyes as well.
    body.transform().setLocalScale({1.15f, 0.85f, 1.45f});
    SceneObject& tail = kit::addPart(scene, &duck, "Tail", content::sphere(0.4f, 24, 12), yellow,
                                     {0, 0.42f, 0.95f}, {-40, 0, 0});
    tail.transform().setLocalScale({0.55f, 0.4f, 1.0f});
    kit::addPart(scene, &duck, "Head", content::sphere(0.55f, 40, 20), yellow, {0, 0.95f, -0.6f});
    SceneObject& beak =
        kit::addPart(scene, &duck, "Beak", content::sphere(0.3f, 24, 12), orange, {0, 0.85f, -1.12f});
    beak.transform().setLocalScale({1.1f, 0.45f, 1.0f});
    for (float side : {-1.0f, 1.0f})
        kit::addPart(scene, &duck, "Eye", content::sphere(0.09f, 16, 8), ink, {side * 0.25f, 1.1f, -1.05f});
    return duck;
}

SceneObject& addCar(Scene& scene, SceneObject& stand) {
    Engine& engine = scene.engine();
    const MaterialPtr red = spin::paintMaterial(engine, Color::hex(0xFF4D5E), 0.9f);
    const MaterialPtr glass = spin::paintMaterial(engine, Color::hex(0xBFE9FF), 0.95f);
    const MaterialPtr tyre = spin::paintMaterial(engine, Color::hex(0x2B2B36), 0.3f);
    const MaterialPtr hub = spin::paintMaterial(engine, Color::hex(0xDCE3EA), 0.95f);
    auto& car = scene.createObject("Car", &stand);
    car.transform().setLocalPosition({0, -0.45f, 0});
    kit::addPart(scene, &car, "Body", content::roundedBox({1.5f, 0.55f, 2.6f}, 0.22f), red, {0, 0.1f, 0});
    kit::addPart(scene, &car, "Cabin", content::roundedBox({1.25f, 0.55f, 1.3f}, 0.22f), red,
                 {0, 0.6f, 0.15f});
    // The glass is 0.05 wider than the cabin, so it shows 0.025 on either side, but shorter in
    // length, so it stays inside at front and back.
    kit::addPart(scene, &car, "Windows", content::roundedBox({1.3f, 0.36f, 1.1f}, 0.12f), glass,
                 {0, 0.62f, 0.15f});
    const MeshPtr wheel = content::cylinder(0.34f, 0.26f, 32);
    // The cap is 0.02 longer than the wheel is wide, which lets it stand out by 0.01 on both faces
    // instead of being hidden in the tyre.
    const MeshPtr cap = content::cylinder(0.16f, 0.28f, 16);
    for (float x : {-0.78f, 0.78f})
        for (float z : {-0.85f, 0.85f}) {
            // A cylinder's axis runs along y, so a quarter turn about z lays it along x as an
            // axle.
            kit::addPart(scene, &car, "Wheel", wheel, tyre, {x, -0.18f, z}, {0, 0, 90});
            kit::addPart(scene, &car, "Hub", cap, hub, {x, -0.18f, z}, {0, 0, 90});
        }
    for (float x : {-0.45f, 0.45f})
        kit::addPart(scene, &car, "Lamp", content::sphere(0.12f, 16, 8),
                     spin::flatMaterial(engine, Color::hex(0xFFF3B0)), {x, 0.15f, -1.3f});
    return car;
}

SceneObject& addSpanner(Scene& scene, Vec3 at) {
    Engine& engine = scene.engine();
    const MaterialPtr steel = spin::paintMaterial(engine, Color::hex(0xC9D3DE), 0.95f);
    const MaterialPtr grip = spin::paintMaterial(engine, Color::hex(0x2E9BD6), 0.6f);
    auto& spanner = scene.createObject("Spanner");
    spanner.transform().setPosition(at);
    kit::addPart(scene, &spanner, "Shaft", content::roundedBox({0.55f, 3.2f, 0.3f}, 0.12f), steel);
    kit::addPart(scene, &spanner, "Grip", content::roundedBox({0.68f, 1.7f, 0.42f}, 0.2f), grip);
    const MeshPtr ring = content::extrudeRing(content::circleOutline(0.72f, 48),
                                              content::regularPolygonOutline(6, 0.38f), 0.3f);
    kit::addPart(scene, &spanner, "RingTop", ring, steel, {0, 2.05f, 0});
    // The hexagon repeats every 60 degrees, so 30 degrees puts corners where the top ring has
    // flats.
    kit::addPart(scene, &spanner, "RingBottom", ring, steel, {0, -2.05f, 0}, {0, 0, 30});
    // Turned to lie along z, the axis the spanner rotates about. It reaches from -0.4 to 0.2 while
    // the grip ends at 0.21 either way, so it sticks out on the -z side alone.
    kit::addPart(scene, &spanner, "Pivot", content::cylinder(0.22f, 0.6f, 24),
                 spin::paintMaterial(engine, Color::hex(0xFFB23F), 0.8f), {0, 0, -0.1f}, {90, 0, 0});
    return spanner;
}

} // namespace

void buildSpinningToys(Scene& scene) {
    Engine& engine = scene.engine();
    // The screen's shape is read once, here, and picks the layout: upright, the stands sit side by
    // side above the spanner; otherwise they flank it.
    const bool tall = spin::portrait(engine);
    kit::Stage stage = spin::frontStage(scene, Color::hex(0xBFE7D9), tall ? 24.0f : 14.5f);
    // A little from above, so the stands read as round tables.
    Transform& eye = stage.camera->transform();
    eye.setPosition(eye.position() + Vec3{0, tall ? 4.5f : 3.0f, 0});
    eye.setLocalEulerAngles({tall ? 10.0f : 11.0f, 0, 0});
    spin::addBackdrop(scene, Color::hex(0xE9FFF5), Color::hex(0x7CCFB4), 6, 60);

    const Vec3 duckAt = tall ? Vec3{-2.0f, 4.2f, 0} : Vec3{-5.2f, 0.2f, 0};
    const Vec3 carAt = tall ? Vec3{2.0f, 4.2f, 0} : Vec3{5.2f, 0.2f, 0};
    const Vec3 spannerAt = tall ? Vec3{0, -1.8f, 0} : Vec3{0, 0.4f, 0};

    SceneObject& duckStand = addStand(scene, "DuckStand", duckAt, Color::hex(0x6FC3FF));
    SceneObject& duck = addDuck(scene, duckStand);
    duck.transform().setLocalEulerAngles({0, 30, 0});
    auto& duckSpin = duck.add<Duckrotate>();
    // A full turn takes 360 / 50 = 7.2 s; the car's -40 takes 9 s and goes the other way.
    duckSpin.y = 50;
    SceneObject& carStand = addStand(scene, "CarStand", carAt, Color::hex(0xFFB86B));
    SceneObject& car = addCar(scene, carStand);
    car.transform().setLocalEulerAngles({0, -30, 0});
    auto& carSpin = car.add<RotateCar>();
    carSpin.y = -40;

    SceneObject& spanner = addSpanner(scene, spannerAt);
    spanner.transform().setLocalEulerAngles({0, 0, -30});
    auto& pana = spanner.add<DirectionOfPana>();
    pana.rotationSpeed = 120;
    pana.Ratchet =
        &spin::addSource(scene.createObject("RatchetSound"),
                         spin::sharedClip(engine, "motion/ratchet", [] { return synth::click(31); }), 0.7f);

    auto& taps = scene.createObject("SpinToyTaps").add<SpinToyTaps>();
    // These are the stands and not the toys, since the stands carry the colliders and do the
    // hopping.
    taps.duck = &duckStand;
    taps.car = &carStand;
    taps.Squeak =
        &spin::addSource(scene.createObject("Squeak"),
                         spin::sharedClip(engine, "motion/squeak", [] { return synth::pop(1.0f, 9); }));
    taps.Beep = &spin::addSource(scene.createObject("Beep"), spin::sharedClip(engine, "motion/beep", [] {
                                     return synth::tone(660, 0.2f, synth::Waveform::Square, 0.25f);
                                 }));

    // Without a canvas the button references stay unset, and direction() then works from the axis
    // alone.
    if (stage.canvas) {
        SceneObject& canvas = stage.canvas->object();
        hint(canvas, "Hint", "Hold < or > to turn the spanner, tap the duck or the car", tall ? 230 : 90,
             app::look::kInk);
        const float y = tall ? 170.0f : 70.0f;
        pana.left = &holdButton(canvas, "TurnLeft", "<", {-170, y}, app::look::kLink);
        pana.right = &holdButton(canvas, "TurnRight", ">", {170, y}, app::look::kLink);
    }
}

Image spinningIcon(int size) {
    return paint::iconTile(size, Color::hex(0xA8F0D8), Color::hex(0x2FAE8A), [](paint::UnitCanvas& c) {
        // The duck's shapes are placed relative to this point, so changing it moves the whole
        // duck. Later shapes cover earlier ones, which is why the shadow comes first.
        const Vec2 o{0.48f, 0.44f};
        c.ellipse(o + Vec2{0.01f, -0.03f}, {0.27f, 0.17f}, Color(0, 0, 0, 0.2f));
        c.ellipse(o, {0.27f, 0.17f}, Color::hex(0xFFD43B));
        c.circle(o + Vec2{-0.12f, 0.2f}, 0.13f, Color::hex(0xFFD43B));
        c.ellipse(o + Vec2{-0.26f, 0.17f}, {0.08f, 0.04f}, Color::hex(0xFF8A1F));
        c.circle(o + Vec2{-0.15f, 0.24f}, 0.025f, Color::hex(0x1E1E2A));
        c.ellipse(o + Vec2{0.05f, 0.03f}, {0.12f, 0.06f}, Color::hex(0xF2B81F));
        // Two arcs of 60 degrees, half a circle apart, suggest the turning.
        c.arc({0.5f, 0.5f}, 0.42f, 20, 80, 0.03f, Color(1, 1, 1, 0.85f));
        c.arc({0.5f, 0.5f}, 0.42f, 200, 260, 0.03f, Color(1, 1, 1, 0.85f));
    });
}

} // namespace fb::motion
