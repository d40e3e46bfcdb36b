/*
 * Plays a drum kit by pointer: a press on a piece sounds it, throws sparks, buzzes and makes it
 * jump. DrumSet finds the piece under the pointer by layer and hands over to the PlayDrumMusic on
 * that same object, which plays the clip and runs the short jump. Each piece therefore keeps its
 * collider, layer and PlayDrumMusic on one root object, while what is seen hangs under a child
 * called Look that can be scaled freely. buildDrums lays out the kit for a wide or an upright
 * screen.
 */
#include "toys/music/drums.h"

#include "app/ui_handler.h"
#include "engine/audio/audio_source.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/pictures.h"
#include "engine/core/engine.h"
#include "engine/facilities/haptics.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"
#include "toys/music/music_look.h"

namespace fb::music {

void DrumSet::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
    engine().screen().shadowDistance = 80;
}

void DrumSet::onFrame() {
    if (!engine().input().pointerDown()) return;
    // Drums and cymbals are looked up separately, each with its own sparks. Where a cymbal
    // overlaps a drum on the screen, one press can therefore sound both.
    hit(mask, m1.get());
    hit(mask2, m2.get());
}

void DrumSet::hit(uint32_t layers, ParticleSystem* sparks) {
    SceneObject* part = m_pick.under(engine(), layers);
    if (!part) return;
    // The component is looked for on the object the pick returns and not on its parents, so it has
    // to sit beside the collider.
    if (auto* piece = part->get<PlayDrumMusic>()) piece->PlayMusic();
    // The sparks come from the piece's origin, not from the point that was pressed.
    if (sparks) burst(*sparks, part->transform().position());
    if (app::UIHandler::isOnVibrate) Haptics::of(engine()).pop();
}

void PlayDrumMusic::PlayMusic() {
    // The setting mutes only the clip; the piece still jumps with the sound off.
    if (app::UIHandler::isOnSound)
        if (AudioSource* s = Music.get()) s->play();
    // A second jump during the first would take the stretched scale as its rest: a height of 1.3
    // would become 1.69, and the piece could end up stuck at the wrong size. A quick second hit
    // still plays the sound.
    if (!m_jumping) startSequence(jump());
}

Task PlayDrumMusic::jump() {
    SceneObject* look = Look.get();
    // Leaves before m_jumping is set, so a piece without a Look does not stay marked as jumping.
    if (!look) co_return;
    m_jumping = true;
    Transform& t = look->transform();
    // The rest scale is read at each jump, so the piece returns to whatever size it had. Only Look
    // is scaled; the collider on the parent keeps its size throughout.
    m_rest = t.localScale();
    t.setLocalScale({m_rest.x * 0.93f, m_rest.y * 1.3f, m_rest.z * 0.93f});
    co_await wait(0.06f);
    t.setLocalScale(m_rest);
    m_jumping = false;
}

namespace {

// A coated drum head: warm white, a little darker towards the hoop, with the
// worn spot where the sticks land.
MaterialPtr headMaterial(Engine& engine) {
    // The drums share this one material through its key, so a change to it shows on all of their
    // heads.
    return engine.resources().getOrMake<Material>("music/drumhead", [] {
        Image img(256, 256);
        paint::radialGradient(img, {128, 128}, 128, Color::hex(0xF3EBDC), Color::hex(0xC9BBA2));
        paint::UnitCanvas c{img, 256};
        c.circle({0.5f, 0.5f}, 0.16f, Color::hex(0xD9CDB6).withAlpha(0.8f));
        c.ring({0.5f, 0.5f}, 0.44f, 0.02f, Color::hex(0xB8A88C));
        auto m = Material::make("lit", Color::white());
        m->mainTexture = paint::makeTexture(std::move(img), "music/drumhead");
        m->setFloat("_Glossiness", 0.25f);
        return m;
    });
}

struct Piece {
    const char* name;
    Vec3 at;      // centre on a wide screen
    Vec3 upright; // centre on an upright screen (the kit in three rows)
    float radius; // of the head
    // Used by drum() alone; cymbal() has its own fixed colours, and the cymbal entries leave this
    // empty.
    Color shell;
    ClipPtr sound;
};

SceneObject& drum(Scene& scene, SceneObject& parent, const Piece& p) {
    Engine& engine = scene.engine();
    auto& o = scene.createObject(p.name, &parent);
    o.setLayer(kDrumLayer);
    // The layout is chosen once, while the scene is built; a screen turned later does not move the
    // pieces.
    o.transform().setLocalPosition(portrait(engine) ? p.upright : p.at);
    const float depth = 0.7f;
    auto& look = scene.createObject("Look", &o);
    auto& shell = scene.createObject("Shell", &look);
    // Lowering the shell by half its depth puts its top at the object's origin. The head, rim and
    // sparks are all placed from that height.
    shell.transform().setLocalPosition({0, -depth * 0.5f, 0});
    auto& sr = shell.add<MeshRenderer>();
    sr.mesh = content::cylinder(p.radius, depth, 48);
    sr.setSharedMaterial(paintMaterial(engine, p.shell, 0.8f));
    auto& head = scene.createObject("Head", &look);
    // The head is 0.04 thick and centred at 0.01, so its top lies 0.03 above the shell's. Level
    // with it, the two faces would flicker through each other.
    head.transform().setLocalPosition({0, 0.01f, 0});
    auto& hr = head.add<MeshRenderer>();
    hr.mesh = content::cylinder(p.radius * 0.94f, 0.04f, 48);
    hr.setSharedMaterial(headMaterial(engine));
    auto& rim = scene.createObject("Rim", &look);
    rim.transform().setLocalPosition({0, 0.02f, 0});
    auto& rr = rim.add<MeshRenderer>();
    rr.mesh = content::torus(p.radius * 0.97f, 0.06f, 48, 10);
    rr.setSharedMaterial(paintMaterial(engine, Color::hex(0xD8DCE6), 0.95f));
    auto& col = o.add<BoxCollider>();
    // The box is a square standing in for a round drum: its sides lie at 0.9 of the radius, a
    // little inside the rim, while its corners reach 0.9 * 1.41, about 1.27 of the radius, and
    // also take hits just outside it.
    col.size = {p.radius * 1.8f, depth, p.radius * 1.8f};
    col.center = {0, -depth * 0.5f, 0};
    auto& piece = o.add<PlayDrumMusic>();
    piece.Music = &addSource(o, p.sound);
    piece.Look = &look;
    return o;
}

SceneObject& cymbal(Scene& scene, SceneObject& parent, const Piece& p) {
    Engine& engine = scene.engine();
    auto& o = scene.createObject(p.name, &parent);
    o.setLayer(kCymbalLayer);
    o.transform().setLocalPosition(portrait(engine) ? p.upright : p.at);
    // The tilt is on the root, so the collider leans with the plate.
    o.transform().setLocalEulerAngles({6, 0, -4});
    auto& look = scene.createObject("Look", &o);
    auto& plate = scene.createObject("Plate", &look);
    auto& r = plate.add<MeshRenderer>();
    r.mesh = content::cone(p.radius, 0.18f, 48, true);
    r.setSharedMaterial(paintMaterial(engine, Color::hex(0xF2C94C), 0.95f));
    for (float k : {0.45f, 0.7f, 0.9f}) { // the lathe grooves
        auto& groove = scene.createObject("Groove", &look);
        // At a fraction k of the radius the cone's surface is 0.18 * (1 - k) high, so each ring
        // lies on the slope: for k = 0.45 that is 0.099. The extra 0.005 lifts it just clear of
        // the plate.
        groove.transform().setLocalPosition({0, 0.18f * (1.0f - k) + 0.005f, 0});
        auto& gr = groove.add<MeshRenderer>();
        gr.mesh = content::torus(p.radius * k, 0.015f, 48, 6);
        gr.setSharedMaterial(paintMaterial(engine, Color::hex(0xC9962A), 0.9f));
    }
    auto& bell = scene.createObject("Bell", &look);
    // The ball is larger than the cone's tip is high above it, so it hides the point: for a radius
    // of 1.0 it reaches 0.28, against the tip's 0.18.
    bell.transform().setLocalPosition({0, 0.1f, 0});
    auto& br = bell.add<MeshRenderer>();
    br.mesh = content::sphere(p.radius * 0.18f, 24, 12);
    br.setSharedMaterial(paintMaterial(engine, Color::hex(0xE0B23A), 0.95f));
    auto& col = o.add<BoxCollider>();
    col.size = {p.radius * 1.8f, 0.2f, p.radius * 1.8f};
    auto& piece = o.add<PlayDrumMusic>();
    piece.Music = &addSource(o, p.sound, 0.8f);
    piece.Look = &look;
    return o;
}

} // namespace

void buildDrums(Scene& scene) {
    Engine& engine = scene.engine();
    kit::StageOptions o;
    // A drummer's view, from behind the kit and above it.
    o.cameraPosition = portrait(engine) ? Vec3{0, 20.5f, -9.4f} : Vec3{0, 11.5f, -6.5f};
    o.cameraAngles = {62, 0, 0};
    o.clear = Color::hex(0x2B2450);
    o.ambient = Color::hex(0x6C6490);
    o.keyIntensity = 0.8f;
    kit::Stage stage = kit::makeStage(scene, o);
    (void)stage;
    addBackdrop(scene, Color::hex(0x5A4A9A), Color::hex(0x211B3D), -1.2f);

    auto& kitRoot = scene.createObject("DrumKit");
    using I = synth::Instrument;
    // The first position is for a wide screen, where the kit spans x from about -6.3 to 6.1. The
    // second packs it into about -3.85 to 4.15 and moves the crash and ride to a row of their own
    // at the back.
    const Piece drums[] = {
        {"Kick", {0, -0.2f, -1.6f}, {0, -0.2f, -1.7f}, 1.7f, Color::hex(0xE8344E), synth::drum(I::Kick)},
        {"Snare",
         {-3.1f, 0.2f, -1.2f},
         {-2.75f, 0.2f, -0.9f},
         1.1f,
         Color::hex(0xF4F4F8),
         synth::drum(I::Snare)},
        {"TomHigh",
         {-1.2f, 0.4f, 1.6f},
         {-0.35f, 0.4f, 1.9f},
         0.9f,
         Color::hex(0xE8344E),
         noteClip(engine, "E3", I::Tom)},
        {"TomMid",
         {1.2f, 0.4f, 1.6f},
         {1.85f, 0.4f, 1.9f},
         1.0f,
         Color::hex(0xE8344E),
         noteClip(engine, "B2", I::Tom)},
        {"FloorTom",
         {3.3f, 0.1f, -1.0f},
         {2.9f, 0.1f, -0.9f},
         1.25f,
         Color::hex(0xE8344E),
         noteClip(engine, "F2", I::Tom)},
    };
    for (const Piece& p : drums)
        drum(scene, kitRoot, p);
    const Piece cymbals[] = {
        {"HiHat", {-5.3f, 0.9f, 0.0f}, {-2.65f, 0.9f, 1.9f}, 1.0f, {}, synth::drum(I::HiHat)},
        {"Crash", {-3.2f, 1.3f, 2.6f}, {-1.9f, 1.3f, 4.5f}, 1.4f, {}, noteClip(engine, "C4", I::HiHat, 1.4f)},
        {"Ride", {4.6f, 1.2f, 2.3f}, {1.9f, 1.2f, 4.5f}, 1.5f, {}, noteClip(engine, "C4", I::HiHat, 1.1f)},
    };
    for (const Piece& p : cymbals)
        cymbal(scene, kitRoot, p);

    auto& set = scene.createObject("DrumSet").add<DrumSet>();
    // onFrame pairs m1 with mask and m2 with mask2, so the drum sparks and cymbal sparks must not
    // be swapped here.
    set.m1 = &addSplash(scene, "DrumSparks", Color::hex(0xFFB36B), Color::hex(0xFF4F8B), 30);
    set.m2 = &addSplash(scene, "CymbalSparks", Color::hex(0xFFF3A8), Color::hex(0xFFD23F), 30);
    for (ParticleSystem* sparks : {set.m1.get(), set.m2.get()}) {
        // Set after addSplash, so these ranges replace whatever sizes and speeds it gave the
        // sparks.
        sparks->startSize = {0.2f, 0.45f};
        sparks->startSpeed = {2.5f, 6.0f};
    }
}

Image drumsIcon(int size) {
    return paint::iconTile(size, Color::hex(0x8E7CFF), Color::hex(0x4B3BB8), paintDrums);
}

} // namespace fb::music
