/*
 * Lets a held pointer spray water on a toy car and dissolve the mud patches near the point it
 * hits. CarWash::onFrame picks the car, aims the spray and passes the hit point to wash(), which
 * lowers the dirt of the patches in reach. The dirt level in m_dirt, from 1 down to 0, is the real
 * state; setDirt() carries each change over to the patch's material and visibility. Once no dirt
 * is left, a sparkle and a sound play and a sequence makes the car dirty again. The lists mud,
 * m_dirt and m_mats share one index and are lined up in onStart.
 */
#include "toys/smash/car_wash.h"

#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/shapes.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"
#include "toys/smash/smash_framing.h"

#include <algorithm>
#include <string>

namespace fb::smash {

void CarWash::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
    m_dirt.assign(mud.size(), 1.0f);
    m_mats.clear();
    for (auto& m : mud) {
        MeshRenderer* r = m ? m->get<MeshRenderer>() : nullptr;
        // A patch without an object or renderer still gets an entry, a null one, so the indices
        // keep matching those of mud.
        m_mats.push_back(r ? r->material() : nullptr);
    }
}

void CarWash::onFrame() {
    if (!engine().input().pointerHeld()) return;
    SceneObject* spray = Destroy_Particle.get();
    // The last hit is read further down just when this pick found something. Off the car the spray
    // is switched off and nothing is washed.
    SceneObject* hit = m_pick.under(engine(), mask);
    if (!hit) {
        if (spray) spray->setActive(false);
        return;
    }
    const Vec3 at = m_pick.lastHit().point;
    if (spray) {
        // The jet comes in from above and in front, towards the finger.
        const Vec3 nozzle = at + Vec3{0.7f, 1.1f, -2.2f};
        spray->transform().setPosition(nozzle);
        // The nozzle stands about 2.56 from the point, the length of (0.7, 1.1, -2.2), and the
        // forward direction is that offset reversed.
        spray->transform().setForward(at - nozzle);
        // Switched on after it has been placed and aimed, so the first drops don't start from the
        // previous spot.
        spray->setActive(true);
    }
    wash(at, engine().time().deltaTime());
}

// Each patch within kReach loses the same amount, however near it is. Multiplying by the frame
// time makes washing take equally long at any frame rate.
void CarWash::wash(Vec3 at, float dt) {
    for (size_t i = 0; i < mud.size(); ++i) {
        SceneObject* m = mud[i].get();
        if (!m || m_dirt[i] <= 0) continue;
        const Vec3 p = m->transform().position();
        // Distance is measured in x and y alone, because the body's mud and the cabin's mud lie at
        // different depths while the hit point sits on the collider.
        if (Vec2::distance({p.x, p.y}, {at.x, at.y}) <= kReach) setDirt(i, m_dirt[i] - kWashRate * dt);
    }
    // The car stays clean through the whole wait for new dirt, so m_sparkled keeps the reward from
    // repeating each frame. An empty list would count as clean and is ruled out first.
    if (!m_sparkled && !mud.empty() && clean()) {
        m_sparkled = true;
        ++washed;
        if (ParticleSystem* ps = sparkle.get()) ps->emit(70);
        kit::feedback(engine(), cleanSound);
        startSequence(dirtyAgain());
    }
}

bool CarWash::clean() const {
    // Comparing with exactly 0 works because setDirt() clamps, so the last step of washing lands
    // on 0 and not below it.
    for (float d : m_dirt)
        if (d > 0) return false;
    return true;
}

// The dissolve threshold runs opposite to the dirt: 0.25 of dirt left gives a clip of 0.75. At 0
// the patch is hidden, and any higher value shows it again, which is how dirtyAgain() brings the
// mud back. The index must be valid in all three lists.
void CarWash::setDirt(size_t i, float d) {
    m_dirt[i] = std::clamp(d, 0.0f, 1.0f);
    if (const MaterialPtr& m = m_mats[i]) m->setFloat(kClip, 1.0f - m_dirt[i]);
    if (SceneObject* o = mud[i].get()) o->setActive(m_dirt[i] > 0);
}

Task CarWash::dirtyAgain() {
    co_await wait(kDirtyAgain);
    for (size_t i = 0; i < mud.size(); ++i)
        setDirt(i, 1);
    // Released after the dirt is back to 1, so the next clean check starts from a dirty car.
    m_sparkled = false;
}

namespace {

// Jet and water sound both loop and start on awake, so activating or hiding this one object is
// enough to control them together. It starts hidden, until the pointer first hits the car.
SceneObject& spray(Scene& scene) {
    auto& o = scene.createObject("Spray");
    auto& jet = o.add<ParticleSystem>();
    jet.looping = true;
    jet.playOnAwake = true;
    jet.rateOverTime = 320;
    // At 9 to 12 units per second these lifetimes carry a drop about 2 to 4.3 units, around the
    // nozzle's distance of 2.56. At 320 a second no more than about 115 are alive at once, well
    // under the limit of 260.
    jet.startLifetime = {0.22f, 0.36f};
    jet.startSpeed = {9.0f, 12.0f};
    jet.startSize = {0.14f, 0.32f};
    jet.startColor = ColorRange::between(Color(0.85f, 0.95f, 1.0f, 0.9f), Color(0.55f, 0.8f, 1.0f, 0.8f));
    jet.shape.type = EmitShape::Cone;
    jet.shape.angle = 7;
    jet.shape.radius = 0.06f;
    jet.gravityModifier = 0.4f;
    jet.sizeOverLifetime = {{0, 0.6f}, {1, 1.4f}};
    jet.colorOverLifetime = {{0, Color::white()}, {0.8f, Color::white()}, {1, Color(1, 1, 1, 0)}};
    jet.maxParticles = 260;
    jet.simulationSpace = SimulationSpace::World;
    auto& water = o.add<AudioSource>();
    water.clip = synth::ambience(synth::Ambience::Water, 2.0f, 4);
    water.loop = true;
    water.playOnAwake = true;
    water.volume = 0.8f;
    o.setActive(false);
    return o;
}

// Emits nothing by itself; wash() asks for 70 at a time, and the limit of 140 has room for two
// such bursts. The box is as long as the car's body and lies in front of its near side, so the
// glints appear all along it.
ParticleSystem& sparkles(Scene& scene) {
    auto& o = scene.createObject("Sparkle");
    o.transform().setPosition({0, 0.2f, -1.6f});
    auto& ps = o.add<ParticleSystem>();
    ps.looping = false;
    ps.playOnAwake = false;
    ps.rateOverTime = 0;
    ps.startLifetime = {0.5f, 1.1f};
    ps.startSpeed = {0.3f, 1.5f};
    ps.startSize = {0.15f, 0.4f};
    ps.startColor = ColorRange::between(Color::hex(0xFFFFFF), Color::hex(0xFFF2A0));
    ps.shape.type = EmitShape::Box;
    ps.shape.boxSize = {6, 2.6f, 0.2f};
    ps.blend = ParticleBlend::Additive;
    ps.sizeOverLifetime = {{0, 0.2f}, {0.3f, 1}, {1, 0}};
    ps.maxParticles = 140;
    ps.simulationSpace = SimulationSpace::World;
    return ps;
}

/// A toy car seen from its side (its front to +x), the side facing the camera at z = -1.3.
SceneObject& car(Scene& scene) {
    Engine& engine = scene.engine();
    auto& root = scene.createObject("Car");
    root.setLayer(kCarLayer);
    // One box stands in for the detailed shape when the pointer is picked. Its near face at z =
    // -1.3 is flush with the body's side, so hit points there lie just behind the mud at -1.33.
    auto& col = root.add<BoxCollider>();
    col.size = {6.2f, 2.7f, 2.6f};
    col.center = {0, -0.1f, 0};
    const auto paint = content::litMaterial(engine, Color::hex(0xE8383C), 0.85f);
    const auto glass = content::litMaterial(engine, Color::hex(0x2B4C7E), 0.95f);
    const auto chrome = content::litMaterial(engine, Color::hex(0xD8DEE6), 0.95f);
    const auto tyre = content::litMaterial(engine, Color::hex(0x23232A), 0.2f);
    kit::addPart(scene, &root, "Body", content::roundedBox({6, 1.1f, 2.6f}, 0.4f, 3), paint, {0, -0.35f, 0});
    kit::addPart(scene, &root, "Cabin", content::roundedBox({3.4f, 1.2f, 2.3f}, 0.45f, 3), paint,
                 {-0.3f, 0.7f, 0});
    const MeshPtr pane = content::roundedBox({1.35f, 0.8f, 0.06f}, 0.12f, 2);
    // The cabin's side is at z = -1.15 and the pane spans -1.19 to -1.13, so the glass stands out
    // by 0.04 instead of being buried.
    kit::addPart(scene, &root, "WindowBack", pane, glass, {-1.1f, 0.74f, -1.16f});
    kit::addPart(scene, &root, "WindowFront", pane, glass, {0.45f, 0.74f, -1.16f});
    kit::addPart(scene, &root, "Bumper", content::roundedBox({6.3f, 0.28f, 2.7f}, 0.12f, 2), chrome,
                 {0, -0.85f, 0});
    kit::addPart(scene, &root, "Handle", content::roundedBox({0.45f, 0.1f, 0.08f}, 0.04f, 2), chrome,
                 {0.2f, 0.0f, -1.32f});
    // Cloned before the glow is set, so the emission goes on a copy and not on the material that
    // litMaterial returned.
    auto lamp = content::litMaterial(engine, Color::hex(0xFFF0A8), 0.9f)->clone();
    lamp->emission = Color::hex(0xB09A40);
    kit::addPart(scene, &root, "HeadLight", content::sphere(0.22f, 16, 8), lamp, {3.0f, -0.2f, -0.95f});
    auto tail = content::litMaterial(engine, Color::hex(0xFF3B3B), 0.9f)->clone();
    tail->emission = Color::hex(0x801010);
    kit::addPart(scene, &root, "TailLight", content::sphere(0.18f, 16, 8), tail, {-3.0f, -0.2f, -0.95f});
    const MeshPtr wheel = content::cylinder(0.68f, 0.5f, 32);
    const MeshPtr hub = content::cylinder(0.32f, 0.54f, 24);
    for (float x : {-1.9f, 1.9f}) {
        // A quarter turn about x lays the cylinder's axis along z, so the wheel faces the camera.
        // The hub is 0.04 longer than the wheel and so shows 0.02 beyond its face.
        kit::addPart(scene, &root, "Wheel", wheel, tyre, {x, -0.95f, -1.1f}, {90, 0, 0});
        kit::addPart(scene, &root, "Hub", hub, chrome, {x, -0.95f, -1.1f}, {90, 0, 0});
    }
    return root;
}

} // namespace

void buildCarWash(Scene& scene) {
    Engine& engine = scene.engine();
    kit::Stage stage = frontStage(scene, Color::hex(0x8ED1F0), Color::hex(0x9AA6C0), 2.4f);
    fitCamera(scene, *stage.camera, 3.6f, 2.6f, {0, 0.1f, 0});
    // The floor's top is at -7.65 + 6 = -1.65, just under the wheels, whose lowest point is -0.95
    // - 0.68 = -1.63.
    kit::addPart(scene, nullptr, "Floor", content::box({40, 12, 8}),
                 content::litMaterial(engine, Color::hex(0x5C6F86), 0.6f), {0, -7.65f, 1.5f});
    for (int i = 0; i < 9; ++i) // the tiles' grout lines on the wall
        kit::addPart(scene, nullptr, "Grout", content::box({0.05f, 20, 0.02f}),
                     content::litMaterial(engine, Color::hex(0xB8E4F6), 0.2f),
                     {float(i - 4) * 1.6f, 4, 2.38f});

    SceneObject& body = car(scene);
    auto& toy = scene.createObject("CarWash").add<CarWash>();
    toy.Destroy_Particle = &spray(scene);
    toy.sparkle = &sparkles(scene);
    toy.cleanSound = &scene.createObject("CleanSound").add<AudioSource>();
    toy.cleanSound->clip = synth::chime(1567.98f, 3);
    toy.cleanSound->playOnAwake = false;

    // Mud on the side that faces the camera: each patch its own dissolve material.
    // A splat of mud: a flat, lumpy-edged patch facing the camera.
    const MeshPtr blob = content::extrude(content::flowerOutline(11, 0.4f, 0.5f, 5), 0.03f);
    // The fixed seed gives the same mud on each run. Every patch draws from this one generator in
    // turn, so adding or moving a draw changes everything placed after it.
    Random r(11);
    std::vector<Vec3> patches;
    // Centres step from -2.55 to 2.51 before the random offset, inside the body's half length of
    // 3. Braces evaluate left to right, so x is drawn before y.
    for (int i = 0; i < 12; ++i) // along the body
        patches.push_back(
            {-2.55f + 0.46f * float(i) + r.range(-0.12f, 0.12f), r.range(-0.75f, 0.05f), -1.33f});
    // These sit at z = -1.22, in front of the window panes, whose faces reach -1.19.
    for (int i = 0; i < 6; ++i) // up the cabin and its windows
        patches.push_back({-1.7f + 0.55f * float(i) + r.range(-0.1f, 0.1f), r.range(0.35f, 1.05f), -1.22f});
    int n = 0;
    for (Vec3 p : patches) {
        auto& m = scene.createObject("Mud" + std::to_string(n++), &body);
        m.transform().setLocalPosition(p);
        m.transform().setLocalEulerAngles({0, 0, r.range(0.0f, 180.0f)});
        const float s = r.range(0.7f, 1.05f);
        m.transform().setLocalScale({s * 0.85f, s * 0.7f, 1});
        auto& mr = m.add<MeshRenderer>();
        mr.mesh = blob;
        // setDirt() writes the clip value for one patch at a time; with a shared material the
        // whole car would come clean together.
        auto mat = Material::make("dissolve", Color::hex(r.range(0, 2) ? 0x6B4A2B : 0x7C5A36));
        mat->setFloat("_Glossiness", 0.2f);
        // Zero is what setDirt() writes for full dirt, so the patches look right before the first
        // wash.
        mat->setFloat(CarWash::kClip, 0);
        mat->setColor("_EdgeColor", Color::hex(0xF4FBFF));
        mr.setSharedMaterial(mat);
        mr.castShadows = false;
        toy.mud.push_back(&m);
    }
}

Image carWashIcon(int size) {
    return paint::iconTile(size, Color::hex(0x7FD6FF), Color::hex(0x1F7FC4), [](paint::UnitCanvas& c) {
        // A red car under a spray of water and bubbles.
        c.rrect({0.14f, 0.28f}, {0.86f, 0.46f}, 0.07f, Color::hex(0xE8383C));
        c.rrect({0.28f, 0.42f}, {0.66f, 0.58f}, 0.07f, Color::hex(0xE8383C));
        c.rrect({0.32f, 0.45f}, {0.45f, 0.55f}, 0.03f, Color::hex(0x2B4C7E));
        c.rrect({0.49f, 0.45f}, {0.62f, 0.55f}, 0.03f, Color::hex(0x2B4C7E));
        for (float x : {0.3f, 0.7f}) {
            c.circle({x, 0.27f}, 0.075f, Color::hex(0x23232A));
            c.circle({x, 0.27f}, 0.035f, Color::hex(0xD8DEE6));
        }
        c.ellipse({0.22f, 0.36f}, {0.05f, 0.03f}, Color::hex(0x6B4A2B));
        // Five jets leave one point at the upper right and land 0.05 apart, from x = 0.58 to 0.78,
        // near the cabin's roof line.
        for (int i = 0; i < 5; ++i) {
            const float x = 0.58f + 0.05f * float(i);
            c.line({0.9f, 0.9f}, {x, 0.6f}, 0.012f, Color(0.85f, 0.95f, 1.0f, 0.9f));
        }
        for (Vec2 b : {Vec2{0.22f, 0.66f}, Vec2{0.34f, 0.74f}, Vec2{0.18f, 0.8f}})
            c.ring(b, 0.04f, 0.008f, Color(1, 1, 1, 0.85f));
    });
}

} // namespace fb::smash
