/*
 * Runs an old telephone's finger wheel and collects the digits dialled on it. In each frame the
 * hole under the finger sets the wheel's upper clamp and is remembered as the digit in use. Once
 * the wheel comes to that clamp the digit counts, and on release it joins the number while the
 * wheel eases back to zero. The wheel's selection events just switch the two ratchet loops; the
 * digit logic reads the selection anew in the frame update. Printed digits, holes and clamps come
 * from the same angle constants, so they stay in step.
 */
#include "toys/dials/rotary_dial.h"

#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/dials/dials_look.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"
#include "toys/spin/spin_look.h"

#include <cmath>
#include <numbers>

namespace fb::dials {

void TelephoneRotary::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
    cam = m_pick.camera();
    engine().screen().shadowDistance = 30;
}

// Works in a fixed order: find the hole, note the stop, spring back, then hand over to released().
// By the time released() runs the angle is already falling, so it relies on m_reached and not on
// the angle.
void TelephoneRotary::onFrame() {
    SelectableDial* dial = Dailer.get();
    if (!dial) return;
    FingerSelectable* finger = LeanSelectableByFinger.get();
    const bool held = finger && finger->isSelected();
    // The hole the finger took sets how far the wheel goes, until the finger
    // lets go: a finger sliding on past the stop over other holes does not
    // carry the wheel further.
    if (engine().input().pointerHeld() && m_digit < 0) {
        // WallMask holds just the hole layer, so the wheel's own box, on another layer, cannot
        // take the pick.
        if (m_pick.under(engine(), WallMask))
            if (Collider* c = m_pick.lastHit().collider)
                if (auto* hole = c->object().get<DailerValue>()) {
                    // The clamp follows the hole even before the wheel reports itself selected,
                    // but the digit is taken once it does; until then m_digit stays -1 and the
                    // pick is repeated. Value is measured from the wheel's rest, so a hole caught
                    // on its way back still gets the right clamp: hole 1 allows 60 degrees in all.
                    dial->clampMax = hole->Value;
                    if (held) m_digit = hole->digit;
                }
    }
    // The slack of 1.5 degrees accepts a wheel just short of its clamp: hole 1, clamped at 60,
    // counts from 58.5. The flag stays set if the finger then turns the wheel back a little.
    if (held && m_digit >= 0 && dial->angle >= dial->clampMax - 1.5f) m_reached = true;
    if (!held && ResetLerping) {
        // Takes a share of the angle away per frame: with resetSpeed 3 at 60 frames a second that
        // is 5 percent, so 60 degrees become 57, then 54.15. Without clamp01 a frame longer than a
        // third of a second would throw the angle below zero.
        dial->angle *= 1 - clamp01(resetSpeed * engine().time().deltaTime());
        // Shrinking by a share would not bring the angle to zero, so the last half degree is
        // dropped, and here the return loop ends too. A negative angle also passes the test and
        // goes to rest at once.
        if (dial->angle < 0.5f) {
            dial->angle = 0;
            if (AudioSource* s = DailPicha.get(); s && s->isPlaying()) s->stop();
        }
    }
    // released() sets m_digit back to -1, so it runs once per release.
    if (!held && m_digit >= 0) released();
}

// A wheel let go before the stop leaves the number as it was, but the hole is forgotten either
// way, so the next touch can choose a new one. Clearing comes before the append: with ten digits
// on show, the next one starts a new number.
void TelephoneRotary::released() {
    if (m_reached) {
        if (number.size() >= kDisplayDigits) number.clear();
        number.push_back(char('0' + m_digit));
        if (ui::Text* t = Display.get()) t->text = number;
    }
    m_digit = -1;
    m_reached = false;
}

void TelephoneRotary::DailMaxValueSet(int value) {
    if (SelectableDial* d = Dailer.get()) d->clampMax = float(value);
}

void TelephoneRotary::Selected(int on) {
    if (auto* box = object().get<BoxCollider>()) box->setEnabled(on != 0);
}

void DailerValue::Selected(int on) {
    if (auto* box = object().get<BoxCollider>()) box->setEnabled(on != 0);
}

void TelephoneRotary::FalseColliders(int Col) { startSequence(falseColliders(Col != 0)); }

// Switches the whole objects in Dailers, not just their colliders, and does so after a short wait,
// so they are still unchanged when FalseColliders returns.
Task TelephoneRotary::falseColliders(bool on) {
    co_await wait(0.001f);
    for (auto& d : Dailers)
        if (SceneObject* o = d.get()) o->setActive(on);
}

// Stopping the return loop matters when the finger catches the wheel before it is home; otherwise
// both loops would sound together.
void TelephoneRotary::PlayAgaWalaSound() {
    if (AudioSource* s = DailAga.get()) s->play();
    if (AudioSource* s = DailPicha.get()) s->stop();
    kit::feedback(engine(), {}); // a buzz as the finger takes the wheel
}

// This loop does not end by itself: onFrame stops it when the angle is back at zero, which needs
// ResetLerping to be on.
void TelephoneRotary::PlayPichaWalaSound() {
    if (AudioSource* s = DailPicha.get()) s->play();
    if (AudioSource* s = DailAga.get()) s->stop();
}

// ---------------------------------------------------------------- the scene

namespace {

constexpr float kHoleRadius = 1.55f;                          // centre to a hole
constexpr float kFirstHole = 50, kHoleStep = 30, kStop = -10; // degrees, anticlockwise from +x

/// A loop of ratchet clicks, `rate` a second.
ClipPtr ratchet(Engine& engine, const char* key, float rate, float body) {
    // The clip lasts one second, so the hum, at four times the click rate (56 Hz for 14 clicks,
    // 120 Hz for 30), fits whole cycles and loops without a step. The lambda keeps key as a bare
    // pointer; the callers pass string literals, which outlive it.
    return spin::sharedClip(engine, key, [key, rate, body] {
        const int n = kAudioSampleRate;
        std::vector<float> s(static_cast<size_t>(n));
        SoundNoise gen{5};
        const int period = int(float(kAudioSampleRate) / rate);
        for (int i = 0; i < n; ++i) {
            // Time restarts at each click, so each gets its own decay, down to about 1 percent
            // after 5 ms.
            const float t = float(i % period) / float(kAudioSampleRate);
            const float noise = gen.next();
            const float tick = (0.6f * noise + std::sin(t * 2 * std::numbers::pi_v<float> * 2400.0f)) *
                               std::exp(-t * 900.0f);
            const float hum = body * std::sin(float(i) / float(kAudioSampleRate) * 2 *
                                              std::numbers::pi_v<float> * (rate * 4.0f));
            s[size_t(i)] = 0.6f * tick + hum;
        }
        return AudioClip::make(key, 1, std::move(s), true);
    });
}

MaterialPtr numberPlate(Engine& engine) {
    return paintedFace(engine, "dials/numbers", 512, [](Image& img) {
        paint::circle(img, {256, 256}, 250, Color::hex(0xFFF8EC));
        paint::ring(img, {256, 256}, 246, 6, Color::hex(0xC9B79C));
        const char* digits = "1234567890";
        for (int i = 0; i < 10; ++i) {
            const float a = (kFirstHole + kHoleStep * float(i)) * std::numbers::pi_v<float> / 180.0f;
            // Half the image, 256 pixels, covers 2.5 units of the 5 unit plate, so the hole radius
            // of 1.55 comes to about 159 pixels and the digits line up with the resting holes. A
            // plate of another size needs another 2.5 here.
            const Vec2 p = Vec2{256, 256} + Vec2{std::cos(a), std::sin(a)} * (256.0f * kHoleRadius / 2.5f);
            paint::circle(img, p, 36, Color::hex(0xFFFFFF));
            const char d[2] = {digits[i], 0};
            const float h = 40, w = paint::textWidth(d, h);
            paint::text(img, d, p - Vec2{w * 0.5f, h * 0.5f}, h, Color::hex(0x2D2A4A), 0.16f);
        }
    });
}

} // namespace

void buildRotaryDial(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = spin::portrait(engine);
    kit::Stage stage = spin::frontStage(scene, Color::hex(0x1F5E4A), tall ? 19.0f : 13.5f);
    spin::addBackdrop(scene, Color::hex(0x4FC08D), Color::hex(0x1D5A45));

    // The telephone's body and the fixed number plate.
    kit::addPart(scene, nullptr, "Body", content::roundedBox({6.4f, 6.4f, 1.2f}, 0.6f),
                 spin::paintMaterial(engine, Color::hex(0xD7263D), 0.85f), {0, -0.3f, 0.7f});
    kit::addPart(scene, nullptr, "Plate", content::quad(5.0f, 5.0f), numberPlate(engine), {0, -0.3f, 0.05f})
        .get<MeshRenderer>()
        ->castShadows = false;
    // The finger stop, a bent steel hook outside the holes.
    const float stopRad = kStop * std::numbers::pi_v<float> / 180.0f;
    // Has no parent, so it stays put while the wheel turns. It stands at kStop, the angle the
    // clamps are measured to.
    kit::addPart(scene, nullptr, "FingerStop", content::capsule(0.12f, 1.0f, 12),
                 spin::paintMaterial(engine, Color::hex(0xDCE3EA), 0.95f),
                 Vec3{std::cos(stopRad) * 2.2f, -0.3f + std::sin(stopRad) * 2.2f, -0.35f},
                 {0, 0, kStop + 90});

    // The wheel: a clear ring with ten chrome holes, turning about the camera's axis.
    auto& wheel = scene.createObject("Dial");
    wheel.setLayer(kDialLayer);
    wheel.transform().setPosition({0, -0.3f, -0.2f});
    wheel.add<BoxCollider>().size = {4.6f, 4.6f, 0.2f};
    auto& select = wheel.add<FingerSelectable>();
    auto& dial = wheel.add<SelectableDial>();
    // Keeps the wheel from turning forward until onFrame has found a hole and raised the clamp.
    dial.clampMax = 0;
    kit::addPart(scene, &wheel, "Ring", content::torus(2.25f, 0.12f, 72, 12),
                 spin::paintMaterial(engine, Color::hex(0xE8ECF2), 0.95f), {}, {90, 0, 0});
    kit::addPart(scene, &wheel, "Hub", content::cylinder(0.85f, 0.3f, 48),
                 spin::paintMaterial(engine, Color::hex(0xFFF8EC), 0.7f), {}, {90, 0, 0});
    kit::addPart(scene, &wheel, "HubRim", content::torus(0.85f, 0.08f, 48, 10),
                 spin::paintMaterial(engine, Color::hex(0xB8BCC6), 0.95f), {0, 0, -0.15f}, {90, 0, 0});
    auto& tele = wheel.add<TelephoneRotary>();
    const MaterialPtr chrome = spin::paintMaterial(engine, Color::hex(0xE8ECF2), 0.95f);
    for (int i = 0; i < 10; ++i) {
        const float deg = kFirstHole + kHoleStep * float(i);
        const float a = deg * std::numbers::pi_v<float> / 180.0f;
        // As children of the wheel the holes turn with it. Digits run anticlockwise from 1, and %
        // 10 makes the tenth hole 0.
        auto& hole = scene.createObject("Hole" + std::to_string((i + 1) % 10), &wheel);
        hole.setLayer(kHoleLayer);
        hole.transform().setLocalPosition({std::cos(a) * kHoleRadius, std::sin(a) * kHoleRadius, -0.05f});
        hole.add<BoxCollider>().size = {0.8f, 0.8f, 0.3f};
        hole.add<FingerSelectablePart>();
        kit::addPart(scene, &hole, "Rim", content::torus(0.36f, 0.07f, 40, 10), chrome, {}, {90, 0, 0});
        auto& v = hole.add<DailerValue>();
        v.LeanSelectableDial = &dial;
        v.dials = &wheel;
        // Hole 1 at 50 degrees gets 50 - (-10) = 60; hole 0 at 320 degrees gets 330.
        v.Value = deg - kStop; // clockwise from the hole to the stop
        v.digit = (i + 1) % 10;
        tele.Dailers.push_back(&hole);
    }
    tele.Dailer = &dial;
    tele.LeanSelectableByFinger = &select;
    tele.DailAga = &spin::addSource(scene.createObject("DialForward"),
                                    ratchet(engine, "dials/forward", 14, 0.05f), 0.7f, true);
    tele.DailPicha = &spin::addSource(scene.createObject("DialReturn"),
                                      ratchet(engine, "dials/return", 30, 0.12f), 0.7f, true);
    // The handlers hold a Ref and test it at each event, so one that yields null makes them do
    // nothing.
    Ref<TelephoneRotary> self = &tele;
    select.onSelected.subscribe(&tele, [self] {
        if (TelephoneRotary* t = self.get()) t->PlayAgaWalaSound();
    });
    select.onDeselected.subscribe(&tele, [self] {
        if (TelephoneRotary* t = self.get()) t->PlayPichaWalaSound();
    });
    // Without a canvas Display stays empty and the number still grows, as released() tests the
    // label before writing to it.
    if (stage.canvas) {
        tele.Display = &kit::counterLabel(stage.canvas->object(), "Dial a number");
        if (SceneObject* pill = stage.canvas->object().scene().find("CounterPanel"))
            if (auto* rt = pill->get<ui::RectTransform>())
                rt->sizeDelta = {tall ? 600.0f : 760.0f, 150}; // room for ten digits
        tele.Display->fontSize *= 0.75f;
    }
}

Image rotaryIcon(int size) {
    return paint::iconTile(size, Color::hex(0xFF6B6B), Color::hex(0xB81D3A), [](paint::UnitCanvas& c) {
        const Vec2 o{0.5f, 0.5f};
        c.circle(o, 0.34f, Color::hex(0xFFF8EC));
        c.ring(o, 0.34f, 0.03f, Color::hex(0xE8ECF2));
        for (int i = 0; i < 10; ++i) {
            // Shares the scene's angles, so the icon's holes and stop match the real wheel.
            const Vec2 p = o + paint::rotated({0.23f, 0}, kFirstHole + kHoleStep * float(i));
            c.circle(p, 0.045f, Color::hex(0x2D2A4A));
            c.ring(p, 0.045f, 0.012f, Color::hex(0xB8BCC6));
        }
        c.circle(o, 0.1f, Color::hex(0xD7263D));
        c.line(o + paint::rotated({0.3f, 0}, kStop), o + paint::rotated({0.4f, 0}, kStop + 8), 0.025f,
               Color::white());
    });
}

} // namespace fb::dials
