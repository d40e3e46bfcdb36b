/*
 * Builds a board of pinned notes and burns those a held pointer passes. PaperFire sweeps the paper
 * layer while the pointer is down and hands a hit to burn(), which moves the one shared flame
 * there, starts the note's DoDissolve sequence, turns its collider off and raises the counter. The
 * dissolve then runs by itself over later frames, while onFrame compares the counter with the
 * reload limit. The builder has to give a note its layer, collider and own material, since the
 * sweep and the dissolve rest on them.
 */
#include "toys/smash/paper_fire.h"

#include "app/ui_handler.h"
#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/facilities/haptics.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "toys/kit/feedback.h"
#include "toys/smash/smash_framing.h"

#include <string>

namespace fb::smash {

void DoDissolve::onStart() {
    if (auto* r = get<MeshRenderer>()) mat = r->material();
}

Task DoDissolve::PlayAnimation() {
    // Ten additions of 0.1f come to about 1.0000001 in single precision, just over 1, so the loop
    // makes ten steps, nominally 10 * 0.051 = 0.51 s. A sum of exactly 1 would bring an eleventh,
    // so work this out again when changing the step.
    while (Increment <= 1) {
        co_await wait(kStep);
        Increment += 0.1f;
        Updater();
    }
}

void DoDissolve::Updater() {
    if (mat) mat->setFloat(kClip, Increment);
}

void PaperFire::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
}

void PaperFire::onFrame() {
    Input& input = engine().input();
    if (input.pointerHeld()) m_pick.sweep(engine(), WallMask, [this](SceneObject& hit) { burn(hit); });
    // Checked after the sweep, so notes burnt in this frame count at once. The test is >= because
    // one sweep can burn several notes, taking the counter from 16 to 18.
    if (counter >= kPiecesToReload) {
        engine().scenes().reload();
        counter = 0; // once: the reload takes effect at the end of the frame
    }
    if (input.pointerUp())
        if (ParticleSystem* ps = FireParticle.get()) ps->stop();
}

void PaperFire::burn(SceneObject& piece) {
    if (ParticleSystem* ps = FireParticle.get()) {
        const Vec3 p = piece.transform().position();
        ps->transform().setPosition({p.x, p.y, p.z + OffSet});
        ps->play();
    }
    if (AudioSource* s = fireSound.get()) s->play();
    if (app::UIHandler::isOnVibrate) Haptics::of(engine()).pop();
    if (auto* d = piece.get<DoDissolve>()) d->startSequence(d->PlayAnimation());
    // With its collider off the note can't be hit again; otherwise a finger resting on it would
    // count it over and over until the board reloads.
    if (auto* c = piece.get<Collider>()) c->setEnabled(false);
    ++counter;
}

namespace {

ParticleSystem& addFlame(Scene& scene) {
    auto& o = scene.createObject("FireParticle");
    o.transform().setEulerAngles({-90, 0, 0}); // flames rise
    auto& ps = o.add<ParticleSystem>();
    ps.looping = true;
    ps.playOnAwake = false;
    ps.rateOverTime = 90;
    ps.startLifetime = {0.35f, 0.7f};
    ps.startSpeed = {1.2f, 2.6f};
    ps.startSize = {0.45f, 0.9f};
    ps.startColor = ColorRange::between(Color::hex(0xFFE27A), Color::hex(0xFF6A1A));
    ps.shape.type = EmitShape::Cone;
    ps.shape.angle = 18;
    ps.shape.radius = 0.35f;
    ps.blend = ParticleBlend::Additive;
    ps.sizeOverLifetime = {{0, 1}, {1, 0.15f}};
    ps.colorOverLifetime = {
        {0, Color::white()}, {0.6f, Color(1, 0.7f, 0.5f, 1)}, {1, Color(1, 0.3f, 0.1f, 0)}};
    // 90 particles a second living at most 0.7 s make about 63 alive at once, well under this cap.
    ps.maxParticles = 200;
    ps.simulationSpace = SimulationSpace::World;
    return ps;
}

} // namespace

void buildPaperFire(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = portrait(engine);
    // Both layouts hold 20 notes, three more than a reload takes; a grid of fewer than 17 could
    // never reach it. The choice is made once here, and a later change of screen size moves just
    // the camera.
    const int cols = tall ? 4 : 5, rows = tall ? 5 : 4;
    const float step = 2.05f;
    kit::Stage stage = frontStage(scene, Color::hex(0xC08A55), Color::hex(0x9A8E88), 0.3f);
    fitCamera(scene, *stage.camera, 0.5f * step * float(cols) + 0.3f, 0.5f * step * float(rows) + 0.5f);

    auto& toy = scene.createObject("PaperFire").add<PaperFire>();
    toy.FireParticle = &addFlame(scene);
    auto& sound = scene.createObject("FireSound").add<AudioSource>();
    sound.clip = synth::ambience(synth::Ambience::Fire, 1.5f, 5);
    sound.playOnAwake = false;
    sound.volume = 0.9f;
    toy.fireSound = &sound;

    static const uint32_t notes[] = {0xFFF3A3, 0xFFD1DC, 0xC9F2C7, 0xCDE7FF, 0xFFE0B8, 0xFFFFFF};
    const MeshPtr sheet = content::box({1.75f, 1.75f, 0.02f});
    const MeshPtr pin = content::sphere(0.09f, 12, 6);
    Random tilt(3);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int i = r * cols + c;
            auto& piece = scene.createObject("Paper" + std::to_string(i));
            piece.setLayer(kPaperLayer);
            // Centres the grid on the origin: of 4 columns the first lies at (0 - 1.5) * 2.05 =
            // -3.075, and of 5 rows the first is the top one at 2 * 2.05 = 4.1.
            piece.transform().setPosition(
                {(float(c) - 0.5f * float(cols - 1)) * step, (0.5f * float(rows - 1) - float(r)) * step, 0});
            piece.transform().setEulerAngles({0, 0, tilt.range(-7.0f, 7.0f)});
            auto& rr = piece.add<MeshRenderer>();
            rr.mesh = sheet;
            // Made anew inside the loop, unlike the shared meshes, because the clip value lives in
            // the material and must differ from note to note.
            auto m = Material::make("dissolve", Color::hex(notes[i % 6]));
            m->setFloat("_Glossiness", 0.15f);
            m->setFloat(DoDissolve::kClip, 0);
            m->setColor("_EdgeColor", Color::hex(0xFF7A1A));
            rr.setSharedMaterial(m);
            piece.add<BoxCollider>().size = {1.75f, 1.75f, 0.05f};
            piece.add<DoDissolve>();
            auto& p = scene.createObject("Pin", &piece);
            p.transform().setLocalPosition({0, 0.7f, -0.05f});
            auto& pr = p.add<MeshRenderer>();
            pr.mesh = pin;
            pr.setSharedMaterial(
                content::litMaterial(engine, paint::shade(Color::hex(0xE8453C), 1.0f), 0.8f));
        }
}

// Later shapes cover earlier ones: the note, its charred corner, the flame, then the pale core.
Image paperFireIcon(int size) {
    return paint::iconTile(size, Color::hex(0xFFB15C), Color::hex(0xC0392B), [](paint::UnitCanvas& c) {
        c.poly({{0.22f, 0.2f}, {0.74f, 0.16f}, {0.8f, 0.62f}, {0.28f, 0.68f}}, Color::hex(0xFFF3A3));
        c.poly({{0.5f, 0.42f}, {0.8f, 0.5f}, {0.8f, 0.62f}, {0.55f, 0.65f}}, Color::hex(0x3A2A20));
        c.poly(
            {{0.5f, 0.36f},
             {0.62f, 0.5f},
             {0.58f, 0.7f},
             {0.68f, 0.62f},
             {0.72f, 0.84f},
             {0.8f, 0.66f},
             {0.86f, 0.5f},
             {0.76f, 0.34f}},
            paint::Brush::linear({0.7f, 0.34f}, {0.7f, 0.84f}, Color::hex(0xFFE066), Color::hex(0xFF5A1F)));
        c.poly({{0.64f, 0.4f}, {0.7f, 0.5f}, {0.72f, 0.62f}, {0.78f, 0.5f}, {0.74f, 0.38f}},
               Color::hex(0xFFF6C2));
    });
}

} // namespace fb::smash
