/*
 * Builds keyframed clips, evaluates them at a given time, and applies them to a tree of scene
 * objects. The typed builders pack their values into Vec4 keys and pass them through `addTrack`,
 * which sorts them by time; `length`, `evaluate` and `fireEvents` depend on sorted data. A
 * `ClipPlayback` must be bound before use: `bind` resolves one target per track, then `sample`
 * wraps the play time, evaluates each track and writes the result to its target. `fireEvents`
 * works on unwrapped play time, so it can tell one pass of a loop from the next.
 */
#include "engine/anim/clip.h"
#include "engine/core/hook_call.h"

#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>

namespace fb {

// ---------------------------------------------------------------- building
float AnimationClip::length() const {
    // Negative means unset, so an explicit 0 counts as a real length. Otherwise the length is
    // computed on every call: keys ending at 0.25 and an event at 0.4 give 0.4.
    if (m_length >= 0) return m_length;
    float len = 0;
    for (auto& t : m_tracks)
        if (!t.keys.empty()) len = std::max(len, t.keys.back().time);
    if (!m_events.empty()) len = std::max(len, m_events.back().time);
    return len;
}

AnimationClip& AnimationClip::addTrack(Track t) {
    // Stable, so keys sharing a time stay in the order given. Two keys at 1.0 between others make
    // a jump: the value runs up to the first, and from 1.0 on the second applies.
    std::stable_sort(t.keys.begin(), t.keys.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
    m_tracks.push_back(std::move(t));
    return *this;
}

namespace {
std::vector<AnimationClip::Key> toKeys(const std::vector<Vec3Key>& keys) {
    std::vector<AnimationClip::Key> out;
    out.reserve(keys.size());
    for (auto& k : keys)
        out.push_back({k.time, Vec4(k.value, 0)});
    return out;
}
} // namespace

AnimationClip& AnimationClip::position(std::string path, std::vector<Vec3Key> keys, Interpolation i) {
    return addTrack({std::move(path), Property::LocalPosition, i, toKeys(keys), {}, {}});
}
// Angles are plain numbers here, so linear keys of 0 at 0 s and 720 at 1 s give 180 at 0.25 s and
// two full turns in all.
AnimationClip& AnimationClip::rotation(std::string path, std::vector<Vec3Key> keys, Interpolation i) {
    return addTrack({std::move(path), Property::LocalRotation, i, toKeys(keys), {}, {}});
}
AnimationClip& AnimationClip::scale(std::string path, std::vector<Vec3Key> keys, Interpolation i) {
    return addTrack({std::move(path), Property::LocalScale, i, toKeys(keys), {}, {}});
}
// Flags are stored as 1 or 0 in x, which `sample` compares with 0.5.
AnimationClip& AnimationClip::active(std::string path, std::vector<BoolKey> keys) {
    std::vector<Key> k;
    for (auto& b : keys)
        k.push_back({b.time, Vec4(b.value ? 1.0f : 0.0f, 0, 0, 0)});
    return addTrack({std::move(path), Property::Active, Interpolation::Step, std::move(k), {}, {}});
}
AnimationClip& AnimationClip::floatTrack(std::string path, std::vector<FloatKey> keys, FloatSetter set,
                                         Interpolation i) {
    std::vector<Key> k;
    for (auto& f : keys)
        k.push_back({f.time, Vec4(f.value, 0, 0, 0)});
    return addTrack({std::move(path), Property::Float, i, std::move(k), std::move(set), {}});
}
AnimationClip& AnimationClip::colorTrack(std::string path, std::vector<ColorKey> keys, ColorSetter set,
                                         Interpolation i) {
    std::vector<Key> k;
    for (auto& c : keys)
        k.push_back({c.time, Vec4(c.value.r, c.value.g, c.value.b, c.value.a)});
    return addTrack({std::move(path), Property::Color, i, std::move(k), {}, std::move(set)});
}
AnimationClip& AnimationClip::event(float time, AnimationEventFn fn) {
    // Negative times are clamped to 0, so such an event counts as one at the start.
    Event e{std::max(0.0f, time), std::move(fn)};
    // `upper_bound` inserts after events of equal time, so events sharing a time fire in the order
    // added.
    auto at = std::upper_bound(m_events.begin(), m_events.end(), e.time,
                               [](float t, const Event& x) { return t < x.time; });
    m_events.insert(at, std::move(e));
    return *this;
}
AnimationClip& AnimationClip::event(float time, std::function<void()> fn) {
    return event(time, AnimationEventFn([fn = std::move(fn)](SceneObject&) { fn(); }));
}

// ---------------------------------------------------------------- evaluation
float AnimationClip::localTime(float playTime) const {
    const float len = length();
    // Leaves the wrapping below with a positive length only.
    if (len <= 0) return 0;
    switch (wrap) {
    case WrapMode::Once:
        return clamp(playTime, 0.0f, len);
    case WrapMode::Loop:
        return repeat(playTime, len);
    case WrapMode::PingPong:
        return pingPong(playTime, len);
    }
    return playTime;
}

Vec4 AnimationClip::evaluate(const Track& track, float t) {
    const auto& k = track.keys;
    if (k.empty()) return {};
    if (k.size() == 1 || t <= k.front().time) return k.front().value;
    if (t >= k.back().time) return k.back().value;
    size_t i = 0;
    // Finds the last key at or before `t`, stopping early enough that `k[i + 1]` exists. With keys
    // at 0, 1, 1 and 2, `t` = 1 picks the second key at 1.
    while (i + 2 < k.size() && k[i + 1].time <= t)
        ++i;
    const Key& a = k[i];
    const Key& b = k[i + 1];
    const float h = b.time - a.time;
    if (track.interpolation == Interpolation::Step || h <= 0) return a.value;
    const float u = (t - a.time) / h;
    if (track.interpolation == Interpolation::Linear) return a.value + (b.value - a.value) * u;
    // Cubic Hermite with Catmull-Rom slopes; flat at the first and last key.
    Vec4 m0, m1;
    // `h` is positive here and keys are sorted, so neither slope divides by zero even when
    // neighbouring keys share a time.
    if (i > 0) m0 = (b.value - k[i - 1].value) * (1.0f / (b.time - k[i - 1].time));
    if (i + 2 < k.size()) m1 = (k[i + 2].value - a.value) * (1.0f / (k[i + 2].time - a.time));
    const float u2 = u * u, u3 = u2 * u;
    const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    // Slopes are per second while `u` runs from 0 to 1, hence the factor `h`. For keys 0, 1, 2 one
    // second apart, `t` = 0.5 has `m0` = 0 and `m1` = 1, giving 0.5 - 0.125 = 0.375.
    return a.value * h00 + m0 * (h10 * h) + b.value * h01 + m1 * (h11 * h);
}

// ---------------------------------------------------------------- playback
void ClipPlayback::bind(const AnimationClipPtr& clip, SceneObject& root) {
    m_clip = clip;
    m_root = &root;
    m_targets.clear();
    if (!clip) return;
    m_targets.reserve(clip->tracks().size());
    for (auto& t : clip->tracks()) {
        SceneObject* target = t.path.empty() ? &root : root.find(t.path);
        if (!target)
            root.engine().log().warn("Animation clip '", clip->name, "' on '", root.name(),
                                     "': no object at path '", t.path, "'");
        // Added even when null, because `sample` pairs tracks and targets by index.
        m_targets.emplace_back(target);
    }
}

void ClipPlayback::sample(float playTime) const {
    if (!m_clip) return;
    const float t = m_clip->localTime(playTime);
    const auto& tracks = m_clip->tracks();
    // The second bound skips tracks added to the clip after `bind`, which have no target yet.
    for (size_t i = 0; i < tracks.size() && i < m_targets.size(); ++i) {
        SceneObject* o = m_targets[i].get();
        // Tested per track at the moment of writing, since a setter run for an earlier track may
        // have destroyed this target.
        if (!o || o->destroyed()) continue;
        const auto& track = tracks[i];
        const Vec4 v = AnimationClip::evaluate(track, t);
        switch (track.property) {
        case AnimationClip::Property::LocalPosition:
            o->transform().setLocalPosition(v.xyz());
            break;
        case AnimationClip::Property::LocalRotation:
            o->transform().setLocalEulerAngles(v.xyz());
            break;
        case AnimationClip::Property::LocalScale:
            o->transform().setLocalScale(v.xyz());
            break;
        case AnimationClip::Property::Active:
            // Calls `setActive` only on a change, not on every sampled frame.
            if (o->activeSelf() != (v.x > 0.5f)) o->setActive(v.x > 0.5f);
            break;
        case AnimationClip::Property::Float:
            if (track.setFloat) track.setFloat(*o, v.x);
            break;
        case AnimationClip::Property::Color:
            if (track.setColor) track.setColor(*o, Color(v.x, v.y, v.z, v.w));
            break;
        }
    }
}

// Covers times after `from` up to and including `to`. Passing each call's `to` as the next `from`
// therefore fires an event on the boundary once.
bool ClipPlayback::fireEvents(Component& owner, float from, float to, const uint32_t* serial) const {
    if (!m_clip || m_clip->events().empty() || to <= from) return true;
    SceneObject* root = m_root.get();
    if (!root) return true;
    const uint32_t start = serial ? *serial : 0;
    const auto& events = m_clip->events();
    auto fire = [&](const AnimationClip::Event& e) {
        if (e.fn) callHook(owner.engine(), &owner, "animation event", [&] { e.fn(*root); });
        // Compared after each event, so once a callback changes the serial, no later event of this
        // clip fires.
        return !serial || *serial == start;
    };
    const float len = m_clip->length();
    // A clip without length is treated as a single pass, which also keeps the divisions below away
    // from zero. For Once, play time may run past the end, but events beyond a positive length
    // stay silent.
    if (m_clip->wrap == WrapMode::Once || len <= 0) {
        for (auto& e : events)
            if (e.time > from && e.time <= to && (len <= 0 || e.time <= len) && !fire(e)) return false;
        return true;
    }
    // Looping: events repeat every length of play time.
    const int k0 = int(std::floor(std::max(from, 0.0f) / len));
    // Bounds the work when a large step meets a very short clip: one call visits at most 65
    // passes, and events in later ones are dropped.
    const int k1 = std::min(int(std::floor(to / len)), k0 + 64);
    for (int k = k0; k <= k1; ++k)
        for (auto& e : events) {
            // With length 2 and an event at 0.5, moving from 1.9 to 2.6 visits passes 0 and 1. The
            // candidates are 0.5 and 2.5, and only 2.5 fires.
            const float t = float(k) * len + e.time;
            if (t > from && t <= to && !fire(e)) return false;
        }
    return true;
}

} // namespace fb
