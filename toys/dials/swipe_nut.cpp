/*
 * Turns an object after a finger: while a swipe runs, the drag from the press point becomes a
 * target rotation, and the object moves towards it at a limited speed, ticking by the degrees it
 * has really turned. SwipeTurn::onFrame handles the pointer and the turning, and asks the
 * subclass's target() which pose a drag stands for. Targets are built on initialRotation, which
 * onStart takes from the pose the scene builder gave the object, so separate drags don't add up.
 * The builders assemble the models and attach the toys; the icon functions draw matching pictures.
 */
#include "toys/dials/swipe_nut.h"

#include "engine/content/mesh_makers.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/facilities/touch_gestures.h"
#include "engine/ui/canvas.h"
#include "toys/kit/feedback.h"
#include "toys/kit/pick.h"
#include "toys/kit/stage.h"
#include "toys/spin/spin_look.h"

#include <algorithm>

namespace fb::dials {

void SwipeTurn::onStart() {
    kit::startFeedback(engine());
    engine().input().mouseActsAsTouch = true; // touches act as the primary pointer
    // Both start equal, so the object stays still until a swipe sets another target.
    initialRotation = targetRotation = transform().rotation();
}

// The turn runs on after the finger lifts, since targetRotation is kept. A new press is a drag of
// zero length, whose target is the first pose, so the object heads back there until the finger
// moves.
void SwipeTurn::onFrame() {
    Input& input = engine().input();
    // The scene test is made at the press alone: a press that doesn't reach the scene starts no
    // swipe, however far the finger then moves.
    if (input.pointerDown() && TouchGestures::of(engine()).pressReachesScene(engine())) {
        touchStartPos = touchEndPos = input.pointerPosition();
        isSwiping = true;
    } else if (input.pointerUp() || !input.pointerHeld()) {
        // Ending the swipe before the target is worked out means the frame of the lift keeps the
        // target of the last held frame.
        isSwiping = false;
    }
    if (isSwiping) {
        touchEndPos = input.pointerPosition();
        targetRotation = target(touchEndPos - touchStartPos);
    }
    const Quat before = transform().rotation();
    const Quat after =
        Quat::rotateTowards(before, targetRotation, rotationSpeed * engine().time().deltaTime());
    if (after == before) return;
    transform().setRotation(after);
    // Counts the turn made in this frame, not the turn still to go: at 60 frames a second that is
    // at most 200 / 60, about 3.3 degrees.
    ticks.add(engine(), TurnSound, Quat::angle(before, after));
}

// The axis lies across the drag: with the camera looking along +z, a drag right (1, 0, 0) gives
// (0, -1, 0). The length sets the angle, so 75 pixels make 75 / 300 * 360 = 90 degrees, and
// anything past 300 pixels stays at 360.
Quat RotateNut::target(Vec2 d) const {
    Vec3 axis;
    if (Camera* cam = Camera::main(engine())) axis = Vec3::cross({d.x, d.y, 0}, cam->transform().forward());
    // Without a camera or a drag the axis is zero and has no direction to normalise, so the target
    // is the first pose.
    if (axis.length() < 0.00001f) return initialRotation;
    const float angle = std::min(d.length(), maxSwipeDistance) / maxSwipeDistance * 360.0f;
    // Multiplying from the left turns about the world's axes, so the nut's own tilt doesn't bend
    // the direction of the turn.
    return Quat::angleAxis(angle, axis.normalized()) * initialRotation;
}

// Uses the drag's length and not its direction, so left and right lean alike. 75 pixels give 75 /
// 300 * 20 = 5 degrees; from 150 pixels on, the cap holds it at 10. Multiplying from the right
// keeps the turn on the object's own forward axis.
Quat SwipeRotateZAxis::target(Vec2 d) const {
    const float lean = std::min(std::min(d.length(), maxSwipeDistance) / maxSwipeDistance * 20.0f, kMaxLean);
    return initialRotation * Quat::angleAxis(lean, Vec3::forward());
}

// ---------------------------------------------------------------- the scenes

void buildFreeNut(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = spin::portrait(engine);
    kit::Stage stage = spin::frontStage(scene, Color::hex(0x4A2F5C), tall ? 17.0f : 12.5f);
    spin::addBackdrop(scene, Color::hex(0xFFC8E6), Color::hex(0x7A4E9C));

    const MaterialPtr brass = spin::paintMaterial(engine, Color::hex(0xF2B544), 0.9f);
    const MaterialPtr steel = spin::paintMaterial(engine, Color::hex(0xCFD6DE), 0.95f);
    // The nut and a stub of its bolt, first seen from a little above and aside.
    auto& nut = scene.createObject("Nut");
    // Set before the toy is added, so that onStart takes this tilt as the pose drags start from.
    nut.transform().setEulerAngles({-35, 25, 0});
    kit::addPart(scene, &nut, "Body", content::hexNut(3.2f, 0.75f, 1.5f), brass);
    kit::addPart(scene, &nut, "Bolt", content::cylinder(0.72f, 4.6f, 36), steel, {0, -0.3f, 0});
    kit::addPart(scene, &nut, "Head", content::hexNut(2.4f, 0.01f, 0.8f), steel, {0, -2.9f, 0});
    const MeshPtr thread = content::torus(0.73f, 0.07f, 36, 8);
    // Makes four rings, at 0.95, 1.23, 1.51 and 1.79, which share one mesh.
    for (float y = 0.95f; y < 2.0f; y += 0.28f)
        kit::addPart(scene, &nut, "Thread", thread, steel, {0, y, 0});
    auto& toy = nut.add<RotateNut>();
    toy.TurnSound = &spin::addSource(scene.createObject("Tick"), ratchetTick(engine), 0.7f);
    kit::PointerPick::singleTouch(engine);
    if (stage.canvas) addHint(*stage.canvas, "Drag anywhere to turn the nut");
}

Image freeNutIcon(int size) {
    return paint::iconTile(size, Color::hex(0xFFC8E6), Color::hex(0x7A4E9C), [](paint::UnitCanvas& c) {
        const Vec2 o{0.5f, 0.5f};
        c.arc(o, 0.4f, 200, 330, 0.03f, Color(1, 1, 1, 0.8f));
        c.arc(o, 0.4f, 20, 150, 0.03f, Color(1, 1, 1, 0.8f));
        std::vector<Vec2> hex;
        for (int i = 0; i < 6; ++i)
            hex.push_back(o + paint::rotated({0.27f, 0}, 60.0f * float(i) + 10.0f));
        c.poly(hex, Color::hex(0xF2B544));
        c.line(hex[1], hex[2], 0.02f, Color(1, 1, 1, 0.6f));
        c.circle(o, 0.11f, Color::hex(0xCFD6DE));
        c.ring(o, 0.11f, 0.02f, Color::hex(0x8C98A8));
    });
}

void buildWingNut(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = spin::portrait(engine);
    kit::Stage stage = spin::frontStage(scene, Color::hex(0x1F4F5C), tall ? 23.0f : 11.0f);
    spin::addBackdrop(scene, Color::hex(0xB8F0E0), Color::hex(0x2E7D8C));

    const MaterialPtr steel = spin::paintMaterial(engine, Color::hex(0xCFD6DE), 0.95f);
    const MaterialPtr blue = spin::paintMaterial(engine, Color::hex(0x4F8DFF), 0.85f);
    // A plate with the bolt the wing nut sits on.
    kit::addPart(scene, nullptr, "Plate", content::roundedBox({7.5f, 5.0f, 0.5f}, 0.3f),
                 spin::paintMaterial(engine, Color::hex(0x3B4A5A), 0.4f), {0, -0.4f, 1.2f});
    kit::addPart(scene, nullptr, "Bolt", content::cylinder(0.4f, 2.0f, 28), steel, {0, 0, 0.4f}, {90, 0, 0});
    auto& wing = scene.createObject("WingNut");
    kit::addPart(scene, &wing, "Hub", content::cylinder(0.85f, 1.0f, 40), blue, {}, {90, 0, 0});
    kit::addPart(scene, &wing, "Collar", content::torus(0.95f, 0.14f, 40, 10), blue, {0, 0, 0.4f},
                 {90, 0, 0});
    // The sign mirrors both the offset and the tilt: the left wing sits at -1.8 turned by 18
    // degrees, the right one at 1.8 turned by -18.
    for (float side : {-1.0f, 1.0f}) {
        kit::addPart(scene, &wing, side < 0 ? "WingLeft" : "WingRight",
                     content::roundedBox({2.2f, 1.7f, 0.32f}, 0.15f), blue, {side * 1.8f, 0.55f, 0},
                     {0, 0, side * -18.0f});
    }
    kit::addPart(scene, &wing, "BoltEnd", content::cylinder(0.4f, 0.3f, 28), steel, {0, 0, -0.55f},
                 {90, 0, 0});
    auto& toy = wing.add<SwipeRotateZAxis>();
    // The whole lean is 10 degrees, so a step of 2.5 fits into it four times.
    toy.ticks.step = 2.5f;
    toy.TurnSound = &spin::addSource(scene.createObject("Creak"), ratchetTick(engine), 0.6f);
    kit::PointerPick::singleTouch(engine);
    if (stage.canvas) addHint(*stage.canvas, "Drag anywhere to lean the wing nut");
}

Image wingNutIcon(int size) {
    return paint::iconTile(size, Color::hex(0xB8F0E0), Color::hex(0x2E7D8C), [](paint::UnitCanvas& c) {
        const Vec2 o{0.5f, 0.45f};
        auto wing = [&](float side) {
            const Vec2 a = o + Vec2{side * 0.08f, 0.02f}, b = o + Vec2{side * 0.36f, 0.22f};
            c.line(a, b, 0.16f, Color::hex(0x4F8DFF));
        };
        // The wings go first, so that the hub drawn next covers their inner ends.
        wing(-1);
        wing(1);
        c.circle(o, 0.14f, Color::hex(0x4F8DFF));
        c.circle(o, 0.06f, Color::hex(0xCFD6DE));
        c.arc(o, 0.3f, 240, 300, 0.025f, Color(1, 1, 1, 0.8f));
    });
}

} // namespace fb::dials
