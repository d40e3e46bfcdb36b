/*
 * Assembles two toy scenes, one with a jelly cube that is kicked and one with a squishy ball that
 * is pressed. Both builders choose the camera distance by screen shape, make the stage, add meshes
 * and bodies, and then hook up the object that answers touches with its sound. Templates are given
 * as lambdas that fit out a bare object. Hints and colour buttons are added just when the stage
 * has a canvas, so the toys themselves are built without one.
 */
#include "softbodies/soft_scenes.h"

#include "app/look.h"
#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "softbodies/jelly_body.h"
#include "softbodies/scene_parts.h"
#include "softbodies/soft_body.h"
#include "toys/kit/chooser.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"

#include <array>
#include <cmath>
#include <string>

namespace fb::Softbodies {

namespace {

/// The sound a press spawns: plays its squelch (as the switches allow) and goes.
class Squelch : public Component {
  public:
    void onStart() override {
        kit::feedback(engine(), get<AudioSource>());
        scene().destroy(object(), 0.5f);
    }
};

} // namespace

void buildJelly(Scene& scene) {
    Engine& engine = scene.engine();
    const float back = portrait(engine) ? 11.5f : 7.0f;
    // The camera rises 0.62 for each unit of distance, close to the tangent of the 32 degree
    // pitch, so the view passes about 0.75 above the origin in both layouts: at distance 7 it
    // stands at 5.14, at 11.5 at 7.93.
    kit::Stage stage = frontStage(scene, Color::hex(0xFFE9D6), {0, back * 0.62f + 0.8f, -back}, 32);

    addTableAndPlate(scene, Color::hex(0xF6C89F), 9, 2.3f);

    auto& jelly = addMesh(scene, "Jelly", gummyCube(2.2f, 5, 0.42f),
                          content::litMaterial(engine, Color(1.0f, 0.2f, 0.42f, 0.88f), 1.0f), {0, 0.95f, 0});
    auto& core = jelly.add<RigidBody>();
    // Forces don't move a kinematic body, so the jelly's own object stays in place while its
    // lattice moves.
    core.isKinematic = true;
    core.useGravity = false;
    auto& body = jelly.add<Jellybody>();
    body._spring = 8;
    body._damper = 0.12f;
    body._springsOnTriangles = true;
    body._jellyVertex = {"JellyVertex", [](SceneObject& v) {
                             auto& rb = v.add<RigidBody>();
                             rb.mass = 0.08f;
                             rb.drag = 0.2f;
                             rb.useGravity = false;
                             rb.constraints = lock::kRotation;
                             rb.sleepThreshold = 0;
                             v.add<SphereCollider>().radius = 0.2f;
                         }};

    auto& kick = scene.createObject("TouchKick").add<CameraTouchRandomForce>();
    kick.force = 90;
    kick.HitSound = &addSound(scene.createObject("Squelch"), squelchClip(engine));
    if (stage.canvas) hint(stage, "Tap the jelly to make it wobble");
}

void buildSquishy(Scene& scene) {
    Engine& engine = scene.engine();
    // Looking a little below the ball keeps it clear of the colour buttons.
    const float back = portrait(engine) ? 12.5f : 8.0f, height = back * 0.25f + 0.6f;
    // The pitch points at y = -1, under the ball: at distance 8 the camera is 2.6 high and looks
    // down by atan(3.6 / 8), about 24 degrees. The factor 57.29578 turns radians into degrees.
    kit::Stage stage = frontStage(scene, Color::hex(0xFFE6F2), {0, height, -back},
                                  std::atan2(height + 1.0f, back) * 57.29578f);

    addMesh(scene, "Cushion", content::cylinder(3.2f, 0.5f, 64),
            content::litMaterial(engine, Color::hex(0xC9B8FF), 0.3f), {0, -1.65f, 0});

    const std::array<Color, 4> colours{Color::hex(0xFF7EB9), Color::hex(0x6FE3C1), Color::hex(0xFFD75E),
                                       Color::hex(0x9D8CFF)};
    std::array<MaterialPtr, 4> materials;
    for (size_t i = 0; i < colours.size(); ++i)
        materials[i] = content::litMaterial(engine, colours[i], 0.9f);

    auto& ball =
        addMesh(scene, "Squishy", content::sphere(1.5f, 56, 36), materials[0], {0, 0, 0}, {1.1f, 0.9f, 1.1f});
    ball.add<SphereCollider>().radius = 1.5f;
    auto& soft = ball.add<Softbody>();
    soft.bounciness = 36;
    soft.stiffness = 5;
    soft.onCollisionForce = 0.5f;
    soft.Money = &ball;

    auto& touch = scene.createObject("CameraTouch").add<CameraTouch>();
    touch.pressure = 16;
    ClipPtr squelch = squelchClip(engine);
    // The source goes on before Squelch, whose onStart looks it up on the same object. The lambda
    // holds its own handle to the clip, since the local one ends with this function.
    touch.PlayTemplate = {"SquelchSound", [squelch](SceneObject& o) {
                              addSound(o, squelch);
                              o.add<Squelch>();
                          }};
    touch.AS = &addSound(scene.createObject("ClickSound"), synth::click(3));
    if (!stage.canvas) return;
    touch.Text = &hint(stage, "Press and hold the squishy").object();

    auto& row = ui::createElement(stage.canvas->object(), "Chooser");
    row.anchorMin = row.anchorMax = {0.5f, 0};
    row.sizeDelta = {760, 180};
    row.anchoredPosition = {0, 200};
    Ref<Softbody> target = &soft;
    Ref<CameraTouch> chooser = &touch;
    for (int i = 0; i < int(colours.size()); ++i) {
        const Color c = colours[size_t(i)];
        Image img = paint::iconTile(160, c, (c * 0.8f).withAlpha(1), [c](paint::UnitCanvas& u) {
            u.circle({0.5f, 0.5f}, 0.3f, paint::Brush::radial({0.42f, 0.58f}, 0.34f, Color::white(), c));
        });
        auto& b = kit::chooserButton(row, "Colour" + std::to_string(i), paint::makeSprite(std::move(img)));
        // Steps of 190 centred on the row: -285, -95, 95 and 285 for the four buttons, which share
        // its width of 760.
        b.object().get<ui::RectTransform>()->anchoredPosition = {(float(i) - 1.5f) * 190.0f, 0};
        touch.Btns.push_back(&b);
        MaterialPtr m = materials[size_t(i)];
        // Captures are copies, as the loop's locals are gone by the time of a click. Each Ref is
        // checked first, so a click after the ball or the touch object has gone skips it.
        b.onClick.subscribe(&b, [target, chooser, m, i] {
            if (Softbody* s = target.get()) s->SetMaterial(m);
            if (CameraTouch* t = chooser.get()) t->GunNoFunction(i);
        });
    }
    // Index 0 matches materials[0], which the ball was given above.
    kit::highlightChosen(touch.Btns, 0);
}

} // namespace fb::Softbodies
