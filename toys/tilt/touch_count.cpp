/*
 * Counts the fingers landing on and lifting from a tagged pad and turns a needle to match. The
 * frame hook turns touch phases into a shared count, using a ray test to decide whether a touch is
 * on the pad. The physics hook reads that count and eases the needle, so input and motion meet
 * only in that one integer. The scene builder supplies the tagged pad collider, the needle and the
 * sound that the component depends on; the camera is looked up at start.
 */
#include "toys/tilt/touch_count.h"

#include "app/ui_handler.h"
#include "engine/audio/synth.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/facilities/haptics.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/ui/world_text.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"
#include "toys/spin/spin_look.h"

namespace fb::tilt {

// The count depends on the input reporting each finger as its own touch, so multi-touch is
// switched on as the component is created.
void TouchCount::onCreate() { engine().input().multiTouchEnabled = true; }

void TouchCount::onStart() {
    myCam = Camera::main(engine());
    kit::startFeedback(engine());
}

// Casts a ray from the camera through the screen point and compares the tag of the object it hits
// with targetTag. No camera, no hit or a hit without a collider all count as off the pad.
bool TouchCount::onPad(Vec2 screen) {
    Camera* cam = myCam.get();
    if (!cam) return false;
    RaycastHit hit;
    if (!Physics3D::of(engine()).raycast(cam->screenPointToRay(screen), hit)) return false;
    return hit.collider && hit.collider->object().tag() == targetTag;
}

void TouchCount::onFrame() {
    Input& input = engine().input();
    const int n = input.touchCount();
    // With no touches left the count returns to zero. This clears what a finger leaves behind when
    // it lands on the pad and lifts somewhere else, since such a lift fails the onPad test and
    // subtracts nothing.
    if (n == 0) {
        touchCount = 0;
        return;
    }
    if (n > kMaxFingers) return;
    for (int i = 0; i < n; ++i) {
        const Touch& t = input.touch(i);
        if (t.phase == TouchPhase::Began) {
            // hold blocks only new landings. Lifts below are still subtracted while it is set.
            if (onPad(t.position) && !hold) {
                ++touchCount;
                if (app::UIHandler::isOnSound)
                    if (AudioSource* s = weightAudioSource.get()) s->play();
                if (app::UIHandler::isOnVibrate) Haptics::of(engine()).pop();
            }
        } else if (t.phase == TouchPhase::Ended) {
            if (onPad(t.position)) {
                --touchCount;
                if (app::UIHandler::isOnSound)
                    if (AudioSource* s = weightAudioSource.get()) s->play();
            }
        }
    }
}

void TouchCount::onPhysicsStep() {
    // Counts 0 to 7 give target angles from 0 to 315 degrees. Outside that range the needle keeps
    // its present rotation.
    if (touchCount >= 0 && touchCount <= kMaxFingers) RotateNumericalRotator(45 * touchCount);
}

void TouchCount::RotateNumericalRotator(int angle) {
    SceneObject* needle = numericalRotator.get();
    if (!needle) return;
    Transform& t = needle->transform();
    // Each step covers a fraction of the turn still left, so the needle slows as it nears the
    // mark. With a delta of 0.02 s and a speed of 10 the fraction is 0.2.
    t.setRotation(Quat::lerp(t.rotation(), Quat::euler(0, 0, float(angle)),
                             engine().time().deltaTime() * rotationSpeed));
}

void buildFingerScale(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = spin::portrait(engine);
    kit::Stage stage = spin::frontStage(scene, Color::hex(0xFFD6E0), tall ? 17.5f : 11.0f);
    (void)stage;
    spin::addBackdrop(scene, Color::hex(0xFFF0F4), Color::hex(0xF29CB5));

    const MaterialPtr body = spin::paintMaterial(engine, Color::hex(0x4FC3F7), 0.8f);
    kit::addPart(scene, nullptr, "Body", content::roundedBox({6, 5.2f, 1.2f}, 0.5f), body, {0, -0.6f, 0.6f});
    auto& pad = kit::addPart(scene, nullptr, "Pad", content::roundedBox({5.2f, 1.6f, 0.4f}, 0.3f),
                             spin::paintMaterial(engine, Color::hex(0xFFFFFF), 0.5f), {0, -2.3f, -0.1f});
    // This tag must equal the component's targetTag, and the collider added next is what the
    // finger rays hit. Without either, no touch would count.
    pad.setTag("Pad");
    pad.add<BoxCollider>().size = {5.2f, 1.6f, 0.4f};
    auto& hint = scene.createObject("PadHint");
    // The pad is 0.4 deep around z = -0.1, so its front face is at -0.3. The text sits 0.02 in
    // front of it.
    hint.transform().setPosition({0, -2.3f, -0.32f});
    auto& words = hint.add<ui::WorldText>();
    words.text = "Rest your fingers here";
    words.characterSize = 0.42f;
    words.color = Color::hex(0x8C7FB0);
    kit::addPart(scene, nullptr, "Face", content::cylinder(1.6f, 0.2f, 64),
                 spin::paintMaterial(engine, Color::hex(0xFFF8EC), 0.6f), {0, 0.5f, -0.05f}, {90, 0, 0});
    // The loop includes 0, which gives eight marks 45 degrees apart, a full circle. Mark 0 is
    // green and shows where the needle rests with no fingers down.
    for (int i = 0; i <= TouchCount::kMaxFingers; ++i) { // the marks, one per finger
        const Vec2 d = paint::rotated({0, 1.3f}, 45.0f * float(i));
        kit::addPart(scene, nullptr, "Mark", content::sphere(0.09f, 12, 6),
                     spin::paintMaterial(engine, i == 0 ? Color::hex(0x2ECC71) : Color::hex(0x2D2A4A)),
                     {d.x, 0.5f + d.y, -0.2f});
    }
    // The needle object is an empty pivot at the dial's centre. The pointer is its child, shifted
    // up by 0.5, so turning the parent swings the pointer around the pin and not around its own
    // middle.
    auto& needle = scene.createObject("Needle");
    needle.transform().setPosition({0, 0.5f, -0.25f});
    kit::addPart(scene, &needle, "Pointer", content::roundedBox({0.12f, 1.2f, 0.06f}, 0.03f),
                 spin::paintMaterial(engine, Color::hex(0xFF4F64), 0.8f), {0, 0.5f, 0});
    kit::addPart(scene, nullptr, "Pin", content::cylinder(0.15f, 0.1f, 20),
                 spin::paintMaterial(engine, Color::hex(0x2D2A4A)), {0, 0.5f, -0.3f}, {90, 0, 0});

    scene.createObject("WeightMachine").add<WeightMachine>();
    auto& toy = scene.createObject("TouchCount").add<TouchCount>();
    toy.numericalRotator = &needle;
    toy.weightAudioSource = &spin::addSource(
        scene.createObject("Thump"), spin::sharedClip(engine, "tilt/thump", [] { return synth::thud(4); }));
}

Image scaleIcon(int size) {
    // Coordinates are fractions of the tile, so the drawing does not depend on size. Shapes are
    // painted back to front: the hand must follow the face, and the hub covers the hand's inner
    // end.
    return paint::iconTile(size, Color::hex(0xFFB3C6), Color::hex(0xE0567F), [](paint::UnitCanvas& c) {
        c.rrect({0.2f, 0.16f}, {0.8f, 0.8f}, 0.08f, Color::hex(0x4FC3F7));
        c.rrect({0.24f, 0.2f}, {0.76f, 0.34f}, 0.04f, Color::white());
        c.circle({0.5f, 0.58f}, 0.17f, Color::hex(0xFFF8EC));
        c.line({0.5f, 0.58f}, {0.6f, 0.68f}, 0.025f, Color::hex(0xFF4F64));
        c.circle({0.5f, 0.58f}, 0.025f, Color::hex(0x2D2A4A));
    });
}

} // namespace fb::tilt
