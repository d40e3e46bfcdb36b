/*
 * Builds the game's scenes in code: two alleys for a scored match, a practice lane and the menu.
 * buildAlley serves the first three, taking its colours from an AlleyLook and a flag that swaps
 * the match logic for a bare lane. Balls, players and racks are templates: builder functions
 * stored under a name and run on an empty root object when something spawns them. The builders
 * also wire components together by raw pointer, so order counts: templates are registered before a
 * spawn, and GameScript exists before the screens that hand it their label. Balls and pins share
 * meshes through the engine's resource store, and sound clips live in one static table.
 */
#include "bowling/bowling_scenes.h"
#include "app/look.h"
#include "app/settings_bar.h"
#include "toys/kit/stage.h"

#include "bowling/bowling_look.h"
#include "bowling/game_script.h"
#include "bowling/match.h"
#include "bowling/menus.h"
#include "bowling/pins.h"
#include "bowling/players.h"
#include "bowling/presentation.h"
#include "bowling/scoreboard.h"
#include "bowling/spawn_player.h"
#include "bowling/widgets.h"
#include "engine/anim/animation.h"
#include "engine/anim/clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/pictures.h"
#include "engine/content/shapes.h"
#include "engine/core/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/world_text.h"

namespace BowlingKit {

using fb::Color;
using fb::Quat;
using fb::SceneObject;
using fb::Vec3;
namespace content = fb::content;

namespace {

// ---------------------------------------------------------------- looks
struct AlleyLook {
    // The two ends of the wood grain texture; the neighbouring lanes reuse woodDark, dimmed to
    // 0.8.
    Color woodLight, woodDark;
    // sky is both the camera's clear colour and the fog colour in an alley, so distant geometry
    // fades into the background instead of ending at a visible edge.
    Color gutter, wall, backdrop, sky;
    Color ambient, key, accent;
    float glossiness;
    // Changes more than colours: light strengths, fog density, the scoreboard's palette and the
    // glowing strip under the masking unit depend on it.
    bool neon;
    Color card, cardText; // the title card
};

// The values are matched to AlleyLook's fields by position. Most neighbours are plain Colors, so a
// new or moved field shifts the rest without a compile error; change both looks together with the
// struct.
const AlleyLook kMaple{Color::hex(0xF0CF98),
                       Color::hex(0xC08A50),
                       Color::hex(0x5A5F6A),
                       Color::hex(0x7A2E2E),
                       Color::hex(0x2B2F3A),
                       Color::hex(0x1C2130),
                       Color::hex(0x8E8A86),
                       Color::hex(0xFFF2DD),
                       Color::hex(0xE8453C),
                       0.85f,
                       false,
                       Color::hex(0xC62828),
                       Color::white()};
const AlleyLook kNeon{Color::hex(0x9A6A48),
                      Color::hex(0x5C3A26),
                      Color::hex(0x20203A),
                      Color::hex(0x161630),
                      Color::hex(0x0C0C1E),
                      Color::hex(0x07071A),
                      Color::hex(0x4A4680),
                      Color::hex(0xC9B8FF),
                      Color::hex(0x2EF2FF),
                      0.95f,
                      true,
                      Color::hex(0x1B1140, 0.95f),
                      Color::hex(0x2EF2FF)};

// The first call for a name runs make and stores the result; later calls get the stored one and
// make is skipped. Whatever make depends on must therefore be the same for each use of a name, or
// be part of that name.
template <class T, class F> std::shared_ptr<T> cached(fb::Engine& e, const std::string& name, F&& make) {
    return e.resources().getOrMake<T>("bowling/" + name, std::forward<F>(make));
}

// Makes a new material per call, so changing one object's texture or gloss leaves the others
// alone. Callers that want sharing keep the pointer or go through cached.
fb::MaterialPtr lit(Color c, float gloss = 0.3f) {
    auto m = fb::Material::make("lit", c);
    m->setFloat("_Glossiness", gloss);
    return m;
}

fb::MaterialPtr unlit(Color c) { return fb::Material::make("unlit", c); }

SceneObject& meshObject(fb::Scene& s, const std::string& name, fb::MeshPtr mesh, fb::MaterialPtr mat,
                        Vec3 pos, SceneObject* parent = nullptr) {
    return fb::kit::addPart(s, parent, name, std::move(mesh), std::move(mat), pos);
}

/// A solid static box with a look.
SceneObject& block(fb::Scene& s, const std::string& name, Vec3 centre, Vec3 size, fb::MaterialPtr mat,
                   bool collide = true) {
    auto& o = meshObject(s, name, content::box(size), std::move(mat), centre);
    // The collider takes the same full size as the mesh, so what is seen is what is hit. Without a
    // rigid body the box stays put; scenery passes collide as false.
    if (collide) o.add<fb::BoxCollider>().size = size;
    return o;
}

// Uses one friction value for both resting and sliding contact, so an object does not grip harder
// at rest than in motion.
fb::PhysicMaterialPtr surface(float friction, float bounce) {
    auto m = std::make_shared<fb::PhysicMaterial>();
    m->dynamicFriction = m->staticFriction = friction;
    m->bounciness = bounce;
    return m;
}

// Registers both names from the same typeface file. The lookup first makes repeat calls harmless
// when another scene is built on the same engine; if the typeface is not found, the names stay
// unregistered and building goes on.
void registerFonts(fb::Engine& e) {
    for (const char* name : {"HFF Light Petals 32", "HFF Light Petals 20"})
        if (!e.resources().get<fb::ui::Font>(name)) {
            const std::string path = fb::ui::Font::locate("DejaVuSans-Bold");
            if (!path.empty()) fb::ui::Font::add(e, name, path);
        }
}

// ---------------------------------------------------------------- sounds
struct Sounds {
    fb::ClipPtr roll, pinHit, knock, gutter, strike, spare, fire, click;
    // Eleven clips, where index n is the sound for the number n, from 0 to 10.
    std::vector<fb::ClipPtr> counts;
};

// The clips are synthesised once, on the first call, and the reference stays valid for the rest of
// the program. Balls, pins and the audio helper share the same clips rather than making their own.
const Sounds& sounds() {
    static const Sounds s = [] {
        namespace synth = fb::synth;
        Sounds x;
        x.roll = synth::ambience(fb::synth::Ambience::Wind, 2, 7);
        x.pinHit = synth::click(3);
        x.knock = synth::thud(5);
        x.gutter = synth::tone(110, 0.6f, synth::Waveform::Triangle, 0.4f);
        x.strike = synth::applause(2.5f, 2);
        x.spare = synth::chime(1046.5f, 4);
        x.fire = synth::whoosh(0.5f, 6);
        x.click = synth::click(9);
        // Zero gets a low tone and the rest climb in three steps: 1 to 4 play C5, 5 to 7 play E5,
        // 8 to 10 play G5. For n = 7 the first test fails and 7 < 8 picks E5.
        for (int n = 0; n <= 10; ++n)
            x.counts.push_back(
                n == 0 ? synth::tone(196, 0.25f, synth::Waveform::Sine, 0.3f)
                       : synth::note(n < 5 ? "C5" : (n < 8 ? "E5" : "G5"), synth::Instrument::Marimba, 0.5f));
        return x;
    }();
    return s;
}

// Prepares a source but does not start it: playOnAwake is off, so another component has to play
// it. The clip may be null, as audioHelper shows.
fb::AudioSource& sound(SceneObject& o, fb::ClipPtr clip, float volume, bool loop = false) {
    auto& src = o.add<fb::AudioSource>();
    src.clip = std::move(clip);
    src.volume = volume;
    src.loop = loop;
    src.playOnAwake = false;
    o.add<AudioVolume>();
    return src;
}

// ---------------------------------------------------------------- templates
constexpr float kBallRadius = 0.11f;
// Taken off the ball's local position in makeHuman. A human root standing at height 0.0968 and z
// 15.5 therefore has its ball at z 0 and height 0.112, which is the radius plus 2 mm of clearance
// above the lane.
constexpr float kHumanY = 0.09684576f, kHumanZ = 15.5f;
// The root position given to the match's player spawner and to the practice player. makeComputer
// subtracts its z again, so a change here carries through to the computer's ball.
const Vec3 kSpawn{0, 0, -0.21f};

// Hangs a complete ball under the given root: body, collider, speed limits, rolling sound, finger
// holes and aiming arrow. The human and computer builders differ in colour, local position and the
// player component they add first.
void makeBall(SceneObject& root, Color color, Vec3 localPos, fb::ForceMode mode) {
    fb::Engine& e = root.engine();
    fb::Scene& s = root.scene();
    auto mesh = cached<fb::Mesh>(e, "ball", [] { return content::sphere(kBallRadius, 40, 20); });
    auto& ball = meshObject(s, "Ball", mesh, lit(color, 0.95f), localPos, &root);
    ball.setTag("toy");
    auto& rb = ball.add<fb::RigidBody>();
    rb.mass = 7;
    // A kinematic body ignores forces and gravity, so the ball waits in place until something
    // clears this flag for the throw.
    rb.isKinematic = true;
    rb.angularDrag = 0.2f;
    // A thrown ball covers a lot of ground in one physics step: at 10 m/s a step of 1/50 s is 0.2
    // m, almost its own diameter. Continuous detection catches pins that lie between two steps.
    rb.collisionDetection = fb::CollisionDetection::Continuous;
    auto& col = ball.add<fb::SphereCollider>();
    col.radius = kBallRadius;
    col.material = surface(0.2f, 0.05f);
    auto& b = ball.add<Ball>();
    b.forceMode = mode;
    ball.add<MinSpeed>();
    ball.add<MaxSpeed>();
    sound(ball, sounds().roll, 0.35f, true);
    // Finger holes, so the roll shows.
    auto hole = cached<fb::Mesh>(e, "hole", [] { return content::sphere(0.014f, 10, 6); });
    // One dark material and one small mesh serve the three holes. Their centres lie about 0.11
    // from the ball's centre, roughly on its surface, so part of each shows; being children, they
    // turn with the ball.
    auto holeMat = lit(Color::hex(0x111111), 0.1f);
    for (Vec3 h : {Vec3{-0.025f, 0.1f, -0.04f}, Vec3{0.025f, 0.1f, -0.04f}, Vec3{0, 0.095f, 0.05f}})
        meshObject(s, "Hole", hole, holeMat, h, &ball);
    // The aiming arrow in front of the ball.
    auto arrow = cached<fb::Mesh>(e, "arrow", [] { return content::cone(0.05f, 0.16f, 3); });
    auto& pointer = meshObject(s, "Pointer", arrow, unlit(Color::hex(0xFFD23F)), {0, -0.095f, 0.75f}, &ball);
    // Tips the cone from upright to pointing along the lane. At 0.095 below the ball's centre it
    // lies just above the boards while the ball waits.
    pointer.transform().setLocalEulerAngles({90, 0, 0});
    // A plain pointer: the scene keeps the arrow as a child of the ball, and Ball merely refers to
    // it.
    b.pointerGO = &pointer;
}

// Throws are impulses: a 4000 pixels-per-second flick starts the 7 kg ball at
// about 8 m/s, the speed limits keep it between 8 and 11.
constexpr float kHumanPower = 0.014f;

// number counts from 1 as in the template names, while playerIndex counts from 0. Player 1 gets
// the red ball and other numbers the blue one.
void makeHuman(SceneObject& root, int number) {
    auto& p = root.add<HumanPlayer>();
    p.playerIndex = number - 1;
    // Worked through: 4000 pixels per second x 0.014 is an impulse of 56, and 56 / 7 kg gives 8
    // m/s. Changing the ball's mass means changing this too.
    p.power = kHumanPower;
    makeBall(root, number == 1 ? Color::hex(0xD7263D) : Color::hex(0x1B98E0),
             {0, kBallRadius + 0.002f - kHumanY, -kHumanZ}, fb::ForceMode::Impulse);
}

// The computer's throw is an impulse of power x a random draw from
// [minPower, maxPower]: with power 0.1 on a 7 kg ball, 560 starts it at 8 m/s.
struct Difficulty {
    // wait becomes the computer's aiWaitTime and aim its xMax. On a 7 kg ball with power 0.1, the
    // easy range of 300 to 800 means about 4.3 to 11.4 m/s before the speed limits act, while hard
    // starts at 8.
    float minPower, maxPower, wait, aim;
};
// The index is the difficulty number. If kDifficulties grows without a new row here, the missing
// rows are silently filled with zeros, giving a computer whose throws have no power.
constexpr Difficulty kLevels[kDifficulties] = {
    {300, 800, 1.5f, 2.6f}, // easy: slow to throw, wide of the mark
    {480, 780, 1.0f, 1.2f},
    {560, 780, 0.7f, 0.5f}, // hard: quick and straight
};

void makeComputer(SceneObject& root, int difficulty, int playerIndex) {
    // Out-of-range levels are pulled to the nearest valid one, so -1 plays as easy and a number
    // past the end as the hardest.
    const Difficulty& d = kLevels[std::clamp(difficulty, 0, kDifficulties - 1)];
    auto& ai = root.add<AIPlayer>();
    ai.playerIndex = playerIndex;
    ai.minPower = d.minPower;
    ai.maxPower = d.maxPower;
    ai.aiWaitTime = d.wait;
    ai.xMax = d.aim;
    ai.power = 0.1f;
    // The local z of 0.21 cancels the spawn point's -0.21, so a root placed at kSpawn has its ball
    // at z 0. The colour follows the player index, for a computer that plays first or second.
    makeBall(root, playerIndex == 0 ? Color::hex(0xF49D37) : Color::hex(0x3F8F4F),
             {0, kBallRadius + 0.002f, -kSpawn.z}, fb::ForceMode::Impulse);
}

// Head pin 18.29 from the foul line, 12 inches between pin centres.
std::vector<Vec3> rackPlaces() {
    std::vector<Vec3> out;
    // dz is the row spacing of an equilateral triangle, 0.305 x 0.866, or about 0.264. dx is half
    // the distance between neighbours, hence the doubling below.
    const float dz = 0.264f, dx = 0.1525f;
    // Rows hold 1, 2, 3 and 4 pins, ten in all, each centred on x 0. The last row gives (i - 1.5)
    // x 0.305, so x runs -0.4575, -0.1525, 0.1525, 0.4575 at z 19.082. The head pin comes first,
    // and that order sets the pin names.
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i <= row; ++i)
            out.push_back({(float(i) - float(row) / 2) * 2 * dx, 0, 18.29f + dz * float(row)});
    return out;
}

// Stands ten separate physics pins under one root. Mesh, material and hull come from the cache, so
// respawning a rack builds new bodies but does not repeat the modelling or texture painting.
void makeRack(SceneObject& root) {
    fb::Engine& e = root.engine();
    fb::Scene& s = root.scene();
    auto mesh = cached<fb::Mesh>(e, "pin", [] {
        content::LatheOptions o;
        // Makes the texture's vertical coordinate follow the pin's height, which the banded stripe
        // texture below relies on to put its stripes at the right level.
        o.vByHeight = true;
        return content::lathe(pinProfile(), 16, o);
    });
    auto mat = cached<fb::Material>(e, "pinMaterial", [] {
        auto m = lit(Color::white(), 0.9f);
        m->mainTexture = fb::paint::makeTexture(
            fb::paint::bands(32, 256, Color::hex(0xFBFBF7), pinStripeBands(), Color::hex(0xD1232A)), "pin");
        return m;
    });
    // The collision hull is a coarse pin: a few rings of a few sides keep contact tests cheap.
    auto hull = cached<fb::Mesh>(e, "pinHull", [] {
        const auto full = pinProfile();
        content::Profile coarse;
        // Keeps every third profile point. With 11 points that is 0, 3, 6 and 9.
        for (size_t i = 0; i < full.size(); i += 3)
            coarse.push_back(full[i]);
        // Adds the end point when the stride of three stepped over it, so the hull is as tall as
        // the pin. With 10 points the stride already lands on the last one and nothing is doubled.
        // The profile must not be empty.
        if (!(coarse.back() == full.back())) coarse.push_back(full.back());
        return content::lathe(coarse, 10);
    });
    auto pinSurface = surface(0.35f, 0.15f);
    int n = 1;
    for (Vec3 at : rackPlaces()) {
        auto& pin = meshObject(s, "Pin" + std::to_string(n++), mesh, mat, at, &root);
        auto& rb = pin.add<fb::RigidBody>();
        rb.mass = 1.5f;
        // Sets the balance point 0.13 above the pin's origin explicitly instead of leaving it to
        // the coarse hull. Raising it makes pins topple more easily.
        rb.setCenterOfMass({0, 0.13f, 0});
        auto& col = pin.add<fb::MeshCollider>();
        col.mesh = hull;
        col.convex = true;
        col.material = pinSurface;
        // Each pin has its own source for the shared clip, so several hits can sound at once.
        pin.add<Pin>().BallHitSound = &sound(pin, sounds().pinHit, 0.6f);
    }
}

// The keys are absolute local positions worked out from where the two parts stand now, so place
// both before calling this; moving them afterwards does not move the clips. Each clip ends on its
// starting position, so it can be played again for the next rack.
void addPinSetterMotion(PinSetter& setter, fb::SceneObject& assembly, fb::SceneObject& sweeper) {
    // The deck comes down over the pins and goes back up; the sweeper bar
    // drops in front of the pins, pushes through to the pit and lifts away.
    const fb::Vec3 a = assembly.transform().localPosition();
    // With the deck resting at height 0.95, it reaches 0.57 after 0.6 s, holds there until 1.4 s
    // and is back up at 2 s.
    auto down = std::make_shared<fb::AnimationClip>("PinSetterDown");
    down->position("",
                   {{0, a}, {0.6f, a + fb::Vec3{0, -0.38f, 0}}, {1.4f, a + fb::Vec3{0, -0.38f, 0}}, {2, a}},
                   fb::Interpolation::Smooth);
    auto& anim = assembly.add<fb::Animation>();
    // The clip waits for PinSetter, which receives both animations below.
    anim.playAutomatically = false;
    anim.addClip(down);
    anim.clip = down;

    // From its rest at height 0.8 and z 18.0 the bar drops to 0.38, ahead of the head pin at
    // 18.29. It then travels to z 19.3, past the last row at 19.08, and rises before returning so
    // that it does not come back at pin height.
    const fb::Vec3 s = sweeper.transform().localPosition();
    auto sweep = std::make_shared<fb::AnimationClip>("Sweep");
    sweep->position("",
                    {{0, s},
                     {0.4f, s + fb::Vec3{0, -0.42f, 0}},
                     {1.4f, s + fb::Vec3{0, -0.42f, 1.3f}},
                     {1.7f, s + fb::Vec3{0, 0, 1.3f}},
                     {2.0f, s}},
                    fb::Interpolation::Smooth);
    auto& sw = sweeper.add<fb::Animation>();
    sw.playAutomatically = false;
    sw.addClip(sweep);
    sw.clip = sweep;
    setter.assembly = &anim;
    setter.sweeper = &sw;
}

// ---------------------------------------------------------------- shared scene parts
fb::Camera& camera(fb::Scene& s, SceneObject* parent, Vec3 local, Vec3 euler, Color clear) {
    fb::kit::StageOptions o;
    o.fieldOfView = 50;
    o.clear = clear;
    auto& cam = fb::kit::addMainCamera(s, o);
    auto& t = cam.object().transform();
    // Attach first, then set the local values, so they are offsets from the parent. With no parent
    // they act as world coordinates, as in the menu.
    if (parent) t.setParent(&parent->transform(), false);
    t.setLocalPosition(local);
    t.setLocalEulerAngles(euler);
    // Sounds are heard from the camera's position, so they shift as it follows the ball.
    cam.object().add<fb::AudioListener>();
    return cam;
}

SceneObject& canvas(fb::Scene& s) {
    auto& root = s.createObject("BowlingCanvas");
    root.add<fb::ui::Canvas>().sortingOrder = 10;
    root.add<fb::ui::CanvasScaler>();
    return root;
}

namespace look = fb::app::look;

/// A screen-fraction element: `at` is its centre, `size` its size, both as
/// fractions of a 1280 x 720 screen (or offsets from the parent's centre),
/// refitted unstretched to the real screen. A panel colour draws a rounded
/// card.
SceneObject& screenItem(fb::Scene& s, const std::string& name, fb::Vec2 at, fb::Vec2 size,
                        SceneObject* parent, const std::string& text, Color back, float fontSize = 30) {
    auto& o = s.createObject(name, parent);
    o.transform().setLocalPosition({at.x, at.y, 0});
    o.transform().setLocalScale({size.x, size.y, 1});
    // A fully transparent back means no Picture at all, so the item has no card behind its text.
    if (back.a > 0) o.add<Picture>().color = back;
    // An item without a panel gets a Label even when its text is empty, so the results lines can
    // start blank and be filled in later.
    if (!text.empty() || back.a <= 0) o.add<Label>().text = text; // text-only items are labels
    auto& view = o.add<ScreenView>();
    view.fontSize = fontSize;
    view.cornerRadius = 36;
    auto& fit = o.add<ScreenFit>();
    fit.design = {at, size};
    // Having a parent is taken to mean that the position is an offset inside a panel. Items under
    // a mere grouping object have to undo this, as gameScreens does.
    fit.inPanel = parent != nullptr;
    return o;
}

/// A rounded button in the game's colours.
TouchButton2& screenButton(fb::Scene& s, const std::string& name, fb::Vec2 at, fb::Vec2 size,
                           SceneObject* parent, const std::string& caption, float fontSize = 28,
                           Color color = look::kLink) {
    auto& o = screenItem(s, name, at, size, parent, caption, color, fontSize);
    auto& b = o.add<TouchButton2>();
    b.colorEnabled = color;
    b.endColor = color;
    // The pressed colour moves 35% of the way to white: a channel at 0.2 becomes 0.2 + 0.35 x 0.8
    // = 0.48.
    b.activeColor = Color::lerp(color, Color::white(), 0.35f);
    return b;
}

/// Text in the game's ink, for the white cards.
SceneObject& cardText(fb::Scene& s, const std::string& name, fb::Vec2 at, fb::Vec2 size, SceneObject* parent,
                      const std::string& text, float fontSize = 30, Color ink = look::kInk) {
    auto& o = screenItem(s, name, at, size, parent, text, Color::clear(), fontSize);
    // The transparent back passed above guarantees that the Label exists, so it can be used
    // without a check.
    o.get<Label>()->color = ink;
    return o;
}

void lights(fb::Scene& s, const AlleyLook& look) {
    auto& sun = s.createObject("Key Light");
    sun.transform().setEulerAngles({52, -25, 0});
    auto& l = sun.add<fb::Light>();
    l.color = look.key;
    // In the neon look the overhead light steps back and the lane lights, brighter and in the
    // accent colour, take over.
    l.intensity = look.neon ? 0.7f : 1.0f;
    l.shadows = fb::LightShadows::Soft;
    // At height 1.6 with a range of 6, the three lights overlap and reach from about z -1.8 to
    // 24.3, which covers the lane's -1.5 to 19.4.
    for (float z : {4.0f, 11.0f, 18.5f}) {
        auto& p = s.createObject("Lane Light");
        p.transform().setPosition({0, 1.6f, z});
        auto& pl = p.add<fb::Light>();
        pl.type = fb::LightType::Point;
        pl.range = 6;
        pl.intensity = look.neon ? 1.4f : 0.8f;
        pl.color = look.neon ? look.accent : look.key;
    }
}

/// The lane, gutters, walls, pin deck and pit. Returns nothing; everything is static.
void laneGeometry(fb::Scene& s, const AlleyLook& look) {
    fb::Engine& e = s.engine();
    // White, so that the grain texture shows its own colours untinted.
    auto wood = lit(Color::white(), look.glossiness);
    wood->mainTexture =
        fb::paint::makeTexture(fb::paint::woodGrain(256, 512, look.woodLight, look.woodDark, 12, 3),
                               "lane wood", fb::TextureFilter::Mipmap, fb::TextureWrap::Repeat);
    // Repeats the grain six times along the lane; this needs the Repeat wrap mode chosen above.
    wood->textureScale = {1, 6};
    // Centred at -0.1 and 0.2 thick, the lane has its top at exactly y 0. Pins, balls, markings
    // and gutters are placed against that height, and the boards run from z -1.5 to 19.4.
    auto& lane = block(s, "Lane", {0, -0.1f, 8.95f}, {1.05f, 0.2f, 20.9f}, wood);
    lane.get<fb::BoxCollider>()->material = surface(0.04f, 0.0f); // oiled
    // Targeting arrows and dots.
    auto arrow = cached<fb::Mesh>(e, "laneArrow", [] { return content::cone(0.045f, 0.16f, 3); });
    auto arrowMat = unlit(look.neon ? look.accent : Color::hex(0x3B2412));
    // Seven arrows form a V opening towards the pins: the middle one is at z 4.6 and the
    // outermost, at x 0.381 either side, at 4.96.
    for (int i = -3; i <= 3; ++i) {
        const float x = float(i) * 0.127f;
        auto& a = meshObject(s, "Arrow", arrow, arrowMat, {x, 0.001f, 4.6f + 0.12f * float(std::abs(i))});
        a.transform().setLocalEulerAngles({90, 0, 0});
        // Scaling works in the arrow's own axes, before the rotation. Its own z ends up vertical,
        // so this flattens the cone onto the boards to a few millimetres.
        a.transform().setLocalScale({1, 1, 0.05f});
    }
    auto dot = cached<fb::Mesh>(e, "laneDot", [] { return content::cylinder(0.012f, 0.002f, 12); });
    for (int i = -2; i <= 2; ++i)
        meshObject(s, "Dot", dot, arrowMat, {float(i) * 0.2f, 0.0f, 2.1f});
    // Foul line.
    block(s, "FoulLine", {0, 0.0005f, 0.5f}, {1.05f, 0.001f, 0.02f}, unlit(Color::hex(0x202020)), false);

    auto gutterMat = lit(look.gutter, 0.7f);
    for (float side : {-1.0f, 1.0f}) {
        // Each gutter covers x 0.53 to 0.77, just outside the lane's edge at 0.525, with its top
        // at -0.07, so a ball that leaves the boards drops 7 cm. The capping starts at 0.77 and
        // rises to 0.15, keeping the ball in.
        auto& g = block(s, side < 0 ? "LeftGutter" : "RightGutter", {side * 0.65f, -0.12f, 9.45f},
                        {0.24f, 0.1f, 19.9f}, gutterMat);
        g.setTag("Gutter");
        block(s, side < 0 ? "LeftCapping" : "RightCapping", {side * 0.85f, 0.0f, 9.5f}, {0.16f, 0.3f, 23},
              lit(look.wall, 0.4f));
        block(s, side < 0 ? "LeftKickback" : "RightKickback", {side * 0.85f, 0.35f, 19.6f},
              {0.16f, 0.9f, 3.2f}, lit(look.wall, 0.2f));
    }
    // Pit: a floor below the deck, a cushion at the back, and the trigger.
    block(s, "PitFloor", {0, -0.45f, 20.3f}, {1.6f, 0.1f, 1.8f}, lit(Color::hex(0x15151A), 0.1f));
    // The lane ends at z 19.4, where the pit floor begins with its top 0.4 lower. A ball falls
    // there and is stopped by the cushion's front face at 21.1.
    block(s, "Cushion", {0, 0.3f, 21.2f}, {1.6f, 1.4f, 0.2f}, lit(Color::hex(0x101014), 0.0f));
    auto& pit = s.createObject("BowlingPit");
    pit.transform().setPosition({0, 0.1f, 20.1f});
    auto& trig = pit.add<fb::BoxCollider>();
    // A trigger reports what enters it without blocking it. This one spans z 19.7 to 20.5, so a
    // ball crosses the slow zone at 19.4 to 19.6 first.
    trig.isTrigger = true;
    trig.size = {1.8f, 1.2f, 0.8f};
    pit.add<BowlingPitTrigger>();
    auto& slow = s.createObject("SlowZone");
    // The slow zone sits past the last row: the ball keeps its minimum speed
    // through the pins (so it always reaches the pit) and drops in freely.
    slow.transform().setPosition({0, 0.15f, 19.5f});
    auto& sz = slow.add<fb::BoxCollider>();
    sz.isTrigger = true;
    sz.size = {1.1f, 0.3f, 0.2f};
    // The same component serves both zones; the ID tells them apart, and the pit keeps the
    // default.
    slow.add<BowlingPitTrigger>().triggerID = "laneSlowZone";

    // The masking unit over the pins, with the pin setter and sweeper inside.
    block(s, "Masking", {0, 1.25f, 19.6f}, {1.9f, 0.5f, 2.6f},
          lit(look.neon ? look.backdrop : look.wall, 0.2f), false);
    if (look.neon) block(s, "NeonStrip", {0, 0.99f, 18.31f}, {1.9f, 0.03f, 0.03f}, unlit(look.accent), false);
    auto& setterRoot = s.createObject("PinSetter");
    // Neither the deck nor the sweeper has a collider, so their motion is for show and does not
    // push a pin.
    auto& deck = block(s, "SetterDeck", {0, 0.95f, 18.7f}, {1.0f, 0.06f, 0.9f},
                       lit(Color::hex(0x6B6B70), 0.5f), false);
    auto& sweeper =
        block(s, "Sweeper", {0, 0.8f, 18.0f}, {1.1f, 0.12f, 0.03f}, lit(Color::hex(0x9AA0A6), 0.5f), false);
    addPinSetterMotion(setterRoot.add<PinSetter>(), deck, sweeper);
    // The hall behind: side walls and a backdrop.
    block(s, "Backdrop", {0, 1.5f, 22}, {8, 4, 0.2f}, lit(look.backdrop, 0.1f), false);
    // Scenery beyond the cappings, again without colliders, so nothing here can stop a ball.
    for (float side : {-1.0f, 1.0f}) {
        block(s, "HallWall", {side * 2.4f, 1, 10}, {0.2f, 3, 26}, lit(look.backdrop, 0.1f), false);
        block(s, "NextLane", {side * 1.6f, -0.1f, 9.5f}, {1.3f, 0.2f, 23}, lit(look.woodDark * 0.8f, 0.6f),
              false);
    }
}

/// The scoreboard, riding with the camera.
void scoreboard(fb::Scene& s, SceneObject& cam, const AlleyLook& look) {
    auto& anchor = s.createObject("BoardAnchor", &cam);
    // Close to the camera (nearer than the kickbacks at the end of the lane),
    // scaled to the view: clear of the pause button, whole on a tall screen.
    anchor.transform().setLocalPosition({0, 0, 1.0f});
    anchor.transform().setLocalScale({0.34f, 0.34f, 0.34f});
    auto& fit = anchor.add<FitToView>();
    // Several of these values repeat numbers set elsewhere in this function and must change with
    // them: width 3.8 and halfSize 0.26 follow the back panel's 3.8 x 0.52, maxScale the anchor's
    // scale, and holdY the board's yHeight.
    fit.width = 3.8f;
    fit.fill = 0.92f;
    fit.maxScale = 0.34f;
    fit.holdY = 0.7f; // the board's dropped height (Scoreboard::yHeight)
    fit.viewY = 0.51f;
    fit.raisedY = 2; // where it rests between throws
    fit.halfSize = 0.26f;
    fit.topY = 0.75f;
    auto& board = s.createObject("Scoreboard", &anchor);
    board.add<Scoreboard>().yHeight = 0.7f;
    board.add<BoardView>();
    meshObject(s, "BoardBack", content::roundedBox({3.8f, 0.52f, 0.03f}, 0.04f),
               unlit(look.neon ? Color::hex(0x140A2E) : Color::hex(0x102A43)), {0, 0, 0.03f}, &board);
    auto cellMesh = content::box({0.35f, 0.42f, 0.005f});
    auto cellMat = unlit(look.neon ? Color::hex(0x24124F) : Color::hex(0x1D4E79));
    for (int f = 0; f < 10; ++f) {
        // Ten cells at a pitch of 0.36 fill 3.6 units centred on the board: the first is at -1.62
        // and the last at 1.62. Cells are 0.35 wide, which leaves a thin gap between them.
        const float x = -1.8f + 0.36f * (float(f) + 0.5f);
        meshObject(s, "Cell", cellMesh, cellMat, {x, -0.02f, 0.0f}, &board);
        auto& num = s.createObject("FrameNumber", &board);
        // Smaller z is nearer the camera: the back sits at 0.03, the cells at 0 and the text at
        // -0.02, so the numbers are not hidden by their cells.
        num.transform().setLocalPosition({x, 0.2f, -0.02f});
        auto& w = num.add<fb::ui::WorldText>();
        w.text = std::to_string(f + 1);
        w.characterSize = 0.05f;
        w.color = Color::hex(0x9FB3C8);
    }
    auto& player = s.createObject("PLAYER", &board);
    player.transform().setLocalPosition({0, 0.34f, -0.02f});
    auto& pl = player.add<Label>();
    pl.text = "Player 1";
    auto& pw = player.add<fb::ui::WorldText>();
    pw.characterSize = 0.09f;
    pw.color = look.accent;
    player.add<LabelView>();
}

/// The title card: on the screen, above the fade, sliding in from the left
/// (its x runs from -3 to 0 and on to 3 screen widths from its slot).
void titleCard(fb::Scene& s, const AlleyLook& look) {
    auto& slot = s.createObject("TitleSlot");
    slot.transform().setPosition({0.5f, 0.55f, 0});
    auto& card = s.createObject("TitleCard", &slot);
    card.transform().setLocalPosition({-3, 0, 0});
    auto& back = screenItem(s, "CardBack", {0, 0}, {0.46f, 0.15f}, &card, "", look.card, 56);
    // screenItem adds no Label to an item with a panel and empty text, so the card's label is
    // added here.
    auto& label = back.add<Label>();
    label.color = look.cardText;
    back.get<ScreenView>()->cornerRadius = 44;
    card.add<TitleCard>().label = &label;
}

/// Pause button and panel, results panel, throws-left label and the fade.
void gameScreens(fb::Scene& s, GameScript* game, const AlleyLook& look) {
    canvas(s);
    const Color panel = Color::hex(0x0B1320, 0.88f);
    // Groups the count and its caption so that ResultsState can be given a single object for both.
    auto& ballsLeft = s.createObject("BallsLeft");
    auto& left = screenItem(s, "RemainingThrow", {0.07f, 0.1f}, {0.09f, 0.1f}, &ballsLeft, "2", panel, 44);
    // Practice has no GameScript, so there the label is left unconnected.
    if (game) game->RemainingThrow = left.get<Label>();
    screenItem(s, "BallsLeftCaption", {0.07f, 0.175f}, {0.11f, 0.04f}, &ballsLeft, "BALLS LEFT",
               Color::clear(), 16);
    // The group sits at the origin, so these positions really are screen fractions, though having
    // a parent made screenItem mark them as panel offsets. Both items were created just above, so
    // the lookups find them.
    for (auto* item : {s.find("RemainingThrow"), s.find("BallsLeftCaption")})
        item->get<ScreenFit>()->inPanel = false; // placed on the screen, not in a panel

    auto& pauseBtn = screenButton(s, ButtonId::Pause, {0.94f, 0.92f}, {0.07f, 0.1f}, nullptr, "II", 34);
    pauseBtn.get<ScreenView>()->cornerRadius = 20;
    left.get<ScreenView>()->cornerRadius = 20;

    auto& pausePanel = s.createObject("PausePanel");
    // Starts off the right edge: the card is 0.36 wide, so its left side is at 1.42 screen widths.
    // Keep this equal to unapuseXPos below.
    pausePanel.transform().setPosition({1.6f, 0.5f, 0});
    screenItem(s, "PauseBack", {0, 0}, {0.36f, 0.56f}, &pausePanel, "", look::kCard);
    cardText(s, "PauseTitle", {0, 0.2f}, {0.3f, 0.08f}, &pausePanel, "PAUSED", 34);
    auto& soundToggle =
        screenButton(s, ButtonId::AudioToggle, {0, 0.07f}, {0.28f, 0.09f}, &pausePanel, "Sound: on");
    screenButton(s, ButtonId::Restart, {0, -0.05f}, {0.28f, 0.09f}, &pausePanel, "Restart");
    screenButton(s, ButtonId::MainMenu, {0, -0.17f}, {0.28f, 0.09f}, &pausePanel, "Main Menu");
    auto& pp = s.createObject("PauseControl").add<PausePanel>();
    pp.pausePanel = &pausePanel;
    pp.soundLabel = soundToggle.get<Label>();
    pp.pauseXPos = 0.5f;   // on screen while paused
    pp.unapuseXPos = 1.6f; // off to the right while playing

    auto& results = s.createObject("Results");
    // Sits on an object of its own, apart from the panel it points to, so switching the panel off
    // does not switch this component off as well.
    auto& rs = results.add<ResultsState>();
    auto& over = s.createObject("GameOverPanel");
    over.transform().setPosition({0.5f, 0.5f, 0});
    screenItem(s, "ResultsBack", {0, 0}, {0.5f, 0.62f}, &over, "", look::kCard);
    rs.winnerLabel = cardText(s, "Winner", {0, 0.2f}, {0.44f, 0.1f}, &over, "", 44,
                              look.neon ? Color::hex(0x7B2FF7) : look.accent)
                         .get<Label>();
    rs.player1Label = cardText(s, "Player1Total", {0, 0.07f}, {0.4f, 0.07f}, &over, "").get<Label>();
    rs.player2Label = cardText(s, "Player2Total", {0, -0.02f}, {0.4f, 0.07f}, &over, "").get<Label>();
    screenButton(s, ButtonId::Restart, {-0.11f, -0.19f}, {0.2f, 0.09f}, &over, "Play again", 28,
                 look::kOrange);
    screenButton(s, ButtonId::MainMenu, {0.11f, -0.19f}, {0.2f, 0.09f}, &over, "Main Menu");
    rs.gameoverPanel = &over;
    rs.pauseButton = &pauseBtn.object();
    rs.ballsLeft = &ballsLeft;

    // The fade covers the whole screen, whatever its shape.
    auto& fade = s.createObject("Fade");
    fade.transform().setPosition({0.5f, 0.5f, 0});
    // Starts fully transparent. There is no ScreenFit here, unlike screenItem's elements, so the
    // fade is not held to the design shape.
    fade.add<Picture>().color = Color(0, 0, 0, 0);
    fade.add<ScreenView>().showPicture = true;
    fade.add<FadeOutTexture>();
    if (game) titleCard(s, look); // drawn after the fade: above it
}

void audioHelper(fb::Scene& s) {
    auto& o = s.createObject("Sounds");
    // The source has no clip of its own; the helper beside it holds one clip per event.
    sound(o, nullptr, 0.8f);
    auto& h = o.add<AudioHelper>();
    const auto& x = sounds();
    h.onPinKnockDownAC = x.counts;
    h.onGutterAC = x.gutter;
    h.onStrikeAC = x.strike;
    h.onSpareAC = x.spare;
    h.onFireBallAC = x.fire;
    h.onKnockDownAC = x.knock;
}

struct GameParts {
    GameScript* game = nullptr;
};

// Builds a playable alley from first settings to last overlay. A match gets GameScript, a player
// spawner and the scoreboard; practice gets a player and a rack at once, and game stays null.
void buildAlley(fb::Scene& s, const AlleyLook& look, bool practice) {
    fb::Engine& e = s.engine();
    registerFonts(e);
    // Must come before the practice spawns below, which dereference the looked-up templates
    // without a check.
    registerBowlingTemplates(e);
    auto& rs = fb::Renderer::of(e).settings();
    // These settings belong to the engine's renderer rather than to the scene, so each alley
    // writes its own over whatever the previous scene left.
    rs.ambientLight = look.ambient;
    rs.fogColor = look.sky;
    rs.fogDensity = look.neon ? 0.03f : 0.015f;

    s.createObject("Device").add<RotateDevice>();
    s.createObject("Framerate").add<SetFramerate>();

    auto& rig = s.createObject("CameraRig");
    auto& follow = rig.add<FollowCamera>();
    // Agrees with the constraint's upper z of 18 below. The camera hangs 1.55 behind the rig, so
    // it stops near z 16.45, short of the head pin at 18.29.
    follow.maxZ = 18;
    auto& c = rig.add<Constraint>();
    c.constraintX = c.constraintZ = true;
    c.xAxis = {-0.5f, 0.5f};
    c.zAxis = {0, 18};
    auto& cam = camera(s, &rig, {0, 0.72f, -1.55f}, {12, 0, 0}, look.sky);
    auto& fov = cam.object().add<CameraFOY>();
    // Narrower screens get a wider view, from 50 degrees at 16:9 to 60 at 4:3, so that the lane's
    // sides are not cut off. The first value matches the camera's starting field of view.
    fov.cameraFOY16by9 = 50;
    fov.cameraFOY3by2 = 55;
    fov.camera4by3 = 60;
    cam.object().add<MyQualitySettings>();

    lights(s, look);
    laneGeometry(s, look);
    s.createObject("Flick").add<FlickScript>();
    audioHelper(s);

    GameScript* game = nullptr;
    if (practice) {
        s.createObject("Practice").add<DummyScene>();
        auto& p = s.spawn(*e.resources().findTemplate("HumanPlayer1"), kSpawn, Quat::identity());
        (void)p;
        // Spawned at the origin because the rack's places already hold their distance down the
        // lane.
        s.spawn(*e.resources().findTemplate("Pins1"), {0, 0, 0}, Quat::identity());
    } else {
        game = &s.createObject("GameScript").add<GameScript>();
        s.createObject("SpawnPlayers").add<NetworkSpawnPlayer>().spawnLoc = kSpawn;
        scoreboard(s, cam.object(), look);
    }
    gameScreens(s, game, look);
    if (practice) {
        // No scoring: the throws-left label and the pause panel stay, the results never show.
        if (auto* l = s.find("RemainingThrow")) l->setActive(false);
        if (auto* l = s.find("BallsLeftCaption")) l->setActive(false);
    }
}

} // namespace

// ---------------------------------------------------------------- public
fb::Template computerPlayerTemplate(std::string name, int difficulty, int playerIndex) {
    // Captures by value because the builder runs later, at spawn time, when this function's
    // arguments are gone. The difficulty is not clamped until then.
    return fb::Template{std::move(name), [difficulty, playerIndex](SceneObject& root) {
                            makeComputer(root, difficulty, playerIndex);
                        }};
}

void registerBowlingTemplates(fb::Engine& e) {
    auto& r = e.resources();
    auto add = [&r](fb::Template t) {
        // A name that is already registered is kept, so calling this for each alley does no harm
        // and a template added earlier under the same name wins.
        if (!r.findTemplate(t.name)) r.addTemplate(std::move(t));
    };
    add({"HumanPlayer1", [](SceneObject& root) { makeHuman(root, 1); }});
    add({"HumanPlayer2", [](SceneObject& root) { makeHuman(root, 2); }});
    // Makes AIPlayer0 up to kDifficulties - 1, each as player index 1, the second player.
    for (int d = 0; d < kDifficulties; ++d)
        add(computerPlayerTemplate("AIPlayer" + std::to_string(d), d, 1));
    add({"Pins1", [](SceneObject& root) { makeRack(root); }});
}

void buildAlleyMaple(fb::Scene& s) { buildAlley(s, kMaple, false); }
void buildAlleyNeon(fb::Scene& s) { buildAlley(s, kNeon, false); }
// Shares the maple look; the flag alone makes it a practice lane.
void buildPracticeLane(fb::Scene& s) { buildAlley(s, kMaple, true); }

void buildBowlingMenu(fb::Scene& s) {
    fb::Engine& e = s.engine();
    registerFonts(e);
    const AlleyLook& look = kMaple;
    fb::Renderer::of(e).settings().ambientLight = look.ambient;
    s.createObject("Device").add<RotateDevice>();

    // A lane in the background with a rack of pins and a ball.
    camera(s, nullptr, {0.35f, 0.55f, 15.6f}, {9, -8, 0}, look.sky);
    lights(s, look);
    laneGeometry(s, look);
    // One mesh and two materials serve the ten decorative pins. They have no bodies or colliders,
    // so the rack just stands there.
    auto pin = content::lathe(pinProfile(), 16);
    auto pinMat = lit(Color::hex(0xFBFBF7), 0.9f);
    auto stripeMat = lit(Color::hex(0xD1232A), 0.9f);
    int n = 0;
    for (Vec3 at : rackPlaces()) {
        auto& p = meshObject(s, "DecorPin" + std::to_string(++n), pin, pinMat, at);
        // The stripe is a thin cylinder around the pin's neck, which spares the menu the painted
        // pin texture.
        meshObject(s, "Stripe", content::cylinder(0.047f, 0.012f, 20), stripeMat, {0, 0.255f, 0}, &p);
    }
    meshObject(s, "DecorBall", content::sphere(kBallRadius, 32, 16), lit(Color::hex(0xD7263D), 0.95f),
               {0.15f, kBallRadius, 17.2f});

    canvas(s);
    auto& menu = s.createObject("BowlingMenu").add<MainMenuState>();
    menu.enemyTextures = {"None", "Computer", "Friend"};
    // Keep this in the order of kLevels, easiest first.
    menu.aiLevels = {"Easy", "Normal", "Hard"};
    menu.alleySelect = {"Maple", "Neon", "Practice"};
    menu.graphicsTextures = {"Low", "Medium", "High"};

    // The game's cards: white rounded panels, ink headings, bright buttons.
    // Button places match the by-hand scripts that tap them.
    auto makePanel = [&](const char* name, const char* heading, bool active,
                         fb::Vec2 back = {0, 0.62f}) -> SceneObject& {
        auto& p = s.createObject(name);
        p.transform().setPosition({0.5f, 0.45f, 0});
        // back is not a point: its x is the card's vertical centre within the panel and its y the
        // height. The default {0, 0.62} covers 0.31 above and below the panel's centre.
        screenItem(s, std::string(name) + "Back", {0, back.x}, {0.42f, back.y}, &p, "", look::kCard);
        // An empty heading adds no text, as for the main and lobby panels. The pointer itself must
        // not be null, since its first character is read.
        if (*heading) cardText(s, std::string(name) + "Heading", {0, 0.26f}, {0.36f, 0.06f}, &p, heading, 32);
        // The buttons are added after this returns, so on most panels they are created under a
        // parent that is already switched off.
        p.setActive(active);
        return p;
    };
    cardText(s, "BowlingTitle", {0.5f, 0.88f}, {0.5f, 0.14f}, nullptr, "Bowling", 72, Color::white());

    using namespace ButtonId;
    auto& main = makePanel("MainPanel", "", true, {0.05f, 0.48f});
    screenButton(s, SinglePlayer, {0, 0.19f}, {0.32f, 0.1f}, &main, "Play", 30, look::kOrange);
    screenButton(s, AlleySelect, {0, 0.05f}, {0.32f, 0.1f}, &main, "Alley");
    screenButton(s, Options, {0, -0.09f}, {0.32f, 0.1f}, &main, "Options");
    // Online play needs a network facility this game does not have.
    screenButton(s, Multiplayer, {0, -0.2f}, {0.32f, 0.1f}, &main, "Online")
        .object()
        .add<DestroyIfNoNetwork>();

    auto& config = makePanel("ConfigPanel", "Match", false);
    // The toggles are handed to the menu by pointer as well as carrying an id; Start and Back have
    // just the id.
    menu.enemyButton = &screenButton(s, Player2Toggle, {0, 0.14f}, {0.36f, 0.1f}, &config, "Opponent");
    menu.aiDifficultyButton = &screenButton(s, AIToggle, {0, 0.01f}, {0.36f, 0.1f}, &config, "Computer");
    screenButton(s, StartGame, {0, -0.17f}, {0.3f, 0.12f}, &config, "Start!", 34, look::kGreen);

    auto& options = makePanel("OptionsPanel", "Options", false);
    menu.graphicsQuality = &screenButton(s, GraphicsToggle, {0, 0.08f}, {0.36f, 0.1f}, &options, "Graphics");
    screenButton(s, OptionsBack, {0, -0.17f}, {0.3f, 0.1f}, &options, "Back", 28, look::kGrey);

    auto& alley = makePanel("AlleyPanel", "Alley", false);
    menu.selectedAlley = &screenButton(s, AlleyToggle, {0, 0.08f}, {0.36f, 0.1f}, &alley, "Alley");
    screenButton(s, AlleyBack, {0, -0.17f}, {0.3f, 0.1f}, &alley, "Back", 28, look::kGrey);

    auto& lobby = makePanel("LobbyPanel", "", false);
    cardText(s, "LobbyPlayerGT", {0, 0.1f}, {0.36f, 0.1f}, &lobby, "Players: 1");
    screenButton(s, LobbyBack, {0, -0.17f}, {0.3f, 0.1f}, &lobby, "Back", 28, look::kGrey);

    menu.mainPanel = &main;
    menu.configPanel = &config;
    menu.optionsPanel = &options;
    menu.alleyPanel = &alley;
    menu.lobbyPanel = &lobby;

    auto& cm = s.createObject("ConnectManager");
    cm.add<ConnectManager>();
    // Switched off once its component exists. The enabler sits on another object, which stays
    // active and keeps a pointer to the component.
    cm.setActive(false);
    s.createObject("ConnectEnabler").add<ConnectEnabler>().connectManger = cm.get<ConnectManager>();
    // The menu's option pictures read as captions: "Opponent: Computer".
    fb::app::addSettingsBar(s);
}

} // namespace BowlingKit
