// Animation clips: keyframed property tracks and timed events, played by an
// `Animator` (state machine) or the legacy `Animation` player.
//
//     auto pop = std::make_shared<AnimationClip>("pop");
//     pop->scale("", {{0, {1, 1, 1}}, {0.1f, {1.3f, 1.3f, 1}}, {0.25f, {0, 0, 0}}}, Interpolation::Smooth)
//         .active("Shine", {{0, true}, {0.2f, false}})
//         .floatTrack("", {{0, 0}, {3, 1}}, [](SceneObject& o, float v) { o.get<Image>()->fillAmount = v; })
//         .event(0.25f, [](SceneObject& o) { o.get<Bubble>()->popped(); });
//
// Contracts
//  - A track targets the animated object ("" path) or a descendant by a
//    '/'-separated path of names, and drives one property: local position,
//    local rotation (Euler degrees, interpolated per angle so that spins past
//    360 work), local scale, the active flag, or a float or colour through a
//    setter that receives the target object.
//  - Between keys: Linear, Step (hold the earlier key) or Smooth (cubic with
//    Catmull-Rom slopes, flat at the ends). Active tracks always step. Before
//    the first key the first value holds, after the last key the last.
//  - The clip's length is the time of its last key or event unless set.
//    `wrap` Once holds the end pose; Loop repeats; PingPong goes back and forth.
//  - Events fire when playback passes their time: once per pass, in time order,
//    an event at 0 when the clip starts and one at the length when it gets
//    there. A throwing event is logged and playback goes on.
//  - Clips are shared, immutable while playing; bindings are per player.
#pragma once

#include "engine/core/component.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fb {

enum class Interpolation : uint8_t { Linear, Step, Smooth };
enum class WrapMode : uint8_t { Once, Loop, PingPong };

struct FloatKey {
    float time;
    float value;
};
struct Vec3Key {
    float time;
    Vec3 value;
};
struct ColorKey {
    float time;
    Color value;
};
struct BoolKey {
    float time;
    bool value;
};

using FloatSetter = std::function<void(SceneObject& target, float value)>;
using ColorSetter = std::function<void(SceneObject& target, Color value)>;
/// An animation event: receives the animated object (the player's object).
using AnimationEventFn = std::function<void(SceneObject& animated)>;

class AnimationClip {
  public:
    enum class Property : uint8_t { LocalPosition, LocalRotation, LocalScale, Active, Float, Color };
    struct Key {
        float time;
        Vec4 value;
    };
    struct Track {
        std::string path;
        Property property = Property::LocalPosition;
        Interpolation interpolation = Interpolation::Linear;
        std::vector<Key> keys; // sorted by time
        FloatSetter setFloat;
        ColorSetter setColor;
    };
    struct Event {
        float time;
        AnimationEventFn fn;
    };

    explicit AnimationClip(std::string name = {}, WrapMode wrap = WrapMode::Once)
        : name(std::move(name)), wrap(wrap) {}

    std::string name;
    WrapMode wrap = WrapMode::Once;

    /// Seconds; the last key or event time unless set.
    float length() const;
    AnimationClip& setLength(float seconds) {
        m_length = seconds;
        return *this;
    }
    AnimationClip& setWrap(WrapMode w) {
        wrap = w;
        return *this;
    }

    // ---- building (keys may come in any order)
    AnimationClip& position(std::string path, std::vector<Vec3Key> keys,
                            Interpolation i = Interpolation::Linear);
    AnimationClip& rotation(std::string path, std::vector<Vec3Key> eulerKeys,
                            Interpolation i = Interpolation::Linear);
    AnimationClip& scale(std::string path, std::vector<Vec3Key> keys,
                         Interpolation i = Interpolation::Linear);
    AnimationClip& active(std::string path, std::vector<BoolKey> keys);
    AnimationClip& floatTrack(std::string path, std::vector<FloatKey> keys, FloatSetter set,
                              Interpolation i = Interpolation::Linear);
    AnimationClip& colorTrack(std::string path, std::vector<ColorKey> keys, ColorSetter set,
                              Interpolation i = Interpolation::Linear);
    AnimationClip& event(float time, AnimationEventFn fn);
    AnimationClip& event(float time, std::function<void()> fn);

    const std::vector<Track>& tracks() const { return m_tracks; }
    const std::vector<Event>& events() const { return m_events; }

    /// A track's value at clip time `t` (already wrapped into [0, length]).
    static Vec4 evaluate(const Track& track, float t);
    /// Clip-local time for an unwrapped play time.
    float localTime(float playTime) const;

  private:
    AnimationClip& addTrack(Track t);
    std::vector<Track> m_tracks;
    std::vector<Event> m_events; // sorted by time
    float m_length = -1;
};

using AnimationClipPtr = std::shared_ptr<AnimationClip>;

/// A clip's tracks resolved against an object tree, and the play cursor.
/// Players own one per playing clip.
class ClipPlayback {
  public:
    /// Resolves every track's path under `root`; a missing one logs a warning
    /// and its track is skipped.
    void bind(const AnimationClipPtr& clip, SceneObject& root);
    bool bound() const { return m_clip != nullptr; }
    const AnimationClipPtr& clip() const { return m_clip; }

    /// Applies every track at unwrapped play time `playTime`.
    void sample(float playTime) const;
    /// Fires the events passed when moving from `from` to `to` (play times;
    /// `from` < 0 includes events at 0). `owner` names the player in logs.
    /// Stops early, returning false, when `*serial` changes inside an event
    /// (the player changed state or was disabled).
    bool fireEvents(Component& owner, float from, float to, const uint32_t* serial = nullptr) const;

  private:
    AnimationClipPtr m_clip;
    std::vector<Ref<SceneObject>> m_targets; // one per track
    Ref<SceneObject> m_root;
};

} // namespace fb
