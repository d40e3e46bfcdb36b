/*
 * Builds the ice cream game's scene entirely in code and holds the two classes that wire and start
 * it. build() loads the levels, makes the stage, then the cone, the machine and the pool of cream
 * pieces, then the screen, and last fills GameInstaller's fields with the parts just made.
 * InstallBindings passes those parts on to the components that ask for them, after which
 * GameManager::onStart can initialise them. The same few colours serve the 3D parts, the buttons
 * and the painted pictures, so a flavour looks alike in all of them.
 */
#include "icecream/icecream_scene.h"

#include "app/look.h"
#include "app/ui_handler.h"
#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/facilities/container.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/kit/stage.h"

#include <cmath>

namespace Game {

using CreamMachineSystem::CreamButton;
using CreamMachineSystem::CreamMachineBase;
using CreamMachineSystem::CreamMachineCreamController;
using CreamMachineSystem::CreamMachineMovementController;
using CreamMachineSystem::PlayerInputController;
using IceCreamSystem::CreamType;
using IceCreamSystem::IceCreamBase;
using LevelSystem::LevelGenerator;

// ---------------------------------------------------------------- GameManager

void GameManager::OnInstaller(IceCreamBase& iceCream, CreamMachineBase& machine, LevelGenerator& generator) {
    _iceCreamBase = &iceCream;
    _creamMachine = &machine;
    _levelGenerator = &generator;
}

// The setting belongs to the engine, not to this scene, so the old value is kept and onDestroy
// puts it back for whatever runs next.
void GameManager::onCreate() {
    _multiTouchBefore = engine().input().multiTouchEnabled;
    engine().input().multiTouchEnabled = false; // one finger: one pour button at a time
}

void GameManager::onDestroy() { engine().input().multiTouchEnabled = _multiTouchBefore; }

// Initialises the cone, the machine, the levels and then the pool. The first three come from
// OnInstaller, so injection has to happen before this; a part that was not set is skipped without
// a message.
void GameManager::onStart() {
    if (IceCreamBase* cone = _iceCreamBase.get()) cone->Initialize();
    if (CreamMachineBase* machine = _creamMachine.get()) machine->Initialize();
    if (LevelGenerator* generator = _levelGenerator.get()) generator->Initialize();
    IceCreamSystem::CreamPiecePoolManager::instance(engine()).Initialize();
}

} // namespace Game

namespace Installers {

void GameInstaller::InstallBindings() {
    using namespace Game;
    // Needed only during this call: the components keep what they are handed, not the container.
    Container c(engine().log());
    // Everything is bound before the first injectAll, because each OnInstaller takes its arguments
    // from what is bound here. A new parameter type in one of them needs its own bind line.
    c.bind(_playerView.get());
    c.bind(_creamMachineBase.get());
    c.bind(_iceCreamBase.get());
    c.bind(_playerInput.get());
    c.bind(_levelGenerator.get());
    c.bind(_gameFinishedPopUp.get());
    Scene& s = object().scene();
    c.injectAll(s, &View::PlayerView::OnInstaller);
    c.injectAll(s, &GameManager::OnInstaller);
    c.injectAll(s, &LevelGenerator::OnInstaller);
    c.injectAll(s, &CreamMachineCreamController::OnInstaller);
    c.injectAll(s, &CreamMachineMovementController::OnInstaller);
    c.injectAll(s, &CreamMachineBase::OnInstaller);
}

} // namespace Installers

namespace Game {

namespace {

// ---- the look
constexpr Color kChocolate = Color::hex(0x7B4A2D);
constexpr Color kVanilla = Color::hex(0xFFF1CF);
// Stands for every cream type that is neither chocolate nor vanilla, so an unfilled layer still
// shows up in the level's picture.
constexpr Color kNone = Color::hex(0xD8D4E8);
constexpr Color kWaffle = Color::hex(0xE9A95B);
constexpr Color kMachine = Color::hex(0xFF7FA8);
constexpr Color kInk = Color::hex(0x4A2C3A);

// ---- the cone and its layers (world units; the cone's rim at y = 0)
constexpr float kConeDepth = 3.0f, kConeRadius = 1.45f;
// Layer 0 lies at 0.14, just above the cone's lid at 0.12; layer 1 follows at 0.43, layer 2 at
// 0.72.
constexpr float kFirstLayerY = 0.14f, kLayerStep = 0.29f;
constexpr float kFirstRadius = 1.28f, kRadiusStep = 0.155f;
constexpr float kMachineY = 3.0f;
constexpr int kPoolSize = 420; // a level at the densest setting pours about 330

Color creamColor(CreamType t) {
    return t == CreamType::CHOCOLATE ? kChocolate : t == CreamType::VANILLA ? kVanilla : kNone;
}

float layerY(int i) { return kFirstLayerY + kLayerStep * float(i); }
float layerRadius(int i) { return kFirstRadius - kRadiusStep * float(i); }

// Kept in the resources under its name, so later calls get the same mesh back and the whole pool
// shares one.
MeshPtr pieceMesh(Engine& e) {
    return e.resources().getOrMake<Mesh>("IceCream.Piece", [] { return content::sphere(0.5f, 20, 12); });
}

void addCone(Scene& scene) {
    Engine& e = scene.engine();
    auto& cone = scene.createObject("Cone");
    auto& r = cone.add<MeshRenderer>();
    // The outline is given as radius and height, from the tip up: out to the rim at y = 0, over a
    // lip that bulges to 1.53, then in to the axis at 0.12. That last point closes the cone with a
    // lid for the cream to lie on.
    r.mesh = content::lathe({{0.02f, -kConeDepth},
                             {kConeRadius, 0},
                             {kConeRadius + 0.08f, 0.06f},
                             {kConeRadius - 0.05f, 0.12f},
                             {0, 0.12f}},
                            48, {.vByHeight = true});
    // The base colour is white so that the waffle texture keeps its own colours.
    auto waffle = content::litMaterial(e, Color::white(), 0.25f);
    waffle->mainTexture =
        paint::makeTexture(paint::stripes(256, 256, 10, paint::lighter(kWaffle, 0.3f), kWaffle, 40),
                           "IceCream.Waffle", TextureFilter::Mipmap, TextureWrap::Repeat);
    r.setSharedMaterial(waffle);
    cone.add<IceCreamSystem::IceCreamBase>();
    // One child per layer, holding the circle the cream follows and the layer's own index. The
    // type starts as NONE because nothing has been poured yet.
    for (int i = 0; i < IceCreamSystem::kLayerCount; ++i) {
        auto& path = scene.createObject("Layer" + std::to_string(i), &cone);
        path.add<BezierSpline>().setPoints(BezierSpline::circle({0, layerY(i), 0}, layerRadius(i)));
        path.add<IceCreamSystem::CreamSpline>().CreamInfo = {i, CreamType::NONE};
    }
}

void addMachine(Scene& scene) {
    Engine& e = scene.engine();
    auto& machine = scene.createObject("CreamMachine");
    // Starts at x = 1.28, the radius of the lowest ring, so the nozzle hangs over the edge of
    // layer 0 and not over the cone's middle.
    machine.transform().setPosition({layerRadius(0), kMachineY, 0});
    auto& body = scene.createObject("Body", &machine);
    auto& br = body.add<MeshRenderer>();
    br.mesh = content::roundedBox({1.1f, 0.75f, 0.8f}, 0.2f);
    br.setSharedMaterial(content::litMaterial(e, kMachine, 0.7f));
    auto& band = scene.createObject("Band", &machine);
    band.transform().setLocalPosition({0, -0.2f, 0});
    auto& bandR = band.add<MeshRenderer>();
    // A little wider and deeper than the body (1.16 against 1.1, 0.86 against 0.8), otherwise it
    // would vanish inside it.
    bandR.mesh = content::roundedBox({1.16f, 0.16f, 0.86f}, 0.07f);
    bandR.setSharedMaterial(content::litMaterial(e, Color::white(), 0.8f));

    auto& nozzle = scene.createObject("IceCreamFilter", &machine);
    nozzle.transform().setLocalPosition({0, -0.62f, 0});
    // The visible cone is a child of its own, turned by 180 degrees to point downwards, while the
    // nozzle object above it keeps its upright axes.
    auto& nozzleLook = scene.createObject("NozzleLook", &nozzle);
    nozzleLook.transform().setLocalPosition({0, 0.05f, 0});
    nozzleLook.transform().setLocalRotation(Quat::euler(180, 0, 0));
    auto& nr = nozzleLook.add<MeshRenderer>();
    nr.mesh = content::cone(0.22f, 0.35f, 24);
    nr.setSharedMaterial(content::litMaterial(e, Color::hex(0xC8CCD8), 0.9f));

    // Chocolate left and vanilla right, the same sides as the pour buttons on the screen.
    const struct {
        const char* name;
        float x;
        Color knob;
    } sticks[] = {{"ChocolateStick", -0.3f, kChocolate}, {"VanillaStick", 0.3f, kVanilla}};
    for (const auto& s : sticks) {
        auto& stick = scene.createObject(s.name, &machine);
        stick.transform().setLocalPosition({s.x, 0.36f, 0});
        // Rod and knob both hang under the stick, so moving or turning the stick carries them
        // along.
        auto& rod = scene.createObject("Rod", &stick);
        rod.transform().setLocalPosition({0, 0.3f, 0});
        auto& rr = rod.add<MeshRenderer>();
        rr.mesh = content::cylinder(0.05f, 0.6f, 16);
        rr.setSharedMaterial(content::litMaterial(e, Color::hex(0xB9BECC), 0.9f));
        auto& knob = scene.createObject("Knob", &stick);
        knob.transform().setLocalPosition({0, 0.64f, 0});
        auto& kr = knob.add<MeshRenderer>();
        kr.mesh = content::sphere(0.13f, 20, 10);
        kr.setSharedMaterial(content::litMaterial(e, s.knob, 0.8f));
    }
    // All three sit on the machine's root object. InstallBindings injects into each of them, and
    // build() fetches CreamMachineBase from here by the object's name.
    machine.add<CreamMachineMovementController>();
    machine.add<CreamMachineCreamController>();
    machine.add<CreamMachineBase>();
}

// Makes all the pieces in advance, so that pouring does not have to build objects. The template
// that builds them is then registered too, which keeps pieces made from it later identical to
// these.
void addPool(Scene& scene) {
    Engine& e = scene.engine();
    auto& pool = scene.createObject("CreamPiecePoolManager").add<IceCreamSystem::CreamPiecePoolManager>();
    // The two materials go to the pool, not to the pieces: the template below sets only a mesh,
    // the same for both flavours.
    pool._chocolateMaterial = content::litMaterial(e, kChocolate, 0.75f);
    pool._vanillaMaterial = content::litMaterial(e, kVanilla, 0.55f);
    MeshPtr mesh = pieceMesh(e);
    // The mesh is captured by value, since the template outlives this function once it is handed
    // to the resources.
    Template piece{IceCreamSystem::CreamPiecePoolManager::CREAM_PATH, [mesh](SceneObject& root) {
                       root.transform().setLocalScale({0.4f, 0.3f, 0.52f}); // a dollop, long along the path
                       root.add<MeshRenderer>().mesh = mesh;
                       root.add<IceCreamSystem::CreamPiece>();
                   }};
    for (int i = 0; i < kPoolSize; ++i) {
        auto& o = scene.createObject("CreamPiece", &pool.object());
        piece.build(o);
        // Switched off only after it is fully built; a piece stays hidden until something takes it
        // into use.
        o.setActive(false);
    }
    // Has to come after the loop: the move empties the template that the loop builds from.
    e.resources().addTemplate(std::move(piece));
}

// ---- the screen

ui::RectTransform& placed(ui::RectTransform& rt, Vec2 anchor, Vec2 size, Vec2 at) {
    // With both anchors on one point, sizeDelta is the element's full size and anchoredPosition
    // its offset from that point. Elements that should fill their parent overwrite the anchors
    // afterwards.
    rt.anchorMin = rt.anchorMax = anchor;
    rt.sizeDelta = size;
    rt.anchoredPosition = at;
    return rt;
}

ui::Text& text(SceneObject& parent, const std::string& name, const std::string& s, float size, Color color,
               Vec2 anchor, Vec2 box, Vec2 at, bool bold = true) {
    auto& t = app::look::label(parent, name, s, size, color, bold);
    placed(*t.object().get<ui::RectTransform>(), anchor, box, at);
    return t;
}

// A round button in three parts: the disc, a lighter inner ring and the caption. The disc's object
// carries the CreamButton and the sound, so it is the one that has to receive the touch.
CreamButton& pourButton(SceneObject& canvas, const char* name, const char* caption, CreamType type,
                        Color color, Color ink, Vec2 anchor, Vec2 at) {
    Engine& e = canvas.engine();
    auto& rt = placed(ui::createElement(canvas, name), anchor, {300, 300}, at);
    auto& img = rt.object().add<ui::Image>();
    img.sprite = app::look::discSprite(e);
    img.color = color;
    auto& ring = placed(ui::createElement(rt.object(), "Ring"), {0.5f, 0.5f}, {250, 250}, {0, 14});
    auto& ringImg = ring.object().add<ui::Image>();
    ringImg.sprite = app::look::discSprite(e);
    ringImg.color = paint::lighter(color, 0.18f);
    // The ring and the label lie on top of the disc and would catch the finger in its place.
    ringImg.raycastTarget = false;
    auto& label = text(rt.object(), "Label", caption, 46, ink, {0.5f, 0.5f}, {290, 80}, {0, 14});
    label.raycastTarget = false;
    auto& b = rt.object().add<CreamButton>();
    b.CreamType = type;
    auto& sound = rt.object().add<AudioSource>();
    sound.clip = synth::ambience(synth::Ambience::Water, 2.0f, type == CreamType::CHOCOLATE ? 5 : 6);
    // The clip is only two seconds long, so it repeats for as long as it is left playing. It must
    // not start by itself when the scene loads.
    sound.loop = true;
    sound.playOnAwake = false;
    sound.volume = 0.5f;
    b.Audio = &sound;
    return b;
}

SpritePtr levelSprite(Engine& e, const LevelSystem::LevelData& level) {
    // The key spells out the level's entries, a layer number and a letter for each: layer 0 with
    // type value 1 adds "0b". Levels with the same entries in the same order share one sprite, and
    // any change to them gives a new one.
    std::string key = "IceCream.Picture.";
    for (const auto& info : level.CreamInfos)
        key += std::to_string(info.Layer) + char('a' + int(info.CreamType));
    return e.resources().getOrMake<Sprite>(key,
                                           [&] { return paint::makeSprite(levelPicture(level, 320), key); });
}

ui::Image& popUpPanel(SceneObject& parent, const char* name, Vec2 size) {
    auto& p = app::look::panel(parent, name, Color::white(), 48);
    placed(*p.object().get<ui::RectTransform>(), {0.5f, 0.5f}, size, {0, 0});
    return p;
}

} // namespace

// Paints the cone, the layers and a red ball on a clear square. Positions are fractions of the
// size with y going up, so the picture looks the same at any size.
Image levelPicture(const LevelSystem::LevelData& level, int size) {
    Image img = paint::make(size, size, Color::clear());
    const float s = float(size);
    // The cone.
    const Vec2 pts[3] = {{0.3f * s, 0.42f * s}, {0.7f * s, 0.42f * s}, {0.5f * s, 0.03f * s}};
    paint::polygon(
        img, pts, paint::Brush::linear({0, 0.42f * s}, {0, 0.03f * s}, kWaffle, paint::shade(kWaffle, 0.8f)));
    for (int i = 1; i <= 3; ++i) { // the waffle's grooves, down to the tip
        const float y = 0.42f - 0.09f * float(i), half = 0.2f * (y - 0.03f) / 0.39f;
        paint::line(img, {(0.5f - half) * s, y * s}, {0.5f * s, 0.03f * s}, 0.01f * s,
                    paint::shade(kWaffle, 0.72f));
        paint::line(img, {(0.5f + half) * s, y * s}, {0.5f * s, 0.03f * s}, 0.01f * s,
                    paint::shade(kWaffle, 0.72f));
    }
    // The layers, bottom to top, each narrower: the colour the level asks for.
    std::array<CreamType, IceCreamSystem::kLayerCount> types{};
    // Entries with a layer outside the range are passed over, as they would write past the array.
    // Layers that no entry names keep the zero value of CreamType.
    for (const auto& info : level.CreamInfos)
        if (info.Layer >= 0 && info.Layer < IceCreamSystem::kLayerCount) {
            bool first = true; // the first entry of a layer is the one the cone takes
            for (const auto& earlier : level.CreamInfos) {
                // Compares addresses, not contents, so the search ends at the entry itself and
                // looks only at those before it. Both loops must therefore go by reference. With
                // vanilla and then chocolate for layer 2, vanilla stays.
                if (&earlier == &info) break;
                if (earlier.Layer == info.Layer) first = false;
            }
            if (first) types[size_t(info.Layer)] = info.CreamType;
        }
    // At size 320 layer 0 is 73.6 pixels to each side at y = 140.8, layer 1 is 65.9 at y = 160.6.
    // The bands are 0.073 high but only 0.062 apart, so each one painted covers the top of the one
    // below.
    for (int i = 0; i < IceCreamSystem::kLayerCount; ++i) {
        const float half = (0.23f - 0.024f * float(i)) * s;
        const float y = (0.44f + 0.062f * float(i)) * s;
        const Color c = creamColor(types[size_t(i)]);
        // The darker shape goes first and the plain colour is laid inside it. The inset is 0.015
        // below but only 0.004 above, which leaves a shadow along the lower edge.
        paint::roundedRect(img,
                           Rect::minMax(0.5f * s - half, y - 0.035f * s, 0.5f * s + half, y + 0.038f * s),
                           0.035f * s, paint::shade(c, 0.82f));
        paint::roundedRect(img,
                           Rect::minMax(0.5f * s - half + 0.01f * s, y - 0.02f * s,
                                        0.5f * s + half - 0.01f * s, y + 0.034f * s),
                           0.03f * s, c);
    }
    paint::circle(img, {0.5f * s, 0.95f * s}, 0.035f * s, Color::hex(0xE0243C));
    return img;
}

// Works in units from 0 to 1 on a tile of two blues. It is a fixed drawing and does not depend on
// any level.
Image icon(int size) {
    return paint::iconTile(size, Color::hex(0x9ED4FF), Color::hex(0x4A90E2), [](paint::UnitCanvas& c) {
        c.poly({{0.33f, 0.5f}, {0.67f, 0.5f}, {0.5f, 0.08f}},
               paint::Brush::linear({0, 0.5f}, {0, 0.1f}, Color::hex(0xF6C17A), Color::hex(0xD9893B)));
        for (int i = 1; i <= 3; ++i) { // the waffle's grooves, from the rim's edges to the tip
            const float y = 0.5f - 0.09f * float(i), half = 0.17f * (y - 0.08f) / 0.42f;
            c.line({0.5f - half, y}, {0.5f, 0.09f}, 0.012f, Color::hex(0xB86B28));
            c.line({0.5f + half, y}, {0.5f, 0.09f}, 0.012f, Color::hex(0xB86B28));
        }
        const Color swirl[4] = {kChocolate, kVanilla, kChocolate, kVanilla};
        for (int i = 0; i < 4; ++i) {
            // The bands are 0.09 high and 0.085 apart, so no gap shows between them. The lowest
            // reaches down to 0.495 and hides the cone's top edge at 0.5.
            const float half = 0.21f - 0.038f * float(i), y = 0.54f + 0.085f * float(i);
            c.rrect({0.5f - half, y - 0.045f}, {0.5f + half, y + 0.045f}, 0.045f,
                    paint::shade(swirl[i], 0.8f));
            c.rrect({0.5f - half + 0.012f, y - 0.03f}, {0.5f + half - 0.012f, y + 0.04f}, 0.035f, swirl[i]);
        }
        c.circle({0.5f, 0.9f}, 0.05f, Color::hex(0xE0243C));
        // The highlight is shifted up and to the left, but still lies wholly inside the red ball.
        c.circle({0.483f, 0.917f}, 0.014f, Color::white().withAlpha(0.8f));
    });
}

// The order matters: the levels are loaded first, the cone and the machine must exist before they
// are looked up by name at the end, and the installer comes last because it needs all the other
// parts.
void build(Scene& scene) {
    Engine& e = scene.engine();
    LevelSystem::LevelFiles::load(e, LevelSystem::dataFolder() / "LevelDatas");

    kit::StageOptions o;
    o.clear = Color::hex(0xFFE0EC);
    // Held upright the screen is narrow: step back so the swirl and the machine fit between
    // the level bar and the pour buttons.
    const bool upright = e.screen().height > e.screen().width;
    // Chosen once, while the scene is built, so turning the screen later does not move the camera
    // from here. A square screen counts as not upright.
    o.cameraPosition = upright ? Vec3{0, 3.6f, -17.5f} : Vec3{0, 2.9f, -12.5f};
    o.cameraAngles = {upright ? 9.0f : 8.5f, 0, 0};
    o.fieldOfView = 40;
    o.keyAngles = {45, -30, 0};
    kit::Stage stage = kit::makeStage(scene, o);

    // A table top under the cone's tip, far below, as a soft floor.
    auto& floor = scene.createObject("Counter");
    floor.transform().setPosition({0, -3.4f, 12});
    auto& fr = floor.add<MeshRenderer>();
    fr.mesh = content::box({140, 0.4f, 60});
    fr.setSharedMaterial(content::litMaterial(e, Color::hex(0xFFB8CF), 0.3f));

    addCone(scene);
    addMachine(scene);
    addPool(scene);

    SceneObject& canvas = stage.canvas->object();
    auto& viewRt = placed(ui::createElement(canvas, "PlayerView"), {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Anchors in opposite corners with no extra size make the view cover the whole canvas,
    // whatever the screen's shape.
    viewRt.anchorMin = {0, 0};
    viewRt.anchorMax = {1, 1};
    viewRt.sizeDelta = {0, 0};
    SceneObject& view = viewRt.object();
    auto& playerView = view.add<View::PlayerView>();
    // The view gets a function for the pictures, so it needs to know nothing about how they are
    // painted or kept.
    playerView.paintLevel = [&e](const LevelSystem::LevelData& l) { return levelSprite(e, l); };

    // The level bar at the top.
    auto& barBack = app::look::panel(view, "ProgressBack", Color::white(), 40);
    placed(*barBack.object().get<ui::RectTransform>(), {0.5f, 1}, {620, 96}, {0, -110});
    // Leaves a white border of 20 at the sides and 18 above and below inside the 620 by 96 panel.
    auto& barRt = placed(ui::createElement(barBack.object(), "ProgressBar"), {0.5f, 0.5f}, {580, 60}, {0, 0});
    auto& bar = barRt.object().add<ui::Image>();
    bar.sprite = e.resources().getOrMake<Sprite>("IceCream.Bar", [] {
        // Painted at exactly the bar's size, so the round ends, with a radius of half the height,
        // are not stretched.
        Image pill = paint::make(580, 60);
        paint::roundedRect(pill, {0, 0, 580, 60}, 30,
                           paint::Brush::linear({0, 60}, {0, 0}, Color::hex(0xFFB3CF), Color::hex(0xFF6FA0)));
        return paint::makeSprite(std::move(pill), "IceCream.Bar");
    });
    // Filled uncovers the picture from one side instead of squeezing it, so the round end keeps
    // its shape. It starts empty.
    bar.type = ui::Image::Type::Filled;
    bar.fillMethod = ui::Image::FillMethod::Horizontal;
    bar.setFillAmount(0);
    text(barRt.object(), "ProgressText", "Level 1", 42, kInk, {0.5f, 0.5f}, {560, 60}, {0, 0});
    playerView._progressBar = &bar;

    // The smoothness drop-down, top left.
    auto& smooth = placed(ui::createElement(view, "Smoothness"), {0, 1}, {330, 86}, {205, -215});
    auto& smoothImg = smooth.object().add<ui::Image>();
    smoothImg.sprite = app::look::roundedPanelSprite(e, 24);
    smoothImg.type = ui::Image::Type::Sliced;
    auto& caption = text(smooth.object(), "Caption", "", 36, kInk, {0.5f, 0.5f}, {300, 80}, {0, 0});
    auto& dropdown = smooth.object().add<ui::Dropdown>();
    dropdown.options = {"Normal", "High", "Very High"};
    dropdown.captionText = &caption;
    // Counted from 0, so 2 is "Very High". The options and the caption label are set before it, so
    // that there is a text to pick and a place to show it.
    dropdown.setValue(2);
    auto& smoothness = smooth.object().add<View::SmoothnessSettings>();
    smoothness._dropdown = &dropdown;

    // The pour buttons.
    auto& input = scene.createObject("PlayerInput").add<PlayerInputController>();
    CreamButton& choc = pourButton(view, "ChocolateButton", "Chocolate", CreamType::CHOCOLATE, kChocolate,
                                   Color::white(), {0, 0}, {230, 260});
    CreamButton& vanilla =
        pourButton(view, "VanillaButton", "Vanilla", CreamType::VANILLA, kVanilla, kInk, {1, 0}, {-230, 260});
    // The input controller gets both buttons here; a third flavour would have to be added to this
    // list, to the hint below and to the finished pop-up's list.
    input._creamButtons = {&choc, &vanilla};
    auto& hand = app::look::panel(view, "Hand", Color::white().withAlpha(0.9f), 40);
    placed(*hand.object().get<ui::RectTransform>(), {0.5f, 0}, {640, 90}, {0, 470});
    hand.raycastTarget = false;
    text(hand.object(), "HandText", "Hold a button to pour!", 44, kInk, {0.5f, 0.5f}, {620, 80}, {0, 0})
        .raycastTarget = false;
    // Both buttons share the one hint, so either of them can act on it.
    choc.Hand = vanilla.Hand = &hand.object();

    // The target picture.
    auto& matchPanel = popUpPanel(view, "MatchPopUp", {640, 740});
    auto& match = matchPanel.object().add<View::MatchPopUp>();
    text(matchPanel.object(), "Title", "Make this one!", 54, kInk, {0.5f, 1}, {600, 90}, {0, -70});
    auto& pictureRt =
        placed(ui::createElement(matchPanel.object(), "Picture"), {0.5f, 0.5f}, {460, 460}, {0, 20});
    auto& picture = pictureRt.object().add<ui::Image>();
    // Keeps the square picture from being distorted should its frame ever stop being square.
    picture.preserveAspect = true;
    picture.raycastTarget = false;
    match._matchImage = &picture;
    auto& go = app::look::button(matchPanel.object(), "Close", "Let's go!", app::look::kGreen, 50);
    placed(*go.object().get<ui::RectTransform>(), {0.5f, 0}, {360, 110}, {0, 80});
    go.onClick.subscribe(&match, &View::MatchPopUp::Close);
    // Inside this block bar means the stage's own bar, not the level bar's image of the same name.
    // Without one the button still closes the pop-up, just without a click.
    if (app::UIHandler* bar = stage.bar)
        go.onClick.subscribe(bar, [bar] {
            // Read at every click, so switching the sound off during play takes effect at once.
            if (app::UIHandler::isOnSound) bar->playClick();
        });

    // The finished pop-up (over a dimmed screen).
    auto& finishedRt = placed(ui::createElement(view, "GameFinishedPopUp"), {0.5f, 0.5f}, {0, 0}, {0, 0});
    finishedRt.anchorMin = {0, 0};
    finishedRt.anchorMax = {1, 1};
    finishedRt.sizeDelta = {0, 0};
    // An image without a sprite, in a see-through dark colour, dims the game behind the panels.
    finishedRt.object().add<ui::Image>().color = Color(0.2f, 0.1f, 0.2f, 0.45f);
    auto& finished = finishedRt.object().add<View::GameFinishedPopUp>();
    // One row for each ending. The last three members point at fields of the pop-up, so the loop
    // below builds both panels with the same code and stores each part in its right place.
    struct Outcome {
        const char* name;
        const char* title;
        Color color;
        Ref<SceneObject>* panel;
        Ref<ui::Text>* accuracy;
        Ref<ui::Button>* button;
    } outcomes[] = {
        {"Complete", "Yummy! Level done", app::look::kGreen, &finished.Complete, &finished._percentageText,
         &finished._nextLevelButton},
        {"Failed", "Not quite...", app::look::kOrange, &finished.Failed, &finished._failedpercentageText,
         &finished._failedLevelButton},
    };
    for (Outcome& oc : outcomes) {
        auto& panel = popUpPanel(finishedRt.object(), oc.name, {700, 560});
        text(panel.object(), "Title", oc.title, 60, kInk, {0.5f, 1}, {660, 100}, {0, -80});
        *oc.accuracy =
            &text(panel.object(), "Accuracy", "Accuracy 0%", 70, oc.color, {0.5f, 0.5f}, {660, 110}, {0, 20});
        auto& next = app::look::button(panel.object(), "NextLevel", "Next Level", oc.color, 52);
        placed(*next.object().get<ui::RectTransform>(), {0.5f, 0}, {420, 120}, {0, 70});
        *oc.panel = &panel.object();
        *oc.button = &next;
        // Both endings lead on through the same method, which is why the button says "Next Level"
        // on the failed panel too.
        next.onClick.subscribe(&finished, &View::GameFinishedPopUp::IceCreamEnable);
    }
    finished.icecream = {&choc, &vanilla};
    finished.uih = stage.bar;
    // The gear is found by its object name. In a scene without it, neither the reference nor the
    // two click handlers are set.
    if (SceneObject* gear = scene.find("Settings")) {
        finished.Setting = gear->get<ui::Selectable>();
        // Must stay below the loop over the outcomes, which is what fills these two button
        // references.
        for (const Ref<ui::Button>& b : {finished._nextLevelButton, finished._failedLevelButton})
            b->onClick.subscribe(gear, [gear] {
                // Makes the gear usable again when the player moves on from either ending; it is
                // looked up at the moment of the click.
                if (auto* s = gear->get<ui::Selectable>()) s->interactable = true;
            });
    }
    auto& celebration = finishedRt.object().add<AudioSource>();
    celebration.clip = synth::applause(2.0f, 4);
    celebration.playOnAwake = false;
    finished.Celebration = &celebration;
    // Hidden as a whole once its panels, buttons and sound are in place, so the game starts
    // without it.
    finishedRt.object().setActive(false);

    // The game, its levels and the wiring.
    auto& generator = scene.createObject("LevelGenerator").add<LevelGenerator>();
    scene.createObject("GameManager").add<GameManager>();
    auto& installer = scene.createObject("GameInstaller").add<Installers::GameInstaller>();
    // InstallBindings reads these fields, so all six must be filled before it runs.
    installer._playerView = &playerView;
    installer._gameFinishedPopUp = &finished;
    // This name and the next are the ones given in addCone and addMachine. The results are used
    // directly, so a rename there has to be repeated here.
    installer._iceCreamBase = scene.find("Cone")->get<IceCreamBase>();
    installer._creamMachineBase = scene.find("CreamMachine")->get<CreamMachineBase>();
    installer._playerInput = &input;
    installer._levelGenerator = &generator;
}

} // namespace Game
