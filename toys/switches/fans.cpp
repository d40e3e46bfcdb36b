/*
 * Runs two fans from ON and OFF buttons that always act on both. FanRotationManager finds the
 * button under a held pointer, sets a flag on each rotor, swaps the button looks and tints them;
 * each FanRotation reads its flag every frame and eases its own speed and hum towards the matching
 * target. `stop`, from the press lock, gates both buttons. The manager works through refs, looks,
 * colours and materials that the builder fills in, and their order has to match the indices used
 * here.
 */
#include "toys/switches/fans.h"

#include "app/look.h"
#include "app/ui_handler.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/spin/spin_look.h"

namespace fb::switches {

using spin::paintMaterial;

// Silent each time the rotor is enabled; onFrame() raises the volume from there.
void FanRotation::onEnable() {
    if (AudioSource* s = audioSource.get()) s->volume = 0;
}

void FanRotation::onStart() {
    if (AudioSource* s = audioSource.get(); s && !s->isPlaying()) s->play(); // the hum loops from the start
}

void FanRotation::onFrame() {
    const float dt = engine().time().deltaTime();
    AudioSource* hum = audioSource.get();
    if (isAccelerating) {
        // smoothDamp keeps its rate of change in rotationSpeedVelocity between frames. Both
        // branches share it, so switching over halfway carries on from the present motion without
        // a jerk.
        currentRotationSpeed =
            smoothDamp(currentRotationSpeed, maxRotationSpeed, rotationSpeedVelocity, accelerationTime, dt);
        // Closes a share of the remaining gap each frame: at 0.02 s that is 0.3 * 0.02 = 0.006 of
        // it. The clamp keeps a very long frame from overshooting. The fade-out below uses 1.2,
        // four times as quick.
        if (hum) hum->volume += (targetVolume - hum->volume) * clamp01(lerpSpeed * dt);
    } else {
        currentRotationSpeed =
            smoothDamp(currentRotationSpeed, 0, rotationSpeedVelocity, decelerationTime, dt);
        if (hum) hum->volume += (0 - hum->volume) * clamp01(1.2f * dt);
    }
    transform().rotate(Vec3{0, 0, 1}, currentRotationSpeed * dt, Space::Self);
}

void FanRotationManager::onStart() {
    beginPicking();
    tint(2, 2);
}

// Each material is shared by that button on both fans, so one colour change lights the pair. The
// arguments are indices into ONOFFColors.
void FanRotationManager::tint(int offColor, int onColor) {
    if (ButtonsMeshRenderers[0]) ButtonsMeshRenderers[0]->color = ONOFFColors[size_t(offColor)];
    if (ButtonsMeshRenderers[1]) ButtonsMeshRenderers[1]->color = ONOFFColors[size_t(onColor)];
}

// Only sets the flags; speed and sound follow over the next frames in FanRotation::onFrame().
void FanRotationManager::run(bool on) {
    for (FanRotation* f : {FR.get(), FRB.get()})
        if (f) f->isAccelerating = on;
}

void FanRotationManager::looks(bool on) {
    // Lists that are too short and refs that are empty are skipped, so a missing look does no harm
    // to the others.
    auto set = [](std::vector<Ref<SceneObject>>& v, size_t i, bool active) {
        if (i < v.size())
            if (SceneObject* o = v[i].get()) o->setActive(active);
    };
    // The pressed button goes down; the other one comes up.
    std::vector<Ref<SceneObject>>& pressed = on ? ON : OFF;
    std::vector<Ref<SceneObject>>& other = on ? OFF : ON;
    std::vector<Ref<SceneObject>>& pressedB = on ? ONB : OFFB;
    std::vector<Ref<SceneObject>>& otherB = on ? OFFB : ONB;
    set(pressed, 0, false);
    set(pressed, 1, true);
    set(other, 0, true);
    set(pressedB, 0, false);
    set(pressedB, 1, true);
    set(otherB, 0, true);
}

void FanRotationManager::onFrame() {
    if (!engine().input().pointerHeld()) return; // held: a resting finger repeats every lock
    // Each accepted press starts StopPressing(kLock), and while `stop` is set neither button is
    // read. It is tested again for OFF because the ON branch may just have started the lock.
    if (!stop && m_pick.under(engine(), mask)) {
        run(true);
        looks(true);
        tint(2, 1);
        startSequence(StopPressing(kLock));
    }
    if (!stop && m_pick.under(engine(), mask2)) {
        run(false);
        looks(false);
        tint(0, 2);
        startSequence(StopPressing(kLock));
    }
}

// Stops the blades at once, where OFF lets them run down. The hum is not cut: with the flag off it
// fades in onFrame(). OFF is shown pressed but left unlit, as its tint is 2 and not 0.
void FanRotationManager::Reset() {
    if (app::UIHandler::isOnSound)
        if (app::UIHandler* bar = uih.get()) bar->playClick();
    for (FanRotation* f : {FR.get(), FRB.get()})
        if (f) {
            f->isAccelerating = false;
            f->currentRotationSpeed = 0;
            // A leftover rate would make smoothDamp set the stopped blades moving again.
            f->rotationSpeedVelocity = 0;
        }
    looks(false);
    tint(2, 2);
}

// ---------------------------------------------------------------- the scene

namespace {

// Paints a label centred on a 128 by 64 picture: text 60 wide starts at x = 34, and a height of 34
// from y = 15 leaves 15 on the far side too. Each call makes a new texture and material.
MaterialPtr letters(Engine& engine, const char* text, Color ink) {
    Image img(128, 64);
    const float h = 34, w = paint::textWidth(text, h);
    paint::text(img, text, {(128 - w) * 0.5f, 15}, h, ink, 0.18f);
    auto m = Material::make("sprite", Color::white());
    m->mainTexture = paint::makeTexture(std::move(img), text, TextureFilter::Linear);
    m->lit = false;
    (void)engine;
    return m;
}

// Plain pointers to objects the scene owns, used only while building; the manager keeps them as
// refs.
struct FanParts {
    FanRotation* rotor;
    SceneObject *onUp, *onDown, *offUp, *offDown;
};

FanParts addFan(Scene& scene, const char* name, Vec3 at, const MaterialPtr& offMat, const MaterialPtr& onMat,
                Color body, const ClipPtr& hum) {
    Engine& engine = scene.engine();
    auto& fan = scene.createObject(name);
    fan.transform().setPosition(at);
    const MaterialPtr shell = paintMaterial(engine, body, 0.8f);
    const MaterialPtr chrome = paintMaterial(engine, Color::hex(0xE4E8EE), 0.95f);
    kit::addPart(scene, &fan, "Base", content::roundedBox({2.6f, 0.45f, 1.4f}, 0.18f), shell, {0, -2.2f, 0});
    kit::addPart(scene, &fan, "Stand", content::cylinder(0.14f, 2.0f, 16), chrome, {0, -1.2f, 0.45f});
    kit::addPart(scene, &fan, "Motor", content::sphere(0.42f, 24, 12), shell, {0, 0, 0.35f});
    kit::addPart(scene, &fan, "Guard", content::torus(1.45f, 0.05f, 64, 10), chrome, {0, 0, -0.05f},
                 {90, 0, 0});
    kit::addPart(scene, &fan, "GuardBack", content::torus(1.45f, 0.05f, 64, 10), chrome, {0, 0, 0.2f},
                 {90, 0, 0});
    for (int i = 0; i < 8; ++i) { // the guard's spokes
        // The same angle places the spoke and tilts it, so each lies along its own radius. With
        // its middle at 0.72 and a length of 1.45, it runs from the centre to the guard's ring.
        const Vec2 d = paint::rotated({0, 0.72f}, 22.5f + 45.0f * float(i));
        kit::addPart(scene, &fan, "Spoke", content::cylinder(0.025f, 1.45f, 8), chrome, {d.x, d.y, -0.05f},
                     {0, 0, 22.5f + 45.0f * float(i)});
    }

    // A separate child for the blades and hub, so that turning it leaves the guard, motor and
    // stand still.
    auto& rotor = scene.createObject("Rotor", &fan);
    rotor.transform().setLocalPosition({0, 0, 0.05f});
    const MaterialPtr blade = paintMaterial(engine, paint::lighter(body, 0.45f).withAlpha(1), 0.7f);
    for (int i = 0; i < 4; ++i) {
        auto& b = kit::addPart(scene, &rotor, "Blade", content::sphere(0.5f, 24, 12), blade, {},
                               {0, 25, 90.0f * float(i)});
        // A sphere flattened into a blade: half of 1.4 is 0.7, and with its middle 0.72 out it
        // reaches 1.42 at most, inside the guard's 1.45.
        b.transform().setLocalScale({0.8f, 1.4f, 0.12f});
        const Vec2 d = paint::rotated({0, 0.72f}, 90.0f * float(i));
        b.transform().setLocalPosition({d.x, d.y, 0});
    }
    kit::addPart(scene, &rotor, "Hub", content::cylinder(0.25f, 0.3f, 24), chrome, {0, 0, -0.05f},
                 {90, 0, 0});
    auto& r = rotor.add<FanRotation>();
    // The source starts silent and does not play on awake; FanRotation::onStart() sets the loop
    // going.
    r.audioSource = &spin::addSource(rotor, hum, 0, true);

    FanParts parts{&r, nullptr, nullptr, nullptr, nullptr};
    // The buttons on the base: a tall (raised) and a short (pressed) look each.
    auto button = [&](const char* bname, int layer, float x, const MaterialPtr& mat, const char* label,
                      SceneObject*& up, SceneObject*& down) {
        auto& b = scene.createObject(bname, &fan);
        // Layer and collider sit on the button itself and not on its looks, so it can be picked
        // whichever look is showing. The layer decides whether mask or mask2 finds it.
        b.setLayer(layer);
        b.transform().setLocalPosition({x, -1.95f, -0.2f});
        b.add<BoxCollider>().size = {0.8f, 0.5f, 0.8f};
        up = &kit::addPart(scene, &b, "Raised", content::cylinder(0.34f, 0.34f, 32), mat, {0, 0.1f, 0});
        down = &kit::addPart(scene, &b, "Pressed", content::cylinder(0.3f, 0.12f, 32), mat, {0, 0.0f, 0});
        down->setActive(false);
        // The label ends up at z = -0.2 - 0.52 = -0.72, just in front of the base's front face at
        // -0.7, and at y = -1.95 - 0.25 = -2.2, the middle of the base.
        auto& l = kit::addPart(scene, &b, "Label", content::quad(0.7f, 0.35f),
                               letters(engine, label, Color::white()), {0, -0.25f, -0.52f});
        l.get<MeshRenderer>()->castShadows = false;
    };
    button("OnButton", kOnLayer, -0.55f, onMat, "ON", parts.onUp, parts.onDown);
    button("OffButton", kOffLayer, 0.55f, offMat, "OFF", parts.offUp, parts.offDown);
    return parts;
}

} // namespace

void buildFans(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = spin::portrait(engine);
    kit::Stage stage = spin::frontStage(scene, Color::hex(0x9ED8F0), tall ? 18.0f : 12.0f);
    spin::addBackdrop(scene, Color::hex(0xE7F7FF), Color::hex(0x7CC4E8));

    // Made here and not with paintMaterial(), whose materials are shared by colour: the manager
    // recolours these two, and that would show on other objects using the same one.
    auto offMat = Material::make("lit", Color::white());
    auto onMat = Material::make("lit", Color::white());
    for (auto& m : {offMat, onMat})
        m->setFloat("_Glossiness", 0.8f);
    const ClipPtr hum = spin::humClip(engine);
    // One above the other on an upright screen, side by side on a wide one.
    const Vec3 a = tall ? Vec3{0, 3.5f, 0} : Vec3{-3.2f, 0.4f, 0};
    const Vec3 b = tall ? Vec3{0, -2.2f, 0} : Vec3{3.2f, 0.4f, 0};
    FanParts f1 = addFan(scene, "Fan", a, offMat, onMat, Color::hex(0x3FA7FF), hum);
    FanParts f2 = addFan(scene, "FanB", b, offMat, onMat, Color::hex(0xFF7A9C), hum);

    auto& toy = scene.createObject("FanRotationManager").add<FanRotationManager>();
    toy.FR = f1.rotor;
    toy.FRB = f2.rotor;
    // Raised look first, pressed look second, as looks() expects in all four lists.
    toy.ON = {f1.onUp, f1.onDown};
    toy.OFF = {f1.offUp, f1.offDown};
    toy.ONB = {f2.onUp, f2.onDown};
    toy.OFFB = {f2.offUp, f2.offDown};
    // Red, green and grey, in the order of the indices passed to tint().
    toy.ONOFFColors = {Color::hex(0xFF4D5E), Color::hex(0x2EE07A), Color::hex(0x9AA3B0)};
    toy.ButtonsMeshRenderers = {offMat, onMat};
    toy.ClickButton = spin::addClickSound(scene.createObject("ClickSound"));
    toy.uih = stage.bar;

    if (stage.canvas) {
        auto& reset = app::look::button(stage.canvas->object(), "Reset", "Reset", app::look::kOrange, 52);
        auto& rt = *reset.object().get<ui::RectTransform>();
        rt.anchorMin = rt.anchorMax = {0.5f, 0};
        rt.sizeDelta = {300, 120};
        rt.anchoredPosition = {0, 110};
        // The callback holds a ref and checks it, so a tap after the toy has gone does nothing.
        Ref<FanRotationManager> self = &toy;
        reset.onClick.subscribe(&reset, [self] {
            if (FanRotationManager* m = self.get()) m->Reset();
        });
    }
}

Image fansIcon(int size) {
    return paint::iconTile(size, Color::hex(0x8FE3FF), Color::hex(0x2E9BD6), [](paint::UnitCanvas& c) {
        const Vec2 o{0.5f, 0.56f};
        c.rrect({0.3f, 0.1f}, {0.7f, 0.18f}, 0.03f, Color::white());
        c.line({0.5f, 0.18f}, {0.5f, 0.45f}, 0.04f, Color::hex(0xDDE3EA));
        c.ring(o, 0.28f, 0.025f, Color::white());
        // Each blade is two overlapping shapes, 0.14 and 0.196 from the hub; the outer one ends at
        // 0.256, within the ring's 0.28. The hub is drawn afterwards to cover their inner ends.
        for (int i = 0; i < 4; ++i) {
            const Vec2 d = paint::rotated({0, 0.14f}, 90.0f * float(i) + 20.0f);
            c.ellipse(o + d, {0.07f, 0.07f}, Color::hex(0xFF7A9C));
            c.circle(o + d * 1.4f, 0.06f, Color::hex(0xFF7A9C));
        }
        c.circle(o, 0.06f, Color::hex(0xF5F5F5));
        c.arc(o, 0.36f, 30, 70, 0.02f, Color(1, 1, 1, 0.7f));
    });
}

} // namespace fb::switches
