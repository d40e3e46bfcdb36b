#include "effects/raymarch/master.h"
#include "effects/raymarch/shape.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "softbodies/fluid_body.h"
#include "softbodies/scene_parts.h"
#include "softbodies/soft_scenes.h"
#include "toys/kit/feedback.h"
#include "toys/kit/pick.h"

#include <algorithm>
#include <cmath>

namespace fb::Softbodies {

namespace {

/// Paints a droplet's glossy sphere in its Shape's colour (the sphere shows
/// the droplet wherever the ray marcher does not).
class DropletLook : public Component {
  public:
    void onStart() override {
        auto* shape = get<raymarch::Shape>();
        auto* r = get<MeshRenderer>();
        if (shape && r) r->material()->color = shape->colour;
    }
};

/// The finger drags the blob's centre across the plane z = 0 (it follows
/// smoothly, kept clear of the screen's edges); a press blops, and so does a fast sweep, at most every kGap
/// s.
class BlobDrag : public Component {
  public:
    static constexpr float kGap = 0.22f;
    static constexpr float kMargin = 2.5f;  // world units between the centre and the view's edge
    static constexpr float kLowest = -1.2f; // the centre's lowest height, clear of the floor
    float follow = 0.2f;                    // share of the way to the finger per physics step
    Ref<RigidBody> centre;
    Ref<AudioSource> blop;

    void onStart() override {
        kit::startFeedback(engine());
        m_pick.begin(engine());
    }

    void onFrame() override {
        Input& input = engine().input();
        Camera* cam = m_pick.camera();
        m_held = input.pointerHeld() && cam;
        if (!m_held) return;
        const Vec2 size{float(engine().screen().width), float(engine().screen().height)};
        const Vec3 lo = onPlane(*cam, {0, 0}), hi = onPlane(*cam, size);
        const Vec3 p = onPlane(*cam, input.pointerPosition());
        // Kept a blob's width inside the screen's edges, so it never leaves the view.
        auto keep = [](float v, float a, float b) {
            return a + kMargin < b - kMargin ? std::clamp(v, a + kMargin, b - kMargin) : (a + b) * 0.5f;
        };
        m_target = {keep(p.x, std::min(lo.x, hi.x), std::max(lo.x, hi.x)),
                    std::max(keep(p.y, std::min(lo.y, hi.y), std::max(lo.y, hi.y)), kLowest), 0};
        const double now = engine().time().time();
        if (input.pointerDown() || (m_speed > 4.0f && now - m_last > kGap)) {
            m_last = now;
            kit::feedback(engine(), blop);
        }
    }

    void onPhysicsStep() override {
        RigidBody* rb = centre.get();
        if (!rb) return;
        const Vec3 at = rb->position();
        const Vec3 next = m_held ? Vec3::lerp(at, m_target, follow) : at;
        const float dt = engine().time().deltaTime();
        m_speed = dt > 0 ? (next - at).length() / dt : 0;
        if (m_held) rb->movePosition(next);
    }

  private:
    /// Where the ray through a screen point meets the plane z = 0.
    static Vec3 onPlane(const Camera& cam, Vec2 screen) {
        const Ray ray = cam.screenPointToRay(screen);
        return std::fabs(ray.direction.z) < 1e-4f ? Vec3{} : ray.at(-ray.origin.z / ray.direction.z);
    }

    kit::PointerPick m_pick;
    Vec3 m_target;
    bool m_held = false;
    float m_speed = 0;
    double m_last = -1;
};

} // namespace

void buildDroplets(Scene& scene) {
    Engine& engine = scene.engine();
    const float back = portrait(engine) ? 20.0f : 10.0f;
    kit::Stage stage = frontStage(scene, Color::hex(0xDDEBFF), {0, back * 0.18f, -back}, 10);
    // The ray marcher draws the droplets' shapes over the camera's picture;
    // without compute it switches itself off and the glossy spheres show.
    // Below the top quality the big soft blob marches a coarser picture than
    // the shapes toy: a quarter of the size each way where it fills a wide
    // screen, a third on an upright one (where it is drawn smaller).
    if (stage.camera) {
        auto& marcher = stage.camera->object().add<raymarch::Master>();
        marcher.downscale = portrait(engine) ? std::array<int, 2>{3, 3} : std::array<int, 2>{4, 4};
    }

    addMesh(scene, "Floor", content::cylinder(9, 0.3f, 64),
            content::litMaterial(engine, Color::hex(0xA9C4FF), 0.6f), {0, -3.15f, 0});

    // The centre sits at the world origin: the springs' anchors rely on it.
    auto& centre = scene.createObject("BlobCentre");
    auto& core = centre.add<RigidBody>();
    core.isKinematic = true;
    core.useGravity = false;
    auto& blob = centre.add<Fluidbody>();
    blob._dropletCount = 12; // each shape costs the ray marcher every pixel: few and big
    blob._spring = 6;
    blob._spread = 1.6f;
    const MeshPtr bead = content::sphere(1.0f, 28, 16);
    const MaterialPtr gloss = content::litMaterial(engine, Color::white(), 0.95f);
    blob._droplet = {"Droplet", [bead, gloss](SceneObject& d) {
                         d.transform().setLocalScale(Vec3::one() * 0.62f); // the shape's radius
                         auto& rb = d.add<RigidBody>();
                         rb.mass = 0.2f;
                         rb.drag = 2.2f;
                         rb.angularDrag = 1;
                         rb.useGravity = false;
                         d.add<SphereCollider>().radius = 1.05f;
                         auto& shape = d.add<raymarch::Shape>();
                         shape.shapeType = raymarch::ShapeType::Sphere;
                         shape.operation = raymarch::Operation::Blend;
                         shape.blendStrength = 0.1f;
                         auto& r = d.add<MeshRenderer>();
                         r.mesh = bead;
                         r.setSharedMaterial(gloss);
                         d.add<DropletLook>();
                     }};

    auto& drag = scene.createObject("BlobDrag").add<BlobDrag>();
    drag.centre = &core;
    drag.blop = kit::addPopSound(drag.object(), 6, 7);
    if (stage.canvas) hint(stage, "Drag the droplets around");
}

} // namespace fb::Softbodies
