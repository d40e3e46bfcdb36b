/*
 * Builds a hanging bag and turns each tap on it into a swing, a sound, a shake, a burst and a
 * count. TapArea sets the armed flag on BoxingBag; a new touch then casts a ray, and the name of
 * the zone collider it hits goes straight to BagSwing::Play as the state. Play only adds speed,
 * and BagSwing::onFrame turns that into motion as a damped spring. The rest of the punch runs as a
 * sequence one frame later, which also drops the flag. The zone names in kZones tie the two halves
 * together, so colliders and states must keep the same spelling.
 */
#include "toys/smash/boxing_bag.h"

#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/facilities/camera_shake.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "toys/kit/stage.h"
#include "toys/smash/smash_framing.h"
#include "toys/smash/smash_look.h"

namespace fb::smash {

// Adds the push to whatever speed the bag already has, so quick punches pile up and a punch
// against the swing slows it. UpRight adds 90 degrees per second of pitch and 70 * 1.6 = 112 of
// yaw; DownLeft adds 140 and -112.
void BagSwing::Play(std::string_view state) {
    const bool up = state.starts_with("Up"), down = state.starts_with("Down");
    if (!up && !down) {
        log().error("BagSwing: no punch state '", state, "'");
        return;
    }
    // Cuts off the row word, 2 letters for Up and 4 for Down, so both UpLeft and DownLeft leave
    // Left.
    const std::string_view side = state.substr(up ? 2 : 4);
    float yaw = 0;
    if (side == "Left")
        yaw = -70;
    else if (side == "Right")
        yaw = 70;
    else if (side != "Center") {
        log().error("BagSwing: no punch state '", state, "'");
        return;
    }
    speed += {up ? 90.0f : 140.0f, yaw * 1.6f};
}

void BagSwing::onFrame() {
    const float dt = engine().time().deltaTime();
    // Speed is updated before the angle uses it, which keeps the spring steadier than the other
    // order would. With stiffness 28 and damping 3.2 the damping ratio is about 3.2 / (2 * 5.29) =
    // 0.3, so the bag sways past its rest a few times, roughly 1.25 s a cycle, before it settles.
    speed += (angle * -stiffness - speed * damping) * dt;
    angle += speed * dt;
    transform().setLocalEulerAngles({angle.x, angle.y, 0});
}

void TapArea::onPointerDown(const PointerEvent&) {
    // The reference is to a plain Component, so the cast finds the punching interface; an empty
    // reference or another type is ignored.
    if (auto* b = dynamic_cast<BoxingBag*>(bag.get())) b->TappedOnScreen();
}

void BoxingBag::onCreate() { animations.assign(BagSwing::kZones.begin(), BagSwing::kZones.end()); }

// Acts on the first frame of the first touch. The hit is kept in a member because punch() needs
// its point a frame later, and it is overwritten even when no punch is armed.
void BoxingBag::onFrame() {
    Input& input = engine().input();
    if (input.touchCount() < 1 || input.touch(0).phase != TouchPhase::Began) return;
    Camera* cam = Camera::main(engine());
    if (!cam) return;
    if (!Physics3D::of(engine()).raycast(cam->screenPointToRay(input.touch(0).position), hitInfo)) return;
    if (!tappedOnBoxingBag) return;
    startSequence(punch());
    // The hit object's name serves as the swing state, so a zone renamed in the scene no longer
    // pushes the bag.
    if (BagSwing* swing = boxingAnimator.get()) swing->Play(hitInfo.collider->object().name());
}

Task BoxingBag::punch() {
    co_await nextFrame();
    // Caps the choice at the first four clips; with an empty list the count is 0 and the sound is
    // skipped while the rest of the punch goes on.
    const int clips = std::min<int>(4, int(hitAudioClips.size()));
    if (AudioSource* s = hitAudioSource.get(); s && clips > 0)
        s->playOneShot(hitAudioClips[size_t(engine().random().range(0, clips))]);
    tappedOnBoxingBag = false;
    if (CameraShaker* shaker = CS.get()) shaker->ShakeOnce(1, 1, 0.2f, 0.2f);
    ++counter;
    if (ui::Text* t = count.get()) t->text = std::to_string(counter);
    if (ParticleSystem* ps = hitParticle.get()) {
        // The emitter moves before it emits, so the 36 particles start at the blow. They live in
        // world space, so moving it again for the next punch leaves them where they are.
        ps->transform().setPosition(hitInfo.point);
        ps->emit(36);
    }
}

namespace {

// With no rate, no loop and no start on awake, particles come just from the explicit emit in
// punch(). The limit of 300 leaves room for eight bursts of 36 at once.
ParticleSystem& addHitBurst(Scene& scene) {
    auto& o = scene.createObject("HitParticle");
    o.transform().setEulerAngles({0, 180, 0}); // towards the camera
    auto& ps = o.add<ParticleSystem>();
    ps.looping = false;
    ps.playOnAwake = false;
    ps.rateOverTime = 0;
    ps.startLifetime = {0.25f, 0.55f};
    ps.startSpeed = {3.0f, 8.0f};
    ps.startSize = {0.12f, 0.3f};
    ps.startColor = ColorRange::between(Color::hex(0xFFF6C2), Color::hex(0xFFC93C));
    ps.shape.type = EmitShape::Hemisphere;
    ps.shape.radius = 0.15f;
    ps.drag = 3.0f;
    ps.gravityModifier = 0.3f;
    ps.blend = ParticleBlend::Additive;
    ps.sizeOverLifetime = {{0, 1}, {1, 0}};
    ps.maxParticles = 300;
    ps.simulationSpace = SimulationSpace::World;
    return ps;
}

} // namespace

void buildBoxingBag(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = portrait(engine);
    kit::Stage stage = frontStage(scene, Color::hex(0x5D6D7E), Color::hex(0x8C8A9C), 4);
    fitCamera(scene, *stage.camera, tall ? 3.0f : 5.0f, 4.4f, {0, 0.5f, 0});
    auto& shaker = stage.camera->object().add<CameraShaker>();

    // A floor and the beam the bag hangs from.
    auto lit = [&](uint32_t rgb, float gloss) {
        return content::litMaterial(engine, Color::hex(rgb), gloss);
    };
    kit::addPart(scene, nullptr, "Floor", content::box({30, 0.4f, 10}), lit(0x8E6B4A, 0.3f), {0, -3.9f, 2});
    kit::addPart(scene, nullptr, "Beam", content::box({30, 0.5f, 0.6f}), lit(0x3B3F4A, 0.5f), {0, 3.6f, 0});

    // The pivot sits at the beam's underside, 3.6 - 0.25 = 3.35, so that turning it swings
    // everything from the hook. Below it the chain spans 0 to -1.3, and the bag, 4.6 tall and
    // centred at -3.6, starts at -3.6 + 2.3 = -1.3, where the chain ends.
    auto& pivot = scene.createObject("BagPivot");
    pivot.transform().setPosition({0, 3.35f, 0});
    auto& swing = pivot.add<BagSwing>();
    kit::addPart(scene, &pivot, "Chain", content::cylinder(0.05f, 1.3f, 8), lit(0xB8BCC6, 0.9f),
                 {0, -0.65f, 0});
    auto& bag = kit::addPart(scene, &pivot, "Bag", content::capsule(1.15f, 4.6f, 32), lit(0xD7263D, 0.75f),
                             {0, -3.6f, 0});
    kit::addPart(scene, &bag, "TopBand", content::cylinder(1.17f, 0.35f, 32), lit(0x1E1E24, 0.6f),
                 {0, 1.1f, 0});
    kit::addPart(scene, &bag, "BottomBand", content::cylinder(1.17f, 0.35f, 32), lit(0x1E1E24, 0.6f),
                 {0, -1.1f, 0});
    kit::addPart(scene, &bag, "Label", content::box({1.2f, 0.5f, 0.05f}), lit(0xFFFFFF, 0.4f),
                 {0, 0.1f, -1.13f});
    // The six zones across the bag's front: three columns, two rows.
    for (const char* zone : BagSwing::kZones) {
        const std::string_view z = zone;
        const bool up = z.starts_with("Up");
        const std::string_view side = z.substr(up ? 2 : 4);
        // Columns 0.78 apart and 0.78 wide meet edge to edge and cover -1.17 to 1.17, just past
        // the bag's radius of 1.15. The rows, 1.7 tall at 0.85 and -0.85, meet at the bag's
        // middle.
        const float x = side == "Left" ? -0.78f : side == "Right" ? 0.78f : 0.0f;
        // Parented to the bag so the zones swing along with it, and named after the state that
        // Play expects.
        auto& o = scene.createObject(zone, &bag);
        o.transform().setLocalPosition({x, up ? 0.85f : -0.85f, -0.6f});
        o.add<BoxCollider>().size = {0.78f, 1.7f, 1.0f};
    }

    auto& toy = scene.createObject("BoxingBag").add<BoxingBag>();
    toy.boxingAnimator = &swing;
    toy.CS = &shaker;
    toy.hitParticle = &addHitBurst(scene);
    // Four seeds fill exactly the four slots that punch() chooses from.
    for (uint32_t seed = 1; seed <= 4; ++seed)
        toy.hitAudioClips.push_back(look::punch(seed));
    auto& src = scene.createObject("HitAudio").add<AudioSource>();
    src.playOnAwake = false;
    src.volume = 0.9f;
    toy.hitAudioSource = &src;

    // The tap area under everything else on the canvas arms each punch.
    auto& area = ui::createElement(stage.canvas->object(), "TapArea");
    area.stretch();
    area.transform().setSiblingIndex(0);
    auto& img = area.object().add<ui::Image>();
    img.color = Color(1, 1, 1, 0);
    area.object().add<TapArea>().bag = &toy;
    toy.count = &kit::counterLabel(stage.canvas->object(), "0");
}

Image boxingBagIcon(int size) {
    return paint::iconTile(size, Color::hex(0x8FA3B8), Color::hex(0x3B4A5C), [](paint::UnitCanvas& c) {
        // The chain ends at 0.78, a little inside the bag's top edge at 0.8, so no gap shows
        // between them.
        c.line({0.46f, 0.95f}, {0.46f, 0.78f}, 0.025f, Color::hex(0xD0D4DC));
        c.rrect(
            {0.28f, 0.14f}, {0.64f, 0.8f}, 0.16f,
            paint::Brush::linear({0.28f, 0.5f}, {0.64f, 0.5f}, Color::hex(0xFF5A6E), Color::hex(0xA3122A)));
        c.rrect({0.28f, 0.66f}, {0.64f, 0.71f}, 0.01f, Color::hex(0x1E1E24));
        c.rrect({0.28f, 0.22f}, {0.64f, 0.27f}, 0.01f, Color::hex(0x1E1E24));
        c.ellipse({0.36f, 0.56f}, {0.03f, 0.09f}, Color(1, 1, 1, 0.5f));
        // A glove coming in from the right.
        c.circle({0.74f, 0.46f}, 0.13f,
                 paint::Brush::radial({0.7f, 0.5f}, 0.18f, Color::hex(0x5AA9FF), Color::hex(0x1F5FBF)));
        c.rrect({0.8f, 0.36f}, {0.96f, 0.56f}, 0.04f, Color::hex(0xF4F1EA));
        // Impact marks fan out from 150 to 210 degrees around the glove's leading edge, evenly
        // about 180, which points at the bag.
        for (int k = 0; k < 5; ++k)
            c.line(paint::rotated({0.1f, 0}, 150.0f + 15.0f * float(k)) + Vec2{0.6f, 0.46f},
                   paint::rotated({0.16f, 0}, 150.0f + 15.0f * float(k)) + Vec2{0.6f, 0.46f}, 0.015f,
                   Color::hex(0xFFE066));
    });
}

} // namespace fb::smash
