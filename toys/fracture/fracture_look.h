// The fracture toys' shared look and sound: a brick wall's material, the
// debris a break throws out (chips, dust and sparks), the synthesised crash
// of falling masonry and the crunch of something crushed, and framing that
// keeps the camera at a fixed distance from what it shows.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/render/material.h"

#include <cstdint>

namespace fb {
class ParticleSystem;
class Scene;
} // namespace fb

namespace fb::fracture::look {

/// Red bricks in grey mortar, repeating every 2 units of uv; the texel at
/// uv (-1, -1), which a shard's inner faces use, is mortar grey.
MaterialPtr brickMaterial(Engine& engine);

/// A world-space burst of debris: tumbling chips, a slow cloud of dust and
/// a flash of sparks (none playing until `emit`).
struct Debris {
    ParticleSystem* chips = nullptr;
    ParticleSystem* dust = nullptr;
    ParticleSystem* sparks = nullptr;
    /// Emits at `at`: chips tinted `chip`, `amount` scaling every count.
    void emit(Vec3 at, Color chip, float amount = 1) const;
};
Debris addDebris(Scene& scene);

/// Masonry crumbling: a heavy thump, a burst of grit and falling stones.
ClipPtr rubble(uint32_t seed = 1);
/// Something crushed: a crack, a grinding crunch and a clatter.
ClipPtr crunch(uint32_t seed = 1);

/// Keeps `camera` at its place and widens or narrows its field of view so
/// that a box of half-size (halfWidth, halfHeight) at `distance` in front of
/// it fits the screen, again whenever the screen's size changes.
class FitView : public Component {
  public:
    Ref<Camera> camera;
    float halfWidth = 5, halfHeight = 4, distance = 10;

    void onStart() override { refit(); }
    void onFrame() override;
    void refit();

  private:
    int m_w = 0, m_h = 0;
};

} // namespace fb::fracture::look
