/*
 * Supplies a pool of reusable scene objects and the makers of meshes, materials, case parts,
 * labels, bursts and synthesised sounds. Pool tells free objects from busy ones by their active
 * flag alone, so switching one off anywhere gives it back. The pebble and the sounds draw their
 * variety from a seeded generator, so a seed gives the same result again, and addBank relies on
 * this to fill a set with different clips. It puts that set and its source on one object, and
 * playRandom finds the set through the source, so the two must stay together.
 */
#include "toys/drops/drops_look.h"

#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace fb::drops {

// The two lists run in step, one stamp for each object, and take() uses one index for both.
void Pool::add(SceneObject& object) {
    object.setActive(false);
    m_items.push_back(&object);
    m_takenAt.push_back(0);
}

// Picks the first inactive object. If none is free, the loop runs to its end and pick holds the
// lowest stamp, the one out longest: stamps 5, 3, 4 give the second. The pool must not be empty,
// or at() throws.
SceneObject& Pool::take(Vec3 at, Quat rotation) {
    size_t pick = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (!m_items[i].get()->activeSelf()) {
            pick = i;
            break;
        }
        if (m_takenAt[i] < m_takenAt[pick]) pick = i;
    }
    SceneObject& o = *m_items.at(pick);
    o.setActive(false); // one still out starts over
    o.transform().setPositionAndRotation(at, rotation);
    // Switched on only after the move, so what runs on enabling finds the object in its new place.
    o.setActive(true);
    if (auto* rb = o.get<RigidBody>()) {
        // A reused body may still carry the speed of its last fall.
        rb->setVelocity({});
        rb->setAngularVelocity({});
    }
    m_takenAt[pick] = ++m_clock;
    return o;
}

void Pool::giveBack(SceneObject& object) { object.setActive(false); }

void Pool::giveBackAll() {
    for (Ref<SceneObject>& r : m_items)
        if (SceneObject* o = r.get()) o->setActive(false);
}

// Counts by flag and not by takes, so objects switched off without giveBack, as the crush does,
// are left out.
int Pool::inUse() const {
    int n = 0;
    for (const Ref<SceneObject>& r : m_items)
        if (SceneObject* o = r.get(); o && o->activeSelf()) ++n;
    return n;
}

namespace look {

namespace {

/// Appends a flat-shaded triangle (its own three vertices).
void facet(Mesh& m, std::vector<uint32_t>& tris, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 n = content::faceNormal(a, b, c);
    // Read before the corners go in, so the indices name the three added here: 6, 7 and 8 for the
    // third triangle.
    const uint32_t base = uint32_t(m.positions.size());
    for (Vec3 p : {a, b, c}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back({p.x + 0.5f, p.y + 0.5f});
    }
    tris.insert(tris.end(), {base, base + 1, base + 2});
}

std::vector<float> samples(float seconds) {
    return std::vector<float>(size_t(seconds * float(kAudioSampleRate)), 0.0f);
}

constexpr float kTau = 6.2831853f;

} // namespace

MeshPtr gemMesh(float size, int facets) {
    auto m = std::make_shared<Mesh>();
    m->name = "gem";
    std::vector<uint32_t> tris;
    // Everything scales with the radius: size 1 gives r 0.5, a table of radius 0.275 at y 0.25 and
    // a tip at -0.475. The origin lies in the lower girdle ring, not halfway up.
    const float r = size * 0.5f, table = r * 0.55f, top = r * 0.5f, girdle = r * 0.12f, point = -r * 0.95f;
    const int n = std::max(3, facets);
    auto ring = [&](float radius, float y, float turn) {
        std::vector<Vec3> p;
        for (int i = 0; i < n; ++i) {
            const float a = kTau * (float(i) + turn) / float(n);
            p.push_back({radius * std::cos(a), y, radius * std::sin(a)});
        }
        return p;
    };
    // The half step turns the table so that its corners stand over the middles of the girdle's
    // sides, which lets the crown's triangles interlock.
    const std::vector<Vec3> t = ring(table, top, 0.5f), g = ring(r, girdle, 0), g0 = ring(r, 0, 0);
    const Vec3 centre{0, top, 0}, tip{0, point, 0};
    for (int i = 0; i < n; ++i) {
        // Wraps to 0 on the last side to close the ring. Each side adds six triangles with corners
        // of their own, so 10 facets make 60 triangles and 180 vertices.
        const int j = (i + 1) % n;
        facet(*m, tris, centre, t[size_t(j)], t[size_t(i)]);        // the table
        facet(*m, tris, t[size_t(i)], t[size_t(j)], g[size_t(j)]);  // crown: star facet
        facet(*m, tris, t[size_t(i)], g[size_t(j)], g[size_t(i)]);  // crown: kite half
        facet(*m, tris, g[size_t(i)], g[size_t(j)], g0[size_t(j)]); // the girdle band
        facet(*m, tris, g[size_t(i)], g0[size_t(j)], g0[size_t(i)]);
        facet(*m, tris, g0[size_t(i)], g0[size_t(j)], tip); // pavilion
    }
    m->setTriangles(std::move(tris));
    m->recalculateBounds();
    return m;
}

MeshPtr pebbleMesh(float size, uint32_t seed) {
    MeshPtr base = content::sphere(size * 0.5f, 20, 12);
    // A copy, so that the reshaping below leaves the sphere's own mesh as it was.
    auto m = std::make_shared<Mesh>(*base);
    m->name = "pebble";
    // The draws happen in a fixed order; one added in between changes the values after it, and so
    // the look of existing seeds.
    Random rng(seed * 2246822519u + 3u);
    const float sx = rng.range(0.9f, 1.15f), sy = rng.range(0.45f, 0.62f), sz = rng.range(0.7f, 0.9f);
    const Vec3 bump{rng.range(-1.0f, 1.0f), rng.range(-1.0f, 1.0f), rng.range(-1.0f, 1.0f)};
    const float k1 = rng.range(1.5f, 2.5f), k2 = rng.range(2.5f, 3.5f);
    for (Vec3& p : m->positions) {
        // Taken before the squash, from the round sphere. The swells add at most 0.07 and 0.05, so
        // w stays between 0.88 and 1.12.
        const Vec3 d = p.normalized();
        // Two gentle swells over the surface, the same for vertices on a seam.
        const float w = 1 + 0.07f * std::sin(k1 * d.x + bump.y * 3) * std::cos(k2 * d.z + bump.x * 2) +
                        0.05f * std::sin(k2 * d.y + bump.z * 4);
        p = Vec3{p.x * sx, p.y * sy, p.z * sz} * w;
    }
    // Tilted a little, so a stone dropped upright lands on an edge and rolls.
    const Quat tilt =
        Quat::euler({rng.range(-28.0f, 28.0f), rng.range(0.0f, 360.0f), rng.range(-28.0f, 28.0f)});
    for (Vec3& p : m->positions)
        p = tilt * p;
    // Squash, swells and tilt have all changed the surface, so the sphere's normals and bounds no
    // longer fit.
    m->recalculateNormals();
    m->recalculateBounds();
    return m;
}

MaterialPtr gemMaterial(Engine& engine, Color c) {
    // Alpha is not part of the key because 0.88 replaces it below. Channels are cut to whole
    // numbers, so nearly equal colours share the material made first.
    const std::string key = "drops/gem-" + std::to_string(int(c.r * 255)) + "-" +
                            std::to_string(int(c.g * 255)) + "-" + std::to_string(int(c.b * 255));
    return engine.resources().getOrMake<Material>(key, [&] {
        // Cloned so that the glow is set on this gem's own material and not on one others may use.
        MaterialPtr m = content::litMaterial(engine, Color(c.r, c.g, c.b, 0.88f), 1.0f)->clone();
        m->emission = Color(c.r * 0.35f, c.g * 0.35f, c.b * 0.35f, 1);
        return m;
    });
}

// With a null look the object gets no mesh, only the collider, and so blocks bodies unseen. That
// branch gives createObject no position, hence the setPosition below.
SceneObject& solid(Scene& scene, const char* name, Vec3 at, Vec3 size, MaterialPtr look) {
    SceneObject& o = look ? kit::addPart(scene, nullptr, name, content::box(size), std::move(look), at)
                          : scene.createObject(name);
    o.transform().setPosition(at);
    o.add<BoxCollider>().size = size;
    if (auto* r = o.get<MeshRenderer>()) r->castShadows = false;
    return o;
}

void glassCase(Scene& scene, const CaseShape& c, MaterialPtr bed, MaterialPtr stand, MaterialPtr rim) {
    const float w = 2 * c.halfWidth, d = 2 * c.depth, h = c.top - c.bottom, y = (c.top + c.bottom) * 0.5f;
    // The centre is half the height below c.bottom, so the bed's top is exactly at c.bottom. The
    // stand's top, 0.6 below that, meets the bed's underside.
    solid(scene, "Bed", {0, c.bottom - 0.3f, 0}, {w, 0.6f, d}, std::move(bed));
    kit::addPart(scene, nullptr, "Stand", content::roundedBox({w + 0.8f, 0.9f, d + 0.6f}, 0.15f),
                 std::move(stand), {0, c.bottom - 1.05f, 0.1f});
    const MaterialPtr glass = content::litMaterial(scene.engine(), Color(0.85f, 0.95f, 1.0f, 0.15f), 1.0f);
    // Walls are 0.1 thick with centres 0.05 outside the measure, so their inner faces lie right at
    // halfWidth and depth.
    for (int side : {-1, 1})
        solid(scene, side < 0 ? "GlassLeft" : "GlassRight", {float(side) * (c.halfWidth + 0.05f), y, 0},
              {0.1f, h, d}, glass);
    solid(scene, "GlassBack", {0, y, c.depth + 0.05f}, {w, h, 0.1f}, glass);
    // No material, so nothing is drawn between the viewer and the contents, yet they cannot fall
    // out at the front.
    solid(scene, "GlassFront", {0, y, -c.depth - 0.05f}, {w, h, 0.1f}, nullptr);
    auto edge = [&](const char* name, Vec3 size, Vec3 at) {
        kit::addPart(scene, nullptr, name, content::box(size), rim, at).get<MeshRenderer>()->castShadows =
            false;
    };
    edge("RimTop", {w + 0.3f, 0.15f, 0.15f}, {0, c.top, -c.depth - 0.06f});
    for (int side : {-1, 1})
        edge("RimSide", {0.15f, h + 0.1f, 0.15f}, {float(side) * (c.halfWidth + 0.08f), y, -c.depth - 0.06f});
}

ui::Text& labelPill(SceneObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size, Color back,
                    Color ink, float fontSize) {
    auto& pill = ui::createElement(parent, name);
    // Anchor and pivot are the same point: {1, 0} with position {-80, 80} puts the pill's lower
    // right corner 80 in and 80 up from the parent's.
    pill.anchorMin = pill.anchorMax = pill.pivot = anchor;
    pill.sizeDelta = size;
    pill.anchoredPosition = position;
    auto& bg = pill.object().add<ui::Image>();
    bg.sprite = ui::roundedSprite(parent.engine(), 48);
    bg.type = ui::Image::Type::Sliced;
    bg.color = back;
    // Lets the pointer through; a caller who wants a button must turn this on, on the parent of
    // the returned text.
    bg.raycastTarget = false;
    auto& label = ui::createElement(pill.object(), "Label");
    label.stretch();
    auto& t = label.object().add<ui::Text>();
    t.font = "DejaVuSans-Bold";
    t.fontSize = fontSize;
    t.alignment = ui::Alignment::MiddleCenter;
    t.color = ink;
    return t;
}

ParticleSystem& addBurst(Scene& scene, const char* name, Color a, Color b, float size, bool additive) {
    auto& ps = scene.createObject(name).add<ParticleSystem>();
    ps.looping = false;
    ps.playOnAwake = false;
    // With no rate and no looping, particles come only from calls to emit().
    ps.rateOverTime = 0;
    ps.startLifetime = {0.3f, 0.7f};
    ps.startSpeed = {1.5f, 5.0f};
    ps.startSize = {size * 0.5f, size};
    ps.startColor = ColorRange::between(a, b);
    ps.shape.type = EmitShape::Sphere;
    ps.shape.radius = 0.2f;
    ps.drag = 2.0f;
    ps.gravityModifier = 0.5f;
    ps.blend = additive ? ParticleBlend::Additive : ParticleBlend::Alpha;
    ps.sizeOverLifetime = {{0, 1}, {1, 0}};
    ps.maxParticles = 240;
    // Keeps particles where they were born when the emitter is moved on for the next burst.
    ps.simulationSpace = SimulationSpace::World;
    return ps;
}

ClipPtr clink(uint32_t seed) {
    std::vector<float> s = samples(0.5f);
    Random rng(seed * 97u + 11u);
    const float f = rng.range(2600.0f, 3600.0f), sr = float(kAudioSampleRate);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / sr;
        // The overtones are not whole multiples of f, which sounds like glass rather than a
        // string, and the higher they are the sooner they fade.
        s[i] = std::sin(kTau * f * t) * std::exp(-t / 0.12f) +
               0.5f * std::sin(kTau * f * 2.41f * t) * std::exp(-t / 0.05f) +
               0.3f * std::sin(kTau * f * 4.1f * t) * std::exp(-t / 0.02f);
    }
    synth::finishOneShot(s, 0.6f, 0.03f);
    return AudioClip::make("clink", 1, std::move(s));
}

ClipPtr crunch(uint32_t seed) {
    std::vector<float> s = samples(0.9f);
    Random rng(seed * 7717u + 5u);
    const float sr = float(kAudioSampleRate);
    float low = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / sr;
        // Moves 8% of the way to new noise at each sample, which leaves a dull rumble; the factor
        // 3 below makes up for the level this loses.
        low += 0.08f * (rng.range(-1.0f, 1.0f) - low);
        s[i] = 3.0f * low * std::exp(-t / 0.25f) + 0.6f * std::sin(kTau * 60 * t) * std::exp(-t / 0.15f);
    }
    for (int k = 0; k < 40; ++k) { // grit and glints
        const int i0 = int(rng.range(0.0f, 0.7f) * sr);
        const float f = rng.range(1800.0f, 6000.0f), amp = rng.range(0.1f, 0.35f);
        // Each grain lasts at most 0.03 s, and the end is held to the buffer so a late one cannot
        // write past it. By then it has faded to e^-5, under 1%, so the cut makes no click.
        for (int i = i0, e = std::min(int(s.size()), i0 + int(0.03f * sr)); i < e; ++i) {
            const float t = float(i - i0) / sr;
            s[size_t(i)] += amp * std::sin(kTau * f * t) * std::exp(-t / 0.006f);
        }
    }
    synth::finishOneShot(s, 0.8f, 0.05f);
    return AudioClip::make("crunch", 1, std::move(s));
}

ClipPtr splash(uint32_t seed) {
    std::vector<float> s = samples(0.7f);
    Random rng(seed * 31337u + 7u);
    const float sr = float(kAudioSampleRate);
    const float f0 = rng.range(500.0f, 700.0f);
    float phase = 0, hiss = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / sr;
        // The pitch changes as it sounds, so phase is summed sample by sample to stay smooth. With
        // f0 at 600 Hz it climbs from 600 towards 1500 Hz.
        phase += kTau * (f0 * (1 + 1.5f * (1 - std::exp(-t / 0.03f)))) / sr; // the plop's rising bubble
        hiss += 0.5f * (rng.range(-1.0f, 1.0f) - hiss);
        s[i] = std::sin(phase) * std::exp(-t / 0.05f) +
               0.6f * hiss * std::exp(-t / 0.18f) * std::min(1.0f, t / 0.02f);
    }
    for (int k = 0; k < 14; ++k) { // droplets falling back
        const int i0 = int(rng.range(0.12f, 0.6f) * sr);
        const float f = rng.range(900.0f, 2200.0f), amp = rng.range(0.08f, 0.2f);
        for (int i = i0, e = std::min(int(s.size()), i0 + int(0.04f * sr)); i < e; ++i) {
            const float t = float(i - i0) / sr;
            // The factor 1 + 8t makes each droplet chirp upwards: its pitch at time t is f * (1 +
            // 16t), so 1000 Hz ends near 1640 Hz after 0.04 s.
            s[size_t(i)] += amp * std::sin(kTau * f * (1 + 8 * t) * t) * std::exp(-t / 0.01f);
        }
    }
    synth::finishOneShot(s, 0.75f, 0.05f);
    return AudioClip::make("splash", 1, std::move(s));
}

ClipPtr clack(uint32_t seed) {
    std::vector<float> s = samples(0.18f);
    Random rng(seed * 4111u + 1u);
    const float sr = float(kAudioSampleRate), f = rng.range(1400.0f, 2100.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        // The noise is gone within a few milliseconds and gives the hard edge of the knock; the
        // two tones after it give the body.
        const float t = float(i) / sr;
        s[i] = std::sin(kTau * f * t) * std::exp(-t / 0.015f) +
               0.8f * rng.range(-1.0f, 1.0f) * std::exp(-t / 0.003f) +
               0.4f * std::sin(kTau * f * 0.47f * t) * std::exp(-t / 0.03f);
    }
    synth::finishOneShot(s, 0.7f, 0.02f);
    return AudioClip::make("clack", 1, std::move(s));
}

Ref<AudioSource> addBank(SceneObject& object, ClipPtr (*make)(uint32_t), int variations, float volume) {
    auto& bank = object.add<kit::SoundBank>();
    // At least one clip is made even for zero or negative variations, since front() below needs
    // one.
    for (int i = 0; i < std::max(1, variations); ++i)
        bank.clips.push_back(make(uint32_t(i + 1)));
    auto& src = object.add<AudioSource>();
    src.clip = bank.clips.front();
    src.playOnAwake = false;
    src.volume = volume;
    return &src;
}

void playRandom(Engine& engine, AudioSource* source) {
    if (!source) return;
    // Without a filled bank the source plays the clip and pitch it already has. Otherwise both
    // change before play(), with the pitch up to 5% either way so that repeats differ.
    if (auto* bank = source->object().get<kit::SoundBank>(); bank && !bank->clips.empty()) {
        source->clip = bank->clips[size_t(engine.random().range(0, int(bank->clips.size())))];
        source->pitch = engine.random().range(0.95f, 1.05f);
    }
    source->play();
}

} // namespace look
} // namespace fb::drops
