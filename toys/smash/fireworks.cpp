/*
 * Sets off a random particle effect at the rocket under a held pointer, then blocks further bursts
 * for a short pause. The particle systems are built once with the scene and shared by the rockets:
 * a burst moves them to the hit rocket and emits there, while world-space simulation leaves stars
 * already in flight where they are. The rockets stay in place and can be touched again. Effects
 * are plain data, with parts and counts matched by index.
 */
#include "toys/smash/fireworks.h"

#include "app/ui_handler.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/facilities/haptics.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "toys/kit/feedback.h"
#include "toys/smash/smash_framing.h"
#include "toys/smash/smash_look.h"

#include <string>

namespace fb::smash {

void ExplosionFireworks::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
}

void ExplosionFireworks::onFrame() {
    if (!engine().input().pointerHeld() || stop || Destroy_Particle.empty()) return;
    // Drawn before the pick, so a held pointer that misses still uses up a random number per
    // frame. The index relies on range leaving out its upper end: four effects give 0 to 3.
    const int a = engine().random().range(0, int(Destroy_Particle.size()));
    SceneObject* hit = m_pick.under(engine(), mask);
    if (!hit) return;
    lastEffect = a;
    setOff(Destroy_Particle[size_t(a)], hit->transform().position());
    startSequence(pause());
    ++bursts;
    if (app::UIHandler::isOnVibrate) Haptics::of(engine()).pop();
    // A source without a bank, or with an empty one, plays the clip it already has; an empty
    // bangSound leaves the burst silent.
    if (AudioSource* s = bangSound.get()) {
        if (auto* bank = s->object().get<kit::SoundBank>(); bank && !bank->clips.empty())
            s->clip = bank->clips[size_t(engine().random().range(0, int(bank->clips.size())))];
        s->play();
    }
}

void ExplosionFireworks::setOff(FireworkEffect& effect, Vec3 at) {
    Random& random = engine().random();
    for (size_t i = 0; i < effect.parts.size(); ++i) {
        ParticleSystem* ps = effect.parts[i].get();
        if (!ps) continue;
        // The palette colours the first part alone, so the peony's flash keeps its own cream while
        // the stars change. One colour is drawn per burst, and the stars vary from it to halfway
        // to white.
        if (!effect.palette.empty() && i == 0) {
            const Color c = effect.palette[size_t(random.range(0, int(effect.palette.size())))];
            ps->startColor = ColorRange::between(c, Color::lerp(c, Color::white(), 0.5f));
        }
        ps->transform().setPosition(at);
        // A part with no matching count emits 40.
        ps->emit(i < effect.counts.size() ? effect.counts[i] : 40);
    }
}

Task ExplosionFireworks::pause() {
    // onFrame returns while stop is set, so two pauses cannot overlap, and a steady hold gives at
    // most about ten bursts a second.
    stop = true;
    co_await wait(kPause);
    stop = false;
}

namespace {

ParticleSystem& burstSystem(Scene& scene, const char* name) {
    auto& o = scene.createObject(name);
    auto& ps = o.add<ParticleSystem>();
    ps.looping = false;
    ps.playOnAwake = false;
    ps.rateOverTime = 0;
    ps.shape.type = EmitShape::Sphere;
    ps.shape.radius = 0.1f;
    ps.blend = ParticleBlend::Additive;
    ps.simulationSpace = SimulationSpace::World;
    // Full strength for the first 60 per cent of life, then a fade: a star living 1 second starts
    // to fade at 0.6.
    ps.colorOverLifetime = {{0, Color::white()}, {0.6f, Color::white()}, {1, Color(1, 1, 1, 0)}};
    ps.maxParticles = 900;
    return ps;
}

// Built on the first call and kept, so the reference stays valid. Serves both as star palette and
// as rocket body colours.
const std::vector<Color>& starColors() {
    static const std::vector<Color> c = {Color::hex(0xFF4D6D), Color::hex(0x4DD2FF), Color::hex(0x7CFF6B),
                                         Color::hex(0xFFD84D), Color::hex(0xC77DFF), Color::hex(0xFF9F43)};
    return c;
}

std::vector<FireworkEffect> makeEffects(Scene& scene) {
    std::vector<FireworkEffect> out;
    { // Peony: a ball of coloured stars with a white flash.
        // No start colour here, since the palette sets one before each emit. The stars must stay
        // first in the parts list for that.
        auto& stars = burstSystem(scene, "Peony");
        stars.startLifetime = {0.9f, 1.4f};
        stars.startSpeed = {5.0f, 6.5f};
        stars.startSize = {0.16f, 0.26f};
        stars.gravityModifier = 0.25f;
        stars.drag = 1.2f;
        auto& flash = burstSystem(scene, "Flash");
        flash.startLifetime = {0.12f, 0.2f};
        flash.startSpeed = {0.0f, 0.5f};
        flash.startSize = {1.6f, 2.4f};
        flash.startColor = Color(1, 0.95f, 0.8f, 0.8f);
        flash.sizeOverLifetime = {{0, 0.4f}, {1, 1}};
        out.push_back({{&stars, &flash}, {120, 2}, starColors()});
    }
    { // Ring: a flat circle of stars.
        auto& ring = burstSystem(scene, "Ring");
        ring.shape.type = EmitShape::Circle;
        ring.shape.radius = 0.05f;
        ring.transform().setEulerAngles({0, 0, 0}); // the circle faces the camera
        ring.startLifetime = {1.0f, 1.2f};
        ring.startSpeed = {5.5f, 5.8f};
        ring.startSize = {0.18f, 0.24f};
        ring.gravityModifier = 0.15f;
        ring.drag = 1.0f;
        out.push_back({{&ring}, {90}, starColors()});
    }
    { // Willow: golden trails drooping down.
        auto& willow = burstSystem(scene, "Willow");
        willow.startLifetime = {1.8f, 2.6f};
        willow.startSpeed = {3.5f, 5.0f};
        willow.startSize = {0.1f, 0.18f};
        willow.startColor = ColorRange::between(Color::hex(0xFFD27A), Color::hex(0xFF9E2C));
        willow.gravityModifier = 0.45f;
        willow.drag = 1.6f;
        willow.sizeOverLifetime = {{0, 1}, {1, 0.4f}};
        // An empty palette keeps the gold range set above.
        out.push_back({{&willow}, {150}, {}});
    }
    { // Explosion: fire and smoke.
        auto& fire = burstSystem(scene, "Fire");
        fire.startLifetime = {0.35f, 0.7f};
        fire.startSpeed = {1.5f, 4.0f};
        fire.startSize = {0.6f, 1.2f};
        fire.startColor = ColorRange::between(Color::hex(0xFFE066), Color::hex(0xFF5A1F));
        fire.drag = 3.0f;
        fire.sizeOverLifetime = {{0, 0.6f}, {1, 1.4f}};
        auto& smoke = burstSystem(scene, "Smoke");
        // Additive blending can only brighten, so dark smoke needs alpha blending.
        smoke.blend = ParticleBlend::Alpha;
        smoke.startLifetime = {1.0f, 1.6f};
        smoke.startSpeed = {0.5f, 1.8f};
        smoke.startSize = {0.8f, 1.5f};
        smoke.startColor =
            ColorRange::between(Color(0.35f, 0.33f, 0.4f, 0.55f), Color(0.5f, 0.48f, 0.55f, 0.45f));
        smoke.gravityModifier = -0.08f;
        smoke.drag = 1.5f;
        smoke.sizeOverLifetime = {{0, 0.6f}, {1, 1.8f}};
        smoke.colorOverLifetime = {{0, Color::white()}, {1, Color(1, 1, 1, 0)}};
        auto& sparks = burstSystem(scene, "Sparks");
        sparks.startLifetime = {0.3f, 0.6f};
        sparks.startSpeed = {6.0f, 11.0f};
        sparks.startSize = {0.06f, 0.12f};
        sparks.startColor = ColorRange::between(Color::hex(0xFFF3B0), Color::hex(0xFFB020));
        sparks.gravityModifier = 0.6f;
        sparks.drag = 1.5f;
        // Counts pair up with parts: 14 smoke, 26 fire, 40 sparks. The empty palette matters, or
        // the smoke in first place would be tinted.
        out.push_back({{&smoke, &fire, &sparks}, {14, 26, 40}, {}});
    }
    return out;
}

void addRocket(Scene& scene, int i, Vec3 at) {
    Engine& engine = scene.engine();
    auto& rocket = scene.createObject("Rocket" + std::to_string(i));
    rocket.setLayer(kRocketLayer);
    rocket.transform().setPosition(at);
    // Spreads the tilt without a random source: the remainder is 0 to 29, so angles lie from -15
    // to 14. Rocket 1 gets 37 % 30 - 15 = -8 degrees, rocket 2 gets 74 % 30 - 15 = -1.
    rocket.transform().setEulerAngles({0, 0, float((i * 37) % 30) - 15.0f});
    auto& col = rocket.add<CapsuleCollider>();
    col.radius = 0.55f;
    col.height = 2.4f;
    // Wraps after six colours, so the seventh rocket repeats the first one's.
    const Color c = starColors()[size_t(i) % starColors().size()];
    auto add = [&](const char* name, MeshPtr mesh, Color color, Vec3 pos) {
        auto& o = scene.createObject(name, &rocket);
        o.transform().setLocalPosition(pos);
        auto& r = o.add<MeshRenderer>();
        r.mesh = std::move(mesh);
        r.setSharedMaterial(content::litMaterial(engine, color, 0.7f));
    };
    add("Tube", content::cylinder(0.3f, 1.3f, 20), c, {0, 0, 0});
    add("Band", content::cylinder(0.31f, 0.18f, 20), Color::white(), {0, 0.25f, 0});
    add("Nose", content::cone(0.34f, 0.55f, 20), paint::lighter(c, 0.3f), {0, 0.65f, 0});
    add("Stick", content::cylinder(0.04f, 1.2f, 6), Color::hex(0xC8A06A), {0, -1.2f, 0});
}

} // namespace

void buildFireworks(Scene& scene) {
    const bool tall = portrait(scene.engine());
    const float halfW = tall ? 4.8f : 8.0f, halfH = tall ? 8.0f : 4.6f;
    kit::Stage stage = frontStage(scene, Color::hex(0x1B1F4A), Color::hex(0x5A5F8A), 6);
    fitCamera(scene, *stage.camera, halfW, halfH);

    // A dark town along the bottom edge.
    Random town(11);
    const auto townMat = content::litMaterial(scene.engine(), Color::hex(0x0E1030), 0.1f);
    const auto windowMat = content::litMaterial(scene.engine(), Color::hex(0xFFD36B), 0.2f);
    // x is the left edge of the next house and moves on at the end of the body. The row begins one
    // unit outside the fitted width. The fixed seed repeats the same town, and an extra draw would
    // shift the houses after it.
    for (float x = -halfW - 1; x < halfW + 1;) {
        const float w = town.range(1.0f, 2.2f), h = town.range(0.6f, 2.0f);
        auto& b = scene.createObject("House");
        // With a box height of h + 1 this puts the roof h above the lower edge and the base 1
        // below it. For halfH 4.6 and h 2 the centre is -4.1 and the box runs from -5.6 to -2.6.
        b.transform().setPosition({x + w * 0.5f, -halfH - 0.5f + h * 0.5f, 3});
        auto& r = b.add<MeshRenderer>();
        r.mesh = content::box({w, h + 1, 1});
        r.setSharedMaterial(townMat);
        if (town.range(0.0f, 1.0f) < 0.7f) {
            auto& win = scene.createObject("Window", &b);
            win.transform().setLocalPosition({town.range(-0.25f, 0.25f) * w, 0.2f * h, -0.55f});
            auto& wr = win.add<MeshRenderer>();
            wr.mesh = content::box({0.3f, 0.4f, 0.05f});
            wr.setSharedMaterial(windowMat);
        }
        x += w + 0.05f;
    }

    auto& toy = scene.createObject("ExplosionFireworks").add<ExplosionFireworks>();
    toy.Destroy_Particle = makeEffects(scene);
    toy.bangSound = look::addSoundBank(scene.createObject("BangSound"), look::bang);

    // Both layouts need an entry for each of the seven rockets the loop below adds.
    const Vec2 landscape[] = {{-6, 1.5f},   {-3.2f, -1.2f}, {-0.4f, 2.0f}, {2.4f, -0.8f},
                              {5.4f, 1.4f}, {-5.0f, -2.6f}, {4.6f, -2.8f}};
    const Vec2 upright[] = {{-2.8f, 4.8f},  {1.4f, 5.6f},  {3.2f, 2.0f}, {-1.2f, 1.6f},
                            {-3.0f, -1.6f}, {2.0f, -1.8f}, {0.0f, -4.6f}};
    for (int i = 0; i < 7; ++i) {
        const Vec2 p = tall ? upright[i] : landscape[i];
        addRocket(scene, i, {p.x, p.y, 0});
    }
}

Image fireworksIcon(int size) {
    return paint::iconTile(size, Color::hex(0x3A3F8F), Color::hex(0x12143A), [](paint::UnitCanvas& c) {
        const Vec2 p{0.5f, 0.56f};
        const Color cols[] = {Color::hex(0xFF4D6D), Color::hex(0xFFD84D), Color::hex(0x4DD2FF),
                              Color::hex(0x7CFF6B)};
        // Sixteen steps of 22.5 degrees close the circle, with the four colours repeating every
        // quarter turn.
        for (int k = 0; k < 16; ++k) {
            const Vec2 d = paint::rotated({0, 1}, 22.5f * float(k));
            c.line(p + d * 0.08f, p + d * 0.3f, 0.022f, cols[k % 4]);
            c.circle(p + d * 0.33f, 0.025f, Color::white());
        }
        c.circle(p, 0.07f, Color::hex(0xFFF6D5));
        c.rrect({0.18f, 0.08f}, {0.26f, 0.3f}, 0.02f, Color::hex(0xFF4D6D));
        c.poly({{0.16f, 0.3f}, {0.28f, 0.3f}, {0.22f, 0.38f}}, Color::hex(0xFFD84D));
    });
}

} // namespace fb::smash
