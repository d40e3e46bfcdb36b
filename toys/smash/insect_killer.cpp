/*
 * Sends pooled ladybugs crawling across a wall and squashes the ones under the held pointer.
 * buildInsectKiller sets up four spawners with their own pools of inactive bugs; each spawner's
 * loop places the next bug and activates it, and the bug then moves itself. The pointer sweep
 * finds a bug's Body, on the insect layer, while squash() works on its parent, which carries the
 * mover. A bug returns to its pool simply by going inactive, either out of range or after its
 * removal delay. The mover's Destroy flag links the two sides: a squash sets it, and enabling the
 * bug again clears it.
 */
#include "toys/smash/insect_killer.h"

#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "toys/kit/feedback.h"
#include "toys/smash/smash_framing.h"
#include "toys/smash/smash_look.h"

#include <cmath>
#include <string>

namespace fb::smash {

// The move is built in the object's own axes and then turned by its rotation. A bug with Right set
// and a 180 degree turn about z therefore crawls towards world -x. Opposite flags cancel out.
void TransformObjects::onFrame() {
    const float step = speed * engine().time().deltaTime();
    Vec3 move;
    if (Up) move.y += step;
    if (Down) move.y -= step;
    if (Left) move.x -= step;
    if (Right) move.x += step;
    transform().setPosition(transform().position() + transform().rotation() * move);
}

Task TransformObjects::Starter() {
    // Set before the wait, so that another touch during the delay finds the removal already begun.
    Destroy = true;
    co_await wait(kRemoveDelay);
    object().setActive(false);
}

void InstantiateInsects::onStart() { startSequence(spawnLoop()); }

Task InstantiateInsects::spawnLoop() {
    for (;;) {
        send();
        // The `fb::` is needed because the member `wait` hides the function of that name. The
        // member is read again each round, so a new value counts from the next pause.
        co_await fb::wait(wait);
    }
}

SceneObject* InstantiateInsects::send() {
    // Also keeps the modulo below from dividing by zero.
    if (pool.empty()) return nullptr;
    m_next %= pool.size(); // the pool may have been changed since
    SceneObject* bug = pool[m_next].get();
    m_next = (m_next + 1) % pool.size();
    // m_next has already moved on, so an empty slot costs one turn and does not hold up the
    // spawner.
    if (!bug) return nullptr;
    bug->setActive(false); // one still out starts over
    bug->transform().setPosition(transform().position());
    bug->transform().setRotation(transform().rotation());
    // Undoes the flattening left by squash().
    bug->transform().setLocalScale({1, 1, 1});
    bug->setActive(true);
    return bug;
}

// The distance is measured straight from the spawner, whichever way the bug went.
void InstantiateInsects::onFrame() {
    const Vec3 home = transform().position();
    for (auto& p : pool)
        if (SceneObject* bug = p.get(); bug && bug->activeSelf())
            if ((bug->transform().position() - home).length() > range) bug->setActive(false);
}

void InsectKiller::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
}

void InsectKiller::onFrame() {
    if (engine().input().pointerHeld())
        m_pick.sweep(engine(), mask, [this](SceneObject& hit) { squash(hit); });
}

void InsectKiller::squash(SceneObject& hit) {
    SceneObject* crawler = hit.parent();
    if (!crawler) return;
    // Sets the scale outright, so touching a flattened bug again does not flatten it further.
    crawler->transform().setLocalScale(kSquash);
    if (ParticleSystem* ps = Destroy_Particle.get()) {
        ps->transform().setPosition(hit.transform().position());
        ps->emit(40);
    }
    ++squashes;
    kit::feedback(engine(), squashSound);
    // A touch during the removal delay still gets the splat, the count and the feedback, but
    // starts no second removal.
    if (auto* mover = crawler->get<TransformObjects>(); mover && !mover->Destroy)
        startSequence(mover->Starter());
}

namespace {

MaterialPtr shiny(Engine& engine, uint32_t rgb, float gloss) {
    return content::litMaterial(engine, Color::hex(rgb), gloss);
}

// Adds looks without a collider, so picking depends on the Body's sphere alone. Place and size are
// relative to `parent`.
void part(SceneObject& parent, const char* name, const MeshPtr& mesh, const MaterialPtr& mat, Vec3 at,
          Vec3 scale, float turnZ = 0) {
    auto& o = parent.scene().createObject(name, &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalScale(scale);
    o.transform().setLocalEulerAngles({0, 0, turnZ});
    auto& r = o.add<MeshRenderer>();
    r.mesh = mesh;
    r.setSharedMaterial(mat);
}

/// A ladybug crawling along its own +x, its back towards -z (the camera).
SceneObject& makeLadybug(Scene& scene, int i) {
    Engine& engine = scene.engine();
    auto& crawler = scene.createObject("Insect" + std::to_string(i));
    auto& mover = crawler.add<TransformObjects>();
    mover.Right = true;
    // Speeds run 1.8, 2.05, 2.3, 2.55 and repeat. A pool takes four consecutive numbers, so each
    // lane has all four.
    mover.speed = 1.8f + 0.25f * float(i % 4);

    auto& body = scene.createObject("Body", &crawler);
    // Must agree with InsectKiller::mask, or the sweep will not find the bug.
    body.setLayer(kInsectLayer);
    body.transform().setLocalScale({1.5f, 1.5f, 1.5f});
    auto& col = body.add<SphereCollider>();
    col.radius = 0.5f;

    // The ball has radius 0.5 and so diameter 1, which makes a part's scale its full width. The
    // bugs share both meshes by name.
    const MeshPtr ball =
        engine.resources().getOrMake<Mesh>("smash/ball", [] { return content::sphere(0.5f, 24, 12); });
    const MeshPtr leg =
        engine.resources().getOrMake<Mesh>("smash/leg", [] { return content::cylinder(0.03f, 1.0f, 6); });
    const auto black = shiny(engine, 0x1C1A22, 0.6f);
    const float a = 0.36f, b = 0.3f, c = 0.18f; // the shell's half-axes
    static const uint32_t shells[] = {0xE8302E, 0xF06A1D, 0xE8302E, 0xFFC62E};
    part(body, "Shell", ball, shiny(engine, shells[i % 4], 0.9f), {0, 0, 0}, {2 * a, 2 * b, 2 * c});
    part(body, "Head", ball, black, {a + 0.06f, 0, -0.02f}, {0.26f, 0.3f, 0.2f});
    part(body, "Parting", ball, black, {0.02f, 0, -c * 0.82f}, {2 * a * 0.95f, 0.035f, 0.06f});
    for (float y : {-0.09f, 0.09f})
        part(body, "Eye", ball, shiny(engine, 0xFFFFFF, 0.8f), {a + 0.15f, y, -0.08f}, {0.06f, 0.06f, 0.04f});
    const Vec2 spots[] = {{-0.18f, 0.14f},  {0.08f, 0.17f},  {-0.05f, 0.06f},
                          {-0.18f, -0.14f}, {0.08f, -0.17f}, {-0.05f, -0.06f}};
    for (Vec2 sp : spots) {
        // Solves the shell's ellipsoid for its height above (x, y). For the spot at (-0.18, 0.14),
        // k = 1 - 0.25 - 0.218 = 0.532, which puts the spot at z = -0.18 * 0.73 - 0.005, about
        // -0.136. The max() keeps the root real for a spot outside the outline.
        const float k = 1.0f - (sp.x / a) * (sp.x / a) - (sp.y / b) * (sp.y / b);
        part(body, "Spot", ball, black, {sp.x, sp.y, -c * std::sqrt(std::max(k, 0.0f)) - 0.005f},
             {0.11f, 0.11f, 0.03f});
    }
    for (int side = -1; side <= 1; side += 2)
        for (int k = 0; k < 3; ++k) {
            const float x = -0.18f + 0.18f * float(k);
            // On the +y side the turns are 25, 0 and -25 degrees; the other side mirrors them.
            part(body, "Leg", leg, black, {x, float(side) * (b + 0.08f), 0.05f}, {1, 0.28f, 1},
                 float(side) * (float(k) - 1) * -25.0f);
        }
    crawler.setActive(false);
    return crawler;
}

ParticleSystem& addSplat(Scene& scene) {
    auto& o = scene.createObject("Splat");
    o.transform().setEulerAngles({0, 180, 0}); // towards the camera
    auto& ps = o.add<ParticleSystem>();
    ps.looping = false;
    ps.playOnAwake = false;
    ps.rateOverTime = 0;
    ps.startLifetime = {0.35f, 0.8f};
    ps.startSpeed = {1.5f, 5.0f};
    ps.startSize = {0.2f, 0.45f};
    ps.startColor = ColorRange::between(Color::hex(0x9BD93B), Color::hex(0xF2E14A));
    ps.shape.type = EmitShape::Hemisphere;
    ps.shape.radius = 0.25f;
    ps.gravityModifier = 0.7f;
    ps.drag = 3.5f;
    ps.sizeOverLifetime = {{0, 1}, {1, 0.3f}};
    ps.colorOverLifetime = {{0, Color::white()}, {0.7f, Color::white()}, {1, Color(1, 1, 1, 0)}};
    ps.maxParticles = 300;
    ps.simulationSpace = SimulationSpace::World;
    return ps;
}

} // namespace

void buildInsectKiller(Scene& scene) {
    const bool tall = portrait(scene.engine());
    const float halfW = tall ? 4.6f : 7.6f, halfH = tall ? 7.6f : 4.4f;
    kit::Stage stage = frontStage(scene, Color::hex(0xDCE8C4), Color::hex(0x9A96A8), 0.4f);
    fitCamera(scene, *stage.camera, halfW, halfH);

    auto& toy = scene.createObject("InsectKiller").add<InsectKiller>();
    toy.Destroy_Particle = &addSplat(scene);
    toy.squashSound = look::addSoundBank(scene.createObject("SquashSound"), look::squelch);

    // Lanes across the wall (up the wall on a tall screen), alternating sides.
    const int lanes = 4;
    // Spawners stand 1.2 beyond the fitted half-extent, which makes `along` 8.8 in both layouts.
    const float along = (tall ? halfH : halfW) + 1.2f, across = tall ? halfW : halfH;
    int made = 0;
    for (int l = 0; l < lanes; ++l) {
        // Spreads the lanes evenly, 0.8 in from the edges: on a wide screen at -3.6, -1.2, 1.2 and
        // 3.6.
        const float off = (float(l) - 0.5f * float(lanes - 1)) * (2 * across - 1.6f) / float(lanes - 1);
        const float dir = l % 2 ? -1.0f : 1.0f;
        auto& spawner = scene.createObject("InstantiateInsects" + std::to_string(l));
        spawner.transform().setPosition(tall ? Vec3{off, -dir * along, 0} : Vec3{-dir * along, off, 0});
        spawner.transform().setEulerAngles({0, 0, (tall ? 90.0f : 0.0f) + (dir < 0 ? 180.0f : 0.0f)});
        auto& s = spawner.add<InstantiateInsects>();
        s.wait = 1.6f + 0.45f * float(l);
        // The two ends are 17.6 apart, so a range of 18.6 lets a bug crawl 1 past the far end.
        s.range = 2 * along + 1;
        for (int k = 0; k < 4; ++k)
            s.pool.push_back(&makeLadybug(scene, made++));
    }
}

Image insectKillerIcon(int size) {
    // Painted back to front: the shell goes over the inner ends of the legs and part of the head.
    return paint::iconTile(size, Color::hex(0xB7E36B), Color::hex(0x4E8F2A), [](paint::UnitCanvas& c) {
        const Vec2 p{0.5f, 0.5f};
        for (int side = -1; side <= 1; side += 2)
            for (int k = -1; k <= 1; ++k)
                c.line(p + Vec2{0.08f * float(k), 0}, p + Vec2{0.14f * float(k), 0.26f * float(side)}, 0.022f,
                       Color::hex(0x1C1A22));
        c.circle(p + Vec2{0, 0.22f}, 0.09f, Color::hex(0x1C1A22));
        c.circle(p + Vec2{-0.04f, 0.27f}, 0.02f, Color::white());
        c.circle(p + Vec2{0.04f, 0.27f}, 0.02f, Color::white());
        c.ellipse(
            p, {0.2f, 0.22f},
            paint::Brush::radial(p + Vec2{-0.06f, 0.08f}, 0.3f, Color::hex(0xFF6B5E), Color::hex(0xC81E1E)));
        c.line(p + Vec2{0, 0.21f}, p + Vec2{0, -0.21f}, 0.018f, Color::hex(0x1C1A22));
        for (Vec2 s : {Vec2{-0.1f, 0.08f}, Vec2{0.1f, 0.08f}, Vec2{-0.11f, -0.09f}, Vec2{0.11f, -0.09f}})
            c.circle(p + s, 0.04f, Color::hex(0x1C1A22));
        c.ellipse(p + Vec2{-0.08f, 0.12f}, {0.03f, 0.05f}, Color(1, 1, 1, 0.6f));
    });
}

} // namespace fb::smash
