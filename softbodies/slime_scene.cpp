#include "engine/audio/audio_source.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "softbodies/scene_parts.h"
#include "softbodies/slime_deformer.h"
#include "softbodies/soft_scenes.h"
#include "toys/kit/feedback.h"

#include <cmath>

namespace fb::Softbodies {

namespace {

/// Squelches (as the settings bar allows) while the slime is being stretched,
/// at most once per `kGap` seconds, and keeps a ring where the next pull
/// must start (the last pull's point); the ring pulses while a finger held
/// elsewhere pulls nothing.
class SlimeCue : public Component {
  public:
    static constexpr float kGap = 0.3f;
    static constexpr float kIdle = 0.25f; // seconds of a held finger pulling nothing before the ring pulses
    Ref<MeshDeformerSlime> slime;
    Ref<AudioSource> sound;
    Ref<SceneObject> ring;

    void onStart() override { kit::startFeedback(engine()); }
    void onLateFrame() override {
        MeshDeformerSlime* s = slime.get();
        if (!s) return;
        const double now = engine().time().time();
        if (s->steps() != m_steps) {
            m_steps = s->steps();
            m_lastStep = now;
            if (now - m_lastSound >= kGap) {
                m_lastSound = now;
                if (AudioSource* a = sound.get()) a->pitch = engine().random().range(0.85f, 1.15f);
                kit::feedback(engine(), sound);
            }
        }
        SceneObject* r = ring.get();
        if (!r) return;
        const bool held = engine().input().touchCount() > 0;
        if (!held) m_lastStep = now;
        const float idle = float(now - m_lastStep);
        const float pulse = idle > kIdle ? 1.0f + 0.3f * std::sin((idle - kIdle) * 9.0f) : 1.0f;
        r->transform().setPosition(s->lastDeformPos + Vec3{0, 0.75f, 0});
        r->transform().setLocalScale(Vec3::one() * pulse);
    }

  private:
    int m_steps = 0;
    double m_lastSound = -1, m_lastStep = 0;
};

} // namespace

void buildSlime(Scene& scene) {
    Engine& engine = scene.engine();
    kit::StageOptions o;
    o.clear = Color::hex(0xFDE7C8);
    o.cameraPosition = {0, portrait(engine) ? 18.0f : 12.5f, 0}; // straight down: the slime's plane is y = 0
    o.keyAngles = {58, -35, 0};
    o.keyIntensity = 0.78f;
    o.ambient = Color::hex(0x8C879E);
    kit::Stage stage = kit::makeStage(scene, o);

    addMesh(scene, "Table", content::roundedBox({40, 0.6f, 40}, 0.2f),
            content::litMaterial(engine, Color::hex(0xC98B5A), 0.3f), {0, -0.36f, 0});
    addMesh(scene, "Mat", content::roundedBox({8.6f, 0.06f, 8.6f}, 0.03f),
            content::litMaterial(engine, Color::hex(0xF0A0C4), 0.35f), {0, -0.04f, 0});

    // The slime lies at the origin, unturned and unscaled: its mesh space is the world's.
    auto& blob =
        addMesh(scene, "Slime", slimeBlob(2.6f, 0.55f, 28, 96, Color::hex(0x27C46B), Color::hex(0xC6FF6B)),
                content::litMaterial(engine, Color::white(), 0.96f), {0, 0, 0});
    auto& slime = blob.add<MeshDeformerSlime>();
    slime.deformAmount = 0.35f; // a livelier pull than the defaults: a drag visibly strings it out
    slime.deformSpeed = 0.25f;

    auto& cue = scene.createObject("SlimeCue").add<SlimeCue>();
    cue.slime = &slime;
    cue.sound = &addSound(cue.object(), squelchClip(engine));
    cue.ring = &addMesh(scene, "PullRing", content::torus(0.42f, 0.05f, 40, 10),
                        content::litMaterial(engine, Color(1, 1, 1, 0.75f), 0.9f), {0, 0.75f, 0});
    if (stage.canvas) hint(stage, "Press inside the ring and pull the slime");
}

} // namespace fb::Softbodies
