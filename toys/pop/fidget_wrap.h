// FidgetWrap: a sheet of bubble wrap. A finger held on it pops every bubble
// it passes (the kit's pick sweeps its path between frames): the bubble's
// mesh renderer and box collider go off and its first child (the popped
// look) comes on; both counters grow and the counter text shows the running
// total (never reset while the scene lives); the stress meter rises by
// DecreasePoint + 0.05; the kit's feedback follows the settings bar's
// switches. Once every bubble of the sheet is popped (NoOfPopIts reaches the
// size of BubblesWrap), Restart blocks pops for 0.01 s and refills them all.
#pragma once

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "toys/kit/pick.h"
#include "toys/pop/stress_meter.h"

#include <vector>

namespace fb {
class AudioSource;
class Camera;
namespace ui {
class Text;
}
} // namespace fb

namespace fb::pop {

class FidgetWrap : public Component {
  public:
    Ref<Camera> cam;
    uint32_t mask = layers::kDefaultRaycastMask;
    int NoOfPopIts = 0;
    int NoOfPopItsForReset = 0;
    Ref<AudioSource> PopItSound;
    Ref<ui::Text> TextCounter;
    std::vector<Ref<SceneObject>> BubblesWrap;
    StressMeter meter;
    bool interactable = true;

    // ---- bound in the scene
    void ResetCounter(int count) { NoOfPopIts = count; }
    void ValueChangeCheck() { meter.ValueChangeCheck(); }
    void PlayParticleFunction(bool play) { meter.PlayParticleFunction(play); }
    void endvalue() { meter.endvalue(); }

    /// Refills the sheet after 0.01 s.
    Task Restart();

    void onStart() override;
    void onFrame() override;

  private:
    void popBubble(SceneObject& bubble);
    kit::PointerPick m_pick;
};

} // namespace fb::pop
