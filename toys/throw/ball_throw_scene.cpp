/*
 * The throwing scene is put together here: room, basket, balls, can, sounds and buttons. Basket,
 * ball and can are registered as templates, recipes that run on an empty root for each copy, so
 * the materials and sounds they capture are shared between copies. The builder must register them
 * before it looks them up by name for the manager. It then wires the references through which the
 * manager works at run time.
 */
#include "app/look.h"
#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/pictures.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/kit/stage.h"
#include "toys/pop/pop_look.h"
#include "toys/throw/ball_throw.h"
#include "toys/throw/throw_look.h"

#include <array>

namespace fb::throwing {

namespace {

// The mat, the container spot and the confetti are all placed from this one point, so they move
// together.
constexpr Vec3 kBasketAt{0, 0, 8};
// The height of 0.45 is half the can's 0.9, so it stands on the floor's top at y = 0.
constexpr Vec3 kCanAt{-1.1f, 0.45f, -3.2f};
constexpr float kBallRadius = 0.3f;

void addPart(SceneObject& parent, const char* name, const MeshPtr& mesh, const MaterialPtr& material, Vec3 at,
             Vec3 colliderSize = {}) {
    SceneObject& o = kit::addPart(parent.scene(), &parent, name, mesh, material, at);
    // The default size is zero, so a part given no size is only seen and balls pass through it.
    if (colliderSize.x > 0) o.add<BoxCollider>().size = colliderSize;
}

/// An open wicker-coloured basket: a floor, four walls with a rim, and the
/// trigger inside that counts the balls it catches.
void basketTemplate(Engine& engine) {
    const MaterialPtr side = content::litMaterial(engine, Color::hex(0x2E9BFF), 0.55f);
    const MaterialPtr rim = content::litMaterial(engine, Color::hex(0xFFD23F), 0.7f);
    const MaterialPtr inside = content::litMaterial(engine, Color::hex(0x1B5FA8), 0.3f);
    engine.resources().addTemplate(
        {"Basket", [side, rim, inside](SceneObject& root) {
             // Width, height, depth and wall thickness; every part below is derived from these, so
             // the basket can be resized here.
             constexpr float w = 3.8f, h = 1.5f, d = 3.2f, t = 0.16f;
             // Raising the floor by half its thickness puts its underside at the root's own
             // height.
             addPart(root, "Bottom", content::roundedBox({w, t, d}, 0.05f, 2), inside, {0, t * 0.5f, 0},
                     {w, t, d});
             const MeshPtr longWall = content::roundedBox({w, h, t}, 0.06f, 2);
             const MeshPtr shortWall = content::roundedBox({t, h, d}, 0.06f, 2);
             // The walls are centred on the edges of the floor: with d = 3.2 the front one sits at
             // z = -1.6, half its thickness inside and half outside.
             addPart(root, "Front", longWall, side, {0, h * 0.5f, -d * 0.5f}, {w, h, t});
             addPart(root, "Back", longWall, side, {0, h * 0.5f, d * 0.5f}, {w, h, t});
             addPart(root, "Left", shortWall, side, {-w * 0.5f, h * 0.5f, 0}, {t, h, d});
             addPart(root, "Right", shortWall, side, {w * 0.5f, h * 0.5f, 0}, {t, h, d});
             const MeshPtr longRim = content::roundedBox({w + 0.12f, 0.14f, 0.26f}, 0.06f, 2);
             const MeshPtr shortRim = content::roundedBox({0.26f, 0.14f, d + 0.12f}, 0.06f, 2);
             // The rims pass no collider size, so a ball bounces off the wall and not off the
             // trim.
             addPart(root, "RimFront", longRim, rim, {0, h, -d * 0.5f});
             addPart(root, "RimBack", longRim, rim, {0, h, d * 0.5f});
             addPart(root, "RimLeft", shortRim, rim, {-w * 0.5f, h, 0});
             addPart(root, "RimRight", shortRim, rim, {w * 0.5f, h, 0});
             auto& zone = root.scene().createObject("Catch", &root);
             // The centre is at 1.5 x 0.35 = 0.525 and the box is 0.75 high, so the zone spans
             // 0.15 to 0.9. It stays well under the rim at 1.5, so a ball has to drop in to count.
             zone.transform().setLocalPosition({0, h * 0.35f, 0});
             auto& box = zone.add<BoxCollider>();
             // Taking off two wall thicknesses leaves 3.48 by 2.88. The zone ends 0.08 short of
             // each wall's inner face, so a ball leaning on the outside cannot touch it.
             box.size = {w - 2 * t, h * 0.5f, d - 2 * t};
             box.isTrigger = true;
             zone.add<ContainerCatch>();
         }});
}

void ballTemplate(Engine& engine, Ref<AudioSource> knock) {
    std::vector<MaterialPtr> paints;
    for (uint32_t c : {0xFF4F6Du, 0xFFB000u, 0x3DDC84u, 0xB26BFFu, 0xFF7A1Au})
        paints.push_back(content::litMaterial(engine, Color::hex(c), 0.8f));
    // One mesh is made here and shared by all the balls.
    const MeshPtr mesh = content::sphere(kBallRadius, 28, 14);
    engine.resources().addTemplate(
        {"ThrowBall", [paints, mesh, knock](SceneObject& root) {
             // ContainerCatch recognises a ball by this tag; without it nothing would be counted.
             root.setTag(kBallTag);
             auto& r = root.add<MeshRenderer>();
             r.mesh = mesh;
             // The colour is drawn when a copy is built, so a pooled ball keeps its colour from
             // throw to throw.
             r.setSharedMaterial(paints[size_t(root.scene().engine().random().range(0, int(paints.size())))]);
             root.add<SphereCollider>().radius = kBallRadius;
             auto& rb = root.add<RigidBody>();
             // With mass 1 an impulse of 10 gives a starting speed of 10 units per second.
             rb.mass = 1;
             // Continuous detection keeps a fast ball from passing through the 0.16 thick walls
             // between two physics steps.
             rb.collisionDetection = CollisionDetection::Continuous;
             root.add<ThrownBall>().Knock = knock;
         }});
}

/// The tin can that waits in front to be flung with a swipe.
void canTemplate(Engine& engine, Ref<AudioSource> swish) {
    const MaterialPtr body = content::litMaterial(engine, Color::hex(0xE8283C), 0.85f);
    const MaterialPtr metal = content::litMaterial(engine, Color::hex(0xD9E1E8), 0.95f);
    const MaterialPtr band = content::litMaterial(engine, Color::white(), 0.6f);
    engine.resources().addTemplate(
        {"Can", [body, metal, band, swish](SceneObject& root) {
             constexpr float r = 0.34f, h = 0.9f;
             addPart(root, "Body", content::cylinder(r, h, 36), body, {});
             // The band is 0.01 wider in radius than the body, so it shows on the outside and the
             // surfaces do not flicker together.
             addPart(root, "Band", content::cylinder(r + 0.01f, 0.22f, 36), band, {0, 0.05f, 0});
             addPart(root, "Top", content::cylinder(r - 0.02f, 0.04f, 36), metal, {0, h * 0.5f, 0});
             addPart(root, "Base", content::cylinder(r - 0.02f, 0.04f, 36), metal, {0, -h * 0.5f, 0});
             // The box is 0.612 wide against a diameter of 0.68, so its flat sides lie a little
             // inside the round body while its corners reach out beyond it.
             root.add<BoxCollider>().size = {r * 1.8f, h, r * 1.8f};
             auto& rb = root.add<RigidBody>();
             rb.mass = 1;
             rb.collisionDetection = CollisionDetection::Continuous;
             auto& tm = root.add<throwManager>();
             tm.PlayThrowSound = swish;
             // The template looks itself up by name. That works because this runs only when a copy
             // is built, after the registration, and it lets every can leave a successor.
             tm.Respawn = root.scene().engine().resources().findTemplate("Can");
         }});
}

} // namespace

void build(Scene& scene) {
    Engine& engine = scene.engine();
    kit::Stage stage = makeRoom(scene, {.sky = Color::hex(0x9ED8FF),
                                        .floor = Color::hex(0x8BD17C),
                                        .wall = Color::hex(0xFFF1DA),
                                        .camera = {0, 4, -10},
                                        .cameraAngles = {12, 0, 0},
                                        .fieldOfView = 50,
                                        .floorCentre = {0, -0.5f, 10},
                                        .floorSize = {60, 1, 60},
                                        .wallAt = {0, 6, 22},
                                        .wallSize = {60, 14, 1}});
    auto& mat = scene.createObject("Mat");
    // The mat is 0.01 thick, so lifting its centre by 0.005 rests it on the floor, whose top is at
    // -0.5 + 0.5 = 0.
    mat.transform().setPosition(kBasketAt + Vec3{0, 0.005f, 0});
    auto& mr = mat.add<MeshRenderer>();
    mr.mesh = content::cylinder(3.0f, 0.01f, 48);
    mr.setSharedMaterial(content::litMaterial(engine, Color::hex(0x6FBF5F), 0.1f));

    // The knock and swish sources must exist before the templates, which capture references to
    // them.
    Ref<AudioSource> knock = &addSource(scene, "KnockSound", synth::thud(7), 0.8f);
    Ref<AudioSource> swish = &addSource(scene, "SwishSound", synth::whoosh(0.5f, 3));
    basketTemplate(engine);
    ballTemplate(engine, knock);
    canTemplate(engine, swish);

    auto& spot = scene.createObject("ContainerSpot");
    spot.transform().setPosition(kBasketAt);

    auto& shater = pop::look::addConfetti(scene, kBasketAt + Vec3{0, 1.2f, 0}, 3.5f);
    shater.playOnAwake = true;
    // The confetti plays when its object wakes, so it is kept off until a reset switches it on.
    shater.object().setActive(false);

    auto& toy = scene.createObject("BallThrow").add<BallThrow>();
    toy.Template = engine.resources().findTemplate("ThrowBall");
    toy.Container = engine.resources().findTemplate("Basket");
    toy.ContainerInstantiate = &spot;
    toy.Shater = &shater.object();
    toy.As = &addSource(scene, "ThrowSound", synth::whoosh(0.3f, 1), 0.7f);
    toy.CatchSound = &addSource(scene, "CatchSound", synth::chime(1318.5f, 2), 0.8f);

    // Only the first can is placed here; each later one is spawned by the can before it.
    scene.spawn(*engine.resources().findTemplate("Can"), kCanAt, Quat::identity());

    if (stage.canvas) {
        SceneObject& canvas = stage.canvas->object();
        toy.counter = &kit::counterLabel(canvas, "0");
        auto& reset = bottomButton(canvas, "Reset", "Reset");
        // The handler keeps a Ref and not a plain pointer, so a click after the manager has gone
        // does nothing.
        Ref<BallThrow> self = &toy;
        reset.onClick.subscribe(&reset, [self] {
            if (BallThrow* t = self.get()) t->RestartButton();
        });
        // The manager needs the button to disable it while a reset runs, which stops a second
        // reset from overlapping the first.
        toy.ResetBtn = &reset;
        hint(canvas, "Tap to throw a ball, swipe up to fling the can", -230);
    }
}

Image icon(int size) {
    return paint::iconTile(size, Color::hex(0x8FD3FF), Color::hex(0x2E7BD6), [](paint::UnitCanvas& c) {
        // A blue basket, a ball arcing into it.
        c.poly({{0.24f, 0.5f}, {0.76f, 0.5f}, {0.7f, 0.16f}, {0.3f, 0.16f}}, Color::hex(0x2E9BFF));
        c.poly({{0.22f, 0.54f}, {0.78f, 0.54f}, {0.78f, 0.48f}, {0.22f, 0.48f}}, Color::hex(0xFFD23F));
        // Three slats stand at x = 0.38, 0.5 and 0.62, each slightly narrower at the foot to
        // follow the basket's taper.
        for (int i = 0; i < 3; ++i) {
            const float x = 0.38f + 0.12f * float(i);
            c.poly({{x - 0.015f, 0.44f}, {x + 0.015f, 0.44f}, {x + 0.01f, 0.2f}, {x - 0.01f, 0.2f}},
                   Color::hex(0x1B5FA8));
        }
        c.arc({0.44f, 0.5f}, 0.3f, 110, 170, 0.018f, Color(1, 1, 1, 0.7f));
        // The gradient's centre lies up and to the left of the ball's, which puts the highlight
        // there and makes the disc look round.
        c.circle({0.6f, 0.74f}, 0.1f,
                 paint::Brush::radial({0.57f, 0.77f}, 0.12f, Color::hex(0xFF8FA0), Color::hex(0xE8283C)));
    });
}

} // namespace fb::throwing
