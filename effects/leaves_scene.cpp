/*
 * Builds the leaves scene and draws its icon. The joystick moves Head, KeepInside holds it within
 * the leaf field, and the leaves react to its position and speed. Character, below Head, turns
 * toward the motion and turns its speed into the animator's "Speed", from which Roll sets the
 * ball's pose and the rustling volume. The 3D objects are wired first; the joystick and hint
 * follow only if the stage has a canvas.
 */
#include "app/look.h"
#include "effects/leaves.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/shapes.h"
#include "engine/core/engine.h"
#include "engine/facilities/joystick.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "toys/kit/stage.h"

#include <algorithm>

namespace fb::effects {

namespace {

/// A flat leaf lying in the x-z plane, pointing along +z, seen from both sides.
MeshPtr leafMesh() {
    // Builds two fans of 8 triangles, each around its own centre. The sides share no vertices
    // because their normals point opposite ways, which makes 2 * 9 = 18 vertices.
    auto m = std::make_shared<Mesh>();
    m->name = "Leaf";
    const std::vector<Vec3> rim{{0, 0, 0.16f},  {0.06f, 0, 0.09f},   {0.075f, 0, 0.0f},  {0.05f, 0, -0.08f},
                                {0, 0, -0.13f}, {-0.05f, 0, -0.08f}, {-0.075f, 0, 0.0f}, {-0.06f, 0, 0.09f}};
    std::vector<uint32_t> tris;
    for (int side = 0; side < 2; ++side) {
        const uint32_t base = uint32_t(m->positions.size());
        const float lift = side == 0 ? 0.004f : 0.0f; // the vein ridge
        m->positions.push_back({0, lift, 0});
        m->normals.push_back({0, side == 0 ? 1.0f : -1.0f, 0});
        for (const Vec3& p : rim) {
            m->positions.push_back(p);
            m->normals.push_back({0, side == 0 ? 1.0f : -1.0f, 0});
        }
        for (uint32_t i = 0; i < rim.size(); ++i) {
            // The remainder closes the fan: for i = 7, a is base + 8 and b returns to base + 1.
            // The underside swaps a and b so that it faces down.
            const uint32_t a = base + 1 + i, b = base + 1 + (i + 1) % uint32_t(rim.size());
            if (side == 0)
                tris.insert(tris.end(), {base, a, b});
            else
                tris.insert(tris.end(), {base, b, a});
        }
    }
    m->setTriangles(std::move(tris));
    m->recalculateBounds();
    return m;
}

/// Bobs and rolls the ball, and rustles the leaves, as its animator's "Speed" says.
class Roll : public Component {
  public:
    Ref<Animator> animator;
    Ref<SceneObject> ball;
    Ref<AudioSource> rustle;
    void onStart() override {
        // Starts the loop once; from then on onFrame() changes only its volume, so the sound
        // swells without restarting.
        if (AudioSource* r = rustle.get()) r->play();
    }
    void onFrame() override {
        Animator* a = animator.get();
        SceneObject* b = ball.get();
        // The animator and the ball are required, while the rustle is optional.
        if (!a || !b) return;
        const float s = a->getFloat("Speed");
        if (AudioSource* r = rustle.get()) r->volume = 0.7f * s;
        // The phase advances by 2 a second at rest and by 12 at full speed, so the ball bobs
        // faster as it moves faster.
        m_phase += engine().time().deltaTime() * (2 + 10 * s);
        // The absolute sine makes hops that never dip below 0.55, the ball's radius. At full speed
        // the centre rises to 0.61 at most; at rest it stays at 0.55.
        b->transform().setLocalPosition({0, 0.55f + 0.06f * s * std::fabs(std::sin(m_phase)), 0});
        // The angle is worked out anew from phase and speed, not added up: phase 3 at full speed
        // gives 120 degrees, and speed 0 gives 0.
        b->transform().setLocalEulerAngles({m_phase * 40 * s, 0, 0});
    }

  private:
    float m_phase = 0;
};

/// Keeps the ball on the leaves.
class KeepInside : public Component {
  public:
    float half = 11;
    // Clamps in the late callback so that it acts on the position Movement has set in onFrame().
    // Height is left alone.
    void onLateFrame() override {
        Vec3 p = transform().position();
        p.x = std::clamp(p.x, -half, half);
        p.z = std::clamp(p.z, -half, half);
        transform().setPosition(p);
    }
};

SpritePtr disc(int size, Color inner, Color outer, float ring) {
    Image img = paint::make(size, size);
    const float r = float(size) * 0.5f;
    // The disc stops 2 pixels short of the picture's edge. For size 256 and ring 6 its radius is
    // 126, and the ring is drawn at 123, half its width further in.
    paint::circle(img, {r, r}, r - 2, paint::Brush::radial({r * 0.8f, r * 1.2f}, r, inner, outer));
    if (ring > 0) paint::ring(img, {r, r}, r - 2 - ring * 0.5f, ring, Color(1, 1, 1, 0.8f));
    return paint::makeSprite(std::move(img));
}

} // namespace

void buildLeaves(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = engine.screen().height > engine.screen().width;
    kit::StageOptions o;
    o.clear = Color::hex(0xBFE3F5);
    // An upright screen shows less to the sides at the same field of view, so the camera stands
    // higher and farther back and looks down more steeply.
    o.cameraPosition = tall ? Vec3{0, 17, -11} : Vec3{0, 11, -9};
    o.cameraAngles = {tall ? 58.0f : 50.0f, 0, 0};
    o.fieldOfView = 45;
    o.keyAngles = {55, -35, 0};
    o.keyIntensity = 0.8f;
    kit::Stage stage = kit::makeStage(scene, o);

    auto& ground = scene.createObject("Ground");
    auto& gr = ground.add<MeshRenderer>();
    gr.mesh = content::plane(40, 40, 1);
    gr.setSharedMaterial(content::litMaterial(engine, Color::hex(0x7DBE5A), 0.15f));

    auto& head = scene.createObject("Head");
    head.add<Movement>().speed = 4;
    head.add<KeepInside>();
    // Turning is kept on this child because Movement translates Head in Head's own space; if Head
    // itself turned, the joystick's directions would turn with it.
    auto& character = scene.createObject("Character");
    character.transform().setParent(&head.transform(), false);
    character.add<AutoRotation>();
    auto& ball = scene.createObject("Ball");
    ball.transform().setParent(&character.transform(), false);
    // Lifted by its own radius so that it rests on the ground.
    ball.transform().setLocalPosition({0, 0.55f, 0});
    auto& br = ball.add<MeshRenderer>();
    br.mesh = content::sphere(0.55f, 40, 20);
    br.setSharedMaterial(content::litMaterial(engine, Color::hex(0x3D7BFF), 0.9f));
    auto& stripe = scene.createObject("Stripe");
    stripe.transform().setParent(&ball.transform(), false);
    stripe.transform().setLocalEulerAngles({0, 0, 90});
    auto& sr = stripe.add<MeshRenderer>();
    sr.mesh = content::torus(0.55f, 0.06f, 48, 12);
    sr.setSharedMaterial(content::litMaterial(engine, Color::hex(0xFFD54A), 0.9f));
    auto& animated = character.add<Animator>();
    // The parameter carries the speed between two components: AutoAnimator writes it as a share of
    // the highest speed seen, and Roll reads it. It must exist under exactly this name.
    animated.edit().addParameter("Speed", AnimatorParameterType::Float);
    character.add<AutoAnimator>().maxSpeed = 1;
    auto& roll = character.add<Roll>();
    roll.animator = &animated;
    roll.ball = &ball;
    auto& rustle = character.add<AudioSource>();
    rustle.clip = synth::ambience(synth::Ambience::Fire, 4.0f, 3); // dry crackle: leaves underfoot
    rustle.loop = true;
    // Silent until Roll sets the volume from the speed; playOnAwake is off because Roll starts the
    // clip itself.
    rustle.volume = 0;
    rustle.playOnAwake = false;
    roll.rustle = &rustle;

    auto& leaves = scene.createObject("Leaves").add<GPUInstancing>();
    leaves.instanceCount = 10000;
    leaves.force = 30;
    leaves.radius = 1.7f;
    leaves.friction = 0.25f;
    // Equal to groundHeight, so the leaves start out lying down, and slightly above 0 so that the
    // flat meshes do not coincide with the ground plane.
    leaves.spawnHeight = 0.02f;
    leaves.groundHeight = 0.02f;
    leaves.positionRange = {11, 11};
    leaves.scaleRange = {0.8f, 1.4f};
    leaves.mesh = leafMesh();
    // The material stays white because the leaf colours come from the per-instance lists filled in
    // onStart().
    leaves.material = content::litMaterial(engine, Color::white(), 0.3f);
    leaves.head = &head;

    // Without a canvas the scene still stands, but no joystick is made here for Movement to find.
    if (!stage.canvas) return;
    auto& pad = ui::createElement(stage.canvas->object(), "Joystick");
    pad.anchorMin = pad.anchorMax = {0, 0};
    pad.sizeDelta = {320, 320};
    pad.anchoredPosition = {260, 260};
    pad.object().add<ui::Image>().sprite = disc(256, Color(1, 1, 1, 0.45f), Color(1, 1, 1, 0.2f), 6);
    auto& knob = ui::createElement(pad.object(), "Knob");
    knob.sizeDelta = {140, 140};
    auto& ki = knob.object().add<ui::Image>();
    ki.sprite = disc(128, Color::white(), Color::hex(0xC9D6E8), 0);
    // The knob lies over the pad, so it must let touches through to the pad, which holds the
    // Joystick.
    ki.raycastTarget = false;
    pad.object().add<Joystick>().knob = &knob;
    auto& hint =
        app::look::label(stage.canvas->object(), "Hint", "Roll through the leaves", 46, app::look::kInk);
    auto& ht = *hint.object().get<ui::RectTransform>();
    ht.anchorMin = ht.anchorMax = {0.5f, 1};
    ht.sizeDelta = {900, 80};
    ht.anchoredPosition = {0, -220};
}

Image leavesIcon(int size) {
    return paint::iconTile(size, Color::hex(0xFFD180), Color::hex(0xE8642C), [](paint::UnitCanvas& c) {
        namespace sdf = content::sdf;
        // Draws a rounded blade and then a thin, dark midrib over it, both turned by the same
        // angle about the same centre; s scales the two together.
        auto leaf = [](Vec2 at, float deg, float s, Color col, paint::UnitCanvas& cv) {
            cv.full(
                [=](Vec2 p) {
                    return sdf::rotatedBox(p, at, {0.07f * s, 0.15f * s}, 0.07f * s, deg);
                },
                col);
            cv.full(
                [=](Vec2 p) {
                    return sdf::rotatedBox(p, at, {0.006f * s, 0.13f * s}, 0.0f, deg);
                },
                Color(0, 0, 0, 0.18f));
        };
        // Later shapes cover earlier ones, so the shadow comes first, then the leaves, and the
        // ball with its highlight last.
        c.ellipse({0.5f, 0.25f}, {0.36f, 0.07f}, Color(0, 0, 0, 0.15f));
        leaf({0.3f, 0.35f}, 60, 1.0f, Color::hex(0xC62828), c);
        leaf({0.7f, 0.38f}, -50, 1.0f, Color::hex(0xFFB300), c);
        leaf({0.36f, 0.7f}, 20, 0.9f, Color::hex(0xF57C00), c);
        leaf({0.68f, 0.72f}, -25, 0.8f, Color::hex(0xD84315), c);
        c.circle({0.52f, 0.45f}, 0.14f,
                 paint::Brush::radial({0.47f, 0.5f}, 0.16f, Color::hex(0x82B1FF), Color::hex(0x1E4FD8)));
        c.circle({0.47f, 0.5f}, 0.03f, Color(1, 1, 1, 0.7f));
    });
}

} // namespace fb::effects
