/*
 * Finds objects under the pointer by casting camera rays, and splits the pointer's movement since
 * the last frame into sample points so that fast drags skip less.
 */
#include "toys/kit/pick.h"

#include <algorithm>
#include <cmath>

namespace fb::kit {

void PointerPick::begin(Engine& engine) {
    m_camera = Camera::main(engine);
    engine.input().mouseActsAsTouch = true;
}

SceneObject* PointerPick::under(Engine& engine, uint32_t mask) {
    return at(engine, engine.input().pointerPosition(), mask);
}

SceneObject* PointerPick::at(Engine& engine, Vec2 screen, uint32_t mask) {
    Camera* cam = m_camera.get();
    if (!cam) return nullptr;
    RaycastHit hit;
    if (!Physics3D::of(engine).raycast(cam->screenPointToRay(screen), hit, kPickDistance, mask))
        return nullptr;
    // Stored only on success, so a miss keeps the previous hit.
    m_hit = hit;
    return hit.object;
}

int PointerPick::startPath(Engine& engine) {
    const Input& input = engine.input();
    const int64_t frame = engine.time().frameCount();
    const bool continues = m_sweptFrame == frame - 1 && !input.pointerDown();
    m_from = continues ? m_to : input.pointerPosition();
    m_to = input.pointerPosition();
    m_sweptFrame = frame;
    if (!continues) return m_samples = 1;
    const float length = Vec2::distance(m_from, m_to);
    // A 60 pixel move gives 10 samples. One of 1000 would need 167 and is held to 128, about 7.8
    // pixels apart; a still pointer gets one.
    m_samples = std::clamp(int(std::ceil(length / kSweepStep)), 1, kMaxSweepSamples);
    return m_samples;
}

Vec2 PointerPick::pathPoint(int i) const {
    // The path's start was the previous frame's last sample: begin one step on.
    const float t = float(i + 1) / float(m_samples);
    return m_from + (m_to - m_from) * t;
}

} // namespace fb::kit
