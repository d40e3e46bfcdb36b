/*
 * Swaps a whole crate for loose boards at the first touch and gets the whole one back by reloading
 * the scene. Both versions are built from one list of boards, so the pieces appear where the
 * standing crate showed them. The touch spawns the broken version from a template, whose root
 * pushes its pieces apart as it starts and deletes itself shortly before the reload. The template
 * has to be registered before the builder looks it up by name.
 */
#include "toys/smash/distructible.h"

#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"
#include "toys/smash/smash_framing.h"
#include "toys/smash/smash_look.h"

#include <cmath>
#include <vector>

namespace fb::smash {

void DestroyObjects::onStart() { startSequence(later()); }

Task DestroyObjects::later() {
    // The field `wait` hides the function of the same name inside this class, hence the qualified
    // call.
    co_await fb::wait(wait);
    scene().destroy(object());
}

void Distructible::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
}

void Distructible::onFrame() {
    // An empty DestroyItem ends the method before the pick, so a pointer still held on the next
    // frame cannot smash twice.
    if (!DestroyItem || !engine().input().pointerHeld()) return;
    SceneObject* hit = m_pick.under(engine(), mask);
    if (!hit) return;
    // Copied before the hit object is destroyed, because both the wreck and the dust are placed
    // with it.
    const Vec3 at = hit->transform().position();
    // The rotation comes from this component's object, not from the crate, so the two must be
    // turned alike; the builder gives both -12 degrees.
    broken = &scene().spawn(*DestroyItem, at, transform().rotation());
    scene().destroy(*hit);
    DestroyItem = nullptr; // the crate is broken for good: later touches do nothing
    if (ParticleSystem* ps = dust.get()) {
        ps->transform().setPosition(at);
        ps->emit(60);
    }
    kit::feedback(engine(), crackSound);
    startSequence(rebuild());
}

Task Distructible::rebuild() {
    // The wreck removes itself after 3.5 seconds, so the floor stands empty for about half a
    // second before the reload.
    co_await wait(kRebuild);
    engine().scenes().reload();
}

void FlyApart::onStart() {
    // The offset follows the world axes and puts the blast below and behind the middle, which
    // favours upward and forward flight.
    const Vec3 centre = transform().position() + Vec3{0, -0.5f, 0.4f};
    // Looks at direct children alone and skips those without a body. VelocityChange leaves mass
    // out, so changing a board's mass does not change its launch speed.
    for (int i = 0; i < transform().childCount(); ++i)
        if (RigidBody* rb = transform().child(i)->object().get<RigidBody>())
            rb->addExplosionForce(force, centre, radius, 0.6f, ForceMode::VelocityChange);
}

namespace {

constexpr float kSize = 2.2f;   // the crate's side
constexpr float kBoard = 0.12f; // a board's thickness
constexpr float kFloorY = -1.6f;

struct Board {
    Vec3 size, at;
    bool post;
};

/// The crate's boards and corner posts around its centre.
std::vector<Board> crateBoards() {
    std::vector<Board> out;
    // Three rows fill a side: h is 2.2 / 3, about 0.73, and a board is 0.05 less, which leaves a
    // slit between neighbours. s is half the side, 1.1.
    const float h = kSize / 3, s = kSize * 0.5f, gap = 0.05f;
    for (int i = 0; i < 3; ++i) {
        const float y = -s + h * (float(i) + 0.5f);
        for (float z : {-s + kBoard * 0.5f, s - kBoard * 0.5f})
            out.push_back({{kSize, h - gap, kBoard}, {0, y, z}, false});
        // Side boards are two thicknesses shorter, 2.2 - 0.24 = 1.96, to fit between the front and
        // back ones.
        for (float x : {-s + kBoard * 0.5f, s - kBoard * 0.5f})
            out.push_back({{kBoard, h - gap, kSize - 2 * kBoard}, {x, y, 0}, false});
        const float z = -s + h * (float(i) + 0.5f);
        out.push_back({{kSize - 2 * kBoard, kBoard, h - gap}, {0, s - kBoard * 0.5f, z}, false});
    }
    // Posts are centred 0.02 outside the faces with a depth of 0.14, so they stand 0.09 proud of
    // the planks and their surfaces do not coincide.
    for (float x : {-s + 0.13f, s - 0.13f})
        for (float z : {-s - 0.02f, s + 0.02f})
            out.push_back({{0.26f, kSize + 0.04f, 0.14f}, {x, 0, z}, true});
    // The diagonal brace across the front.
    out.push_back({{kSize * 1.2f, 0.24f, 0.1f}, {0, 0, -s - 0.07f}, true});
    return out;
}

Quat boardTurn(const Board& b) {
    return b.size.x > kSize ? Quat::euler(0, 0, -std::atan2(kSize - 0.4f, kSize - 0.4f) * kRad2Deg)
                            : Quat::identity();
}

void crateTemplates(Engine& engine) {
    const MaterialPtr wood = content::litMaterial(engine, Color::hex(0xD9A35E), 0.25f);
    const MaterialPtr dark = content::litMaterial(engine, Color::hex(0x9C6530), 0.3f);
    const std::vector<Board> boards = crateBoards();
    // Captures by value, so the builder does not depend on this function's locals if it runs after
    // the return.
    engine.resources().addTemplate(
        {"BrokenCrate", [wood, dark, boards](SceneObject& root) {
             Scene& scene = root.scene();
             int n = 0;
             for (const Board& b : boards) {
                 auto& o = kit::addPart(scene, &root, "Board" + std::to_string(n++),
                                        content::roundedBox(b.size, 0.02f, 1), b.post ? dark : wood, b.at);
                 o.transform().setLocalRotation(boardTurn(b));
                 o.add<BoxCollider>().size = b.size;
                 auto& rb = o.add<RigidBody>();
                 rb.mass = 0.3f;
                 rb.angularDrag = 0.3f;
             }
             root.add<FlyApart>();
             root.add<DestroyObjects>().wait = Distructible::kRebuild - 0.5f;
         }});
}

/// The whole crate: the same boards as one mesh per material, one box collider.
SceneObject& wholeCrate(Scene& scene, Vec3 at) {
    Engine& engine = scene.engine();
    std::vector<content::MeshPart> planks, posts;
    for (const Board& b : crateBoards())
        (b.post ? posts : planks)
            .push_back({content::roundedBox(b.size, 0.02f, 1), Mat4::trs(b.at, boardTurn(b), {1, 1, 1})});
    auto& crate = scene.createObject("Crate");
    crate.setLayer(kCrateLayer);
    crate.transform().setPosition(at);
    crate.add<BoxCollider>().size = {kSize, kSize, kSize};
    kit::addPart(scene, &crate, "Planks", content::combine(planks),
                 content::litMaterial(engine, Color::hex(0xD9A35E), 0.25f));
    kit::addPart(scene, &crate, "Posts", content::combine(posts),
                 content::litMaterial(engine, Color::hex(0x9C6530), 0.3f));
    return crate;
}

ParticleSystem& addDust(Scene& scene) {
    auto& ps = scene.createObject("Dust").add<ParticleSystem>();
    ps.looping = false;
    ps.playOnAwake = false;
    ps.rateOverTime = 0;
    ps.startLifetime = {0.6f, 1.3f};
    ps.startSpeed = {1.0f, 3.5f};
    ps.startSize = {0.35f, 0.9f};
    ps.startColor = ColorRange::between(Color(0.93f, 0.85f, 0.7f, 0.8f), Color(0.8f, 0.68f, 0.5f, 0.7f));
    ps.shape.type = EmitShape::Sphere;
    ps.shape.radius = 1.0f;
    ps.drag = 2.5f;
    ps.gravityModifier = -0.05f;
    ps.sizeOverLifetime = {{0, 0.5f}, {1, 1.6f}};
    ps.colorOverLifetime = {{0, Color::white()}, {1, Color(1, 1, 1, 0)}};
    ps.maxParticles = 150;
    ps.simulationSpace = SimulationSpace::World;
    return ps;
}

} // namespace

void buildDistructible(Scene& scene) {
    Engine& engine = scene.engine();
    kit::Stage stage = frontStage(scene, Color::hex(0xF2C9A0), Color::hex(0xA09098), 3.5f);
    fitCamera(scene, *stage.camera, 3.4f, 2.6f, {0, -0.2f, 0});
    auto& floor = kit::addPart(scene, nullptr, "Floor", content::box({60, 12, 12}),
                               content::litMaterial(engine, Color::hex(0x8A6A55), 0.2f), {0, kFloorY - 6, 2});
    floor.add<BoxCollider>().size = {60, 12, 12};
    kit::addPart(scene, nullptr, "Rug", content::cylinder(2.2f, 0.02f, 48),
                 content::litMaterial(engine, Color::hex(0x4F7FC9), 0.1f), {0, kFloorY + 0.01f, 0});

    crateTemplates(engine);
    // Half a side above the floor: -1.6 + 1.1 puts the centre at -0.5.
    wholeCrate(scene, {0, kFloorY + kSize * 0.5f, 0}).transform().setEulerAngles({0, -12, 0});

    auto& toy = scene.createObject("Distructible");
    toy.transform().setEulerAngles({0, -12, 0});
    auto& d = toy.add<Distructible>();
    // Needs crateTemplates to have run; a null result would leave touches without effect.
    d.DestroyItem = engine.resources().findTemplate("BrokenCrate");
    d.dust = &addDust(scene);
    d.crackSound = look::addSoundBank(scene.createObject("CrackSound"), look::woodCrack, 4);
}

Image distructibleIcon(int size) {
    return paint::iconTile(size, Color::hex(0xFFCE8A), Color::hex(0xC0682B), [](paint::UnitCanvas& c) {
        // A crate bursting: boards flying off a broken box.
        const Color wood = Color::hex(0xD9A35E), dark = Color::hex(0x8C5A2B);
        c.rrect({0.26f, 0.16f}, {0.74f, 0.5f}, 0.02f, wood);
        for (int i = 0; i < 2; ++i)
            c.line({0.26f, 0.27f + 0.115f * float(i)}, {0.74f, 0.27f + 0.115f * float(i)}, 0.012f, dark);
        // Drawn before the two uprights, which then cover its ends.
        c.line({0.28f, 0.18f}, {0.72f, 0.48f}, 0.035f, dark);
        c.rrect({0.24f, 0.14f}, {0.3f, 0.52f}, 0.01f, dark);
        c.rrect({0.7f, 0.14f}, {0.76f, 0.52f}, 0.01f, dark);
        const Vec2 flying[][2] = {{{0.18f, 0.62f}, {0.42f, 0.74f}},
                                  {{0.56f, 0.8f}, {0.8f, 0.66f}},
                                  {{0.4f, 0.86f}, {0.52f, 0.62f}}};
        for (auto& f : flying)
            c.line(f[0], f[1], 0.05f, wood);
        for (Vec2 p : {Vec2{0.14f, 0.5f}, Vec2{0.86f, 0.5f}, Vec2{0.5f, 0.58f}})
            c.circle(p, 0.035f, Color(1, 0.95f, 0.85f, 0.8f));
    });
}

} // namespace fb::smash
