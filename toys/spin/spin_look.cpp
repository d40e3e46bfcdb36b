/*
 * Supplies the looks and sounds that the spin toys share. Sounds are computed as one-second loops
 * from sines and ring noise, then cached under a key; backdrop, flat and glow materials are cached
 * under keys made from their colours. A caller therefore gets a shared object back and should put
 * its own volume, pitch or size on the source or scene object instead. The remaining helpers
 * attach sources, set up a front-facing stage and test the screen's shape.
 */
#include "toys/spin/spin_look.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "toys/kit/feedback.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace fb::spin {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// A periodic noise source: values on a ring of `n` points, read smoothly, so
// a loop built from it has no seam.
struct RingNoise {
    std::vector<float> v;
    explicit RingNoise(int n, uint32_t seed) : v(size_t(n)) {
        // The unsigned arithmetic wraps by definition, so a seed gives the same noise on every
        // run. The top 24 bits become a value from -1 up to, but not including, 1.
        uint32_t s = seed * 2654435761u + 1u;
        for (float& x : v) {
            s = s * 1664525u + 1013904223u;
            x = float(s >> 8) / float(1u << 24) * 2.0f - 1.0f;
        }
    }
    // Blends linearly between neighbours, the last point leading back to the first. With 300
    // points, t = 0.999 gives f = 299.7, which is 30 percent of point 299 and 70 percent of point
    // 0.
    float at(float t) const { // t in [0, 1)
        const float f = t * float(v.size());
        const int i = int(f) % int(v.size());
        const int j = (i + 1) % int(v.size());
        const float k = f - std::floor(f);
        return v[size_t(i)] + (v[size_t(j)] - v[size_t(i)]) * k;
    }
};

// One second of mono loop; every periodic part has a whole number of cycles.
ClipPtr loop(const char* name, const std::function<float(float)>& sample, float peak) {
    const int n = kAudioSampleRate;
    std::vector<float> s(static_cast<size_t>(n));
    // The tiny start value keeps an all-silent loop from dividing by zero. Scaling needs the
    // loudest sample first, hence two passes: a top of 1.2 with peak 0.6 halves everything.
    float top = 1e-6f;
    for (int i = 0; i < n; ++i) {
        s[size_t(i)] = sample(float(i) / float(n));
        top = std::max(top, std::abs(s[size_t(i)]));
    }
    for (float& x : s)
        x *= peak / top;
    return AudioClip::make(name, 1, std::move(s), true);
}

// Rounds each channel to a byte, so 0.5 becomes 128 and colours that differ by less share a key.
// Alpha is left out; flatMaterial adds it itself.
std::string colorKey(Color c) {
    auto byte = [](float v) { return std::to_string(int(clamp01(v) * 255.0f + 0.5f)); };
    return byte(c.r) + "," + byte(c.g) + "," + byte(c.b);
}

} // namespace

// A key must stand for one recipe, because make is only for a key that has no clip yet.
ClipPtr sharedClip(Engine& engine, const std::string& key, const std::function<ClipPtr()>& make) {
    return engine.resources().getOrMake<AudioClip>(
        key, [&] { return std::const_pointer_cast<AudioClip>(make()); });
}

AudioSource& addSource(SceneObject& object, ClipPtr clip, float volume, bool loop) {
    auto& s = object.add<AudioSource>();
    s.clip = std::move(clip);
    s.playOnAwake = false;
    s.volume = volume;
    s.loop = loop;
    return s;
}

ClipPtr whirrClip(Engine& engine) {
    return sharedClip(engine, "spin/whirr", [] {
        // The sample function refers to these by reference, which works because loop calls it for
        // every sample before returning.
        RingNoise air(2400, 7), grit(9000, 3);
        return loop(
            "whirr",
            [&](float t) {
                // Three arms passing 24 times a second pulse the air; the bearing sings above.
                const float pulse = 0.55f + 0.45f * std::sin(kTau * 24.0f * t);
                // The pulse swings between 0.1 and 1, so the rush of air never dies away
                // completely between beats.
                const float rush = air.at(t) * pulse;
                const float hum = 0.35f * std::sin(kTau * 180.0f * t) + 0.18f * std::sin(kTau * 360.0f * t) +
                                  0.08f * std::sin(kTau * 1440.0f * t);
                return rush * 0.8f + hum * pulse + 0.05f * grit.at(t);
            },
            0.6f);
    });
}

ClipPtr humClip(Engine& engine) {
    return sharedClip(engine, "spin/hum", [] {
        RingNoise air(1200, 11);
        return loop(
            "hum",
            [&](float t) {
                const float mains = 0.5f * std::sin(kTau * 100.0f * t) + 0.25f * std::sin(kTau * 200.0f * t) +
                                    0.1f * std::sin(kTau * 300.0f * t);
                // The noise swells six times a second between 0.4 and 1 of its level, over a
                // steady tone.
                return mains * 0.6f + air.at(t) * (0.7f + 0.3f * std::sin(kTau * 6.0f * t));
            },
            0.45f);
    });
}

ClipPtr motorClip(Engine& engine) {
    return sharedClip(engine, "spin/motor", [] {
        RingNoise grind(6000, 5), low(300, 9);
        return loop(
            "motor",
            [&](float t) {
                const float pump = 0.6f + 0.4f * std::sin(kTau * 8.0f * t);
                // A 110 Hz sine bends the phase of the 55 Hz tone, which adds overtones for a
                // rougher sound. Both fit whole cycles into the second, so the loop still closes.
                const float body = std::sin(kTau * 55.0f * t + 0.8f * std::sin(kTau * 110.0f * t));
                // The grind stays outside the pump's beat and sounds evenly through it.
                return (0.6f * body + 0.5f * low.at(t)) * pump + 0.2f * grind.at(t);
            },
            0.55f);
    });
}

// The source starts with the first of the four clicks, so it has a clip even before another is
// chosen from the bank.
Ref<AudioSource> addClickSound(SceneObject& object) {
    auto& bank = object.add<kit::SoundBank>();
    for (uint32_t i = 0; i < 4; ++i)
        bank.clips.push_back(synth::click(11 + i));
    auto& src = object.add<AudioSource>();
    src.clip = bank.clips.front();
    src.playOnAwake = false;
    return &src;
}

kit::Stage frontStage(Scene& scene, Color clear, float distance) {
    kit::StageOptions o;
    o.clear = clear;
    o.cameraPosition = {0, 0, -distance};
    o.cameraAngles = {0, 0, 0};
    o.keyAngles = {35, -30, 0};
    o.fillAngles = {-20, 40, 0};
    return kit::makeStage(scene, o);
}

void addBackdrop(Scene& scene, Color inner, Color outer, float z, float size) {
    // The key holds both colours but not z or size, which belong to the quad, so backdrops of
    // different sizes can share one painted texture.
    auto mat = scene.engine().resources().getOrMake<Material>(
        "spin/backdrop/" + colorKey(inner) + "/" + colorKey(outer), [&] {
            Image img(256, 256);
            paint::radialGradient(img, {128, 150}, 150, inner, outer);
            auto m = Material::make("unlit", Color::white());
            m->mainTexture = paint::makeTexture(std::move(img), "spin/backdrop", TextureFilter::Linear);
            return m;
        });
    auto& o = scene.createObject("Backdrop");
    o.transform().setPosition({0, 0, z});
    auto& r = o.add<MeshRenderer>();
    r.mesh = content::quad(size, size);
    r.setSharedMaterial(mat);
    r.castShadows = false;
}

MaterialPtr paintMaterial(Engine& engine, Color color, float gloss) {
    return content::litMaterial(engine, color, gloss);
}

MaterialPtr flatMaterial(Engine& engine, Color color) {
    // Alpha is cut down, not rounded: anything below 1 gives at most 254, so a see-through
    // material never shares an entry with the opaque one of the same colour.
    return engine.resources().getOrMake<Material>(
        "spin/flat/" + colorKey(color) + "/" + std::to_string(int(color.a * 255.0f)), [&] {
            auto m = Material::make("unlit", color);
            // A see-through surface must not write depth, or it would hide things behind it that
            // are drawn later.
            if (color.a < 1) {
                m->blend = BlendMode::Alpha;
                m->depthWrite = false;
            }
            m->lit = false;
            return m;
        });
}

SceneObject& addGlow(Scene& scene, SceneObject* parent, const char* name, Color color, float size, Vec3 at) {
    Engine& engine = scene.engine();
    auto mat = engine.resources().getOrMake<Material>("spin/glow/" + colorKey(color), [&] {
        Image img(128, 128);
        // Painted white and fading to clear, so the material's colour alone gives the tint.
        paint::radialGradient(img, {64, 64}, 64, Color::white(), Color(1, 1, 1, 0));
        auto m = Material::make("additive", color);
        m->mainTexture = paint::makeTexture(std::move(img), "spin/glow", TextureFilter::Linear);
        m->blend = BlendMode::Additive;
        m->depthWrite = false;
        m->cull = CullMode::Off;
        m->lit = false;
        return m;
    });
    SceneObject& o = kit::addPart(scene, parent, name, content::quad(size, size), mat, at);
    o.get<MeshRenderer>()->castShadows = false;
    return o;
}

// A square screen counts as landscape. The builders ask once, while laying out the scene.
bool portrait(Engine& engine) { return engine.screen().width < engine.screen().height; }

} // namespace fb::spin
