// Floating balloons: balloons drift up from below the screen at random
// intervals, swaying as they rise; each tap pops the balloon under it in a
// burst of rubber, with a sound and a buzz (as the settings bar allows),
// counts it and raises the stress meter. Soap bubbles join in one stream at
// a time behind them.
// Engine features: templates kept in a pool (a popped or departed balloon
// waits for its next flight), sequences, the kit's pick, the stress meter.
// Controls: tap or click; the settings bar (gear, top right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/resources.h"
#include "engine/core/task.h"
#include "engine/ui/text.h"
#include "toys/kit/pick.h"
#include "toys/pop/stress_meter.h"

#include <vector>

namespace fb {
class ParticleSystem;
}

namespace fb::balloons {

/// A balloon's flight (on each balloon template): from where it appears it
/// rises at `speed` with a gentle sway, starting somewhere across the
/// visible width, and leaves the flight (goes inactive) above `ceiling`.
class FloatUp : public Component {
  public:
    float speed = 2.5f;
    float sway = 0.35f;
    float ceiling = 12.0f;
    /// Picked from these on every flight.
    float minSpeed = 1.3f, maxSpeed = 2.2f;
    /// And a depth between these (nearer balloons look bigger).
    float minDepth = -2.0f, maxDepth = 3.0f;

    void onEnable() override;
    void onFrame() override;

  private:
    float m_time = 0, m_phase = 0, m_x = 0;
};

/// Counts the pops and lets the soap-bubble streams in, one every 1.5 s.
class InstantiateRandom : public Component {
  public:
    static constexpr float kGeneratorWait = 1.5f;
    std::vector<Ref<SceneObject>> BubblesGenerator;
    int Counter = 0;
    Ref<ui::Text> count;

    /// One more pop, shown in `count`.
    void Updater();
    void onCreate() override { Counter = 0; }
    void onStart() override;

  private:
    Task generators();
    char m_text[16] = {};
};

/// Spawns the balloons and pops the one under a tap.
///  - Spawning (a sequence from the scene's start, forever): a copy of a
///    random entry of `Baloon` at this object's position, turned 90 degrees
///    about the vertical axis; then a wait of 1 to 3 s. Copies come from a
///    pool per template: a popped or departed balloon is reused, so steady
///    play makes no new objects.
///  - Only on the frame the finger goes down: the balloon under it bursts
///    (Destroy_Particle, in its colour), is gone at once, `Sound` plays,
///    IR counts it, the meter rises by DecreasePoint + 0.1, a buzz if allowed.
class InstantiateObjects : public Component {
  public:
    static constexpr float kMinWait = 1.0f, kMaxWait = 3.0f;
    uint32_t mask = 0;
    Ref<ParticleSystem> Destroy_Particle;
    int burstCount = 30;
    std::vector<const Template*> Baloon;
    Ref<AudioSource> Sound;
    Ref<InstantiateRandom> IR;
    pop::StressMeter meter;
    /// Copies made of each template before the first frame.
    int poolPerTemplate = 4;

    /// One balloon now (from the pool when one is free).
    SceneObject* spawnOne();
    /// Balloons in flight.
    int flying() const;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

  private:
    Task spawning();
    kit::PointerPick m_pick;
    std::vector<std::vector<Ref<SceneObject>>> m_pool; // per template
};

} // namespace fb::balloons
