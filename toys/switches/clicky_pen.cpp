/*
 * Switches a pen between a retracted and an extended look, each made of a button and a tip that
 * exist as separate objects. PenAnimated picks the pen under a held pointer, limits the clicks by
 * a timer and swaps which pair is active; activation makes ResetPen put the part in place, and the
 * part's animator plays a short snap. The builder has to leave the retracted pair active, because
 * isObject0Active starts out true and every toggle works from that flag.
 */
#include "toys/switches/clicky_pen.h"

#include "app/ui_handler.h"
#include "engine/anim/animator.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/facilities/haptics.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"
#include "toys/spin/spin_look.h"

#include <string>

namespace fb::switches {

int PenAnimated::Counter = 0;
namespace {
// The counter is static and so outlives its component; this gives it a reset besides the one in
// begin().
const StaticReset s_resetCounter([] { PenAnimated::Counter = 0; });
}

void PenAnimated::onStart() { startSequence(begin()); }

// Picking and the counter are ready at once, while the greeting spark and click wait half a
// second. Both refs are looked up after the wait, so one that has emptied meanwhile is skipped.
Task PenAnimated::begin() {
    m_pick.begin(engine());
    cam = m_pick.camera();
    Counter = 0;
    kit::startFeedback(engine());
    co_await wait(0.5f);
    if (ParticleSystem* p = ParticlePen[0].get()) p->play();
    if (AudioSource* s = PlaySwitchButton.get()) s->play();
}

void PenAnimated::onFrame() {
    // The timer also runs while no finger is down, and it starts from 0 with the scene. With an
    // interval of 2, a click at 5.0 s makes a press at 6.0 s do nothing until 7.0 s, and then only
    // if it is still held on the pen.
    timer += engine().time().deltaTime();
    if (!engine().input().pointerHeld()) return;
    if (!m_pick.under(engine(), mask) || timer < switchInterval) return;
    timer = 0;
    // toggle() returns at once without this flag and clears it on entry, so each accepted press
    // gives exactly one swap.
    isSwitching = true;
    toggle();
    for (auto& p : ParticlePen)
        if (ParticleSystem* ps = p.get()) ps->play();
}

void PenAnimated::toggle() {
    if (!isSwitching) return;
    isSwitching = false;
    ++Counter;
    if (ui::Text* t = Count.get()) t->text = std::to_string(Counter);
    if (app::UIHandler::isOnVibrate) Haptics::of(engine()).pop();
    // Taken before the swap: when true, object0 and object01 go off and object1 and object2 come
    // on; when false, the reverse. The flag itself flips only at the end.
    const bool was0 = isObject0Active;
    auto show = [](const Ref<SceneObject>& o, bool on) {
        SceneObject* obj = o.get();
        if (!obj) return;
        // Activating first lets ResetPen restore the part's place before its animator is enabled
        // to move it.
        obj->setActive(on);
        if (auto* a = obj->get<Animator>()) a->setEnabled(on);
    };
    show(object0, !was0);
    show(object01, !was0);
    show(object1, was0);
    show(object2, was0);
    if (AudioSource* s = PlaySwitchButton.get()) s->play();
    isObject0Active = !isObject0Active;
}

// Stops the snap animators only: the look on show, the counter and the timer stay as they are.
void PenAnimated::ResetButtons() {
    for (const Ref<SceneObject>* o : {&object0, &object01, &object1, &object2})
        if (SceneObject* obj = o->get())
            if (auto* a = obj->get<Animator>()) a->setEnabled(false);
    if (app::UIHandler::isOnSound)
        if (app::UIHandler* bar = uih.get()) bar->playClick();
}

// The snap clip moves the part, so one hidden in mid-snap would otherwise come back out of place.
// These are world values, which suits the parts because penPart() gives them no parent.
void ResetPen::onEnable() {
    transform().setPosition(Position);
    transform().setRotation(rotation);
}

// ---------------------------------------------------------------- the scene

namespace {

/// A look of the pen: its button (at `buttonY`, snapping down when the look
/// comes in) or its tip (out or in).
SceneObject& penPart(Scene& scene, const char* name, MeshPtr mesh, MaterialPtr mat, Vec3 at, Vec3 snap) {
    auto& o = kit::addPart(scene, nullptr, name, std::move(mesh), std::move(mat), at);
    auto clip = std::make_shared<AnimationClip>(name);
    // Starts displaced by `snap`, overshoots by 30 percent of it the other way, then settles. For
    // the raised button, y goes 2.70, 3.025, 2.95; 2.70 is where the lowered button rests, so the
    // two looks join up as one movement.
    clip->position("", {{0, at + snap}, {0.06f, at - snap * 0.3f}, {0.14f, at}}, Interpolation::Smooth);
    auto ctl = std::make_shared<AnimatorController>();
    ctl->addState("snap", clip);
    o.add<Animator>().controller = ctl;
    auto& reset = o.add<ResetPen>();
    reset.Position = at;
    reset.rotation = Quat::identity();
    return o;
}

// A one-shot burst: with no looping and a rate of 0, nothing appears until play() is called, and
// then 18 particles at once. They live 0.6 s at most, so the limit of 60 leaves ample room.
ParticleSystem& sparks(Scene& scene, const char* name, Vec3 at, Color a, Color b) {
    auto& ps = scene.createObject(name).add<ParticleSystem>();
    ps.transform().setPosition(at);
    ps.looping = false;
    ps.playOnAwake = false;
    ps.rateOverTime = 0;
    ps.bursts = {{0, 18}};
    ps.startLifetime = {0.3f, 0.6f};
    ps.startSpeed = {2, 5};
    ps.startSize = {0.08f, 0.18f};
    ps.startColor = ColorRange::between(a, b);
    ps.shape.type = EmitShape::Sphere;
    ps.shape.radius = 0.1f;
    ps.sizeOverLifetime = {{0, 1}, {1, 0}};
    ps.drag = 3;
    ps.maxParticles = 60;
    return ps;
}

} // namespace

void buildClickyPen(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = spin::portrait(engine);
    const float distance = tall ? 18.0f : 15.0f;
    kit::Stage stage = spin::frontStage(scene, Color::hex(0xFFE7A3), distance);
    stage.camera->transform().setPosition({0, 0.7f, -distance}); // the pen a little below the counter
    spin::addBackdrop(scene, Color::hex(0xFFF6D8), Color::hex(0xF7B267));

    // The barrel stands upright; the button is at the top, the tip at the bottom.
    const MaterialPtr barrel = spin::paintMaterial(engine, Color::hex(0x3D7BFF), 0.85f);
    const MaterialPtr chrome = spin::paintMaterial(engine, Color::hex(0xE4E8EE), 0.95f);
    auto& pen = kit::addPart(scene, nullptr, "Pen", content::cylinder(0.42f, 5.0f, 40), barrel, {0, 0, 0});
    // The layer must match PenAnimated::mask, or the pick finds nothing. The box is 7.6 tall
    // against the barrel's 5, reaching 3.8 either way, so a press on the button or the tip counts
    // too.
    pen.setLayer(kPenLayer);
    pen.add<BoxCollider>().size = {1.4f, 7.6f, 1.2f};
    kit::addPart(scene, &pen, "Grip", content::cylinder(0.45f, 1.5f, 40),
                 spin::paintMaterial(engine, Color::hex(0x24324F), 0.4f), {0, -1.6f, 0});
    kit::addPart(scene, &pen, "Cone", content::cone(0.42f, 0.8f, 40), chrome, {0, -2.5f, 0}, {180, 0, 0});
    kit::addPart(scene, &pen, "Clip", content::roundedBox({0.18f, 2.6f, 0.12f}, 0.05f), chrome,
                 {0.35f, 1.3f, -0.45f});
    kit::addPart(scene, &pen, "Band", content::cylinder(0.44f, 0.2f, 40), chrome, {0, 2.4f, 0});

    const MeshPtr button = content::cylinder(0.26f, 0.8f, 32);
    const MaterialPtr red = spin::paintMaterial(engine, Color::hex(0xFF4F64), 0.85f);
    const MeshPtr tip = content::cone(0.08f, 0.45f, 20);
    const MaterialPtr ink = spin::paintMaterial(engine, Color::hex(0x2D2A4A), 0.6f);
    // Retracted: the button up, the tip hidden. Extended: the button down, the tip out.
    auto& up = penPart(scene, "ButtonUp", button, red, {0, 2.95f, 0}, {0, -0.25f, 0});
    auto& tipIn = penPart(scene, "TipIn", tip, ink, {0, -2.75f, 0}, {0, -0.3f, 0});
    auto& down = penPart(scene, "ButtonDown", button, red, {0, 2.7f, 0}, {0, 0.25f, 0});
    auto& tipOut = penPart(scene, "TipOut", tip, ink, {0, -3.2f, 0}, {0, 0.3f, 0});
    tipIn.transform().setEulerAngles({180, 0, 0});
    tipOut.transform().setEulerAngles({180, 0, 0});
    // penPart() stored an upright rotation, which onEnable() would write back at the next
    // activation and turn the tip over; the half turn must therefore be kept here as well as in
    // the transform.
    for (SceneObject* o : {&tipIn, &tipOut})
        o->get<ResetPen>()->rotation = Quat::euler(180, 0, 0);
    for (SceneObject* o : {&down, &tipOut}) {
        o->setActive(false);
        o->get<Animator>()->setEnabled(false);
    }

    auto& toy = scene.createObject("PenAnimated").add<PenAnimated>();
    toy.object0 = &up;
    toy.object01 = &tipIn;
    toy.object1 = &down;
    toy.object2 = &tipOut;
    toy.PlaySwitchButton = spin::addClickSound(scene.createObject("PenClick"));
    // The order matters: begin() plays entry 0, the button's sparks, as the greeting, while a
    // click plays both.
    toy.ParticlePen = {
        &sparks(scene, "ButtonSparks", {0, 3.4f, -0.5f}, Color::hex(0xFFD23F), Color::hex(0xFF4F64)),
        &sparks(scene, "TipSparks", {0, -3.4f, -0.5f}, Color::hex(0x7CF2FF), Color::hex(0x3D7BFF))};
    toy.uih = stage.bar;
    // Without a canvas Count stays empty, and toggle() still counts but skips the label.
    if (stage.canvas) toy.Count = &kit::counterLabel(stage.canvas->object(), "0");
}

Image penIcon(int size) {
    return paint::iconTile(size, Color::hex(0x8FB8FF), Color::hex(0x3D5FD6), [](paint::UnitCanvas& c) {
        // `a` is the writing end and `b` the button end. The other parts are placed by fractions
        // of b - a, so moving either point carries them along. The shadow is drawn first, to lie
        // beneath.
        const Vec2 a{0.3f, 0.22f}, b{0.72f, 0.74f};
        c.line(a + Vec2{0.01f, -0.02f}, b + Vec2{0.01f, -0.02f}, 0.1f, Color(0, 0, 0, 0.2f));
        c.line(a, b, 0.1f, Color::white());
        c.line(a, a + (b - a) * 0.25f, 0.105f, Color::hex(0x24324F));
        c.line(b, b + (b - a) * 0.12f, 0.07f, Color::hex(0xFF4F64));
        c.line(a - (b - a) * 0.08f, a, 0.03f, Color::hex(0x2D2A4A));
        c.arc(b + Vec2{0.02f, 0.1f}, 0.08f, 20, 100, 0.018f, Color(1, 1, 1, 0.8f));
    });
}

} // namespace fb::switches
