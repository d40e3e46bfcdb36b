/*
 * Builds a ring of glowing orbs and keeps it alive frame by frame. buildBloom sets up the stage,
 * hangs one VideoBloom on the camera and fills the NeonOrbs arrays so that one index means the
 * same orb, material, colour and bell in all of them. A tap sets an orb's glow to 1, onFrame lets
 * it fade, and show() turns it into emission and size, which the image effect then spreads.
 * bloomIcon paints a likeness without any scene.
 */
#include "app/look.h"
#include "effects/bloom/bloom.h"
#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"

#include <cmath>

namespace fb::bloom {

namespace {

constexpr const char* kNotes[kOrbs] = {"C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6"};
constexpr uint32_t kColours[kOrbs] = {0xFF2E88, 0xFF8A1F, 0xFFE14D, 0x5CFF6B,
                                      0x2EF2FF, 0x3D7BFF, 0x9B5CFF, 0xFF4DF0};

} // namespace

void NeonOrbs::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
    show();
}

void NeonOrbs::Light(int i) {
    // An index out of range is ignored entirely: no bell sounds and no tap is counted.
    if (i < 0 || i >= kOrbs) return;
    glow[size_t(i)] = 1;
    ++taps;
    kit::feedback(engine(), bells[size_t(i)]);
}

void NeonOrbs::onFrame() {
    const float dt = engine().time().deltaTime();
    m_time += dt;
    // The mask lets the pick see only the orbs' layer, and a tap on nothing gives null.
    if (engine().input().pointerDown())
        if (SceneObject* hit = m_pick.under(engine(), 1u << kOrbLayer))
            for (int i = 0; i < kOrbs; ++i)
                if (orbs[size_t(i)].get() == hit) Light(i);
    // Fading runs after the taps, so a fresh glow already loses a little in its first frame. From
    // 1 it takes 1 / 0.7, about 1.4 seconds, to reach 0, where it is held.
    for (float& g : glow)
        g = std::max(0.0f, g - kFade * dt);
    // Below the top quality the glow is blurred at a quarter of the size: as wide, far cheaper.
    if (effect) effect->HighQuality = engine().screen().qualityLevel >= 2;
    show();
}

void NeonOrbs::show() {
    for (size_t i = 0; i < looks.size(); ++i) {
        if (!looks[i]) continue;
        const float g = glow[i];
        const Color c = colours[i];
        // Idle: a glimmer below the bloom's threshold; lit: past white, so the glow spreads.
        const float k = 0.25f + 1.4f * g;
        // A full channel goes from 0.25 when idle to 1.65 + 0.2 = 1.85 when lit, either side of
        // the 0.55 threshold. The 0.2 is added to every channel alike, which pales the lit colour
        // towards white.
        looks[i]->setColor("_EmissionColor", {c.r * k + 0.2f * g, c.g * k + 0.2f * g, c.b * k + 0.2f * g, 1});
        if (SceneObject* o = orbs[i].get()) o->transform().setLocalScale(Vec3::one() * (1 + 0.15f * g));
    }
    if (hoop) {
        // Swings between 0.7 and 1.0, once in about 2.9 seconds.
        const float pulse = 0.85f + 0.15f * std::sin(m_time * 2.2f);
        hoop->setColor("_EmissionColor", hoopColour * pulse);
    }
}

void buildBloom(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = engine.screen().height > engine.screen().width;
    kit::StageOptions o;
    o.clear = Color::hex(0x0C0722);
    // A tall screen shows less to the sides, so the camera backs off to keep the ring in view.
    o.cameraPosition = {0, 0, tall ? -19.0f : -13.5f};
    o.cameraAngles = {0, 0, 0};
    o.fieldOfView = 45;
    o.keyAngles = {30, -25, 0};
    o.keyIntensity = 0.5f;
    o.shadows = LightShadows::None;
    o.ambient = Color::hex(0x2A2450);
    kit::Stage stage = kit::makeStage(scene, o);

    // Shared by the camera, which runs it, and the component, which switches its quality while it
    // runs.
    auto bloom = std::make_shared<VideoBloom>();
    bloom->Threshold = 0.55f;
    bloom->MasterAmount = 2.0f;
    bloom->MediumAmount = 1;
    bloom->LargeAmount = 1.4f;
    bloom->KernelSize = 60;
    stage.camera->effects.push_back(bloom);

    auto& toy = scene.createObject("NeonOrbs").add<NeonOrbs>();
    toy.effect = bloom;

    // A hoop of neon in the middle, behind it a dark disc it lights.
    auto& back =
        kit::addPart(scene, nullptr, "Backdrop", content::cylinder(6.5f, 0.1f, 64),
                     content::litMaterial(engine, Color::hex(0x1B1240), 0.6f), {0, 0, 1.5f}, {90, 0, 0});
    (void)back;
    // Brightened to 1.6, the full red channel stays between 1.12 and 1.6 over the pulse, so the
    // hoop never drops below the threshold.
    toy.hoopColour = Color::hex(0xFF3FD0) * 1.6f;
    // Cloned so that the emission set each frame changes the hoop alone; each orb gets its own
    // clone for the same reason.
    toy.hoop = content::litMaterial(engine, Color::hex(0xFF3FD0), 0.9f)->clone();
    kit::addPart(scene, nullptr, "Hoop", content::torus(1.7f, 0.13f, 64, 16), toy.hoop, {0, 0, 0.4f},
                 {90, 0, 0});

    const MeshPtr ball = content::sphere(0.6f, 40, 20);
    for (int i = 0; i < kOrbs; ++i) {
        // The offset is half of the 45 degree spacing, so the orbs sit at 22.5, 67.5 degrees and
        // so on.
        const float a = 6.2831853f * float(i) / float(kOrbs) + 0.3927f;
        const Vec3 at{std::cos(a) * 3.3f, std::sin(a) * 3.3f, 0};
        const Color c = Color::hex(kColours[i]);
        MaterialPtr look = content::litMaterial(engine, c * 0.8f, 0.9f)->clone();
        auto& orb = kit::addPart(scene, nullptr, "Orb" + std::to_string(i), ball, look, at);
        orb.setLayer(kOrbLayer);
        // Larger than the 0.6 ball, to catch taps that just miss. Neighbouring centres are about
        // 2.5 units apart, so the colliders do not overlap.
        orb.add<SphereCollider>().radius = 0.75f;
        auto& bell = orb.add<AudioSource>();
        bell.clip = synth::chime(synth::noteFrequency(kNotes[i]), uint32_t(i + 1));
        bell.playOnAwake = false;
        bell.volume = 0.7f;
        toy.orbs[size_t(i)] = &orb;
        toy.looks[size_t(i)] = look;
        toy.colours[size_t(i)] = c;
        toy.bells[size_t(i)] = &bell;
    }

    // Without a canvas only the hint is left out; the toy itself is complete by now.
    if (!stage.canvas) return;
    auto& hint = app::look::label(stage.canvas->object(), "Hint", "Tap the orbs to light them up", 50,
                                  Color::white(), true);
    auto& rt = *hint.object().get<ui::RectTransform>();
    rt.anchorMin = rt.anchorMax = {0.5f, 0};
    rt.sizeDelta = {960, 90};
    rt.anchoredPosition = {0, 110};
}

Image bloomIcon(int size) {
    return paint::iconTile(size, Color::hex(0x3A1F7A), Color::hex(0x0C0722), [](paint::UnitCanvas& c) {
        const Vec2 centre{0.5f, 0.5f};
        for (int i = 0; i < 6; ++i) {
            const float a = 6.2831853f * float(i) / 6 + 0.5f;
            const Vec2 p = centre + Vec2{std::cos(a), std::sin(a)} * 0.27f;
            // Six orbs take colours 1 to 6 of the eight, so the index stays in range.
            const Color col = Color::hex(kColours[i + 1]);
            c.circle(p, 0.12f,
                     paint::Brush::radial(p, 0.12f, Color(col.r, col.g, col.b, 0.55f),
                                          Color(col.r, col.g, col.b, 0)));
            // The bright core goes on after its halo, which would otherwise tint it.
            c.circle(p, 0.055f, paint::Brush::radial(p, 0.055f, Color::white(), col));
        }
        c.circle(centre, 0.2f,
                 paint::Brush::radial(centre, 0.2f, Color(1, 0.25f, 0.8f, 0.5f), Color(1, 0.25f, 0.8f, 0)));
        c.ring(centre, 0.1f, 0.035f, Color::hex(0xFFB3EE));
    });
}

} // namespace fb::bloom
