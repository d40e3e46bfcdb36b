/*
 * Turns each sideways swipe into one step of a nut along its bolt, and builds the scene for it.
 * onFrame follows the first touch, storing where it began and where it last moved; the lift
 * compares the two and calls turn, which rotates the nut, shifts it and holds it within the height
 * limits. buildNutBolt supplies the nut, the limits and the sound that turn uses.
 */
#include "toys/dials/nut_bolt.h"

#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "toys/dials/dials_look.h"
#include "toys/kit/feedback.h"
#include "toys/kit/pick.h"
#include "toys/kit/stage.h"
#include "toys/spin/spin_look.h"

namespace fb::dials {

void NutBolt::onFrame() {
    Input& input = engine().input();
    if (input.touchCount() == 0) return;
    const Touch& t = input.touch(0);
    switch (t.phase) {
    case TouchPhase::Began:
        kit::startFeedback(engine());
        touchStartPos = t.position;
        isSwiping = true;
        break;
    case TouchPhase::Moved:
        touchEndPos = t.position;
        break;
    case TouchPhase::Ended:
        // A lift counts only after a Began seen here, and the flag is cleared below so one swipe
        // gives one step.
        if (!isSwiping) break;
        // A tap that did not move is judged against the last swipe's end.
        if (touchEndPos.x - touchStartPos.x > 0)
            turn(rotationSpeed, -yPositionChange);
        else if (touchEndPos.x - touchStartPos.x < 0)
            turn(-rotationSpeed, yPositionChange);
        isSwiping = false;
        break;
    default:
        break;
    }
}

void NutBolt::turn(float angle, float yChange) {
    SceneObject* nut = Nut.get();
    if (!nut) return;
    Transform& t = nut->transform();
    t.rotate(Vec3::up(), engine().time().deltaTime() * angle * rotationSpeed, Space::Self);
    // swipeSpeed divides, so a larger value makes a shorter step, and it must not be zero. With
    // the defaults a swipe moves the nut 1 unit.
    t.translate(t.up() * (yChange / swipeSpeed), Space::World);
    // The nut stays on the bolt's thread instead of leaving it.
    Vec3 p = t.position();
    // From the starting height of 2.5 a swipe to the left asks for 3.5 and stops at 2.9; one to
    // the right gives 1.5.
    p.y = clamp(p.y, lowest, highest);
    t.setPosition(p);
    // Given even when the clamp held the nut at an end, but not when there is no nut.
    kit::feedback(engine(), Ratchet);
}

void buildNutBolt(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = spin::portrait(engine);
    kit::Stage stage = spin::frontStage(scene, Color::hex(0x3A4A5C), tall ? 17.0f : 15.5f);
    stage.camera->transform().setPosition({0, tall ? 0.6f : 1.3f, tall ? -17.0f : -15.5f});
    stage.camera->transform().setEulerAngles({6, 0, 0});
    spin::addBackdrop(scene, Color::hex(0xA9C7E0), Color::hex(0x3A5670), 6, 60);

    const MaterialPtr steel = spin::paintMaterial(engine, Color::hex(0xC9D1DC), 0.95f);
    const MaterialPtr brass = spin::paintMaterial(engine, Color::hex(0xF2B544), 0.9f);
    // The bolt: a hex head, a shank with a ring of thread every 0.25 units.
    kit::addPart(scene, nullptr, "Head", content::hexNut(2.2f, 0.01f, 0.8f), steel, {0, -3.6f, 0});
    kit::addPart(scene, nullptr, "Shank", content::cylinder(0.55f, 6.6f, 32), steel, {0, 0, 0});
    // One mesh serves all the rings. They run from -3 to 3, 25 in all, and 0.25 adds up exactly in
    // a float, so the last ring is not lost to rounding.
    const MeshPtr thread = content::torus(0.56f, 0.06f, 32, 8);
    for (float y = -3.0f; y <= 3.2f; y += 0.25f)
        kit::addPart(scene, nullptr, "Thread", thread, steel, {0, y, 0});
    auto& nut = kit::addPart(scene, nullptr, "Nut", content::hexNut(1.7f, 0.6f, 0.7f), brass, {0, 2.5f, 0});

    auto& toy = scene.createObject("NutBolt").add<NutBolt>();
    toy.Nut = &nut;
    // Wider than the class defaults, yet just inside the outermost thread rings at -3 and 3.
    toy.lowest = -2.9f;
    toy.highest = 2.9f;
    toy.Ratchet = spin::addClickSound(scene.createObject("Ratchet"));
    kit::PointerPick::singleTouch(engine);
    if (stage.canvas) addHint(*stage.canvas, "Swipe right to screw down, left to screw up");
}

Image nutBoltIcon(int size) {
    return paint::iconTile(size, Color::hex(0xB8CCE0), Color::hex(0x4F6A86), [](paint::UnitCanvas& c) {
        c.rrect({0.44f, 0.2f}, {0.56f, 0.78f}, 0.03f, Color::hex(0xDCE3EA));
        // Nine slanted strokes from 0.3 up to 0.74, which keeps them on the shank drawn above.
        for (int i = 0; i < 9; ++i) {
            const float y = 0.3f + 0.055f * float(i);
            c.line({0.44f, y}, {0.56f, y + 0.02f}, 0.012f, Color::hex(0x8C98A8));
        }
        c.rrect({0.3f, 0.14f}, {0.7f, 0.24f}, 0.02f, Color::hex(0xC9D1DC));
        // Drawn after the shank and thread so that the nut covers them.
        c.poly({{0.3f, 0.52f}, {0.36f, 0.6f}, {0.64f, 0.6f}, {0.7f, 0.52f}, {0.64f, 0.44f}, {0.36f, 0.44f}},
               Color::hex(0xF2B544));
        c.line({0.36f, 0.6f}, {0.64f, 0.6f}, 0.015f, Color(1, 1, 1, 0.6f));
    });
}

} // namespace fb::dials
