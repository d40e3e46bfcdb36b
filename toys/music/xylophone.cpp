/*
 * Builds the instrument and rings its bars under a held pointer. buildXylophone() gives each bar a
 * sound source, a box collider and a PlayXylophoneMusic, and puts it on the layer that the
 * xylophone component's mask selects. onFrame() sweeps that layer while the pointer is down and,
 * with sound on, starts the sequence of a bar it hits. The sequence then switches the bar's
 * collider off, so the sweep passes over that bar until it may ring again.
 */
#include "toys/music/xylophone.h"

#include "app/ui_handler.h"
#include "engine/audio/audio_source.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/facilities/haptics.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"
#include "toys/music/music_look.h"

namespace fb::music {

void xylophone::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
    engine().screen().shadowDistance = 30;
}

void xylophone::onFrame() {
    if (!engine().input().pointerHeld()) return;
    m_pick.sweep(engine(), mask, [&](SceneObject& hit) {
        // The splash comes before the sound test, so a hit still shows with the sound switched
        // off.
        if (ParticleSystem* splash = Particles.get()) burst(*splash, m_pick.lastHit().point);
        if (app::UIHandler::isOnSound)
            if (auto* bar = hit.get<PlayXylophoneMusic>()) bar->startSequence(bar->PlayMusicXylophone());
        if (app::UIHandler::isOnVibrate) Haptics::of(engine()).pop();
    });
}

Task PlayXylophoneMusic::PlayMusicXylophone() {
    if (app::UIHandler::isOnSound)
        if (AudioSource* s = AS.get()) s->play();
    // The collider stays off for the whole sequence, which keeps a second run from starting during
    // the dip. Such a run would read the lowered position as its rest, and the bar would end 0.06
    // too low.
    if (BoxCollider* c = BX.get()) c->setEnabled(false);
    // The bar dips under the mallet and springs back.
    const Vec3 rest = transform().localPosition();
    transform().setLocalPosition(rest - Vec3{0, 0.06f, 0});
    co_await wait(0.08f);
    transform().setLocalPosition(rest);
    // The dip's 0.08 s counts towards the repeat time: 0.08 + 0.27 = 0.35 s from stroke to
    // collider back on.
    co_await wait(kRepeat - 0.08f);
    if (BoxCollider* c = BX.get()) c->setEnabled(true);
}

void buildXylophone(Scene& scene) {
    Engine& engine = scene.engine();
    kit::StageOptions o;
    if (portrait(engine))
        o.cameraPosition = {0, kPortraitCameraHeight, 0}; // the instrument stands up the screen
    o.clear = Color::hex(0xFFE3B3);
    kit::Stage stage = kit::makeStage(scene, o);
    (void)stage;
    addBackdrop(scene, Color::hex(0xFFF1D6), Color::hex(0xFFC98F));

    // The frame: two rails under the bars; upright screens turn the whole instrument.
    auto& frame = scene.createObject("Xylophone");
    // A quarter turn about Y lays the row of bars, built along X, along Z; rails and bars follow
    // as children of the frame.
    if (portrait(engine)) frame.transform().setEulerAngles({0, -90, 0});
    const int n = int(std::size(kXylophoneNotes));
    // Eight bars give a span of 1.45 * 7 = 10.15, so their centres run from -5.075 to 5.075. Bars
    // 1.15 wide leave gaps of 0.3.
    const float pitch = 1.45f, span = pitch * float(n - 1);
    for (float z : {-1.0f, 1.0f}) {
        auto& rail = scene.createObject("Rail", &frame);
        rail.transform().setLocalPosition({0, -0.1f, z * 1.55f});
        rail.transform().setLocalEulerAngles({0, z * 4.0f, 0});
        auto& r = rail.add<MeshRenderer>();
        r.mesh = content::roundedBox({span + 1.8f, 0.35f, 0.45f}, 0.12f);
        r.setSharedMaterial(woodMaterial(engine));
    }
    // Indexed by bar number, so this needs at least as many colours as kXylophoneNotes has notes.
    const Color colors[] = {Color::hex(0xFF4F64), Color::hex(0xFF8A3D), Color::hex(0xFFC93C),
                            Color::hex(0x7ED957), Color::hex(0x2ECCB0), Color::hex(0x3FA7FF),
                            Color::hex(0x7B6BFF), Color::hex(0xE45CE0)};
    for (int i = 0; i < n; ++i) {
        auto& bar = scene.createObject(std::string("Bar") + kXylophoneNotes[i], &frame);
        bar.setLayer(kBarLayer);
        // Higher notes get shorter bars: 5.2 for C5 down to 3.1 for C6.
        const float length = 5.2f - 0.3f * float(i);
        bar.transform().setLocalPosition({-span * 0.5f + pitch * float(i), 0.2f, 0});
        auto& r = bar.add<MeshRenderer>();
        const Vec3 size{1.15f, 0.3f, length};
        r.mesh = content::roundedBox(size, 0.12f);
        r.setSharedMaterial(paintMaterial(engine, colors[i], 0.75f));
        for (float z : {-1.0f, 1.0f}) { // the pins that hold the bar on its rails
            auto& pin = scene.createObject("Pin", &bar);
            // The bar's top is at 0.15 in its own space, so the pins sit at the surface; as its
            // children they dip with it.
            pin.transform().setLocalPosition({0, 0.16f, z * 1.55f});
            auto& pr = pin.add<MeshRenderer>();
            pr.mesh = content::cylinder(0.09f, 0.04f, 16);
            pr.setSharedMaterial(paintMaterial(engine, Color::hex(0xE8E8F0), 0.9f));
        }
        auto& box = bar.add<BoxCollider>();
        box.size = size;
        auto& play = bar.add<PlayXylophoneMusic>();
        play.AS = &addSource(bar, noteClip(engine, kXylophoneNotes[i], synth::Instrument::Xylophone));
        play.BX = &box;
    }

    auto& toy = scene.createObject("XylophoneToy").add<xylophone>();
    toy.Particles = &addSplash(scene, "Splash", Color::hex(0xFFD23F), Color::hex(0xFF5AA5), 14);
}

Image xylophoneIcon(int size) {
    return paint::iconTile(size, Color::hex(0xFFD27F), Color::hex(0xF28C28), paintXylophone);
}

} // namespace fb::music
