/*
 * Turns a penguin with a sideways drag and swings it back to face the player when the finger
 * lifts, while its pupils follow the finger. Each frame chooses a target rotation, from the drag
 * or from the rest pose, and then eases towards it, so one and the same step makes both the turn
 * and the swing back. The eyes read the drag flag and the pointer but change neither, and they
 * move in the penguin's own space, so they ride along with its turn.
 */
#include "toys/dials/swing_penguin.h"

#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/facilities/touch_gestures.h"
#include "engine/ui/canvas.h"
#include "toys/kit/feedback.h"
#include "toys/kit/pick.h"
#include "toys/kit/stage.h"
#include "toys/spin/spin_look.h"

#include <cmath>
#include <numbers>

namespace fb::dials {

void SwipeRotation::onStart() {
    kit::startFeedback(engine());
    engine().input().mouseActsAsTouch = true; // touches act as the primary pointer
    // Until the first drag neither branch of onFrame sets a target, so this one holds the penguin
    // in the pose the scene gave it.
    targetRotation = transform().localRotation();
}

void SwipeRotation::onFrame() {
    Input& input = engine().input();
    // The test is made in the frame of the press alone: a press that does not reach the scene
    // starts no drag, however far the finger moves afterwards.
    if (input.pointerDown() && TouchGestures::of(engine()).pressReachesScene(engine())) {
        dragStartPos = input.pointerPosition();
        isDragging = true;
        shouldResetRotation = false;
    } else if (isDragging && (input.pointerUp() || !input.pointerHeld())) {
        // The pointerHeld test above also ends a drag whose release went by unseen, such as a
        // press and release within one frame, where the first branch takes that frame.
        isDragging = false;
        shouldResetRotation = true;
        // A tap that hardly moved the penguin stays silent; it must be more than 2 degrees off its
        // rest.
        if (std::abs(deltaAngle(yaw(), kRestYaw)) > 2) kit::feedback(engine(), SwingSound);
    }
    if (isDragging) {
        dragEndPos = input.pointerPosition();
        const float dx = dragEndPos.x - dragStartPos.x;
        const float current = yaw();
        // Clamps first, then goes a tenth of the way: a finger moved 20 pixels in this frame aims
        // 2 degrees past the present yaw, and at a limit, pushing further adds nothing.
        const float aim =
            current + (clamp(current + dx, minRotationAngle, maxRotationAngle) - current) * 0.1f;
        targetRotation = Quat::euler(0, aim, 0);
        // Moving the start along makes dx the motion of one frame, so a finger held still asks for
        // no further turn.
        dragStartPos = dragEndPos;
    } else if (shouldResetRotation) {
        // The flag stays set until the next press, so the target holds through the whole swing
        // back.
        targetRotation = Quat::euler(0, kRestYaw, 0);
    }
    // Read before and after the step so that the ticks count the turn really made, not the one
    // aimed at. The swing back adds no ticks.
    const float before = yaw();
    transform().setLocalRotation(
        Quat::lerp(transform().localRotation(), targetRotation, rotationSpeed * engine().time().deltaTime()));
    if (isDragging) ticks.add(engine(), TurnSound, deltaAngle(before, yaw()));
}

void LookAtFinger::onStart() {
    // A null pupil still gets an entry, so both lists keep the same indices.
    for (auto& p : pupils)
        m_rest.push_back(p ? p->transform().localPosition() : Vec3{});
}

void LookAtFinger::onFrame() {
    const SwipeRotation* t = turner.get();
    const float half = float(engine().screen().width) * 0.5f;
    // On a screen 1000 pixels wide a finger at 750 gives (750 - 500) / 500 = 0.5, and one beyond
    // the edge is held at 1. With no drag, or no turner, the aim is 0 and the pupils glide back to
    // the middle.
    const float aim =
        t && t->isDragging ? clamp((engine().input().pointerPosition().x - half) / half, -1.0f, 1.0f) : 0.0f;
    // Closes a sixth of the gap per frame at 60 frames a second; clamp01 keeps a long frame from
    // overshooting.
    m_look += (aim - m_look) * clamp01(10 * engine().time().deltaTime());
    // The penguin faces the camera: its own +x is the screen's left.
    for (size_t i = 0; i < pupils.size() && i < m_rest.size(); ++i)
        if (SceneObject* p = pupils[i].get())
            p->transform().setLocalPosition(m_rest[i] + Vec3{-m_look * kReach, 0, 0});
}

// ---------------------------------------------------------------- the scene

namespace {

/// A rubbery boing: a falling tone with a wobble, dying away.
ClipPtr boingClip(Engine& engine) {
    return spin::sharedClip(engine, "dials/boing", [] {
        const int n = int(float(kAudioSampleRate) * 0.45f);
        std::vector<float> s(static_cast<size_t>(n));
        const float tau = 2 * std::numbers::pi_v<float>;
        float phase = 0;
        for (int i = 0; i < n; ++i) {
            const float t = float(i) / float(kAudioSampleRate);
            // Starts at 440 Hz and sinks towards 180, swaying by 25 Hz eleven times a second. The
            // phase is summed in cycles, since the pitch differs from sample to sample.
            const float f = 180.0f + 260.0f * std::exp(-t * 9.0f) + 25.0f * std::sin(t * tau * 11.0f);
            phase += f / float(kAudioSampleRate);
            const float env = std::min(1.0f, t * 300.0f) * std::exp(-t * 6.5f);
            // The two sines reach at most 1.25 together, so the peak stays within 0.75 and cannot
            // clip.
            s[size_t(i)] = 0.6f * env * (std::sin(phase * tau) + 0.25f * std::sin(phase * tau * 2.0f));
        }
        return AudioClip::make("dials/boing", 1, std::move(s), false);
    });
}

SceneObject& blob(Scene& scene, SceneObject* parent, const char* name, const MaterialPtr& m, Vec3 at,
                  Vec3 size, Vec3 angles = {}) {
    // A sphere of radius 0.5 is one unit across, so size gives the full width, height and depth:
    // the body is 3 wide and 3.8 high.
    auto& o = kit::addPart(scene, parent, name, content::sphere(0.5f, 32, 16), m, at, angles);
    o.transform().setLocalScale(size);
    return o;
}

} // namespace

void buildTurningPenguin(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = spin::portrait(engine);
    kit::Stage stage = spin::frontStage(scene, Color::hex(0x2A5D8F), tall ? 17.0f : 12.0f);
    // Raised and tilted down: 8 degrees over 17 units drops about 2.4, so in portrait the view
    // meets the penguin's axis near y = -0.4, and in landscape near -0.7.
    stage.camera->transform().setPosition({0, tall ? 2.0f : 1.0f, tall ? -17.0f : -12.0f});
    stage.camera->transform().setEulerAngles({8, 0, 0});
    spin::addBackdrop(scene, Color::hex(0xD6F1FF), Color::hex(0x5E9BD1), 6, 60);

    const MaterialPtr navy = spin::paintMaterial(engine, Color::hex(0x2D3A5A), 0.7f);
    const MaterialPtr white = spin::paintMaterial(engine, Color::hex(0xFFFFFF), 0.5f);
    const MaterialPtr black = spin::paintMaterial(engine, Color::hex(0x1A1A24), 0.9f);
    const MaterialPtr orange = spin::paintMaterial(engine, Color::hex(0xFF9F1C), 0.7f);
    const MaterialPtr pink = spin::paintMaterial(engine, Color::hex(0xFF8FB8), 0.3f);

    // The turntable, and the penguin standing on it looking at the player
    // (its face is on its own +z side; the camera looks along world +z).
    kit::addPart(scene, nullptr, "Turntable", content::cylinder(2.3f, 0.35f, 64),
                 spin::paintMaterial(engine, Color::hex(0xFFD166), 0.6f), {0, -2.35f, 0});
    // Neither the table nor its rim is a child of the penguin, so both stand still while it turns.
    kit::addPart(scene, nullptr, "TurntableRim", content::torus(2.3f, 0.1f, 64, 10),
                 spin::paintMaterial(engine, Color::hex(0xE76F51), 0.6f), {0, -2.2f, 0});
    auto& penguin = scene.createObject("Penguin");
    // The same yaw the swing back aims for, so the penguin starts at rest.
    penguin.transform().setLocalEulerAngles({0, SwipeRotation::kRestYaw, 0});
    blob(scene, &penguin, "Body", navy, {0, 0, 0}, {3.0f, 3.8f, 2.7f});
    blob(scene, &penguin, "Belly", white, {0, -0.35f, 0.55f}, {2.2f, 3.0f, 1.8f});
    auto& eyes = penguin.add<LookAtFinger>();
    // The sign mirrors each part to the other side, the wing's tilt included.
    for (float side : {-1.0f, 1.0f}) {
        blob(scene, &penguin, "Eye", white, {side * 0.42f, 0.85f, 1.05f}, {0.56f, 0.62f, 0.4f});
        // The pupil's centre lies on the front of the eye, 1.05 + 0.2 = 1.25, so half its
        // thickness stands out. The list must be filled before LookAtFinger starts, when the rest
        // positions are taken.
        eyes.pupils.push_back(
            &blob(scene, &penguin, "Pupil", black, {side * 0.42f, 0.85f, 1.25f}, {0.26f, 0.3f, 0.16f}));
        blob(scene, &penguin, "Cheek", pink, {side * 0.8f, 0.35f, 0.98f}, {0.4f, 0.24f, 0.12f});
        blob(scene, &penguin, "Wing", navy, {side * 1.45f, -0.2f, 0}, {0.45f, 2.0f, 1.2f},
             {0, 0, side * 14.0f});
        blob(scene, &penguin, "Foot", orange, {side * 0.5f, -1.95f, 0.6f}, {0.8f, 0.25f, 1.0f});
    }
    kit::addPart(scene, &penguin, "Beak", content::cone(0.24f, 0.55f, 24), orange, {0, 0.45f, 1.2f},
                 {90, 0, 0});

    auto& toy = penguin.add<SwipeRotation>();
    eyes.turner = &toy;
    toy.TurnSound = &spin::addSource(scene.createObject("Click"), ratchetTick(engine), 0.5f);
    toy.SwingSound = &spin::addSource(scene.createObject("Boing"), boingClip(engine), 0.8f);
    kit::PointerPick::singleTouch(engine);
    if (stage.canvas) addHint(*stage.canvas, "Drag left or right to turn the penguin");
}

Image penguinIcon(int size) {
    return paint::iconTile(size, Color::hex(0xD6F1FF), Color::hex(0x5E9BD1), [](paint::UnitCanvas& c) {
        // Painted from back to front, so the belly covers the body and the pupils cover the
        // whites.
        c.ellipse({0.5f, 0.15f}, {0.34f, 0.07f}, Color::hex(0xFFD166));
        c.ellipse({0.5f, 0.48f}, {0.25f, 0.32f}, Color::hex(0x2D3A5A));
        c.ellipse({0.5f, 0.43f}, {0.17f, 0.24f}, Color::white());
        for (float side : {-1.0f, 1.0f}) {
            c.circle({0.5f + side * 0.08f, 0.6f}, 0.045f, Color::white());
            c.circle({0.5f + side * 0.08f, 0.6f}, 0.022f, Color::hex(0x1A1A24));
        }
        c.poly({{0.46f, 0.53f}, {0.54f, 0.53f}, {0.5f, 0.47f}}, Color::hex(0xFF9F1C));
        c.arc({0.5f, 0.48f}, 0.4f, 60, 120, 0.025f, Color::white());
    });
}

} // namespace fb::dials
