/*
 * Hangs a grid of bulbs, breaks the ones a held pointer sweeps over and brings the whole set back
 * after a pause. The pick reports hits to crack(), which hides the bulb and plays its burst and
 * crash. No separate tally decides when the set is finished: allBroken() looks at which bulbs are
 * still active, and refill() simply activates them again. The m_refilling flag keeps one refill
 * running at a time.
 */
#include "toys/smash/bulb_crack.h"

#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"
#include "toys/smash/smash_framing.h"

#include <string>

namespace fb::smash {

void BulbCrack::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
}

void BulbCrack::onFrame() {
    if (engine().input().pointerHeld())
        m_pick.sweep(engine(), mask, [this](SceneObject& hit) { crack(hit); });
    // The empty check matters because allBroken() is true for an empty list, which would start
    // refill after refill. The flag is raised before the sequence starts, since the bulbs stay
    // hidden through the wait and this test would pass again on the next frame.
    if (!m_refilling && !bulbs.empty() && allBroken()) {
        m_refilling = true;
        startSequence(refill());
    }
}

void BulbCrack::crack(SceneObject& bulb) {
    bulb.setActive(false);
    // Goes through the bulb's own transform, so the burst follows the globe even though the bulb
    // hangs upside down.
    const Vec3 globe = bulb.transform().transformPoint({0, look::kGlobeHeight, 0});
    Destroy_Particle.emit(globe, look::glassTint(bulb));
    ++broken;
    kit::feedback(engine(), crashSound);
}

// An entry whose object is gone counts as broken, so it cannot hold up the refill.
bool BulbCrack::allBroken() const {
    for (const auto& b : bulbs)
        if (SceneObject* o = b.get(); o && o->activeSelf()) return false;
    return true;
}

Task BulbCrack::refill() {
    co_await wait(kRefill);
    for (auto& b : bulbs)
        if (SceneObject* o = b.get()) o->setActive(true);
    // Cleared after the bulbs are active again, so the next frame sees a full set and does not
    // start another refill.
    m_refilling = false;
}

void buildBulbCrack(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = portrait(engine);
    const int cols = tall ? 3 : 5, rows = tall ? 3 : 2;
    const float dx = 2.1f, dy = tall ? 3.9f : 3.1f;

    kit::Stage stage = frontStage(scene, Color::hex(0x4A3C78), Color::hex(0x8A80B0), 2.5f);
    fitCamera(scene, *stage.camera, 0.5f * dx * (float(cols) + 0.5f) + 0.2f, 0.5f * dy * float(rows) + 0.9f,
              {0, 0.3f, 0});

    auto& toy = scene.createObject("BulbCrack").add<BulbCrack>();
    toy.Destroy_Particle = look::addGlassBurst(scene);
    toy.crashSound = look::addGlassSound(scene.createObject("CrashSound"));

    // In landscape this gives 3.1 + 1.2 = 4.3, well above the highest socket at 1.55 + 0.25 = 1.8.
    const float top = 0.5f * dy * float(rows) + 1.2f;
    const auto cord = content::cylinder(0.03f, 1.0f, 8, false);
    const auto cordMat = content::litMaterial(engine, Color::hex(0x1E1A2A), 0.3f);
    const auto socketMat = content::litMaterial(engine, Color::hex(0x2A2A33), 0.6f);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int i = r * cols + c;
            // Each row sits a little aside of the others, so its cords pass between the bulbs above.
            const float shift = (float(r) - 0.5f * float(rows - 1)) / float(rows);
            // With two rows the shift is -0.25 for the upper and 0.25 for the lower, so they stand
            // 0.5 * 2.1 = 1.05 apart sideways, half a column.
            const float x = (float(c) - 0.5f * float(cols - 1) + shift) * dx;
            const float y = (0.5f * float(rows - 1) - float(r)) * dy + 0.25f * float(c % 2);
            // The cord runs from the ceiling down to the socket at (x, y).
            auto& socket = scene.createObject("Socket" + std::to_string(i));
            socket.transform().setPosition({x, y, 0});
            auto& line = scene.createObject("Cord", &socket);
            // The cord mesh is one unit long about its centre, so it is scaled to the full length
            // and raised by half of it. For a socket at y = 1.55 under a top of 4.3 that is a
            // length of 2.75, centred 1.375 above the socket.
            line.transform().setLocalPosition({0, 0.5f * (top - y), 0});
            line.transform().setLocalScale({1, top - y, 1});
            auto& lr = line.add<MeshRenderer>();
            lr.mesh = cord;
            lr.setSharedMaterial(cordMat);
            auto& cap = scene.createObject("Cap", &socket);
            cap.transform().setLocalPosition({0, 0.1f, 0});
            auto& cr = cap.add<MeshRenderer>();
            cr.mesh = content::cylinder(0.24f, 0.28f, 20);
            cr.setSharedMaterial(socketMat);
            // The bulb hangs base up from the socket.
            auto& bulb = scene.createObject("Bulb" + std::to_string(i), &socket);
            bulb.transform().setLocalEulerAngles({0, 0, 180});
            look::dressBulb(bulb, look::bulbColor(i));
            toy.bulbs.push_back(&bulb);
        }
}

Image bulbCrackIcon(int size) {
    return paint::iconTile(size, Color::hex(0x6E58C9), Color::hex(0x2B2147), [](paint::UnitCanvas& c) {
        look::paintBulb(c, {0.32f, 0.6f}, 0.16f, look::bulbColor(0), false);
        look::paintBulb(c, {0.68f, 0.52f}, 0.16f, look::bulbColor(3), true);
    });
}

} // namespace fb::smash
