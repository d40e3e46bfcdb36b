#include "toys/smash/smash_framing.h"

#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>

namespace fb::smash {

bool portrait(Engine& engine) { return engine.screen().height > engine.screen().width; }

void Framing::onFrame() {
    if (engine().screen().width != m_w || engine().screen().height != m_h) refit();
}

void Framing::refit() {
    m_w = engine().screen().width;
    m_h = engine().screen().height;
    Camera* cam = camera.get();
    if (!cam || m_w <= 0 || m_h <= 0) return;
    const float t = std::tan(cam->fieldOfView * 0.5f * kDeg2Rad), aspect = float(m_w) / float(m_h);
    const float d = std::max(halfHeight / t, halfWidth / (t * aspect));
    cam->transform().setPosition(centre - Vec3{0, 0, d});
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
