/*
 * Builds a one-screen demo of the engine: a stage of toys beside or above panels of sound buttons
 * and controls. buildShowcase makes the stage first, since the controls need its spin tween, then
 * the canvas, and last gives Showcase a table of placements. From then on input drives it: a sound
 * widget's callback calls Showcase::play, which fetches or synthesises the clip, starts the
 * widget's own source and updates the history. An index into showcaseSounds ties a widget to its
 * sound, so the table's order and the loops in buildSounds must agree. Showcase::onFrame places
 * the panels again when the canvas changes size.
 */
#include "samples/showcase.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/pictures.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"

#include <functional>
#include <map>

namespace fb::showcase {

namespace {

constexpr Color kInk = Color::hex(0x2b2d42);
constexpr Color kMuted = Color::hex(0x7d8099);
constexpr Color kBlue = Color::hex(0x4361ee);
constexpr Color kPink = Color::hex(0xf72585);
constexpr Color kTeal = Color::hex(0x06b98a);
constexpr Color kAmber = Color::hex(0xf4a100);
constexpr Color kViolet = Color::hex(0x7209b7);
constexpr Color kOrange = Color::hex(0xfb5607);
constexpr Color kSky = Color::hex(0x3a86ff);
constexpr Color kTrack = Color::hex(0xe3e7f5);
constexpr Color kBackdrop = Color::hex(0xcfe3f7);

// Layout sizes, canvas units.
constexpr float kMargin = 16;
// The panels have fixed sizes and their contents are placed by hand. The last chip row in
// buildSounds ends at y 550 of 568, and the lowest control in buildControls at 244 of 262, so
// another row needs a taller panel. applyLayout and the placement table are computed from these
// same constants.
constexpr float kPanelW = 600;
constexpr float kSoundsH = 568;
constexpr float kControlsH = 262;
constexpr float kHeaderH = 84;
// buildControls makes this many rows in advance and Showcase::remember keeps no more entries than
// there are rows, so this is also the length of the history.
constexpr int kHistoryRows = 20;

// One colour per group, shared by the buttons, the row dots and the ambience chips. The switch has
// no default, which lets a compiler that checks enums point out a group added without a colour;
// the last return covers a value outside the enum.
Color groupColor(Group g) {
    switch (g) {
    case Group::Effect:
        return kBlue;
    case Group::Xylophone:
        return kAmber;
    case Group::Marimba:
        return kOrange;
    case Group::Flute:
        return kTeal;
    case Group::Pluck:
        return kViolet;
    case Group::Drum:
        return kPink;
    case Group::Ambience:
        return kSky;
    }
    return kBlue;
}

// The order is a contract with buildSounds, which walks the table with one running index: 6
// effects at 0 to 5, 16 notes at 6 to 21, 4 drums at 22 to 25, then the ambiences from 26. Only
// the ambiences can grow without a change to the loops there.
std::vector<SoundDef> makeSounds() {
    std::vector<SoundDef> s;
    for (const char* id : {"pop", "click", "chime", "thud", "whoosh", "applause"})
        s.push_back({id, id, Group::Effect});
    struct Row {
        Group group;
        const char* instrument;
        const char* notes[4];
    };
    const Row rows[] = {{Group::Xylophone, "xylophone", {"C5", "E5", "G5", "C6"}},
                        {Group::Marimba, "marimba", {"C4", "E4", "G4", "C5"}},
                        {Group::Flute, "flute", {"G4", "C5", "E5", "G5"}},
                        {Group::Pluck, "pluck", {"C4", "E4", "G4", "C5"}}};
    // The id carries the instrument because the note alone is not unique: C5 occurs in all four
    // rows. The clip cache is keyed by id, so a plain "C5" would make the marimba play the
    // xylophone's clip. The caption stays the bare note, which synthesise later passes on as the
    // pitch.
    for (const Row& r : rows)
        for (const char* n : r.notes)
            s.push_back({std::string(r.instrument) + " " + n, n, r.group});
    for (const char* id : {"kick", "snare", "hi-hat", "tom"})
        s.push_back({id, id, Group::Drum});
    for (const char* id : {"rain", "wind", "fire", "water", "night", "birds", "typing"})
        s.push_back({id, id, Group::Ambience});
    return s;
}

// Meant for the four melodic groups. Xylophone has no case of its own and comes out of the
// default, as would any group without a pitch.
synth::Instrument instrumentOf(Group g) {
    switch (g) {
    case Group::Marimba:
        return synth::Instrument::Marimba;
    case Group::Flute:
        return synth::Instrument::Flute;
    case Group::Pluck:
        return synth::Instrument::Pluck;
    default:
        return synth::Instrument::Xylophone;
    }
}

// Picks the generator from the group and then the id. In the effect and drum groups the last
// return takes whatever was not matched, so a new effect without a line here would sound as
// applause and a new drum as a tom. The default case handles the melodic groups, where the caption
// is the note name.
ClipPtr synthesise(const SoundDef& s) {
    switch (s.group) {
    case Group::Effect:
        if (s.id == "pop") return synth::pop(0.5f);
        if (s.id == "click") return synth::click();
        if (s.id == "chime") return synth::chime();
        if (s.id == "thud") return synth::thud();
        if (s.id == "whoosh") return synth::whoosh();
        return synth::applause(2.5f);
    case Group::Drum:
        if (s.id == "kick") return synth::drum(synth::Instrument::Kick);
        if (s.id == "snare") return synth::drum(synth::Instrument::Snare);
        if (s.id == "hi-hat") return synth::drum(synth::Instrument::HiHat);
        return synth::drum(synth::Instrument::Tom);
    case Group::Ambience: {
        static const std::map<std::string, synth::Ambience> kinds = {
            {"rain", synth::Ambience::Rain},    {"wind", synth::Ambience::Wind},
            {"fire", synth::Ambience::Fire},    {"water", synth::Ambience::Water},
            {"night", synth::Ambience::Night},  {"birds", synth::Ambience::Birds},
            {"typing", synth::Ambience::Typing}};
        // The lookup throws std::out_of_range for an id missing from the map, so a new ambience in
        // makeSounds needs an entry here too.
        return synth::ambience(kinds.at(s.id));
    }
    default:
        return synth::note(s.caption, instrumentOf(s.group));
    }
}

/// The clips made so far, shared by every showcase scene of an engine.
struct ClipCache {
    // Keyed by SoundDef::id; clipFor fills it one entry at a time, as sounds are first asked for.
    std::map<std::string, ClipPtr> clips;
};

// Changes only a leading ASCII lower-case letter: "hi-hat" becomes "Hi-hat", while an empty string
// or one that starts otherwise comes back as it was.
std::string capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = char(s[0] - 'a' + 'A');
    return s;
}

// ---------------------------------------------------------------- building blocks

struct Kit {
    Engine& e;

    ui::Image& rounded(SceneObject& o, Color c, int radius = 14) {
        auto& img = o.add<ui::Image>();
        img.sprite = ui::roundedSprite(e, radius);
        img.type = ui::Image::Type::Sliced;
        img.color = c;
        return img;
    }
    /// An element whose top-left corner sits `topLeft` (x right, y down) from its parent's.
    ui::RectTransform& box(SceneObject& parent, const std::string& name, Vec2 topLeft, Vec2 size) {
        // Canvas y runs upward from the anchor at the parent's top edge, so the downward offset is
        // negated: a topLeft of {0, 42} is placed at {0, -42}. Callers can therefore lay out rows
        // with a y that grows down the panel.
        auto& rt = ui::createElement(parent, name);
        rt.place({0, 1}, size, {topLeft.x, -topLeft.y});
        return rt;
    }
    ui::Text& text(SceneObject& parent, const std::string& name, const std::string& s, float size, Color c,
                   ui::Alignment a = ui::Alignment::MiddleLeft, bool bold = false) {
        auto& rt = ui::createElement(parent, name);
        // The text fills its parent, so its position and size come from the parent. To put text at
        // a given spot, make a box first, as caption does, or change the insets afterwards, as the
        // row labels do.
        rt.stretch();
        auto& t = rt.object().add<ui::Text>();
        t.text = s;
        t.fontSize = size;
        t.color = c;
        t.alignment = a;
        t.font = bold ? "DejaVuSans-Bold" : "DejaVuSans";
        t.wrap = false;
        return t;
    }
    ui::Text& caption(SceneObject& parent, const std::string& name, const std::string& s, Vec2 topLeft,
                      float width) {
        auto& rt = box(parent, name, topLeft, {width, 24});
        return text(rt.object(), "Text", s, 17, kMuted, ui::Alignment::MiddleLeft, true);
    }
    ui::Button& button(SceneObject& parent, const std::string& name, const std::string& label, Color c,
                       Vec2 topLeft, Vec2 size, float fontSize = 18) {
        auto& rt = box(parent, name, topLeft, size);
        rounded(rt.object(), c, 14);
        auto& b = rt.object().add<ui::Button>();
        auto& t =
            text(rt.object(), "Label", label, fontSize, Color::white(), ui::Alignment::MiddleCenter, true);
        // A label too wide for its button shrinks, down to size 11, since wrapping is off and the
        // button's size is fixed.
        t.bestFit = true;
        t.minSize = 11;
        return b;
    }
    /// A toggle chip: a light pill with a check box and a caption; it takes the
    /// accent colour while on.
    ui::Toggle& chip(SceneObject& parent, const std::string& name, const std::string& label, Color accent,
                     Vec2 topLeft, Vec2 size) {
        auto& rt = box(parent, name, topLeft, size);
        auto& bg = rounded(rt.object(), kTrack, 14);
        auto& boxRt = ui::createElement(rt.object(), "Box");
        // The check box takes x 9 to 35 of the chip and the caption starts at 44, so moving or
        // widening the box means changing the caption's left inset too. The box and the check mark
        // are kept out of hit testing, which leaves the pill behind them as the target.
        boxRt.place({0, 0.5f}, {26, 26}, {9, 0}, {0, 0.5f});
        rounded(boxRt.object(), Color::white(), 8).raycastTarget = false;
        auto& check = ui::createElement(boxRt.object(), "Checkmark");
        check.place({0.5f, 0.5f}, {16, 16});
        auto& ci = check.object().add<ui::Image>();
        ci.sprite = ui::discSprite(e, 64);
        ci.color = accent;
        ci.raycastTarget = false;
        auto& capRt = ui::createElement(rt.object(), "Caption");
        capRt.stretch({44, 0}, {6, 0});
        auto& t = capRt.object().add<ui::Text>();
        t.text = label;
        t.fontSize = 17;
        t.font = "DejaVuSans-Bold";
        t.color = kInk;
        t.alignment = ui::Alignment::MiddleLeft;
        t.wrap = false;
        t.bestFit = true;
        t.minSize = 11;
        auto& tg = rt.object().add<ui::Toggle>();
        tg.targetGraphic = &bg;
        tg.graphic = &ci;
        // The listener holds checked references instead of the local C++ references, because it
        // runs long after this function has returned and the image or the text may be gone by
        // then.
        Ref<ui::Image> bgRef(&bg);
        Ref<ui::Text> capRef(&t);
        const Color on = Color::lerp(kTrack, accent, 0.85f);
        // The colours change only through this event. Code that sets the toggle without notifying
        // must also set the background and the caption colour itself, as buildControls does for
        // the spin toggle.
        tg.onValueChanged.subscribe(&tg, [bgRef, capRef, on](bool isOn) {
            if (auto* b = bgRef.get()) b->color = isOn ? on : kTrack;
            if (auto* c = capRef.get()) c->color = isOn ? Color::white() : kInk;
        });
        return tg;
    }
    ui::RectTransform& panel(SceneObject& parent, const std::string& name) {
        auto& rt = ui::createElement(parent, name);
        // The shadow is created before the face so that the face covers it. It reaches 2 units
        // past each side and 6 below, and only that rim shows as a soft edge.
        auto& shadowRt = ui::createElement(rt.object(), "Shadow");
        shadowRt.stretch({-2, -6}, {-2, 0});
        rounded(shadowRt.object(), Color(0.13f, 0.16f, 0.35f, 0.16f), 26).raycastTarget = false;
        auto& face = ui::createElement(rt.object(), "Face");
        face.stretch();
        rounded(face.object(), Color(1, 1, 1, 0.94f), 24);
        return rt;
    }
};

// ---------------------------------------------------------------- the stage

MaterialPtr litMaterial(const char* name, Color c, float gloss = 0.4f) {
    auto m = Material::make("lit", c);
    m->name = name;
    m->setFloat("_Glossiness", gloss);
    return m;
}

// The mesh and a fresh material go to one object, so toys share no material. The scale is uniform
// and multiplies the mesh's own size; the position is not affected by it.
SceneObject& addMesh(Scene& scene, const char* name, MeshPtr mesh, Color c, Vec3 pos, Vec3 euler = {},
                     float gloss = 0.4f, float scale = 1) {
    auto& o = scene.createObject(name);
    o.transform().setPosition(pos);
    o.transform().setEulerAngles(euler);
    o.transform().setLocalScale({scale, scale, scale});
    auto& r = o.add<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.setSharedMaterial(litMaterial(name, c, gloss));
    return o;
}

/// Builds the cameras, lights, toys and particle systems; returns the star's spin.
Tween buildStage(Scene& scene, Showcase& sc) {
    // A backdrop camera clears the whole screen; the stage camera draws into
    // the part the panels leave free (the layout moves its viewport).
    auto& backObj = scene.createObject("Backdrop Camera");
    auto& back = backObj.add<Camera>();
    back.clearColor = kBackdrop;
    // A mask of 0 matches no layer, so this camera clears and draws nothing else. The negative
    // depth puts that clear before the stage camera; in the other order it would wipe out the
    // stage.
    back.cullingMask = 0;
    back.depth = -1;

    auto& camObj = scene.createObject("Main Camera");
    camObj.setTag("MainCamera");
    camObj.transform().setPosition({0, 4.4f, -8.2f});
    camObj.transform().lookAt({0, 0.55f, -0.2f});
    auto& cam = camObj.add<Camera>();
    // The same colour as the backdrop camera's, so the edges of the stage camera's smaller
    // viewport do not show.
    cam.clearColor = kBackdrop;
    cam.fieldOfView = 38;
    camObj.add<AudioListener>();
    sc.stageCamera = &cam;

    auto& sun = scene.createObject("Sun");
    sun.transform().setEulerAngles({52, -30, 0});
    auto& light = sun.add<Light>();
    light.color = Color::hex(0xfff4e0);
    light.intensity = 0.95f;
    light.shadows = LightShadows::Soft;
    auto& fillObj = scene.createObject("Fill Light");
    fillObj.transform().setEulerAngles({20, 140, 0});
    auto& fillLight = fillObj.add<Light>();
    fillLight.color = Color::hex(0xc9dcff);
    fillLight.intensity = 0.3f;

    // The cylinder is 0.3 high and centred at y -0.15, which puts the top of the stage at y 0. The
    // toys' heights are measured from there: the 0.7 block sits at 0.35 and the ball of radius
    // 0.26 at 0.26.
    addMesh(scene, "Stage", content::cylinder(3.4f, 0.3f, 64), Color::hex(0xf3e9dc), {0, -0.15f, 0}, {},
            0.1f);
    addMesh(scene, "Stage Rim", content::torus(3.4f, 0.08f, 96, 12), Color::hex(0xd9c7b0), {0, 0, 0}, {},
            0.2f);

    content::ExtrudeOptions bevel;
    bevel.bevel = 0.04f;
    auto& star =
        addMesh(scene, "Spinning Star", content::extrude(content::starOutline(5, 0.38f, 0.85f), 0.26f, bevel),
                kAmber, {0, 1.05f, 0.9f}, {}, 0.6f);
    // Turns forever; the "Spin toggle" pauses and resumes it.
    Tween spin =
        tween::rotateBy(star.transform(), {0, 360, 0}, 5.0f, Space::World).setEase(Ease::Linear).setLoops(-1);
    const Vec2 vase[] = {{0.1f, 0.0f},   {0.16f, 0.08f}, {0.2f, 0.2f},
                         {0.14f, 0.34f}, {0.09f, 0.42f}, {0.11f, 0.5f}};
    // The profile is 0.5 high and at most 0.2 in radius; the scale of 3 makes the vase 1.5 high
    // and about 0.6 in radius. The profile starts at height 0, so the vase stands on the stage at
    // y 0 whatever its scale.
    addMesh(scene, "Vase", content::lathe(content::smoothProfile(0, vase, 0.5f), 40), Color::hex(0xfdfdfd),
            {-2.1f, 0, 0.7f}, {}, 0.7f, 3.0f);
    addMesh(scene, "Donut", content::torus(0.42f, 0.2f, 48, 24), kPink, {2.1f, 0.2f, 0.6f}, {0, 0, 0}, 0.5f);
    addMesh(scene, "Block", content::roundedBox({0.7f, 0.7f, 0.7f}, 0.12f, 4), kTeal, {1.4f, 0.35f, -0.9f},
            {0, 30, 0}, 0.4f);
    addMesh(scene, "Heart", content::extrude(content::heartOutline(0.8f), 0.22f, bevel), Color::hex(0xef233c),
            {-1.3f, 0.5f, -0.8f}, {0, -20, 0}, 0.5f);
    addMesh(scene, "Nut", content::hexNut(0.5f, 0.14f, 0.18f), Color::hex(0xa7b0c0), {0.1f, 0.09f, -1.3f},
            {0, 15, 0}, 0.8f);
    // buildShowcase looks this object up by name to give it to EaseBall, so the two strings must
    // match.
    addMesh(scene, "Ease Ball", content::sphere(0.26f, 32, 16), kBlue, {0, 0.26f, -2.3f}, {}, 0.7f);

    // Confetti thrown up over the stage and sparks bursting around it.
    auto& confObj = scene.createObject("Confetti");
    confObj.transform().setPosition({0, 1.8f, 0});
    confObj.transform().setEulerAngles({-90, 0, 0}); // the cone's +z points up
    auto& conf = confObj.add<ParticleSystem>();
    conf.playOnAwake = false;
    conf.looping = false;
    conf.duration = 0.3f;
    conf.rateOverTime = 0;
    conf.bursts = {{0.0f, 160}};
    conf.startLifetime = {2.5f, 3.5f};
    conf.startSpeed = {3.5f, 6};
    conf.startSize = {0.12f, 0.2f};
    conf.startRotation = {0, 360};
    conf.angularVelocity = {-360, 360};
    Gradient palette;
    // Spreads the palette's colours evenly over 0 to 1: five colours would get keys at 0, 0.25,
    // 0.5, 0.75 and 1. A single colour goes to 0, which avoids dividing by zero.
    const auto& colours = paint::confettiPalette();
    for (size_t i = 0; i < colours.size(); ++i)
        palette.keys.push_back(
            {colours.size() > 1 ? float(i) / float(colours.size() - 1) : 0.0f, colours[i]});
    conf.startColor = ColorRange::randomIn(palette);
    conf.gravityModifier = 0.6f;
    conf.drag = 0.9f;
    conf.shape.type = EmitShape::Cone;
    conf.shape.radius = 0.4f;
    conf.shape.angle = 38;
    // Pieces keep their full size for 80% of their life and then shrink to nothing: one that lives
    // 3 seconds starts to shrink at 2.4, so it does not vanish abruptly.
    conf.sizeOverLifetime = {{0, 1}, {0.8f, 1}, {1, 0}};
    conf.simulationSpace = SimulationSpace::World;
    conf.look = ParticleLook::Confetti;
    // One burst emits 160 pieces that live up to 3.5 seconds, so the cap has room for two bursts
    // in the air at once, 320 pieces, but not for three.
    conf.maxParticles = 400;

    auto& sparkObj = scene.createObject("Sparks");
    sparkObj.transform().setPosition({0, 1.3f, 0.2f});
    auto& sparks = sparkObj.add<ParticleSystem>();
    sparks.playOnAwake = false;
    sparks.looping = false;
    sparks.duration = 0.2f;
    sparks.rateOverTime = 0;
    // The second burst at 0.12 seconds must stay inside the duration of 0.2, as the system does
    // not loop. Together they emit 130 sparks, so the cap of 300 holds two full bursts.
    sparks.bursts = {{0.0f, 90}, {0.12f, 40}};
    sparks.startLifetime = {0.5f, 1.0f};
    sparks.startSpeed = {3, 8};
    sparks.startSize = {0.1f, 0.22f};
    sparks.startColor = ColorRange::between(Color::hex(0xffd23f), Color::hex(0xff7b00));
    sparks.colorOverLifetime = {
        {0, Color::white()}, {0.7f, Color::hex(0xff9f43)}, {1, Color(1, 0.35f, 0.1f, 0)}};
    sparks.sizeOverLifetime = {{0, 1}, {1, 0.2f}};
    sparks.gravityModifier = 0.4f;
    sparks.drag = 1.8f;
    sparks.shape.type = EmitShape::Sphere;
    sparks.shape.radius = 0.25f;
    // Additive sparks would wash out to white over the light stage: blend them.
    sparks.blend = ParticleBlend::Alpha;
    sparks.maxParticles = 300;

    // Neither system plays on awake, so they stay idle until Showcase::burst starts them through
    // this list.
    sc.bursts = {&conf, &sparks};
    // The tween turns 360 degrees in 5 seconds with linear easing, so the speed is a steady 72
    // degrees a second and the loop has no visible seam. The handle goes to the spin toggle by way
    // of buildShowcase.
    return spin;
}

// ---------------------------------------------------------------- the canvas

void buildSounds(Kit& k, SceneObject& body, Showcase& sc) {
    const auto& sounds = showcaseSounds();
    Ref<Showcase> scRef(&sc);
    // Call this after the button or toggle has been added, since it decides what to subscribe to
    // by looking for one. Each widget gets its own source, so starting one sound does not replace
    // the clip of another. Ambience loops, and plays a little more quietly than the rest.
    auto wire = [&](SceneObject& o, int index) {
        auto& src = o.add<AudioSource>();
        src.playOnAwake = false;
        src.loop = sounds[size_t(index)].group == Group::Ambience;
        src.volume = src.loop ? 0.7f : 0.9f;
        Ref<AudioSource> srcRef(&src);
        if (auto* b = o.get<ui::Button>()) {
            // The inner callbacks capture by value, because they outlive this function and its
            // locals; the checked references turn a click into a no-op once the showcase or the
            // source is gone.
            b->onClick.subscribe(b, [scRef, srcRef, index] {
                if (scRef && srcRef) scRef->play(index, *srcRef);
            });
        } else if (auto* t = o.get<ui::Toggle>()) {
            t->onValueChanged.subscribe(t, [scRef, srcRef, index](bool on) {
                if (scRef && srcRef) scRef->play(index, *srcRef, on);
            });
        }
    };

    const float w = kPanelW - 2 * kMargin;
    float y = 14;
    k.caption(body, "Effects Caption", "SOUND EFFECTS", {0, y}, w);
    y += 28;
    // Runs through the whole sound table across the three blocks below and is never reset, so each
    // block must use up exactly its own group before the next one starts.
    int i = 0;
    {
        // Six buttons share the 568 units between the margins with five gaps of 8, which gives
        // each 88.
        const float bw = (w - 5 * 8) / 6;
        for (int c = 0; c < 6; ++c, ++i) {
            const SoundDef& s = sounds[size_t(i)];
            auto& b =
                k.button(body, buttonName(s), s.caption, groupColor(s.group), {c * (bw + 8), y}, {bw, 48});
            wire(b.object(), i);
        }
    }
    y += 48 + 14;
    k.caption(body, "Instruments Caption", "INSTRUMENTS AND DRUMS", {0, y}, w);
    y += 28;
    const char* rowNames[] = {"Xylophone", "Marimba", "Flute", "Pluck", "Drums"};
    // The label takes 124 of the 568 units; four buttons and three gaps of 8 share the rest, at
    // 105 each.
    const float labelW = 124, bw = (w - labelW - 3 * 8) / 4;
    for (int r = 0; r < 5; ++r) {
        auto& labRt = k.box(body, std::string(rowNames[r]) + " Label", {0, y}, {labelW, 48});
        auto& dot = k.box(labRt.object(), "Dot", {0, 16}, {16, 16});
        auto& di = dot.object().add<ui::Image>();
        di.sprite = ui::discSprite(k.e, 64);
        // At the start of a row the running index points at the row's first sound, so the dot
        // takes the group's colour from there. This has to happen before the inner loop advances
        // it.
        di.color = groupColor(sounds[size_t(i)].group);
        di.raycastTarget = false;
        auto& lt = k.text(labRt.object(), "Text", rowNames[r], 18, kInk, ui::Alignment::MiddleLeft, true);
        lt.object().get<ui::RectTransform>()->stretch({24, 0}, {0, 0});
        for (int c = 0; c < 4; ++c, ++i) {
            const SoundDef& s = sounds[size_t(i)];
            auto& b = k.button(body, buttonName(s), s.caption, groupColor(s.group),
                               {labelW + c * (bw + 8), y}, {bw, 48});
            wire(b.object(), i);
        }
        y += 56;
    }
    // The last row already added a gap of 8 after its 48 high buttons; this tops it up to the 14
    // used between sections.
    y += 14 - 8;
    k.caption(body, "Ambience Caption", "LOOPING AMBIENCE", {0, y}, w);
    y += 28;
    const float cw = (w - 3 * 8) / 4;
    // Takes whatever is left in the table, four to a line: the seven ambiences fill one line and
    // three places of the next. A ninth would start a third line, which the panel's height does
    // not allow for.
    for (int c = 0; i < int(sounds.size()); ++c, ++i) {
        const SoundDef& s = sounds[size_t(i)];
        auto& t = k.chip(body, buttonName(s), capitalised(s.caption), groupColor(s.group),
                         {float(c % 4) * (cw + 8), y + float(c / 4) * 56}, {cw, 48});
        wire(t.object(), i);
    }
}

void buildControls(Kit& k, SceneObject& body, Showcase& sc, EaseBall& eb, Tween spin) {
    Engine& e = k.e;
    // ---- master volume: a slider and a ring filled to the same amount
    k.caption(body, "Volume Caption", "MASTER VOLUME", {0, 14}, 250);
    auto& ringRt = k.box(body, "Volume ring", {282, 28}, {58, 58});
    auto& ringBack = ringRt.object().add<ui::Image>();
    ringBack.sprite = ui::discSprite(e, 128);
    ringBack.color = kTrack;
    auto& ringFillRt = ui::createElement(ringRt.object(), "Fill");
    ringFillRt.stretch();
    auto& ringFill = ringFillRt.object().add<ui::Image>();
    ringFill.sprite = ui::discSprite(e, 128);
    ringFill.type = ui::Image::Type::Filled;
    ringFill.fillMethod = ui::Image::FillMethod::Radial360;
    ringFill.fillOrigin = 2;
    ringFill.color = kBlue;
    auto& hole = ui::createElement(ringRt.object(), "Hole");
    // A white disc of 42 over the ring of 58 leaves a band 8 units wide, so two plain discs look
    // like a ring gauge.
    hole.place({0.5f, 0.5f}, {42, 42});
    auto& holeImg = hole.object().add<ui::Image>();
    holeImg.sprite = ui::discSprite(e, 128);
    holeImg.color = Color::white();
    auto& pct = k.text(hole.object(), "Percent", "80", 15, kInk, ui::Alignment::MiddleCenter, true);

    auto& sRt = k.box(body, "Volume slider", {0, 44}, {266, 40});
    auto& area = ui::createElement(sRt.object(), "Track");
    area.stretch({10, 13}, {10, 13});
    k.rounded(area.object(), kTrack, 7);
    auto& fill = ui::createElement(area.object(), "Fill");
    fill.anchorMin = {0, 0};
    fill.anchorMax = {0.5f, 1};
    fill.sizeDelta = {0, 0};
    k.rounded(fill.object(), kBlue, 7);
    auto& handle = ui::createElement(area.object(), "Handle");
    handle.sizeDelta = {30, 30};
    auto& hi = handle.object().add<ui::Image>();
    hi.sprite = ui::discSprite(e, 64);
    hi.color = Color::hex(0xc9d3ff);
    hi.preserveAspect = true;
    auto& dot = ui::createElement(handle.object(), "Dot");
    dot.place({0.5f, 0.5f}, {18, 18});
    auto& di = dot.object().add<ui::Image>();
    di.sprite = ui::discSprite(e, 64);
    di.color = kBlue;
    auto& slider = sRt.object().add<ui::Slider>();
    slider.fillRect = &fill;
    slider.handleRect = &handle;
    slider.targetGraphic = &hi;
    slider.minValue = 0;
    slider.maxValue = 100;
    slider.wholeNumbers = true;
    Ref<ui::Image> ringRef(&ringFill);
    Ref<ui::Text> pctRef(&pct);
    Engine* ep = &e;
    // The slider counts from 0 to 100 and the listener from 0 to 1, so 80 becomes 0.8 for both the
    // volume and the ring. The image and the text are checked before use, but the engine is a
    // plain pointer and must outlive the slider.
    auto showVolume = [ringRef, pctRef, ep](float v) {
        AudioListener::setVolume(*ep, v / 100.0f);
        if (auto* r = ringRef.get()) r->setFillAmount(v / 100.0f);
        if (auto* t = pctRef.get()) t->text = std::to_string(int(v));
    };
    slider.onValueChanged.subscribe(&slider, showVolume);
    // Rounding gives a whole number for the whole-number slider and for the label, which
    // truncates. Setting the slider without notifying skips its listener, so showVolume is called
    // by hand to bring the ring and the label into step.
    const float startVolume = std::round(AudioListener::volume(e) * 100.0f);
    slider.setValueWithoutNotify(startVolume);
    showVolume(startVolume);

    // ---- the spin toggle
    auto& spinToggle = k.chip(body, "Spin toggle", "Spin the star", kAmber, {0, 98}, {340, 44});
    spinToggle.setIsOnWithoutNotify(true);
    {
        // The toggle starts on because the star is already turning. No event was sent, so the on
        // colours are repeated here and have to match the ones in chip; "Caption" is the element
        // name that chip uses.
        auto* bg = spinToggle.object().get<ui::Image>();
        bg->color = Color::lerp(kTrack, kAmber, 0.85f);
        spinToggle.object().find("Caption")->get<ui::Text>()->color = Color::white();
    }
    spinToggle.onValueChanged.subscribe(&spinToggle, [spin](bool on) {
        if (on)
            spin.play();
        else
            spin.pause();
    });

    // ---- the ease dropdown, a replay button and the ball's track
    auto& dRt = k.box(body, "Ease dropdown", {0, 152}, {240, 44});
    k.rounded(dRt.object(), kTrack, 12);
    auto& capRt = ui::createElement(dRt.object(), "Label");
    capRt.stretch({14, 0}, {34, 0});
    auto& cap = capRt.object().add<ui::Text>();
    cap.fontSize = 18;
    cap.font = "DejaVuSans-Bold";
    cap.color = kInk;
    cap.alignment = ui::Alignment::MiddleLeft;
    cap.wrap = false;
    auto& arrow = ui::createElement(dRt.object(), "Arrow");
    arrow.place({1, 0.5f}, {28, 28}, {-8, 0}, {1, 0.5f});
    auto& at = arrow.object().add<ui::Text>();
    at.text = "\u25BE";
    at.fontSize = 22;
    at.color = kMuted;
    at.alignment = ui::Alignment::MiddleCenter;
    auto& dd = dRt.object().add<ui::Dropdown>();
    // Options are added in enum order, so an option's index is the enum's value. The cast in the
    // listener and the starting value below both depend on this; sorting or filtering the list
    // would select the wrong ease.
    for (int i = 0; i < int(Ease::Count); ++i)
        dd.options.push_back(toString(Ease(i)));
    dd.captionText = &cap;
    dd.itemHeight = 38;
    dd.maxVisibleItems = 7;
    dd.setValueWithoutNotify(int(eb.ease));
    Ref<EaseBall> ebRef(&eb);
    dd.onValueChanged.subscribe(&dd, [ebRef](int i) {
        if (!ebRef) return;
        // The running tween was made with the old ease, so storing the new one is not enough:
        // replay builds a new tween that uses it.
        ebRef->ease = Ease(i);
        ebRef->replay();
    });
    auto& replay = k.button(body, "Replay ease", "Replay", kBlue, {250, 152}, {90, 44}, 17);
    replay.onClick.subscribe(&replay, [ebRef] {
        if (ebRef) ebRef->replay();
    });

    auto& track = k.box(body, "Ease track", {0, 208}, {340, 36});
    k.rounded(track.object(), kTrack, 18);
    auto& barRt = ui::createElement(track.object(), "Bar");
    // The bar is 304 wide inside the 340 track. EaseBall places the centre of the 28 wide ball on
    // the bar's ends, so the inset of 18 keeps the ball inside the track, with 4 units to spare,
    // while progress is between 0 and 1.
    barRt.stretch({18, 14}, {18, 14});
    auto& bar = barRt.object().add<ui::Image>();
    bar.type = ui::Image::Type::Filled;
    bar.fillMethod = ui::Image::FillMethod::Horizontal;
    bar.color = Color::hex(0x9fb3ff);
    bar.raycastTarget = false;
    auto& ballRt = ui::createElement(barRt.object(), "Ball");
    ballRt.sizeDelta = {28, 28};
    auto& ball = ballRt.object().add<ui::Image>();
    ball.sprite = ui::discSprite(e, 64);
    ball.color = kBlue;
    ball.raycastTarget = false;
    eb.ball = &ballRt;
    eb.fill = &bar;

    // ---- history: a scroll view of what was played, newest first
    const float hx = 356, hw = kPanelW - 2 * kMargin - hx;
    k.caption(body, "History Caption", "HISTORY", {hx, 14}, hw);
    auto& svRt = k.box(body, "History", {hx, 42}, {hw, 202});
    k.rounded(svRt.object(), Color::hex(0xf3f5fc), 14);
    auto& view = ui::createElement(svRt.object(), "Viewport");
    view.stretch({6, 6}, {6, 6});
    view.object().add<ui::RectMask>();
    auto& content = ui::createElement(view.object(), "Content");
    // The content hangs from the top edge of the viewport and takes its width. With the pivot at
    // the top, the list grows downward as rows appear and the newest entry stays in place.
    content.anchorMin = {0, 1};
    content.anchorMax = {1, 1};
    content.pivot = {0.5f, 1};
    content.sizeDelta = {0, 0};
    auto& list = content.object().add<ui::VerticalLayoutGroup>();
    list.spacing = 4;
    list.padding = {2, 2, 2, 2};
    list.controlChildWidth = true;
    list.fitContent = true;
    // The rows are made once and start hidden; Showcase::remember fills and shows them, so playing
    // a sound creates no elements. Their order here is the display order, with the newest entry in
    // the first.
    for (int r = 0; r < kHistoryRows; ++r) {
        auto& row = ui::createElement(content.object(), "Row " + std::to_string(r + 1));
        row.sizeDelta = {0, 30};
        k.rounded(row.object(), Color::white(), 9);
        auto& t = k.text(row.object(), "Text", "", 15, kInk, ui::Alignment::MiddleLeft, false);
        t.object().get<ui::RectTransform>()->stretch({10, 0}, {6, 0});
        row.object().setActive(false);
        sc.historyRows.push_back(&t);
    }
    auto& sv = svRt.object().add<ui::ScrollView>();
    sv.content = &content;
    sv.viewport = &view;
    sv.horizontal = false;
    sv.movementType = ui::ScrollView::Movement::Elastic;
}

} // namespace

// ---------------------------------------------------------------- public

const std::vector<SoundDef>& showcaseSounds() {
    // Built on the first call and kept for the life of the program, so references and indices into
    // it stay valid and are the same for every scene.
    static const std::vector<SoundDef> sounds = makeSounds();
    return sounds;
}

// Gives names such as "Sound pop", "Sound xylophone C5" and "Ambience rain". A script's press
// command finds widgets by name, so changing the prefixes or the ids breaks scripts that use them.
std::string buttonName(const SoundDef& s) {
    return (s.group == Group::Ambience ? "Ambience " : "Sound ") + s.id;
}

// Makes a clip on first use and returns the stored one afterwards. The cache lives in the engine's
// resources, so rebuilding the scene does not synthesise again. Indexing the map inserts an empty
// entry for a new id, and the reference lets the new clip be stored straight into it.
ClipPtr clipFor(Engine& engine, const SoundDef& s) {
    auto cache = engine.resources().getOrMake<ClipCache>("showcase/clips",
                                                         [] { return std::make_shared<ClipCache>(); });
    ClipPtr& c = cache->clips[s.id];
    if (!c) c = synthesise(s);
    return c;
}

// Puts the newest entry first and rewrites the rows to match: after "Pop" and then "Kick", row 1
// reads "1.  Kick" and row 2 "2.  Pop". Both play and burst end here, so the label and the history
// agree.
void Showcase::remember(const std::string& what) {
    m_last = what;
    if (auto* t = lastLabel.get()) t->text = "Last played: " + what;
    m_history.insert(m_history.begin(), what);
    // Entries arrive one at a time, so dropping a single one is enough to keep the limit. With no
    // rows at all the new entry is dropped at once.
    if (m_history.size() > historyRows.size()) m_history.pop_back();
    for (size_t i = 0; i < historyRows.size(); ++i) {
        ui::Text* t = historyRows[i].get();
        if (!t) continue;
        const bool shown = i < m_history.size();
        if (shown) t->text = std::to_string(i + 1) + ".  " + m_history[i];
        // The text is a child of its row, so it is the parent that has to be shown or hidden;
        // switching only the text would leave an empty white row.
        t->object().parent()->setActive(shown);
    }
}

// The index must lie within showcaseSounds, as it is not checked. Only ambience looks at the on
// flag, where false stops the source; other sounds play on every call. Switching an ambience off
// is noted in the history as well, as "Rain off".
void Showcase::play(int index, AudioSource& source, bool on) {
    const SoundDef& s = showcaseSounds()[size_t(index)];
    std::string what;
    if (s.group == Group::Ambience) {
        what = capitalised(s.id) + (on ? " on" : " off");
        if (!on) {
            source.stop();
        } else {
            source.clip = clipFor(engine(), s);
            source.loop = true;
            source.play();
        }
    } else {
        // The clip is fetched at the press, not when the scene is built, so the cost of synthesis
        // falls on the first press of each sound.
        source.clip = clipFor(engine(), s);
        source.play();
        what = capitalised(s.id);
    }
    remember(what);
}

void Showcase::burst() {
    for (auto& ps : bursts)
        if (ParticleSystem* p = ps.get()) {
            // Stopping first lets a press during a running burst start it over, instead of asking
            // a playing system to play.
            p->stop();
            p->play();
        }
    remember("Burst");
}

// Finds the canvas through the first block that still exists and does nothing when none is left.
// Its size is checked each frame, but the panels are moved only when the shape or the size has
// changed.
void Showcase::onFrame() {
    ui::Canvas* canvas = nullptr;
    for (auto& b : blocks)
        if (auto* rt = b.rt.get()) {
            canvas = rt->canvas();
            break;
        }
    if (!canvas) return;
    const Vec2 size = canvas->size();
    // Portrait needs a height greater than the width, so a square canvas is laid out as landscape.
    const int layout = size.y > size.x ? 1 : 0;
    if (layout == m_layout && size.x == m_layoutSize.x && size.y == m_layoutSize.y) return;
    m_layout = layout;
    m_layoutSize = size;
    applyLayout(layout == 1, size);
}

// Places each block from its entry for the current shape, then gives the stage camera the free
// area as fractions of the canvas. The block table and the sums below describe the same
// arrangement, so a change to one needs a change to the other.
void Showcase::applyLayout(bool portrait, Vec2 size) {
    const int k = portrait ? 1 : 0;
    for (auto& b : blocks) {
        ui::RectTransform* rt = b.rt.get();
        if (!rt) continue;
        // Both anchors are the same point, so sizeDelta is the block's full size and does not
        // depend on the parent's.
        rt->anchorMin = rt->anchorMax = b.anchor[k];
        rt->pivot = b.pivot[k];
        rt->anchoredPosition = b.position[k];
        rt->sizeDelta = b.size[k];
    }
    // The stage camera draws into the region the panels leave free.
    Camera* cam = stageCamera.get();
    if (!cam) return;
    Rect r;
    if (portrait) {
        // In portrait the panels are stacked to 16 + 262 + 16 + 568 = 862 from the bottom. On a
        // 720 by 1280 canvas the stage starts at 862 / 1280, about 0.67, and is about 0.29 high.
        // At a height of 900 the space would be negative, so the floor of 0.05 applies.
        const float bottom = kMargin + kControlsH + kMargin + kSoundsH;
        const float top = size.y - kHeaderH * 0.6f;
        r = {0, bottom / size.y, 1, std::max(0.05f, (top - bottom) / size.y)};
    } else {
        // In landscape the sounds take the left 632 units and the controls the lowest 278 on the
        // right. At 1280 by 720 the stage gets the upper right: from about 0.49 across and 0.39
        // up.
        const float left = kMargin + kPanelW + kMargin;
        const float bottom = kMargin + kControlsH;
        r = {left / size.x, bottom / size.y, std::max(0.05f, 1 - left / size.x), 1 - bottom / size.y};
    }
    cam->rect = r;
}

void EaseBall::replay() {
    // The old tween repeats without end, so it must be killed first; otherwise two tweens would
    // move the ball at the same time.
    m_tween.kill();
    m_tween = tween::value(*this, 0.0f, 1.0f, duration, [this](float v) { apply(v); })
                  .setEase(ease)
                  .setLoops(-1, LoopType::Yoyo);
    // Puts the ball at the start at once, without waiting for the new tween's first update.
    apply(0);
}

// One progress value drives the ball on the track, the bar's fill and the ball on the stage, which
// keeps the three in step. Each target is checked on its own, so a missing one does not stop the
// others.
void EaseBall::apply(float v) {
    m_progress = v;
    if (auto* b = ball.get()) {
        // Overshooting eases may run a little past the track's ends.
        b->anchorMin = b->anchorMax = {v, 0.5f};
        b->anchoredPosition = {};
    }
    if (auto* f = fill.get()) f->setFillAmount(v);
    if (SceneObject* o = stageBall.get()) {
        Vec3 p = o->transform().position();
        // Unclamped, so an ease that reaches 1.1 carries the stage ball a tenth of the range past
        // its end, as on the track. Only x changes; height and depth stay as built.
        p.x = lerpUnclamped(stageRange.x, stageRange.y, v);
        o->transform().setPosition(p);
    }
}

} // namespace fb::showcase

namespace fb {

void buildShowcase(Scene& scene) {
    using namespace showcase;
    Engine& e = scene.engine();
    Kit k{e};

    auto& root = scene.createObject("Showcase");
    auto& sc = root.add<Showcase>();
    auto& eb = root.add<EaseBall>();
    Tween spin = buildStage(scene, sc);
    // Must follow buildStage, which creates the ball.
    eb.stageBall = scene.find("Ease Ball");

    ui::Canvas& canvas = ui::createCanvas(scene, "Canvas");
    SceneObject& croot = canvas.object();

    // Title and the last thing played, top left in both shapes.
    auto& header = ui::createElement(croot, "Header");
    {
        auto& titleRt = k.box(header.object(), "Title", {0, 0}, {kPanelW, 46});
        k.text(titleRt.object(), "Text", "Fidgetbox showcase", 36, kInk, ui::Alignment::MiddleLeft, true);
        auto& lastRt = k.box(header.object(), "Last played", {2, 50}, {kPanelW, 28});
        sc.lastLabel = &k.text(lastRt.object(), "Text", "Last played: nothing yet \u2014 press a sound", 19,
                               Color::hex(0x4a4e69), ui::Alignment::MiddleLeft, false);
    }

    auto& sounds = k.panel(croot, "Sounds Panel");
    auto& soundsBody = ui::createElement(sounds.object(), "Body");
    soundsBody.stretch({kMargin, 0}, {kMargin, 0});
    buildSounds(k, soundsBody.object(), sc);

    auto& controls = k.panel(croot, "Controls Panel");
    auto& controlsBody = ui::createElement(controls.object(), "Body");
    controlsBody.stretch({kMargin, 0}, {kMargin, 0});
    buildControls(k, controlsBody.object(), sc, eb, spin);

    // The position here is a placeholder: the block table below sets the anchors, the pivot and
    // the offset before the first layout.
    auto& burst = k.button(croot, "Burst", "Burst!", kPink, {0, 0}, {170, 60}, 24);
    Ref<Showcase> scRef(&sc);
    burst.onClick.subscribe(&burst, [scRef] {
        if (scRef) scRef->burst();
    });

    // Landscape [0] and portrait [1] placements; Showcase::onFrame applies them.
    const Vec2 headerSize{kPanelW, kHeaderH}, soundsSize{kPanelW, kSoundsH},
        controlsSize{kPanelW, kControlsH}, burstSize{170, 60};
    // In portrait the sounds panel starts here, at 294, above the controls. The burst button goes
    // one margin above that panel, at 294 + 568 + 16 = 878.
    const float aboveControls = kMargin + kControlsH + kMargin;
    sc.blocks = {
        {&header, {{0, 1}, {0, 1}}, {{0, 1}, {0, 1}}, {{24, -12}, {24, -12}}, {headerSize, headerSize}},
        {&sounds,
         {{0, 1}, {0.5f, 0}},
         {{0, 1}, {0.5f, 0}},
         {{kMargin, -(kHeaderH + 18)}, {0, aboveControls}},
         {soundsSize, soundsSize}},
        {&controls,
         {{1, 0}, {0.5f, 0}},
         {{1, 0}, {0.5f, 0}},
         {{-kMargin, kMargin}, {0, kMargin}},
         {controlsSize, controlsSize}},
        {burst.object().get<ui::RectTransform>(),
         {{1, 1}, {1, 0}},
         {{1, 1}, {1, 0}},
         {{-24, -24}, {-24, aboveControls + kSoundsH + kMargin}},
         {burstSize, burstSize}},
    };
    // Has to come after the block table is filled, because onFrame finds the canvas through the
    // blocks and would return without placing anything.
    sc.onFrame(); // place everything before the first layout
}

} // namespace fb
