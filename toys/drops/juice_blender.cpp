/*
 * Turns a held pointer into falling apples and then juice, and builds the kitchen scene and menu
 * icon around that. The frame handler polls the pointer and starts timed sequences for the gap
 * between apples, the jar's wobble and the blend; these overlap and talk through shared flags and
 * counters, not by waiting for one another. Apples come from a fixed pool, so whatever a blend
 * switches off on them has to be switched back on before the next round. The builder wires the
 * references and leaves the juice and fill bar inactive, because activating them is what starts
 * their rise.
 */
#include "toys/drops/juice_blender.h"

#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"
#include "toys/smash/smash_framing.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace fb::drops {

// The angle is a sine of the time enabled: with the defaults it swings 3 degrees either way at 14
// radians a second, a little over two swings a second. It overwrites the jar's whole local
// rotation, so no other rotation set on the jar survives while this runs.
void JugWobble::onFrame() {
    m_t += engine().time().deltaTime();
    transform().setLocalEulerAngles({0, 0, degrees * std::sin(m_t * speed)});
}

// Resetting the time makes the next wobble start from sin(0), upright, instead of jumping to where
// the last one broke off.
void JugWobble::onDisable() {
    m_t = 0;
    transform().setLocalEulerAngles({});
}

// Applies the starting height at once; otherwise a reused object could show for a moment at the
// full height its last rise ended with.
void Rise::onEnable() {
    m_t = 0;
    onFrame();
}

// Time stops at `seconds`, so the amount ends at exactly 1; halfway through a 1.5 s rise it is
// 0.5. The 0.02 floor keeps the scale from collapsing to zero height. `seconds` must be above
// zero, since amount() divides by it.
void Rise::onFrame() {
    m_t = std::min(seconds, m_t + engine().time().deltaTime());
    const float k = std::max(0.02f, amount());
    if (ui::Image* f = fill.get())
        f->setFillAmount(k);
    else
        transform().setLocalScale({1, k, 1});
}

// An apple touches walls, floor and other apples many times per drop; the flag lets the first
// contact through and is cleared when the pool activates the apple again.
void AppleThump::onContactBegin(const Contact&) {
    if (played) return;
    played = true;
    look::playRandom(engine(), sound.get());
}

// The pick has to begin before its camera is read. The button's collider starts disabled, so a ray
// finds nothing to press until the first apple's gate has run.
void JuiceBlender::onStart() {
    m_pick.begin(engine());
    cam = m_pick.camera();
    Rotate = false;
    if (BoxCollider* b = JuiceStartButton.get()) b->setEnabled(false);
    InstiatedApples.reserve(size_t(kApples));
    startSequence(intro());
    showHint();
}

// The wobble component starts out enabled, so the jar rocks for the scene's first second until
// this turns it off.
Task JuiceBlender::intro() {
    co_await wait(1.0f);
    setWobble(false);
}

// One switch shared by all the sequences: the latest call wins, whichever sequence made it.
void JuiceBlender::setWobble(bool on) {
    if (!JugAnimation.empty())
        if (JugWobble* w = JugAnimation.front().get()) w->setEnabled(on);
}

// A running blend outranks a full jar, which outranks the invitation to drop. The text is written
// only when the state changes; `m_hintShown` starts at -1, so the first call writes it.
void JuiceBlender::showHint() {
    const int state = m_blends > 0 ? 2 : NoMoreApples ? 1 : 0;
    if (state == m_hintShown) return;
    m_hintShown = state;
    if (ui::Text* t = Hint.get())
        t->text = state == 2 ? "Blending!" : state == 1 ? "Hold the button to blend" : "Hold to drop apples";
}

// One hold can both press the button and drop apples. The fifth apple raises the counter to 5, so
// the last test starts the jar's wobble in the same frame. With a 0.1 s gate after each apple, the
// fifth falls at least 0.4 s after the first.
void JuiceBlender::onFrame() {
    if (engine().input().pointerHeld()) {
        if (m_pick.under(engine(), mask)) startSequence(blend());
        if (!stop && AppleCounter <= kApples - 1 && Apples && Apples->size() > 0)
            if (const SceneObject* at = SpawnPoint.get()) {
                // The counter's limit equals the size of the pool built below, so `take` finds an
                // inactive apple and does not pull back one still in the jar.
                SceneObject& apple = Apples->take(at->transform().position(), Quat::identity());
                InstiatedApples.push_back(&apple);
                ++AppleCounter;
                startSequence(appleGate());
            }
        if (AppleCounter > kApples - 1 && !NoMoreApples) startSequence(jug());
    }
    // The step is per frame and not scaled by the frame time, so the turning speed follows the
    // frame rate.
    if (Rotate)
        if (SceneObject* b = blades.get()) b->transform().rotate({0, 100, 0});
    showHint();
}

// Closes the gate, then reopens it 0.1 s later. Enabling the button here means one apple is enough
// to allow a blend; repeating it for later apples changes nothing.
Task JuiceBlender::appleGate() {
    stop = true;
    co_await wait(0.1f);
    stop = false;
    if (BoxCollider* b = JuiceStartButton.get()) b->setEnabled(true);
}

// The flag is raised before the first wait because onFrame tests it to start this sequence once
// per round, however long the pointer stays down.
Task JuiceBlender::jug() {
    NoMoreApples = true;
    setWobble(true);
    co_await wait(1.0f);
    setWobble(false);
}

// Runs 4.5 s from start to end. Every held frame over the button adds another, so `m_blends`
// counts them: a press lasting three frames starts three, and the third to finish brings the count
// to 0 and resets the blender. Resetting earlier would let a sequence still running hide the next
// round's apples.
Task JuiceBlender::blend() {
    ++m_blends;
    // Tested before `Rotate` is set, so an overlapping blend does not start the motor sound over.
    if (!Rotate)
        if (AudioSource* m = MotorSound.get()) m->play();
    Rotate = true;
    setWobble(false);
    co_await wait(1.0f);
    if (SceneObject* j = jugjuice.get()) j->setActive(true);
    if (SceneObject* f = FillBar.get()) f->setActive(true);
    // With its collider off a falling apple would drop through the jar's floor; making the body
    // kinematic holds it where it is. Apples already hidden by an earlier overlapping blend are
    // skipped and give no splash.
    for (Ref<SceneObject>& r : InstiatedApples)
        if (SceneObject* a = r.get(); a && a->activeSelf()) {
            if (auto* c = a->get<SphereCollider>()) c->setEnabled(false);
            if (auto* rb = a->get<RigidBody>()) rb->isKinematic = true;
            if (ParticleSystem* ps = Splash.get()) {
                // One particle system serves all the apples: it is moved to each in turn and emits
                // there. Its particles live in world space, so the move does not drag along those
                // already out.
                ps->transform().setPosition(a->transform().position());
                ps->emit(10);
            }
        }
    // Matches the 1.5 s rise of the juice and the bar, so the apples vanish as the column reaches
    // its full height.
    co_await wait(1.5f);
    // The apples stay in the list after being hidden, because makeReady still has to restore their
    // colliders and bodies.
    for (Ref<SceneObject>& r : InstiatedApples)
        if (SceneObject* a = r.get()) a->setActive(false);
    co_await wait(1.0f);
    setWobble(true);
    Rotate = false;
    if (AudioSource* m = MotorSound.get()) m->stop();
    if (m_blends == 1)
        if (AudioSource* d = DoneSound.get()) d->play();
    co_await wait(1.0f);
    setWobble(false);
    if (--m_blends == 0) makeReady();
}

void JuiceBlender::makeReady() {
    // The juice is poured off and the jar waits for five more apples.
    for (Ref<SceneObject>& r : InstiatedApples)
        if (SceneObject* a = r.get()) {
            // Deactivated first, so that restoring the collider and the dynamic body cannot
            // disturb the scene. Without the restoring, the next drop would hand out apples that
            // hang in the air.
            a->setActive(false);
            if (auto* c = a->get<SphereCollider>()) c->setEnabled(true);
            if (auto* rb = a->get<RigidBody>()) rb->isKinematic = false;
        }
    // Emptying the list and clearing the counter and flag together reopens dropping; the button
    // stays dead until the next round's first apple.
    InstiatedApples.clear();
    AppleCounter = 0;
    NoMoreApples = false;
    if (SceneObject* j = jugjuice.get()) j->setActive(false);
    if (SceneObject* f = FillBar.get()) f->setActive(false);
    if (BoxCollider* b = JuiceStartButton.get()) b->setEnabled(false);
}

namespace {

// Heights the parts are stacked from: the counter's top is at -2.4, the 1.8 high base reaches
// -0.6, and the jar's floor sits just above at -0.55, putting its rim at 2.75.
constexpr float kCounterY = -2.4f, kJarBottom = -0.55f, kJarRadius = 1.3f, kJarHeight = 3.3f;

/// A motor's hum: a buzzing low tone and its harmonics over a little hiss,
/// a whole number of cycles long so it loops without a click.
ClipPtr motor() {
    const float sr = float(kAudioSampleRate);
    // One second of samples, so each whole-number frequency below (140 Hz, its multiples and the 7
    // Hz throb) ends on a full cycle. Changing one to a fraction would bring back a click at the
    // loop.
    std::vector<float> s(size_t(sr), 0.0f);
    Random rng(41);
    float hiss = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / sr;
        float v = 0;
        for (int h = 1; h <= 6; ++h)
            v += std::sin(6.2831853f * 140.0f * float(h) * t) / float(h);
        // Each sample moves 0.4 of the way towards a new random value, which dulls the white noise
        // into a soft hiss.
        hiss += 0.4f * (rng.range(-1.0f, 1.0f) - hiss);
        s[i] = 0.32f * v * (0.8f + 0.2f * std::sin(6.2831853f * 7.0f * t)) + 0.25f * hiss;
    }
    return AudioClip::make("motor", 1, std::move(s));
}

// Gives the sound the plain seed-to-clip signature that addBank takes.
ClipPtr thump(uint32_t seed) { return synth::thud(seed + 3); }

} // namespace

// Builds from back to front, then the toy and its references, the apple pool, the sounds and the
// UI. Portrait screens get a different camera fit and different places for the bar and hint.
void buildJuiceBlender(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = smash::portrait(engine);
    kit::Stage stage = smash::frontStage(scene, Color::hex(0xBDE7C4), Color::hex(0x9AB5A0), 3.0f);
    smash::fitCamera(scene, *stage.camera, tall ? 3.6f : 5.5f, 4.6f, {0, 0.6f, 0});
    auto lit = [&](uint32_t rgb, float gloss) {
        return content::litMaterial(engine, Color::hex(rgb), gloss);
    };

    // The counter and the wall tiles behind it.
    look::solid(scene, "Counter", {0, kCounterY - 3.0f, 0.5f}, {30, 6, 5}, lit(0xF5F0E6, 0.5f));
    kit::addPart(scene, nullptr, "CounterEdge", content::box({30, 0.25f, 0.1f}), lit(0x7FA7B5, 0.6f),
                 {0, kCounterY - 0.1f, -2.0f});
    const MeshPtr door = content::roundedBox({2.9f, 4.2f, 0.1f}, 0.1f), knob = content::sphere(0.1f, 12, 6);
    for (int i = -3; i <= 3; ++i) { // the cupboards under the counter
        const float x = 3.1f * float(i);
        kit::addPart(scene, nullptr, "Cupboard", door, lit(0xE3EFE5, 0.4f), {x, kCounterY - 2.75f, -2.03f});
        // Odd cupboards have the knob on the right and even ones on the left, so doors pair up:
        // the one at -3.1 has its knob at -2.0 and its neighbour at 0 has one at -1.1. Negative
        // odd numbers count too, as their remainder is -1, not zero.
        kit::addPart(scene, nullptr, "Knob", knob, lit(0xC9D1DC, 0.9f),
                     {x + (i % 2 ? 1.1f : -1.1f), kCounterY - 1.1f, -2.12f});
    }
    const MeshPtr tileLine = content::box({0.04f, 12, 0.02f});
    for (int i = -6; i <= 6; ++i)
        kit::addPart(scene, nullptr, "Tile", tileLine, lit(0xA8D5B0, 0.3f), {1.2f * float(i), 3.6f, 2.98f});

    // The blender's base with its start button.
    kit::addPart(scene, nullptr, "Base", content::roundedBox({3.2f, 1.8f, 2.6f}, 0.3f), lit(0x3D4A5C, 0.7f),
                 {0, kCounterY + 0.9f, 0});
    kit::addPart(scene, nullptr, "Collar", content::cylinder(1.45f, 0.25f, 32), lit(0xC9D1DC, 0.9f),
                 {0, kJarBottom - 0.1f, 0});
    auto& button = kit::addPart(scene, nullptr, "JuiceStartButton", content::cylinder(0.42f, 0.2f, 28),
                                lit(0xFF4F4F, 0.8f), {0, kCounterY + 0.9f, -1.32f}, {90, 0, 0});
    // Must agree with the toy's `mask`, which lets the pick ray pass the jar and apples and meet
    // just this button.
    button.setLayer(kStartButtonLayer);
    auto& bc = button.add<BoxCollider>();
    // In the button's own axes, where y is the thin one; the 90 degree turn points it at the
    // viewer. Slightly wider than the 0.84 disc.
    bc.size = {0.9f, 0.3f, 0.9f};

    // The jar: see-through glass, walls the apples rest against, the blades.
    auto& jar = scene.createObject("Jar");
    // The jar's origin is at its floor, so the wobble tips it about its base and the children's
    // heights count from there.
    jar.transform().setPosition({0, kJarBottom, 0});
    auto& wobble = jar.add<JugWobble>();
    auto& glass = kit::addPart(scene, &jar, "Glass", content::cylinder(kJarRadius, kJarHeight, 40, false),
                               content::litMaterial(engine, Color(0.85f, 0.95f, 1.0f, 0.22f), 1.0f),
                               {0, kJarHeight * 0.5f, 0});
    glass.get<MeshRenderer>()->castShadows = false;
    kit::addPart(scene, &jar, "Rim", content::torus(kJarRadius, 0.06f, 40, 8), lit(0xE8F4FF, 1.0f),
                 {0, kJarHeight, 0})
        .get<MeshRenderer>()
        ->castShadows = false;
    kit::addPart(scene, &jar, "Handle", content::roundedBox({0.3f, 2.2f, 0.4f}, 0.12f),
                 content::litMaterial(engine, Color(0.85f, 0.95f, 1.0f, 0.35f), 1.0f),
                 {kJarRadius + 0.35f, kJarHeight * 0.55f, 0});
    constexpr int kWalls = 12;
    // Twelve flat boxes, 30 degrees apart, stand in for the round glass. Each is offset along z
    // and swung into place by its object's turn about y.
    for (int i = 0; i < kWalls; ++i) {
        const float a = 360.0f * float(i) / float(kWalls);
        auto& w = scene.createObject("JarWall", &jar);
        w.transform().setLocalEulerAngles({0, a, 0});
        auto& c = w.add<BoxCollider>();
        // With a thickness of 0.1, this puts the inner face exactly at the jar's radius.
        c.center = {0, kJarHeight * 0.5f, kJarRadius + 0.05f};
        // The side of a twelve-sided ring around radius 1.3 is 2 * 1.3 * tan(15 degrees), about
        // 0.70; the extra 0.05 overlaps the neighbours so no gap opens at the corners.
        c.size = {2 * kJarRadius * std::tan(3.14159265f / float(kWalls)) + 0.05f, kJarHeight, 0.1f};
    }
    auto& floor = jar.add<BoxCollider>();
    // Places the floor's upper face at the jar's height zero.
    floor.center = {0, -0.1f, 0};
    floor.size = {2 * kJarRadius, 0.2f, 2 * kJarRadius};
    // The blades' hub sits a little off the middle: apples landing on it roll aside.
    auto& hub = scene.createObject("HubBump", &jar);
    // A child of the jar and not of the blades, so the bump stays still while they spin.
    hub.transform().setLocalPosition({0.12f, 0.25f, 0.06f});
    hub.add<SphereCollider>().radius = 0.22f;
    auto& blades = scene.createObject("Blades", &jar);
    blades.transform().setLocalPosition({0, 0.2f, 0});
    const MaterialPtr steel = lit(0xDDE3EA, 1.0f);
    kit::addPart(scene, &blades, "Hub", content::cylinder(0.15f, 0.25f, 16), steel);
    kit::addPart(scene, &blades, "BladeA", content::box({1.7f, 0.04f, 0.22f}), steel, {0, 0.08f, 0},
                 {0, 0, 12});
    kit::addPart(scene, &blades, "BladeB", content::box({0.22f, 0.04f, 1.7f}), steel, {0, 0.08f, 0},
                 {-12, 0, 0});

    // The juice: a column that rises in the jar.
    auto& juice = scene.createObject("JugJuice", &jar);
    juice.transform().setLocalPosition({0, 0.02f, 0});
    // The 2.6 tall column is raised by half its height above its parent's origin, so scaling the
    // parent in y grows it upwards from the floor: at 0.5 it reaches 1.3. The radius is 0.06 short
    // of the glass to stay inside it.
    kit::addPart(scene, &juice, "Juice", content::cylinder(kJarRadius - 0.06f, 2.6f, 40),
                 content::litMaterial(engine, Color(1.0f, 0.42f, 0.25f, 0.9f), 0.7f), {0, 1.3f, 0});
    juice.add<Rise>().seconds = 1.5f;
    juice.setActive(false);

    auto& toy = scene.createObject("JuiceBlender").add<JuiceBlender>();
    toy.blades = &blades;
    toy.jugjuice = &juice;
    toy.JuiceStartButton = &bc;
    toy.JugAnimation.push_back(&wobble);
    auto& spawn = scene.createObject("SpawnPoint");
    // 1.5 above the rim, at 4.25, so the apples fall in through the open top.
    spawn.transform().setPosition({0, kJarBottom + kJarHeight + 1.5f, 0});
    toy.SpawnPoint = &spawn;

    // The apples, one pool of five.
    auto& pools = scene.createObject("ApplePool").add<PoolSet>();
    // Sized before the toy takes a pointer to the pool; resizing later could move the pool and
    // leave that pointer dangling.
    pools.pools.resize(1);
    const Ref<AudioSource> thumpSound = look::addBank(scene.createObject("ThumpSound"), thump, 3, 0.8f);
    const MeshPtr appleMesh = content::sphere(0.45f, 28, 16), stalk = content::cylinder(0.04f, 0.3f, 8),
                  leafMesh = content::sphere(0.12f, 10, 6);
    const MaterialPtr red = lit(0xE53935, 0.75f), stem = lit(0x6D4C41, 0.3f), leaf = lit(0x43A047, 0.4f);
    for (int i = 0; i < JuiceBlender::kApples; ++i) {
        auto& apple = kit::addPart(scene, nullptr, "Apple", appleMesh, red);
        apple.transform().setLocalScale({1, 0.92f, 1});
        kit::addPart(scene, &apple, "Stem", stalk, stem, {0, 0.5f, 0}, {0, 0, 10});
        kit::addPart(scene, &apple, "Leaf", leafMesh, leaf, {0.14f, 0.55f, 0})
            .transform()
            .setLocalScale({1.4f, 0.3f, 0.7f});
        apple.add<SphereCollider>().radius = 0.45f;
        auto& rb = apple.add<RigidBody>();
        rb.mass = 0.2f;
        apple.add<AppleThump>().sound = thumpSound;
        // Added last, once the apple has all its parts and components; this also deactivates it
        // until it is dropped.
        pools.pools[0].add(apple);
    }
    toy.Apples = &pools.pools[0];

    toy.Splash =
        &look::addBurst(scene, "JuiceSplash", Color::hex(0xFF8A50), Color::hex(0xFFC24D), 0.3f, false);
    auto& motorSource = scene.createObject("MotorSound").add<AudioSource>();
    motorSource.clip = motor();
    motorSource.loop = true;
    // Silent until a blend plays it; then it loops until a blend stops it.
    motorSource.playOnAwake = false;
    motorSource.volume = 0.55f;
    toy.MotorSound = &motorSource;
    auto& done = scene.createObject("DoneSound").add<AudioSource>();
    done.clip = synth::chime(1046.5f, 2);
    done.playOnAwake = false;
    toy.DoneSound = &done;

    // The fill bar beside the blender and the hint along the top.
    SceneObject& canvas = stage.canvas->object();
    auto& bar = ui::createElement(canvas, "FillBar");
    // Anchored and pivoted at the middle of the canvas's right edge, so the negative x offset
    // moves it inwards.
    bar.anchorMin = bar.anchorMax = bar.pivot = {1, 0.5f};
    bar.sizeDelta = {90, 560};
    bar.anchoredPosition = {tall ? -40.0f : -220.0f, 0};
    auto& back = bar.object().add<ui::Image>();
    back.sprite = ui::roundedSprite(engine, 40);
    back.type = ui::Image::Type::Sliced;
    back.color = Color(1, 1, 1, 0.85f);
    auto& fillRt = ui::createElement(bar.object(), "Fill");
    fillRt.stretch({14, 14}, {14, 14});
    auto& fill = fillRt.object().add<ui::Image>();
    fill.color = Color::hex(0xFF7043);
    fill.type = ui::Image::Type::Filled;
    fill.fillMethod = ui::Image::FillMethod::Vertical;
    // Sits on the bar, the object that blend activates, but drives the fill image; with `fill` set
    // the bar's own scale is left alone. Its duration should stay equal to the juice's so both
    // finish together.
    auto& rise = bar.object().add<Rise>();
    rise.seconds = 1.5f;
    rise.fill = &fill;
    bar.object().setActive(false);
    toy.FillBar = &bar.object();

    ui::Text& ht =
        look::labelPill(canvas, "Hint", {0.5f, 1}, {0, tall ? -190.0f : -36.0f},
                        {tall ? 860.0f : 980.0f, 130}, Color(1, 1, 1, 0.85f), Color::hex(0x2E5E3E), 58);
    // The label is still empty here; the toy's onStart writes its first text.
    toy.Hint = &ht;
}

// Drawn in unit coordinates, so it suits any size. Later shapes cover earlier ones: the juice,
// apples and blade line go over the translucent jar.
Image juiceBlenderIcon(int size) {
    return paint::iconTile(size, Color::hex(0xFFCC80), Color::hex(0xE65100), [](paint::UnitCanvas& c) {
        c.rrect({0.28f, 0.1f}, {0.72f, 0.3f}, 0.05f, Color::hex(0x3D4A5C)); // base
        c.circle({0.5f, 0.2f}, 0.05f, Color::hex(0xFF4F4F));
        c.rrect({0.3f, 0.32f}, {0.7f, 0.82f}, 0.04f, Color(0.9f, 0.97f, 1.0f, 0.55f));  // jar
        c.rrect({0.33f, 0.34f}, {0.67f, 0.6f}, 0.03f, Color::hex(0xFF7043));            // juice
        c.rrect({0.7f, 0.45f}, {0.78f, 0.75f}, 0.03f, Color(0.9f, 0.97f, 1.0f, 0.55f)); // handle
        c.circle({0.44f, 0.68f}, 0.07f, Color::hex(0xE53935));
        c.circle({0.58f, 0.72f}, 0.065f, Color::hex(0xD32F2F));
        c.ellipse({0.6f, 0.82f}, {0.04f, 0.015f}, Color::hex(0x43A047));
        c.line({0.4f, 0.38f}, {0.6f, 0.42f}, 0.015f, Color::hex(0xDDE3EA));
    });
}

} // namespace fb::drops
