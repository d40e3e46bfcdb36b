// AudioPlayer: plays one clip of its list once through its source. Other
// scenes reach it through the static `Instance` (the card game plays 0 for a
// turn and 1 for a win).
//
//     if (auto* p = app::AudioPlayer::Instance.get()) p->PlayAudio(1);
//
// An id outside the list logs an error and plays nothing.
#pragma once

#include "engine/core/component.h"

#include <memory>
#include <vector>

namespace fb {
class AudioClip;
class AudioSource;
} // namespace fb

namespace fb::app {

class AudioPlayer : public Component {
  public:
    static Ref<AudioPlayer> Instance;
    Ref<AudioSource> audioSource;
    std::vector<std::shared_ptr<const AudioClip>> audio;
    static float vol; // kept for scenes; no operation reads it

    void onCreate() override;
    void PlayAudio(int id);
    void PlayAudio(int id, float vol);
};

} // namespace fb::app
