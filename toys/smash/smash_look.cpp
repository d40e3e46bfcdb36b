/*
 * Supplies the look and sound of things being smashed: bulbs assembled from cached meshes and
 * materials, a pair of particle systems for breaking glass, one-shot sounds computed sample by
 * sample, and a bulb drawn for pictures. A bulb's tint travels through the code: dressBulb puts it
 * into the globe's material, glassTint reads it back, and GlassBurst::emit colours the shards with
 * it. The sound makers share one signature, a seed in and a clip out, so addSoundBank can turn any
 * of them into a set of variations.
 */
#include "toys/smash/smash_look.h"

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

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace fb::smash::look {

Color bulbColor(int i) {
    static const std::array<Color, 6> c = {Color::hex(0xFFE066), Color::hex(0xFFB347), Color::hex(0xFF8FA3),
                                           Color::hex(0x8FE3FF), Color::hex(0xB9F18C), Color::hex(0xD7B4FF)};
    // The double remainder keeps negative indices in range, as C++ gives -1 % 6 = -1: adding 6
    // makes it 5, the last colour, while 7 wraps to 1.
    return c[size_t(((i % 6) + 6) % 6)];
}

namespace {

MeshPtr neckMesh(Engine& engine) {
    return engine.resources().getOrMake<Mesh>("smash/bulb-neck", [] {
        const Vec2 c[] = {{0.2f, 0.0f}, {0.21f, 0.08f}, {0.26f, 0.18f}, {0.36f, 0.26f}};
        return content::lathe(content::smoothProfile(0.0f, c, 0.3f, 4), 24);
    });
}

MeshPtr baseMesh(Engine& engine) {
    return engine.resources().getOrMake<Mesh>("smash/bulb-base", [] {
        std::vector<content::MeshPart> parts;
        parts.push_back({content::cylinder(0.2f, 0.3f, 24), Mat4::translate({0, -0.1f, 0})});
        // The rings lie at y = -0.2, -0.11 and -0.02. They are merged with the cylinder and the
        // tip into one mesh, so a base needs a single renderer.
        for (int i = 0; i < 3; ++i) // the screw thread
            parts.push_back(
                {content::torus(0.2f, 0.028f, 24, 8), Mat4::translate({0, -0.2f + 0.09f * float(i), 0})});
        parts.push_back({content::sphere(0.08f, 12, 6), Mat4::translate({0, -0.27f, 0})});
        return content::combine(parts);
    });
}

MaterialPtr glassMaterial(Engine& engine, Color tint) {
    // The tint is cut to whole steps of 1/255 for the key, so 0.5 becomes 127 and tints closer
    // than a step may share one material. Bulbs of equal tint do share it: changing it through one
    // bulb changes the others too.
    const std::string key = "smash/glass-" + std::to_string(int(tint.r * 255)) + "-" +
                            std::to_string(int(tint.g * 255)) + "-" + std::to_string(int(tint.b * 255));
    return engine.resources().getOrMake<Material>(key, [&] {
        // Cloned before the emission is set, so the glow stays off the material that litMaterial
        // handed out.
        MaterialPtr m = content::litMaterial(engine, Color(tint.r, tint.g, tint.b, 0.72f), 0.95f)->clone();
        m->emission = Color(tint.r * 0.55f, tint.g * 0.55f, tint.b * 0.45f, 1);
        return m;
    });
}

MaterialPtr filamentMaterial(Engine& engine) {
    return engine.resources().getOrMake<Material>("smash/filament", [&] {
        MaterialPtr m = content::litMaterial(engine, Color::hex(0xFFF2B0), 0.3f)->clone();
        m->emission = Color::hex(0xFFD060);
        return m;
    });
}

void addPart(SceneObject& parent, const char* name, MeshPtr mesh, MaterialPtr mat, Vec3 at, bool shadows) {
    SceneObject& o = kit::addPart(parent.scene(), &parent, name, std::move(mesh), std::move(mat), at);
    o.get<MeshRenderer>()->castShadows = shadows;
}

} // namespace

void dressBulb(SceneObject& b, Color glass) {
    Engine& engine = b.engine();
    b.setLayer(kBulbLayer);
    addPart(b, "Base", baseMesh(engine), content::litMaterial(engine, Color::hex(0xB8BCC6), 0.85f), {0, 0, 0},
            true);
    addPart(b, "Filament", content::torus(0.12f, 0.025f, 16, 6), filamentMaterial(engine),
            {0, kGlobeHeight - 0.05f, 0}, false);
    addPart(b, "Neck", neckMesh(engine), glassMaterial(engine, glass), {0, 0.05f, 0}, false);
    // glassTint finds this part by the name "Globe"; rename it in both places, or tints come back
    // white.
    addPart(b, "Globe",
            engine.resources().getOrMake<Mesh>("smash/bulb-globe",
                                               [] { return content::sphere(kGlobeRadius, 32, 16); }),
            glassMaterial(engine, glass), {0, kGlobeHeight, 0}, true);
    // The collider sits on the bulb's root and matches the globe alone, raised to the same height,
    // so a pick on the screw base misses.
    auto& col = b.add<SphereCollider>();
    col.radius = kGlobeRadius;
    col.center = {0, kGlobeHeight, 0};
}

// Reads the shared material and so makes no copy for this bulb. A bulb without a globe, renderer
// or material gives white, which leaves the shards untinted.
Color glassTint(SceneObject& bulb) {
    if (SceneObject* g = bulb.find("Globe"))
        if (auto* r = g->get<MeshRenderer>(); r && r->sharedMaterial()) return r->sharedMaterial()->color;
    return Color::white();
}

// Position and colour have to be set before emit(), as the new particles start from them. Either
// system may be null and is then skipped. Both simulate in world space, so moving them to the next
// bulb leaves the pieces of the last one where they are.
void GlassBurst::emit(Vec3 at, Color tint) const {
    if (shards) {
        shards->transform().setPosition(at);
        shards->startColor =
            ColorRange::between(Color(0.92f, 0.97f, 1.0f, 0.9f), Color::lerp(tint, Color::white(), 0.5f));
        shards->emit(30);
    }
    if (sparks) {
        sparks->transform().setPosition(at);
        sparks->emit(22);
    }
}

GlassBurst addGlassBurst(Scene& scene) {
    GlassBurst out;
    {
        auto& o = scene.createObject("GlassShards");
        auto& ps = o.add<ParticleSystem>();
        ps.looping = false;
        ps.playOnAwake = false;
        ps.rateOverTime = 0;
        ps.startLifetime = {0.6f, 1.1f};
        ps.startSpeed = {3.0f, 7.5f};
        ps.startSize = {0.08f, 0.24f};
        ps.angularVelocity = {-720, 720};
        ps.shape.type = EmitShape::Sphere;
        ps.shape.radius = kGlobeRadius * 0.8f;
        ps.gravityModifier = 1.2f;
        ps.drag = 1.5f;
        ps.look = ParticleLook::Confetti;
        ps.colorOverLifetime = {{0, Color::white()}, {0.75f, Color::white()}, {1, Color(1, 1, 1, 0)}};
        // Room for 12 bursts of 30 shards at once. With a rate of zero and no looping, shards come
        // just from GlassBurst::emit, which also sets their colour.
        ps.maxParticles = 360;
        ps.simulationSpace = SimulationSpace::World;
        out.shards = &ps;
    }
    {
        auto& o = scene.createObject("GlassSparks");
        auto& ps = o.add<ParticleSystem>();
        ps.looping = false;
        ps.playOnAwake = false;
        ps.rateOverTime = 0;
        ps.startLifetime = {0.15f, 0.4f};
        ps.startSpeed = {4.0f, 10.0f};
        ps.startSize = {0.08f, 0.2f};
        ps.startColor = ColorRange::between(Color::hex(0xFFF6C2), Color::hex(0xFFB020));
        ps.shape.type = EmitShape::Sphere;
        ps.shape.radius = 0.2f;
        ps.drag = 4.0f;
        ps.blend = ParticleBlend::Additive;
        ps.sizeOverLifetime = {{0, 1}, {1, 0}};
        ps.maxParticles = 260;
        ps.simulationSpace = SimulationSpace::World;
        out.sparks = &ps;
    }
    return out;
}

// Equal seeds give equal clips. The random draws are taken in a fixed order from one generator, so
// an added or moved draw changes the rest of the sound for each seed.
ClipPtr glassCrash(uint32_t seed) {
    constexpr float kSeconds = 0.9f;
    const int n = int(kSeconds * float(kAudioSampleRate));
    std::vector<float> s(size_t(n), 0.0f);
    Random rng(seed * 7919u + 17u);
    const float sr = float(kAudioSampleRate);
    // The crack and the burst: bright noise (first difference) with two decays.
    float prev = 0;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / sr;
        const float w = rng.range(-1.0f, 1.0f);
        // Subtracting the previous sample weakens the low frequencies and keeps the hiss. The 12
        // ms decay makes the crack, the quieter 110 ms one the burst after it.
        const float bright = w - prev;
        prev = w;
        s[size_t(i)] += bright * (0.9f * std::exp(-t / 0.012f) + 0.35f * std::exp(-t / 0.11f));
    }
    // Falling shards: short high pings, thinning out.
    const int pings = 18;
    for (int k = 0; k < pings; ++k) {
        // The power crowds the starts towards the beginning: a draw of 0.5 gives 0.33 * 0.65 =
        // 0.21 s, so about half of the pings begin by then. The latest start, 0.65 s, still lies
        // inside the 0.9 s clip.
        const float start = std::pow(rng.range(0.0f, 1.0f), 1.6f) * 0.65f;
        const float f = rng.range(2400.0f, 7200.0f);
        const float decay = rng.range(0.025f, 0.07f);
        const float amp = rng.range(0.12f, 0.3f) * (1.0f - start);
        const int i0 = int(start * sr);
        for (int i = i0; i < n; ++i) {
            const float t = float(i - i0) / sr;
            // After seven decay times the ping is down to about 0.001 of its level, so the rest is
            // skipped.
            if (t > decay * 7) break;
            // The second sine swings the level between 0.2 and 1. Its odd ratio of 1.51 adds tones
            // at 0.51 and 2.51 times f, which are out of tune with f and sound like glass, not
            // like a note.
            s[size_t(i)] += amp * std::sin(6.2831853f * f * t) * std::exp(-t / decay) *
                            (0.6f + 0.4f * std::sin(6.2831853f * f * 1.51f * t));
        }
    }
    synth::finishOneShot(s, 0.75f, 0.03f);
    return AudioClip::make("glass-crash", 1, std::move(s));
}

ClipPtr squelch(uint32_t seed) {
    const float sr = float(kAudioSampleRate);
    const int n = int(0.28f * sr);
    std::vector<float> s(size_t(n), 0.0f);
    Random rng(seed * 104729u + 5u);
    const float f0 = rng.range(260.0f, 340.0f), f1 = rng.range(70.0f, 95.0f);
    float phase = 0, low = 0;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / sr;
        const float f = f1 + (f0 - f1) * std::exp(-t / 0.04f);
        // The pitch glides, so the phase is summed sample by sample; sin(2 pi f t) with a changing
        // f would bend the pitch wrongly. From 300 to 80 Hz, for example, the tone has reached
        // about 161 Hz after 40 ms.
        phase += 6.2831853f * f / sr;
        low += 0.12f * (rng.range(-1.0f, 1.0f) - low); // muffled, wet noise
        // The last factor moves the noise between silence and double level 38 times a second,
        // about every 26 ms, which gives the wobble.
        s[size_t(i)] = std::sin(phase) * std::exp(-t / 0.07f) +
                       1.6f * low * std::exp(-t / 0.05f) * (1.0f + std::sin(6.2831853f * 38.0f * t));
    }
    synth::finishOneShot(s, 0.75f, 0.03f);
    return AudioClip::make("squelch", 1, std::move(s));
}

ClipPtr punch(uint32_t seed) {
    const float sr = float(kAudioSampleRate);
    const int n = int(0.32f * sr);
    std::vector<float> s(size_t(n), 0.0f);
    Random rng(seed * 32452843u + 9u);
    const float f0 = rng.range(110.0f, 140.0f), f1 = rng.range(48.0f, 60.0f);
    float phase = 0, low = 0;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / sr;
        phase += 6.2831853f * (f1 + (f0 - f1) * std::exp(-t / 0.03f)) / sr;
        // A larger step than in squelch() lets more of the high noise through, and its 12 ms decay
        // leaves it at the impact, while the falling tone carries on with 90 ms.
        low += 0.35f * (rng.range(-1.0f, 1.0f) - low);
        s[size_t(i)] = std::sin(phase) * std::exp(-t / 0.09f) + 0.9f * low * std::exp(-t / 0.012f);
    }
    synth::finishOneShot(s, 0.8f, 0.03f);
    return AudioClip::make("punch", 1, std::move(s));
}

ClipPtr bang(uint32_t seed) {
    const float sr = float(kAudioSampleRate);
    const int n = int(1.3f * sr);
    std::vector<float> s(size_t(n), 0.0f);
    Random rng(seed * 15485863u + 3u);
    const float f = rng.range(50.0f, 68.0f);
    float low = 0;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / sr;
        // So small a step leaves the deep rumble at about 0.16 of the noise's level, which is why
        // it is multiplied by 5 below. The tone keeps one pitch, so it needs no running phase.
        low += 0.05f * (rng.range(-1.0f, 1.0f) - low);
        s[size_t(i)] = (std::sin(6.2831853f * f * t) * 0.8f + 5.0f * low) * std::exp(-t / 0.22f);
    }
    for (int k = 0; k < 36; ++k) { // the crackle
        // Starts run from 0.25 to 1.15 s, when the boom has dropped to a third and less. A crackle
        // lasts 6 ms, four of its decay times, and the min() keeps it inside the buffer.
        const int i0 = int(rng.range(0.25f, 1.15f) * sr);
        const float amp = rng.range(0.15f, 0.45f);
        for (int i = i0, e = std::min(n, i0 + int(0.006f * sr)); i < e; ++i)
            s[size_t(i)] += amp * rng.range(-1.0f, 1.0f) * std::exp(-float(i - i0) / (0.0015f * sr));
    }
    synth::finishOneShot(s, 0.8f, 0.05f);
    return AudioClip::make("bang", 1, std::move(s));
}

ClipPtr woodCrack(uint32_t seed) {
    const float sr = float(kAudioSampleRate);
    const int n = int(0.6f * sr);
    std::vector<float> s(size_t(n), 0.0f);
    Random rng(seed * 2654435761u + 7u);
    const float f = rng.range(150.0f, 190.0f);
    float band = 0, prev = 0;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / sr;
        const float w = rng.range(-1.0f, 1.0f);
        band += 0.45f * (w - band); // a mid band of the noise
        // The smoothing above takes off the highs and this difference the lows, leaving the middle
        // of the noise.
        const float crack = (band - prev) * 1.8f;
        prev = band;
        s[size_t(i)] = crack * (std::exp(-t / 0.03f) + 0.25f * std::exp(-t / 0.15f)) +
                       0.7f * std::sin(6.2831853f * f * t) * std::exp(-t / 0.06f);
    }
    for (int k = 0; k < 5; ++k) { // snaps of splinters
        // The snaps begin 80 ms in at the earliest, after the first crack has died down, so they
        // are heard apart from it.
        const int i0 = int(rng.range(0.08f, 0.4f) * sr);
        for (int i = i0, e = std::min(n, i0 + int(0.01f * sr)); i < e; ++i)
            s[size_t(i)] += 0.4f * rng.range(-1.0f, 1.0f) * std::exp(-float(i - i0) / (0.002f * sr));
    }
    synth::finishOneShot(s, 0.78f, 0.04f);
    return AudioClip::make("wood-crack", 1, std::move(s));
}

Ref<AudioSource> addSoundBank(SceneObject& object, ClipPtr (*make)(uint32_t), int variations) {
    auto& bank = object.add<kit::SoundBank>();
    // At least one clip is made, even for zero or negative counts, because front() below needs
    // one. The seeds run from 1 to n, and the clips are computed right here, so the cost falls on
    // the build and not on a hit.
    const int n = std::max(1, variations);
    for (int i = 0; i < n; ++i)
        bank.clips.push_back(make(uint32_t(i + 1)));
    auto& src = object.add<AudioSource>();
    src.clip = bank.clips.front();
    src.playOnAwake = false;
    src.volume = 0.8f;
    return &src;
}

// Draws around the globe's centre p, with y pointing up. The base reaches 1.7 r below p, and the
// glow or the flying shards about 1.36 r to the other sides, so leave that much room. Shapes drawn
// later cover earlier ones.
void paintBulb(const paint::UnitCanvas& c, Vec2 p, float r, Color glass, bool broken) {
    // Screw base below the globe.
    const Vec2 base = p + Vec2{0, -r * 1.25f};
    c.rrect(base - Vec2{r * 0.42f, r * 0.45f}, base + Vec2{r * 0.42f, r * 0.25f}, r * 0.12f,
            paint::Brush::linear(base - Vec2{r * 0.4f, 0}, base + Vec2{r * 0.4f, 0}, Color::hex(0xE3E6EC),
                                 Color::hex(0x7F8794)));
    for (int i = 0; i < 3; ++i) {
        const float y = base.y - r * 0.3f + r * 0.2f * float(i);
        c.line({base.x - r * 0.42f, y}, {base.x + r * 0.42f, y - r * 0.06f}, r * 0.05f, Color::hex(0x646B78));
    }
    if (!broken) {
        c.circle(p, r * 1.35f, Color(glass.r, glass.g, glass.b, 0.28f)); // glow
        // The neck comes before the globe, whose disc then hides the joint between them.
        c.poly({p + Vec2{-r * 0.45f, -r * 0.7f}, p + Vec2{r * 0.45f, -r * 0.7f},
                p + Vec2{r * 0.35f, -r * 1.05f}, p + Vec2{-r * 0.35f, -r * 1.05f}},
               paint::shade(glass, 0.9f));
        c.circle(p, r,
                 paint::Brush::radial(p + Vec2{-r * 0.3f, r * 0.3f}, r * 1.4f, paint::lighter(glass, 0.7f),
                                      paint::shade(glass, 0.85f)));
        c.arc(p + Vec2{0, -r * 0.1f}, r * 0.3f, 200, 340, r * 0.07f, Color::hex(0xFF8A00));
        c.ellipse(p + Vec2{-r * 0.42f, r * 0.4f}, {r * 0.14f, r * 0.24f}, Color(1, 1, 1, 0.75f));
        return;
    }
    // Broken: a jagged stub of glass and shards flying off.
    c.poly({p + Vec2{-r * 0.45f, -r * 1.05f}, p + Vec2{r * 0.45f, -r * 1.05f}, p + Vec2{r * 0.5f, -r * 0.55f},
            p + Vec2{r * 0.2f, -r * 0.75f}, p + Vec2{0, -r * 0.35f}, p + Vec2{-r * 0.25f, -r * 0.7f},
            p + Vec2{-r * 0.5f, -r * 0.5f}},
           paint::lighter(glass, 0.4f));
    const Vec2 shards[] = {{-0.9f, 0.5f}, {0.8f, 0.7f}, {0.1f, 1.1f},
                           {-0.5f, 1.0f}, {1.0f, 0.0f}, {-1.05f, -0.1f}};
    for (size_t i = 0; i < std::size(shards); ++i) {
        const Vec2 q = p + shards[i] * r;
        // The shard sizes cycle through 0.16, 0.21 and 0.26 r while the two colours alternate, so
        // the six shards all differ.
        const float k = r * (0.16f + 0.05f * float(i % 3));
        c.poly({q + Vec2{-k, -k * 0.4f}, q + Vec2{k * 0.7f, -k * 0.8f}, q + Vec2{k * 0.3f, k}},
               i % 2 ? paint::lighter(glass, 0.6f) : Color(0.9f, 0.97f, 1.0f, 0.95f));
    }
    c.circle(p + Vec2{0, -r * 0.3f}, r * 0.25f, Color(1.0f, 0.95f, 0.6f, 0.8f));
}

} // namespace fb::smash::look
