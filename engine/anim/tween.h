// Tweens: a value driven from a start to an end over a duration, shaped by an
// ease, run by the `TweenSystem` in the "tweens and animators" phase of the
// frame (after sequences, before onLateFrame).
//
//     auto t = tween::move(transform(), {0, 2, 0}, 0.5f)
//                  .setEase(Ease::OutBack)
//                  .setDelay(0.1f)
//                  .onComplete([this] { m_ready = true; });
//     ...
//     if (t.isPlaying()) t.kill();            // safe whenever: a stale handle does nothing
//
// Kinds (namespace `tween`): move / moveLocal (whole vector or one axis),
// rotate / rotateLocal (to Euler angles or a quaternion), rotateBy (relative,
// keeps whole turns), scale (whole, uniform or one axis), punch and shake,
// colour and fade through a getter/setter pair or a `ColorTarget`, and plain
// values (float, Vec2, Vec3, Color) handed to an update callback.
//
// Contracts
//  - Start values are read when the tween starts (after its delay), except in
//    `from()` mode, which reads the current value at once, jumps to the given
//    value and plays back to the current one. `setRelative()` makes the target
//    an offset from the start value.
//  - A tween created before the tween phase of a frame advances in that frame;
//    one created inside a tween callback first advances in the next frame.
//    The frame in which elapsed time reaches the duration applies the exact
//    end value (ease(1) == 1) and then calls onComplete, once.
//  - Loops count plays: `setLoops(3)` plays three times, -1 forever. Yoyo
//    plays forwards, then backwards; time left over at a loop's end carries on.
//  - `setIgnoreTimeScale()` runs on unscaled (real) frame time, so the tween
//    plays while the time scale is 0. Delays use the same clock.
//  - Every tween has an owner: the target transform's object, or the object or
//    component passed as `TweenOwner`. When the owner is destroyed (or handed
//    to destroy()) the tween is killed silently: no callback runs into it.
//    An `Engine&` owner means unowned: the tween lives until it ends.
//  - `kill()` stops where it is without callbacks; `kill(true)` jumps to the
//    end value and calls onComplete. A completed tween is freed at once (its
//    handle reads as dead) unless `setAutoKill(false)`, which keeps it for
//    `restart()` until killed.
//  - Handles are generation checked: every call on a handle whose tween has
//    ended is a harmless no-op, and queries return "not playing".
//    Builder calls return a copy of the handle (write `auto t = ...`).
//  - Callbacks that throw are logged ("tween onComplete failed: ...") and the
//    frame goes on.
//  - Tweens live in a preallocated pool that grows by chunks when full; the
//    per-frame path does not allocate, and neither does making a tween:
//    callbacks are `InlineFunction`s kept in the pool (a capture of up to 48
//    bytes; capture a pointer to anything bigger).
//  - Handles must not outlive the engine.
#pragma once

#include "engine/anim/ease.h"
#include "engine/core/engine.h"
#include "engine/core/inline_function.h"

#include <functional>
#include <memory>
#include <vector>

namespace fb {

class TweenSystem;

/// A tween's callback (onComplete and friends): kept inline, never on the heap.
using TweenCallback = InlineFunction<void()>;

enum class LoopType : uint8_t {
    Restart,    // every play runs start -> end
    Yoyo,       // forwards, then backwards
    Incremental // every play continues from the previous end
};

/// A handle to a tween (generation checked, cheap to copy).
class Tween {
  public:
    Tween() = default;

    /// The tween exists (playing, paused, in its delay, or completed and kept).
    bool alive() const;
    explicit operator bool() const { return alive(); }
    /// Alive, not paused and not completed.
    bool isPlaying() const;
    /// Completed (only observable with setAutoKill(false)).
    bool isComplete() const;
    /// Seconds into the current play (0 during the delay).
    float elapsed() const;
    float duration() const;
    /// Plays finished so far.
    int completedLoops() const;

    // ---- builders (call right after creation; each returns the handle)
    Tween setEase(Ease e) const;
    Tween setDelay(float seconds) const;
    /// Number of plays (-1 forever) and how a play follows the previous one.
    Tween setLoops(int loops, LoopType type = LoopType::Restart) const;
    Tween setIgnoreTimeScale(bool ignore = true) const;
    /// The target is an offset from the start value.
    Tween setRelative(bool relative = true) const;
    /// Plays from the given target to the current value; jumps to the target now.
    Tween from() const;
    /// Keep the tween after it completes (for restart()); kill it when done with it.
    Tween setAutoKill(bool autoKill) const;
    Tween onComplete(TweenCallback fn) const;
    /// After every frame's new value is applied.
    Tween onUpdate(TweenCallback fn) const;
    /// When the delay is over, before the first value is applied.
    Tween onStart(TweenCallback fn) const;
    /// At the end of every play (loop), including the last.
    Tween onStepComplete(TweenCallback fn) const;

    // ---- control
    void kill(bool complete = false) const;
    /// Jumps to the end and completes (same as kill(true)).
    void complete() const { kill(true); }
    void pause() const;
    void play() const;
    void togglePause() const;
    /// Back to the start value, delay included, and plays.
    void restart() const;

    bool operator==(const Tween&) const = default;

  private:
    friend class TweenSystem;
    Tween(TweenSystem* s, uint32_t slot, uint32_t gen) : m_system(s), m_slot(slot), m_generation(gen) {}
    TweenSystem* m_system = nullptr;
    uint32_t m_slot = 0;
    uint32_t m_generation = 0;
};

/// Who a tween belongs to: an object, a component (the tween also dies with the
/// component alone) or, with an Engine, nobody.
struct TweenOwner {
    TweenOwner(SceneObject& o) : engine(&o.engine()), object(&o) {}
    TweenOwner(Component& c) : engine(&c.engine()), object(&c.object()), component(&c) {}
    TweenOwner(Engine& e) : engine(&e) {}
    Engine* engine;
    SceneObject* object = nullptr;
    Component* component = nullptr;
};

/// Something with a colour that tweens can drive (adapters for widgets and materials).
class ColorTarget {
  public:
    virtual ~ColorTarget() = default;
    virtual Color tweenColor() const = 0;
    virtual void setTweenColor(Color c) = 0;
};

/// Runs every tween of an engine. Installed on first use.
class TweenSystem : public System {
  public:
    explicit TweenSystem(Engine& engine);
    ~TweenSystem() override;
    static TweenSystem& of(Engine& engine);

    void frame() override;

    /// Live tweens (playing, paused, delayed or kept after completion).
    int activeCount() const { return m_live; }
    /// Kills every tween owned by `owner` (or targeting its transform).
    int killOwnedBy(const SceneObject& owner, bool complete = false);
    void killAll(bool complete = false);
    /// Slots currently allocated (the pool's capacity).
    int capacity() const { return int(m_chunks.size() * kChunk); }

    // ---- creation (the `tween::` functions call these)
    enum class Kind : uint8_t {
        Position,
        LocalPosition,
        Rotation,
        LocalRotation,
        RotateBy,
        RotateByWorld,
        Scale,
        PunchPosition,
        PunchScale,
        ShakePosition,
        ShakeScale,
        Color,
        Fade,
        Value,
        Call
    };
    struct Spec {
        Spec(Kind k, TweenOwner o) : kind(k), owner(o) {}
        Kind kind;
        TweenOwner owner;
        Transform* transform = nullptr;
        int axis = -1; // -1 all, else 0..2 (x, y, z)
        int width = 1; // floats in the value (Value kind)
        float end[4] = {0, 0, 0, 0};
        float start[4] = {0, 0, 0, 0}; // Value kind: given start
        float duration = 0;
        float param[3] = {0, 0, 0};                   // punch/shake: vibrato, elasticity or strength
        InlineFunction<void(const float*), 64> apply; // Value, Color, Fade
        InlineFunction<void(float*), 64> read;        // Color, Fade
    };
    Tween create(Spec&& spec);

  private:
    friend class Tween;
    struct Slot;
    static constexpr int kChunk = 256;

    Slot* slot(const Tween& t) const;
    Slot& at(uint32_t i) const;
    void grow();
    void capture(Slot& s);
    void applyAt(Slot& s, float raw);
    void finish(uint32_t index, bool callComplete);
    void release(uint32_t index);
    bool ownerGone(const Slot& s) const;
    void kill(uint32_t index, bool complete);
    /// Calls `fn` guarded; false when the slot died meanwhile.
    bool invoke(uint32_t index, uint32_t gen, const TweenCallback& fn, const char* what);

    Engine& m_engine;
    std::vector<std::unique_ptr<Slot[]>> m_chunks;
    std::vector<uint32_t> m_free;
    uint32_t m_highWater = 0; // slots in use are below this index
    int m_live = 0;
    bool m_ticking = false;
};

namespace tween {

// ---- transforms (owned by the transform's object)
Tween move(Transform& t, Vec3 to, float duration);
Tween moveX(Transform& t, float to, float duration);
Tween moveY(Transform& t, float to, float duration);
Tween moveZ(Transform& t, float to, float duration);
Tween moveLocal(Transform& t, Vec3 to, float duration);
Tween moveLocalX(Transform& t, float to, float duration);
Tween moveLocalY(Transform& t, float to, float duration);
Tween moveLocalZ(Transform& t, float to, float duration);
/// World rotation to Euler angles (degrees) or a quaternion, by the shortest way.
Tween rotate(Transform& t, Vec3 eulerTo, float duration);
Tween rotate(Transform& t, Quat to, float duration);
Tween rotateLocal(Transform& t, Vec3 eulerTo, float duration);
Tween rotateLocal(Transform& t, Quat to, float duration);
/// Turns by `eulerDelta` degrees (more than 360 allowed) about the object's own
/// axes (Space::Self) or the world axes.
Tween rotateBy(Transform& t, Vec3 eulerDelta, float duration, Space space = Space::Self);
Tween scale(Transform& t, Vec3 to, float duration);
Tween scale(Transform& t, float uniformTo, float duration);
Tween scaleX(Transform& t, float to, float duration);
Tween scaleY(Transform& t, float to, float duration);
Tween scaleZ(Transform& t, float to, float duration);
/// Springs the local position or scale by `punch` and back, `vibrato` swings;
/// `elasticity` (0..1) scales the swings past the start value.
Tween punchPosition(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween punchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
/// Random jitter of the local position or scale, fading out; `vibrato` jumps per play.
Tween shakePosition(Transform& t, float duration, float strength = 1, int vibrato = 10);
Tween shakeScale(Transform& t, float duration, float strength = 1, int vibrato = 10);

// ---- colours
Tween color(TweenOwner owner, InlineFunction<Color()> get, InlineFunction<void(Color)> set, Color to,
            float duration);
/// Alpha only; the other channels are read fresh each frame.
Tween fade(TweenOwner owner, InlineFunction<Color()> get, InlineFunction<void(Color)> set, float alpha,
           float duration);
Tween color(TweenOwner owner, ColorTarget& target, Color to, float duration);
Tween fade(TweenOwner owner, ColorTarget& target, float alpha, float duration);

// ---- plain values
Tween value(TweenOwner owner, float from, float to, float duration, InlineFunction<void(float)> update);
Tween value(TweenOwner owner, Vec2 from, Vec2 to, float duration, InlineFunction<void(Vec2)> update);
Tween value(TweenOwner owner, Vec3 from, Vec3 to, float duration, InlineFunction<void(Vec3)> update);
Tween value(TweenOwner owner, Color from, Color to, float duration, InlineFunction<void(Color)> update);
/// Calls `fn` after `delay` seconds (an empty tween whose onComplete is `fn`).
Tween delayedCall(TweenOwner owner, float delay, TweenCallback fn);

} // namespace tween

} // namespace fb
