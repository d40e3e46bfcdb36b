/*
 * Turns a trimmer on and off by holding its switch, and builds its scene and icon. TrimmerSwitch
 * notes a press and then calls Updater during the hold; once the switch interval has built up,
 * Updater arms isSwitching and toggle changes the switch's look, the shaking, the motor sound and
 * the vibration together. The shared state is isObject0Active, where true means off. The scene has
 * to be built in that off state, because toggle touches these parts only on a change.
 */
#include "slicing/trimmer.h"

#include "app/look.h"
#include "app/ui_handler.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/facilities/haptics.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "slicing/slicing_look.h"
#include "toys/kit/stage.h"

namespace fb::slicing {

void Trimmer::onStart() {
    engine().input().mouseActsAsTouch = true; // touches act as the pointer
    Haptics::of(engine()).initialise();
}

// Time builds up only while this is called and is not cleared by a release: two holds of 60% of
// the interval switch during the second. Any excess over the interval is dropped at the reset.
void Trimmer::Updater() {
    timer += engine().time().deltaTime();
    if (timer >= switchInterval) {
        timer = 0;
        isSwitching = true;
        toggle();
    }
}

void Trimmer::ButtonPressed() { toggle(); }

// Starts the loop while the trimmer is on; a loop that has found vibration off has ended and does
// not come back by itself.
void Trimmer::OnVibration() {
    if (!isObject0Active) startSequence(buzz());
}

// One arming lets one toggle through: Updater sets isSwitching and the toggle clears it, so a bare
// ButtonPressed leaves the state alone. Unset references are skipped, while the state flag still
// flips.
void Trimmer::toggle() {
    if (!isSwitching) return;
    isSwitching = false;
    if (isObject0Active) {
        if (SceneObject* o = object0.get()) o->setActive(false);
        if (SceneObject* o = object1.get()) o->setActive(true);
        if (AudioSource* s = PlaySwitchButton.get()) s->play();
        if (Animator* a = Anim.get()) a->setEnabled(true);
        startSequence(buzz());
    } else {
        if (SceneObject* o = object0.get()) o->setActive(true);
        if (SceneObject* o = object1.get()) o->setActive(false);
        if (Animator* a = Anim.get()) a->setEnabled(false);
        if (AudioSource* s = PlaySwitchButton.get()) s->stop();
        // Both calls are needed: cancel ends the vibration under way, and stopping the sequences
        // keeps buzz from asking for another a second later.
        Haptics::of(engine()).cancel();
        stopAllSequences();
    }
    isObject0Active = !isObject0Active;
}

Task Trimmer::buzz() {
    while (app::UIHandler::isOnVibrate) {
        Haptics::of(engine()).vibrate(1000);
        co_await wait(1.0f);
    }
}

void TrimmerSwitch::onPointerDown(const PointerEvent&) {
    Trimmer* t = trimmer.get();
    if (!t) return;
    m_held = true;
    m_wasOff = t->isObject0Active;
    t->ButtonPressed();
}

void TrimmerSwitch::onFrame() {
    Trimmer* t = trimmer.get();
    if (!m_held || !t) return;
    // Asks the input, not this object, so sliding off the switch does not end the hold.
    if (!engine().input().pointerHeld()) {
        m_held = false;
        return;
    }
    // Starting from off, both values are true and the time runs; after the toggle isObject0Active
    // is false, they differ, and nothing more happens until a new press.
    if (t->isObject0Active == m_wasOff) t->Updater(); // one switch per hold
}

// ---------------------------------------------------------------- scene

namespace {

// The clip returns to zero at 0.08 s, so it loops without a jump, about 12 times a second.
AnimatorControllerPtr shakeController() {
    auto run = std::make_shared<AnimationClip>("run", WrapMode::Loop);
    run->position("", {{0, {0, 0, 0}},
                       {0.02f, {0.012f, 0, 0.006f}},
                       {0.04f, {-0.01f, 0, -0.008f}},
                       {0.06f, {0.006f, 0, 0.01f}},
                       {0.08f, {0, 0, 0}}});
    auto c = std::make_shared<AnimatorController>();
    c->addState("run", run);
    return c;
}

} // namespace

void buildTrimmer(Scene& scene) {
    Engine& e = scene.engine();
    kit::StageOptions o;
    o.clear = Color::hex(0xEAF6FF);
    o.fieldOfView = 34;
    kit::Stage stage = kit::makeStage(scene, o);
    aimCamera(*stage.camera, Vec3{0, 0.2f, 0}, Vec3{0, -1.0f, 0.55f}, 1.55f);
    addKitchen(scene, 0, {0, 0, 0});

    const auto body = content::litMaterial(e, Color::hex(0x2F3542), 0.6f);
    const auto grip = content::litMaterial(e, Color::hex(0x57606F), 0.3f);
    const auto steel = content::litMaterial(e, Color::hex(0xDFE4EA), 0.95f);
    const auto knob = content::litMaterial(e, Color::hex(0xF1F2F6), 0.5f);
    const auto ledOff = content::litMaterial(e, Color::hex(0x7F8C8D), 0.3f);
    auto ledOn = Material::make("lit", Color::hex(0x2ED573));
    ledOn->emission = Color::hex(0x2ED573);

    auto& root = scene.createObject("TrimmerBody");
    root.transform().setPosition({0, 0.2f, 0});
    auto& shaker = scene.createObject("Shaker", &root);
    addPart(shaker, "Body", content::capsule(0.2f, 2.2f, 24), body, {0, 0, 0}, {90, 0, 0});
    addPart(shaker, "Grip", content::capsule(0.205f, 0.9f, 24), grip, {0, 0, -0.45f}, {90, 0, 0});
    auto& head =
        addPart(shaker, "Head", content::roundedBox({0.5f, 0.16f, 0.18f}, 0.04f, 2), steel, {0, 0, 1.12f});
    for (int i = 0; i < 11; ++i)
        addPart(head, "Tooth", content::box({0.018f, 0.05f, 0.1f}), steel,
                {-0.22f + 0.044f * float(i), 0, 0.1f});

    auto& sw = scene.createObject("Switch", &shaker);
    sw.transform().setLocalPosition({0, 0.2f, 0.25f});
    // The collider sits on the parent of both looks, so it stays active when toggle swaps them,
    // and it is larger than the knob to catch a finger.
    sw.add<BoxCollider>().size = {0.5f, 0.3f, 0.6f};
    auto& off = scene.createObject("SwitchOff", &sw);
    addPart(off, "Knob", content::roundedBox({0.16f, 0.06f, 0.22f}, 0.03f, 2), knob, {0, 0, -0.08f});
    addPart(off, "Led", content::sphere(0.035f, 12, 8), ledOff, {0, 0, 0.22f});
    auto& on = scene.createObject("SwitchOn", &sw);
    addPart(on, "Knob", content::roundedBox({0.16f, 0.06f, 0.22f}, 0.03f, 2), knob, {0, 0, 0.08f});
    addPart(on, "Led", content::sphere(0.04f, 12, 8), ledOn, {0, 0, 0.22f});
    on.setActive(false);

    auto& anim = shaker.add<Animator>();
    anim.controller = shakeController();
    anim.setEnabled(false);

    auto& toy = scene.createObject("Trimmer").add<Trimmer>();
    toy.object0 = &off;
    toy.object1 = &on;
    toy.Anim = &anim;
    auto& motor = scene.createObject("PlaySwitchButton").add<AudioSource>();
    motor.clip = motorHum();
    motor.loop = true;
    motor.playOnAwake = false;
    toy.PlaySwitchButton = &motor;
    sw.add<TrimmerSwitch>().trimmer = &toy;

    auto& hint =
        app::look::label(stage.canvas->object(), "Hint", "Hold the switch", 64, Color::hex(0x2F3542), true);
    auto& hrt = *hint.object().get<ui::RectTransform>();
    hrt.anchorMin = hrt.anchorMax = {0.5f, 0};
    hrt.sizeDelta = {1000, 120};
    hrt.anchoredPosition = {0, 90};
}

Image trimmerIcon(int size) {
    return paint::iconTile(size, Color::hex(0xA4B0BE), Color::hex(0x57606F), [](paint::UnitCanvas& c) {
        c.rrect({0.36f, 0.1f}, {0.66f, 0.78f}, 0.15f, Color(0, 0, 0, 0.2f));
        c.rrect({0.35f, 0.13f}, {0.65f, 0.8f}, 0.15f, Color::hex(0x2F3542));
        c.rrect({0.3f, 0.78f}, {0.7f, 0.9f}, 0.03f, Color::hex(0xDFE4EA));
        // The teeth start at 0.88, inside the head that ends at 0.9, so no gap shows between them;
        // the last spans 0.65 to 0.675, within the head's edge at 0.7.
        for (int i = 0; i < 7; ++i)
            c.rrect({0.32f + 0.055f * float(i), 0.88f}, {0.345f + 0.055f * float(i), 0.95f}, 0.01f,
                    Color::hex(0xDFE4EA));
        c.rrect({0.44f, 0.45f}, {0.56f, 0.62f}, 0.05f, Color::hex(0xF1F2F6));
        c.circle({0.5f, 0.36f}, 0.035f, Color::hex(0x2ED573));
    });
}

} // namespace fb::slicing
