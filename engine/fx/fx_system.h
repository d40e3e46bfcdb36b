// The FxSystem runs every enabled ParticleSystem of an engine: it simulates
// them in frame() (the "tweens and animators" phase) and, when the engine has
// a renderer, fills each one's billboard mesh facing the main camera in
// lateFrame() and queues it for drawing (alpha-blended or additive, with the
// soft dot texture and per-vertex colours). Installed on first use.
#pragma once

#include "engine/core/engine.h"

#include <memory>
#include <vector>

namespace fb {

class ParticleSystem;

class FxSystem : public System {
  public:
    explicit FxSystem(Engine& engine);
    ~FxSystem() override;
    static FxSystem& of(Engine& engine);

    void frame() override;
    void lateFrame() override;

    void add(ParticleSystem* ps);
    void remove(ParticleSystem* ps);
    /// Enabled particle systems.
    int systemCount() const;
    /// Live particles over every system.
    int particleCount() const;

  private:
    struct RenderState;
    Engine& m_engine;
    std::vector<ParticleSystem*> m_systems;
    bool m_holes = false;
    std::unique_ptr<RenderState> m_render; // null without a renderer
};

} // namespace fb
