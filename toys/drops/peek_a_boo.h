// Peek-a-boo pictures: a bright bathroom where little monsters hide. One
// after another, in an order shuffled once, a monster pops out from behind
// the door, over the bathtub, behind the shower curtain or in the mirror
// with a "boo", and hides again a second later. The small pictures along
// the edge are buttons: a press makes that monster's picture big with a
// giggle; a press on the big picture puts it back.
// Engine features: a shuffle and an endless sequence, UI picture buttons,
// painted pictures, pop-up scale animation.
// Controls: tap the pictures; the settings bar (gear, top right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/task.h"
#include "engine/ui/image.h"

#include <vector>

namespace fb::drops {

inline constexpr const char* kPeekABooScene = "PeekABoo";

/// Shows each of `objectsToActivate` in turn for activationInterval seconds,
/// in an order shuffled once when it is created, round and round for the
/// life of the scene.
class NonRepeatingRandomObjectActivator : public Component {
  public:
    std::vector<Ref<SceneObject>> objectsToActivate;
    float activationInterval = 1;
    /// The shuffled order.
    std::vector<Ref<SceneObject>> availableObjects;

    void onCreate() override;

  private:
    Task cycle();
};

/// A monster popping out: on enable it springs up from small with its "boo".
class PeekPop : public Component {
  public:
    static constexpr float kTime = 0.3f;
    Ref<AudioSource> sound;
    Vec3 size{1, 1, 1};
    void onEnable() override;
    void onFrame() override;

  private:
    float m_t = kTime;
};

/// The picture buttons: `FalseMonster[a]` is the small picture of monster a,
/// `Monsters[a]` its big one at the same place.
class BathroomLaugh : public Component {
  public:
    std::vector<Ref<ui::Image>> Monsters;
    std::vector<Ref<ui::Image>> FalseMonster;
    Ref<AudioSource> Laugh;

    /// Bound to small picture a: shows its big picture at twice the size.
    void ButtonPressed(int a);
    /// Bound to big picture a: back to the small one.
    void ButtonReleased(int a);
};

void buildPeekABoo(Scene& scene);
Image peekABooIcon(int size);

} // namespace fb::drops
