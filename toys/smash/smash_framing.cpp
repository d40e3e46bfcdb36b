/*
 * Places a camera so that a given box fills the screen without being cut off, and sets up the
 * front view it looks at. fitCamera fits once during the build; after that Framing polls the
 * screen size and refits on a change.
 */
#include "toys/smash/smash_framing.h"

#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"

#include <algorithm>
#include <cmath>

namespace fb::smash {

bool portrait(Engine& engine) { return engine.screen().height > engine.screen().width; }

void Framing::onFrame() {
    if (engine().screen().width != m_w || engine().screen().height != m_h) refit();
}

void Framing::refit() {
    // Stored before the early return, so a zero-sized screen is skipped once and the next size
    // change brings the refit.
    m_w = engine().screen().width;
    m_h = engine().screen().height;
    Camera* cam = camera.get();
    if (!cam || m_w <= 0 || m_h <= 0) return;
    const float t = std::tan(cam->fieldOfView * 0.5f * kDeg2Rad), aspect = float(m_w) / float(m_h);
    // The farther of the two distances fits both sides. For a half-size of 4.4 by 5.625, 60
    // degrees and a 1080 by 1920 screen, height needs 9.7 and width 13.5, so width decides.
    const float d = std::max(halfHeight / t, halfWidth / (t * aspect));
    cam->transform().setPosition(centre - Vec3{0, 0, d});
}

kit::Stage frontStage(Scene& scene, Color wall, Color ambient, float wallZ) {
    kit::StageOptions so;
    so.clear = Color::lerp(wall, Color::black(), 0.4f);
    so.cameraAngles = {0, 0, 0};
    so.keyAngles = {32, -25, 0};
    so.fillAngles = {20, 160, 0};
    so.ambient = ambient;
    kit::Stage stage = kit::makeStage(scene, so);
    auto& w = scene.createObject("Wall");
    w.transform().setPosition({0, 0, wallZ});
    auto& r = w.add<MeshRenderer>();
    r.mesh = content::quad(80, 80);
    r.setSharedMaterial(content::litMaterial(scene.engine(), wall, 0.1f));
    r.castShadows = false;
    return stage;
}

Framing& fitCamera(Scene& scene, Camera& camera, float halfWidth, float halfHeight, Vec3 centre) {
    auto& f = scene.createObject("Framing").add<Framing>();
    f.camera = &camera;
    f.halfWidth = halfWidth;
    f.halfHeight = halfHeight;
    f.centre = centre;
    f.refit();
    return f;
}

} // namespace fb::smash
