/*
 * Builds a small planet that a slider turns, with a balloon and a camera that follow one house on
 * it. The slider's callback drives it all: it turns the globe, has TransformPosition move the
 * balloon and an invisible camera target to the house's new place, and then asks WorldRotate for
 * the sound. CameraLean is not called by the slider; it watches the camera target each frame and
 * eases towards it. The globe has to turn before the balloon is placed, since the placing reads
 * the house's world position.
 */
#include "toys/motion/world.h"

#include "engine/content/mesh_makers.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "toys/kit/stage.h"
#include "toys/motion/motion_look.h"
#include "toys/spin/spin_look.h"

#include <cmath>

namespace fb::motion {

void WorldRotate::onStart() {
    engine().input().mouseActsAsTouch = true;
    // The old distance is saved before it is overwritten below, so that onDestroy can put it back.
    m_savedShadowDistance = engine().screen().shadowDistance;
    m_started = true;
    engine().screen().shadowDistance = 30;
}

void WorldRotate::onDestroy() {
    // Without a run of onStart there is no saved value, and the field's default of 0 would be
    // written to the screen settings.
    if (m_started) engine().screen().shadowDistance = m_savedShadowDistance;
}

void WorldRotate::onFrame() {
    // A press anywhere hides the hint, not just one on the slider.
    if (!engine().input().pointerDown()) return;
    if (SceneObject* t = tutorial.get(); t && t->activeSelf()) t->setActive(false);
}

void WorldRotate::PlayAsmrRotatingSound() {
    // The slider calls this for each change during a drag; starting the clip anew each time would
    // keep cutting it back to its beginning.
    if (AudioSource* s = PlayRotatingSound.get(); s && !s->isPlaying()) s->play();
}

void TransformPosition::OnValueChange() {
    SceneObject* target = targetTransform.get();
    if (!target) return;
    const Vec3 at = target->transform().position();
    // The offset is added in world space, so the balloon floats straight up from the house and not
    // along the planet's surface normal. With no target, neither the balloon nor the camera target
    // is moved.
    transform().setPosition(at + offSet);
    if (SceneObject* cam = camerTarget.get()) cam->transform().setPosition(at);
}

void CameraLean::onStart() {
    const SceneObject* t = target.get();
    // The aim starts at its goal, so the scene does not open with the camera swinging over from
    // the origin. Without a target it looks at the centre.
    m_aim = t ? centre + (t->transform().position() - centre) * lean : centre;
    transform().lookAt(m_aim);
}

void CameraLean::onLateFrame() {
    const SceneObject* t = target.get();
    // If the target goes away, the camera keeps its last aim.
    if (!t) return;
    const Vec3 goal = centre + (t->transform().position() - centre) * lean;
    // Easing only ever closes part of the gap, so a tiny remainder counts as arrived and the
    // camera is left alone.
    if ((goal - m_aim).length() < 1e-4f) return;
    // The exponential makes the easing independent of the frame rate: two half steps cover as much
    // as one whole step. At speed 4 and 60 frames a second, each frame closes 1 - exp(-4/60),
    // about 6.4% of what is left.
    m_aim += (goal - m_aim) * (1.0f - std::exp(-speed * engine().time().deltaTime()));
    transform().lookAt(m_aim);
}

// ---------------------------------------------------------------- the scene

namespace {

constexpr float kPlanet = 2.2f;

// Land and sea from thresholded noise, with a little shading by height.
MaterialPtr planetMaterial(Engine& engine) {
    // The painted material is kept under this key, so building the scene again can use it without
    // painting the map anew.
    return engine.resources().getOrMake<Material>("motion/planet", [] {
        Image img = paint::noise(512, 256, 48, 4, Color::black(), Color::white(), 5);
        const Color deep = Color::hex(0x2E7CD6), shallow = Color::hex(0x56B8F0);
        const Color grass = Color::hex(0x6CCB5F), hill = Color::hex(0x3E9E4A), sand = Color::hex(0xF2DE9B);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                // The noise runs from black to white, so one channel holds the height. Sea goes
                // from deep at 0.3 and below to shallow at 0.47, where (0.47 - 0.3) / 0.17 reaches
                // 1; a thin band of sand up to 0.5 then parts it from the grass, and from 0.62 on
                // it is hill.
                const float v = img.get(x, y).r;
                Color c = v < 0.47f   ? Color::lerp(deep, shallow, clamp01((v - 0.3f) / 0.17f))
                          : v < 0.5f  ? sand
                          : v < 0.62f ? grass
                                      : hill;
                // Snowy caps.
                const float lat = std::abs(float(y) / float(img.height - 1) - 0.5f) * 2.0f;
                // lat is 0 at the equator and 1 on the first and last rows. The snow blends in
                // from 0.86, is half white at 0.89 and fully white from 0.92, over land and sea
                // alike.
                if (lat > 0.86f) c = Color::lerp(c, Color::white(), clamp01((lat - 0.86f) / 0.06f));
                img.set(x, y, c);
            }
        auto m = Material::make("lit", Color::white());
        m->mainTexture =
            paint::makeTexture(std::move(img), "motion/planet", TextureFilter::Mipmap, TextureWrap::Repeat);
        m->setFloat("_Glossiness", 0.25f);
        return m;
    });
}

// An object standing on the planet's surface at a latitude and longitude
// (degrees), its up along the surface normal.
SceneObject& onSurface(Scene& scene, SceneObject& planet, const char* name, float lat, float lon) {
    auto& o = scene.createObject(name, &planet);
    // The object is first tipped away from the pole and then swung round the axis. At latitude 90
    // the tip is 0 and its up stays the planet's up; at latitude 0 it is tipped by 90 degrees and
    // stands on the equator.
    const Quat q = Quat::euler(0, lon, 0) * Quat::euler(-(90.0f - lat), 0, 0);
    o.transform().setLocalRotation(q);
    // Sunk by 0.03 because the ground curves away under a flat base. A house's corners are about
    // 0.3 from its middle, where the sphere has dropped by 0.02, so no gap shows.
    o.transform().setLocalPosition(q * Vec3{0, kPlanet - 0.03f, 0});
    return o;
}

void addTree(Scene& scene, SceneObject& planet, float lat, float lon, float size) {
    Engine& engine = scene.engine();
    SceneObject& t = onSurface(scene, planet, "Tree", lat, lon);
    // The trunk is centred at half its height, so its foot is at the object's origin. It reaches
    // up to 0.3 and the leaves start at 0.22, both times size, so the two overlap at any size.
    kit::addPart(scene, &t, "Trunk", content::cylinder(0.05f * size, 0.3f * size, 12),
                 spin::paintMaterial(engine, Color::hex(0x8D5A3B), 0.2f), {0, 0.15f * size, 0});
    kit::addPart(scene, &t, "Leaves", content::cone(0.22f * size, 0.55f * size, 16),
                 spin::paintMaterial(engine, Color::hex(0x2F8F4E), 0.3f), {0, 0.22f * size, 0});
}

SceneObject& addHouse(Scene& scene, SceneObject& planet, const char* name, float lat, float lon, Color wall,
                      Color roof) {
    Engine& engine = scene.engine();
    SceneObject& h = onSurface(scene, planet, name, lat, lon);
    kit::addPart(scene, &h, "Walls", content::box({0.42f, 0.34f, 0.42f}),
                 spin::paintMaterial(engine, wall, 0.3f), {0, 0.17f, 0});
    // A cone of four sides is a pyramid; the 45 degree turn lines its edges up with the walls. Its
    // sides then lie 0.36 * cos 45, about 0.25, from the middle, which overhangs the walls' 0.21.
    kit::addPart(scene, &h, "Roof", content::cone(0.36f, 0.3f, 4), spin::paintMaterial(engine, roof, 0.4f),
                 {0, 0.33f, 0}, {0, 45, 0});
    return h;
}

void addCloud(Scene& scene, SceneObject& planet, float lat, float lon, float height) {
    SceneObject& c = onSurface(scene, planet, "Cloud", lat, lon);
    // Scaling the position moves the cloud straight out along its own normal, so the rotation from
    // onSurface still fits. A height of 0.9 gives a factor of 3.1 / 2.2, about 1.41.
    c.transform().setLocalPosition(c.transform().localPosition() * ((kPlanet + height) / kPlanet));
    const MaterialPtr white = spin::paintMaterial(scene.engine(), Color::hex(0xFFFFFF), 0.2f);
    const MeshPtr puff = content::sphere(0.22f, 20, 10);
    const Vec3 puffs[] = {{0, 0, 0}, {0.22f, -0.04f, 0.05f}, {-0.2f, -0.05f, -0.03f}, {0.05f, 0.1f, 0.1f}};
    for (const Vec3& p : puffs)
        kit::addPart(scene, &c, "Puff", puff, white, p);
}

SceneObject& addBalloon(Scene& scene) {
    Engine& engine = scene.engine();
    // The balloon is not a child of the globe, so it stays upright while the world turns; only
    // TransformPosition moves it.
    auto& b = scene.createObject("Balloon");
    SceneObject& envelope =
        kit::addPart(scene, &b, "Envelope", content::sphere(0.42f, 32, 16),
                     spin::paintMaterial(engine, Color::hex(0xFF7A3C), 0.7f), {0, 0.3f, 0});
    envelope.transform().setLocalScale({1, 1.15f, 1});
    kit::addPart(scene, &b, "Band", content::torus(0.4f, 0.05f, 32, 8),
                 spin::paintMaterial(engine, Color::hex(0xFFD43B), 0.7f), {0, 0.28f, 0});
    kit::addPart(scene, &b, "Basket", content::box({0.2f, 0.16f, 0.2f}),
                 spin::paintMaterial(engine, Color::hex(0x9C6B3F), 0.2f), {0, -0.3f, 0});
    return b;
}

} // namespace

void buildRotatingWorld(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = spin::portrait(engine);
    kit::StageOptions o;
    o.clear = Color::hex(0x141a3a);
    o.cameraPosition = {0, 2.2f, tall ? -17.0f : -12.5f};
    o.cameraAngles = {10, 0, 0};
    o.keyAngles = {30, -40, 0};
    o.keyIntensity = 0.8f;
    o.fillAngles = {-10, 60, 0};
    kit::Stage stage = kit::makeStage(scene, o);
    spin::addBackdrop(scene, Color::hex(0x4A3D9E), Color::hex(0x11143A), 12, 70);

    auto& planet = scene.createObject("World");
    planet.transform().setPosition({0, 0.4f, 0});
    planet.transform().setLocalEulerAngles({-12, 0, 0}); // tilted a little towards the camera
    // The tilt sits on the parent and the turning on this child. The slider overwrites the globe's
    // whole local rotation, which would wipe out the tilt if both were on one object.
    auto& globe = scene.createObject("Globe", &planet);
    kit::addPart(scene, &globe, "Ground", content::sphere(kPlanet, 96, 48), planetMaterial(engine));

    // A few trees and houses on the land, clouds above.
    const struct {
        float lat, lon, size;
    } trees[] = {{20, 10, 1.0f},  {28, 40, 0.8f},  {5, 80, 1.1f},    {-15, 130, 0.9f},
                 {40, 170, 1.0f}, {10, 210, 1.2f}, {-30, 250, 0.8f}, {25, 290, 1.0f},
                 {-5, 330, 0.9f}, {50, 100, 0.7f}, {-40, 30, 0.9f},  {35, 230, 1.0f}};
    for (const auto& t : trees)
        addTree(scene, globe, t.lat, t.lon, t.size);
    SceneObject& home = addHouse(scene, globe, "RedHouse", 35, 0, Color::hex(0xFFF3E0), Color::hex(0xE53935));
    addHouse(scene, globe, "BlueHouse", -10, 150, Color::hex(0xFFF3E0), Color::hex(0x3A6BFF));
    addHouse(scene, globe, "YellowHouse", 15, 260, Color::hex(0xFFF3E0), Color::hex(0xF4B400));
    addCloud(scene, globe, 45, 60, 0.9f);
    addCloud(scene, globe, -20, 200, 1.0f);
    addCloud(scene, globe, 10, 300, 0.8f);

    // The balloon keeps above the red house; the camera leans towards it.
    SceneObject& balloon = addBalloon(scene);
    auto& mover = balloon.add<TransformPosition>();
    mover.targetTransform = &home;
    mover.offSet = {0, 1.5f, 0};
    auto& camTarget = scene.createObject("CameraTarget");
    mover.camerTarget = &camTarget;
    // The house, the offset and the camera target have to be set by now. CameraLean takes its
    // first aim from the camera target, so that must already be in place when its onStart runs.
    mover.OnValueChange(); // placed once as the scene is built
    auto& lean = stage.camera->object().add<CameraLean>();
    lean.target = &camTarget;
    lean.centre = planet.transform().position();

    auto& world = scene.createObject("WorldRotate").add<WorldRotate>();
    world.PlayRotatingSound = &spin::addSource(scene.createObject("RotatingSound"), rumbleClip(engine), 0.6f);

    if (stage.canvas) {
        SceneObject& canvas = stage.canvas->object();
        world.tutorial =
            &hint(canvas, "Tutorial", "Slide to turn the world", tall ? 1500.0f : 830.0f).object();
        ui::Slider& turn = slider(canvas, "Turn", tall ? 800 : 1100, tall ? 260 : 150, Color::hex(0x6CCB5F));
        turn.minValue = 0;
        turn.maxValue = 360;
        // The callback holds Refs and checks each one, so it passes over an object that has gone
        // away.
        Ref<SceneObject> g = &globe;
        Ref<TransformPosition> m = &mover;
        Ref<WorldRotate> w = &world;
        turn.onValueChanged.subscribe(&world, [g, m, w](float deg) {
            // 0 and 360 degrees give the same view, so both ends of the slider meet. The globe
            // turns first, because the next line reads where the house has moved to.
            if (SceneObject* o = g.get()) o->transform().setLocalEulerAngles({0, -deg, 0});
            if (TransformPosition* p = m.get()) p->OnValueChange();
            if (WorldRotate* r = w.get()) r->PlayAsmrRotatingSound();
        });
    }
}

Image worldIcon(int size) {
    return paint::iconTile(size, Color::hex(0x7B6CFF), Color::hex(0x2A2470), [](paint::UnitCanvas& c) {
        const Vec2 o{0.5f, 0.46f};
        // Later shapes cover earlier ones: the shadow comes first, then the globe, the land, the
        // house and the balloon.
        c.circle(o + Vec2{0.01f, -0.02f}, 0.3f, Color(0, 0, 0, 0.25f));
        c.circle(
            o, 0.3f,
            paint::Brush::radial(o + Vec2{-0.08f, 0.1f}, 0.38f, Color::hex(0x7FD0FF), Color::hex(0x2E7CD6)));
        c.ellipse(o + Vec2{-0.08f, 0.06f}, {0.13f, 0.09f}, Color::hex(0x6CCB5F));
        c.ellipse(o + Vec2{0.12f, -0.1f}, {0.1f, 0.08f}, Color::hex(0x6CCB5F));
        c.poly({o + Vec2{-0.06f, 0.2f}, o + Vec2{0.02f, 0.2f}, o + Vec2{-0.02f, 0.26f}},
               Color::hex(0xE53935));
        c.circle(o + Vec2{0.2f, 0.34f}, 0.07f, Color::hex(0xFF7A3C));
        c.arc(o, 0.4f, 200, 340, 0.025f, Color(1, 1, 1, 0.8f));
    });
}

} // namespace fb::motion
