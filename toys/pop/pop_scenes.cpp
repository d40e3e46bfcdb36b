// Pop toys: pop-it boards (kids, pressed shapes, pressed animals), bubble
// wrap and the two-board pop-it.
// The player holds a finger on a board and slides it: every bubble it passes
// pops in with a sound and a short buzz; a stress meter on the left climbs
// with each pop and its face changes by band; a finished board bounces,
// showers confetti and refills. Engine features: ray picks through the main
// camera, animators enabled to play, sequences, particle bursts, UI widgets.
// Controls: mouse or finger; the settings bar (gear, top right) switches
// sound and vibration and leads home.
#include "toys/pop/pop_scenes.h"

#include "engine/anim/animator.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/pictures.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/pop/animal_fidget.h"
#include "toys/pop/fidget_wrap.h"
#include "toys/pop/pop_look.h"
#include "toys/pop/pop_sound.h"
#include "toys/pop/raycast_mouse_pop_it.h"

#include <functional>

namespace fb::pop {

int& twoBoardChoice() {
    static int choice = 0;
    return choice;
}

namespace {

StaticReset s_reset([] { twoBoardChoice() = 0; });

namespace sdf = content::sdf;
using AnimClip = std::shared_ptr<AnimationClip>;
using content::Outline;

/// Runs scene-bound calls when the scene starts (after every onCreate).
class SceneStart : public Component {
  public:
    std::function<void()> run;
    void onStart() override {
        if (run) run();
    }
};

// ---------------------------------------------------------------- clips

AnimClip popClip() {
    auto c = std::make_shared<AnimationClip>("pop");
    c->scale("Dome", {{0, {1, 1, 1}}, {0.05f, {1.1f, 0.5f, 1.1f}}, {0.09f, {1.04f, 0.12f, 1.04f}}},
             Interpolation::Smooth)
        .active("Dome", {{0, true}, {0.09f, false}})
        .active("Cup", {{0, false}, {0.09f, true}})
        .scale("Cup",
               {{0, {0.92f, 0.6f, 0.92f}},
                {0.09f, {0.92f, 0.6f, 0.92f}},
                {0.15f, {1.06f, 1.1f, 1.06f}},
                {0.22f, {1, 1, 1}}},
               Interpolation::Smooth);
    return c;
}

/// A happy bounce of the animated object (a board lying flat: scale in x and y).
AnimClip bounceClip(Ref<ParticleSystem> confetti, bool flatInZ) {
    auto c = std::make_shared<AnimationClip>("bounce");
    auto s = [flatInZ](float a, float b) { return flatInZ ? Vec3{a, b, 1} : Vec3{a, 1, b}; };
    c->scale("",
             {{0, s(1, 1)},
              {0.12f, s(1.12f, 1.12f)},
              {0.26f, s(0.94f, 0.94f)},
              {0.4f, s(1.04f, 1.04f)},
              {0.55f, s(1, 1)}},
             Interpolation::Smooth)
        .event(0.0f, [confetti] {
            if (ParticleSystem* p = confetti.get()) p->play();
        });
    return c;
}

// ---------------------------------------------------------------- bubbles

struct BubbleStyle {
    MeshPtr dome, cup;
    float radius = 0.3f, height = 0.22f;
    /// Pressed boards: the bubble rises along local -z (towards the camera);
    /// kids board and wrap: along +y.
    bool alongZ = true;
    AnimClip clip;
};

BubbleStyle bubbleStyle(float radius, float height, bool alongZ) {
    BubbleStyle s;
    s.radius = radius;
    s.height = height;
    s.alongZ = alongZ;
    s.dome = look::domeMesh(radius, height);
    s.cup = look::cupMesh(radius, height);
    s.clip = popClip();
    return s;
}

SceneObject& makeBubble(SceneObject& parent, const std::string& name, const BubbleStyle& st, Vec3 at,
                        Color color) {
    Engine& engine = parent.engine();
    const MaterialPtr mat = look::silicone(engine, color);
    const MaterialPtr pressed = look::silicone(engine, Color::lerp(color, Color::black(), 0.16f), 0.4f);
    Scene& scene = parent.scene();
    auto& b = scene.createObject(name, &parent);
    b.setLayer(look::kBubbleLayer);
    b.transform().setLocalPosition(at);
    const Vec3 turn = st.alongZ ? Vec3{-90, 0, 0} : Vec3{0, 0, 0};
    auto& dome = scene.createObject("Dome", &b);
    dome.transform().setLocalEulerAngles(turn);
    auto& dr = dome.add<MeshRenderer>();
    dr.mesh = st.dome;
    dr.setSharedMaterial(mat);
    auto& cup = scene.createObject("Cup", &b);
    cup.transform().setLocalEulerAngles(turn);
    auto& cr = cup.add<MeshRenderer>();
    cr.mesh = st.cup;
    cr.setSharedMaterial(pressed);
    cup.setActive(false);

    auto& box = b.add<BoxCollider>();
    const float d = 2 * st.radius * 0.98f;
    box.size = st.alongZ ? Vec3{d, d, st.height} : Vec3{d, st.height, d};
    box.center = st.alongZ ? Vec3{0, 0, -st.height * 0.5f} : Vec3{0, st.height * 0.5f, 0};
    auto& anim = b.add<Animator>();
    anim.edit().addState("pop", st.clip);
    anim.setEnabled(false);
    return b;
}

/// Centres of a hex-packed grid inside `outline` with room for `radius`.
std::vector<Vec2> hexFill(const Outline& outline, float radius, float spacing, float margin) {
    Vec2 mn{1e9f, 1e9f}, mx{-1e9f, -1e9f};
    for (Vec2 p : outline)
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)}, mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    const float row = spacing * 0.8660254f;
    std::vector<Vec2> out;
    int r = 0;
    for (float y = mx.y - radius; y >= mn.y + radius - 1e-4f; y -= row, ++r) {
        const float shift = (r % 2) ? spacing * 0.5f : 0.0f;
        for (float x = mn.x + radius + shift - spacing; x <= mx.x; x += spacing)
            if (sdf::polygon({x, y}, outline) < -(radius + margin)) out.push_back({x, y});
    }
    // Centre the pattern on the board.
    Vec2 a{1e9f, 1e9f}, b{-1e9f, -1e9f};
    for (Vec2 p : out)
        a = {std::min(a.x, p.x), std::min(a.y, p.y)}, b = {std::max(b.x, p.x), std::max(b.y, p.y)};
    // Move the whole pattern or none of it: moving only the bubbles that stay
    // inside would push some onto their neighbours.
    const Vec2 shift = (mn + mx) * 0.5f - (a + b) * 0.5f;
    for (Vec2 p : out)
        if (!(sdf::polygon(p + shift, outline) < -(radius + margin * 0.5f))) return out;
    for (Vec2& p : out)
        p = p + shift;
    return out;
}

// ---------------------------------------------------------------- shared scene parts

struct Stage {
    Camera* camera = nullptr;
    ui::Canvas* canvas = nullptr;
    look::PopStage* stage = nullptr;
    ui::RectTransform* chooser = nullptr;
};

Stage makeStage(Scene& scene, Color clear, Color inner, Color outer, Vec3 centre, Vec2 half, bool meter) {
    Stage s;
    s.camera = &look::addCameraAndLight(scene, clear);
    look::addBackdrop(scene, -0.6f, inner, outer);
    s.canvas = &look::canvas(scene, "PopCanvas");
    auto& chooser = ui::createElement(s.canvas->object(), "Chooser");
    chooser.sizeDelta = {10, 10};
    s.chooser = &chooser;
    auto& st = scene.createObject("Stage").add<look::PopStage>();
    st.camera = s.camera;
    st.centre = centre;
    st.halfExtents = half;
    st.chooser = &chooser;
    st.meter = meter;
    s.stage = &st;
    return s;
}

ui::Button& chooserButton(ui::RectTransform& row, const std::string& name, SpritePtr icon) {
    auto& rt = ui::createElement(row.object(), name);
    rt.sizeDelta = {160, 160};
    auto& img = rt.object().add<ui::Image>();
    img.sprite = std::move(icon);
    img.preserveAspect = true;
    auto& b = rt.object().add<ui::Button>();
    b.colors.normal = Color(0.8f, 0.8f, 0.88f, 0.8f);
    b.colors.highlighted = Color(0.92f, 0.92f, 0.98f, 0.95f);
    b.colors.pressed = Color(0.7f, 0.7f, 0.8f, 1);
    b.colors.disabled = Color::white(); // the chosen board's button
    return b;
}

ui::RectTransform& celebration(SceneObject& canvas) {
    auto& rt = ui::createElement(canvas, "Celebration");
    rt.sizeDelta = {520, 520};
    rt.anchoredPosition = {0, 60};
    Image img(256, 256);
    paint::star(img, {128, 128}, 5, 52, 120,
                paint::Brush::radial({128, 140}, 120, Color::hex(0xFFF3A0), Color::hex(0xFFB627)));
    paint::circle(img, {104, 140}, 9, Color::hex(0x3A2E7A));
    paint::circle(img, {152, 140}, 9, Color::hex(0x3A2E7A));
    paint::arc(img, {128, 122}, 26, 200, 340, 8, Color::hex(0x3A2E7A));
    auto& im = rt.object().add<ui::Image>();
    im.sprite = paint::makeSprite(std::move(img), "pop/star");
    im.raycastTarget = false;
    rt.transform().setLocalScale({0, 0, 1});
    return rt;
}

AnimClip celebrationClip(Ref<ParticleSystem> confetti) {
    auto c = std::make_shared<AnimationClip>("yay");
    c->scale("",
             {{0, {0, 0, 1}},
              {0.22f, {1.2f, 1.2f, 1}},
              {0.36f, {0.95f, 0.95f, 1}},
              {0.5f, {1, 1, 1}},
              {0.85f, {1, 1, 1}},
              {1.0f, {0, 0, 1}}},
             Interpolation::Smooth)
        .rotation("", {{0, {0, 0, -25}}, {0.3f, {0, 0, 8}}, {0.5f, {0, 0, 0}}}, Interpolation::Smooth)
        .event(0.0f, [confetti] {
            if (ParticleSystem* p = confetti.get()) p->play();
        });
    return c;
}

void wireMeter(AnimalFidget& fidget, SceneObject& canvas, float decrease) {
    Scene& scene = canvas.scene();
    look::buildMeter(canvas, fidget.meter);
    fidget.meter.DecreasePoint = decrease;
    fidget.meter.PS = &look::addBurst(scene);
    // The scene's own subscription (this toy does not subscribe itself).
    Ref<AnimalFidget> self = &fidget;
    fidget.meter.StressBar->onValueChanged.subscribe(&fidget, [self](float) {
        if (AnimalFidget* f = self.get()) f->ValueChangeCheck();
    });
}

/// The end of every board scene: the meter, the settings bar, and a random
/// first board with its chooser button highlighted.
void finishBoardScene(Scene& scene, AnimalFidget& fidget, SceneObject& canvas) {
    wireMeter(fidget, canvas, 0.0025f);
    fidget.uih = &addSettingsBar(scene);
    Ref<AnimalFidget> self = &fidget;
    scene.createObject("SceneStart").add<SceneStart>().run = [self] {
        if (AnimalFidget* f = self.get()) {
            f->RandomPopIt();
            f->GunNoFunction(f->pop);
        }
    };
}

struct BoardSpec {
    std::string name;
    Outline outline;
    Color board;
};

/// A pressed board: outline, hex bubbles in rainbow rows, NoOfPops, bounce animator.
SceneObject& pressedBoard(Scene& scene, const BoardSpec& spec, int popNo, const BubbleStyle& st, float zRest,
                          Ref<ParticleSystem> confetti, std::vector<Vec2>* centresOut = nullptr) {
    Engine& engine = scene.engine();
    auto& root = scene.createObject(spec.name);
    root.transform().setEulerAngles({90, 0, 0}); // local +z into the board (down), +y away from the player
    auto& body = scene.createObject("Body", &root);
    auto& br = body.add<MeshRenderer>();
    br.mesh = look::boardMesh(spec.outline, 0.3f);
    br.setSharedMaterial(look::silicone(engine, spec.board, 0.35f));

    auto& np = root.add<NoOfPops>();
    np.PopNo = popNo;
    np.ZPosition = zRest;
    const auto centres = hexFill(spec.outline, st.radius, st.radius * 2 + 0.1f, 0.12f);
    if (centresOut) *centresOut = centres;
    float top = -1e9f, bottom = 1e9f;
    for (Vec2 c : centres)
        top = std::max(top, c.y), bottom = std::min(bottom, c.y);
    int i = 0;
    for (Vec2 c : centres) {
        const auto& pal = look::rainbow();
        const float t = top > bottom ? (top - c.y) / (top - bottom) : 0;
        const Color col = pal[size_t(std::min(5.0f, t * 6.0f))];
        auto& b = makeBubble(root, "Bubble" + std::to_string(i++), st, {c.x, c.y, zRest}, col);
        np.AllPopIts.push_back(&b);
    }
    np.noofpopits = int(np.AllPopIts.size());
    auto& anim = root.add<Animator>();
    anim.edit().addState("bounce", bounceClip(confetti, true));
    anim.setEnabled(false);
    return root;
}

void pressedScene(Scene& scene, const std::vector<BoardSpec>& boards, float zRest, Color inner, Color outer) {
    Stage stage = makeStage(scene, outer, inner, outer, {0, 0, 0}, {3.3f, 3.2f}, true);
    stage.stage->chooserCount = int(boards.size());
    auto& confetti = look::addConfetti(scene, {0, 0.8f, 0});

    auto& fidgetObj = scene.createObject("PopIt");
    auto& fidget = fidgetObj.add<AnimalFidget>();
    fidget.mask = look::kBubbleMask;
    fidget.PopItSound = addPopSound(scene.createObject("PopSound"), 8, 11);
    fidget.Clapping = addApplause(scene.createObject("Clapping"));

    const BubbleStyle st = bubbleStyle(0.3f, 0.24f, true);
    for (size_t i = 0; i < boards.size(); ++i) {
        auto& b = pressedBoard(scene, boards[i], int(i), st, zRest, &confetti);
        b.setActive(false);
        fidget.Popit.push_back(&b);
        auto& btn =
            chooserButton(*stage.chooser, "Choose" + std::to_string(i),
                          look::boardIcon(boards[i].outline, boards[i].board, look::rainbow()[i % 8]));
        fidget.Btns.push_back(&btn);
        Ref<AnimalFidget> self = &fidget;
        Ref<SceneObject> target = &b;
        btn.onClick.subscribe(&btn, [self, target, i] {
            if (AnimalFidget* f = self.get()) {
                f->ActiveObject(target.get());
                f->GunNoFunction(int(i));
            }
        });
    }
    finishBoardScene(scene, fidget, stage.canvas->object());
}

// ---------------------------------------------------------------- outlines

Outline kidsOutline(int kind) {
    auto body = [kind](Vec2 p) {
        float d = sdf::ellipse(p, {0.15f, -0.05f}, {2.35f, 1.95f});
        d = sdf::smoothUnite(d, sdf::circle(p, {-0.66f, 2.62f}, 1.05f), 0.5f);
        d = sdf::smoothUnite(d, sdf::segment(p, {-1.13f, -1.4f}, {-1.13f, -3.35f}, 0.6f), 0.4f);
        d = sdf::smoothUnite(d, sdf::segment(p, {0.85f, -1.4f}, {1.3f, -3.35f}, 0.6f), 0.4f);
        if (kind == 0) { // bear
            d = sdf::smoothUnite(d, sdf::circle(p, {-1.45f, 3.35f}, 0.45f), 0.2f);
            d = sdf::smoothUnite(d, sdf::circle(p, {0.12f, 3.35f}, 0.45f), 0.2f);
        } else if (kind == 1) { // cat
            const Vec2 l[3] = {{-1.6f, 2.95f}, {-0.85f, 3.25f}, {-1.4f, 4.15f}};
            const Vec2 r[3] = {{-0.45f, 3.25f}, {0.3f, 2.95f}, {0.1f, 4.15f}};
            d = sdf::smoothUnite(d, sdf::polygon(p, l), 0.2f);
            d = sdf::smoothUnite(d, sdf::polygon(p, r), 0.2f);
        } else { // bunny
            d = sdf::smoothUnite(d, sdf::ellipse(p, {-1.15f, 4.0f}, {0.32f, 0.9f}), 0.25f);
            d = sdf::smoothUnite(d, sdf::ellipse(p, {-0.2f, 4.0f}, {0.32f, 0.9f}), 0.25f);
        }
        return d;
    };
    return content::simplify(content::radialOutline(body, {-0.2f, 0.3f}, 6.0f, 240), 0.01f, 1.0f);
}

} // namespace

// ---------------------------------------------------------------- recipes

void buildKidsPopIt(Scene& scene) {
    Engine& engine = scene.engine();
    Stage stage = makeStage(scene, Color::hex(0xFFC38A), Color::hex(0xFFF6C9), Color::hex(0xFFB37A),
                            {-0.2f, 0, 0.35f}, {2.6f, 4.35f}, true);
    auto& confetti = look::addConfetti(scene, {0, 1.0f, 0}, 4.0f);

    auto& fidget = scene.createObject("PopIt").add<AnimalFidget>();
    fidget.mask = look::kBubbleMask;
    fidget.PopItSound = addPopSound(scene.createObject("PopSound"), 8, 31);
    fidget.Clapping = addApplause(scene.createObject("Clapping"));

    const char* names[3] = {"Bear", "Cat", "Bunny"};
    const Color boards[3] = {Color::hex(0xFF9CB8), Color::hex(0x8CD6FF), Color::hex(0xBFA3FF)};
    const BubbleStyle st = bubbleStyle(0.24f, 0.2f, false);
    stage.stage->chooserCount = 3;
    for (int k = 0; k < 3; ++k) {
        auto& root = scene.createObject(names[k]);
        auto& body = scene.createObject("Body", &root);
        body.transform().setLocalEulerAngles({90, 0, 0});
        const Outline outline = kidsOutline(k);
        auto& br = body.add<MeshRenderer>();
        br.mesh = look::boardMesh(outline, 0.35f);
        br.setSharedMaterial(look::silicone(engine, boards[k], 0.35f));
        auto& np = root.add<NoOfPops>();
        np.PopNo = k;
        for (size_t i = 0; i < kKidsLayout.size(); ++i) {
            const Color col = look::rainbow()[(i + size_t(k) * 3) % 8];
            auto& b = makeBubble(root, "Bubble" + std::to_string(i), st, kKidsLayout[i].position, col);
            b.transform().setLocalScale(kKidsLayout[i].scale);
            np.AllPopIts.push_back(&b);
        }
        np.noofpopits = int(np.AllPopIts.size());
        root.setActive(false);
        fidget.Popit.push_back(&root);

        auto& btn = chooserButton(*stage.chooser, std::string("Choose") + names[k],
                                  look::boardIcon(outline, boards[k], look::rainbow()[size_t(k) * 2]));
        fidget.Btns.push_back(&btn);
        Ref<AnimalFidget> self = &fidget;
        Ref<SceneObject> target = &root;
        btn.onClick.subscribe(&btn, [self, target, k] {
            if (AnimalFidget* f = self.get()) {
                f->ActiveObject(target.get());
                f->GunNoFunction(k);
            }
        });
    }

    auto& yay = celebration(stage.canvas->object());
    auto& flip = yay.object().add<Animator>();
    flip.edit().addState("yay", celebrationClip(&confetti));
    flip.setEnabled(false);
    fidget.Flip.push_back(&flip);

    finishBoardScene(scene, fidget, stage.canvas->object());
}

/// The heart curve ends in a needle-thin tip that a bevelled board cannot
/// follow; a moulded board has a blunt tip, so the lowest few points go.
Outline heartBoardOutline(float size) {
    Outline h = content::heartOutline(size);
    float lo = 1e9f, hi = -1e9f;
    for (Vec2 p : h)
        lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    std::erase_if(h, [&](Vec2 p) { return p.y < lo + (hi - lo) * 0.06f; });
    return h;
}

void buildPopItPressed(Scene& scene) {
    auto flower = content::flowerOutline(6, 2.4f, 3.3f);
    pressedScene(scene,
                 {{"Heart", heartBoardOutline(6.6f), Color::hex(0xFF9EBB)},
                  {"Star", content::starOutline(5, 1.75f, 3.5f), Color::hex(0xFFD66B)},
                  {"Flower", flower, Color::hex(0x9FE6B8)}},
                 kPressedDepth37 - 0.06f, Color::hex(0xFFF0FA), Color::hex(0xC9A7FF));
}

void buildPopItAnimals(Scene& scene) {
    pressedScene(scene,
                 {{"Cat", content::catOutline(6.4f), Color::hex(0xFFBE7A)},
                  {"Bear", content::bearOutline(6.4f), Color::hex(0xD9A77A)},
                  {"Turtle", content::turtleOutline(6.6f), Color::hex(0x8EE0A6)}},
                 -0.06f, Color::hex(0xEFFFF6), Color::hex(0x6FD6C4));
}

void buildBubbleWrap(Scene& scene) {
    Engine& engine = scene.engine();
    constexpr int cols = 10, rows = 7;
    constexpr float radius = 0.3f, spacing = 0.7f, row = spacing * 0.8660254f;
    Stage stage = makeStage(scene, Color::hex(0x8FD3FF), Color::hex(0xE8F6FF), Color::hex(0x6FB8F0),
                            {0, 0, -0.2f}, {3.75f, 2.55f}, true);
    look::addTable(scene, -0.03f);
    auto& wrap = scene.createObject("BubbleWrap").add<FidgetWrap>();
    wrap.mask = look::kBubbleMask;
    wrap.PopItSound = addPopSound(scene.createObject("PopSound"), 8, 51);

    auto& sheet = scene.createObject("Sheet");
    auto& film = sheet.add<MeshRenderer>();
    film.mesh = content::roundedBox({cols * spacing + 0.5f, 0.02f, rows * row + 0.5f}, 0.01f, 2);
    film.setSharedMaterial(look::silicone(engine, Color(0.85f, 0.94f, 1.0f, 0.35f), 0.8f));
    film.castShadows = false;
    const MeshPtr dome = look::domeMesh(radius, 0.2f);
    const MeshPtr flat = look::crinkleMesh(radius * 0.98f);
    const MaterialPtr full = look::silicone(engine, Color(0.8f, 0.93f, 1.0f, 0.55f), 0.95f);
    const MaterialPtr popped = look::silicone(engine, Color(0.93f, 0.97f, 1.0f, 0.45f), 0.6f);
    const float x0 = -(cols - 1) * spacing * 0.5f - spacing * 0.25f, z0 = (rows - 1) * row * 0.5f;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            auto& b = scene.createObject("Bubble" + std::to_string(r * cols + c), &sheet);
            b.setLayer(look::kBubbleLayer);
            b.transform().setLocalPosition(
                {x0 + c * spacing + (r % 2 ? spacing * 0.5f : 0), 0.01f, z0 - r * row});
            auto& look = scene.createObject("Popped", &b);
            auto& lr = look.add<MeshRenderer>();
            lr.mesh = flat;
            lr.setSharedMaterial(popped);
            lr.castShadows = false;
            look.setActive(false);
            auto& mr = b.add<MeshRenderer>();
            mr.mesh = dome;
            mr.setSharedMaterial(full);
            auto& box = b.add<BoxCollider>();
            box.size = {radius * 1.96f, 0.2f, radius * 1.96f};
            box.center = {0, 0.1f, 0};
            wrap.BubblesWrap.push_back(&b);
        }
    auto& counter = look::counterLabel(stage.canvas->object(), "0");
    wrap.TextCounter = counter.object().get<ui::Text>();
    look::buildMeter(stage.canvas->object(), wrap.meter);
    wrap.meter.DecreasePoint = 0.0025f;
    wrap.meter.PS = &look::addBurst(scene);
    addSettingsBar(scene);
}

void buildTwoBoardPopIt(Scene& scene) {
    Engine& engine = scene.engine();
    Stage stage = makeStage(scene, Color::hex(0xFFB199), Color::hex(0xFFF1E6), Color::hex(0xFF9A8B),
                            {0, 0, 0}, {3.4f, 3.1f}, false);
    stage.stage->chooserCount = 2;
    auto& confetti = look::addConfetti(scene, {0, 1.0f, 0});
    auto& toy = scene.createObject("TwoBoards").add<RaycastMousePopIt>();
    toy.mask = look::kBubbleMask;
    toy.PopItSound = addPopSound(scene.createObject("PopSound"), 8, 71);

    // Board 0: 6 x 4 big bubbles on a raised tray; board 1: a 44-bubble octagon.
    const BubbleStyle big = bubbleStyle(0.36f, 0.28f, true);
    const BubbleStyle small = bubbleStyle(0.3f, 0.24f, true);
    for (int k = 0; k < 2; ++k) {
        auto& root = scene.createObject(k == 0 ? "Board0" : "Board1");
        root.transform().setEulerAngles({90, 0, 0});
        auto& body = scene.createObject("Body", &root);
        const float surface = k == 0 ? 0.3f : 0.0f;
        body.transform().setLocalPosition({0, 0, surface});
        const Outline outline = k == 0 ? content::roundedRectOutline(6.2f, 4.4f, 1.0f)
                                       : content::regularPolygonOutline(8, 3.45f, 22.5f);
        auto& br = body.add<MeshRenderer>();
        br.mesh = look::boardMesh(outline, 0.3f);
        br.setSharedMaterial(
            look::silicone(engine, k == 0 ? Color::hex(0x9CCBFA) : Color::hex(0xFFB0D0), 0.35f));
        std::vector<Vec2> centres;
        if (k == 0) {
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 6; ++c)
                    centres.push_back({-2.45f + c * 0.98f, 1.47f - r * 0.98f});
        } else {
            const int counts[7] = {5, 6, 7, 8, 7, 6, 5};
            for (int r = 0; r < 7; ++r)
                for (int c = 0; c < counts[r]; ++c)
                    centres.push_back({(c - (counts[r] - 1) * 0.5f) * 0.7f, (3 - r) * 0.7f * 0.8660254f});
        }
        const BubbleStyle& st = k == 0 ? big : small;
        const float rest = k == 0 ? 0.24f : -0.06f;
        for (size_t i = 0; i < centres.size(); ++i) {
            const int band = k == 0 ? int(i) / 6 : int(i % 8);
            makeBubble(root, "Bubble" + std::to_string(i), st, {centres[i].x, centres[i].y, rest},
                       look::rainbow()[size_t(k == 0 ? band * 2 : band) % 8]);
        }
        auto& anim = root.add<Animator>();
        anim.edit().addState("bounce", bounceClip(&confetti, true));
        anim.setEnabled(false);
        toy.Flip[size_t(k)] = &anim;
        toy.Popit[size_t(k)] = &root;
        root.setActive(twoBoardChoice() == k);

        auto& btn =
            chooserButton(*stage.chooser, "Board" + std::to_string(k) + "Tab",
                          look::boardIcon(outline, k == 0 ? Color::hex(0x7CC4FA) : Color::hex(0xFF8FB8),
                                          look::rainbow()[size_t(k) * 3]));
        btn.interactable = twoBoardChoice() != k;
        Engine* e = &engine;
        btn.onClick.subscribe(&btn, [e, k] {
            if (twoBoardChoice() == k) return;
            twoBoardChoice() = k;
            e->scenes().reload();
        });
    }
    addSettingsBar(scene);
}

} // namespace fb::pop
