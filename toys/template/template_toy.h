// Template: the toy a new toy is copied from (README, "Adding a toy").
//
// The player taps the bubble in the middle of the screen: it pops with a
// sound and a short buzz (as the settings bar's switches allow), the counter
// counts it, and the bubble is back half a second later.
// Engine features: the kit's stage, pointer pick and feedback, a sequence,
// a UI text. Controls: tap or click; the settings bar (gear, top right)
// switches sound and vibration and leads home.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/task.h"
#include "engine/ui/text.h"
#include "toys/kit/pick.h"

namespace fb::toy_template {

inline constexpr const char* kSceneName = "Template";
inline constexpr int kBubbleLayer = 8;

/// Pops the bubble under a tap, counts it and brings it back kRefill later.
class TapBubble : public Component {
  public:
    static constexpr float kRefill = 0.5f;

    Ref<SceneObject> bubble;
    Ref<AudioSource> PopSound;
    Ref<ui::Text> counter;
    int pops = 0;

    void onStart() override;
    void onFrame() override;

  private:
    void showCount();
    Task refill();
    kit::PointerPick m_pick;
};

void build(Scene& scene);
Image icon(int size);

} // namespace fb::toy_template
