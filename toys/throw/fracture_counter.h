// Fracture counter: glass marbles drop from where the finger taps, bounce
// down through rows of pegs with a tick at each knock and a funnel leads
// them into a jar. Every marble that lands in the jar counts with a chime
// and fills the bar a twentieth; a full bar bursts into confetti and the
// board starts over.
// Engine features: a trigger volume, a counter kept across scene loads,
// a slider used as a progress bar, a pool of bodies locked to a plane, a
// timed reset and a scene reload.
// Controls: tap or click anywhere to drop a marble; the settings bar (gear,
// top right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/task.h"
#include "engine/render/texture.h"
#include "engine/ui/text.h"

#include <vector>

namespace fb::ui {
class Slider;
}

namespace fb::throwing {

inline constexpr const char* kFractureCounterScene = "FractureCounter";
inline constexpr const char* kPlayerTag = "Player";

/// The toy's panel: what BallUIHandler writes.
class FracturePanel : public Component {
  public:
    Ref<ui::Text> Counter;
    /// 0 .. 1.
    Ref<ui::Slider> Bar;
    Ref<SceneObject> ParticlesComplete;
    bool CompleteGame = false;
};

/// The jar's trigger volume.
///  - A body tagged kPlayerTag entering it: `counter` + 1 while below
///    kMaxCount, shown in the panel's `Counter`; the panel's `Bar` rises by
///    kStep (stopping at 1). A full bar sets `CompleteGame`, shows
///    `ParticlesComplete` and starts the reset: 2 s, `counter` = 0, 2 s, the
///    scene reloads.
///  - `counter` lives for the run (scene loads keep it).
class BallUIHandler : public Component {
  public:
    static constexpr int kMaxCount = 20;
    static constexpr float kStep = 0.05f;
    static int counter;

    Ref<FracturePanel> panel;
    Ref<AudioSource> enterSound;

    void onStart() override;
    void onTriggerEnter(const TriggerEvent& e) override;

  private:
    void show();
    Task resetGame();
    char m_text[16] = {};
};

/// Drops the next marble of `pool` at the tapped x (clamped to the board),
/// `dropHeight` up, at rest; with every marble out the one dropped longest
/// ago goes again.
class MarbleDropper : public Component {
  public:
    std::vector<Ref<SceneObject>> pool;
    float dropHeight = 4.6f;
    float halfWidth = 3.6f;
    int dropped = 0;

    void onStart() override;
    void onFrame() override;
    /// Drops one marble at world x now.
    SceneObject* drop(float x);

  private:
    size_t m_next = 0;
};

void buildFractureCounter(Scene& scene);
Image fractureCounterIcon(int size);

} // namespace fb::throwing
