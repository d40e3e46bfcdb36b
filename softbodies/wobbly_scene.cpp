#include "engine/audio/audio_source.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/skinned_mesh.h"
#include "softbodies/rigged_body.h"
#include "softbodies/scene_parts.h"
#include "softbodies/soft_scenes.h"
#include "toys/kit/feedback.h"
#include "toys/kit/pick.h"

#include <array>
#include <cmath>
#include <string>

namespace fb::Softbodies {

namespace {

constexpr int kBoneLayer = 9;

/// Holds the tower's foot bone on its plate with three springs to the world
/// around its base, once the rig has given the bone its body.
class TowerFoot : public Component {
  public:
    float spring = 300;
    float radius = 0.9f;

    void onPhysicsStep() override {
        if (m_done || !get<RigidBody>()) return;
        m_done = true;
        for (int i = 0; i < 3; ++i) {
            const float a = 2.0943951f * float(i);
            auto& j = object().add<SpringJoint>();
            j.anchor = {std::cos(a) * radius, 0, std::sin(a) * radius};
            j.spring = spring;
            j.damper = 2;
        }
    }

  private:
    bool m_done = false;
};

/// A poke kicks the bone under the finger; holding on drags it after the
/// finger on a plane facing the camera; each poke and each let-go after a
/// pull boings (as the settings bar allows).
class TowerPoke : public Component {
  public:
    float poke = 4;    // impulse of a poke
    float pull = 60;   // N per unit the bone trails the finger
    float damping = 4; // N per unit/s of the bone's speed while dragged
    Ref<AudioSource> boing;

    void onStart() override {
        kit::startFeedback(engine());
        m_pick.begin(engine());
    }

    void onFrame() override {
        Input& input = engine().input();
        Camera* cam = m_pick.camera();
        if (!cam) return;
        if (input.pointerDown()) grab(*cam);
        if (!input.pointerHeld() && m_bone) {
            if (m_pulled) play();
            m_bone.reset();
        }
    }

    void onPhysicsStep() override {
        RigidBody* rb = m_bone.get();
        Camera* cam = m_pick.camera();
        if (!rb || !cam) return;
        const Ray ray = cam->screenPointToRay(engine().input().pointerPosition());
        const Vec3 target = ray.at(m_depth) + m_offset;
        const Vec3 trail = target - rb->position();
        if (trail.length() > 0.4f) m_pulled = true;
        rb->addForce(trail * pull - rb->velocity() * damping);
    }

  private:
    void grab(Camera& cam) {
        SceneObject* hit = m_pick.under(engine(), 1u << kBoneLayer);
        RigidBody* rb = hit ? hit->get<RigidBody>() : nullptr;
        if (!rb) return;
        const Ray ray = cam.screenPointToRay(engine().input().pointerPosition());
        const Vec3 point = m_pick.lastHit().point;
        m_depth = Vec3::dot(point - ray.origin, ray.direction);
        m_offset = rb->position() - point;
        Vec3 push = ray.direction;
        push.y = 0;
        rb->addForceAtPosition(push.normalized() * poke, point, ForceMode::Impulse);
        m_bone = rb;
        m_pulled = false;
        play();
    }

    void play() {
        if (AudioSource* a = boing.get()) a->pitch = engine().random().range(0.9f, 1.2f);
        kit::feedback(engine(), boing);
    }

    kit::PointerPick m_pick;
    Ref<RigidBody> m_bone;
    float m_depth = 0;
    Vec3 m_offset;
    bool m_pulled = false;
};

} // namespace

void buildWobbly(Scene& scene) {
    Engine& engine = scene.engine();
    const float back = portrait(engine) ? 15.0f : 10.5f, height = back * 0.3f + 1.6f;
    kit::Stage stage = frontStage(scene, Color::hex(0xE4F4FF), {0, height, -back},
                                  std::atan2(height - 1.8f, back) * 57.29578f);

    addTableAndPlate(scene, Color::hex(0xB9A7FF), 10, 2.2f);

    const std::array<float, 4> boneHeights{0.45f, 1.5f, 2.55f, 3.6f};
    const std::vector<Color> layers{Color::hex(0xFF4F7B), Color::hex(0xFFB938), Color::hex(0x5BD6A0),
                                    Color::hex(0x4FA8FF)};
    auto& tower = scene.createObject("Tower");
    auto& skin = tower.add<SkinnedMeshRenderer>();
    skin.setSharedMesh(jellyTower(1.45f, 4.2f, layers, {boneHeights.begin(), boneHeights.end()}));
    skin.setSharedMaterial(content::litMaterial(engine, Color::white(), 0.95f));

    auto& rig = tower.add<Riggedbody>();
    // Springs stiff against the bones' turning inertia ring at the physics
    // step: keep spring / mass well under a few hundred.
    rig._mass = 1;
    rig._drag = 1.5f;
    rig._angularDrag = 3;
    rig._spring = 40;
    for (size_t i = 0; i < boneHeights.size(); ++i) {
        auto& bone = scene.createObject("Bone" + std::to_string(i));
        bone.setLayer(kBoneLayer);
        bone.transform().setPosition({0, boneHeights[i], 0});
        bone.add<SphereCollider>().radius = 1.15f - 0.1f * float(i);
        rig._bones.push_back(&bone);
        skin.bones.push_back(&bone);
    }
    skin.bindBones();
    rig._bones[0]->add<TowerFoot>();

    // A face on the top layer rides with the top bone.
    SceneObject* top = rig._bones.back().get();
    const MaterialPtr ink = content::litMaterial(engine, Color::hex(0x2B1D3A), 0.9f);
    const MaterialPtr shine = content::litMaterial(engine, Color::white(), 0.9f);
    for (float side : {-1.0f, 1.0f}) {
        auto& eye = kit::addPart(scene, top, side < 0 ? "EyeL" : "EyeR", content::sphere(0.13f, 20, 12), ink,
                                 {side * 0.36f, 0.05f, -0.98f});
        kit::addPart(scene, &eye, "Shine", content::sphere(0.045f, 12, 8), shine, {-0.04f, 0.05f, -0.1f});
    }
    kit::addPart(scene, top, "Smile", content::torus(0.16f, 0.035f, 24, 8), ink, {0, -0.22f, -0.96f},
                 {80, 0, 0});

    auto& poke = scene.createObject("TowerPoke").add<TowerPoke>();
    poke.boing = &addSound(poke.object(), boingClip(engine));
    if (stage.canvas) hint(stage, "Poke the tower or drag it");
}

} // namespace fb::Softbodies
