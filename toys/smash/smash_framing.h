// Framing for the smash toys seen from the front: the camera looks along +z
// and backs off until a box of half-size (halfWidth, halfHeight) around
// `centre` fits the screen, again whenever the screen's size changes.
#pragma once

#include "engine/core/camera.h"
#include "toys/kit/stage.h"

namespace fb::smash {

/// True on a screen taller than it is wide.
bool portrait(Engine& engine);

class Framing : public Component {
  public:
    Ref<Camera> camera;
    float halfWidth = 5, halfHeight = 4;
    Vec3 centre;

    void onStart() override { refit(); }
    void onFrame() override;
    void refit();

  private:
    int m_w = 0, m_h = 0;
};

/// The kit's stage seen from the front (the camera looks along +z, the key
/// light from the upper left) with a plain wall in `wall` at `wallZ`.
kit::Stage frontStage(Scene& scene, Color wall, Color ambient, float wallZ = 3);

/// Adds a Framing for `camera` to the scene and fits it once now.
Framing& fitCamera(Scene& scene, Camera& camera, float halfWidth, float halfHeight, Vec3 centre = {});

} // namespace fb::smash
