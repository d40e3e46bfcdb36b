/*
 * Runs a small game in which a block slides along +x under a knife and is cut wherever the blade
 * comes down. Menu::StartGame goes through GameManagerfc, which sets the started flag on both the
 * knife and the Sliceable; until then neither moves. A held pointer lowers the knife, its _moving
 * flag stops the block, and a contact runs Cut, which replaces the block with two hulls and makes
 * the lower one the manager's new Sliceable. Once that passes kEndX, the manager stops both, fires
 * the closing animation and reloads the scene. The components find each other through Refs wired
 * in buildKnifeSlice.
 */
#include "slicing/knife_slice.h"

#include "app/look.h"
#include "app/ui_handler.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/facilities/haptics.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "slicing/slicing_look.h"
#include "toys/kit/stage.h"

#include <cmath>

namespace fb::slicing {
namespace {

// Lands exactly on the target instead of overshooting: when the remaining distance is within the
// step, the target itself is returned. The tiny-length test also keeps the division away from
// zero.
Vec3 moveTowards(Vec3 from, Vec3 to, float step) {
    const Vec3 d = to - from;
    const float l = d.length();
    return l <= step || l < 1e-7f ? to : from + d * (step / l);
}

/// A box collider fitted to the piece's mesh bounds (in its own space).
BoxCollider& fittedBox(SceneObject& piece) {
    // Adds a new collider on every call and never reuses one; prepareHull depends on this to get
    // two boxes on one object. Without a mesh the box keeps its default size.
    auto& box = piece.add<BoxCollider>();
    if (const MeshRenderer* r = piece.get<MeshRenderer>(); r && r->mesh) {
        box.center = r->mesh->bounds().center;
        box.size = r->mesh->bounds().size();
    }
    return box;
}

} // namespace

// The solid box is squashed to zero height at the underside, so the blade meets it only near the
// end of a stroke, after passing through the whole block. The full-size box is a trigger: it
// reports what is inside but stops nothing, and Cut skips it. The mesh must already be set, as
// both boxes are measured from it.
void prepareHull(SceneObject& piece) {
    piece.setLayer(kCutLayer);
    BoxCollider& flat = fittedBox(piece);
    flat.size = {flat.size.x, 0, flat.size.z};
    flat.center = {flat.center.x, kUndersideY, flat.center.z};
    fittedBox(piece).isTrigger = true;
}

// ---------------------------------------------------------------- GameManagerfc

void GameManagerfc::onStart() {
    // Picks the loaf or the cake when the scene starts, so each reload draws again.
    if (Sliceable* s = _sliceable.get()) s->SelectShape();
}

void GameManagerfc::StartGame() {
    if (knife* k = _knife.get()) k->SetGameStarted(true);
    if (Sliceable* s = _sliceable.get()) s->SetGameStarted(true);
}

void GameManagerfc::EndGame() {
    if (!m_ended) engine().log().info("knife slice: the block is cut through; a new one is laid");
    m_ended = true;
    // Both flags are cleared first, so knife and block stand still while the fade plays.
    if (knife* k = _knife.get()) k->SetGameStarted(false);
    if (Sliceable* s = _sliceable.get()) s->SetGameStarted(false);
    if (Transition* t = _trans.get()) t->StartAnim();
    startSequence(reload());
}

void GameManagerfc::SetSliceable(Sliceable* slice) { _sliceable = slice; }

void GameManagerfc::onFrame() {
    if (Sliceable* s = _sliceable.get(); s && s->transform().position().x > kEndX) EndGame();
    if (engine().input().keyDown(Key::Escape)) engine().quit();
}

Task GameManagerfc::reload() {
    // The coroutine waits without blocking frames, so the closing clip can play. That clip is
    // finished after 0.7 seconds, inside this one-second wait; a longer clip needs a longer wait.
    co_await wait(1.0f);
    engine().scenes().reload();
}

// ---------------------------------------------------------------- knife

void knife::onFrame() {
    if (!_gameStarted) return;
    const bool held = engine().input().pointerHeld();
    if (held) _moving = true;
    // Only the height changes: the pointer selects 6.5 or 8.0, and at speed 2 the full 1.5 units
    // take 0.75 seconds. Releasing early simply turns the knife round where it is.
    _destination = {kKnifeX, held ? kKnifeDown : kKnifeUp, kKnifeZ};
    // Runs after the held test and so overrides it: a press at the top does not count as a stroke
    // until the knife has sunk below 7.5, a quarter of a second from 8.0. After a release the flag
    // stays set until the knife is above that height again. There the edge is at 6.98, clear of
    // the block's top at 6.82, so the block can slide on without running into the blade.
    if (transform().position().y > kStrokeTop) _moving = false;
    transform().setPosition(
        moveTowards(transform().position(), _destination, _speed * engine().time().deltaTime()));
}

std::optional<slicer::SlicedHull> knife::Slice(SceneObject& obj, const MaterialPtr& mat) {
    // The cutting plane passes through the knife's origin with its up as normal. As the knife is
    // built, up is world +x, so the upper hull is the part beyond the blade.
    return slicer::slice(obj, transform().position(), transform().up(), mat);
}

void knife::Cut() {
    // Must come before the random pick, which would otherwise be asked for an index between 0 and
    // -1.
    if (_mat.empty()) {
        engine().log().error("knife: no cross-section materials to cut with");
        return;
    }
    const MaterialPtr& mat = _mat[size_t(engine().random().range(0, int(_mat.size()) - 1))];
    // The box turns with the knife, whose local x runs along the world's vertical, so the long
    // side points up and down and reaches the flat collider at the block's underside. The mask
    // limits the search to the cut layer, leaving out the board and the table.
    Physics3D::of(engine()).overlapBox(transform().position(), {1, 0.1f, 0.1f}, transform().rotation(),
                                       m_found, _mask);
    bool cut = false;
    // The list was gathered before any hull existed, so pieces made in this loop are not cut again
    // in the same pass.
    for (Collider* c : m_found) {
        // A trigger is never sliced, nor a piece already cut in this step.
        if (c->isTrigger || c->object().destroyed()) continue;
        SceneObject& obj = c->object();
        auto hull = Slice(obj, mat);
        // The plane may miss the object; it is then left as it was, with no sound.
        if (!hull) continue;
        SceneObject& upper = hull->createUpperHull(obj, mat);
        SceneObject& lower = hull->createLowerHull(obj, mat);

        prepareHull(upper);
        // Only the part beyond the blade gets a body, so it can fall and be thrown, while the rest
        // stays under the control of its Sliceable.
        auto& body = upper.add<RigidBody>();
        body.interpolation = BodyInterpolation::Interpolate;
        Physics3D::of(engine()).syncTransforms(); // the body's centre of mass from its new colliders
        body.addExplosionForce(100, upper.transform().position(), 20);
        scene().destroy(upper, kPieceLife);

        prepareHull(lower);
        // The remaining part needs a fresh component with everything set anew: without the master
        // it would not stop for the knife, and without the started flag it would not move. Its
        // _speed is the class default of 0.1, not the 0.3 given to the first block.
        auto& block = lower.add<Sliceable>();
        block.SetMaster(this);
        block.SetGameStarted(true);
        // The manager must follow the new block, since the old one is destroyed just below and the
        // end test reads the position of whichever block it holds.
        if (GameManagerfc* gm = _gm.get()) gm->SetSliceable(&block);

        scene().destroy(obj);
        cut = true;
    }
    // One chop per call, however many objects were cut.
    if (cut)
        if (AudioSource* s = ChopSound.get()) s->play();
}

// ---------------------------------------------------------------- Sliceable

void Sliceable::onStart() { _destination = transform().position() + Vec3{10, 0, 0}; }

void Sliceable::SelectShape() {
    const int i = engine().random().range(0, 1);
    if (auto* r = object().get<MeshRenderer>()) {
        // Mesh and material share an index, so the two arrays must be kept in the same order. The
        // colliders are not refitted here.
        r->mesh = _meshes[size_t(i)];
        r->setSharedMaterial(_materials[size_t(i)]);
    }
}

void Sliceable::onFrame() {
    if (!_gameStarted) return;
    const knife* k = _master.get();
    // Despite how it reads, the block stands still while this flag is true. With no master it
    // counts as false and the block keeps sliding.
    _allowedToMove = k && k->GetMoving();
    if (_allowedToMove) return;
    // The destination is 10 units ahead of where the block started, far beyond kEndX, so the game
    // ends before the block arrives.
    transform().setPosition(
        moveTowards(transform().position(), _destination, _speed * engine().time().deltaTime()));
}

void Sliceable::onTriggerStay(const TriggerEvent& e) {
    // Only a body inside counts, once per physics step, and only while the
    // player allows vibration.
    if (!e.otherBody || !app::UIHandler::isOnVibrate) return;
    // The fixed time is the same for all events of one physics step, so several bodies inside
    // still give one buzz. The stored value starts at -1 so that even a step at time zero counts.
    const double step = engine().time().fixedTime();
    if (step == m_buzzedAt) return;
    m_buzzedAt = step;
    Haptics::of(engine()).pop();
}

// ---------------------------------------------------------------- Transition, Menu

void Transition::StartAnim() {
    // The trigger name has to match the one on the Idle to Close transition in addFade.
    if (Animator* a = trans.get()) a->setTrigger("Start");
}

void Menu::StartGame() {
    gameStarted = true;
    if (GameManagerfc* gm = _gm.get()) gm->StartGame();
    // This component sits on the panel itself, so the panel disappears together with its button.
    object().setActive(false);
}

// ---------------------------------------------------------------- scene

namespace {

constexpr float kBoardTop = 6.0f;
constexpr Vec3 kBlockSize{1.7f, 0.82f, 1.0f};
/// The block's origin sits this far in from its rear end.
constexpr float kRearInset = 0.4f;
// Raises the origin to 6.126, so the underside, 0.126 below it, rests exactly on the board top at
// 6.0. Along x the block reaches from -0.05 to 1.65, which leaves it 0.2 short of the blade at
// 1.85.
constexpr Vec3 kBlockStart{0.35f, kBoardTop - kUndersideY, kKnifeZ};

/// Places a block mesh so that its underside is at kUndersideY and its rear
/// end kRearInset behind the origin.
MeshPtr placed(MeshPtr m, Color top, Color side, Color bottom) {
    paintByNormal(*m, top, side, bottom);
    // Expects a mesh centred on the origin. Along x, -0.85 becomes -0.4 and 0.85 becomes 1.3;
    // along y the underside moves from -0.41 to -0.126.
    shift(*m, {kBlockSize.x * 0.5f - kRearInset, kBlockSize.y * 0.5f + kUndersideY, 0});
    m->name = "block";
    return m;
}

/// A tin loaf: a domed cross-section drawn out along x.
MeshPtr loafMesh() {
    const float w = kBlockSize.z * 0.5f, h = kBlockSize.y;
    content::Outline o{{w - 0.07f, 0}, {w, 0.07f}, {w, h * 0.52f}};
    // The dome is half an ellipse on top of the straight sides. The loop leaves out both ends,
    // angle 0 and pi, because the side points already stand there and would be doubled. Halfway,
    // at i = 8, it reaches the full height of 0.82.
    for (int i = 1; i < 16; ++i) {
        const float a = 3.14159265f * float(i) / 16.0f;
        o.push_back({w * std::cos(a), h * 0.52f + h * 0.48f * std::sin(a)});
    }
    o.insert(o.end(), {{-w, h * 0.52f}, {-w, 0.07f}, {-w + 0.07f, 0}});
    for (Vec2& p : o)
        p.y -= h * 0.5f;
    content::ExtrudeOptions eo;
    eo.bevel = 0.07f;
    MeshPtr slab = content::extrude(o, kBlockSize.x, eo);
    // Turned a quarter about y so that the extruded length lies along x, the direction in which
    // the block slides.
    MeshPtr m = content::combine({{slab, Mat4::rotate(Quat::euler(0, 90, 0))}});
    return placed(m, Color::hex(0xA4521C), Color::hex(0xCF8A40), Color::hex(0xE2B273));
}

/// A sponge cake with chocolate icing over its top edges.
MeshPtr cakeMesh() {
    return placed(content::roundedBox(kBlockSize, 0.07f, 4), Color::hex(0x5B2E18), Color::hex(0xEDB862),
                  Color::hex(0xD9A04E));
}

Animator& addFade(SceneObject& canvas) {
    auto& fade = app::look::element(canvas, "TransitionFade");
    fade.anchorMin = {0, 0};
    fade.anchorMax = {1, 1};
    fade.sizeDelta = {0, 0};
    auto& img = fade.object().add<ui::Image>();
    img.color = Color::hex(0xFFF4E0).withAlpha(0);
    // It covers the whole canvas even while invisible, so it must not catch pointer presses.
    img.raycastTarget = false;
    auto& done = app::look::label(fade.object(), "WellDone", "Well sliced!", 110, Color::hex(0x8A4B1F), true);
    done.color = done.color.withAlpha(0);

    // One setter serves both tracks, because it changes whichever of image or text the object has.
    auto setAlpha = [](SceneObject& o, float a) {
        if (auto* i = o.get<ui::Image>()) i->color = i->color.withAlpha(a);
        if (auto* t = o.get<ui::Text>()) t->color = t->color.withAlpha(a);
    };
    auto idle = std::make_shared<AnimationClip>("idle");
    idle->floatTrack("", {{0, 0}}, setAlpha).floatTrack("WellDone", {{0, 0}}, setAlpha);
    auto close = std::make_shared<AnimationClip>("close");
    // An empty path means the fade object itself, and "WellDone" is the child's name, so renaming
    // that label breaks its track. The cover is opaque at 0.7 seconds; the words stay hidden until
    // 0.3 and are full at 0.6.
    close->floatTrack("", {{0, 0}, {0.7f, 1}}, setAlpha, Interpolation::Smooth)
        .floatTrack("WellDone", {{0, 0}, {0.3f, 0}, {0.6f, 1}}, setAlpha, Interpolation::Smooth);
    auto& a = fade.object().add<Animator>();
    AnimatorController& c = a.edit();
    c.addState("Idle", idle);
    c.addState("Close", close);
    c.addTransition("Idle", "Close").whenTrigger("Start");
    return a;
}

} // namespace

void buildKnifeSlice(Scene& scene) {
    Engine& e = scene.engine();
    kit::StageOptions o;
    o.clear = Color::hex(0xDDF1EE);
    o.fieldOfView = 34;
    o.keyAngles = {50, -70, 0};
    o.keyIntensity = 0.75f;
    o.shadowStrength = 0.4f;
    kit::Stage stage = kit::makeStage(scene, o);
    aimCamera(*stage.camera, Vec3{1.45f, kBoardTop + 0.6f, kKnifeZ}, Vec3{-2.2f, -2.6f, 6.0f}, 1.9f);

    // Comes before the lookup below, which needs the table to be there. The height passed in is
    // the board top less the board's thickness of 0.2.
    addKitchen(scene, kBoardTop - 0.2f, {1, 0, kKnifeZ});
    SceneObject& table = *scene.find("Table");
    table.add<BoxCollider>();
    auto& tableBox = *table.get<BoxCollider>();
    tableBox.size = {40, 1, 24};

    auto& board = scene.createObject("CuttingBoard");
    board.transform().setPosition({1.0f, kBoardTop - 0.1f, kKnifeZ});
    auto& br = board.add<MeshRenderer>();
    br.mesh = content::roundedBox({4.6f, 0.2f, 2.1f}, 0.06f, 3);
    br.setSharedMaterial(woodMaterial(e, Color::hex(0xF0CE98), Color::hex(0xC9955A), 5));
    board.add<BoxCollider>().size = {4.6f, 0.2f, 2.1f};

    // The knife: its up is the blade's normal (+x), so the slice beyond the
    // blade is the upper hull.
    auto& k = scene.createObject("Knife");
    k.setLayer(kKnifeLayer);
    k.transform().setPosition({kKnifeX, kKnifeUp, kKnifeZ});
    // Turns local y to world +x, which Slice and the overlap box in Cut both depend on.
    k.transform().setRotation(Quat::fromToRotation(Vec3::up(), Vec3::right()));
    constexpr float kBladeLength = 2.2f, kBladeHeight = 0.95f, kEdgeDrop = 0.52f;
    addKnifeLook(k, kBladeLength, kBladeHeight, kEdgeDrop);
    auto& kb = k.add<RigidBody>();
    kb.useGravity = false;
    // With every axis locked and gravity off, contacts cannot push the knife; only its own onFrame
    // moves it. The zero sleep threshold keeps the body awake while it hangs still.
    kb.constraints = lock::kAll;
    kb.sleepThreshold = 0;
    auto& blade = k.add<BoxCollider>();
    const Transform& kt = k.transform();
    // A thin solid blade: a piece just cut off lies against it without touching.
    const Vec3 worldSize{0.004f, kBladeHeight, kBladeLength};
    // Sizes are written in world axes and turned into the knife's rotated space. The result is
    // about (-0.95, 0.004, 2.2), so the signs are dropped for the size but kept for the centre.
    // The edge ends up 0.52 below the knife's origin: 5.98 when fully down, just past the block's
    // underside at 6.0.
    const Vec3 localSize = kt.inverseTransformDirection(worldSize);
    blade.size = {std::fabs(localSize.x), std::fabs(localSize.y), std::fabs(localSize.z)};
    blade.center = kt.inverseTransformDirection({0, kBladeHeight * 0.5f - kEdgeDrop, 0});
    auto& kn = k.add<knife>();
    kn._mat = {crumbMaterial(e, Color::hex(0xF6E2AE), 11), crumbMaterial(e, Color::hex(0xF2D28E), 12)};
    auto& chop = scene.createObject("ChopSound").add<AudioSource>();
    chop.clip = chopSound(3);
    // The clip is heard only when Cut plays it, not when the scene loads.
    chop.playOnAwake = false;
    kn.ChopSound = &chop;

    // The first block: a loaf or a cake, chosen when the scene starts.
    auto& block = scene.createObject("Sliceable");
    block.transform().setPosition(kBlockStart);
    auto& r = block.add<MeshRenderer>();
    const MaterialPtr tinted = vertexColourMaterial(e, 0.22f);
    r.mesh = loafMesh();
    r.setSharedMaterial(tinted);
    // Fitted to the loaf before SelectShape makes its choice. This also suits the cake because
    // both are built to kBlockSize; a shape of another size would need its own fitting.
    prepareHull(block);
    auto& s = block.add<Sliceable>();
    s._speed = 0.3f;
    s._master = &kn;
    s._meshes = {r.mesh, cakeMesh()};
    // Both shapes can share one material because their colours are painted into the mesh vertices.
    s._materials = {tinted, tinted};

    SceneObject& canvas = stage.canvas->object();
    auto& fadeAnim = addFade(canvas);
    auto& trans = scene.createObject("Transition").add<Transition>();
    trans.trans = &fadeAnim;

    auto& gm = scene.createObject("GameManager").add<GameManagerfc>();
    gm._knife = &kn;
    gm._sliceable = &s;
    gm._trans = &trans;
    // Set last because the knife and the manager refer to each other, and the manager is created
    // after the knife.
    kn._gm = &gm;

    // The start panel.
    auto& panel = app::look::panel(canvas, "StartPanel", Color::white().withAlpha(0.94f), 40);
    auto& prt = *panel.object().get<ui::RectTransform>();
    prt.anchorMin = prt.anchorMax = {0.5f, 0.5f};
    prt.sizeDelta = {820, 560};
    auto& title = app::look::label(panel.object(), "Title", "Knife Slice", 96, Color::hex(0x8A4B1F), true);
    auto& trt = *title.object().get<ui::RectTransform>();
    trt.anchorMin = {0, 1};
    trt.anchorMax = {1, 1};
    trt.sizeDelta = {0, 140};
    trt.anchoredPosition = {0, -110};
    auto& hint =
        app::look::label(panel.object(), "Hint", "Hold to bring the knife down", 46, app::look::kSoftInk);
    auto& hrt = *hint.object().get<ui::RectTransform>();
    hrt.anchorMin = {0, 0.5f};
    hrt.anchorMax = {1, 0.5f};
    hrt.sizeDelta = {0, 80};
    hrt.anchoredPosition = {0, 10};
    auto& start = app::look::button(panel.object(), "StartButton", "Start", app::look::kGreen, 64);
    auto& srt = *start.object().get<ui::RectTransform>();
    srt.anchorMin = srt.anchorMax = {0.5f, 0};
    srt.sizeDelta = {420, 140};
    srt.anchoredPosition = {0, 120};
    auto& menu = panel.object().add<Menu>();
    menu._gm = &gm;
    // Nothing moves before this click, as the started flags of knife and block are false by
    // default.
    start.onClick.subscribe(&menu, &Menu::StartGame);
}

// Painted in unit coordinates, so the same drawing serves every size. Later shapes cover earlier
// ones: shadow, crust, crumb, then the knife. The blade spans 0.515 to 0.565 and so fits in the
// gap between the halves, from 0.5 to 0.58.
Image knifeSliceIcon(int size) {
    return paint::iconTile(size, Color::hex(0xFFF07A), Color::hex(0xFFB938), [](paint::UnitCanvas& c) {
        // A loaf cut in two, its crumb showing, with the blade between the halves.
        const Color crust = Color::hex(0xB8662A), crumb = Color::hex(0xF8E6B8);
        c.rrect({0.12f, 0.24f}, {0.5f, 0.62f}, 0.1f, Color(0, 0, 0, 0.18f));
        c.rrect({0.12f, 0.28f}, {0.5f, 0.66f}, 0.1f, crust);
        c.rrect({0.42f, 0.31f}, {0.5f, 0.63f}, 0.02f, crumb);
        c.rrect({0.58f, 0.28f}, {0.86f, 0.66f}, 0.1f, crust);
        c.rrect({0.58f, 0.31f}, {0.66f, 0.63f}, 0.02f, crumb);
        for (Vec2 p : {Vec2{0.45f, 0.4f}, Vec2{0.47f, 0.55f}, Vec2{0.61f, 0.45f}, Vec2{0.63f, 0.58f}})
            c.circle(p, 0.012f, Color::hex(0xD9B877));
        c.poly({{0.515f, 0.2f}, {0.565f, 0.2f}, {0.565f, 0.74f}, {0.515f, 0.7f}}, Color::hex(0xE8EEF3));
        c.rrect({0.5f, 0.72f}, {0.58f, 0.9f}, 0.03f, Color::hex(0x3B2A24));
    });
}

} // namespace fb::slicing
