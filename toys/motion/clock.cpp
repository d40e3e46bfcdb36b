/*
 * Shows a time set by circling a knob, from the dial's angle through to the hands, ticks and
 * bells. ClockChangeTime copies the dial's angle into the follower's target each frame, and
 * HandsFollower eases its yaw towards it in the late frame. Angles are never wrapped to one turn,
 * so each full turn of the knob is another hour and turning back undoes it. Minutes and hours are
 * read from the eased yaw, so sounds match what the hands show. buildClock() must set the starting
 * target before the follower starts.
 */
#include "toys/motion/clock.h"

#include "app/look.h"
#include "app/ui_handler.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"
#include "toys/motion/motion_look.h"
#include "toys/spin/spin_look.h"

#include <cmath>

namespace fb::motion {

namespace {
// Rounds down for negative values too, so minute -1 belongs to hour -1 and not to hour 0. The
// small offset forgives rounding just below a boundary: 59.9999 / 6 still counts as minute 10.
int floorDiv(float v, float step) { return int(std::floor(v / step + 1e-4f)); }
} // namespace

void HandsFollower::onStart() {
    kit::startFeedback(engine());
    // Starts at the target instead of easing to it, so the opening time causes no sweep and no
    // ticks.
    m_yaw = targetLocalRotation.y;
    m_minute = floorDiv(m_yaw, 6);
    place();
}

void HandsFollower::place() {
    if (SceneObject* m = minuteHand.get()) m->transform().setLocalEulerAngles({0, m_yaw, 0});
    // A full turn of the minute hand moves the hour hand by 30 degrees. With hourStart 300 and a
    // yaw of 60 it points at 305, ten past ten.
    if (SceneObject* h = hourHand.get())
        h->transform().setLocalEulerAngles({0, hourStart + m_yaw / 12.0f, 0});
}

void HandsFollower::onLateFrame() {
    const float target = targetLocalRotation.y;
    if (m_yaw == target) return;
    // The exponential makes the ease independent of the frame rate. At 60 frames per second k is
    // about 0.26, so a yaw of 60 with a target of 90 moves to about 67.8.
    const float k = 1.0f - std::exp(-followSpeed * engine().time().deltaTime());
    m_yaw += (target - m_yaw) * k;
    // The ease alone only creeps closer; snapping within a hundredth of a degree lets the early
    // return above take effect.
    if (std::abs(target - m_yaw) < 0.01f) m_yaw = target;
    place();

    const int minute = floorDiv(m_yaw, 6);
    if (minute == m_minute) return;
    // Compares whole hours rather than testing for minute 0, so a fast turn from minute 58 to 61
    // still rings. Turning back from 60 to 59 rings as well.
    const bool newHour = floorDiv(float(minute), 60) != floorDiv(float(m_minute), 60);
    // Adds every minute passed, negative when winding back, while the sound below plays once per
    // frame: going from 10 to 13 adds 3 ticks but plays one.
    ticks += minute - m_minute;
    m_minute = minute;
    // Checks the sound switch itself because it bypasses kit::feedback(), which would also ask for
    // a vibration. The hour bell does go through it.
    if (AudioSource* tick = Tick.get(); tick && app::UIHandler::isOnSound) tick->play();
    if (newHour) kit::feedback(engine(), HourBell);
}

void ClockChangeTime::onFrame() {
    const SelectableDial* dial = LSD.get();
    HandsFollower* follower = cwf.get();
    if (dial && follower) follower->targetLocalRotation = {0, dial->angle, 0};
}

// ---------------------------------------------------------------- the scene

namespace {

constexpr float kFace = 3.0f; // the face's radius

// A hand pointing along local +z from its pivot.
SceneObject& addHand(Scene& scene, SceneObject& face, const char* name, float length, float width,
                     float height, MaterialPtr mat) {
    // Turning this pivot swings the blade round the face's centre. `height` sets the minute hand
    // (0.4) above the hour hand (0.34), so it shows on top where they cross.
    auto& pivot = scene.createObject(name, &face);
    pivot.transform().setLocalPosition({0, height, 0});
    // The shift leaves 0.3 units of blade behind the pivot: a length of 1.9 reaches from -0.3 to
    // 1.6 along z.
    kit::addPart(scene, &pivot, "Blade", content::roundedBox({width, 0.07f, length}, width * 0.45f, 3), mat,
                 {0, 0, length * 0.5f - 0.3f});
    return pivot;
}

} // namespace

void buildClock(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = spin::portrait(engine);
    kit::StageOptions o;
    o.clear = Color::hex(0xF2D7B6);
    o.cameraPosition = {0, tall ? 26.0f : 15.0f, 0};
    o.keyAngles = {60, -35, 0};
    kit::Stage stage = kit::makeStage(scene, o);

    // A warm table top under everything.
    auto& table = kit::addPart(scene, nullptr, "Table", content::plane(60, 60),
                               spin::paintMaterial(engine, Color::hex(0xE9C9A0), 0.2f), {0, -0.4f, 0});
    table.get<MeshRenderer>()->castShadows = false;

    const Vec3 at = tall ? Vec3{0, 0, 2.2f} : Vec3{-1.6f, 0, 0};
    auto& face = scene.createObject("ClockFace");
    face.transform().setPosition(at);
    kit::addPart(scene, &face, "Case", content::cylinder(kFace + 0.35f, 0.5f, 96),
                 spin::paintMaterial(engine, Color::hex(0x4A7BD8), 0.8f), {0, 0, 0});
    kit::addPart(scene, &face, "Dial", content::cylinder(kFace, 0.54f, 96),
                 spin::paintMaterial(engine, Color::hex(0xFFFBF2), 0.4f));
    kit::addPart(scene, &face, "Rim", content::torus(kFace + 0.3f, 0.14f, 96, 16),
                 spin::paintMaterial(engine, Color::hex(0xF4C542), 0.95f), {0, 0.28f, 0});
    const MaterialPtr ink = spin::paintMaterial(engine, Color::hex(0x2D2A4A), 0.5f);
    const MeshPtr hourMark = content::box({0.16f, 0.04f, 0.5f});
    const MeshPtr quarterMark = content::box({0.26f, 0.04f, 0.7f});
    const MeshPtr minuteDot = content::cylinder(0.05f, 0.04f, 12);
    for (int i = 0; i < 60; ++i) {
        const float deg = 6.0f * float(i);
        // Quarters are tested first because every multiple of 15 is also a multiple of 5. The
        // radii differ with the mark lengths so that the outer ends of both bars meet at 2.8.
        const float r = i % 15 == 0 ? kFace - 0.55f : i % 5 == 0 ? kFace - 0.45f : kFace - 0.28f;
        const float rad = deg * kDeg2Rad;
        // Sine on x and cosine on z put mark 0 at +z, the top of the screen, and mark 15 at +x,
        // the same clockwise sense as a hand's yaw.
        const Vec3 p{r * std::sin(rad), 0.29f, r * std::cos(rad)};
        const MeshPtr& mesh = i % 15 == 0 ? quarterMark : i % 5 == 0 ? hourMark : minuteDot;
        kit::addPart(scene, &face, "Mark", mesh, ink, p, {0, deg, 0});
    }
    const MaterialPtr handMat = spin::paintMaterial(engine, Color::hex(0x2D2A4A), 0.7f);
    SceneObject& hourHand = addHand(scene, face, "HourHand", 1.9f, 0.26f, 0.34f, handMat);
    SceneObject& minuteHand = addHand(scene, face, "MinuteHand", 2.75f, 0.16f, 0.4f,
                                      spin::paintMaterial(engine, Color::hex(0x3C5BB5), 0.7f));
    kit::addPart(scene, &face, "Cap", content::cylinder(0.26f, 0.3f, 32),
                 spin::paintMaterial(engine, Color::hex(0xFF6F61), 0.9f), {0, 0.42f, 0});

    // The winding knob: a knurled wheel that the finger circles.
    const Vec3 knobAt = tall ? Vec3{0, 0, -4.6f} : Vec3{4.2f, 0, -0.4f};
    auto& knob = scene.createObject("Knob");
    knob.transform().setPosition(knobAt);
    // Wider than the wheel, which is 2.7 across, so a finger slightly off the rim still lands on
    // the knob.
    knob.add<BoxCollider>().size = {3.2f, 1.0f, 3.2f};
    auto& select = knob.add<FingerSelectable>();
    auto& dial = knob.add<SelectableDial>();
    dial.axis = {0, 1, 0};
    // One turn is one hour, so the knob can wind 24 hours either way from angle 0.
    dial.clampMin = -360.0f * 24;
    dial.clampMax = 360.0f * 24;
    dial.angle = 60; // ten past
    (void)select;
    kit::addPart(scene, &knob, "Wheel", content::cylinder(1.35f, 0.6f, 64),
                 spin::paintMaterial(engine, Color::hex(0xF4C542), 0.9f));
    const MaterialPtr ridgeMat = spin::paintMaterial(engine, Color::hex(0xD9A521), 0.8f);
    const MeshPtr ridge = content::box({0.14f, 0.62f, 0.2f});
    for (int i = 0; i < 24; ++i) {
        const float rad = 15.0f * float(i) * kDeg2Rad;
        // Each ridge sits on the wheel's rim and is turned by its own angle, so its long side
        // points outwards.
        kit::addPart(scene, &knob, "Ridge", ridge, ridgeMat,
                     {1.35f * std::sin(rad), 0, 1.35f * std::cos(rad)}, {0, 15.0f * float(i), 0});
    }
    kit::addPart(scene, &knob, "Grip", content::cylinder(0.3f, 0.7f, 24),
                 spin::paintMaterial(engine, Color::hex(0xFF6F61), 0.9f), {0, 0.05f, 0.85f});

    auto& follower = face.add<HandsFollower>();
    follower.minuteHand = &minuteHand;
    follower.hourHand = &hourHand;
    follower.hourStart = 300; // ten o'clock
    // Must equal the dial's angle: the follower starts from this value, and a mismatch would make
    // the hands run and tick when the scene opens.
    follower.targetLocalRotation = {0, dial.angle, 0};
    follower.Tick = &spin::addSource(scene.createObject("TickSound"), tickClip(engine), 0.8f);
    follower.HourBell = &spin::addSource(scene.createObject("HourBell"), shimmerClip(engine), 0.5f);

    auto& clock = scene.createObject("ClockChangeTime").add<ClockChangeTime>();
    clock.LSD = &dial;
    clock.cwf = &follower;

    if (stage.canvas)
        hint(stage.canvas->object(), "Hint", "Circle the knob to set the time", tall ? 230 : 90,
             app::look::kInk);
}

Image clockIcon(int size) {
    return paint::iconTile(size, Color::hex(0x8EC5FF), Color::hex(0x3A6BD8), [](paint::UnitCanvas& c) {
        const Vec2 o{0.5f, 0.5f};
        c.circle(o + Vec2{0.01f, -0.02f}, 0.34f, Color(0, 0, 0, 0.2f));
        c.circle(o, 0.34f, Color::hex(0xF4C542));
        c.circle(o, 0.29f, Color::hex(0xFFFBF2));
        for (int i = 0; i < 12; ++i) {
            // Positive angles turn anticlockwise here, unlike the yaw in the scene. That is
            // harmless for evenly spaced marks, but it is why the hour hand below uses +60 to
            // point at ten and the minute hand -60 to point at two.
            const Vec2 d = paint::rotated({0, 1}, 30.0f * float(i));
            c.line(o + d * 0.22f, o + d * (i % 3 == 0 ? 0.27f : 0.25f), i % 3 == 0 ? 0.03f : 0.018f,
                   Color::hex(0x2D2A4A));
        }
        c.line(o, o + paint::rotated({0, 0.15f}, 60), 0.045f, Color::hex(0x2D2A4A)); // ten
        c.line(o, o + paint::rotated({0, 0.22f}, -60), 0.03f, Color::hex(0x3C5BB5)); // past
        c.circle(o, 0.035f, Color::hex(0xFF6F61));
    });
}

} // namespace fb::motion
