// The legacy clip player: a set of named clips, one playing at a time, with
// an explicit clip time.
//
//     auto& a = zip.add<Animation>();
//     a.addClip(zipClip);                  // named after the clip ("Animazione_Zip")
//     a.setTime("Animazione_Zip", 0.4f);   // seek...
//     a.sample();                          // ...and pose the objects now
//     a.play("Animazione_Zip");            // or run it from there
//
// Contracts
//  - Runs in the "tweens and animators" phase with the animators, on scaled
//    frame time unless `unscaledTime`.
//  - `play(name)` stops the other clips and plays `name` from its current
//    time; playing an already playing clip changes nothing. A clip that plays
//    once stops at its end (end pose held) and rewinds to 0; `stop()` stops
//    and rewinds every clip without posing anything.
//  - `setTime(name, t)` moves that clip's time (and makes it the current clip
//    for `sample()`); nothing moves until the next frame of a playing clip or
//    `sample()`.
//  - With `playAutomatically`, enabling the component plays `clip` (the
//    default clip, added by name if it is not in the list).
//  - Unknown clip names log an error and do nothing.
#pragma once

#include "engine/anim/clip.h"

#include <string>
#include <string_view>
#include <vector>

namespace fb {

class Animation : public Component {
  public:
    AnimationClipPtr clip; // the default clip
    bool playAutomatically = true;
    bool unscaledTime = false;

    /// Adds a clip under `name` (the clip's own name when empty).
    void addClip(AnimationClipPtr c, std::string name = {});
    int clipCount() const { return int(m_states.size()); }
    AnimationClipPtr getClip(std::string_view name) const;

    /// Plays `name`, or the default clip when empty. False when unknown.
    bool play(std::string_view name = {});
    void stop();
    void stop(std::string_view name);
    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;

    void setTime(std::string_view name, float seconds);
    float time(std::string_view name) const;
    void setSpeed(std::string_view name, float speed);
    /// Poses the objects at the current clip's time.
    void sample();

    /// Advances playing clips by `dt` seconds. The system calls it.
    void update(float dt);

    void onEnable() override;
    void onDisable() override;

  private:
    friend class AnimatorSystem;
    struct ClipState {
        std::string name;
        AnimationClipPtr clip;
        float time = 0;
        float speed = 1;
        bool playing = false;
        bool fresh = false;
        ClipPlayback playback;
    };
    ClipState* find(std::string_view name, const char* op);
    const ClipState* find(std::string_view name) const;
    void ensureBound(ClipState& s);

    std::vector<ClipState> m_states;
    int m_current = -1;
    uint32_t m_serial = 0;
    int m_systemSlot = -1;
};

} // namespace fb
