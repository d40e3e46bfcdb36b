/*
 * Runs tweens out of a pool of slots. The makers in namespace tween fill a Spec, create() turns it
 * into a Slot, and the returned Tween handle finds that slot again by index and generation. Once
 * per frame, frame() walks the slots in index order: it uses up the delay, captures the start
 * value, advances the elapsed time through any loop ends, writes the value through applyAt() and
 * calls the callbacks. A callback may kill, restart or create tweens in the middle of this walk,
 * so slots never move in memory and the generation is checked again after each callback. Ended
 * tweens pass through release(), which makes old handles stale and puts the index back on the free
 * list.
 */
#include "engine/anim/tween.h"
#include "engine/core/hook_call.h"

#include <cmath>
#include <cstring>

namespace fb {

// The state of one tween. a and b have their final meaning only once captured is set; until then b
// holds the raw target from the Spec and a is zero.
struct TweenSystem::Slot {
    enum class State : uint8_t { Free, Active, Completed };
    // Goes up each time the slot is released, so a handle made for an earlier tween in the same
    // slot no longer matches.
    uint32_t generation = 1;
    State state = State::Free;
    Kind kind = Kind::Value;
    int8_t axis = -1;
    int8_t width = 1;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    // captured means a and b are fixed, started means the delay is over and onStart has been
    // issued, and fromMode stops a second from() from swapping the ends back.
    bool paused = false, captured = false, started = false, relative = false, fromMode = false;
    // skipTick makes frame() pass over the slot on its next visit. It is set when a tween is
    // created or restarted while frame() is running.
    bool ignoreTimeScale = false, autoKill = true, skipTick = false, hasOwner = false;
    int loops = 1, loopsDone = 0;
    // delay is the configured value that restart() reloads; delayLeft is the part still to wait.
    // elapsed counts within the current play only.
    float duration = 0, delay = 0, delayLeft = 0, elapsed = 0;
    float a[4] = {0, 0, 0, 0}; // start
    float b[4] = {0, 0, 0, 0}; // end
    // Punch and shake: [0] is the vibrato, [1] the elasticity or the strength, and [2] the shake
    // seed that create() draws.
    float param[3] = {0, 0, 0};
    // A raw pointer, usable only while the owning object lives. The transform makers always set
    // that object as owner, so ownerGone() has to be checked before this is used.
    Transform* transform = nullptr;
    std::weak_ptr<SceneObject> owner;
    std::weak_ptr<Component> ownerComponent;
    bool hasComponentOwner = false;
    InlineFunction<void(const float*), 64> apply;
    InlineFunction<void(float*), 64> read;
    TweenCallback onComplete, onUpdate, onStart, onStepComplete;
};

namespace {

Vec3 v3(const float* f) { return {f[0], f[1], f[2]}; }
void put(float* f, Vec3 v) {
    f[0] = v.x;
    f[1] = v.y;
    f[2] = v.z;
}
Quat q4(const float* f) { return {f[0], f[1], f[2], f[3]}; }
void put(float* f, Quat q) {
    f[0] = q.x;
    f[1] = q.y;
    f[2] = q.z;
    f[3] = q.w;
}

// A repeatable pseudo-random direction for shake step `k` of a tween.
Vec3 shakeDir(uint32_t seed, int k) {
    uint32_t h = seed ^ (uint32_t(k) * 0x9E3779B9u);
    auto next = [&h] {
        h ^= h << 13;
        h ^= h >> 17;
        h ^= h << 5;
        // Maps the low 24 bits to -1..1.
        return float(h & 0xFFFFFF) / float(0xFFFFFF) * 2.0f - 1.0f;
    };
    Vec3 d{next(), next(), next()};
    // A vector too short to normalise falls back to up, so the result always has a direction.
    return d.sqrLength() > 1e-6f ? d.normalized() : Vec3::up();
}

} // namespace

// ---------------------------------------------------------------- Tween handle
TweenSystem::Slot& TweenSystem::at(uint32_t i) const { return m_chunks[i / kChunk][i % kChunk]; }

// Gives the slot behind a handle, or null when the handle is stale. Slots at or above m_highWater
// are all free, so the first test both bounds the index and rejects nothing that is live.
TweenSystem::Slot* TweenSystem::slot(const Tween& t) const {
    if (t.m_slot >= m_highWater) return nullptr;
    Slot& s = at(t.m_slot);
    return s.generation == t.m_generation && s.state != Slot::State::Free ? &s : nullptr;
}

bool Tween::alive() const { return m_system && m_system->slot(*this); }
// A tween still waiting in its delay is Active, so it counts as playing.
bool Tween::isPlaying() const {
    auto* s = m_system ? m_system->slot(*this) : nullptr;
    return s && s->state == TweenSystem::Slot::State::Active && !s->paused;
}
bool Tween::isComplete() const {
    auto* s = m_system ? m_system->slot(*this) : nullptr;
    return s && s->state == TweenSystem::Slot::State::Completed;
}
float Tween::elapsed() const {
    auto* s = m_system ? m_system->slot(*this) : nullptr;
    return s ? s->elapsed : 0.0f;
}
float Tween::duration() const {
    auto* s = m_system ? m_system->slot(*this) : nullptr;
    return s ? s->duration : 0.0f;
}
// Reads 0 once the slot has been freed, so the final count can be seen only on a tween kept with
// setAutoKill(false).
int Tween::completedLoops() const {
    auto* s = m_system ? m_system->slot(*this) : nullptr;
    return s ? s->loopsDone : 0;
}

// Runs body with s bound to the live slot, or skips it for a stale handle, and returns the handle
// either way. It contains the return, so it must be the last statement of a method. body is one
// macro argument: a comma outside parentheses would split it, and braces do not protect it.
#define FB_TWEEN_SET(body)                                                                                   \
    if (auto* s = m_system ? m_system->slot(*this) : nullptr) {                                              \
        body;                                                                                                \
    }                                                                                                        \
    return *this

Tween Tween::setEase(Ease e) const { FB_TWEEN_SET(s->ease = e); }
Tween Tween::setDelay(float seconds) const {
    // Once the tween has started, a new delay is only stored and takes effect at the next
    // restart().
    FB_TWEEN_SET(s->delay = std::max(0.0f, seconds); if (!s->started) s->delayLeft = s->delay);
}
Tween Tween::setLoops(int loops, LoopType type) const {
    // Any negative count becomes -1 (endless) and 0 becomes 1, so the loop test in frame() sees
    // either -1 or at least one play.
    FB_TWEEN_SET(s->loops = loops < 0 ? -1 : std::max(1, loops); s->loopType = type);
}
Tween Tween::setIgnoreTimeScale(bool ignore) const { FB_TWEEN_SET(s->ignoreTimeScale = ignore); }
// capture() folds the offset into b, so the flag can change only before that. Value tweens are
// captured at creation and ignore it; call it before from(), which captures at once.
Tween Tween::setRelative(bool relative) const { FB_TWEEN_SET(if (!s->captured) s->relative = relative); }
Tween Tween::setAutoKill(bool autoKill) const { FB_TWEEN_SET(s->autoKill = autoKill); }
Tween Tween::onComplete(TweenCallback fn) const { FB_TWEEN_SET(s->onComplete = std::move(fn)); }
Tween Tween::onUpdate(TweenCallback fn) const { FB_TWEEN_SET(s->onUpdate = std::move(fn)); }
Tween Tween::onStart(TweenCallback fn) const { FB_TWEEN_SET(s->onStart = std::move(fn)); }
Tween Tween::onStepComplete(TweenCallback fn) const { FB_TWEEN_SET(s->onStepComplete = std::move(fn)); }

// Does nothing for kinds whose b is an amount instead of an end value (rotateBy, punch, shake),
// because swapping it with the start would be meaningless. Value tweens are skipped too, since
// they already count as captured and were given both ends.
Tween Tween::from() const {
    using K = TweenSystem::Kind;
    FB_TWEEN_SET(if (!s->captured && !s->fromMode && s->kind != K::RotateBy && s->kind != K::RotateByWorld &&
                     s->kind != K::PunchPosition && s->kind != K::PunchScale && s->kind != K::ShakePosition &&
                     s->kind != K::ShakeScale) {
        s->fromMode = true;
        m_system->capture(*s);
        // capture() put the current value in a and the target in b: swap them.
        for (int i = 0; i < 4; ++i)
            std::swap(s->a[i], s->b[i]);
        m_system->applyAt(*s, 0.0f);
    });
}

void Tween::kill(bool complete) const {
    if (m_system && m_system->slot(*this)) m_system->kill(m_slot, complete);
}
void Tween::pause() const {
    if (auto* s = m_system ? m_system->slot(*this) : nullptr) s->paused = true;
}
// Only lifts a pause; a completed tween needs restart() to run again.
void Tween::play() const {
    if (auto* s = m_system ? m_system->slot(*this) : nullptr) s->paused = false;
}
void Tween::togglePause() const {
    if (auto* s = m_system ? m_system->slot(*this) : nullptr) s->paused = !s->paused;
}
// Works on running and on completed, kept tweens. The captured ends stay as they are and are not
// read again from the target, and the start value is written at once, before the delay runs.
void Tween::restart() const {
    auto* s = m_system ? m_system->slot(*this) : nullptr;
    if (!s) return;
    s->state = TweenSystem::Slot::State::Active;
    s->paused = false;
    s->loopsDone = 0;
    s->elapsed = 0;
    s->delayLeft = s->delay;
    s->started = false;
    s->skipTick = m_system->m_ticking;
    if (s->captured && !m_system->ownerGone(*s)) m_system->applyAt(*s, 0.0f);
}

// ---------------------------------------------------------------- system
TweenSystem::TweenSystem(Engine& engine) : m_engine(engine) { grow(); }
// Defaulted here and not in the header, because destroying the chunks needs the full definition of
// Slot.
TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::of(Engine& engine) { return engine.systemOrAdd<TweenSystem>(); }

// Adds one chunk. The vector holds pointers to the chunks, so growing it leaves every Slot where
// it is, and a Slot& held in frame() survives a callback that creates tweens.
void TweenSystem::grow() {
    const uint32_t base = uint32_t(m_chunks.size() * kChunk);
    m_chunks.push_back(std::make_unique<Slot[]>(kChunk));
    // Room for every index in the pool, so the push_back in release() never allocates.
    m_free.reserve(m_chunks.size() * kChunk);
    // Free list is used from the back: keep low indices on top.
    for (int i = kChunk - 1; i >= 0; --i)
        m_free.push_back(base + uint32_t(i));
}

// Takes a free slot and fills it from the Spec. The start value is not read from the target yet,
// which leaves time for the builder calls that follow.
Tween TweenSystem::create(Spec&& spec) {
    if (m_free.empty()) grow();
    const uint32_t index = m_free.back();
    m_free.pop_back();
    if (index >= m_highWater) m_highWater = index + 1;
    Slot& s = at(index);
    const uint32_t gen = s.generation;
    // Clears whatever the previous tween left behind. The generation is carried across the reset,
    // or handles to earlier tweens in this slot could match again.
    s = Slot{};
    s.generation = gen;
    s.state = Slot::State::Active;
    s.kind = spec.kind;
    s.axis = int8_t(spec.axis);
    s.width = int8_t(spec.width);
    s.duration = std::max(0.0f, spec.duration);
    std::memcpy(s.b, spec.end, sizeof s.b);
    std::memcpy(s.param, spec.param, sizeof s.param);
    s.transform = spec.transform;
    s.apply = std::move(spec.apply);
    s.read = std::move(spec.read);
    if (spec.owner.object) {
        s.owner = spec.owner.object->sharedSelf();
        s.hasOwner = true;
    }
    if (spec.owner.component) {
        s.ownerComponent = spec.owner.component->sharedSelf();
        s.hasComponentOwner = true;
    }
    // These kinds have nothing to read from a target, so a is final now and capture() will return
    // early.
    if (s.kind == Kind::Value || s.kind == Kind::Call) {
        std::memcpy(s.a, spec.start, sizeof s.a);
        s.captured = true;
    }
    if (s.kind == Kind::ShakePosition || s.kind == Kind::ShakeScale)
        s.param[2] = float(m_engine.random().next() >> 8);
    s.skipTick = m_ticking;
    ++m_live;
    return Tween(this, index, gen);
}

// True when a recorded owner has expired or is marked destroyed. A component owner also records
// its object, so the loss of either one ends the tween; with no owner recorded the answer is
// always false.
bool TweenSystem::ownerGone(const Slot& s) const {
    if (s.hasOwner) {
        auto o = s.owner.lock();
        if (!o || o->destroyed()) return true;
    }
    if (s.hasComponentOwner) {
        auto c = s.ownerComponent.lock();
        if (!c || c->destroyed()) return true;
    }
    return false;
}

// Fixes the two ends of the tween, once. It runs from frame() when the delay is over, or earlier
// from from() and kill(true). For rotateBy, punch and shake only a is filled, and b stays the
// amount to add.
void TweenSystem::capture(Slot& s) {
    if (s.captured) return;
    s.captured = true;
    Transform* t = s.transform;
    float cur[4] = {0, 0, 0, 0};
    switch (s.kind) {
    case Kind::Position:
        put(cur, t->position());
        break;
    case Kind::LocalPosition:
    case Kind::PunchPosition:
    case Kind::ShakePosition:
        put(cur, t->localPosition());
        break;
    case Kind::Scale:
    case Kind::PunchScale:
    case Kind::ShakeScale:
        put(cur, t->localScale());
        break;
    case Kind::Rotation:
    case Kind::RotateByWorld:
        put(cur, t->rotation());
        break;
    case Kind::LocalRotation:
    case Kind::RotateBy:
        put(cur, t->localRotation());
        break;
    case Kind::Color:
    case Kind::Fade:
        if (s.read) s.read(cur);
        break;
    case Kind::Value:
    case Kind::Call:
        return;
    }
    if (s.axis >= 0 && (s.kind == Kind::Position || s.kind == Kind::LocalPosition || s.kind == Kind::Scale)) {
        // One axis: a and b hold the whole vector; only b[axis] is the target.
        const float target = s.b[0];
        std::memcpy(s.a, cur, sizeof cur);
        std::memcpy(s.b, cur, sizeof cur);
        s.b[s.axis] = s.relative ? cur[s.axis] + target : target;
        return;
    }
    std::memcpy(s.a, cur, sizeof cur);
    if (s.kind == Kind::Fade) {
        // Only alpha moves; b[3] is the target alpha.
        if (s.relative) s.b[3] += cur[3];
        return;
    }
    // Rotation kinds are absent, so setRelative() does not affect them. For the vector kinds
    // cur[3] is 0, so the fourth float is unchanged.
    if (s.relative && (s.kind == Kind::Position || s.kind == Kind::LocalPosition || s.kind == Kind::Scale ||
                       s.kind == Kind::Color))
        for (int i = 0; i < 4; ++i)
            s.b[i] += cur[i];
}

// Writes the value for progress raw (0..1, before easing) to the target. It needs a captured slot
// and, for the transform kinds, a living owner.
void TweenSystem::applyAt(Slot& s, float raw) {
    const float e = ease(s.ease, raw);
    Transform* t = s.transform;
    // Always blends four floats; those a narrower value does not use are 0 at both ends.
    auto lerp4 = [&](float* out) {
        for (int i = 0; i < 4; ++i)
            out[i] = s.a[i] + (s.b[i] - s.a[i]) * e;
    };
    float v[4];
    switch (s.kind) {
    case Kind::Position:
    case Kind::LocalPosition:
    case Kind::Scale: {
        lerp4(v);
        Vec3 cur = s.kind == Kind::Position        ? t->position()
                   : s.kind == Kind::LocalPosition ? t->localPosition()
                                                   : t->localScale();
        Vec3 next = v3(v);
        if (s.axis >= 0) {
            // Leave the other axes to whoever else moves them.
            Vec3 only = cur;
            only[s.axis] = next[s.axis];
            next = only;
        }
        if (s.kind == Kind::Position)
            t->setPosition(next);
        else if (s.kind == Kind::LocalPosition)
            t->setLocalPosition(next);
        else
            t->setLocalScale(next);
        break;
    }
    case Kind::Rotation:
        t->setRotation(Quat::slerp(q4(s.a), q4(s.b), e));
        break;
    case Kind::LocalRotation:
        t->setLocalRotation(Quat::slerp(q4(s.a), q4(s.b), e));
        break;
    // The angles are scaled before the quaternion is built, which keeps whole turns: a delta of
    // 720 degrees at e = 0.25 gives 180, whereas a slerp to the end rotation would see no turn at
    // all. Multiplying on the right turns about the object's own axes, on the left (next case)
    // about the world's.
    case Kind::RotateBy:
        t->setLocalRotation(q4(s.a) * Quat::euler(v3(s.b) * e));
        break;
    case Kind::RotateByWorld:
        t->setRotation(Quat::euler(v3(s.b) * e) * q4(s.a));
        break;
    case Kind::PunchPosition:
    case Kind::PunchScale: {
        // Decaying swing; ease is not used (the shape is the punch).
        const float vibrato = std::max(1.0f, s.param[0]);
        // A sine with vibrato half-waves under a linear fade. With vibrato 10, raw 0.05 gives 0.95
        // and raw 0.15 gives -0.85, which an elasticity of 0.5 turns into -0.425. The fade is 0 at
        // raw 1, so the target ends on its start value.
        float w = std::sin(raw * kPi * vibrato) * (1.0f - raw);
        if (w < 0) w *= s.param[1];
        const Vec3 p = v3(s.a) + v3(s.b) * w;
        if (s.kind == Kind::PunchPosition)
            t->setLocalPosition(p);
        else
            t->setLocalScale(p);
        break;
    }
    case Kind::ShakePosition:
    case Kind::ShakeScale: {
        const float vibrato = std::max(1.0f, s.param[0]);
        // Progress is cut into vibrato steps, and the offset blends from one step's direction to
        // the next. With vibrato 10, raw 0.25 gives x = 2.5: halfway between directions 2 and 3,
        // at 0.75 of the strength.
        const float x = raw * vibrato;
        const int k = int(x);
        const uint32_t seed = uint32_t(s.param[2]);
        const Vec3 d = Vec3::lerpUnclamped(shakeDir(seed, k), shakeDir(seed, k + 1), x - float(k));
        const Vec3 p = raw >= 1.0f ? v3(s.a) : v3(s.a) + d * (s.param[1] * (1.0f - raw));
        if (s.kind == Kind::ShakePosition)
            t->setLocalPosition(p);
        else
            t->setLocalScale(p);
        break;
    }
    case Kind::Color:
    case Kind::Value:
        lerp4(v);
        if (s.apply) s.apply(v);
        break;
    case Kind::Fade:
        if (s.read && s.apply) {
            // Only the alpha is replaced in a freshly read colour, so changes made elsewhere to
            // red, green and blue during the fade survive.
            s.read(v);
            v[3] = s.a[3] + (s.b[3] - s.a[3]) * e;
            s.apply(v);
        }
        break;
    case Kind::Call:
        break;
    }
}

bool TweenSystem::invoke(uint32_t index, uint32_t gen, const TweenCallback& fn, const char* what) {
    if (fn) callHook(m_engine, nullptr, what, fn);
    const Slot& s = at(index);
    // The callback may have killed its own tween, and a new one may already sit in the same slot;
    // the generation tells them apart.
    return s.generation == gen && s.state != Slot::State::Free;
}

// Frees a slot that is in use. Callers must make sure it is not free already, since a second
// release would put the index on the free list twice.
void TweenSystem::release(uint32_t index) {
    Slot& s = at(index);
    if (s.state != Slot::State::Free) --m_live;
    s.state = Slot::State::Free;
    // Skips 0 on wrap-around, because 0 is the generation of a default-constructed handle.
    if (++s.generation == 0) s.generation = 1;
    // Drops the callbacks now, so whatever they captured is not held until the slot is used again.
    s.apply = nullptr;
    s.read = nullptr;
    s.onComplete = nullptr;
    s.onUpdate = nullptr;
    s.onStart = nullptr;
    s.onStepComplete = nullptr;
    s.owner.reset();
    s.ownerComponent.reset();
    s.transform = nullptr;
    m_free.push_back(index);
    // Pulls the mark down past trailing free slots, which keeps the walk in frame() short.
    while (m_highWater > 0 && at(m_highWater - 1).state == Slot::State::Free)
        --m_highWater;
}

void TweenSystem::finish(uint32_t index, bool callComplete) {
    Slot& s = at(index);
    const uint32_t gen = s.generation;
    if (s.autoKill) {
        // Free the slot first so the callback sees a dead handle and may start new tweens.
        TweenCallback done = std::move(s.onComplete);
        // The callback has to be moved out before this call, which empties s.onComplete.
        release(index);
        if (callComplete && done) callHook(m_engine, nullptr, "tween onComplete", done);
        return;
    }
    s.state = Slot::State::Completed; // kept (and still counted live) until killed
    if (callComplete) invoke(index, gen, s.onComplete, "tween onComplete");
}

// Without complete, or when the owner is gone or onComplete has already had its turn, the slot is
// just freed. Otherwise the tween jumps to its end, and of the four callbacks only onComplete
// runs. The caller must pass a slot in use.
void TweenSystem::kill(uint32_t index, bool complete) {
    Slot& s = at(index);
    if (!complete || ownerGone(s) || s.state == Slot::State::Completed) {
        release(index);
        return;
    }
    // The tween may still be in its delay, with its start value not yet read.
    capture(s);
    s.loopsDone = s.loops < 0 ? s.loopsDone : s.loops - 1;
    s.elapsed = s.duration;
    float raw = 1.0f;
    // The index of the last play decides where a yoyo rests: with 2 loops it is 1, so the tween
    // ends at its start, and with 3 loops it is 2, so it ends at its target. An endless yoyo ends
    // the play it is in.
    if (s.loopType == LoopType::Yoyo && (s.loopsDone % 2) == 1) raw = 0.0f;
    applyAt(s, raw);
    s.loopsDone = s.loops < 0 ? s.loopsDone + 1 : s.loops;
    // An explicit kill frees the slot even if setAutoKill(false) asked to keep it.
    s.autoKill = true;
    finish(index, true);
}

// Also counts and frees completed tweens that were kept. The transform test catches tweens that
// move the object on behalf of another owner.
int TweenSystem::killOwnedBy(const SceneObject& owner, bool complete) {
    int n = 0;
    for (uint32_t i = 0; i < m_highWater; ++i) {
        Slot& s = at(i);
        if (s.state == Slot::State::Free) continue;
        const bool mine = (s.hasOwner && s.owner.lock().get() == &owner) ||
                          (s.transform && &s.transform->object() == &owner);
        if (!mine) continue;
        kill(i, complete);
        ++n;
    }
    return n;
}

void TweenSystem::killAll(bool complete) {
    for (uint32_t i = 0; i < m_highWater; ++i)
        if (at(i).state != Slot::State::Free) kill(i, complete);
}

void TweenSystem::frame() {
    const float scaled = m_engine.time().deltaTime();
    const float unscaled = m_engine.time().unscaledDeltaTime();
    m_ticking = true;
    // m_highWater is read again on each step, because callbacks can raise or lower it.
    for (uint32_t i = 0; i < m_highWater; ++i) {
        Slot& s = at(i);
        if (s.state != Slot::State::Active || s.paused) continue;
        if (s.skipTick) {
            s.skipTick = false;
            continue;
        }
        // Must come before capture() and applyAt(), which go through the raw transform pointer.
        if (ownerGone(s)) {
            release(i);
            continue;
        }
        const uint32_t gen = s.generation;
        float dt = s.ignoreTimeScale ? unscaled : scaled;
        if (s.delayLeft > 0) {
            s.delayLeft -= dt;
            if (s.delayLeft > 0) continue;
            // Time beyond the delay goes into the first play: 0.1 s left and a 0.16 s frame leave
            // dt = 0.06.
            dt = -s.delayLeft;
            s.delayLeft = 0;
        }
        // Comes before onStart, so the start value is the one from before that callback ran.
        capture(s);
        if (!s.started) {
            s.started = true;
            if (!invoke(i, gen, s.onStart, "tween onStart")) continue;
        }
        s.elapsed += dt;
        // A zero duration ends in its first step whatever the loop count, which also keeps the
        // loop below from spinning forever.
        bool done = s.duration <= 0;
        // One long frame can cross several loop ends. With duration 0.5, 3 loops and elapsed 1.2,
        // two passes leave loopsDone = 2 and elapsed = 0.2, so raw is 0.4 of the third play. On
        // the last play elapsed is set to the duration, so raw is exactly 1.
        while (!done && s.elapsed >= s.duration) {
            if (s.loops >= 0 && s.loopsDone + 1 >= s.loops) {
                s.elapsed = s.duration;
                done = true;
                break;
            }
            s.elapsed -= s.duration;
            ++s.loopsDone;
            // Shifts both ends by their distance: a plain value going from 0 to 2 next goes from 2
            // to 4.
            if (s.loopType == LoopType::Incremental)
                for (int k = 0; k < 4; ++k) {
                    const float d = s.b[k] - s.a[k];
                    s.a[k] += d;
                    s.b[k] += d;
                }
            if (!invoke(i, gen, s.onStepComplete, "tween onStepComplete")) break;
        }
        // The break above leaves only the inner loop, so a tween killed in onStepComplete has to
        // be caught here before its value is applied.
        if (s.generation != gen || s.state != Slot::State::Active) continue;
        float raw = s.duration > 0 ? s.elapsed / s.duration : 1.0f;
        // Odd plays run backwards. loopsDone is still the index of the current play here, because
        // the last play is counted only after its value has been applied.
        if (s.loopType == LoopType::Yoyo && (s.loopsDone % 2) == 1) raw = 1.0f - raw;
        applyAt(s, raw);
        if (!invoke(i, gen, s.onUpdate, "tween onUpdate")) continue;
        if (done) {
            ++s.loopsDone;
            if (s.onStepComplete && !invoke(i, gen, s.onStepComplete, "tween onStepComplete")) continue;
            finish(i, true);
        }
    }
    m_ticking = false;
}

// ---------------------------------------------------------------- tween:: makers
namespace tween {

namespace {

Tween make(Transform& t, TweenSystem::Kind kind, Vec3 to, float duration, int axis = -1) {
    TweenSystem::Spec spec(kind, t.object());
    spec.transform = &t;
    spec.axis = axis;
    put(spec.end, to);
    spec.duration = duration;
    return TweenSystem::of(t.object().engine()).create(std::move(spec));
}

// Normalised because slerp expects unit quaternions.
Tween makeQuat(Transform& t, TweenSystem::Kind kind, Quat to, float duration) {
    TweenSystem::Spec spec(kind, t.object());
    spec.transform = &t;
    put(spec.end, to.normalized());
    spec.duration = duration;
    return TweenSystem::of(t.object().engine()).create(std::move(spec));
}

// p0 is the vibrato and p1 the elasticity (punch) or the strength (shake). Both shapes are
// computed from uneased progress, so a later setEase() does not change them.
Tween makeSpring(Transform& t, TweenSystem::Kind kind, Vec3 amount, float duration, float p0, float p1) {
    TweenSystem::Spec spec(kind, t.object());
    spec.transform = &t;
    put(spec.end, amount);
    spec.duration = duration;
    spec.param[0] = p0;
    spec.param[1] = p1;
    Tween tw = TweenSystem::of(t.object().engine()).create(std::move(spec));
    return tw.setEase(Ease::Linear);
}

void putColor(float* f, Color c) {
    f[0] = c.r;
    f[1] = c.g;
    f[2] = c.b;
    f[3] = c.a;
}
Color getColor(const float* f) { return {f[0], f[1], f[2], f[3]}; }

// from and to must hold width floats, at most 4, the size of the Spec arrays. They are copied
// here, so the callers can pass pointers to locals.
Tween makeValue(TweenOwner owner, const float* from, const float* to, int width, float duration,
                InlineFunction<void(const float*), 64> apply) {
    TweenSystem::Spec spec(TweenSystem::Kind::Value, owner);
    spec.width = width;
    std::memcpy(spec.start, from, sizeof(float) * size_t(width));
    std::memcpy(spec.end, to, sizeof(float) * size_t(width));
    spec.duration = duration;
    spec.apply = std::move(apply);
    return TweenSystem::of(*owner.engine).create(std::move(spec));
}

} // namespace

using K = TweenSystem::Kind;

Tween move(Transform& t, Vec3 to, float d) { return make(t, K::Position, to, d); }
Tween moveX(Transform& t, float to, float d) { return make(t, K::Position, {to, 0, 0}, d, 0); }
Tween moveY(Transform& t, float to, float d) { return make(t, K::Position, {to, 0, 0}, d, 1); }
Tween moveZ(Transform& t, float to, float d) { return make(t, K::Position, {to, 0, 0}, d, 2); }
Tween moveLocal(Transform& t, Vec3 to, float d) { return make(t, K::LocalPosition, to, d); }
Tween moveLocalX(Transform& t, float to, float d) { return make(t, K::LocalPosition, {to, 0, 0}, d, 0); }
Tween moveLocalY(Transform& t, float to, float d) { return make(t, K::LocalPosition, {to, 0, 0}, d, 1); }
Tween moveLocalZ(Transform& t, float to, float d) { return make(t, K::LocalPosition, {to, 0, 0}, d, 2); }
Tween rotate(Transform& t, Vec3 e, float d) { return makeQuat(t, K::Rotation, Quat::euler(e), d); }
Tween rotate(Transform& t, Quat q, float d) { return makeQuat(t, K::Rotation, q, d); }
Tween rotateLocal(Transform& t, Vec3 e, float d) { return makeQuat(t, K::LocalRotation, Quat::euler(e), d); }
Tween rotateLocal(Transform& t, Quat q, float d) { return makeQuat(t, K::LocalRotation, q, d); }
// Passes the Euler delta on as it is; turning it into a quaternion here would lose whole turns.
Tween rotateBy(Transform& t, Vec3 delta, float d, Space space) {
    return make(t, space == Space::Self ? K::RotateBy : K::RotateByWorld, delta, d);
}
Tween scale(Transform& t, Vec3 to, float d) { return make(t, K::Scale, to, d); }
Tween scale(Transform& t, float to, float d) { return make(t, K::Scale, {to, to, to}, d); }
Tween scaleX(Transform& t, float to, float d) { return make(t, K::Scale, {to, 0, 0}, d, 0); }
Tween scaleY(Transform& t, float to, float d) { return make(t, K::Scale, {to, 0, 0}, d, 1); }
Tween scaleZ(Transform& t, float to, float d) { return make(t, K::Scale, {to, 0, 0}, d, 2); }

Tween punchPosition(Transform& t, Vec3 punch, float d, int vibrato, float elasticity) {
    return makeSpring(t, K::PunchPosition, punch, d, float(vibrato), clamp01(elasticity));
}
Tween punchScale(Transform& t, Vec3 punch, float d, int vibrato, float elasticity) {
    return makeSpring(t, K::PunchScale, punch, d, float(vibrato), clamp01(elasticity));
}
Tween shakePosition(Transform& t, float d, float strength, int vibrato) {
    return makeSpring(t, K::ShakePosition, {}, d, float(vibrato), strength);
}
Tween shakeScale(Transform& t, float d, float strength, int vibrato) {
    return makeSpring(t, K::ShakeScale, {}, d, float(vibrato), strength);
}

Tween color(TweenOwner owner, InlineFunction<Color()> get, InlineFunction<void(Color)> set, Color to,
            float d) {
    TweenSystem::Spec spec(K::Color, owner);
    putColor(spec.end, to);
    spec.duration = d;
    spec.read = [get = std::move(get)](float* f) { putColor(f, get()); };
    spec.apply = [set = std::move(set)](const float* f) { set(getColor(f)); };
    return TweenSystem::of(*owner.engine).create(std::move(spec));
}

// Only the target alpha is set; the other end values stay 0 and are never applied.
Tween fade(TweenOwner owner, InlineFunction<Color()> get, InlineFunction<void(Color)> set, float alpha,
           float d) {
    TweenSystem::Spec spec(K::Fade, owner);
    spec.end[3] = alpha;
    spec.duration = d;
    spec.read = [get = std::move(get)](float* f) { putColor(f, get()); };
    spec.apply = [set = std::move(set)](const float* f) { set(getColor(f)); };
    return TweenSystem::of(*owner.engine).create(std::move(spec));
}

// target is captured by reference and must outlive the tween. Only owner is watched, so it should
// be something that does not outlive the target.
Tween color(TweenOwner owner, ColorTarget& target, Color to, float d) {
    return color(
        owner, [&target] { return target.tweenColor(); }, [&target](Color c) { target.setTweenColor(c); }, to,
        d);
}
Tween fade(TweenOwner owner, ColorTarget& target, float alpha, float d) {
    return fade(
        owner, [&target] { return target.tweenColor(); }, [&target](Color c) { target.setTweenColor(c); },
        alpha, d);
}

Tween value(TweenOwner owner, float from, float to, float d, InlineFunction<void(float)> update) {
    return makeValue(owner, &from, &to, 1, d, [u = std::move(update)](const float* f) { u(f[0]); });
}
Tween value(TweenOwner owner, Vec2 from, Vec2 to, float d, InlineFunction<void(Vec2)> update) {
    const float a[2] = {from.x, from.y}, b[2] = {to.x, to.y};
    return makeValue(owner, a, b, 2, d, [u = std::move(update)](const float* f) { u({f[0], f[1]}); });
}
Tween value(TweenOwner owner, Vec3 from, Vec3 to, float d, InlineFunction<void(Vec3)> update) {
    float a[3], b[3];
    put(a, from);
    put(b, to);
    return makeValue(owner, a, b, 3, d, [u = std::move(update)](const float* f) { u(v3(f)); });
}
Tween value(TweenOwner owner, Color from, Color to, float d, InlineFunction<void(Color)> update) {
    float a[4], b[4];
    putColor(a, from);
    putColor(b, to);
    return makeValue(owner, a, b, 4, d, [u = std::move(update)](const float* f) { u(getColor(f)); });
}

// With zero duration the tween completes in the frame its delay runs out. Even with a delay of 0,
// fn runs from frame() and not inside this call. Killing the handle cancels the call, while
// kill(true) makes it at once.
Tween delayedCall(TweenOwner owner, float delay, TweenCallback fn) {
    TweenSystem::Spec spec(K::Call, owner);
    Tween t = TweenSystem::of(*owner.engine).create(std::move(spec));
    return t.setDelay(delay).onComplete(std::move(fn));
}

} // namespace tween

} // namespace fb
