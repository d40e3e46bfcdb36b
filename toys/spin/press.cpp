/*
 * Builds two scenes around a held button and runs the components in them. In both, a HoldButton
 * turns pointer down and up into a flag, and onFrame advances a progress value by frame time and
 * poses an object from it. The press also publishes Pressing, which the trigger under its head
 * reads before shrinking a toy; a full slider starts Restart, which reloads the scene. The mould
 * keeps its progress in the gauge image itself. The builders wire the references and set the
 * speeds, so their numbers and the component formulas must change together.
 */
#include "toys/spin/press.h"

#include "app/look.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/spin/spin_look.h"

namespace fb::spin {

// ---------------------------------------------------------------- the press

void HydraullicPress::onStart() {
    if (ui::Slider* s = slider.get()) s->setValue(currentValue);
    if (!Items.empty()) {
        // Items and color run in parallel. The toys share one material, so colouring it for the
        // chosen toy is enough; the size check keeps a shorter colour list from being read past
        // its end.
        chosen = engine().random().range(0, int(Items.size()));
        if (SceneObject* item = Items[size_t(chosen)].get()) item->setActive(true);
        if (Toy && size_t(chosen) < color.size()) Toy->color = color[size_t(chosen)];
    }
    // onFrame reuses x and z from this start position and computes y from the progress alone.
    if (SceneObject* head = targetTransform.get()) newPosition = head->transform().position();
    engine().screen().shadowDistance = 10;
}

void HydraullicPress::OnPointerDown() {
    isIncreasing = true;
    isDecreasing = false;
    if (AudioSource* s = AS.get()) s->play();
}

// Progress survives a release, because onFrame only ever raises currentValue; the next hold
// carries on from the same height.
void HydraullicPress::OnPointerUp() {
    isIncreasing = false;
    isDecreasing = true;
    if (AudioSource* s = AS.get()) s->stop();
}

// The points go off first, so a Target that is itself in TargetPoint ends up on. A null Target
// leaves them all off.
void HydraullicPress::SwitchTarget(SceneObject* Target) {
    for (auto& p : TargetPoint)
        if (SceneObject* o = p.get()) o->setActive(false);
    if (Target) Target->setActive(true);
}

// Pressing is cleared every frame and set again only while the head is being driven, so flattening
// stops when the hold ends, even with the toy still inside the trigger.
void HydraullicPress::onFrame() {
    ui::Button* button = Press.get();
    Pressing = false;
    // The full-bar branch below disables the button, which stops the head here even if the finger
    // is still down.
    if (isIncreasing && currentValue < maxValue && button && button->interactable) {
        currentValue = clamp(currentValue + increaseSpeed * engine().time().deltaTime(), minValue, maxValue);
        if (ui::Slider* s = slider.get()) s->setValue(currentValue);
        if (SceneObject* head = targetTransform.get()) {
            // With the built values (range 0 to 100, Helper 3.25) this comes to y = -3.25 x
            // currentValue. At 0.5 it is 100 x clamp01(0.005 x 3.25) = 1.625, so y = -1.625.
            const float y = -(minValue + (maxValue - minValue) * clamp01(currentValue / maxValue * Helper));
            head->transform().setPosition({newPosition.x, y, newPosition.z});
        }
        Pressing = true;
    }
    const ui::Slider* s = slider.get();
    // Completion is judged on the slider, whose range ends at 1, and not on maxValue, which stays
    // at 100 in the built scene.
    if (s && s->value() >= 1) {
        if (button) button->interactable = false;
        if (!m_restarting) startSequence(Restart()); // once: the reload ends the scene anyway
    } else if (button) {
        button->interactable = true;
    }
}

// The reload waits a second so that the celebration can be seen. It is also what resets the
// progress, the toy's scale and m_restarting; nothing here does so by hand.
Task HydraullicPress::Restart() {
    m_restarting = true;
    Complete = true;
    // The player may well still be holding the button, so the looping motor can't be left for
    // OnPointerUp to stop.
    if (AudioSource* a = AS.get()) a->stop();
    if (SceneObject* done = HydraullicAnimator.get()) done->setActive(true);
    co_await wait(1);
    engine().scenes().load(scene().buildIndex());
}

// Takes one fixed slice off the toy's height per call. The slice ignores elapsed time, so
// ScaleDecrease has to match both the physics step and the head's speed.
void scaleHandlin::onTriggerStay(const TriggerEvent& e) {
    HydraullicPress* press = HP.get();
    // Prefers the object that owns the rigid body: the root must shrink so that its child parts
    // shrink with it.
    SceneObject* body = e.otherBody ? &e.otherBody->object() : e.other;
    if (!press || !body || !press->Pressing) return;
    Transform& t = body->transform();
    Vec3 s = t.localScale();
    if (s.z > 0) {
        // With the built values a slice is 3.25 x 0.2 x 0.02 / 1.9, about 0.0068, so a toy lasts
        // about 147 calls, or 2.9 s of pressing at 0.02 s a step.
        s.y -= ScaleDecrease;
        t.setLocalScale(s);
    }
    // Hides the toy once it has no height left, before another slice could turn it inside out.
    if (t.localScale().y <= 0) body->setActive(false);
}

// ---------------------------------------------------------------- the mould

void BrickMaker::OnButtonPress() {
    isButtonPressed = true;
    if (AudioSource* s = FillSound.get()) s->play();
}

void BrickMaker::OnButtonRelease() {
    isButtonPressed = false;
    if (AudioSource* s = FillSound.get()) s->stop();
}

// The image's fill amount is read, changed and written back, and the mould's angle follows from
// it. Without a fillImage the mould does not move at all.
void BrickMaker::onFrame() {
    ui::Image* fill = fillImage.get();
    if (!fill) return;
    const float dt = engine().time().deltaTime();
    float f = fill->fillAmount();
    // At 0.5 and 0.2 per second the gauge fills in 2 s and drains in 5 s. Both guards test before
    // the step, so f can pass an end by up to one frame's worth.
    if (isButtonPressed) {
        if (f < 1) f += fillSpeed * dt;
    } else if (f > 0) {
        f -= releaseSpeed * dt;
    }
    fill->setFillAmount(f);
    // The clamp keeps that overshoot out of the angle: a fill of 0.5 gives -30 degrees, and 1 or
    // more gives -60.
    if (SceneObject* mould = objectToRotate.get())
        mould->transform().setLocalEulerAngles({maxRotationX * clamp01(fill->fillAmount()), 0, 0});
}

// ---------------------------------------------------------------- scenes

namespace {

/// A hold button at the bottom of the canvas, forwarding down and up.
ui::Button& holdButton(SceneObject& canvas, const char* name, const char* text, std::function<void()> down,
                       std::function<void()> up) {
    auto& b = app::look::button(canvas, name, text, app::look::kOrange, 52);
    auto& rt = *b.object().get<ui::RectTransform>();
    rt.anchorMin = rt.anchorMax = {0.5f, 0};
    rt.sizeDelta = {460, 150};
    rt.anchoredPosition = {0, 140};
    // Sits beside the Button because the press needs both: down and up for the hold, and the
    // button's interactable flag to lock it.
    auto& hold = b.object().add<HoldButton>();
    hold.down = std::move(down);
    hold.up = std::move(up);
    return b;
}

/// A gauge across the top: a rounded track and its fill.
ui::RectTransform& gauge(SceneObject& canvas, const char* name, Color fillColor, ui::RectTransform*& fill) {
    Engine& engine = canvas.scene().engine();
    auto& track = ui::createElement(canvas, name);
    track.anchorMin = track.anchorMax = {0.5f, 1};
    track.sizeDelta = {700, 56};
    track.anchoredPosition = {0, portrait(engine) ? -250.0f : -80.0f};
    auto& bg = track.object().add<ui::Image>();
    // Each corner radius is half its bar's height, which rounds the ends fully: 28 for the 56 high
    // track, 20 for the 40 high fill.
    bg.sprite = app::look::roundedPanelSprite(engine, 28);
    bg.type = ui::Image::Type::Sliced;
    bg.color = Color(1, 1, 1, 0.85f);
    auto& f = ui::createElement(track.object(), "Fill");
    f.anchorMin = {0, 0};
    f.anchorMax = {1, 1};
    // With stretched anchors the size is relative to the track, so -16 leaves a margin of 8 on
    // each side.
    f.sizeDelta = {-16, -16};
    auto& fi = f.object().add<ui::Image>();
    fi.sprite = app::look::roundedPanelSprite(engine, 20);
    fi.type = ui::Image::Type::Sliced;
    fi.color = fillColor;
    fill = &f;
    return track;
}

// A row's index doubles as addItem's kind, so the order of the rows must follow the switch there.
struct ItemLook {
    const char* name;
    Color color;
};

/// A toy lying on the anvil, its pivot at its bottom so it flattens onto it.
SceneObject& addItem(Scene& scene, const char* name, int kind, const MaterialPtr& toy, Vec3 at) {
    Engine& engine = scene.engine();
    auto& item = scene.createObject(name);
    item.transform().setPosition(at);
    auto& rb = item.add<RigidBody>();
    // Kinematic and without gravity, so the toy rests where it is put and only its scale changes.
    rb.isKinematic = true;
    rb.useGravity = false;
    auto& box = item.add<BoxCollider>();
    const MaterialPtr eye = paintMaterial(engine, Color::hex(0x222233), 0.8f);
    // Each case centres the box at half its height, so the collider's bottom lies on the item's
    // origin: the duck's box is 2.0 tall and centred at 1.0.
    switch (kind) {
    case 0: { // a rubber duck
        kit::addPart(scene, &item, "Body", content::sphere(0.85f, 32, 16), toy, {0, 0.7f, 0})
            .transform()
            .setLocalScale({1.3f, 0.85f, 1.0f});
        kit::addPart(scene, &item, "Head", content::sphere(0.5f, 28, 14), toy, {0.55f, 1.55f, 0});
        kit::addPart(scene, &item, "Beak", content::cone(0.2f, 0.45f, 20),
                     paintMaterial(engine, Color::hex(0xFF8A1F)), {1.05f, 1.5f, 0}, {0, 0, -90});
        kit::addPart(scene, &item, "Eye", content::sphere(0.07f, 12, 6), eye, {0.8f, 1.7f, -0.38f});
        box.size = {2.4f, 2.0f, 1.8f};
        box.center = {0.1f, 1.0f, 0};
        break;
    }
    case 1: // a bouncy ball
        kit::addPart(scene, &item, "Ball", content::sphere(0.95f, 40, 20), toy, {0, 0.95f, 0});
        box.size = {1.9f, 1.9f, 1.9f};
        box.center = {0, 0.95f, 0};
        break;
    case 2: // a jelly cube
        kit::addPart(scene, &item, "Cube", content::roundedBox({1.7f, 1.7f, 1.7f}, 0.3f), toy, {0, 0.85f, 0});
        box.size = {1.7f, 1.7f, 1.7f};
        box.center = {0, 0.85f, 0};
        break;
    case 3: // a can
        kit::addPart(scene, &item, "Can", content::cylinder(0.75f, 1.9f, 40), toy, {0, 0.95f, 0});
        kit::addPart(scene, &item, "Lid", content::torus(0.7f, 0.06f, 40, 8),
                     paintMaterial(engine, Color::hex(0xDCE3EA), 0.9f), {0, 1.9f, 0});
        box.size = {1.5f, 1.9f, 1.5f};
        box.center = {0, 0.95f, 0};
        break;
    default: // a smiling block
        kit::addPart(scene, &item, "Block", content::roundedBox({2.2f, 1.5f, 1.4f}, 0.35f), toy,
                     {0, 0.75f, 0});
        for (float x : {-0.4f, 0.4f})
            kit::addPart(scene, &item, "Eye", content::sphere(0.12f, 12, 6), eye, {x, 1.0f, -0.68f});
        box.size = {2.2f, 1.5f, 1.4f};
        box.center = {0, 0.75f, 0};
        break;
    }
    // Every toy starts hidden; onStart shows just the one it picks.
    item.setActive(false);
    return item;
}

} // namespace

// The anvil, base and toys follow anvilTop, while the columns, crown and cylinder have fixed
// heights. The columns now reach from the base's top at -3.8 to the crown's centre at 4.2, so
// moving the anvil means refitting them.
void buildHydraulicPress(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = portrait(engine);
    const float distance = tall ? 21.0f : 19.0f;
    kit::Stage stage = frontStage(scene, Color::hex(0x394150), distance);
    stage.camera->transform().setPosition({0, tall ? -0.2f : 0.6f, -distance});
    addBackdrop(scene, Color::hex(0xB8C6D9), Color::hex(0x4A5568));

    // The frame: a base with the anvil, two columns, the crown with the cylinder.
    const float anvilTop = -3.4f;
    const MaterialPtr steel = paintMaterial(engine, Color::hex(0xC5CCD6), 0.9f);
    const MaterialPtr paint = paintMaterial(engine, Color::hex(0xFFB627), 0.75f);
    const MaterialPtr dark = paintMaterial(engine, Color::hex(0x3B4352), 0.6f);
    kit::addPart(scene, nullptr, "Base", content::roundedBox({7.4f, 1.0f, 2.6f}, 0.15f), paint,
                 {0, anvilTop - 0.9f, 0});
    kit::addPart(scene, nullptr, "Anvil", content::roundedBox({4.4f, 0.4f, 2.2f}, 0.08f), dark,
                 {0, anvilTop - 0.2f, 0});
    for (float x : {-3.1f, 3.1f})
        kit::addPart(scene, nullptr, "Column", content::cylinder(0.3f, 8.0f, 24), steel, {x, 0.2f, 0});
    kit::addPart(scene, nullptr, "Crown", content::roundedBox({7.4f, 1.2f, 2.6f}, 0.15f), paint,
                 {0, 4.2f, 0});
    kit::addPart(scene, nullptr, "Cylinder", content::cylinder(0.75f, 2.4f, 32), dark, {0, 2.6f, 0});
    // Its front face lies at z = -1.32, just before the base's at -1.3, so the two surfaces don't
    // flicker through each other.
    auto& stripes =
        kit::addPart(scene, nullptr, "Stripes", content::roundedBox({7.3f, 0.25f, 2.62f}, 0.05f),
                     paintMaterial(engine, Color::hex(0x2D2A32), 0.5f), {0, anvilTop - 0.75f, -0.01f});
    stripes.get<MeshRenderer>()->castShadows = false;

    // The head, its bottom at its origin; the squashing trigger just below it.
    auto& head = scene.createObject("Head");
    head.transform().setPosition({0, 0, 0});
    kit::addPart(scene, &head, "Plate", content::roundedBox({4.6f, 0.7f, 2.3f}, 0.12f), steel, {0, 0.35f, 0});
    // Spans 0.3 to 4.7 above the head's origin. With the head at its lowest, -3.25, the rod's top
    // is at 1.45, still just inside the cylinder, which ends at 1.4; a longer stroke needs a
    // longer rod.
    kit::addPart(scene, &head, "Rod", content::cylinder(0.42f, 4.4f, 28), steel, {0, 2.5f, 0});
    // As a child it travels with the head. Its box reaches from 0.05 above the plate's bottom to
    // 0.25 below it, so a toy starts to shrink shortly before the plate arrives.
    auto& zone = scene.createObject("Squash", &head);
    zone.transform().setLocalPosition({0, -0.1f, 0});
    auto& zb = zone.add<RigidBody>();
    zb.isKinematic = true;
    zb.useGravity = false;
    auto& trigger = zone.add<BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = {4.2f, 0.3f, 2.0f};

    // The toys: one shared material, coloured per toy when the scene starts.
    auto toy = Material::make("lit", Color::white());
    toy->setFloat("_Glossiness", 0.8f);
    const ItemLook looks[] = {{"Duck", Color::hex(0xFFD23F)},
                              {"Ball", Color::hex(0xFF4F7B)},
                              {"Jelly", Color::hex(0x52D17C)},
                              {"Can", Color::hex(0x3FA7FF)},
                              {"Block", Color::hex(0xB06BFF)}};
    auto& press = scene.createObject("HydraullicPress").add<HydraullicPress>();
    for (int i = 0; i < int(std::size(looks)); ++i) {
        press.Items.push_back(&addItem(scene, looks[i].name, i, toy, {0, anvilTop, 0}));
        press.color.push_back(looks[i].color);
    }
    press.Toy = toy;
    press.targetTransform = &head;
    press.increaseSpeed = 0.2f;
    // The length of the stroke: 3.25, which stops the head 0.15 above the anvil.
    press.Helper = -anvilTop - 0.15f;
    press.AS = &addSource(scene.createObject("Motor"), motorClip(engine), 0.8f, true);

    // The ball, 1.9 tall, meets the trigger when the head is at -1.25, after about 1.9 s, and
    // needs about 2.9 s more to vanish, just within the 5 s stroke.
    auto& squash = zone.add<scaleHandlin>();
    squash.HP = &press;
    // The head moves Helper x increaseSpeed per second; a toy about 2 tall keeps up with it.
    squash.ScaleDecrease = press.Helper * press.increaseSpeed * 0.02f / 1.9f;

    // The celebration: a burst of confetti and a word.
    auto& done = scene.createObject("Squashed");
    auto& confetti = done.add<ParticleSystem>();
    confetti.looping = false;
    confetti.playOnAwake = true;
    confetti.rateOverTime = 0;
    confetti.bursts = {{0, 80}};
    confetti.startLifetime = {0.8f, 1.4f};
    confetti.startSpeed = {4, 8};
    confetti.startSize = {0.15f, 0.3f};
    confetti.startColor = ColorRange::between(Color::hex(0xFFD23F), Color::hex(0xFF4F7B));
    confetti.gravityModifier = 1;
    confetti.shape.type = EmitShape::Hemisphere;
    confetti.shape.radius = 0.5f;
    confetti.maxParticles = 100;
    // Nearer the camera than the plate's front at z = -1.15, so the plate doesn't hide the burst.
    done.transform().setPosition({0, anvilTop + 0.3f, -1.7f});
    done.transform().setEulerAngles({-90, 0, 0});
    // Kept off until Restart, since activation is the cue for its single burst.
    done.setActive(false);
    press.HydraullicAnimator = &done;

    if (stage.canvas) {
        SceneObject& canvas = stage.canvas->object();
        ui::RectTransform* fill = nullptr;
        auto& track = gauge(canvas, "Progress", Color::hex(0xFF6B3D), fill);
        auto& slider = track.object().add<ui::Slider>();
        slider.fillRect = fill;
        // Only the press may move the bar; dragging it to the end would count as a finished press.
        slider.interactable = false;
        slider.minValue = 0;
        slider.maxValue = 1;
        press.slider = &slider;
        Ref<HydraullicPress> self = &press;
        press.Press = &holdButton(
            canvas, "Press", "Hold to press",
            [self] {
                if (HydraullicPress* p = self.get()) p->OnPointerDown();
            },
            [self] {
                if (HydraullicPress* p = self.get()) p->OnPointerUp();
            });
    }
}

void buildBrickMould(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = portrait(engine);
    kit::StageOptions o;
    o.clear = Color::hex(0xF2C9A0);
    o.cameraPosition = {0, 5.5f, tall ? -15.0f : -11.0f};
    o.cameraAngles = {22, 0, 0};
    o.keyAngles = {50, -30, 0};
    kit::Stage stage = kit::makeStage(scene, o);
    addBackdrop(scene, Color::hex(0xFFE2B8), Color::hex(0xD98C5F), 6, 60);

    const MaterialPtr wood = paintMaterial(engine, Color::hex(0xB97A45), 0.35f);
    kit::addPart(scene, nullptr, "Ground", content::roundedBox({12, 0.6f, 8}, 0.1f),
                 paintMaterial(engine, Color::hex(0xE8B27D), 0.2f), {0, -1.3f, 2});
    // The mould turns about its front edge; the clay brick sits in it.
    auto& mould = scene.createObject("Mould");
    // The frame's offset of 1.2 cancels this -1.2, so the mould stands centred on z = 0 yet turns
    // about the front edge of its 2.4 deep floor.
    mould.transform().setPosition({0, -0.6f, -1.2f});
    auto& frame = scene.createObject("Frame", &mould);
    frame.transform().setLocalPosition({0, 0, 1.2f});
    kit::addPart(scene, &frame, "Floor", content::roundedBox({3.8f, 0.2f, 2.4f}, 0.05f), wood, {0, 0, 0});
    for (float x : {-1.8f, 1.8f})
        kit::addPart(scene, &frame, "Side", content::roundedBox({0.2f, 0.9f, 2.4f}, 0.05f), wood,
                     {x, 0.45f, 0});
    kit::addPart(scene, &frame, "Back", content::roundedBox({3.8f, 0.9f, 0.2f}, 0.05f), wood,
                 {0, 0.45f, 1.1f});
    kit::addPart(scene, &frame, "Handle", content::cylinder(0.1f, 1.2f, 16), wood, {2.4f, 0.5f, 0},
                 {0, 0, 90});
    // Leaves 0.05 free beside each side wall and touches the back wall at z = 1.0. The front has
    // no wall, and that is the side the mould tips towards.
    kit::addPart(scene, &frame, "Clay", content::roundedBox({3.3f, 0.75f, 1.9f}, 0.12f),
                 paintMaterial(engine, Color::hex(0xC4512F), 0.3f), {0, 0.45f, 0.05f});

    auto& toy = scene.createObject("BrickMaker").add<BrickMaker>();
    toy.objectToRotate = &mould;
    toy.FillSound = &addSource(scene.createObject("FillSound"), motorClip(engine), 0.35f, true);
    // The clip is cached and shared with the press, so the pitch is changed on this source.
    toy.FillSound->pitch = 1.6f;

    if (stage.canvas) {
        SceneObject& canvas = stage.canvas->object();
        ui::RectTransform* fill = nullptr;
        gauge(canvas, "Gauge", Color::hex(0xC4512F), fill);
        fill->anchorMax = {1, 1};
        auto& img = *fill->object().get<ui::Image>();
        img.sprite = nullptr; // a plain bar: a sliced picture does not fill
        img.type = ui::Image::Type::Filled;
        img.fillMethod = ui::Image::FillMethod::Horizontal;
        // BrickMaker takes its starting progress from this image, so it must begin empty for the
        // mould to begin level.
        img.setFillAmount(0);
        toy.fillImage = &img;
        Ref<BrickMaker> self = &toy;
        holdButton(
            canvas, "Tip", "Hold to tip",
            [self] {
                if (BrickMaker* b = self.get()) b->OnButtonPress();
            },
            [self] {
                if (BrickMaker* b = self.get()) b->OnButtonRelease();
            });
    }
}

// Here y points up: the base spans 0.14 to 0.24 and the crown 0.74 to 0.84. Later shapes cover
// earlier ones, so the plate hides the rod's end.
Image pressIcon(int size) {
    return paint::iconTile(size, Color::hex(0xFFC94A), Color::hex(0xE0882A), [](paint::UnitCanvas& c) {
        c.rrect({0.16f, 0.14f}, {0.84f, 0.24f}, 0.03f, Color::hex(0x3B4352));
        c.rrect({0.2f, 0.74f}, {0.8f, 0.84f}, 0.03f, Color::hex(0x3B4352));
        for (float x : {0.22f, 0.78f})
            c.line({x, 0.24f}, {x, 0.74f}, 0.04f, Color::hex(0xDCE3EA));
        c.line({0.5f, 0.74f}, {0.5f, 0.5f}, 0.08f, Color::hex(0xDCE3EA));
        c.rrect({0.3f, 0.44f}, {0.7f, 0.52f}, 0.02f, Color::hex(0xF5F7FA));
        c.ellipse({0.5f, 0.3f}, {0.2f, 0.06f}, Color::hex(0xFF4F7B)); // a squashed ball
        c.ellipse({0.44f, 0.32f}, {0.06f, 0.015f}, Color(1, 1, 1, 0.6f));
    });
}

Image brickIcon(int size) {
    return paint::iconTile(size, Color::hex(0xF2B47E), Color::hex(0xB5552F), [](paint::UnitCanvas& c) {
        c.rrect({0.18f, 0.3f}, {0.82f, 0.62f}, 0.04f, Color::hex(0x8C5A30));
        c.rrect({0.24f, 0.36f}, {0.76f, 0.58f}, 0.03f, Color::hex(0xC4512F));
        c.line({0.26f, 0.47f}, {0.74f, 0.47f}, 0.012f, Color(1, 1, 1, 0.35f));
        // The gauge under the mould: a white track, then the clay colour over a little more than
        // half of it.
        c.rrect({0.3f, 0.12f}, {0.7f, 0.22f}, 0.03f, Color::hex(0xFFFFFF));
        c.rrect({0.31f, 0.13f}, {0.55f, 0.21f}, 0.025f, Color::hex(0xC4512F));
    });
}

} // namespace fb::spin
