/*
 * Spins a row of nuts from a dial and builds the scene that connects them. Each change of the
 * dial's angle calls ChangeAngle, which reads the angle as a turning rate, scales it by frame time
 * and Speed, and turns every nut by the result. The slider adjusts Speed, and the flag `play` with
 * the soundLock sequence spaces out the spin sound. The callbacks hold the toy by Ref, and the
 * methods skip links that are null.
 */
#include "toys/dials/nut_dial.h"

#include "app/look.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/dials/dials_look.h"
#include "toys/kit/pick.h"
#include "toys/kit/stage.h"
#include "toys/spin/spin_look.h"

#include <cmath>
#include <numbers>

namespace fb::dials {

void RotationNuts::onStart() {
    engine().input().mouseActsAsTouch = true; // touches act as the primary pointer
    engine().screen().shadowDistance = 30;
}

void RotationNuts::ChangeAngle() {
    SelectableDial* dial = leanSelectableDial.get();
    if (!dial) return;
    // A full turn either way sets the rate back to zero, so the nuts do not move on this call and
    // build up speed again from rest.
    if (dial->angle >= 360 || dial->angle <= -360) dial->angle = 0;
    // With the dial at 90, a frame of 1/60 s and Speed 2, each call turns the nuts 3 degrees. A
    // negative angle turns them the other way.
    const float degrees = dial->angle * engine().time().deltaTime() * Speed;
    // Turned about the world's forward axis, so all nuts spin in the same plane whatever their own
    // rotation.
    for (auto& n : Nuts)
        if (SceneObject* nut = n.get()) nut->transform().rotate(Vec3::forward(), degrees, Space::World);
    // The dial can report a change on many frames in a row; without this check the sound would
    // restart on each of them.
    if (play) {
        if (AudioSource* s = RotateSound.get()) s->play();
        startSequence(soundLock());
    }
}

void RotationNuts::RotatingAngle(float angle) {
    // Only stores the angle. The nuts move when ChangeAngle next runs and reads it.
    if (SelectableDial* dial = leanSelectableDial.get()) dial->angle = angle;
}

// The flag comes back only after the wait, so stopping this sequence midway leaves `play` false.
Task RotationNuts::soundLock() {
    play = false;
    co_await wait(kSoundLock);
    play = true;
}

// ---------------------------------------------------------------- the scene

namespace {

/// A quarter second of a ratchet run: quick ticks over a metallic whirr.
ClipPtr spinClip(Engine& engine) {
    return spin::sharedClip(engine, "dials/nut_spin", [] {
        // As long as the sound lock, so one run of the clip ends about when the next may begin.
        const int n = int(float(kAudioSampleRate) * RotationNuts::kSoundLock);
        std::vector<float> s(static_cast<size_t>(n));
        SoundNoise gen{31};
        const float tau = 2 * std::numbers::pi_v<float>;
        // 36 ticks a second, which makes nine in the quarter second. `tt` below restarts at zero
        // with each tick, while `t` runs through the whole clip.
        const int period = kAudioSampleRate / 36;
        for (int i = 0; i < n; ++i) {
            const float t = float(i) / float(kAudioSampleRate);
            const float tt = float(i % period) / float(kAudioSampleRate);
            const float noise = gen.next();
            // By the end of a period the decay is about e to the -19, so the jump of `tt` back to
            // zero makes no extra click.
            const float tick = (0.5f * noise + std::sin(tt * tau * 2700.0f)) * std::exp(-tt * 700.0f);
            const float whirr = std::sin(t * tau * 220.0f + 2.0f * std::sin(t * tau * 36.0f)) * 0.12f;
            // Fades in over 1/120 s and out over the last 1/60 s, so the clip starts and ends near
            // silence without a pop.
            const float env =
                std::min(1.0f, t * 120.0f) * std::min(1.0f, (float(n - i) / float(kAudioSampleRate)) * 60.0f);
            s[size_t(i)] = (0.55f * tick + whirr) * env;
        }
        return AudioClip::make("dials/nut_spin", 1, std::move(s), false);
    });
}

/// The knob's fixed scale: a cream disc with tick marks every 15 degrees.
MaterialPtr dialScale(Engine& engine) {
    return paintedFace(engine, "dials/nut_scale", 512, [](Image& img) {
        paint::circle(img, {256, 256}, 252, Color::hex(0x2D3A4A));
        // Painted over the larger dark disc, leaving a dark rim 16 pixels wide.
        paint::circle(img, {256, 256}, 236, Color::hex(0xFFF4DC));
        for (int i = 0; i < 24; ++i) {
            const float a = float(i) * 15.0f * std::numbers::pi_v<float> / 180.0f;
            const Vec2 dir{std::cos(a), std::sin(a)};
            // Even marks, every 30 degrees, start further in and are thicker. All end at 228,
            // inside the cream disc.
            const float inner = i % 2 == 0 ? 196.0f : 210.0f;
            paint::line(img, Vec2{256, 256} + dir * inner, Vec2{256, 256} + dir * 228.0f,
                        i % 2 == 0 ? 8.0f : 5.0f, Color::hex(0x2D3A4A));
        }
    });
}

// The scene picks from these with `i % 5`; that divisor must change along with the length of this
// list.
constexpr Color kNutColors[] = {Color::hex(0xFF6B6B), Color::hex(0xFFB545), Color::hex(0x4FC3F7),
                                Color::hex(0x7ED957), Color::hex(0xB388FF)};

/// A "Speed" slider bound to RotatingSpeed: beside the knob when the screen
/// lies wide, between the nuts and the knob when it stands tall.
void addSpeedSlider(ui::Canvas& canvas, RotationNuts& toy, bool tall) {
    Engine& engine = canvas.engine();
    auto& root = ui::createElement(canvas.object(), "SpeedSlider");
    // Anchors are fractions of the canvas, so the slider keeps its relative place at any screen
    // size.
    root.anchorMin = root.anchorMax = tall ? Vec2{0.5f, 0.555f} : Vec2{0.82f, 0.36f};
    root.sizeDelta = {tall ? 560.0f : 420.0f, 64};
    auto& track = root.object().add<ui::Image>();
    track.sprite = ui::roundedSprite(engine, 32);
    track.type = ui::Image::Type::Sliced;
    track.color = Color(1, 1, 1, 0.55f);
    auto& fillArea = ui::createElement(root.object(), "Fill Area");
    fillArea.stretch({6, 6}, {6, 6});
    auto& fill = ui::createElement(fillArea.object(), "Fill");
    fill.stretch();
    auto& fillImg = fill.object().add<ui::Image>();
    fillImg.sprite = ui::roundedSprite(engine, 26);
    fillImg.type = ui::Image::Type::Sliced;
    fillImg.color = Color::hex(0xF2B544);
    // Fill and handle let touches through to the track, which sits on the same object as the
    // slider.
    fillImg.raycastTarget = false;
    auto& slideArea = ui::createElement(root.object(), "Handle Slide Area");
    slideArea.stretch({32, 0}, {-32, 0});
    auto& handle = ui::createElement(slideArea.object(), "Handle");
    handle.sizeDelta = {96, 96};
    auto& knob = handle.object().add<ui::Image>();
    knob.sprite = app::look::discSprite(engine);
    knob.color = Color::white();
    knob.raycastTarget = false;
    auto& slider = root.object().add<ui::Slider>();
    slider.fillRect = &fill;
    slider.handleRect = &handle;
    // The lowest speed is above zero, so the dial can still move the nuts at the slider's left
    // end.
    slider.minValue = 0.5f;
    slider.maxValue = 4;
    // Takes over the toy's present speed, so the caller must set Speed before calling this.
    slider.setValueWithoutNotify(toy.Speed);
    // The Ref is looked up at each change, so a slider that outlives the toy does nothing instead
    // of using a dead pointer.
    slider.onValueChanged.subscribe(&slider, [self = Ref<RotationNuts>(&toy)](float v) {
        if (RotationNuts* t = self.get()) t->RotatingSpeed(v);
    });
    auto& label = app::look::label(root.object(), "SpeedLabel", "Speed", 40, Color::white(), true);
    auto& lt = *label.object().get<ui::RectTransform>();
    // Stretched along the top edge with the pivot at the label's own bottom, which puts the text 8
    // units above the track.
    lt.anchorMin = {0, 1};
    lt.anchorMax = {1, 1};
    lt.pivot = {0.5f, 0};
    lt.sizeDelta = {0, 60};
    lt.anchoredPosition = {0, 8};
    label.raycastTarget = false;
}

} // namespace

void buildNutDial(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = spin::portrait(engine);
    kit::Stage stage = spin::frontStage(scene, Color::hex(0x2B3E50), tall ? 17.0f : 14.5f);
    spin::addBackdrop(scene, Color::hex(0x9AD0EC), Color::hex(0x2F5875));

    const MaterialPtr steel = spin::paintMaterial(engine, Color::hex(0xCFD6DE), 0.95f);
    const MaterialPtr dark = spin::paintMaterial(engine, Color::hex(0x3B4A5A), 0.4f);
    const MaterialPtr white = spin::paintMaterial(engine, Color::hex(0xFFFFFF), 0.6f);

    // The row of nuts on a steel rail.
    const int count = tall ? 3 : 5;
    const float spacing = tall ? 2.1f : 2.5f, rowY = tall ? 2.6f : 2.3f;
    // One spacing per nut plus 0.5: 13 units for five nuts, 6.8 for three.
    const float railWidth = spacing * float(count) + 0.5f;
    kit::addPart(scene, nullptr, "Rail", content::roundedBox({railWidth, 2.1f, 0.5f}, 0.25f), dark,
                 {0, rowY, 0.75f});
    auto& toy = scene.createObject("RotationNuts").add<RotationNuts>();
    for (int i = 0; i < count; ++i) {
        // Centres the row on x = 0. Five nuts stand at -5, -2.5, 0, 2.5 and 5; three at -2.1, 0
        // and 2.1.
        const Vec3 at{(float(i) - float(count - 1) * 0.5f) * spacing, rowY, 0};
        kit::addPart(scene, nullptr, "Bolt", content::cylinder(0.36f, 1.3f, 28), steel, at + Vec3{0, 0, 0.1f},
                     {90, 0, 0});
        kit::addPart(scene, nullptr, "Washer", content::torus(0.7f, 0.1f, 40, 10), steel,
                     at + Vec3{0, 0, 0.35f}, {90, 0, 0});
        // An unrotated parent holds the tilted body and the notch, so turning this one object
        // carries both round together.
        auto& nut = scene.createObject("Nut" + std::to_string(i));
        nut.transform().setPosition(at);
        kit::addPart(scene, &nut, "Body", content::hexNut(1.6f, 0.38f, 0.6f),
                     spin::paintMaterial(engine, kNutColors[i % 5], 0.85f), {}, {90, 0, 0});
        // A white notch on one corner shows the nut turning.
        kit::addPart(scene, &nut, "Notch", content::cylinder(0.12f, 0.08f, 16), white, {0, 0.52f, -0.3f},
                     {90, 0, 0});
        toy.Nuts.push_back(&nut);
    }

    // The knob below, on its scale.
    const float dialY = tall ? -2.4f : -1.35f;
    // Not a child of the knob, so the marks stay still while the pointer turns over them.
    kit::addPart(scene, nullptr, "Scale", content::quad(4.4f, 4.4f), dialScale(engine), {0, dialY, 0.3f})
        .get<MeshRenderer>()
        ->castShadows = false;
    auto& knob = scene.createObject("Dial");
    knob.transform().setPosition({0, dialY, 0});
    // Grip and rim reach 1.62 from the centre; the box reaches 1.8, so a touch just outside the
    // edge still takes hold.
    knob.add<BoxCollider>().size = {3.6f, 3.6f, 0.8f};
    knob.add<FingerSelectable>();
    auto& dial = knob.add<SelectableDial>();
    // These limits are exactly the angles at which ChangeAngle starts again from zero; a narrower
    // range would never reach that reset.
    dial.clampMin = -360;
    dial.clampMax = 360;
    kit::addPart(scene, &knob, "Grip", content::cylinder(1.5f, 0.5f, 64),
                 spin::paintMaterial(engine, Color::hex(0xF2B544), 0.8f), {0, 0, -0.05f}, {90, 0, 0});
    kit::addPart(scene, &knob, "Rim", content::torus(1.5f, 0.12f, 64, 10), steel, {0, 0, -0.05f}, {90, 0, 0});
    kit::addPart(scene, &knob, "Cap", content::cylinder(0.55f, 0.2f, 40), steel, {0, 0, -0.35f}, {90, 0, 0});
    kit::addPart(scene, &knob, "Pointer", content::roundedBox({0.26f, 0.8f, 0.2f}, 0.08f), white,
                 {0, 1.0f, -0.36f});

    toy.leanSelectableDial = &dial;
    toy.Dial = &knob;
    // Set ahead of addSpeedSlider, which copies it into the slider.
    toy.Speed = 2;
    toy.RotateSound = &spin::addSource(scene.createObject("RotateSound"), spinClip(engine), 0.8f);
    dial.onAngleChanged.subscribe(&toy, [self = Ref<RotationNuts>(&toy)](float) {
        if (RotationNuts* t = self.get()) t->ChangeAngle();
    });
    kit::PointerPick::singleTouch(engine);
    // Without a canvas the dial still works at this fixed speed, just with no hint or slider.
    if (stage.canvas) {
        addHint(*stage.canvas, "Turn the dial to spin the nuts");
        addSpeedSlider(*stage.canvas, toy, tall);
    }
}

Image nutDialIcon(int size) {
    return paint::iconTile(size, Color::hex(0x9AD0EC), Color::hex(0x2F5875), [](paint::UnitCanvas& c) {
        // Six corners 60 degrees apart, starting at 15 so the nuts look slightly turned; the dark
        // disc on top makes the hole.
        auto hexagon = [&](Vec2 o, float r, Color col) {
            Vec2 p[6];
            for (int i = 0; i < 6; ++i)
                p[i] = o + paint::rotated({r, 0}, 60.0f * float(i) + 15.0f);
            c.poly({p[0], p[1], p[2], p[3], p[4], p[5]}, col);
            c.circle(o, r * 0.42f, Color::hex(0x3B4A5A));
        };
        hexagon({0.24f, 0.7f}, 0.11f, Color::hex(0xFF6B6B));
        hexagon({0.5f, 0.7f}, 0.11f, Color::hex(0xFFB545));
        hexagon({0.76f, 0.7f}, 0.11f, Color::hex(0x4FC3F7));
        const Vec2 o{0.5f, 0.32f};
        // Back to front: the cream scale, the smaller knob that leaves a ring of it visible, then
        // the pointer at 60 degrees.
        c.circle(o, 0.2f, Color::hex(0xFFF4DC));
        c.circle(o, 0.15f, Color::hex(0xF2B544));
        c.line(o, o + paint::rotated({0.12f, 0}, 60), 0.035f, Color::white());
        c.arc(o, 0.24f, 20, 140, 0.02f, Color(1, 1, 1, 0.8f));
    });
}

} // namespace fb::dials
