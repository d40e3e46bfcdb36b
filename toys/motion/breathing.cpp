/*
 * Turns a held finger into a breath that drives a meter, an orb, a prompt, a bell and the volume
 * of an air sound. BreathGuide keeps a linear phase, eases it through a cosine and writes the
 * result to the slider. The slider's change event then calls BreathInOut, so the guide never
 * touches the air sound itself. The slider is also an input: a value the guide did not write is
 * turned back into a phase. buildBreathing() creates the objects and wires these references.
 */
#include "toys/motion/breathing.h"

#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "toys/kit/feedback.h"
#include "toys/motion/motion_look.h"
#include "toys/spin/spin_look.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fb::motion {

void BreathInOut::Updater() {
    AudioSource* audio = Audio.get();
    ui::Slider* slide = Slide.get();
    if (audio && slide) audio->volume = slide->value();
}

void BreathInOut::onStart() {
    // Sets the volume before play(), so the loop does not start at whatever level the source had.
    Updater();
    if (AudioSource* audio = Audio.get(); audio && !audio->isPlaying()) audio->play();
}

// Phase 0 gives 0, 0.25 gives about 0.15, 0.5 gives 0.5 and 1 gives 1. Phases outside 0 to 1 are
// clamped, so the breath never overshoots.
float BreathGuide::curve(float p) { return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * clamp01(p)); }

void BreathGuide::onStart() {
    kit::startFeedback(engine());
    if (ui::Slider* s = Slide.get()) s->setValue(curve(phase));
    // Remembered as the guide's own value, so the first frame does not mistake it for a drag.
    m_written = curve(phase);
    show("Hold to breathe in");
}

void BreathGuide::show(const char* text) {
    // Compares addresses, not characters, which is enough for the string literals passed here. The
    // pointer is kept between frames, so a temporary buffer must not be passed.
    if (text == m_shown) return;
    m_shown = text;
    if (ui::Text* t = prompt.get()) t->text = text;
}

void BreathGuide::onFrame() {
    ui::Slider* slide = Slide.get();
    // The player dragged the meter: that is the breath now.
    if (slide && std::abs(slide->value() - m_written) > 1e-4f)
        phase = std::acos(1.0f - 2.0f * clamp01(slide->value())) / std::numbers::pi_v<float>;

    const float dt = engine().time().deltaTime();
    const FingerSelectable* finger = pad.get();
    const bool holding = finger && finger->isSelected();
    if (holding) {
        phase = std::min(1.0f, phase + dt / kInhale);
        show(phase < 1 ? "Breathe in..." : "Hold it... and let go");
        // A full breath that is still held reaches this line every frame; m_rang limits it to one
        // bell until the breath falls again.
        if (phase >= 1 && !m_rang) {
            m_rang = true;
            kit::feedback(engine(), FullBell);
        }
    } else if (phase > 0) {
        phase = std::max(0.0f, phase - dt / kExhale);
        show(phase > 0 ? "Breathe out..." : "Hold to breathe in");
        m_rang = false;
    }

    const float breath = curve(phase);
    if (slide && std::abs(slide->value() - breath) > 1e-6f) slide->setValue(breath);
    // Reads the value back from the slider, so any difference found next frame came from outside
    // the guide.
    m_written = slide ? slide->value() : breath;
    if (SceneObject* o = orb.get()) {
        // An empty breath gives 0.55, half a breath 0.9 and a full one 1.25.
        const float k = kSmall + (kLarge - kSmall) * breath;
        o->transform().setLocalScale({k, k, k});
    }
}

// ---------------------------------------------------------------- the scene

void buildBreathing(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = spin::portrait(engine);
    kit::Stage stage = spin::frontStage(scene, Color::hex(0x1C2E4A), tall ? 15.0f : 11.5f);
    spin::addBackdrop(scene, Color::hex(0x5FB4C9), Color::hex(0x1B2A4E));

    // The pad: the whole view, just in front of the backdrop.
    auto& pad = scene.createObject("BreathPad");
    pad.transform().setPosition({0, 0, 3});
    pad.add<BoxCollider>().size = {40, 40, 0.1f};
    auto& select = pad.add<FingerSelectable>();

    // Guide rings for an empty and a full breath, and the orb between them.
    const MaterialPtr ringMat = spin::flatMaterial(engine, Color(1, 1, 1, 0.35f));
    const Vec3 centre{0, tall ? 0.6f : 0.35f, 0};
    // Both ring sizes derive from the orb's scale limits, 2.0 for full and 0.88 for empty, so they
    // follow a change to kSmall or kLarge. The quarter turn stands the flat torus up to face the
    // front view.
    kit::addPart(scene, nullptr, "FullRing", content::torus(1.6f * BreathGuide::kLarge, 0.025f, 96, 8),
                 ringMat, centre + Vec3{0, 0, 0.5f}, {90, 0, 0});
    kit::addPart(scene, nullptr, "EmptyRing", content::torus(1.6f * BreathGuide::kSmall, 0.02f, 96, 8),
                 ringMat, centre + Vec3{0, 0, 0.5f}, {90, 0, 0});
    // An empty parent for the ball and its glow, so that scaling it swells both together.
    auto& orb = scene.createObject("Orb");
    orb.transform().setPosition(centre);
    kit::addPart(scene, &orb, "Ball", content::sphere(1.3f, 64, 32),
                 spin::paintMaterial(engine, Color::hex(0xA8F4FF), 0.95f));
    spin::addGlow(scene, &orb, "Glow", Color::hex(0x5FD0F0), 5.0f, {0, 0, 0.6f});

    auto& toy = scene.createObject("BreathGuide").add<BreathGuide>();
    toy.pad = &select;
    toy.orb = &orb;
    auto& breath = scene.createObject("BreathSound").add<BreathInOut>();
    breath.Audio = &spin::addSource(breath.object(), breathClip(engine), 0, true);
    toy.FullBell = &spin::addSource(scene.createObject("FullBell"), shimmerClip(engine), 0.35f);

    // Without a canvas the prompt and both slider references stay null, which the components check
    // for. The orb and the bell still work then, but the air sound no longer follows the breath.
    if (stage.canvas) {
        SceneObject& canvas = stage.canvas->object();
        toy.prompt = &hint(canvas, "Prompt", "Hold to breathe in", tall ? 230 : 90);
        ui::Slider& meter =
            slider(canvas, "Breath", tall ? 800 : 1100, tall ? 260 : 150, Color::hex(0x7FE0FF));
        toy.Slide = &meter;
        breath.Slide = &meter;
        Ref<BreathInOut> self = &breath;
        meter.onValueChanged.subscribe(&breath, [self](float) {
            if (BreathInOut* b = self.get()) b->Updater();
        });
    }
}

Image breathingIcon(int size) {
    return paint::iconTile(size, Color::hex(0x8FE3F0), Color::hex(0x2F6FA8), [](paint::UnitCanvas& c) {
        const Vec2 o{0.5f, 0.5f};
        c.ring(o, 0.36f, 0.015f, Color(1, 1, 1, 0.5f));
        c.ring(o, 0.2f, 0.012f, Color(1, 1, 1, 0.5f));
        // The halo fades to full transparency exactly at its edge, so no outline shows around the
        // ball painted over it.
        c.circle(o, 0.3f, paint::Brush::radial(o, 0.3f, Color(1, 1, 1, 0.45f), Color(1, 1, 1, 0)));
        c.circle(
            o, 0.24f,
            paint::Brush::radial(o + Vec2{-0.06f, 0.07f}, 0.3f, Color::hex(0xE9FDFF), Color::hex(0x5CC8E0)));
        c.arc(o, 0.36f, 100, 170, 0.03f, Color::white());
        c.arc(o, 0.36f, 280, 350, 0.03f, Color::white());
    });
}

} // namespace fb::motion
