/*
 * Builds the whole dice scene and paints its icon. The helpers make pictures, sounds, interface
 * pieces and the recipe for a die; build uses them to lay out the table first, then the interface,
 * and last the GameManagerS that ties them together. The manager comes late because its fields and
 * the button subscriptions refer to components that must already exist. No die is created here:
 * build hands the manager two templates, and the materials those templates share. A die carries
 * one marker per face, and the trigger at kZoneHeight is placed where the marker of the upward
 * face ends up when the die lies still.
 */
#include "dice/dice_scene.h"

#include "app/look.h"
#include "dice/dice_game.h"
#include "dice/dice_shapes.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/shapes.h"
#include "engine/core/engine.h"
#include "engine/facilities/color_picker.h"
#include "engine/facilities/touch_gestures.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/kit/stage.h"

#include <string>

namespace fb::dice {

namespace look = app::look;
namespace sdf = content::sdf;

namespace {

// The rail that shows is 0.7 high, while the wall's collider goes up to 30, past the lid at 14, so
// a die thrown high still meets a wall.
constexpr float kRailHeight = 0.7f, kRailThickness = 0.8f, kWallHeight = 30;

SpritePtr menuSprite(Engine& e) {
    return e.resources().getOrMake<Sprite>("dice/menu", [] {
        Image img(160, 160);
        paint::circle(img, {80, 76}, 72, Color(0, 0, 0, 0.25f));
        paint::circle(img, {80, 80}, 72,
                      paint::Brush::linear({0, 150}, {0, 10}, Color::hex(0xFFE082), Color::hex(0xFFB300)));
        for (float y : {52.0f, 80.0f, 108.0f})
            paint::line(img, {50, y}, {110, y}, 13, Color::hex(0x5D4037));
        return paint::makeSprite(std::move(img), "menu");
    });
}

// Uses the same canvas and disc as menuSprite, because the manager gets both pictures for one
// button image; a swap then leaves the button's outline unchanged.
SpritePtr unfreezeSprite(Engine& e) {
    return e.resources().getOrMake<Sprite>("dice/unfreeze", [] {
        Image img(160, 160);
        paint::circle(img, {80, 76}, 72, Color(0, 0, 0, 0.25f));
        paint::circle(img, {80, 80}, 72,
                      paint::Brush::linear({0, 150}, {0, 10}, Color::hex(0x9BE7FF), Color::hex(0x2E9BE0)));
        // A snowflake: frozen dice, a press frees them.
        for (int i = 0; i < 3; ++i) {
            // Each bar runs through the centre to both sides, so three bars at 90, 150 and 210
            // degrees give six arms.
            const Vec2 d = paint::rotated({46, 0}, 90.0f + 60.0f * float(i));
            paint::line(img, Vec2{80, 80} - d, Vec2{80, 80} + d, 10, Color::white());
        }
        paint::circle(img, {80, 80}, 14, Color::white());
        return paint::makeSprite(std::move(img), "unfreeze");
    });
}

TexturePtr feltTexture(Engine& e) {
    return e.resources().getOrMake<Texture>("dice/felt", [] {
        Image img = paint::noise(256, 256, 6, 3, Color::hex(0x1F7A4A), Color::hex(0x2E9A5E), 7);
        // Repeat wrapping is needed because build tiles this picture 4 by 4 across the table.
        return paint::makeTexture(std::move(img), "felt", TextureFilter::Mipmap, TextureWrap::Repeat);
    });
}

TexturePtr woodTexture(Engine& e) {
    return e.resources().getOrMake<Texture>("dice/wood", [] {
        return paint::makeTexture(
            paint::woodGrain(128, 512, Color::hex(0xC98B52), Color::hex(0x8A5428), 3, 4), "rail wood",
            TextureFilter::Mipmap, TextureWrap::Repeat);
    });
}

/// Dice rattling: a quick run of clicks over a soft whoosh.
std::shared_ptr<AudioClip> rattle() {
    std::vector<float> out(size_t(0.45f * kAudioSampleRate), 0.0f);
    // Sums channel 0 of a clip into the mono buffer from a start time in seconds, so overlapping
    // clips mix. Whatever would run past the buffer is dropped: the last click starts at 0.3 of
    // 0.45 seconds and has 0.15 left to sound.
    auto add = [&](const ClipPtr& c, float at, float gain) {
        const size_t start = size_t(at * kAudioSampleRate);
        for (int f = 0; f < c->frames() && start + size_t(f) < out.size(); ++f)
            out[start + size_t(f)] += gain * c->sample(f, 0);
    };
    add(synth::whoosh(0.4f, 3), 0, 0.35f);
    const float times[] = {0.0f, 0.05f, 0.09f, 0.16f, 0.21f, 0.3f};
    for (int i = 0; i < 6; ++i)
        add(synth::click(uint32_t(20 + i)), times[i], 0.5f);
    return std::make_shared<AudioClip>("dice rattle", 1, std::move(out));
}

// Adds a source that does not start by itself. The object owns it and callers keep only a
// reference or its address, so the object has to outlive those uses.
AudioSource& sound(SceneObject& o, ClipPtr clip, float volume) {
    auto& s = o.add<AudioSource>();
    s.clip = std::move(clip);
    s.playOnAwake = false;
    s.volume = volume;
    return s;
}

// What both die types have in common. The materials are shared pointers, and the manager gets the
// same body and dots objects as diceMaterial and dotMaterial, so a colour change made on them
// shows on the dice of either type.
struct DieLook {
    MaterialPtr body, dots, ice;
    MeshPtr ring;
    PhysicMaterialPtr bounce;
    Ref<AudioSource> freeze;
};

// Packs the recipe for a die into a template whose lambda does the building later. It holds look
// by value but shape by reference, so the shape has to live as long as the template; build passes
// shapes held in the engine's resources. With box set the die gets a plain box collider, otherwise
// the convex hull of its shape.
Template dieTemplate(const DieShape& shape, const char* name, const DieLook& look, bool box) {
    return Template{name, [&shape, look, box](SceneObject& root) {
                        const MaterialPtr& body = look.body;
                        const MaterialPtr& dots = look.dots;
                        const PhysicMaterialPtr& bounce = look.bounce;
                        root.transform().setPosition({0, 3, 0});
                        auto& r = root.add<MeshRenderer>();
                        r.mesh = shape.mesh;
                        // The order follows the submeshes: 0 is the body, 1 the pips or numbers.
                        r.setSharedMaterials({body, dots});
                        if (box) {
                            auto& c = root.add<BoxCollider>();
                            c.size = {kDieSize, kDieSize, kDieSize};
                            c.material = bounce;
                        } else {
                            auto& c = root.add<MeshCollider>();
                            c.mesh = shape.hull;
                            c.convex = true;
                            c.material = bounce;
                        }
                        auto& rb = root.add<RigidBody>();
                        rb.mass = 1;
                        rb.angularDrag = 0.4f;
                        rb.maxAngularVelocity = 25;
                        // A thrown die can move far in one physics step; continuous detection
                        // checks the path between steps, so it does not skip through a wall or
                        // another die.
                        rb.collisionDetection = CollisionDetection::Continuous;
                        auto& control = root.add<DiceControl>();
                        control.freezeSound = look.freeze;
                        // A child of the die, so it travels with it. It begins inactive because a
                        // new die is not frozen, and DiceControl gets a pointer to it.
                        auto& mark = root.scene().createObject("FrozenMark", &root);
                        auto& mr = mark.add<MeshRenderer>();
                        mr.mesh = look.ring;
                        mr.setSharedMaterial(look.ice);
                        mr.castShadows = false;
                        mark.setActive(false);
                        control.frozenMark = &mark;
                        root.add<FingerTap>().onTap.subscribe(&control, &DiceControl::ToggleFreeze);
                        for (const DieFace& f : shape.faces) {
                            // The marker carries its face value in its name: the face worth 10
                            // gets a marker called T10.
                            std::string name = "T";
                            name += std::to_string(f.value);
                            auto& m = root.scene().createObject(std::move(name), &root);
                            m.setTag(kMarkerTag);
                            // The marker floats outside the die along the face normal. At rest the
                            // centre of either die is kDieSize / 2 above the felt, so the upward
                            // marker is at kDieSize / 2 + kZoneHeight - kDieSize / 2 =
                            // kZoneHeight, the middle of the check zone, whichever face is up.
                            m.transform().setLocalPosition(f.normal * (kZoneHeight - kDieSize * 0.5f));
                            auto& t = m.add<SphereCollider>();
                            t.radius = 0.08f;
                            // As a trigger the marker can stick out of the die without propping it
                            // up or knocking against other dice.
                            t.isTrigger = true;
                        }
                    }};
}

ui::RectTransform& box(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 at) {
    auto& rt = look::element(parent, name);
    rt.place(anchor, size, at);
    return rt;
}

ui::Button& menuButton(SceneObject& panel, const std::string& name, const std::string& text, Color c,
                       float y) {
    auto& b = look::button(panel, name, text, c, 56);
    // Anchor and pivot are both at the top centre, so y runs from the panel's top edge to the
    // button's top edge. The main menu steps by 140, which leaves 20 between buttons 120 high; the
    // last one ends at 570 + 120 = 690 in a panel of 700.
    b.object().get<ui::RectTransform>()->place({0.5f, 1}, {560, 120}, {0, y}, {0.5f, 1});
    return b;
}

/// A button of a choice: dimmed while it can be chosen, bright once chosen
/// (the chosen one is the non-interactable one).
void chooser(ui::Button& b) {
    b.colors.normal = Color(0.68f, 0.68f, 0.74f, 1);
    b.colors.highlighted = Color(0.8f, 0.8f, 0.85f, 1);
    b.colors.disabled = Color::white();
}

ui::Image& menuPanel(SceneObject& root, const std::string& name, Vec2 size) {
    auto& p = look::panel(root, name, Color::white());
    p.object().get<ui::RectTransform>()->place({0.5f, 0.5f}, size);
    // Starts hidden; build still fills the panel with its children after this returns.
    p.object().setActive(false);
    return p;
}

// Builds a track with a fill and a handle under it, and adds the ui::Slider last, when both rects
// it points to exist. Only the range is set here; build sets the value at its end, once the
// manager is known.
ui::Slider& slider(SceneObject& panel, const std::string& name, float y, float lo, float hi, bool whole) {
    auto& track = box(panel, name, {0.5f, 1}, {600, 36}, {0, y});
    auto& img = track.object().add<ui::Image>();
    img.sprite = look::roundedPanelSprite(panel.engine(), 18);
    img.type = ui::Image::Type::Sliced;
    img.color = Color::hex(0xD9DCEF);
    auto& fill = look::element(track.object(), "Fill");
    auto& fillImg = fill.object().add<ui::Image>();
    fillImg.sprite = look::roundedPanelSprite(panel.engine(), 18);
    fillImg.type = ui::Image::Type::Sliced;
    fillImg.color = Color::hex(0x3A8DFF);
    // Presses on the filled part go through to the track, which holds the slider.
    fillImg.raycastTarget = false;
    auto& handle = look::element(track.object(), "Handle");
    handle.sizeDelta = {80, 80};
    auto& knob = handle.object().add<ui::Image>();
    knob.sprite = look::discSprite(panel.engine());
    knob.color = Color::white();
    auto& s = track.object().add<ui::Slider>();
    s.minValue = lo;
    s.maxValue = hi;
    s.wholeNumbers = whole;
    s.fillRect = &fill;
    s.handleRect = &handle;
    return s;
}

ui::Text& caption(SceneObject& panel, const std::string& name, const std::string& text, float y,
                  float size = 48) {
    auto& rt = box(panel, name, {0.5f, 1}, {640, 70}, {0, y});
    return look::label(rt.object(), "Label", text, size, look::kInk, true);
}

} // namespace

void build(Scene& scene) {
    Engine& engine = scene.engine();
    // Read once: the scene width and the hint's offset below are chosen for the shape the screen
    // has when build runs.
    const bool portrait = engine.screen().height > engine.screen().width;
    kit::StageOptions options;
    options.clear = Color::hex(0x1F7A4A);
    // Higher than the lid at 14, so a ray from the camera down to the dice has to cross the lid;
    // that is why the lid sits on the ignore-raycast layer.
    options.cameraPosition = {0, 20, 0};
    options.farClip = 60;
    options.keyAngles = {58, -32, 0};
    options.keyIntensity = 0.75f;
    options.shadowStrength = 0.5f;
    kit::Stage stage = kit::makeStage(scene, options);
    Camera& cam = *stage.camera;
    cam.orthographic = true;
    auto& fit = cam.object().add<Fit>();
    fit.sceneWidth = portrait ? 8.0f : 12.0f;

    // The table: felt under the whole view, rails at the screen's edges, a
    // lid far above so no die leaves, and the face-reading zone.
    auto felt = Material::make("lit", Color::white());
    felt->mainTexture = feltTexture(engine);
    felt->textureScale = {4, 4};
    felt->setFloat("_Glossiness", 0.05f);
    auto& ground = scene.createObject("Ground");
    // Puts the felt, a child raised by 0.5, at y = 0, the level from which the walls, the check
    // zone and the die markers are measured.
    ground.transform().setPosition({0, -0.5f, 0});
    ground.add<BoxCollider>();
    ground.add<Ground>();
    auto& feltTop = scene.createObject("Felt", &ground);
    feltTop.transform().setLocalPosition({0, 0.5f, 0});
    auto& feltRenderer = feltTop.add<MeshRenderer>();
    feltRenderer.mesh = content::plane(1, 1);
    feltRenderer.setSharedMaterial(felt);
    feltRenderer.castShadows = false;

    auto wood = Material::make("lit", Color::white());
    wood->mainTexture = woodTexture(engine);
    wood->setFloat("_Glossiness", 0.35f);
    auto knock = synth::thud(11);
    for (int edge = 0; edge < 4; ++edge) {
        // The index is the screen edge: 0 bottom, 1 top, 2 right, 3 left. The names, the rotation
        // test and screenEdge all rely on this order.
        static const char* names[4] = {"WallBottom", "WallTop", "WallRight", "WallLeft"};
        auto& wall = scene.createObject(names[edge]);
        wall.setTag(kNoSoundTag);
        wall.transform().setPosition({0, 0, 0});
        // The side walls get the same scale as the others, so they are turned to make their long x
        // axis run along z.
        if (edge >= 2) wall.transform().setEulerAngles({0, 90, 0});
        wall.transform().setLocalScale({10, 1, kRailThickness});
        auto& c = wall.add<BoxCollider>();
        // Height 30 centred at 15 spans 0 to 30, as the wall's y scale is 1. Length and thickness
        // come from the wall's scale, which the rail inherits as a child, so resizing the wall
        // keeps collider and picture together.
        c.size = {1, kWallHeight, 1};
        c.center = {0, kWallHeight * 0.5f, 0};
        wall.add<Walls>().screenEdge = edge;
        auto& handler = wall.add<SoundHandler>();
        handler.Sound = &sound(wall, knock, 0.6f);
        auto& rail = scene.createObject("Rail", &wall);
        rail.transform().setLocalPosition({0, kRailHeight * 0.5f, 0});
        rail.transform().setLocalScale({1, kRailHeight, 1});
        auto& rr = rail.add<MeshRenderer>();
        rr.mesh = content::roundedBox({1, 1, 1}, 0.08f, 2);
        rr.setSharedMaterial(wood);
    }
    auto& lid = scene.createObject("Lid");
    lid.setTag(kNoSoundTag);
    lid.setLayer(layers::kIgnoreRaycast); // taps go through it to the dice
    // One unit thick, the lid fills 13.5 to 14.5, below the walls' top at 30, so no gap opens
    // between them.
    lid.transform().setPosition({0, 14, 0});
    lid.add<BoxCollider>().size = {200, 1, 200};

    auto& zone = scene.createObject("CheckZone");
    zone.transform().setPosition({0, kZoneHeight, 0});
    auto& zc = zone.add<BoxCollider>();
    // The zone reaches from 1.25 to 1.75. With a marker radius of 0.08, a marker whose centre is
    // within 0.25 + 0.08 = 0.33 of the middle touches it, so a die resting slightly tilted can
    // still register.
    zc.size = {200, 0.5f, 200};
    zc.isTrigger = true;
    zone.add<CheckZone>();

    // The dice.
    auto bodyMaterial = Material::make("lit", Color::hex(0xE53935));
    bodyMaterial->setFloat("_Glossiness", 0.7f);
    auto dotMaterial = Material::make("lit", Color::white());
    dotMaterial->setFloat("_Glossiness", 0.4f);
    auto bounce = std::make_shared<PhysicMaterial>();
    bounce->bounciness = 0.35f;
    bounce->dynamicFriction = 0.45f;
    bounce->staticFriction = 0.5f;

    // Interface.
    SceneObject& root = stage.canvas->object();
    auto& scoreBox = look::panel(root, "Score", Color(1, 1, 1, 0.92f));
    scoreBox.object().get<ui::RectTransform>()->place({0.5f, 1}, {420, 170}, {0, -24}, {0.5f, 1});
    scoreBox.raycastTarget = false;
    auto& totalLabel = box(scoreBox.object(), "Caption", {0.5f, 1}, {400, 46}, {0, -12});
    look::label(totalLabel.object(), "Label", "TOTAL", 38, look::kSoftInk, true);
    auto& scoreRt = box(scoreBox.object(), "Number", {0.5f, 0}, {400, 110}, {0, 6});
    auto& scoreText = look::label(scoreRt.object(), "Label", "0", 96, look::kInk, true);

    auto& hint = box(root, "Hint", {0.5f, 0}, {1000, 70}, {0, portrait ? 60.0f : 24.0f});
    look::label(hint.object(), "Label", "Shake (space) to roll  -  tap a still die to freeze it", 40,
                Color(1, 1, 1, 0.85f), true);

    auto& menuBtnRt = box(root, "MenuButton", {0, 1}, {150, 150}, {30, -30});
    menuBtnRt.pivot = {0, 1};
    auto& menuImage = menuBtnRt.object().add<ui::Image>();
    menuImage.sprite = menuSprite(engine);
    auto& menuBtn = menuBtnRt.object().add<ui::Button>();

    auto& mainMenu = menuPanel(root, "MainMenu", {680, 700});
    caption(mainMenu.object(), "Title", "Dice", -40, 64);
    auto& diceBtn = menuButton(mainMenu.object(), "DiceSettings", "Dice", Color::hex(0x3A8DFF), -150);
    auto& colorBtn = menuButton(mainMenu.object(), "Colors", "Colours", Color::hex(0xFF6FB1), -290);
    auto& aboutBtn = menuButton(mainMenu.object(), "About", "About", Color::hex(0x8E6CFF), -430);
    auto& closeMain = menuButton(mainMenu.object(), "CloseMenu", "Close", look::kGreen, -570);

    auto& diceMenu = menuPanel(root, "DiceMenu", {760, 900});
    caption(diceMenu.object(), "CountCaption", "Number of dice", -40);
    auto& countText = caption(diceMenu.object(), "CountValue", "2", -110, 56);
    auto& countSlider = slider(diceMenu.object(), "DiceCount", -200, 2, 8, true);
    caption(diceMenu.object(), "FallCaption", "Fall speed", -270);
    auto& fallText = caption(diceMenu.object(), "FallValue", "2", -340, 56);
    auto& fallSlider = slider(diceMenu.object(), "FallMultiplier", -430, 0, 6, false);
    caption(diceMenu.object(), "TypeCaption", "Die", -500);
    auto& six = look::button(diceMenu.object(), "DiceType0", "Six sides", look::kOrange, 48);
    six.object().get<ui::RectTransform>()->place({0.5f, 1}, {320, 110}, {-170, -580}, {0.5f, 1});
    auto& ten = look::button(diceMenu.object(), "DiceType1", "Ten sides", look::kOrange, 48);
    ten.object().get<ui::RectTransform>()->place({0.5f, 1}, {320, 110}, {170, -580}, {0.5f, 1});
    for (ui::Button* b : {&six, &ten})
        chooser(*b);
    auto& closeDice = menuButton(diceMenu.object(), "CloseDice", "Done", look::kGreen, -740);

    auto& aboutMenu = menuPanel(root, "AboutMenu", {820, 600});
    auto& aboutWords = box(aboutMenu.object(), "Text", {0.5f, 1}, {720, 360}, {0, -40});
    aboutWords.pivot = {0.5f, 1};
    look::label(aboutWords.object(), "Label",
                "Shake your phone (or press space) to throw the dice. The total of the faces that land up "
                "shows at the top.\nTap a die that lies still to freeze it: it keeps its value while the "
                "others roll again.",
                44, look::kInk, false);
    auto& closeAbout = menuButton(aboutMenu.object(), "CloseAbout", "Close", look::kGreen, -450);

    auto& picker = makeColorPicker(root, "ColorMenu", 760);
    {
        // Gives the picker a backing that catches presses, and makes it 960 high to hold the extra
        // row of dot controls, whose buttons start at 810 and end at 900.
        auto& back = picker.object().add<ui::Image>();
        back.sprite = look::roundedPanelSprite(engine, 36);
        back.type = ui::Image::Type::Sliced;
        back.raycastTarget = true;
        picker.object().get<ui::RectTransform>()->sizeDelta = {760, 960};
    }
    caption(picker.object(), "DotCaption", "Dots", -730, 44);
    auto& dotWhite = look::button(picker.object(), kWhiteDotButton, "White", Color::hex(0xB0B4C8), 44);
    dotWhite.object().get<ui::RectTransform>()->place({0.5f, 1}, {200, 90}, {-230, -810}, {0.5f, 1});
    auto& dotBlack = look::button(picker.object(), "DiceDotBlackButton", "Black", Color::hex(0x2D2A4A), 44);
    dotBlack.object().get<ui::RectTransform>()->place({0.5f, 1}, {200, 90}, {0, -810}, {0.5f, 1});
    chooser(dotWhite);
    chooser(dotBlack);
    // Made before the swatch so that it lies behind it. It is 84 across against 70 and starts (84
    // - 70) / 2 = 7 higher, which leaves an even ring of 7 all round.
    auto& rim = box(picker.object(), "DotSwatchRim", {0.5f, 1}, {84, 84}, {140, -813});
    rim.pivot = {0.5f, 1};
    auto& rimImage = rim.object().add<ui::Image>();
    rimImage.sprite = look::discSprite(engine);
    rimImage.color = look::kSoftInk;
    rimImage.raycastTarget = false;
    auto& swatchRt = box(picker.object(), "DotSwatch", {0.5f, 1}, {70, 70}, {140, -820});
    swatchRt.pivot = {0.5f, 1};
    auto& swatch = swatchRt.object().add<ui::Image>();
    swatch.sprite = look::discSprite(engine);
    swatch.raycastTarget = false;
    auto& ok = look::button(picker.object(), "ColorOk", "OK", look::kGreen, 48);
    ok.object().get<ui::RectTransform>()->place({0.5f, 1}, {160, 90}, {260, -810}, {0.5f, 1});
    picker.object().setActive(false);

    // The manager.
    auto& managerObject = scene.createObject("GameManager");
    // Unlike the rattle, this source is not assigned to a field of the manager; it is only
    // attached to the manager's own object.
    auto& hit = sound(managerObject, synth::click(31), 0.8f);
    (void)hit;
    auto& m = managerObject.add<GameManagerS>();
    m.scoreNumber = &scoreText;
    m.diceCountText = &countText;
    m.fallMultiplierText = &fallText;
    m.mainMenu = &mainMenu.object();
    m.diceMenu = &diceMenu.object();
    m.aboutMenu = &aboutMenu.object();
    m.diceCountSlider = &countSlider;
    m.fallMultiplierSlider = &fallSlider;
    m.colorPicker = &picker;
    m.diceMaterial = bodyMaterial;
    m.dotMaterial = dotMaterial;
    // White is the starting choice because dotMaterial is created white; change the two together.
    m.dotColorSelected = &dotWhite;
    m.dotColorWhite = &dotWhite;
    m.dotColorBlack = &dotBlack;
    m.dotColorImage = &swatch;
    m.menuButtonImage = &menuImage;
    m.menuButtonSprite = menuSprite(engine);
    m.restartButtonSprite = unfreezeSprite(engine);
    auto& freezeObject = scene.createObject("FreezeSound");
    DieLook dieLook{bodyMaterial,
                    dotMaterial,
                    Material::make("lit", Color::hex(0x8FE3FF)),
                    content::torus(0.8f * kDieSize, 0.07f * kDieSize, 48, 12),
                    bounce,
                    &sound(freezeObject, synth::chime(1760, 5), 0.5f)};
    dieLook.ice->emission = Color::hex(0x2A6F8F);
    // The position in this list is the die type: 0 six sides, 1 ten sides. diceTypeButtons and the
    // SetSelectedDice calls below use the same numbers, so a new type goes at the same index in
    // all three.
    m.diceTypes = {dieTemplate(sixSided(engine), "Die6", dieLook, true),
                   dieTemplate(tenSided(engine), "Die10", dieLook, false)};
    m.diceTypeButtons = {&six, &ten};
    m.mainCamera = &cam;
    m.diceCount = 2;
    m.maxSpeed = 12;
    m.freezableMagnitudeLimit = 0.3f;
    auto& rattleObject = scene.createObject("DiceCollisionSound");
    m.DiceCollisionSound = &sound(rattleObject, rattle(), 0.8f);

    // The button that opens a panel and the one that closes it call the same toggle. The colour
    // menu differs: its OK button goes to SetColorPickerValue.
    menuBtn.onClick.subscribe(&m, &GameManagerS::ToggleMenu);
    closeMain.onClick.subscribe(&m, &GameManagerS::ToggleMenu);
    diceBtn.onClick.subscribe(&m, &GameManagerS::ToggleDice);
    closeDice.onClick.subscribe(&m, &GameManagerS::ToggleDice);
    colorBtn.onClick.subscribe(&m, &GameManagerS::ToggleColorMenu);
    ok.onClick.subscribe(&m, &GameManagerS::SetColorPickerValue);
    aboutBtn.onClick.subscribe(&m, &GameManagerS::ToggleAbout);
    closeAbout.onClick.subscribe(&m, &GameManagerS::ToggleAbout);
    // m and the buttons are references to components, so capturing them by reference binds to the
    // components themselves and stays valid after build returns, for as long as those components
    // live.
    six.onClick.subscribe(&m, [&m] { m.SetSelectedDice(0); });
    ten.onClick.subscribe(&m, [&m] { m.SetSelectedDice(1); });
    dotWhite.onClick.subscribe(&m, [&m, &dotWhite] { m.SetDiceDotColor(&dotWhite); });
    dotBlack.onClick.subscribe(&m, [&m, &dotBlack] { m.SetDiceDotColor(&dotBlack); });
    countSlider.onValueChanged.subscribe(&m, [&m](float) { m.UpdateDiceAmount(); });
    fallSlider.onValueChanged.subscribe(&m, [&m](float) { m.UpdateFallMultiplier(); });
    // Set after subscribing but without notifying, so the starting values do not run the manager's
    // update methods during build. The count label is therefore written by hand on the last line.
    countSlider.setValueWithoutNotify(float(m.diceCount));
    fallSlider.setValueWithoutNotify(m.fallMultiplierSpeed);
    countText.text = std::to_string(m.diceCount);
}

Image icon(int size) {
    return paint::iconTile(size, Color::hex(0xFF7A7A), Color::hex(0xE53935), [](paint::UnitCanvas& c) {
        auto die = [&](Vec2 centre, float half, float deg, int face) {
            auto body = [=](Vec2 p) { return sdf::rotatedBox(p, centre, {half, half}, half * 0.3f, deg); };
            // The shadow is the body sampled at a moved point: asking for p + (-0.01, 0.03) shifts
            // the picture the opposite way, by (0.01, -0.03). It is painted first so that the body
            // covers most of it.
            c.full([&](Vec2 p) { return body(p + Vec2{-0.01f, 0.03f}); }, Color(0, 0, 0, 0.28f));
            c.full(body, paint::Brush::linear(centre + Vec2{0, half}, centre - Vec2{0, half}, Color::white(),
                                              Color::hex(0xE3E3EE)));
            static const Vec2 spots[7] = {{0, 0}, {-1, 1}, {1, -1}, {-1, -1}, {1, 1}, {-1, 0}, {1, 0}};
            static const std::vector<int> faces[7] = {
                {}, {0}, {1, 2}, {0, 1, 2}, {1, 2, 3, 4}, {0, 1, 2, 3, 4}, {1, 2, 3, 4, 5, 6}};
            // Dots turn with the die about its centre. For half = 0.19 a corner dot is 0.095 from
            // the centre along each of the die's axes, with a radius of about 0.032.
            for (int i : faces[face])
                c.circle(centre + paint::rotated(spots[i] * (half * 0.5f), deg), half * 0.17f,
                         face == 1 ? Color::hex(0xE53935) : Color::hex(0x263238));
        };
        die({0.37f, 0.6f}, 0.19f, 14, 5);
        die({0.63f, 0.36f}, 0.19f, -12, 3);
    });
}

} // namespace fb::dice
