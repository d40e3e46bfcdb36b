// Painting: a colouring page. The player paints the picture with a finger
// (the brush colours and sizes are on the left); invisible cells laid over
// the page count the area painted into the bar at the top, each with a soft
// squeak. At 96 % confetti and a cheer, then the page starts clean. The
// buttons pick another picture, which stays chosen for the whole run.
// Engine features: the painting facility (a paint layer on the page's
// texture, a brush under the finger), long ray picks, reloads, statics.
// Controls: finger or mouse, held and dragged; the colour and size buttons;
// the picture buttons; the settings bar (gear, top right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/task.h"
#include "engine/facilities/painting.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "toys/kit/pick.h"

#include <vector>

namespace fb {
namespace app {
class UIHandler;
}
namespace ui {
class Button;
}
} // namespace fb

namespace fb::painting {

inline constexpr const char* kSceneName = "Painting";
inline constexpr int kPageLayer = 12, kCellLayer = 13;

/// Counts the painted cells of the page.
///  - While the finger is held and `interactable`, a ray (at most 1000
///    units) finds a cell: its box collider goes off (each cell counts once),
///    NoOfPopIts + 1 shown in TextCounter, SquezSound plays, FillBar rises by
///    FillAmount.
///  - FillBar at 0.96 (within a rounding step, so 96 cells of 1 % make it):
///    interactable off, Celebrations shown, `buttons` locked; 3 s later the
///    scene loads again with the same picture and a clean page.
///  - ResetCount(f) chooses picture f: cells, counter and bar back to 0, a
///    click (sound switch on), the scene again 0.1 s later showing f.
///  - FrameNo is static: the picture survives reloads. One out of range is
///    reported and picture 0 shown.
class PaintingCounter : public Component {
  public:
    static constexpr float kThreshold = 0.96f;
    static constexpr float kCelebration = 3.0f, kChooseDelay = 0.1f;
    static int FrameNo;

    uint32_t mask = 1u << kCellLayer;
    int NoOfPopIts = 0;
    Ref<ui::Text> TextCounter;
    Ref<AudioSource> SquezSound;
    Ref<SceneObject> Celebrations;
    std::vector<Ref<SceneObject>> Pops;
    Ref<PaintableTexture> p3d;
    Ref<ui::Slider> FillBar;
    std::vector<Ref<SceneObject>> Frame;
    std::vector<Ref<ui::Button>> buttons;
    float FillAmount = 0.01f;
    bool interactable = true;
    Ref<app::UIHandler> uih;
    std::vector<Ref<ui::Button>> Btns;

    // ---- bound in the scene
    void ResetCount(int f);
    void ActivePaint(SceneObject* target);
    void Popss();
    void ResetCounter(int count);
    void GunNoFunction(int) {}

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

  private:
    Task celebrate();
    Task reloadSoon();
    void showCount();
    kit::PointerPick m_pick;
    char m_text[16] = {};
};

void build(Scene& scene);
Image icon(int size);

} // namespace fb::painting
