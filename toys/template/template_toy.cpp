/*
 * A bubble is popped by a tap, counted, and shown again after a delay. The scene builder makes the
 * stage, the bubble, the sound and the label, and hands them to the component, which holds them as
 * references. Each frame the component looks for a new press, and a hit hides the bubble and
 * starts a sequence that shows it again.
 */
#include "toys/template/template_toy.h"

#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"

#include <string>

namespace fb::toy_template {

void TapBubble::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
    showCount();
}

void TapBubble::showCount() {
    if (ui::Text* t = counter.get()) t->text = std::to_string(pops);
}

void TapBubble::onFrame() {
    if (!engine().input().pointerDown()) return;
    // The mask has just bit 8 set (1 << 8 = 256), so the pick considers the bubble's layer alone.
    SceneObject* hit = m_pick.under(engine(), 1u << kBubbleLayer);
    if (!hit) return;
    hit->setActive(false);
    ++pops;
    showCount();
    kit::feedback(engine(), PopSound);
    startSequence(refill());
}

Task TapBubble::refill() {
    co_await wait(kRefill);
    // The reference is resolved after the wait, because the bubble may have gone meanwhile.
    if (SceneObject* b = bubble.get()) b->setActive(true);
}

void build(Scene& scene) {
    kit::StageOptions options;
    options.clear = Color::hex(0xFFE3B3);
    kit::Stage stage = kit::makeStage(scene, options);

    auto& bubble = scene.createObject("Bubble");
    bubble.setLayer(kBubbleLayer);
    auto& r = bubble.add<MeshRenderer>();
    r.mesh = content::sphere(1.2f, 48, 24);
    r.setSharedMaterial(content::litMaterial(scene.engine(), Color::hex(0xFF6FB1), 0.7f));
    // The collider has the mesh's radius, 1.2, so the area that takes taps matches the sphere
    // seen.
    bubble.add<SphereCollider>().radius = 1.2f;

    auto& toy = scene.createObject("TapBubble").add<TapBubble>();
    toy.bubble = &bubble;
    toy.PopSound = kit::addPopSound(scene.createObject("PopSound"));
    toy.counter = &kit::counterLabel(stage.canvas->object(), "0");
}

Image icon(int size) {
    return paint::iconTile(size, Color::hex(0xFFB3D1), Color::hex(0xE0447F), [](paint::UnitCanvas& c) {
        paint::bubble(c, {0.5f, 0.5f}, 0.26f, Color::hex(0xFF6FB1));
    });
}

} // namespace fb::toy_template
