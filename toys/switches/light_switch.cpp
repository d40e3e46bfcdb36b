/*
 * Turns taps into light changes for two toys and builds the scenes they run in. On a frame with a
 * press, a toy casts its pick against a layer mask; a hit changes the state, shows or hides scene
 * objects to match, and starts the lock sequence, which raises `stop` against further hits. The
 * builders keep the other half of the bargain: they put colliders on the layers the masks name,
 * wire the toy's refs, and leave the objects shown or hidden to agree with the toy's starting
 * `isOn`.
 */
#include "toys/switches/light_switch.h"

#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "toys/spin/spin_look.h"

namespace fb::switches {

using spin::addGlow;
using spin::flatMaterial;
using spin::paintMaterial;

namespace {

void setActive(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* obj = o.get()) obj->setActive(on);
}

} // namespace

void SwitchTab::onStart() { beginPicking(); }

void SwitchTab::onFrame() {
    if (!engine().input().pointerDown()) return;
    if (!m_pick.under(engine(), mask) || stop) return;
    // Each part is set from the new `isOn` instead of being flipped by itself, so the parts stay
    // in step. The first tap gives true: Light and LightButton show, LightBlack hides, and the
    // lever goes to 12 degrees.
    isOn = !isOn;
    setActive(Light, isOn);
    setActive(LightButton, isOn);
    setActive(LightBlack, !isOn);
    // The sequence runs as far as its wait and then returns, so `stop` is already up and the lever
    // below still turns in this frame.
    startSequence(StopPressing(kLock));
    if (SceneObject* lever = Switch.get())
        lever->transform().setLocalEulerAngles({0, 0, isOn ? kOnAngle : 0});
}

void LampSwitch::onStart() {
    beginPicking();
    engine().screen().shadowDistance = 30;
}

// Callers pass exactly one true, so the old tint goes out without a record of which it was. Light
// is a separate object and is left alone here. Tapping the colour already showing changes nothing
// on screen but still clicks and locks.
void LampSwitch::colour(bool red, bool yellow, bool blue) {
    setActive(RedLight, red);
    setActive(YellowLight, yellow);
    setActive(BlueLight, blue);
    startSequence(StopPressing(kLock));
}

void LampSwitch::onFrame() {
    if (!engine().input().pointerDown()) return;
    // One ray, tested against each mask in turn while the lock is open: at
    // most one action per tap, the switch first.
    if (!stop && m_pick.under(engine(), OnOff)) {
        isOn = !isOn;
        setActive(Light, isOn);
        setActive(SwitchOn, isOn);
        setActive(SwitchOff, !isOn);
        startSequence(StopPressing(kLock));
    }
    if (!stop && m_pick.under(engine(), Blue)) colour(false, false, true);
    if (!stop && m_pick.under(engine(), Yellow)) colour(false, true, false);
    if (!stop && m_pick.under(engine(), Red)) colour(true, false, false);
}

// ---------------------------------------------------------------- scenes

namespace {

// `at` is local to `parent`. The builders leave these parents where they were created and place
// the parts under them, so the light is shown and hidden together with its bulb or wash.
Light& pointLight(Scene& scene, SceneObject* parent, const char* name, Color color, float intensity,
                  float range, Vec3 at) {
    auto& o = scene.createObject(name, parent);
    o.transform().setLocalPosition(at);
    auto& l = o.add<Light>();
    l.type = LightType::Point;
    l.color = color;
    l.intensity = intensity;
    l.range = range;
    return l;
}

} // namespace

void buildLightSwitch(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = spin::portrait(engine);
    kit::Stage stage = spin::frontStage(scene, Color::hex(0x2A2233), tall ? 12.0f : 9.0f);
    spin::addBackdrop(scene, Color::hex(0xFFF0D2), Color::hex(0xE2A977));

    // The room's light: the ceiling bulb, its glow and the key light.
    auto& light = scene.createObject("Light");
    // As a child of Light, the stage's key light goes out with the bulb; left where it was, it
    // would keep the room lit with the switch off.
    stage.light->transform().setParent(&light.transform());
    const float top = tall ? 4.6f : 3.0f;
    kit::addPart(scene, nullptr, "Cord", content::cylinder(0.03f, 3, 12),
                 paintMaterial(engine, Color::hex(0x3A3340)), {0, top + 1.6f, 0.5f});
    kit::addPart(scene, nullptr, "Shade", content::cone(0.75f, 0.6f, 40, false),
                 paintMaterial(engine, Color::hex(0x2F6F73), 0.7f), {0, top - 0.1f, 0.5f}, {180, 0, 0});
    kit::addPart(scene, &light, "Bulb", content::sphere(0.28f, 24, 12),
                 flatMaterial(engine, Color::hex(0xFFF6C8)), {0, top - 0.25f, 0.5f});
    addGlow(scene, &light, "Glow", Color::hex(0xFFC86A).withAlpha(0.9f), 4.5f, {0, top - 0.25f, 0.2f});
    pointLight(scene, &light, "Lamp Light", Color::hex(0xFFE0A8), 1.4f, 14, {0, top - 0.6f, -1.5f});

    // The plate and its rocker lever (turned so the lever rocks about its z axis).
    const Vec3 plateAt{0, tall ? -0.8f : -0.6f, 0};
    kit::addPart(scene, nullptr, "Plate", content::roundedBox({1.8f, 2.8f, 0.16f}, 0.12f),
                 paintMaterial(engine, Color::hex(0xFAF7F2), 0.8f), plateAt + Vec3{0, 0, 0.05f});
    for (float y : {1.1f, -1.1f})
        kit::addPart(scene, nullptr, "Screw", content::cylinder(0.07f, 0.05f, 16),
                     paintMaterial(engine, Color::hex(0xB8BCC6), 0.9f), plateAt + Vec3{0, y, -0.05f},
                     {90, 0, 0});
    // The quarter turn about y lives on the pivot, so the lever's own z axis lies across the plate
    // and a plain z angle rocks it. Local z is therefore the width on screen (0.8) and local x the
    // depth (0.42).
    auto& pivot = scene.createObject("Rocker");
    pivot.transform().setPosition(plateAt + Vec3{0, 0, -0.08f});
    pivot.transform().setEulerAngles({0, 90, 0});
    auto& lever = kit::addPart(scene, &pivot, "Switch", content::roundedBox({0.42f, 1.35f, 0.8f}, 0.12f),
                               paintMaterial(engine, Color::hex(0xFFFFFF), 0.85f), {});
    // The pick finds the lever by this layer: the toy's mask is 1 << 8 = 256.
    lever.setLayer(kSwitchLayer);
    lever.add<BoxCollider>().size = {0.42f, 1.35f, 0.8f};
    // The lit and the dark look: a dot at the top of the lever, and the room dimmed.
    auto& lit = kit::addPart(scene, &lever, "LightButton", content::sphere(0.09f, 16, 8),
                             flatMaterial(engine, Color::hex(0xFF8A2A)), {0.2f, 0.45f, 0});
    addGlow(scene, &lit, "DotGlow", Color::hex(0xFF8A2A), 0.6f, {0, 0, 0});
    lit.setActive(false);
    auto& dark = kit::addPart(scene, &lever, "LightBlack", content::sphere(0.09f, 16, 8),
                              paintMaterial(engine, Color::hex(0x5A4E4E), 0.5f), {0.2f, 0.45f, 0});
    auto& dim = kit::addPart(scene, &dark, "Dim", content::quad(60, 60),
                             flatMaterial(engine, Color(0.04f, 0.03f, 0.1f, 0.78f)), {});
    // The quad inherits the lever's turned frame, so its pose is set in world terms after
    // parenting, behind the plate and unturned. The pose holds because the quad shows only while
    // the switch is off, when the lever is at 0.
    dim.transform().setPosition({0, 0, 3.5f});
    dim.transform().setRotation(Quat::identity());
    dim.get<MeshRenderer>()->castShadows = false;
    // Agrees with `isOn` = false: light and lit dot hidden, dark dot and dim quad left showing.
    light.setActive(false);

    auto& toy = scene.createObject("SwitchTab").add<SwitchTab>();
    toy.Switch = &lever;
    toy.Light = &light;
    toy.LightButton = &lit;
    toy.LightBlack = &dark;
    toy.PlaySwitchButton = spin::addClickSound(scene.createObject("SwitchSound"));
}

void buildLamp(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = spin::portrait(engine);
    kit::Stage stage = spin::frontStage(scene, Color::hex(0x201B2E), tall ? 13.0f : 9.5f);
    // The key light is lowered but not put under Light, so a faint light remains when the lamp is
    // off.
    stage.light->intensity = 0.35f;
    spin::addBackdrop(scene, Color::hex(0x5B4C7A), Color::hex(0x1C1730));

    // The lamp: a round foot, an arm and a shade.
    const Vec3 foot{0, tall ? -2.6f : -1.9f, 0};
    const MaterialPtr body = paintMaterial(engine, Color::hex(0xF5F1EA), 0.85f);
    kit::addPart(scene, nullptr, "Foot", content::cylinder(1.6f, 0.35f, 48), body, foot, {-12, 0, 0});
    kit::addPart(scene, nullptr, "Arm", content::cylinder(0.1f, 3.2f, 16),
                 paintMaterial(engine, Color::hex(0xC9CED8), 0.9f), foot + Vec3{-0.6f, 1.7f, 0.2f},
                 {0, 0, -14});
    kit::addPart(scene, nullptr, "Shade", content::cone(1.3f, 1.3f, 48, false),
                 paintMaterial(engine, Color::hex(0x3FB8AF), 0.7f), foot + Vec3{-1.1f, 3.6f, 0.2f},
                 {180, 0, -20});

    const Vec3 bulbAt = foot + Vec3{-1.3f, 3.1f, 0.1f};
    auto& light = scene.createObject("Light");
    kit::addPart(scene, &light, "Bulb", content::sphere(0.34f, 24, 12),
                 flatMaterial(engine, Color::hex(0xFFF8E0)), bulbAt);
    addGlow(scene, &light, "Glow", Color::hex(0xFFF1C8).withAlpha(0.8f), 3.0f,
            bulbAt + Vec3{0, -0.2f, -0.4f});
    pointLight(scene, &light, "Lamp Light", Color::hex(0xFFF1D6), 1.1f, 9, bulbAt + Vec3{0, -0.8f, -1.2f});

    struct Tint {
        const char* name;
        Color color;
    };
    // The order red, yellow, blue is shared by index with tintObjects, layers and buttonNames
    // below; changing one alone would pair a button with another colour's light.
    const Tint tints[] = {{"RedLight", Color::hex(0xFF3B5C)},
                          {"YellowLight", Color::hex(0xFFC629)},
                          {"BlueLight", Color::hex(0x3D8BFF)}};
    SceneObject* tintObjects[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto& t = scene.createObject(tints[i].name);
        addGlow(scene, &t, "Wash", tints[i].color.withAlpha(0.55f), 9, {bulbAt.x, bulbAt.y - 1.4f, 3.4f});
        pointLight(scene, &t, "Tint", tints[i].color, 1.2f, 10, bulbAt + Vec3{0, -1.2f, -1.6f});
        t.setActive(i == 1);
        tintObjects[i] = &t;
    }

    // The switch and the colour buttons stand on the foot.
    auto& sw = scene.createObject("Switch");
    sw.setLayer(kSwitchLayer);
    sw.transform().setPosition(foot + Vec3{0.9f, 0.35f, -0.5f});
    sw.add<BoxCollider>().size = {0.8f, 0.5f, 0.6f};
    // Both looks have their underside at the same height, -0.05 - 0.11 = 0.03 - 0.19 = -0.16,
    // while their tops are at 0.06 and 0.22, so the swap looks like a button going down or up.
    auto& on = kit::addPart(scene, &sw, "SwitchOn", content::roundedBox({0.6f, 0.22f, 0.45f}, 0.08f),
                            paintMaterial(engine, Color::hex(0x2ECC71), 0.8f), {0, -0.05f, 0});
    auto& off = kit::addPart(scene, &sw, "SwitchOff", content::roundedBox({0.6f, 0.38f, 0.45f}, 0.08f),
                             paintMaterial(engine, Color::hex(0xE84855), 0.8f), {0, 0.03f, 0});
    off.setActive(false);
    const int layers[3] = {kRedLayer, kYellowLayer, kBlueLayer};
    const char* buttonNames[3] = {"RedButton", "YellowButton", "BlueButton"};
    for (int i = 0; i < 3; ++i) {
        // The x positions come to -1.25, -0.63 and -0.01. With colliders 0.55 wide that leaves
        // gaps of 0.07, and the switch's collider starts at 0.5, so the targets do not overlap.
        auto& b = kit::addPart(scene, nullptr, buttonNames[i], content::cylinder(0.26f, 0.22f, 32),
                               paintMaterial(engine, tints[i].color, 0.85f),
                               foot + Vec3{-0.9f + 0.62f * float(i) - 0.35f, 0.32f, -0.85f});
        b.setLayer(layers[i]);
        b.add<BoxCollider>().size = {0.55f, 0.4f, 0.55f};
    }

    auto& toy = scene.createObject("LampSwitch").add<LampSwitch>();
    toy.Light = &light;
    toy.RedLight = tintObjects[0];
    toy.YellowLight = tintObjects[1];
    toy.BlueLight = tintObjects[2];
    toy.SwitchOn = &on;
    toy.SwitchOff = &off;
    toy.PlaySwitchButton = spin::addClickSound(scene.createObject("SwitchSound"));
}

Image lightSwitchIcon(int size) {
    return paint::iconTile(size, Color::hex(0x62727B), Color::hex(0x37474F), [](paint::UnitCanvas& c) {
        // Coordinates run from 0 to 1 with y upwards, and later shapes cover earlier ones: the
        // shadow is the same pill set 0.03 lower. Radius 0.15 is half the pill's height, which
        // makes its ends round.
        c.rrect({0.14f, 0.33f}, {0.86f, 0.63f}, 0.15f, Color(0, 0, 0, 0.25f));
        c.rrect({0.14f, 0.36f}, {0.86f, 0.66f}, 0.15f,
                paint::Brush::linear({0, 0.66f}, {0, 0.36f}, Color::hex(0x7CF29A), Color::hex(0x22B84C)));
        c.line({0.3f, 0.45f}, {0.3f, 0.57f}, 0.035f, Color(1, 1, 1, 0.9f));
        const Vec2 k{0.7f, 0.51f};
        c.circle(k + Vec2{0, -0.02f}, 0.13f, Color(0, 0, 0, 0.25f));
        c.circle(k, 0.13f,
                 paint::Brush::linear(k + Vec2{0, 0.13f}, k - Vec2{0, 0.13f}, Color::white(),
                                      Color::hex(0xDDE3EA)));
    });
}

Image lampIcon(int size) {
    return paint::iconTile(size, Color::hex(0x6B5BA8), Color::hex(0x2E2556), [](paint::UnitCanvas& c) {
        // The glow goes down first, fading to clear at its rim. The bulb comes after the shade
        // because it spans 0.49 to 0.61 and has to show over the shade's lower edge at 0.58.
        c.circle({0.45f, 0.55f}, 0.3f,
                 paint::Brush::radial({0.45f, 0.55f}, 0.3f, Color(1, 0.85f, 0.3f, 0.7f),
                                      Color(1, 0.85f, 0.3f, 0)));
        c.poly({{0.3f, 0.78f}, {0.62f, 0.78f}, {0.72f, 0.58f}, {0.2f, 0.58f}}, Color::hex(0x3FB8AF));
        c.circle({0.46f, 0.55f}, 0.06f, Color::hex(0xFFF6C8));
        c.line({0.47f, 0.55f}, {0.5f, 0.22f}, 0.035f, Color::hex(0xDDE3EA));
        c.ellipse({0.5f, 0.2f}, {0.22f, 0.06f}, Color::white());
        // The same colours in the same order as the tints in buildLamp, so a change there needs
        // one here.
        const Color dots[3] = {Color::hex(0xFF3B5C), Color::hex(0xFFC629), Color::hex(0x3D8BFF)};
        for (int i = 0; i < 3; ++i)
            c.circle({0.66f + 0.09f * float(i), 0.34f}, 0.035f, dots[i]);
    });
}

} // namespace fb::switches
