/*
 * Builds the balloon's model, its pop burst and its painted picture. A balloon's origin is its
 * knot and its body stands along +y, and the mesh, the collider, the string and the burst point
 * all rely on this. makeBalloon places an object and leaves the rest to dressBalloon, which can
 * also dress an object made elsewhere. One particle system from addPopBurst serves many pops:
 * burst moves it, recolours it and emits.
 */
#include "toys/balloons/balloon_look.h"

#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"

#include <cmath>

namespace fb::balloons::look {

const std::array<Color, 8>& colors() {
    static const std::array<Color, 8> c = {Color::hex(0xFF3D57), Color::hex(0xFF9F1C), Color::hex(0xFFD23F),
                                           Color::hex(0x2EC4B6), Color::hex(0x1FA2FF), Color::hex(0x845EF7),
                                           Color::hex(0xF15BB5), Color::hex(0x6BD85B)};
    return c;
}

MeshPtr balloonMesh(Engine& engine) {
    return engine.resources().getOrMake<Mesh>("balloons/balloon", [] {
        // Knot at the bottom, a round shoulder, a slightly pointed crown.
        const Vec2 c[] = {{0.009f, 0.0f},   {0.011f, 0.008f}, {0.006f, 0.018f}, {0.011f, 0.03f},
                          {0.035f, 0.055f}, {0.072f, 0.1f},   {0.1f, 0.15f},    {0.112f, 0.195f},
                          {0.108f, 0.235f}, {0.088f, 0.27f},  {0.052f, 0.293f}, {0.018f, 0.2995f}};
        auto m = content::lathe(content::smoothProfile(0.0f, c, 0.3f, 6), 32);
        // The profile is drawn 0.3 tall and scaled evenly to kHeight: 1.3 / 0.3 is about 4.33, so
        // the widest radius of 0.112 becomes about 0.485.
        const float k = kHeight / 0.3f;
        return content::combine({{m, Mat4::scale({k, k, k})}});
    });
}

MaterialPtr rubber(Engine& engine, Color color) { return content::litMaterial(engine, color, 0.92f); }

namespace {
MeshPtr stringMesh(Engine& engine) {
    return engine.resources().getOrMake<Mesh>("balloons/string",
                                              [] { return content::cylinder(0.012f, 1.0f, 6, false); });
}
} // namespace

SceneObject& makeBalloon(Scene& scene, SceneObject* parent, const std::string& name, Color color, Vec3 at,
                         Vec3 eulerAngles, float scale) {
    auto& b = scene.createObject(name, parent);
    b.transform().setLocalPosition(at);
    b.transform().setLocalEulerAngles(eulerAngles);
    b.transform().setLocalScale({scale, scale, scale});
    dressBalloon(b, color);
    return b;
}

void dressBalloon(SceneObject& b, Color color) {
    Engine& engine = b.engine();
    b.setLayer(kBalloonLayer);
    auto& r = b.add<MeshRenderer>();
    r.mesh = balloonMesh(engine);
    r.setSharedMaterial(rubber(engine, color));
    auto& col = b.add<SphereCollider>();
    // With the centre at 0.63 and the radius at 0.37 of kHeight, the sphere reaches from 0.26
    // kHeight up to the crown at 1.0 kHeight. Change the two together.
    col.radius = 0.37f * kHeight; // the round body, not the knot
    col.center = {0, 0.63f * kHeight, 0};
    auto& s = b.scene().createObject("String", &b);
    // Half of the 0.9 length set below, so a unit cylinder centred on its origin hangs from the
    // knot at y 0 down to -0.9.
    s.transform().setLocalPosition({0, -0.45f, 0});
    auto& sr = s.add<MeshRenderer>();
    sr.mesh = stringMesh(engine);
    sr.setSharedMaterial(content::litMaterial(engine, Color::hex(0xF4F1EA), 0.2f));
    sr.castShadows = false;
    s.transform().setLocalScale({1, 0.9f, 1});
}

void burst(ParticleSystem* ps, SceneObject& balloon, int count) {
    if (!ps) return;
    // The same point as the collider's centre, taken through the balloon's transform so that lean
    // and scale count.
    ps->transform().setPosition(balloon.transform().transformPoint({0, 0.63f * kHeight, 0}));
    if (auto* r = balloon.get<MeshRenderer>(); r && r->sharedMaterial()) {
        const Color c = r->sharedMaterial()->color;
        // Must be set before emit, because the system still holds the colours of the previous pop.
        // A balloon without a material keeps those.
        ps->startColor = ColorRange::between(c, Color::lerp(c, Color::white(), 0.45f));
    }
    ps->emit(count);
}

ParticleSystem& addPopBurst(Scene& scene) {
    auto& o = scene.createObject("PopBurst");
    o.transform().setEulerAngles({-90, 0, 0});
    auto& ps = o.add<ParticleSystem>();
    ps.looping = false;
    ps.playOnAwake = false;
    // Nothing flows by itself; bits appear only when burst() calls emit.
    ps.rateOverTime = 0;
    ps.startLifetime = {0.45f, 0.9f};
    ps.startSpeed = {3.0f, 7.0f};
    ps.startSize = {0.1f, 0.22f};
    ps.angularVelocity = {-540, 540};
    ps.shape.type = EmitShape::Sphere;
    ps.shape.radius = 0.35f;
    ps.gravityModifier = 0.6f;
    ps.drag = 3.0f;
    ps.look = ParticleLook::Confetti;
    ps.colorOverLifetime = {{0, Color::white()}, {0.7f, Color::white()}, {1, Color(1, 1, 1, 0)}};
    ps.sizeOverLifetime = {{0, 1}, {1, 0.6f}};
    ps.maxParticles = 400;
    // Bits already flying stay on their course when burst() moves the system to the next balloon.
    ps.simulationSpace = SimulationSpace::World;
    return ps;
}

void paintBalloon(const paint::UnitCanvas& c, Vec2 p, Vec2 r, Color col, float stringTo) {
    std::vector<Vec2> str;
    // Thirteen points run from the body's lower edge (t = 0, no sway) to `stringTo` (t = 1),
    // swaying by at most 0.025 to either side.
    for (int i = 0; i <= 12; ++i) {
        const float t = float(i) / 12.0f;
        str.push_back({p.x + 0.025f * std::sin(t * 9.0f), lerpUnclamped(p.y - r.y, stringTo, t)});
    }
    c.polyline(str, 0.014f, Color(1, 1, 1, 0.9f));
    // Parts are painted back to front: string, knot, body, highlight. The body covers the knot's
    // tip, which reaches 0.01 into it.
    c.poly({p + Vec2{0, -r.y + 0.01f}, p + Vec2{-0.03f, -r.y - 0.035f}, p + Vec2{0.03f, -r.y - 0.035f}},
           paint::shade(col, 0.8f));
    c.ellipse(p, r,
              paint::Brush::radial(p + Vec2{-r.x * 0.35f, r.y * 0.35f}, r.y * 1.6f, paint::lighter(col, 0.5f),
                                   paint::shade(col, 0.8f)));
    c.ellipse(p + Vec2{-r.x * 0.42f, r.y * 0.38f}, {r.x * 0.13f, r.y * 0.24f}, Color(1, 1, 1, 0.7f));
}

} // namespace fb::balloons::look
