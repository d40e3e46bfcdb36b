// Nut and Bolt: a nut that screws down or up its bolt with sideways swipes.
//
// A swipe to the right turns the nut and screws it one step down the bolt,
// a swipe to the left one step up; each swipe counts once, when the finger
// lifts, with a ratchet click and a buzz. The nut stays on the thread.
// Engine features: first-touch swipe phases, a turn and a move along the
// nut's own axis. Controls: swipe left or right.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"

namespace fb::dials {

inline constexpr const char* kNutBoltScene = "NutAndBolt";

class NutBolt : public Component {
  public:
    Ref<SceneObject> Nut;
    float swipeSpeed = 1;
    float rotationSpeed = 50;
    float yPositionChange = 1;
    Vec2 touchStartPos, touchEndPos;
    bool isSwiping = false;
    /// The thread: the nut's height stays within these (world y).
    float lowest = -2.5f, highest = 2.5f;
    Ref<AudioSource> Ratchet;

    void onFrame() override;

  private:
    void turn(float angle, float yChange);
};

void buildNutBolt(Scene& scene);
Image nutBoltIcon(int size);

} // namespace fb::dials
