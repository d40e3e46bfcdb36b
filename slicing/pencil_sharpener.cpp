/*
 * Turns rightward swipes into short sharpening steps and builds the scene they act on. The build
 * function makes the pencil, sharpener, sound and particles and hands them to the component as
 * references; onFrame then reads the touch and decides whether a step may run. Small timed tasks
 * flip the flags that onFrame tests: Stop spaces the steps, audioplay spaces the sound and
 * StopRotation blocks sharpening at the start and the end. When the pencil's z scale is down to 1,
 * the last task counts it and reloads the scene, and the static counter carries the total across.
 */
#include "slicing/pencil_sharpener.h"

#include "app/look.h"
#include "engine/anim/tween.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "slicing/slicing_look.h"
#include "toys/kit/stage.h"
#include "toys/pop/pop_look.h"

#include <string>

namespace fb::slicing {

int PencilSharpner::counter = 0;

void PencilSharpner::onStart() {
    engine().screen().shadowDistance = 80;
    if (ui::Text* t = Count.get()) t->text = std::to_string(counter);
    engine().input().mouseActsAsTouch = true; // touches act as the pointer
    StopRotation = true;
    startSequence(opening());
}

Task PencilSharpner::opening() {
    co_await wait(2.0f);
    StopRotation = false;
}

void PencilSharpner::onFrame() {
    const Input& in = engine().input();
    if (in.touchCount() > 0) {
        const Touch& t = in.touch(0);
        if (t.phase == TouchPhase::Began) {
            isDraging = true;
            startTouch = t.position;
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            isDraging = false;
        }
    }
    // Cleared each frame so that a lifted finger or a finished step leaves a zero swipe, which
    // fails the length test below.
    swipeDelta = {};
    if (isDraging) {
        if (in.touchCount() == 1)
            swipeDelta = in.touch(0).position - startTouch;
        else if (in.pointerHeld())
            swipeDelta = in.pointerPosition() - startTouch;
    }
    SceneObject* pencil = Pencil.get();
    // The length counts both axes while the direction looks only at x: a drag of (50, 40) is about
    // 64 long, passes the limit of 60 and counts as rightward, but (-80, 0) is refused.
    if (!pencil || swipeDelta.length() < SwipeValue || pencil->transform().localScale().z <= 1 ||
        StopRotation || swipeDelta.x <= 0 || Stop)
        return;

    // One step of sharpening.
    const float dt = engine().time().deltaTime();
    // A step is applied in one frame. At a deltaTime of 1/60 s it turns the pencil 40 degrees and
    // takes 0.2 off its length, so going from 4 to 1 takes about 15 steps.
    Transform& pt = pencil->transform();
    pt.rotate({0, 0, 1}, Speed * dt);
    Vec3 s = pt.localScale();
    s.z -= PositionScale * dt;
    pt.setLocalScale(s);
    // The holder slides a little towards the sharpener. The slide lasts 0.2 s and the next step
    // waits 0.31 s, so one tween can end before another reads its start position.
    if (SceneObject* env = Envoiment.get())
        tween::moveZ(env->transform(), env->transform().position().z + ZValue, Timetravel);
    if (audioplay) {
        if (AudioSource* a = SharpSound.get()) a->play();
        startSequence(soundGate());
    }
    startSequence(stepGate());
    // Tested after the new scale is set, so the step that reaches 1 also ends the pencil.
    if (pt.localScale().z <= 1 && !StopRotation) startSequence(finish());
}

// The clip lasts 0.4 s, so a gate of 0.42 s keeps it from being restarted while it plays. This is
// longer than the step gate, so a quick second step can pass in silence.
Task PencilSharpner::soundGate() {
    audioplay = false;
    co_await wait(0.42f);
    audioplay = true;
}

// Holds off the next step for 0.31 s. Dropping isDraging also ends the current drag, so a finger
// that stays down gives one step and has to be lifted and put down again for another.
Task PencilSharpner::stepGate() {
    Stop = true;
    if (ParticleSystem* p = SharpnerParticle.get()) p->play();
    if (SceneObject* t = Tutorial.get(); t && t->activeSelf()) t->setActive(false);
    isDraging = false;
    co_await wait(0.31f);
    Stop = false;
}

Task PencilSharpner::finish() {
    StopRotation = true;
    if (SceneObject* p = ParticleSharpner.get()) p->setActive(false);
    if (SceneObject* fx = Shater.get()) fx->setActive(true);
    // Must go up before the reload, since onStart in the new scene writes it into the label.
    ++counter;
    engine().log().info("pencil sharpener: the pencil is used up");
    co_await wait(1.0f);
    engine().scenes().reload();
}

// ---------------------------------------------------------------- scene

namespace {

constexpr float kPencilRadius = 0.11f;
constexpr float kPencilLength = 4.0f; // the local scale z the scene starts with

/// A hexagonal pencil along its local +z from 0 to 1 (its scale z is its
/// length); the sharpened tip points along -z into the sharpener.
SceneObject& addPencil(Scene& scene, SceneObject& holder) {
    Engine& e = scene.engine();
    SceneObject& pencil = scene.createObject("Pencil", &holder);
    pencil.transform().setLocalScale({1, 1, kPencilLength});
    const auto paint = content::litMaterial(e, Color::hex(0xFFC928), 0.55f);
    const auto stripe = content::litMaterial(e, Color::hex(0xE5A800), 0.5f);
    const auto wood = content::litMaterial(e, Color::hex(0xF1C98F), 0.2f);
    const auto lead = content::litMaterial(e, Color::hex(0x3A3A40), 0.7f);
    const auto ferrule = content::litMaterial(e, Color::hex(0xC9CED4), 0.9f);
    const auto eraser = content::litMaterial(e, Color::hex(0xF48FB1), 0.2f);
    // The parts are laid out for a length of 1 and stretched by the parent's scale. The quarter
    // turn lays the mesh along z; centred at 0.5 it fills 0 to 1, so the tip end stays put while
    // the far end draws in.
    addPart(pencil, "Body", content::cylinder(kPencilRadius, 1, 6), paint, {0, 0, 0.5f}, {90, 0, 0});
    addPart(pencil, "Edge", content::box({0.02f, 0.98f, kPencilRadius * 2.02f}), stripe, {0, 0, 0.5f},
            {90, 0, 0});
    addPart(pencil, "Wood", content::cone(kPencilRadius, 0.09f, 6), wood, {0, 0, 0}, {-90, 0, 0});
    addPart(pencil, "Lead", content::cone(0.035f, 0.03f, 12), lead, {0, 0, -0.062f}, {-90, 0, 0});
    addPart(pencil, "Ferrule", content::cylinder(kPencilRadius * 1.04f, 0.05f, 16), ferrule, {0, 0, 1.02f},
            {90, 0, 0});
    addPart(pencil, "Eraser", content::cylinder(kPencilRadius, 0.04f, 16), eraser, {0, 0, 1.065f},
            {90, 0, 0});
    return pencil;
}

void addSharpener(Scene& scene) {
    Engine& e = scene.engine();
    SceneObject& s = scene.createObject("Sharpener");
    s.transform().setPosition({0, 0.26f, -0.2f});
    const auto body = content::litMaterial(e, Color::hex(0x3D7BF2), 0.6f);
    const auto metal = content::litMaterial(e, Color::hex(0xD7DDE3), 0.9f);
    const auto hole = content::litMaterial(e, Color::hex(0x1B2A4A), 0.2f);
    addPart(s, "Case", content::roundedBox({0.62f, 0.5f, 0.5f}, 0.08f, 3), body, {});
    addPart(s, "Blade", content::box({0.4f, 0.02f, 0.42f}), metal, {0, 0.26f, 0});
    addPart(s, "Screw", content::cylinder(0.04f, 0.03f, 12), metal, {0.12f, 0.28f, 0.1f});
    addPart(s, "Hole", content::cylinder(kPencilRadius * 1.25f, 0.02f, 24), hole, {0, 0, 0.25f}, {90, 0, 0});
}

ParticleSystem& addShavings(Scene& scene, Vec3 at) {
    auto& o = scene.createObject("SharpnerParticle");
    o.transform().setPosition(at);
    o.transform().setEulerAngles({-70, 0, 0});
    auto& ps = o.add<ParticleSystem>();
    ps.looping = false;
    ps.playOnAwake = false;
    ps.duration = 0.15f;
    ps.rateOverTime = 0;
    // With no steady rate, each play gives one burst of 14. Pieces live at most 1.1 s and plays
    // are at least 0.31 s apart, so up to four bursts, 56 pieces, overlap and stay under
    // maxParticles.
    ps.bursts = {{0.0f, 14}};
    ps.startLifetime = {0.7f, 1.1f};
    ps.startSpeed = {0.8f, 1.6f};
    ps.startSize = {0.05f, 0.1f};
    ps.angularVelocity = {-540, 540};
    ps.startColor = ColorRange::between(Color::hex(0xE9C08A), Color::hex(0xFFC928));
    ps.shape.type = EmitShape::Hemisphere;
    ps.shape.radius = 0.08f;
    ps.gravityModifier = 0.8f;
    ps.look = ParticleLook::Confetti;
    ps.colorOverLifetime = {{0, Color::white()}, {0.8f, Color::white()}, {1, Color(1, 1, 1, 0)}};
    ps.maxParticles = 64;
    ps.simulationSpace = SimulationSpace::World;
    return ps;
}

} // namespace

void buildPencilSharpener(Scene& scene) {
    kit::StageOptions o;
    o.clear = Color::hex(0xE8F0FF);
    o.fieldOfView = 34;
    o.keyAngles = {60, 130, 0};
    kit::Stage stage = kit::makeStage(scene, o);
    aimCamera(*stage.camera, Vec3{0, 0.3f, 1.6f}, Vec3{-1.0f, -0.55f, 0.05f}, 2.1f);

    addKitchen(scene, 0, {0, 0, 0});
    // The camera looks mostly along -x, so the wall that addKitchen puts at +z is moved and turned
    // to stand behind the sharpener. addKitchen has to run first, or there is no wall to find.
    scene.find("Backsplash")->transform().setPosition({-4, 3, 0});
    scene.find("Backsplash")->transform().setEulerAngles({0, -90, 0});
    addSharpener(scene);
    auto& holder = scene.createObject("PencilHolder");
    holder.transform().setPosition({0, 0.26f, 0.05f});
    SceneObject& pencil = addPencil(scene, holder);

    auto& toy = scene.createObject("PencilSharpner").add<PencilSharpner>();
    toy.Pencil = &pencil;
    toy.Envoiment = &holder;
    auto& sound = scene.createObject("SharpSound").add<AudioSource>();
    sound.clip = sharpenSound(5);
    sound.playOnAwake = false;
    toy.SharpSound = &sound;
    auto& shavings = addShavings(scene, {0, 0.55f, -0.2f});
    toy.SharpnerParticle = &shavings;
    toy.ParticleSharpner = &shavings.object();
    auto& confetti = pop::look::addConfetti(scene, {0, 0.8f, 0.4f}, 1.5f);
    confetti.object().setActive(false);
    toy.Shater = &confetti.object();

    SceneObject& canvas = stage.canvas->object();
    toy.Count = &kit::counterLabel(canvas, "0");
    auto& hint =
        app::look::label(canvas, "Tutorial", "Swipe right to sharpen", 64, Color::hex(0x3A4A7A), true);
    auto& hrt = *hint.object().get<ui::RectTransform>();
    hrt.anchorMin = hrt.anchorMax = {0.5f, 0};
    hrt.sizeDelta = {1000, 120};
    hrt.anchoredPosition = {0, 260};
    toy.Tutorial = &hint.object();
}

Image pencilSharpenerIcon(int size) {
    // Coordinates run from 0 to 1 and later shapes cover earlier ones, so the shadow has to come
    // first.
    return paint::iconTile(size, Color::hex(0x9EC5FF), Color::hex(0x3D7BF2), [](paint::UnitCanvas& c) {
        c.poly({{0.16f, 0.28f}, {0.66f, 0.62f}, {0.72f, 0.54f}, {0.22f, 0.2f}}, Color(0, 0, 0, 0.18f));
        c.poly({{0.18f, 0.33f}, {0.64f, 0.66f}, {0.72f, 0.56f}, {0.26f, 0.23f}}, Color::hex(0xFFC928));
        c.poly({{0.18f, 0.33f}, {0.26f, 0.23f}, {0.08f, 0.2f}}, Color::hex(0xF1C98F));
        c.poly({{0.12f, 0.245f}, {0.14f, 0.215f}, {0.08f, 0.2f}}, Color::hex(0x3A3A40));
        c.poly({{0.64f, 0.66f}, {0.72f, 0.56f}, {0.8f, 0.62f}, {0.72f, 0.72f}}, Color::hex(0xF48FB1));
        c.rrect({0.52f, 0.18f}, {0.86f, 0.42f}, 0.05f, Color::hex(0x1B4FC0));
        c.circle({0.69f, 0.3f}, 0.05f, Color::hex(0xD7DDE3));
    });
}

} // namespace fb::slicing
