/*
 * Chops one of three vegetables a slice per tap, then reloads the scene with the next one.
 * buildVeggieCut lays all three on one stand, and onStart leaves showing just the one Randomer
 * picks. A press makes onFrame start the coroutine cut, which waits for the blade, slides the
 * stand and lets a slice fall; stop blocks presses until that slice is off. Counter indexes the
 * next slice and starts afresh with the scene, while ScoreCounter and Randomer are static and
 * outlast it. Builder and cut both take their lengths from slideFor, so slices and slides match.
 */
#include "slicing/veggie_cut.h"

#include "engine/anim/tween.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "slicing/slicing_look.h"
#include "toys/kit/pick.h"
#include "toys/kit/stage.h"
#include "toys/pop/pop_look.h"

#include <cmath>
#include <string>

namespace fb::slicing {

int CarrotKnife::ScoreCounter = 0;
int CarrotKnife::Randomer = 0;

// Gives the stand's step along z, negative because the uncut part lies on the positive side and
// moves towards z = 0. addVegetable passes -0.1 to size the slices, so another ZValue would leave
// the first four carrot or daikon slices out of step with their slides. For a carrot, counters 0
// to 3 give zValue, 4 to 8 give -0.075 and later ones -0.09; the cucumber ignores zValue.
float CarrotKnife::slideFor(Vegetable v, int counter, float zValue) {
    const bool cucumber = v == Cucumber;
    if (counter <= 3) return cucumber ? -0.08f : zValue;
    if (counter <= 8) return cucumber ? -0.05f : -0.075f;
    if (counter <= 14) return cucumber ? -0.07f : -0.09f;
    if (counter <= 18) return cucumber ? -0.05f : -0.09f;
    return cucumber ? -0.045f : -0.09f;
}

std::vector<Ref<SceneObject>>& CarrotKnife::parts(Vegetable v) {
    return v == Carrot ? CarrotsParts : v == Cucumber ? CuCumberParts : DaikonParts;
}

void CarrotKnife::onStart() {
    // The class writes the label only here, so a raised score shows once the reloaded scene
    // starts.
    if (ui::Text* t = Count.get()) t->text = std::to_string(ScoreCounter);
    kit::PointerPick::singleTouch(engine());
    engine().input().mouseActsAsTouch = true; // touches act as the pointer
    engine().screen().shadowDistance = 10;
    // Randomer is public and static, so it is checked before use: with 3, no vegetable would be
    // shown and no press would cut.
    if (Randomer < 0 || Randomer > 2) {
        engine().log().error("veggie cut: vegetable ", Randomer, " does not exist; the carrot comes next");
        Randomer = Carrot;
    }
    for (size_t i = 0; i < Fruits.size(); ++i)
        if (SceneObject* f = Fruits[i].get()) f->setActive(int(i) == Randomer);
}

// A press starts at most one cut, on the first active vegetable. A carrot has 12 parts, so Counter
// 0 to 10 may start a cut and 11, the end piece, may not.
void CarrotKnife::onFrame() {
    if (stop || !engine().input().pointerDown()) return;
    for (int i = 0; i < 3; ++i) {
        const SceneObject* f = Fruits[size_t(i)].get();
        if (!f || !f->activeSelf()) continue;
        // The end piece stays: only a slice before it may go.
        if (Counter < int(parts(Vegetable(i)).size()) - 1) startSequence(cut(Vegetable(i)));
        return;
    }
}

Task CarrotKnife::cut(Vegetable v) {
    const float push = engine().random().value() < 0.5f ? 50.0f : -50.0f;
    // Set before the first wait, so a press during the next 0.1 s cannot start a second cut on the
    // same slice.
    stop = true;
    // The name must match the state in chopController. Its blade is lowest at 0.09 s, so the 0.1 s
    // wait frees the slice just after the blade lands.
    if (Animator* a = Knife.get()) a->play("carrotKnife");
    co_await wait(0.1f);

    auto& slices = parts(v);
    const int last = int(slices.size()) - 1;
    if (Counter >= last || m_finishing) co_return; // an overlapping cut took the last slice
    if (SceneObject* env = Envoiment.get())
        tween::moveZ(env->transform(), env->transform().position().z + slideFor(v, Counter, ZValue), Time);
    if (SceneObject* s = slices[size_t(Counter)].get()) {
        s->transform().setParent(nullptr, true); // falls on its own, not with the stand
        if (auto* rb = s->get<RigidBody>()) {
            // Forces do not move a kinematic body, so this comes before the push. The push goes to
            // either side at random, and in acceleration mode the slice's small mass does not
            // change it.
            rb->isKinematic = false;
            rb->addForce({push, forceValueY, forceValueZ}, ForceMode::Acceleration);
        }
    }
    if (AudioSource* s = CarrotSound.get()) s->play();
    // Presses count again from here, before the slide has ended, so a second cucumber or daikon
    // cut may start while this one is still in the wait below.
    stop = false;
    ++Counter;

    if (v != Carrot) co_await wait(Time);
    // Counter is read after the wait, so it includes slices taken by a later cut. For the carrot,
    // the cut made at Counter 10 raises it to 11 and goes on to the finish. If two cucumber cuts
    // both find the last slice gone, the first sets m_finishing and the other returns.
    if (Counter < last || m_finishing) co_return; // a vegetable is finished once
    m_finishing = true;
    stop = true;
    static const char* const kNames[] = {"carrot", "cucumber", "daikon"};
    engine().log().info("veggie cut: the ", kNames[v], " is done");
    if (SceneObject* fx = Shater.get()) fx->setActive(true);
    // Steps 0 to 1, 1 to 2 and 2 back to 0; it must be set before the reload, because the new
    // scene's onStart reads it.
    Randomer = (v + 1) % 3;
    co_await wait(1.0f);
    ++ScoreCounter;
    engine().scenes().reload();
}

// ---------------------------------------------------------------- scene

namespace {

struct VegLook {
    const char* name;
    Color skin, flesh;
    int slices; // releasable slices
    float endLength;
    float (*radius)(float t); // radius along the vegetable, t from 0 (tip) to 1
};

// Runs from 0.045 at the tip to 0.13 at the top; the square root widens it quickly near the tip
// and slowly after.
float carrotRadius(float t) { return 0.045f + 0.085f * std::sqrt(t); }
// 3.1 is just under pi, so the radius swells to 0.112 near the middle and returns to about 0.1 at
// the far end.
float cucumberRadius(float t) { return 0.1f + 0.012f * std::sin(t * 3.1f); }
float daikonRadius(float t) { return 0.1f + 0.045f * std::sqrt(t); }

// Indexed by the Vegetable values, so the rows must keep the enum's order.
const VegLook kLooks[3] = {
    {"Carrot", Color::hex(0xF07A1A), Color::hex(0xFFA33A), 11, 0.32f, carrotRadius},
    {"Cucumber", Color::hex(0x2F7A2E), Color::hex(0xD9F0B0), 16, 0.22f, cucumberRadius},
    {"Daikon", Color::hex(0xF1EEE4), Color::hex(0xFFFDF3), 13, 0.3f, daikonRadius},
};

/// A slice lying across z: a short cylinder with its skin on the side and its
/// flesh on both cut faces.
MeshPtr sliceMesh(float radius, float thickness, const VegLook& look) {
    MeshPtr m = content::cylinder(radius, thickness, 28);
    paintByNormal(*m, look.flesh, look.skin, look.flesh);
    return m;
}

// Fills parts from z = 0 upwards with the end piece last, which cut relies on when it spares the
// last entry. Each slice is as thick as the slide that follows its cut, so a finished slide brings
// the next front face to where the previous one was.
SceneObject& addVegetable(Scene& scene, SceneObject& stand, int which, std::vector<Ref<SceneObject>>& parts) {
    const VegLook& look = kLooks[which];
    Engine& e = scene.engine();
    const MaterialPtr tinted = vertexColourMaterial(e, 0.45f);
    SceneObject& veg = scene.createObject(look.name, &stand);
    // The full length is needed before the first slice, to turn z into the 0 to 1 that radius
    // takes. For the carrot it is 4 x 0.1 + 5 x 0.075 + 2 x 0.09 + 0.32 = 1.275.
    float total = look.endLength;
    for (int i = 0; i < look.slices; ++i)
        total -= CarrotKnife::slideFor(CarrotKnife::Vegetable(which), i, -0.1f);
    float z = 0;
    const float maxR = look.radius(1);
    for (int i = 0; i <= look.slices; ++i) {
        const bool end = i == look.slices;
        const float thick =
            end ? look.endLength : -CarrotKnife::slideFor(CarrotKnife::Vegetable(which), i, -0.1f);
        // Sampled at the slice's middle: the carrot's first gives 0.05 / 1.275 = 0.039, a radius
        // of about 0.062.
        const float r = look.radius((z + thick * 0.5f) / total);
        SceneObject& s = scene.createObject(end ? "EndPiece" : "Slice" + std::to_string(i), &veg);
        s.transform().setLocalPosition({0, maxR, z + thick * 0.5f});
        // Turns the cylinder's axis from y to z, so y in the box size below is the slice's
        // thickness.
        s.transform().setLocalEulerAngles({90, 0, 0});
        auto& mr = s.add<MeshRenderer>();
        // The missing 3% leaves a thin gap between neighbours: a 0.1 slice is drawn 0.097 thick.
        mr.mesh = sliceMesh(r, thick * 0.97f, look);
        mr.setSharedMaterial(tinted);
        auto& box = s.add<BoxCollider>();
        box.size = {r * 1.6f, thick * 0.97f, r * 1.6f};
        auto& rb = s.add<RigidBody>();
        // Kinematic until cut frees it, so gravity leaves it on the stand.
        rb.isKinematic = true;
        rb.mass = 0.05f;
        parts.emplace_back(&s);
        z += thick;
    }
    // The leafy top of the carrot and daikon, the stalk end of the cucumber.
    SceneObject& top = scene.createObject("Top", &veg);
    top.transform().setLocalPosition({0, maxR, z});
    const Color leaf = which == 1 ? Color::hex(0x5C8A2A) : Color::hex(0x3FA535);
    for (int k = 0; k < (which == 1 ? 1 : 4); ++k) {
        SceneObject& l = scene.createObject("Leaf", &top);
        l.transform().setLocalEulerAngles({80.0f - 14.0f * float(k % 2), -24.0f + 16.0f * float(k), 0});
        auto& lr = l.add<MeshRenderer>();
        lr.mesh = which == 1 ? content::cylinder(0.02f, 0.06f, 8) : content::cone(0.035f, 0.45f, 10);
        lr.setSharedMaterial(content::litMaterial(e, leaf, 0.3f));
    }
    return veg;
}

AnimatorControllerPtr chopController() {
    auto idle = std::make_shared<AnimationClip>("idle");
    idle->position("", {{0, {0, 0.62f, 0.01f}}});
    auto chop = std::make_shared<AnimationClip>("carrotKnife");
    // Starts and ends at the idle height, which buildVeggieCut also gives the knife, so the blade
    // does not jump between states.
    chop->position("", {{0, {0, 0.62f, 0.01f}}, {0.09f, {0, 0.05f, 0.01f}}, {0.3f, {0, 0.62f, 0.01f}}},
                   Interpolation::Smooth);
    auto c = std::make_shared<AnimatorController>();
    c->addState("idle", idle);
    c->addState("carrotKnife", chop);
    c->addTransition("carrotKnife", "idle").atExitTime(1.0f);
    return c;
}

} // namespace

void buildVeggieCut(Scene& scene) {
    Engine& e = scene.engine();
    kit::StageOptions o;
    o.clear = Color::hex(0xE5F4EC);
    o.fieldOfView = 34;
    o.keyAngles = {55, -120, 0};
    kit::Stage stage = kit::makeStage(scene, o);
    aimCamera(*stage.camera, Vec3{0, 0.25f, 0.4f}, Vec3{-1.0f, -0.75f, 0.25f}, 1.15f);

    addKitchen(scene, -0.06f, {0, 0, 0});
    // The lookup relies on addKitchen having made an object of this name, so it must come after
    // that call.
    scene.find("Backsplash")->transform().setPosition({-4, 3, 0});
    scene.find("Backsplash")->transform().setEulerAngles({0, -90, 0});
    auto& board = scene.createObject("CuttingBoard");
    board.transform().setPosition({0, -0.03f, 0.2f});
    auto& br = board.add<MeshRenderer>();
    br.mesh = content::roundedBox({1.3f, 0.06f, 2.2f}, 0.03f, 3);
    br.setSharedMaterial(woodMaterial(e, Color::hex(0xF0CE98), Color::hex(0xC9955A), 6));
    board.add<BoxCollider>().size = {1.3f, 0.06f, 2.2f};
    // A collider without a mesh: its top is at -0.56 + 0.5 = -0.06, level with the board's
    // underside, and catches slices that miss the board.
    auto& floor = scene.createObject("Table");
    floor.transform().setPosition({0, -0.56f, 0});
    floor.add<BoxCollider>().size = {40, 1, 24};

    auto& stand = scene.createObject("Stand");
    auto& toy = scene.createObject("CarrotKnife").add<CarrotKnife>();
    toy.Envoiment = &stand;
    // In the enum's order, so that list i, Fruits[i] and kLooks[i] mean the same vegetable.
    std::vector<Ref<SceneObject>>* lists[3] = {&toy.CarrotsParts, &toy.CuCumberParts, &toy.DaikonParts};
    for (int i = 0; i < 3; ++i)
        toy.Fruits[size_t(i)] = &addVegetable(scene, stand, i, *lists[i]);

    auto& knifeObj = scene.createObject("Knife");
    knifeObj.transform().setPosition({0, 0.62f, 0.01f});
    addKnifeLook(knifeObj, 0.9f, 0.32f, 0.0f, -90); // the handle away from the viewer
    auto& anim = knifeObj.add<Animator>();
    anim.controller = chopController();
    toy.Knife = &anim;

    auto& sound = scene.createObject("CarrotSound").add<AudioSource>();
    sound.clip = chopSound(7);
    sound.playOnAwake = false;
    toy.CarrotSound = &sound;

    auto& confetti = pop::look::addConfetti(scene, {0, 0.6f, 0.3f}, 1.2f);
    confetti.object().setActive(false);
    toy.Shater = &confetti.object();
    toy.Count = &kit::counterLabel(stage.canvas->object(), "0");
}

Image veggieCutIcon(int size) {
    return paint::iconTile(size, Color::hex(0xB6F08A), Color::hex(0x4CB84A), [](paint::UnitCanvas& c) {
        // A carrot with its slices falling away, under a knife.
        c.poly({{0.16f, 0.36f}, {0.6f, 0.5f}, {0.6f, 0.3f}}, Color(0, 0, 0, 0.16f));
        // Drawn after the translucent black shape, so that one shows only where it sticks out, as
        // a shadow.
        c.poly({{0.14f, 0.4f}, {0.6f, 0.56f}, {0.6f, 0.34f}}, Color::hex(0xF07A1A));
        for (float a : {-30.0f, 0.0f, 30.0f})
            c.line({0.6f, 0.45f}, Vec2{0.6f, 0.45f} + paint::rotated({0.2f, 0}, a), 0.05f,
                   Color::hex(0x3FA535));
        for (int i = 0; i < 3; ++i) {
            const Vec2 p{0.3f + 0.11f * float(i), 0.22f - 0.03f * float(i % 2)};
            c.ellipse(p, {0.045f, 0.06f}, Color::hex(0xF07A1A));
            c.ellipse(p, {0.03f, 0.042f}, Color::hex(0xFFB04D));
        }
        c.poly({{0.24f, 0.62f}, {0.3f, 0.86f}, {0.36f, 0.86f}, {0.34f, 0.62f}}, Color::hex(0xE8EEF3));
        c.rrect({0.28f, 0.84f}, {0.38f, 0.95f}, 0.03f, Color::hex(0x3B2A24));
    });
}

} // namespace fb::slicing
