/*
 * Builds the room, the fan, the air stream and the ball, connects them to two components and
 * paints the toy's icon. BallsLerping sits on the ball and moves it towards the float point;
 * BallFlewOnAir sits on an object of its own and holds references to the blades, the ball, the
 * stream and the looping sound. The stream is built stopped and the sound silent, so both wait for
 * that component. The button flips the state kept in BallFlewOnAir and rewrites its label from it.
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
#include "toys/throw/floating_ball.h"
#include "toys/throw/throw_look.h"

namespace fb::throwing {

namespace {

// World height of the top of the guard. The collider, the air, the resting ball and its target are
// placed from it, so they move together when it changes.
constexpr float kGuardTop = 1.7f;
constexpr float kBallRadius = 0.75f;

/// A beach ball: six coloured bands from pole to pole, white caps.
MeshPtr beachBall() {
    auto mesh = content::sphere(kBallRadius, 40, 24);
    const Color bands[] = {Color::hex(0xFF4F6D), Color::hex(0xFFC93C), Color::hex(0x2EC4FF),
                           Color::hex(0x3DDC84), Color::hex(0xFF8A1A), Color::hex(0xB26BFF)};
    content::setColor(*mesh, Color::white());
    // Seven steps span the diameter: six bands, and half a step left white at each pole. With
    // radius 0.75 a step is about 0.214, so the bands run from about -0.643 to 0.643 and each cap
    // is about 0.107 high.
    const float step = 2 * kBallRadius / 7;
    for (int i = 0; i < 6; ++i) {
        const float lo = -kBallRadius + step * float(i) + step * 0.5f;
        content::setColorBand(*mesh, lo, lo + step, bands[i]);
    }
    return mesh;
}

} // namespace

void buildFloatingBall(Scene& scene) {
    Engine& engine = scene.engine();
    kit::Stage stage = makeRoom(scene, {.sky = Color::hex(0xBFE6FF),
                                        .floor = Color::hex(0xF4D8B0),
                                        .wall = Color::hex(0xE4F6FF),
                                        .camera = {0, 3.4f, -11},
                                        .cameraAngles = {3, 0, 0},
                                        .fieldOfView = 48,
                                        .floorCentre = {0, -0.5f, 6},
                                        .floorSize = {40, 1, 40},
                                        .wallAt = {0, 7, 9},
                                        .wallSize = {40, 16, 1}});
    kit::addPart(scene, nullptr, "Rug", content::cylinder(2.4f, 0.02f, 48),
                 content::litMaterial(engine, Color::hex(0xFF9EBB), 0.1f), {0, 0.01f, 0});

    // The floor fan, blowing up: a round foot, a short post, the motor and a
    // guard over the blades that the ball rests on.
    const MaterialPtr plastic = content::litMaterial(engine, Color::hex(0x2E9BFF), 0.7f);
    const MaterialPtr chrome = content::litMaterial(engine, Color::hex(0xE6ECF2), 0.95f);
    const MaterialPtr blade = content::litMaterial(engine, Color::hex(0xFFFFFF), 0.6f);
    auto& fan = scene.createObject("Fan");
    kit::addPart(scene, &fan, "Foot", content::cylinder(1.3f, 0.2f, 48), plastic, {0, 0.1f, 0});
    kit::addPart(scene, &fan, "Post", content::cylinder(0.18f, 0.9f, 24), chrome, {0, 0.6f, 0});
    kit::addPart(scene, &fan, "Motor", content::cylinder(0.42f, 0.36f, 32), plastic, {0, 1.15f, 0});
    kit::addPart(scene, &fan, "Guard", content::torus(1.35f, 0.07f, 64, 12), chrome,
                 {0, kGuardTop - 0.05f, 0});
    // The blades have a parent of their own because this is the object that gets turned; the foot,
    // post, motor and guard hang on the fan and stay still.
    auto& blades = scene.createObject("Blades", &fan);
    blades.transform().setLocalPosition({0, 1.42f, 0});
    kit::addPart(scene, &blades, "Hub", content::cylinder(0.24f, 0.14f, 24), plastic, {});
    const MeshPtr wing = content::roundedBox({1.1f, 0.05f, 0.42f}, 0.02f, 2);
    // Each pivot is a quarter turn on from the last and carries its wing 0.68 out. A wing 1.1 long
    // then reaches from 0.13, hidden in the hub of radius 0.24, to 1.23, inside the guard ring.
    for (int i = 0; i < 4; ++i) {
        auto& pivot = scene.createObject("Blade", &blades);
        pivot.transform().setLocalEulerAngles({0, 90.0f * float(i), 0});
        kit::addPart(scene, &pivot, "Wing", wing, blade, {0.68f, 0, 0}, {14, 0, 0});
    }
    // Each bar crosses the whole ring, so six bars in 30 degree steps, the last at 150, look like
    // twelve spokes.
    for (int i = 0; i < 6; ++i)
        kit::addPart(scene, &fan, "Spoke", content::box({2.7f, 0.04f, 0.04f}), chrome,
                     {0, kGuardTop - 0.05f, 0}, {0, 30.0f * float(i), 0});
    // One flat box carries the ball in place of the ring and bars. Its centre is at 1.65 and it is
    // 0.1 thick, so its top lies at kGuardTop, just where the ball starts.
    auto& guard = scene.createObject("GuardTop", &fan);
    guard.transform().setLocalPosition({0, kGuardTop - 0.05f, 0});
    guard.add<BoxCollider>().size = {2.6f, 0.1f, 2.6f};

    // The air: soft puffs that rise while the fan blows.
    auto& air = scene.createObject("Air");
    air.transform().setPosition({0, kGuardTop, 0});
    // Pitches the emitter so that its cone points up instead of along the ground.
    air.transform().setEulerAngles({-90, 0, 0});
    auto& stream = air.add<ParticleSystem>();
    stream.playOnAwake = false;
    stream.looping = true;
    // At 36 puffs a second, living at most 1.3 s, about 47 are alive at once, well below the cap
    // of 120.
    stream.rateOverTime = 36;
    stream.startLifetime = {0.8f, 1.3f};
    stream.startSpeed = {3.0f, 5.0f};
    stream.startSize = {0.12f, 0.3f};
    stream.startColor = ColorRange(Color(1, 1, 1, 0.55f));
    stream.colorOverLifetime = {{0, Color(1, 1, 1, 0)}, {0.2f, Color::white()}, {1, Color(1, 1, 1, 0)}};
    stream.shape.type = EmitShape::Cone;
    stream.shape.radius = 1.1f;
    stream.shape.angle = 8;
    stream.simulationSpace = SimulationSpace::World;
    stream.maxParticles = 120;

    auto& ball =
        kit::addPart(scene, nullptr, "Ball", beachBall(), content::litMaterial(engine, Color::white(), 0.8f),
                     {0, kGuardTop + kBallRadius, 0});
    ball.add<SphereCollider>().radius = kBallRadius;
    auto& rb = ball.add<RigidBody>();
    rb.mass = 0.3f;
    // The body can only move up and down, so the ball cannot roll off the fan. Physics may not
    // turn it either; its tumbling is set from BallFlewOnAir.
    rb.constraints = lock::kPositionX | lock::kPositionZ | lock::kRotation;
    auto& target = scene.createObject("FloatPoint");
    // The target's height is 1.7 + 0.75 + 2 = 4.45, two units above the ball's centre at rest.
    target.transform().setPosition({0, kGuardTop + kBallRadius + 2.0f, 0});

    auto& lerp = ball.add<BallsLerping>();
    lerp.endPoint = &target;
    // The ball is both the object being moved and the start point, so the body whose gravity is
    // switched is its own.
    lerp.startPoint = &ball;

    auto& toy = scene.createObject("BallFlewOnAir").add<BallFlewOnAir>();
    toy.fanTransform = &blades;
    toy.Ball = &ball;
    toy.Stream = &stream;
    auto& sound = scene.createObject("AirSound").add<AudioSource>();
    sound.clip = synth::ambience(synth::Ambience::Wind, 4.0f, 5);
    sound.loop = true;
    sound.volume = 0;
    toy.Sound = &sound;
    // Set before the button is made, so the state agrees with its first label, "Fan: on". Without
    // a canvas there is no switch and the fan stays on.
    toy.StartFanRotation();

    if (stage.canvas) {
        SceneObject& canvas = stage.canvas->object();
        auto& fanBtn = bottomButton(canvas, "Fan", "Fan: on");
        Ref<BallFlewOnAir> self = &toy;
        Ref<ui::Text> label =
            fanBtn.object().find("Label") ? fanBtn.object().find("Label")->get<ui::Text>() : nullptr;
        // The handler keeps Refs and looks them up at each click, so a toy or label that has gone
        // is passed over.
        fanBtn.onClick.subscribe(&fanBtn, [self, label] {
            BallFlewOnAir* t = self.get();
            if (!t) return;
            if (t->isFanRotating)
                t->StopFanRotation();
            else
                t->StartFanRotation();
            if (ui::Text* l = label.get()) l->text = t->isFanRotating ? "Fan: on" : "Fan: off";
        });
        hint(canvas, "Hold your finger down to float the ball", -110);
    }
}

Image floatingBallIcon(int size) {
    return paint::iconTile(size, Color::hex(0xBFE6FF), Color::hex(0x4FA8E8), [](paint::UnitCanvas& c) {
        // A fan at the bottom, puffs of air and a beach ball riding them.
        c.rrect({0.3f, 0.1f}, {0.7f, 0.16f}, 0.03f, Color::hex(0x2E9BFF));
        c.rrect({0.47f, 0.16f}, {0.53f, 0.28f}, 0.02f, Color::hex(0xE6ECF2));
        c.rrect({0.24f, 0.28f}, {0.76f, 0.33f}, 0.025f, Color::hex(0xE6ECF2));
        for (int i = 0; i < 3; ++i)
            c.line({0.34f + 0.16f * float(i), 0.38f}, {0.34f + 0.16f * float(i), 0.48f}, 0.02f,
                   Color(1, 1, 1, 0.8f));
        const Vec2 o{0.5f, 0.7f};
        c.circle(o, 0.17f, Color::white());
        // The shape is filled where the function is negative, and the larger of two distances
        // keeps the overlap of ball and stripe. At the centre max(-0.17, -0.05) is inside; 0.1 to
        // the right max(-0.07, 0.05) is outside.
        c.shape(
            {0.33f, 0.53f}, {0.67f, 0.87f},
            [o](Vec2 p) {
                const float d = (p - o).length() - 0.17f;
                return std::max(d, std::abs(p.x - o.x) - 0.05f);
            },
            Color::hex(0xFF4F6D));
        // This stripe covers 0.075 to 0.145 right of the centre. The middle one ends at 0.05, so a
        // line of white stays between them; the third stripe mirrors this one.
        c.shape(
            {0.33f, 0.53f}, {0.67f, 0.87f},
            [o](Vec2 p) {
                const float d = (p - o).length() - 0.17f;
                return std::max(d, std::abs(p.x - o.x - 0.11f) - 0.035f);
            },
            Color::hex(0xFFC93C));
        c.shape(
            {0.33f, 0.53f}, {0.67f, 0.87f},
            [o](Vec2 p) {
                const float d = (p - o).length() - 0.17f;
                return std::max(d, std::abs(p.x - o.x + 0.11f) - 0.035f);
            },
            Color::hex(0x2EC4FF));
    });
}

} // namespace fb::throwing
