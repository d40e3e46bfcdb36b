/*
 * Supplies what the fracture scenes share: a painted brick material, three particle emitters fired
 * together, two synthesised clips and a camera that refits its view. Both clips fill a buffer with
 * samples, add scattered knocks and go through one finishing step. addDebris builds idle emitters
 * and returns pointers to them; Debris::emit later moves them to a spot and fires a burst.
 */
#include "toys/fracture/fracture_look.h"

#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/paint.h"
#include "engine/content/pictures.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/fx/particle_system.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fb::fracture::look {

namespace {

/// The brick tile: four courses of bricks, every other course offset by half
/// a brick; mortar runs along v = 0, 0.25, 0.5, 0.75 (so uv (0.5, 0.5) is mortar).
Image brickTile(int size) {
    Image img = paint::make(size, size, Color::hex(0xB9B2A6));
    Random rng(11);
    // At 256 pixels a course is 64 high, a brick 128 long and the inset 5.6. Bricks are inset on
    // all sides, so a joint is two insets, about 11 pixels, of the background colour.
    const float s = float(size), course = s / 4, brick = s / 2, mortar = s * 0.022f;
    for (int row = 0; row < 4; ++row) {
        const float y0 = float(row) * course + mortar, y1 = float(row + 1) * course - mortar;
        const float shift = row % 2 ? brick * 0.5f : 0;
        // Later bricks cover earlier ones. In a shifted row of a 256 pixel tile, b = 1 spans 192
        // to 320, and its copy paints -64 to 64 over the brick b = -1, so the two edges show
        // halves of one brick in one colour.
        for (int b = -1; b < 3; ++b) {
            const float x0 = float(b) * brick + shift + mortar, x1 = float(b + 1) * brick + shift - mortar;
            const Color base = Color::lerp(Color::hex(0xC0503A), Color::hex(0xA23E2E), rng.value());
            for (const float dx : {0.0f, s}) { // wrapped copies keep the tile seamless
                const Rect r = Rect::minMax(x0 - dx, y0, x1 - dx, y1);
                paint::roundedRect(img, r, mortar * 0.8f,
                                   paint::Brush::linear({0, y1}, {0, y0}, paint::lighter(base, 0.12f),
                                                        paint::shade(base, 0.85f)));
            }
        }
    }
    // Speckles of grit.
    for (int i = 0; i < size * 3; ++i)
        paint::blendPixel(img, int(rng.range(0.0f, s - 1)), int(rng.range(0.0f, s - 1)),
                          Color(0, 0, 0, 0.18f));
    return img;
}

ParticleSystem& emitter(Scene& scene, const char* name) {
    auto& ps = scene.createObject(name).add<ParticleSystem>();
    ps.looping = false;
    ps.playOnAwake = false;
    ps.rateOverTime = 0;
    // In world space, particles already flying stay on their course when emit moves the emitter to
    // the next spot.
    ps.simulationSpace = SimulationSpace::World;
    ps.shape.type = EmitShape::Sphere;
    return ps;
}

/// Adds `count` short knocks of filtered noise (stones, fragments) between
/// `from` and `to` seconds, each `decay` long, thinning out towards the end.
void clatter(std::vector<float>& s, Random& rng, int count, float from, float to, float decay, float amp) {
    const float sr = float(kAudioSampleRate);
    for (int k = 0; k < count; ++k) {
        // The power above 1 crowds the knocks towards the start: a draw of 0.5 lands at 0.35 of
        // the span. The span is a divisor below, so to must be greater than from, and from must
        // not be negative.
        const float start = from + (to - from) * std::pow(rng.value(), 1.5f);
        const float a = amp * rng.range(0.4f, 1.0f) * (1.0f - 0.6f * (start - from) / (to - from));
        const float f = rng.range(300.0f, 1400.0f);
        // Six decay times leave exp(-6), about 0.0025 of the level, so the cut is hardly heard; a
        // decay of 0.012 s gives 0.072 s.
        const int i0 = int(start * sr), len = int(decay * 6 * sr);
        float low = 0;
        for (int i = i0; i < std::min(int(s.size()), i0 + len); ++i) {
            const float t = float(i - i0) / sr;
            low += 0.3f * (rng.range(-1.0f, 1.0f) - low);
            s[size_t(i)] += a * std::exp(-t / decay) * (0.6f * low + 0.4f * std::sin(6.2831853f * f * t));
        }
    }
}

} // namespace

MaterialPtr brickMaterial(Engine& engine) {
    return engine.resources().getOrMake<Material>("fracture/bricks", [&] {
        MaterialPtr m = content::litMaterial(engine, Color::white(), 0.15f)->clone();
        m->mainTexture =
            paint::makeTexture(brickTile(256), "fracture/bricks", TextureFilter::Mipmap, TextureWrap::Repeat);
        // A shard's uv (-1, -1) becomes (-0.5, -0.5) here, and Repeat wraps that to (0.5, 0.5), on
        // the joint between two courses. Another scale or wrap mode could take the inner faces off
        // the mortar.
        m->textureScale = {0.5f, 0.5f};
        return m;
    });
}

void Debris::emit(Vec3 at, Color chip, float amount) const {
    // Scaled counts are cut to whole numbers but do not fall below 1: an amount of 0.5 gives 13
    // chips, 7 puffs of dust and 8 sparks, and 0 still gives one of each.
    auto count = [amount](int n) { return std::max(1, int(float(n) * amount)); };
    if (chips) {
        chips->transform().setPosition(at);
        chips->startColor = ColorRange::between(chip, paint::shade(chip, 0.7f));
        chips->emit(count(26));
    }
    if (dust) {
        dust->transform().setPosition(at);
        dust->emit(count(14));
    }
    if (sparks) {
        sparks->transform().setPosition(at);
        sparks->emit(count(16));
    }
}

Debris addDebris(Scene& scene) {
    Debris d;
    {
        auto& ps = emitter(scene, "DebrisChips");
        ps.startLifetime = {0.7f, 1.3f};
        ps.startSpeed = {2.5f, 7.0f};
        ps.startSize = {0.06f, 0.2f};
        ps.angularVelocity = {-540, 540};
        ps.shape.radius = 0.3f;
        ps.gravityModifier = 1.4f;
        ps.drag = 0.8f;
        ps.look = ParticleLook::Confetti;
        ps.confettiAspect = 0.8f;
        ps.colorOverLifetime = {{0, Color::white()}, {0.8f, Color::white()}, {1, Color(1, 1, 1, 0)}};
        ps.maxParticles = 400;
        d.chips = &ps;
    }
    {
        auto& ps = emitter(scene, "DebrisDust");
        ps.startLifetime = {0.9f, 1.6f};
        ps.startSpeed = {0.6f, 2.0f};
        ps.startSize = {0.6f, 1.3f};
        ps.startColor =
            ColorRange::between(Color(0.86f, 0.82f, 0.76f, 0.55f), Color(0.7f, 0.66f, 0.6f, 0.45f));
        ps.shape.radius = 0.4f;
        ps.gravityModifier = -0.03f;
        ps.drag = 2.0f;
        ps.sizeOverLifetime = {{0, 0.5f}, {1, 1.6f}};
        ps.colorOverLifetime = {{0, Color::white()}, {1, Color(1, 1, 1, 0)}};
        ps.maxParticles = 200;
        d.dust = &ps;
    }
    {
        auto& ps = emitter(scene, "DebrisSparks");
        ps.startLifetime = {0.12f, 0.35f};
        ps.startSpeed = {4.0f, 10.0f};
        ps.startSize = {0.06f, 0.16f};
        ps.startColor = ColorRange::between(Color::hex(0xFFF6C2), Color::hex(0xFFA030));
        ps.shape.radius = 0.15f;
        ps.drag = 3.0f;
        ps.blend = ParticleBlend::Additive;
        ps.sizeOverLifetime = {{0, 1}, {1, 0}};
        ps.maxParticles = 240;
        d.sparks = &ps;
    }
    return d;
}

ClipPtr rubble(uint32_t seed) {
    const float sr = float(kAudioSampleRate);
    const int n = int(1.1f * sr);
    std::vector<float> s(size_t(n), 0.0f);
    Random rng(seed * 6151u + 29u);
    const float f0 = rng.range(70.0f, 90.0f);
    float phase = 0, low = 0;
    for (int i = 0; i < n; ++i) { // the thump and a rumble of grit
        const float t = float(i) / sr;
        // The pitch falls from 1.8 x f0 to nearly f0 in about a tenth of a second. Summing the
        // phase step by step keeps the wave continuous while the frequency changes.
        phase += 6.2831853f * (f0 * (1.0f + 0.8f * std::exp(-t / 0.03f))) / sr;
        low += 0.08f * (rng.range(-1.0f, 1.0f) - low);
        s[size_t(i)] = std::sin(phase) * std::exp(-t / 0.12f) + 3.5f * low * std::exp(-t / 0.25f);
    }
    clatter(s, rng, 34, 0.02f, 0.95f, 0.012f, 0.55f);
    synth::finishOneShot(s, 0.8f, 0.06f);
    return AudioClip::make("rubble", 1, std::move(s));
}

ClipPtr crunch(uint32_t seed) {
    const float sr = float(kAudioSampleRate);
    const int n = int(0.7f * sr);
    std::vector<float> s(size_t(n), 0.0f);
    Random rng(seed * 7723u + 41u);
    float prev = 0;
    for (int i = 0; i < n; ++i) { // a sharp crack, then a grinding buzz of noise
        const float t = float(i) / sr;
        // The difference of neighbouring noise samples favours high frequencies, which makes the
        // crack sharp.
        const float w = rng.range(-1.0f, 1.0f), bright = w - prev;
        prev = w;
        const float grind = 0.5f + 0.5f * std::sin(6.2831853f * 31.0f * t);
        s[size_t(i)] = bright * (std::exp(-t / 0.01f) + 0.3f * grind * std::exp(-t / 0.18f));
    }
    clatter(s, rng, 20, 0.03f, 0.6f, 0.008f, 0.5f);
    synth::finishOneShot(s, 0.8f, 0.04f);
    return AudioClip::make("crunch", 1, std::move(s));
}

void FitView::onFrame() {
    if (engine().screen().width != m_w || engine().screen().height != m_h) refit();
}

void FitView::refit() {
    // The size is stored before the checks, so a refit that gives up is not tried again each
    // frame. After a change to the camera or the box, refit() has to be called.
    m_w = engine().screen().width;
    m_h = engine().screen().height;
    Camera* cam = camera.get();
    if (!cam || m_w <= 0 || m_h <= 0 || distance <= 0) return;
    const float aspect = float(m_w) / float(m_h);
    // Half the height that must be visible: the box's height rules on a wide screen, its width on
    // a tall one. With the default 5 by 4 at distance 10, aspect 2 gives 4 and about 44 degrees,
    // and aspect 0.5 gives 10 and 90 degrees.
    const float half = std::max(halfHeight, halfWidth / aspect);
    cam->fieldOfView = 2 * std::atan(half / distance) * kRad2Deg;
}

} // namespace fb::fracture::look
