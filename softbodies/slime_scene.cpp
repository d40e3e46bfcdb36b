#include "engine/audio/audio_source.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "softbodies/scene_parts.h"
#include "softbodies/slime_deformer.h"
#include "softbodies/soft_scenes.h"
#include "toys/kit/feedback.h"

namespace fb::Softbodies {

namespace {

/// Squelches (as the settings bar allows) while the slime is being stretched,
/// at most once per `kGap` seconds.
class SlimeVoice : public Component {
  public:
    static constexpr float kGap = 0.3f;
    Ref<MeshDeformerSlime> slime;
    Ref<AudioSource> sound;

    void onStart() override { kit::startFeedback(engine()); }
    void onFrame() override {
        MeshDeformerSlime* s = slime.get();
        if (!s || s->steps() == m_steps) return;
        m_steps = s->steps();
        const double now = engine().time().time();
        if (now - m_last < kGap) return;
        m_last = now;
        if (AudioSource* a = sound.get()) a->pitch = engine().random().range(0.85f, 1.15f);
        kit::feedback(engine(), sound);
    }

  private:
    int m_steps = 0;
    double m_last = -1;
};

} // namespace

void buildSlime(Scene& scene) {
    Engine& engine = scene.engine();
    kit::StageOptions o;
    o.clear = Color::hex(0xFDE7C8);
    o.cameraPosition = {0, portrait(engine) ? 21.0f : 12.5f, 0}; // straight down: the slime's plane is y = 0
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

    auto& voice = scene.createObject("SlimeVoice").add<SlimeVoice>();
    voice.slime = &slime;
    voice.sound = &addSound(voice.object(), squelchClip(engine));
    if (stage.canvas) hint(stage, "Press the middle of the slime and pull");
}

} // namespace fb::Softbodies
