// Clicky Pen: a retractable pen that clicks in and out under the thumb.
//
// The player presses the pen: its button snaps down, the tip shoots out or
// back with a click, a spark and a buzz, and the counter counts the click. A
// finger held on the pen clicks it again every two seconds, no sooner.
// Engine features: the kit's pointer pick, animators enabled and disabled
// per look, particle systems, a static click counter. Controls: press.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/task.h"
#include "engine/ui/text.h"
#include "toys/kit/pick.h"

#include <array>

namespace fb {
class ParticleSystem;
namespace app {
class UIHandler;
}
} // namespace fb

namespace fb::switches {

inline constexpr const char* kPenScene = "ClickyPen";
inline constexpr int kPenLayer = 8;

class PenAnimated : public Component {
  public:
    static int Counter; ///< clicks since the pen's scene started

    Ref<Camera> cam;
    uint32_t mask = 1u << kPenLayer;
    Ref<AudioSource> PlaySwitchButton;
    /// The retracted look (object0, object01) and the extended one (object1, object2).
    Ref<SceneObject> object0, object01, object1, object2;
    float switchInterval = 2;
    bool isObject0Active = true;
    bool isSwitching = false;
    float timer = 0;
    std::array<Ref<ParticleSystem>, 2> ParticlePen;
    Ref<ui::Text> Count;
    Ref<app::UIHandler> uih;

    void onStart() override;
    void onFrame() override;
    void ResetButtons();
    void PenNo(int) {}

  private:
    Task begin();
    void toggle();
    kit::PointerPick m_pick;
};

/// Puts its pen part back at its place whenever it becomes active.
class ResetPen : public Component {
  public:
    Vec3 Position;
    Quat rotation;
    void onEnable() override;
};

void buildClickyPen(Scene& scene);
Image penIcon(int size);

} // namespace fb::switches
