/*
 * Builds pop-it scenes in code: stage, bubbles, boards, bubble-wrap sheet, chooser buttons and the
 * toy that runs them. pressedScene shows the full path: popScene makes the stage, addBoardToy the
 * toy, pressedBoard and addBoard add each board, and finishBoardScene wires the meter and the
 * opening choice. Animators are created switched off, because enabling one is how AnimalFidget
 * plays a pop or a bounce. Callbacks hold Refs and test them, so they do nothing once their target
 * is gone.
 */
#include "toys/pop/pop_board.h"

#include "app/ui_handler.h"
#include "engine/anim/animator.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/pictures.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/kit/chooser.h"
#include "toys/kit/feedback.h"
#include "toys/pop/animal_fidget.h"

#include <algorithm>
#include <functional>

namespace fb::pop {

namespace {

namespace sdf = content::sdf;
using content::Outline;

/// Runs scene-bound calls when the scene starts (after every onCreate).
class SceneStart : public Component {
  public:
    std::function<void()> run;
    void onStart() override {
        if (run) run();
    }
};

// The dome is squashed to 0.12 of its height by 0.09 s; at that moment it is hidden and the cup
// appears, overshoots to 1.1 at 0.15 s and settles at 0.22 s. The track names must match the child
// names given in makeBubble. The squash is in each child's own y axis, so it also fits bubbles
// whose children are turned to face along z.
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

void wireMeter(AnimalFidget& fidget, SceneObject& canvas, float decrease) {
    Scene& scene = canvas.scene();
    // Comes first because StressBar is used further down.
    look::buildMeter(canvas, fidget.meter);
    fidget.meter.DecreasePoint = decrease;
    fidget.meter.PS = &look::addBurst(scene);
    // The scene's own subscription (this toy does not subscribe itself).
    Ref<AnimalFidget> self = &fidget;
    fidget.meter.StressBar->onValueChanged.subscribe(&fidget, [self](float) {
        if (AnimalFidget* f = self.get()) f->ValueChangeCheck();
    });
}

} // namespace

SceneObject& PopScene::canvas() const { return stage.canvas->object(); }

PopScene popScene(Scene& scene, const PopSceneOptions& o) {
    kit::StageOptions so;
    so.clear = o.clear;
    so.canvas = "PopCanvas";
    PopScene ps;
    // The stage must exist before anything goes on the canvas, since canvas() reads it from
    // ps.stage.
    ps.stage = kit::makeStage(scene, so);
    look::addBackdrop(scene, -0.6f, o.inner, o.outer);
    auto& chooser = ui::createElement(ps.canvas(), "Chooser");
    chooser.sizeDelta = {10, 10};
    ps.chooser = &chooser;
    auto& framing = scene.createObject("Stage").add<look::PopStage>();
    framing.camera = ps.stage.camera;
    framing.centre = o.centre;
    framing.halfExtents = o.halfExtents;
    framing.chooser = &chooser;
    framing.meter = o.meter;
    ps.framing = &framing;
    return ps;
}

// Builds the meshes and the clip once, so all bubbles made from one style share them instead of
// each building its own.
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

// Leaves the bubble unpopped: dome shown, cup hidden, collider on, animator off. The collider and
// the animator sit on the bubble itself, not on its children, because popBubble looks for both on
// the object that was hit.
SceneObject& makeBubble(SceneObject& parent, const std::string& name, const BubbleStyle& st, Vec3 at,
                        Color color) {
    Engine& engine = parent.engine();
    const MaterialPtr mat = look::silicone(engine, color);
    // A shade 16% of the way to black, so a colour channel of 0.5 becomes 0.42.
    const MaterialPtr pressed = look::silicone(engine, Color::lerp(color, Color::black(), 0.16f), 0.4f);
    Scene& scene = parent.scene();
    auto& b = scene.createObject(name, &parent);
    b.setLayer(look::kBubbleLayer);
    b.transform().setLocalPosition(at);
    // A turn of -90 degrees about x points the mesh's y axis along local -z, which on a flat board
    // is outwards, since +z runs into the board.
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
    // Slightly narrower than the bubble: radius 0.3 gives 0.588. At a spacing of 0.7 that leaves
    // 0.112 between neighbours in a row, and 0.018 between rows 0.606 apart, so the boxes do not
    // overlap.
    const float d = 2 * st.radius * 0.98f;
    box.size = st.alongZ ? Vec3{d, d, st.height} : Vec3{d, st.height, d};
    // Shifts the box by half its height so that it stands on the bubble's base: with height 0.24
    // along z it spans -0.24 to 0.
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
    // The factor is half the square root of 3, the height of an equilateral triangle of side 1, so
    // neighbours in adjacent rows are also one spacing apart. A spacing of 0.7 gives rows 0.606
    // apart.
    const float row = spacing * 0.8660254f;
    std::vector<Vec2> out;
    int r = 0;
    // The small slack keeps a last row that lands exactly on the lower limit from being lost to
    // rounding.
    for (float y = mx.y - radius; y >= mn.y + radius - 1e-4f; y -= row, ++r) {
        const float shift = (r % 2) ? spacing * 0.5f : 0.0f;
        // Scans wider than needed and lets the distance test decide. The distance is negative
        // inside the outline, so radius 0.3 with margin 0.12 keeps only centres more than 0.42
        // from the edge.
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
    // Checks with half the margin, 0.36 in the same example, so a small shift is not refused for
    // coming slightly nearer the edge. An empty pattern passes through both loops and is returned
    // empty.
    for (Vec2 p : out)
        if (!(sdf::polygon(p + shift, outline) < -(radius + margin * 0.5f))) return out;
    for (Vec2& p : out)
        p = p + shift;
    return out;
}

AnimClip bounceClip(Ref<ParticleSystem> confetti, bool flatInZ) {
    auto c = std::make_shared<AnimationClip>("bounce");
    // Scales the two axes the board lies in and keeps its thickness: 1.12 becomes (1.12, 1.12, 1)
    // for a board flat in z and (1.12, 1, 1.12) otherwise.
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

SceneObject& flatBoard(Scene& scene, const BoardSpec& spec, const std::vector<Vec2>& centres,
                       const BubbleStyle& st, float zRest, float surface, Ref<ParticleSystem> confetti,
                       const std::function<Color(size_t)>& colorOf, std::vector<Ref<SceneObject>>* bubbles) {
    auto& root = scene.createObject(spec.name);
    root.transform().setEulerAngles({90, 0, 0}); // local +z into the board (down), +y away from the player
    auto& body = scene.createObject("Body", &root);
    body.transform().setLocalPosition({0, 0, surface});
    auto& br = body.add<MeshRenderer>();
    br.mesh = look::boardMesh(spec.outline, 0.3f);
    br.setSharedMaterial(look::silicone(scene.engine(), spec.board, 0.35f));
    // Bubbles are made and listed in the order of `centres`, so index i means the same bubble for
    // the position, the colour and the output list. `bubbles` may be null when the caller does not
    // need them.
    for (size_t i = 0; i < centres.size(); ++i) {
        auto& b = makeBubble(root, "Bubble" + std::to_string(i), st, {centres[i].x, centres[i].y, zRest},
                             colorOf(i));
        if (bubbles) bubbles->push_back(&b);
    }
    // Restart keeps this animator on for two waits of 0.5 s, which leaves room for the 0.55 s
    // bounce.
    auto& anim = root.add<Animator>();
    anim.edit().addState("bounce", bounceClip(confetti, true));
    anim.setEnabled(false);
    return root;
}

SceneObject& pressedBoard(Scene& scene, const BoardSpec& spec, int popNo, const BubbleStyle& st, float zRest,
                          Ref<ParticleSystem> confetti) {
    const auto centres = hexFill(spec.outline, st.radius, st.radius * 2 + 0.1f, 0.12f);
    float top = -1e9f, bottom = 1e9f;
    for (Vec2 c : centres)
        top = std::max(top, c.y), bottom = std::min(bottom, c.y);
    auto rainbowRows = [&](size_t i) { // top row red, down to violet
        // t runs from 0 at the top row to 1 at the bottom. Half way down gives index 3; the bottom
        // row would give 6 and is capped at 5. A board with a single row takes colour 0, which
        // also avoids dividing by zero.
        const float t = top > bottom ? (top - centres[i].y) / (top - bottom) : 0;
        return look::rainbow()[size_t(std::min(5.0f, t * 6.0f))];
    };
    std::vector<Ref<SceneObject>> bubbles;
    SceneObject& root = flatBoard(scene, spec, centres, st, zRest, 0, confetti, rainbowRows, &bubbles);
    auto& np = root.add<NoOfPops>();
    np.PopNo = popNo;
    // The same depth the bubbles were built at, so a refill lifts popped ones back to where they
    // started.
    np.ZPosition = zRest;
    np.AllPopIts = std::move(bubbles);
    // Counted from AllPopIts because `bubbles` has been moved from by now. The target thus equals
    // the number of bubbles, and the board completes when the last one is popped.
    np.noofpopits = int(np.AllPopIts.size());
    return root;
}

SceneObject& wrapSheet(Scene& scene, std::vector<Ref<SceneObject>>& bubbles, int cols, int rows) {
    Engine& engine = scene.engine();
    constexpr float radius = 0.3f, spacing = 0.7f, row = spacing * 0.8660254f;
    auto& sheet = scene.createObject("Sheet");
    auto& film = sheet.add<MeshRenderer>();
    film.mesh = content::roundedBox({cols * spacing + 0.5f, 0.02f, rows * row + 0.5f}, 0.01f, 2);
    film.setSharedMaterial(look::silicone(engine, Color(0.85f, 0.94f, 1.0f, 0.35f), 0.8f));
    film.castShadows = false;
    const MeshPtr dome = look::domeMesh(radius, 0.2f);
    const MeshPtr flat = look::crinkleMesh(radius * 0.98f);
    const MaterialPtr full = look::silicone(engine, Color(0.8f, 0.93f, 1.0f, 0.55f), 0.95f);
    const MaterialPtr popped = look::silicone(engine, Color(0.93f, 0.97f, 1.0f, 0.45f), 0.6f);
    // The extra quarter spacing balances the half-spacing shift of odd rows. With 5 columns, even
    // rows run from -1.575 to 1.225 and odd rows from -1.225 to 1.575, so the sheet as a whole is
    // centred.
    const float x0 = -(cols - 1) * spacing * 0.5f - spacing * 0.25f, z0 = (rows - 1) * row * 0.5f;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            auto& b = scene.createObject("Bubble" + std::to_string(r * cols + c), &sheet);
            b.setLayer(look::kBubbleLayer);
            b.transform().setLocalPosition(
                {x0 + c * spacing + (r % 2 ? spacing * 0.5f : 0), 0.01f, z0 - r * row});
            // Must stay the bubble's first child: FidgetWrap finds the popped look with child(0).
            auto& look = scene.createObject("Popped", &b);
            auto& lr = look.add<MeshRenderer>();
            lr.mesh = flat;
            lr.setSharedMaterial(popped);
            lr.castShadows = false;
            look.setActive(false);
            // The dome is drawn by the bubble itself, so popping can switch off this renderer
            // alone. Deactivating the whole bubble would hide the popped look with it.
            auto& mr = b.add<MeshRenderer>();
            mr.mesh = dome;
            mr.setSharedMaterial(full);
            auto& box = b.add<BoxCollider>();
            box.size = {radius * 1.96f, 0.2f, radius * 1.96f};
            box.center = {0, 0.1f, 0};
            // Appends to the caller's list without clearing it; FidgetWrap uses the size of its
            // list as the number of pops to reach.
            bubbles.push_back(&b);
        }
    return sheet;
}

AnimalFidget& addBoardToy(Scene& scene, const PopScene& ps, uint32_t seed) {
    auto& fidget = scene.createObject("PopIt").add<AnimalFidget>();
    // The sweep only meets the bubble layer, so each poppable object must be on kBubbleLayer, as
    // makeBubble sets it.
    fidget.mask = look::kBubbleMask;
    fidget.PopItSound = kit::addPopSound(scene.createObject("PopSound"), 8, seed);
    fidget.Clapping = kit::addApplause(scene.createObject("Clapping"));
    fidget.uih = ps.stage.bar;
    return fidget;
}

void addBoard(AnimalFidget& toy, const PopScene& ps, SceneObject& board, SpritePtr picture) {
    // Boards start hidden; the call made at scene start then shows one of them.
    board.setActive(false);
    toy.Popit.push_back(&board);
    auto& btn = kit::chooserButton(*ps.chooser, "Choose" + board.name(), std::move(picture));
    // The board and its button are added together so that they share an index, which lets
    // GunNoFunction(pop) mark the right button.
    toy.Btns.push_back(&btn);
    ps.framing->chooserCount = int(toy.Btns.size());
    Ref<AnimalFidget> self = &toy;
    Ref<SceneObject> target = &board;
    btn.onClick.subscribe(&btn, [self, target] {
        if (AnimalFidget* f = self.get()) {
            f->ActiveObject(target.get());
            // The highlight names the board in play, also when the toy refused
            // the change (during a completion).
            f->GunNoFunction(f->pop);
        }
    });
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
    // Lets touches pass through the picture to whatever lies beneath it.
    im.raycastTarget = false;
    // Zero width and height keep the star invisible until a clip scales it up.
    rt.transform().setLocalScale({0, 0, 1});
    return rt;
}

AnimClip celebrationClip(Ref<ParticleSystem> confetti) {
    auto c = std::make_shared<AnimationClip>("yay");
    // Grows past full size to 1.2, settles at 1 by 0.5 s, holds until 0.85 s and shrinks to
    // nothing at 1 s. It ends at the scale it began with, so the star is hidden again without
    // further code.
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

void finishBoardScene(Scene& scene, AnimalFidget& fidget, const PopScene& ps) {
    // With this DecreasePoint each pop raises the meter by 0.0025 + 0.05 = 0.0525.
    wireMeter(fidget, ps.canvas(), 0.0025f);
    Ref<AnimalFidget> self = &fidget;
    // Deferred to the scene's start, when the boards have been added and the toy created.
    // RandomPopIt comes first because the highlight reads the `pop` it sets.
    scene.createObject("SceneStart").add<SceneStart>().run = [self] {
        if (AnimalFidget* f = self.get()) {
            f->RandomPopIt();
            f->GunNoFunction(f->pop);
        }
    };
}

void pressedScene(Scene& scene, const std::vector<BoardSpec>& boards, float zRest,
                  const PopSceneOptions& options) {
    PopScene ps = popScene(scene, options);
    auto& confetti = look::addConfetti(scene, {0, 0.8f, 0});
    AnimalFidget& fidget = addBoardToy(scene, ps, 11);
    const BubbleStyle st = bubbleStyle(0.3f, 0.24f, true);
    // Index i serves as the board's PopNo and, as addBoard appends in the same order, as its place
    // in Popit; the two must stay equal. The icon colour wraps after eight, so board 8 takes
    // colour 0 again.
    for (size_t i = 0; i < boards.size(); ++i) {
        auto& b = pressedBoard(scene, boards[i], int(i), st, zRest, &confetti);
        addBoard(fidget, ps, b, look::boardIcon(boards[i].outline, boards[i].board, look::rainbow()[i % 8]));
    }
    finishBoardScene(scene, fidget, ps);
}

} // namespace fb::pop
