/*
 * Drives a knife that is dragged along three lines of soap crumbs, and builds the scene around it.
 * The controller either glides the knife to the start of a line or lets it follow the finger.
 * Triggers do the rest: the knife's own knocks crumbs loose, and the box at the end of the lines
 * tells the manager, which points the controller at the next line or, after the last, reloads the
 * scene. The flags moveToFirstPosition and allowControl pass the knife between manager, glide and
 * finger.
 */
#include "slicing/soap_cut.h"

#include "app/look.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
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

#include <algorithm>
#include <string>

namespace fb::slicing {

// ---------------------------------------------------------------- game manager

void SoapCuttingGameManager::SetPositionsToKnife() {
    for (auto& l : Layers)
        if (SceneObject* o = l.get()) o->setActive(true);
    KnifeController* k = knifeController.get();
    if (positionIndex < 2) {
        ++positionIndex;
        // One index picks the crumbs, the start mark and the end mark of a line, so the three
        // arrays must stay in the same order.
        const size_t i = size_t(positionIndex);
        if (SceneObject* o = Layers[i].get()) o->setActive(true);
        if (k) {
            k->currentTargetPosition = targetPositions[i].get();
            k->currentFirstPosition = firstPositions[i].get();
            k->moveToFirstPosition = true;
        }
    } else {
        engine().log().info("soap cut: the soap is finished");
        startSequence(replayLater());
    }
    // The finger has no hold on the knife until the glide has ended and sets this back. After the
    // last line no glide is started here, so the knife stays locked while the reload waits.
    if (k) k->allowControl = false;
    if (positionIndex == 2) startSequence(finishing());
}

void SoapCuttingGameManager::CompleteLevel() {
    if (SceneObject* p = levelCompletePanel.get()) p->setActive(true);
}

void SoapCuttingGameManager::Replay() { engine().scenes().reload(); }

Task SoapCuttingGameManager::replayLater() {
    co_await wait(1.0f);
    Replay();
}

Task SoapCuttingGameManager::finishing() {
    co_await wait(2.0f);
    if (MeshRenderer* r = soap.get()) r->setEnabled(false);
}

// ---------------------------------------------------------------- knife

void KnifeController::onStart() {
    engine().input().mouseActsAsTouch = true; // touches act as the pointer
    cam = Camera::main(engine());
}

void KnifeController::onPhysicsStep() {
    const Input& in = engine().input();
    const float dt = engine().time().deltaTime();
    if (in.pointerHeld()) {
        const Vec2 p = in.pointerPosition();
        // A new press starts from where it lands: the knife never jumps by
        // the distance between the last drag and this one.
        if (in.pointerDown()) lastMousePosition = {p.x, p.y, 0};
        RaycastHit hit;
        Camera* c = cam.get();
        const bool onSurface = c && Physics3D::of(engine()).raycast(c->screenPointToRay(p), hit, 100, mask);
        if (!onSurface) {
            // Off the drag surfaces the reference follows the pointer, so coming back onto them
            // doesn't add the distance covered outside.
            lastMousePosition = {p.x, p.y, 0};
        } else if (allowControl) {
            // A drag changes only z, so the knife cannot leave its line, and the clamp holds it
            // between the ends. The value is local to the rig, like the marks placed at kLineStart
            // and kLineEnd.
            Vec3 local = transform().localPosition();
            local.z =
                std::clamp(local.z + (p.y - lastMousePosition.y) * dt * dragSpeed, kLineStart, kLineEnd);
            transform().setLocalPosition(local);
            lastMousePosition = {p.x, p.y, 0};
        }
    }
    if (moveToFirstPosition) {
        // Without a first position the knife's own place is the goal, so it counts as arrived at
        // once.
        const SceneObject* first = currentFirstPosition.get();
        const Vec3 to = first ? first->transform().position() : transform().position();
        // Each step covers a share of the remaining way, which shrinks without quite reaching
        // zero, so anything within 0.05 counts as arrived. The clamp to 1 stops a long step from
        // shooting past the goal.
        if ((to - transform().position()).length() > 0.05f) {
            transform().setPosition(Vec3::lerp(transform().position(), to,
                                               std::clamp(dt * moveToFirstPositionSpeed, 0.0f, 1.0f)));
            // While it glides, the blade is solid and raises no trigger events against the solid
            // crumbs, so the glide doesn't set them loose; arrival makes it a trigger again.
            if (Collider* s = sliceCollider.get()) s->isTrigger = false;
        } else {
            moveToFirstPosition = false;
            if (Collider* s = sliceCollider.get()) s->isTrigger = true;
            allowControl = true;
        }
    }
}

void KnifeTrigger::onTriggerEnter(const TriggerEvent& e) {
    if (!e.otherBody || !e.otherBody->object().compareTag("SoapPiece")) return;
    // The crumb has to leave the kinematic state before the impulse, because kinematic bodies
    // don't respond to forces.
    e.otherBody->isKinematic = false;
    e.otherBody->addForce(Vec3::up() * engine().random().range(2.0f, 5.0f), ForceMode::Impulse);
}

void KnifeFinishTrigger::onTriggerEnter(const TriggerEvent& e) {
    // Loose crumbs may fall into the box too, so only a body that carries the controller ends the
    // line.
    if (!e.otherBody || !e.otherBody->object().get<KnifeController>()) return;
    if (SoapCuttingGameManager* gm = gameManager.get()) gm->SetPositionsToKnife();
}

// ---------------------------------------------------------------- scene

namespace {

constexpr Vec3 kSoapSize{1.1f, 0.36f, 1.3f};
constexpr float kLineX[3] = {-0.3f, 0.0f, 0.3f};

} // namespace

void buildSoapCut(Scene& scene) {
    Engine& e = scene.engine();
    kit::StageOptions o;
    o.clear = Color::hex(0xFCE8F3);
    o.fieldOfView = 34;
    kit::Stage stage = kit::makeStage(scene, o);
    aimCamera(*stage.camera, Vec3{0, 0.2f, 0}, Vec3{0, -1.0f, 0.62f}, 1.05f);
    addKitchen(scene, 0, {0, 0, 0});
    scene.find("Table")->add<BoxCollider>().size = {40, 1, 24};

    // The bar: its body below the lines, with the crumbs of the three lines on top.
    const Color pink = Color::hex(0xFF9EC7);
    auto& bar = scene.createObject("Soap");
    bar.transform().setPosition({0, kSoapSize.y * 0.5f, 0});
    auto& br = bar.add<MeshRenderer>();
    br.mesh = content::roundedBox(kSoapSize, 0.12f, 4);
    br.setSharedMaterial(content::litMaterial(e, pink, 0.75f));
    bar.add<BoxCollider>().size = kSoapSize;

    auto& gm = scene.createObject("SoapCuttingGameManager").add<SoapCuttingGameManager>();
    gm.soap = &br;
    auto& rig = scene.createObject("KnifeRig");
    rig.transform().setPosition({0, kSoapSize.y + 0.05f, 0});
    const MaterialPtr crumb = content::litMaterial(e, paint::lighter(pink, 0.25f), 0.6f);
    const MeshPtr crumbMesh = content::roundedBox({0.1f, 0.1f, 0.1f}, 0.03f, 2);
    for (int l = 0; l < 3; ++l) {
        auto& layer = scene.createObject("Line" + std::to_string(l));
        gm.Layers[size_t(l)] = &layer;
        for (int i = 0; i < 9; ++i) {
            auto& piece = scene.createObject("SoapPiece", &layer);
            piece.setTag("SoapPiece");
            piece.setLayer(kSoapPieceLayer);
            // Nine crumbs 0.13 apart run from -0.52 to 0.52, inside the bar's half length of 0.65.
            // Each is centred 0.02 under the top, so 0.03 of its 0.1 height stands out.
            piece.transform().setPosition({kLineX[l], kSoapSize.y - 0.02f, -0.52f + 0.13f * float(i)});
            auto& pr = piece.add<MeshRenderer>();
            pr.mesh = crumbMesh;
            pr.setSharedMaterial(crumb);
            piece.add<BoxCollider>().size = {0.1f, 0.1f, 0.1f};
            piece.add<RigidBody>().isKinematic = true;
        }
        auto& first = scene.createObject("First" + std::to_string(l), &rig);
        first.transform().setLocalPosition({kLineX[l], 0, kLineStart});
        auto& target = scene.createObject("Target" + std::to_string(l), &rig);
        target.transform().setLocalPosition({kLineX[l], 0, kLineEnd});
        gm.firstPositions[size_t(l)] = &first;
        gm.targetPositions[size_t(l)] = &target;
    }

    // The knife stands on its edge along the line it cuts.
    auto& knife = scene.createObject("Knife", &rig);
    knife.transform().setLocalPosition({0, 0.4f, kLineStart - 0.3f});
    // The rig's height of 0.41 less the edge drop of 0.12 puts the edge at 0.29 on a line, level
    // with the crumbs' undersides, so the blade passes through their full height.
    addKnifeLook(knife, 0.5f, 0.3f, 0.12f, 180); // the handle towards the viewer
    // Trigger events report this body as otherBody, and the finish box finds the controller
    // through it. It is kinematic because the controller places the knife itself.
    auto& kb = knife.add<RigidBody>();
    kb.isKinematic = true;
    auto& blade = knife.add<BoxCollider>();
    blade.size = {0.04f, 0.3f, 0.5f};
    blade.center = {0, 0.04f, 0};
    auto& kc = knife.add<KnifeController>();
    kc.sliceCollider = &blade;
    knife.add<KnifeTrigger>();
    gm.knifeController = &kc;

    auto& finish = scene.createObject("KnifeFinishTrigger", &rig);
    finish.transform().setLocalPosition({0, 0, kLineEnd + 0.01f});
    auto& fb = finish.add<BoxCollider>();
    // Wide enough for the lines at -0.3 to 0.3. The near face lies at kLineEnd - 0.02 and the
    // blade reaches 0.25 ahead of the knife's origin, so the box is touched while the knife is
    // still 0.27 short of kLineEnd.
    fb.size = {1.2f, 0.6f, 0.06f};
    fb.isTrigger = true;
    finish.add<KnifeFinishTrigger>().gameManager = &gm;

    // The finger drags the knife while it is over the table or the soap.
    scene.find("Table")->setLayer(kDragSurfaceLayer);
    bar.setLayer(kDragSurfaceLayer);

    SceneObject& canvas = stage.canvas->object();
    auto& hint = app::look::label(canvas, "Hint", "Drag up to cut the soap", 60, Color::hex(0x8E3B6A), true);
    auto& hrt = *hint.object().get<ui::RectTransform>();
    hrt.anchorMin = hrt.anchorMax = {0.5f, 0};
    hrt.sizeDelta = {1000, 120};
    hrt.anchoredPosition = {0, 110};
    auto& panel = app::look::panel(canvas, "LevelComplete", Color::white().withAlpha(0.94f), 40);
    auto& prt = *panel.object().get<ui::RectTransform>();
    prt.anchorMin = prt.anchorMax = {0.5f, 0.5f};
    prt.sizeDelta = {700, 360};
    auto& replay = app::look::button(panel.object(), "Replay", "Again", app::look::kGreen, 60);
    replay.onClick.subscribe(&gm, &SoapCuttingGameManager::Replay);
    // Hidden until CompleteLevel shows it.
    panel.object().setActive(false);
    gm.levelCompletePanel = &panel.object();
}

Image soapCutIcon(int size) {
    // Painted from back to front: shadow, bar, lighter top, cut lines, then the blade and the
    // bubbles.
    return paint::iconTile(size, Color::hex(0xFFD1E6), Color::hex(0xF06292), [](paint::UnitCanvas& c) {
        c.rrect({0.16f, 0.22f}, {0.84f, 0.62f}, 0.12f, Color(0, 0, 0, 0.16f));
        c.rrect({0.16f, 0.26f}, {0.84f, 0.66f}, 0.12f, Color::hex(0xFF9EC7));
        c.rrect({0.2f, 0.5f}, {0.8f, 0.62f}, 0.06f, Color::hex(0xFFC2DC));
        for (float x : {0.36f, 0.5f, 0.64f})
            c.line({x, 0.3f}, {x, 0.62f}, 0.012f, Color::hex(0xD9578E));
        c.poly({{0.47f, 0.64f}, {0.53f, 0.64f}, {0.56f, 0.9f}, {0.44f, 0.9f}}, Color::hex(0xE8EEF3));
        c.circle({0.3f, 0.78f}, 0.035f, Color(1, 1, 1, 0.8f));
        c.circle({0.7f, 0.74f}, 0.025f, Color(1, 1, 1, 0.8f));
    });
}

} // namespace fb::slicing
