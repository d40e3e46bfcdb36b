/*
 * Keeps a list of named clip states, each with its own time, speed and binding to the scene
 * objects, and moves the playing ones forward in update. m_current indexes that list; play and
 * setTime set it and sample reads it. m_serial counts calls that start or stop clips, so update
 * can tell that an event handler changed something and leave the frame at once. Enabling registers
 * the component with AnimatorSystem, and disabling removes it and rewinds the clips.
 */
#include "engine/anim/animation.h"

#include "engine/anim/animator.h"

namespace fb {

void Animation::addClip(AnimationClipPtr c, std::string name) {
    if (!c) return;
    if (name.empty()) name = c->name;
    for (auto& s : m_states)
        if (s.name == name) {
            s.clip = std::move(c);
            // The old binding belongs to the replaced clip, so it is dropped. Time, speed and the
            // playing flag of the state carry over.
            s.playback = {};
            return;
        }
    ClipState s;
    s.name = std::move(name);
    s.clip = std::move(c);
    // Growing the vector can move the states, so a ClipState pointer from find must not be held
    // across addClip.
    m_states.push_back(std::move(s));
}

const Animation::ClipState* Animation::find(std::string_view name) const {
    for (auto& s : m_states)
        if (s.name == name) return &s;
    return nullptr;
}

// Lookup for callers that change a state: a miss is logged with `op` as the action, while the
// const overload stays silent.
Animation::ClipState* Animation::find(std::string_view name, const char* op) {
    for (auto& s : m_states)
        if (s.name == name) return &s;
    log().error("Animation on '", object().name(), "': ", op, " of unknown clip '", name, "'");
    return nullptr;
}

AnimationClipPtr Animation::getClip(std::string_view name) const {
    const ClipState* s = find(name);
    return s ? s->clip : nullptr;
}

void Animation::ensureBound(ClipState& s) {
    if (!s.playback.bound() || s.playback.clip() != s.clip) s.playback.bind(s.clip, object());
}

bool Animation::play(std::string_view name) {
    if (name.empty()) {
        if (!clip) {
            log().error("Animation on '", object().name(), "': play() without a default clip");
            return false;
        }
        // A state already listed under this name is used as it is, even if it holds another clip.
        if (!find(clip->name)) addClip(clip);
        name = clip->name;
    }
    ClipState* s = find(name, "play");
    if (!s) return false;
    for (auto& o : m_states)
        if (&o != s) o.playing = false;
    // Set before the early return, so sample() follows this clip even if it was already playing.
    m_current = int(s - m_states.data());
    if (s->playing) return true;
    ensureBound(*s);
    s->playing = true;
    s->fresh = true; // events at the current time are still due
    ++m_serial;
    return true;
}

void Animation::stop() {
    ++m_serial;
    for (auto& s : m_states) {
        s.playing = false;
        s.time = 0;
    }
}

void Animation::stop(std::string_view name) {
    if (ClipState* s = find(name, "stop")) {
        ++m_serial;
        s->playing = false;
        s->time = 0;
    }
}

bool Animation::isPlaying() const {
    for (auto& s : m_states)
        if (s.playing) return true;
    return false;
}

bool Animation::isPlaying(std::string_view name) const {
    const ClipState* s = find(name);
    return s && s->playing;
}

void Animation::setTime(std::string_view name, float seconds) {
    if (ClipState* s = find(name, "setTime")) {
        s->time = seconds;
        m_current = int(s - m_states.data());
    }
}

float Animation::time(std::string_view name) const {
    const ClipState* s = find(name);
    return s ? s->time : 0.0f;
}

void Animation::setSpeed(std::string_view name, float speed) {
    if (ClipState* s = find(name, "setSpeed")) s->speed = speed;
}

void Animation::sample() {
    if (m_current < 0 || m_current >= int(m_states.size())) return;
    ClipState& s = m_states[size_t(m_current)];
    ensureBound(s);
    s.playback.sample(s.time);
}

void Animation::update(float dt) {
    for (size_t i = 0; i < m_states.size(); ++i) {
        ClipState& s = m_states[i];
        if (!s.playing || !s.clip) continue;
        // Moves the start of the event interval just below the clip time: starting at 0 gives
        // -0.000001, so an event at exactly 0 falls inside it.
        const float prev = s.fresh ? s.time - 1e-6f : s.time;
        s.fresh = false;
        s.time += dt * s.speed;
        s.playback.sample(s.time);
        // Handlers run inside fireEvents and may call play or stop. After such a change the state
        // in hand may be out of date, so update returns before the end-of-clip check and leaves
        // the remaining states for the next frame.
        const uint32_t serial = m_serial;
        if (!s.playback.fireEvents(*this, prev, s.time, &m_serial)) return;
        if (m_serial != serial) return;
        if (s.clip->wrap == WrapMode::Once && s.time >= s.clip->length()) {
            s.playing = false;
            s.time = 0;
        }
    }
}

void Animation::onEnable() {
    AnimatorSystem::of(engine()).add(this);
    if (playAutomatically && clip) play();
}

void Animation::onDisable() {
    // Asks for an existing system and accepts null, so disabling does not create one, unlike
    // AnimatorSystem::of.
    if (auto* sys = engine().system<AnimatorSystem>()) sys->remove(this);
    stop();
}

} // namespace fb
