// RaycastMousePopIt: a two-board pop-it. Whichever board is active takes the
// pops of a finger held on it (the kit's pick sweeps its path between
// frames): board 0 presses its bubbles to local depth 0.307 and is done after
// 24 pops, board 1 presses to 0.005 and is done after 44. Each pop enables
// the bubble's animator, disables its box collider and gives the kit's
// feedback (vibration and sound as the settings bar's switches allow).
// When the visible board is done, Restart enables both Flip animators and
// reloads the scene 1 s later (by its build index), which restores
// everything; it starts once per load. No stress meter here.
#pragma once

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "toys/kit/pick.h"

#include <array>

namespace fb {
class Animator;
class AudioSource;
class Camera;
} // namespace fb

namespace fb::pop {

class RaycastMousePopIt : public Component {
  public:
    static constexpr float kBoard0Depth = 0.307f;
    static constexpr float kBoard1Depth = 0.005f;
    static constexpr int kBoard0Pops = 24;
    static constexpr int kBoard1Pops = 44;

    Ref<Camera> cam;
    uint32_t mask = layers::kDefaultRaycastMask;
    int NoOfPopIts = 0;
    std::array<Ref<Animator>, 2> Flip;
    std::array<Ref<SceneObject>, 2> Popit;
    Ref<AudioSource> PopItSound;

    // ---- bound in the scene
    void ResetCounter(int count) { NoOfPopIts = count; }

    /// Completion animations, then the reload.
    Task Restart();

    void onStart() override;
    void onFrame() override;

  private:
    bool boardActive(int i) const;
    void popBubble(SceneObject& bubble);
    kit::PointerPick m_pick;
    bool m_restarting = false;
};

} // namespace fb::pop
