/*
 * Builds a scene in which a held finger drops random toys onto a crusher that bursts them. The
 * spawner casts a ray from the finger, spawns a template above the machine and starts a cool-down
 * that holds back the next drop through newitem. The toy falls until it touches the crusher's
 * collider, whose contact handler starts the burst kept in the toy's own TriangleExplosion. Layers
 * tie the parts together: taps hit one, the crusher accepts another, and two collision pairs are
 * switched off at start and put back on destroy.
 */
#include "toys/fracture/crushing_machine.h"

#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "toys/fracture/fracture_look.h"
#include "toys/fracture/triangle_explosion.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"
#include "toys/smash/smash_framing.h"

#include <cmath>
#include <string>

namespace fb::fracture {

// ---------------------------------------------------------------- SpawnObjectsForCrushing

void SpawnObjectsForCrushing::onStart() {
    kit::startFeedback(engine());
    cam = Camera::main(engine());
    engine().input().mouseActsAsTouch = true;
    // Pieces neither knock each other about nor catch on the machine: they rain through into the tray.
    Physics3D& physics = Physics3D::of(engine());
    // The old switches are read before they are changed, because they belong to the engine's
    // physics and not to this scene; onDestroy writes these two values back.
    m_pieceWas = physics.getIgnoreLayerCollision(kParticleLayer, kParticleLayer);
    m_machineWas = physics.getIgnoreLayerCollision(kParticleLayer, kMachineLayer);
    physics.ignoreLayerCollision(kParticleLayer, kParticleLayer, true);
    physics.ignoreLayerCollision(kParticleLayer, kMachineLayer, true);
    m_switched = true;
}

void SpawnObjectsForCrushing::onDestroy() {
    // Without this check, an object destroyed before onStart ran would write the two default false
    // values over switches it had not saved.
    if (!m_switched) return;
    Physics3D& physics = Physics3D::of(engine());
    physics.ignoreLayerCollision(kParticleLayer, kParticleLayer, m_pieceWas);
    physics.ignoreLayerCollision(kParticleLayer, kMachineLayer, m_machineWas);
}

void SpawnObjectsForCrushing::onFrame() {
    Camera* c = cam.get();
    if (!c || !engine().input().pointerHeld()) return;
    RaycastHit hit;
    if (!Physics3D::of(engine()).raycast(c->screenPointToRay(engine().input().pointerPosition()), hit, kRange,
                                         mask))
        return;
    if (!newitem) return;
    // At most the first six templates take part. A shorter list narrows the choice, and an empty
    // one gives 0, which must not reach the random pick below.
    const int kinds = std::min(6, int(Destroy_Particle.size()));
    if (kinds == 0 || !SpawnPoint) {
        log().error("SpawnObjectsForCrushing: nothing to drop (no templates or no spawn point)");
        // coolDown sets newitem again, but it is started only after a drop, so the error is not
        // repeated on each held frame.
        newitem = false; // said once
        return;
    }
    const int a = engine().random().range(0, kinds);
    SceneObject& toy = scene().spawn(Destroy_Particle[size_t(a)], SpawnPoint->transform().position(), Quat{});
    ++dropped;
    // The oldest kept toy makes way, pieces and all.
    Ref<SceneObject>& slot = m_kept[size_t(dropped % kKeep)];
    // The slots form a ring indexed by the count after this drop: toys 1, 2 and 3 fill slots 1, 2
    // and 0, and toy 4 comes back to slot 1 and evicts toy 1. An empty slot needs no clean-up.
    if (SceneObject* old = slot.get()) {
        // The pieces are cleared through the toy's own component, so this has to come before the
        // toy is destroyed.
        if (auto* te = old->get<TriangleExplosion>()) te->DesTroyParticles();
        scene().destroy(*old);
    }
    slot = &toy;
    kit::feedback(engine(), DropSound);
    startSequence(coolDown());
}

// Coroutine started by onFrame after a drop. It closes the gate, switches the beacon on and opens
// the gate kCoolDown seconds later. Nothing here switches the beacon off, so later drops merely
// set it active again.
Task SpawnObjectsForCrushing::coolDown() {
    newitem = false;
    if (SceneObject* p = CompleteParticle.get()) p->setActive(true);
    co_await wait(kCoolDown);
    newitem = true;
}

// ---------------------------------------------------------------- CrushingMachine

void CrushingMachine::onContactBegin(const Contact& contact) {
    SceneObject* other = contact.other;
    if (!other || other->layer() != kCrushableLayer) return;
    auto* te = other->get<TriangleExplosion>();
    // A toy that has already burst may touch the crusher again; the check keeps it from being
    // split or counted twice.
    if (!te || te->burst()) return;
    ++crushed;
    startSequence(te->SplitMesh(true));
}

void Turn::onFrame() { transform().rotate({0, 0, degreesPerSecond * engine().time().deltaTime()}); }

// ---------------------------------------------------------------- scene

namespace {

// One row of the toy table. What size means depends on the collider: a sphere reads x as its
// radius, a box reads all three as full edge lengths, and a capsule reads x as radius and y as
// height.
struct ToyKind {
    const char* name;
    MeshPtr mesh;
    uint32_t color;
    int pieces; // NoOfPieces
    enum { Sphere, Box, Capsule } collider;
    Vec3 size;
};

/// The machine's steel hopper, toothed rollers, yellow frame and the tray.
void buildMachine(Scene& scene, Engine& engine) {
    auto lit = [&](uint32_t rgb, float gloss) {
        return content::litMaterial(engine, Color::hex(rgb), gloss);
    };
    const MaterialPtr steel = lit(0xAEB7C2, 0.9f), dark = lit(0x3A3F48, 0.6f), yellow = lit(0xFFC21A, 0.55f),
                      black = lit(0x26282C, 0.4f), tray = lit(0x5E6A78, 0.5f);
    auto part = [&](const char* name, SceneObject* parent, MeshPtr mesh, MaterialPtr m, Vec3 at, Vec3 angles,
                    int layer) -> SceneObject& {
        SceneObject& o = kit::addPart(scene, parent, name, std::move(mesh), std::move(m), at, angles);
        o.setLayer(layer);
        return o;
    };

    auto& machine = scene.createObject("Machine");
    // Hopper: two slanted plates guide the toys to the rollers.
    for (int side : {-1, 1}) {
        auto& plate = part("HopperPlate", &machine, content::box({2.2f, 0.14f, 2.0f}), steel,
                           {float(side) * 1.55f, 1.75f, 0}, {0, 0, float(side) * -52.0f}, kMachineLayer);
        plate.add<BoxCollider>().size = {2.2f, 0.14f, 2.0f};
    }
    // The rollers, turning inwards, each with a ring of teeth (one mesh for all, drawn together).
    const MeshPtr tooth = content::box({0.22f, 0.3f, 0.22f}), stripe = content::box({0.52f, 0.18f, 2.12f});
    for (int side : {-1, 1}) {
        // A quarter turn about x lays the cylinder's length, its local y, along z. The axes sit
        // 0.66 either side of the middle and the radius is 0.62, which leaves a gap of 2 x 0.04 =
        // 0.08 between the drums.
        auto& roller = part("Roller", &machine, content::cylinder(0.62f, 1.9f, 28), dark,
                            {float(side) * 0.66f, 0.35f, 0}, {90, 0, 0}, kMachineLayer);
        roller.get<MeshRenderer>()->castShadows = true;
        for (int k = 0; k < 10; ++k) {
            // Ten teeth at 36 degree steps close the circle, in three rings along the roller's
            // local y. The opposite turn about y points each tooth's x side outwards: for k = 1 it
            // sits at (0.53, z, 0.39) and is turned by -36 degrees.
            const float a = float(k) * 36.0f * kDeg2Rad;
            for (float z : {-0.6f, 0.0f, 0.6f})
                part("Tooth", &roller, tooth, steel, {std::cos(a) * 0.66f, z, std::sin(a) * 0.66f},
                     {0, -float(k) * 36.0f, 0}, kMachineLayer);
        }
        // Turn works about the local z axis, but the tilted roller's length is its local y. The
        // untilted holder at the roller's centre has a z axis that runs along the drum, so the
        // drum spins instead of tumbling.
        auto& spin = scene.createObject("RollerSpin", &machine);
        spin.transform().setLocalPosition({float(side) * 0.66f, 0.35f, 0});
        roller.transform().setParent(&spin.transform(), true);
        spin.add<Turn>().degreesPerSecond = float(side) * 140;
    }
    // What the toys touch between the rollers: the crusher.
    auto& jaw = scene.createObject("Crusher", &machine);
    // On the machine layer the crusher lets the pieces of burst toys fall through, while whole
    // toys, on another layer, still hit it.
    jaw.setLayer(kMachineLayer);
    jaw.transform().setLocalPosition({0, 0.55f, 0});
    // The box has no renderer and spans y 0.2 to 0.9. Its top lies just under the tops of the
    // rollers at 0.35 + 0.62 = 0.97, so a toy seems to reach the rollers when it bursts.
    jaw.add<BoxCollider>().size = {1.5f, 0.7f, 1.9f};
    jaw.add<CrushingMachine>();
    // The frame: two yellow pillars with hazard stripes and a beam.
    for (int side : {-1, 1}) {
        auto& pillar = part("Pillar", &machine, content::box({0.5f, 4.2f, 2.1f}), yellow,
                            {float(side) * 2.75f, -0.9f, 0}, {}, kMachineLayer);
        // The stripes climb from -1.7 to -0.02 in the pillar's own space, its lower half. They are
        // 0.02 deeper than the pillar, so they stand 0.01 proud at front and back and do not
        // flicker against its surface.
        for (int s = 0; s < 5; ++s)
            part("Stripe", &pillar, stripe, black, {0, -1.7f + 0.42f * float(s), 0}, {0, 0, 35},
                 kMachineLayer);
    }
    part("Beam", &machine, content::box({6.0f, 0.45f, 2.1f}), yellow, {0, -0.55f, 0.7f}, {}, kMachineLayer);
    part("Housing", &machine, content::box({2.4f, 0.9f, 2.0f}), dark, {0, -0.3f, 0.3f}, {}, kMachineLayer);
    // The tray the pieces rain into, and the floor.
    auto& trayBase = part("Tray", &machine, content::box({5.0f, 0.2f, 2.6f}), tray, {0, -2.9f, 0}, {}, 0);
    // Collider sizes repeat the mesh sizes by hand, so both have to change together. Layer 0 keeps
    // the tray solid for the pieces. Its underside, at -2.9 - 0.1 = -3, rests on the floor's top,
    // at -3.25 + 0.25.
    trayBase.add<BoxCollider>().size = {5.0f, 0.2f, 2.6f};
    for (int side : {-1, 1}) {
        auto& lip = part("TrayLip", &machine, content::box({0.15f, 0.6f, 2.6f}), tray,
                         {float(side) * 2.45f, -2.6f, 0}, {}, 0);
        lip.add<BoxCollider>().size = {0.15f, 0.6f, 2.6f};
    }
    auto& front =
        part("TrayFront", &machine, content::box({5.0f, 0.5f, 0.12f}), tray, {0, -2.65f, -1.25f}, {}, 0);
    front.add<BoxCollider>().size = {5.0f, 0.5f, 0.12f};
    auto& floor = scene.createObject("Floor");
    floor.transform().setPosition({0, -3.25f, 0});
    floor.add<BoxCollider>().size = {60, 0.5f, 60};
    auto& fr = floor.add<MeshRenderer>();
    fr.mesh = content::box({60, 0.5f, 60});
    fr.setSharedMaterial(lit(0x9A8C7A, 0.1f));
}

} // namespace

void buildCrushingMachine(Scene& scene) {
    Engine& engine = scene.engine();
    kit::Stage stage = smash::frontStage(scene, Color::hex(0x5D7FA8), Color::hex(0x8E98AE), 3);
    stage.camera->transform().setEulerAngles({8, 0, 0});
    smash::fitCamera(scene, *stage.camera, 4.3f, 4.7f, {0, smash::portrait(engine) ? 1.6f : 0.3f, 0});
    if (SceneObject* wall = scene.find("Wall")) { // taps anywhere on the scene drop a toy
        // This layer is the spawner's default mask, and nothing else here is put on it: without
        // this wall and its collider no tap would drop a toy.
        wall->setLayer(kTapLayer);
        wall->add<BoxCollider>().size = {80, 80, 0.1f};
    }
    buildMachine(scene, engine);

    // The beacon on the beam: dark until the first drop, then turning for good.
    auto& beacon = scene.createObject("Beacon");
    beacon.transform().setPosition({2.75f, 1.55f, 0});
    kit::addPart(scene, &beacon, "Base", content::cylinder(0.25f, 0.15f, 20),
                 content::litMaterial(engine, Color::hex(0x26282C), 0.4f));
    auto& running = scene.createObject("Running", &beacon);
    running.transform().setLocalPosition({0, 0.2f, 0});
    MaterialPtr glow = content::litMaterial(engine, Color::hex(0xFF8A1F), 0.9f)->clone();
    glow->emission = Color::hex(0xFF6A00);
    kit::addPart(scene, &running, "Dome", content::sphere(0.24f, 20, 10), glow);
    auto& light = scene.createObject("Flash", &running);
    // Off the turning axis, so the light circles the dome, once a second at 360 degrees per
    // second.
    light.transform().setLocalPosition({0.7f, 0, 0});
    auto& l = light.add<Light>();
    l.type = LightType::Point;
    l.color = Color::hex(0xFF9A3A);
    l.intensity = 1.6f;
    l.range = 4;
    auto& turn = running.add<Turn>();
    turn.degreesPerSecond = 360;
    running.transform().setLocalEulerAngles({-90, 0, 0}); // turning about the world's up axis
    running.setActive(false);

    auto& spawnPoint = scene.createObject("SpawnPoint");
    spawnPoint.transform().setPosition({0, 4.3f, 0});

    auto& toy = scene.createObject("SpawnObjectsForCrushing").add<SpawnObjectsForCrushing>();
    toy.SpawnPoint = &spawnPoint;
    toy.CompleteParticle = &running;
    auto& dropSource = scene.createObject("DropSound").add<AudioSource>();
    dropSource.clip = synth::thud(3);
    dropSource.playOnAwake = false;
    toy.DropSound = &dropSource;

    const std::vector<ClipPtr> crunches = {look::crunch(1), look::crunch(2), look::crunch(3)};
    // Simple colliders approximate the meshes: the ring's box is about 2 x (0.42 + 0.16) wide and
    // 2 x 0.16 thick, which also fills its hole, and the cone falls as a capsule.
    const ToyKind kinds[] = {
        {"Ball", content::sphere(0.5f, 12, 6), 0xFF5A5F, 1, ToyKind::Sphere, {0.5f, 0, 0}},
        {"Crate",
         content::roundedBox({0.9f, 0.9f, 0.9f}, 0.12f, 1),
         0x4FC3F7,
         1,
         ToyKind::Box,
         {0.9f, 0.9f, 0.9f}},
        {"Ring", content::torus(0.42f, 0.16f, 14, 6), 0xFFD54F, 1, ToyKind::Box, {1.15f, 1.15f, 0.32f}},
        {"Cone", content::cone(0.45f, 1.0f, 14), 0x9CCC65, 1, ToyKind::Capsule, {0.45f, 1.0f, 0}},
        {"Pill", content::capsule(0.3f, 1.1f, 10), 0xBA68C8, 1, ToyKind::Capsule, {0.3f, 1.1f, 0}},
        {"Drum", content::cylinder(0.45f, 0.8f, 14), 0xFF8A65, 1, ToyKind::Box, {0.9f, 0.8f, 0.9f}},
    };
    for (const ToyKind& k : kinds) {
        MaterialPtr m = content::litMaterial(engine, Color::hex(k.color), 0.7f);
        // The lambda copies the row, the material and the clips, because it runs at each drop,
        // after this function's locals are gone.
        toy.Destroy_Particle.push_back(
            Template{k.name, [k, m, crunches](SceneObject& root) {
                         root.setLayer(kCrushableLayer);
                         auto& r = root.add<MeshRenderer>();
                         r.mesh = k.mesh;
                         r.setSharedMaterial(m);
                         if (k.collider == ToyKind::Sphere)
                             root.add<SphereCollider>().radius = k.size.x;
                         else if (k.collider == ToyKind::Box)
                             root.add<BoxCollider>().size = k.size;
                         else {
                             auto& c = root.add<CapsuleCollider>();
                             c.radius = k.size.x;
                             c.height = k.size.y;
                         }
                         auto& rb = root.add<RigidBody>();
                         rb.mass = 1;
                         // Continuous detection keeps a fast falling toy from passing through thin
                         // colliders, such as the 0.14 thick hopper plates, between two steps.
                         rb.collisionDetection = CollisionDetection::Continuous;
                         auto& s = root.add<AudioSource>();
                         const size_t pick = size_t(root.engine().random().range(0, int(crunches.size())));
                         s.clip = crunches[pick];
                         s.playOnAwake = false;
                         auto& te = root.add<TriangleExplosion>();
                         te.NoOfPieces = k.pieces;
                         te.BreakSound = &s;
                     }});
    }
}

Image crushingMachineIcon(int size) {
    return paint::iconTile(size, Color::hex(0xFFE082), Color::hex(0xF57F17), [](paint::UnitCanvas& c) {
        const Color yellow = Color::hex(0xFFC21A), dark = Color::hex(0x3A3F48), steel = Color::hex(0xC5CDD6);
        c.poly({{0.18f, 0.8f},
                {0.42f, 0.56f},
                {0.58f, 0.56f},
                {0.82f, 0.8f},
                {0.74f, 0.82f},
                {0.54f, 0.62f},
                {0.46f, 0.62f},
                {0.26f, 0.82f}},
               steel);
        c.rrect({0.14f, 0.2f}, {0.24f, 0.58f}, 0.02f, yellow);
        c.rrect({0.76f, 0.2f}, {0.86f, 0.58f}, 0.02f, yellow);
        for (float x : {0.41f, 0.59f}) {
            c.circle({x, 0.48f}, 0.1f, dark);
            // Eight teeth at 45 degree steps; their centres lie 0.11 out, just past the disc's
            // radius of 0.1, so they stick out of its edge.
            for (int k = 0; k < 8; ++k) {
                const Vec2 d = paint::rotated({0.11f, 0}, float(k) * 45);
                c.circle(Vec2{x, 0.48f} + d, 0.025f, steel);
            }
        }
        // Triangles flying out of the bite.
        const Color bits[] = {Color::hex(0xFF5A5F), Color::hex(0x4FC3F7), Color::hex(0x9CCC65),
                              Color::hex(0xBA68C8)};
        const Vec2 at[] = {{0.32f, 0.27f}, {0.5f, 0.22f}, {0.66f, 0.3f}, {0.44f, 0.34f}};
        for (int i = 0; i < 4; ++i)
            c.poly({at[i], at[i] + Vec2{0.07f, 0.02f}, at[i] + Vec2{0.02f, 0.07f}}, bits[i]);
        c.rrect({0.2f, 0.12f}, {0.8f, 0.17f}, 0.02f, dark);
    });
}

} // namespace fb::fracture
