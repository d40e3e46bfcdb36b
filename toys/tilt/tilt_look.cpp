/*
 * Makes the knocks, shadows, hints and movement that the tilt toys share. A knock clip is
 * synthesised from a recipe of decaying sine partials and a burst of filtered noise, then kept in
 * the engine under its kind and seed. The components split their work by phase: onFrame reads
 * presses, screen turns and animation time, while onPhysicsStep turns the tilt or the finger's
 * position into forces. Angles from the physics bodies are in degrees and are converted to radians
 * before use.
 */
#include "toys/tilt/tilt_look.h"

#include "app/look.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/pictures.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "toys/spin/spin_look.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace fb::tilt {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
// Used both to place the camera and to turn the finger's screen position into a world point, so
// the two must stay equal for that point to lie at z = 0.
constexpr float kCameraDistance = 20;

struct Partial {
    float ratio, gain, decay; // decay: seconds to fall by e
};

// noiseDecay is in seconds like a partial's decay. noiseBrightness is the share of the gap to the
// new noise value that the filter closes with each sample: 1 would let the noise through
// unfiltered, and smaller values make it duller.
struct KnockRecipe {
    const char* name;
    float frequency; // of the first partial
    float seconds;
    std::vector<Partial> partials;
    float noise, noiseDecay, noiseBrightness; // the strike: a tap of filtered noise
};

KnockRecipe recipe(Knock kind) {
    switch (kind) {
    case Knock::Bamboo: // a hollow cane: the air column's odd harmonics over the wall's ring
        return {"bamboo", 520,
                0.45f,    {{1, 1, 0.11f}, {3.01f, 0.32f, 0.05f}, {5.4f, 0.12f, 0.025f}, {2.76f, 0.2f, 0.04f}},
                0.35f,    0.004f,
                0.35f};
    case Knock::Wood: // a small hard block: dry, bright and quickly damped
        return {"wood", 1150,   0.16f, {{1, 1, 0.032f}, {2.76f, 0.38f, 0.018f}, {5.4f, 0.16f, 0.01f}},
                0.5f,   0.003f, 0.55f};
    case Knock::Magnet: // steel on steel: high inharmonic partials with a clean ring
        return {
            "magnet", 2900,
            0.22f,    {{1, 0.7f, 0.05f}, {1.47f, 0.5f, 0.035f}, {2.09f, 0.4f, 0.025f}, {3.3f, 0.3f, 0.012f}},
            0.6f,     0.0015f,
            0.9f};
    // Leaves the switch for the return below it, so that every path returns a recipe, even for a
    // value outside the enum.
    case Knock::Frame:
        break;
    }
    return {"frame", 260, 0.2f, {{1, 1, 0.045f}, {2.3f, 0.3f, 0.02f}}, 0.3f, 0.004f, 0.2f};
}

// The same recipe and seed always give the same samples, as all the randomness comes from the
// generator seeded here. The order of the draws matters too: pitch, then phases, then noise. An
// extra draw in between would change every clip.
ClipPtr synthesise(const KnockRecipe& r, uint32_t seed) {
    // Unsigned arithmetic wraps, which the generator relies on. Only the upper 24 bits are used; a
    // float holds them exactly, so the result can't round up to 1.
    uint32_t s = seed * 2654435761u + 0x9E3779B9u;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24); // [0, 1)
    };
    // Between 0.94 and 1.06 of the recipe's pitch: wood at 1150 Hz lies between 1081 and 1219.
    const float f0 = r.frequency * (0.94f + 0.12f * next()); // each seed its own piece
    const int n = int(r.seconds * float(kAudioSampleRate));
    std::vector<float> out(size_t(n), 0.0f);
    std::vector<float> phase(r.partials.size());
    for (float& p : phase)
        p = next() * kTau;
    // top starts just above zero so that a silent clip would not cause a division by zero.
    float lp = 0, top = 1e-6f;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(kAudioSampleRate);
        float v = 0;
        for (size_t k = 0; k < r.partials.size(); ++k) {
            const Partial& p = r.partials[k];
            v += p.gain * std::exp(-t / p.decay) * std::sin(kTau * f0 * p.ratio * t + phase[k]);
        }
        lp += r.noiseBrightness * ((next() * 2 - 1) - lp); // one-pole low pass: how bright the strike is
        v += r.noise * lp * std::exp(-t / r.noiseDecay);
        out[size_t(i)] = v;
    }
    // Fades: 1 ms in, 8 ms out, so the clip starts and ends at zero.
    const int in = kAudioSampleRate / 1000, fade = kAudioSampleRate * 8 / 1000;
    // The gain is 0 at i = 0 and at i = n - 1, which removes the jump from the random phases. The
    // peak is measured after the fades, so the scaling below brings what is left to exactly 0.7.
    for (int i = 0; i < n; ++i) {
        float g = 1;
        if (i < in) g = float(i) / float(in);
        if (i > n - 1 - fade) g = std::min(g, float(n - 1 - i) / float(fade));
        out[size_t(i)] *= g;
        top = std::max(top, std::abs(out[size_t(i)]));
    }
    for (float& x : out)
        x *= 0.7f / top;
    return AudioClip::make(std::string("knock-") + r.name, 1, std::move(out));
}

} // namespace

kit::Stage flatStage(Scene& scene, Color clear, float halfHeight) {
    kit::Stage stage = spin::frontStage(scene, clear, kCameraDistance);
    stage.camera->orthographic = true;
    stage.camera->orthographicSize = halfHeight;
    return stage;
}

// Without a main camera the height is taken as 10. A 1280x720 screen with a half height of 12
// gives 42.67 by 24. The max keeps a screen of height 0 from dividing by zero.
Vec2 viewSize(Engine& engine) {
    const Camera* cam = Camera::main(engine);
    const float h = cam ? 2 * cam->orthographicSize : 10;
    const Screen& s = engine.screen();
    return {h * float(s.width) / float(std::max(1, s.height)), h};
}

ClipPtr knockClip(Engine& engine, Knock kind, uint32_t seed) {
    const KnockRecipe r = recipe(kind);
    // The name and seed form the key, so two recipes with the same name would share one clip.
    return spin::sharedClip(engine, std::string("tilt/knock/") + r.name + "/" + std::to_string(seed),
                            [&] { return synthesise(r, seed); });
}

// An impact at 5 units per second plays at 0.5; 10 and above play at full volume, and below 0.8 it
// stays at 0.08 so that a light touch is still heard.
float knockVolume(const Contact2D& c) { return std::clamp(c.relativeVelocity.length() / 10.0f, 0.08f, 1.0f); }

void playKnock(const Ref<AudioSource>& source, const ClipPtr& clip, const Contact2D& c) {
    if (AudioSource* s = source.get(); s && clip) s->playOneShot(clip, knockVolume(c));
}

SceneObject& addShadow(Scene& scene, SceneObject& parent, float size, Vec3 at) {
    // One material and texture serve all shadows of the engine; size belongs to the quad, so
    // pieces can differ in it. Depth writing is off so that the transparent quad does not hide
    // what is drawn after it.
    auto mat = scene.engine().resources().getOrMake<Material>("tilt/shadow", [] {
        Image img(64, 64);
        paint::radialGradient(img, {32, 32}, 32, Color(0, 0, 0, 0.45f), Color(0, 0, 0, 0));
        auto m = Material::make("unlit", Color::white());
        m->mainTexture = paint::makeTexture(std::move(img), "tilt/shadow", TextureFilter::Linear);
        m->blend = BlendMode::Alpha;
        m->depthWrite = false;
        m->lit = false;
        return m;
    });
    SceneObject& o = kit::addPart(scene, &parent, "Shadow", content::quad(size, size), mat, at);
    o.get<MeshRenderer>()->castShadows = false;
    return o;
}

void addHint(const kit::Stage& stage, const char* text, Color color) {
    if (!stage.canvas) return;
    auto& hint = app::look::label(stage.canvas->object(), "Hint", text, 40, color, true);
    auto& t = *hint.object().get<ui::RectTransform>();
    t.anchorMin = t.anchorMax = {0.5f, 1};
    t.sizeDelta = {760, 70};
    t.anchoredPosition = {0, -70};
    hint.alignment = ui::Alignment::MiddleCenter;
}

// The scales found here are what every bump returns to, so the piece must be at its normal size
// when it starts, and later changes to its scale are overwritten by the next bump.
void Bump::onStart() {
    if (SceneObject* v = visual.get())
        m_rest = v->transform().localScale();
    else
        visual = &object(), m_rest = transform().localScale();
    if (SceneObject* g = glow.get()) {
        m_glowRest = g->transform().localScale();
        if (auto* r = g->get<MeshRenderer>()) r->visible = false; // shown only while it flashes
    }
}

// k runs from 0 to 1 over kTime. At k = 1/6 the sine is at its top, so an amount of 0.16 gives w =
// 0.133: 13% wider and 13% flatter. Because k is capped at 1, the last frame has w = 0, which
// restores the resting scale exactly and hides the glow.
void Bump::onFrame() {
    if (m_age >= kTime) return;
    m_age += engine().time().deltaTime();
    const float k = std::min(m_age / kTime, 1.0f);
    // A quick squash that rings out: wider and flatter, then back.
    const float w = amount * std::sin(k * kTau * 1.5f) * (1 - k);
    if (SceneObject* v = visual.get())
        v->transform().setLocalScale({m_rest.x * (1 + w), m_rest.y * (1 - w), m_rest.z});
    if (SceneObject* g = glow.get()) {
        g->transform().setLocalScale(m_glowRest * (1.4f * (1 - k)));
        if (auto* r = g->get<MeshRenderer>()) r->visible = k < 1;
    }
}

// Taking |z| makes face up and face down the same. When the parts cancel, as for (0, 0.7, -0.7),
// or there is no reading, the sum is too short to give a direction and screen down is used.
Vec2 tiltDown(Vec3 a) {
    const Vec2 down{a.x, a.y - std::abs(a.z)};
    return down.length() < 0.05f ? Vec2{0, -1} : down.normalized();
}

void TiltPull::onPhysicsStep() {
    const Vec2 g = tiltDown(engine().input().acceleration()) * strength;
    // Multiplying by the mass gives light and heavy bodies the same acceleration. Empty references
    // are skipped.
    for (const Ref<RigidBody2D>& r : bodies)
        if (RigidBody2D* b = r.get()) b->addForce(g * b->mass);
}

void TurnReload::onStart() { m_portrait = spin::portrait(engine()); }

void TurnReload::onFrame() {
    if (spin::portrait(engine()) != m_portrait) {
        // Noted before the reload is asked for, so that another frame of this component would not
        // ask again.
        m_portrait = !m_portrait;
        engine().scenes().reload();
    }
}

void Drag2D::onStart() { engine().input().mouseActsAsTouch = true; }

Vec2 Drag2D::finger() const {
    const Camera* cam = Camera::main(engine());
    if (!cam) return {};
    const Vec2 p = engine().input().pointerPosition();
    return cam->screenToWorldPoint({p.x, p.y, kCameraDistance}).xy();
}

// A body is taken only in the frame the press begins, so a finger sliding onto a piece later does
// not pick it up. Lifting the finger always lets go.
void Drag2D::onFrame() {
    Input& in = engine().input();
    if (!in.pointerHeld()) {
        m_body = nullptr;
        return;
    }
    if (!in.pointerDown() || ui::UiSystem::of(engine()).pointerOverUi()) return;
    const Vec2 at = finger();
    Collider2D* c = Physics2D::of(engine()).overlapPoint(at);
    RigidBody2D* rb = c ? c->attachedRigidBody() : nullptr;
    if (!rb || rb->bodyType != BodyType2D::Dynamic) return;
    m_body = rb;
    // Turning the offset back by the body's rotation gives a point that stays fixed on the body as
    // it turns. For a body at 90 degrees, an offset of (0, 1) is stored as (1, 0).
    const float a = -rb->rotation() * kTau / 360.0f;
    const Vec2 d = at - rb->position();
    m_local = {d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
}

void Drag2D::onPhysicsStep() {
    RigidBody2D* rb = m_body.get();
    if (!rb) return;
    const float a = rb->rotation() * kTau / 360.0f;
    const Vec2 r{m_local.x * std::cos(a) - m_local.y * std::sin(a),
                 m_local.x * std::sin(a) + m_local.y * std::cos(a)};
    const Vec2 point = rb->position() + r;
    const float w = rb->angularVelocity() * kTau / 360.0f;
    // The speed of the held point, not of the centre: the body's velocity plus what its spin adds
    // at r.
    const Vec2 v = rb->velocity() + Vec2{-w * r.y, w * r.x};
    // With a stiffness of 40 each unit of gap asks for about 6.3 units per second, so a gap beyond
    // about 6.3 units meets the limit of 40. The force then works on the difference between this
    // speed and the point's own, and takes out gravity so that a held piece does not sag.
    Vec2 want = (finger() - point) * std::sqrt(stiffness); // the speed that closes the gap critically
    if (want.length() > maxSpeed) want = want.normalized() * maxSpeed;
    const Vec2 accel =
        (want - v) * (2 * std::sqrt(stiffness)) - Physics2D::of(engine()).gravity() * rb->gravityScale;
    // Applied at the held point, so a piece gripped off its centre also turns.
    rb->addForceAtPosition(accel * rb->mass, point);
}

} // namespace fb::tilt
