/*
 * Runs clip state machines. A controller holds states, parameters and transitions that refer to
 * each other by index, while each Animator keeps its own current state, clip time and parameter
 * values. An update advances the time, poses the objects, fires clip events and then looks for a
 * transition; state changes go through enter, which binds and poses the new clip. AnimatorSystem
 * updates Animators and then Animation players once per frame, and closes the gaps left by removed
 * ones after both passes.
 */
#include "engine/anim/animator.h"
#include "engine/core/hook_call.h"

#include "engine/anim/animation.h"

#include <algorithm>

namespace fb {

// ---------------------------------------------------------------- controller
int AnimatorController::addState(std::string name, AnimationClipPtr clip, float speed) {
    // The index returned is how transitions refer to the state. Names are not checked for
    // duplicates, and a lookup by name finds the first match.
    m_states.push_back({std::move(name), std::move(clip), speed});
    return int(m_states.size()) - 1;
}

void AnimatorController::setDefaultState(std::string_view name) {
    const int i = stateIndex(name);
    // An unknown name leaves the previous default in place.
    if (i < 0)
        Log::current().error("Animator controller: no state named '", name, "'");
    else
        m_default = i;
}

int AnimatorController::stateIndex(std::string_view name) const {
    for (size_t i = 0; i < m_states.size(); ++i)
        if (m_states[i].name == name) return int(i);
    return -1;
}

int AnimatorController::parameterIndex(std::string_view name) const {
    for (size_t i = 0; i < m_parameters.size(); ++i)
        if (m_parameters[i].name == name) return int(i);
    return -1;
}

int AnimatorController::addParameter(std::string name, AnimatorParameterType type, float defaultValue) {
    const int existing = parameterIndex(name);
    // The first declaration wins: a later call with another type or default changes nothing.
    // Conditions rely on this, so whenGreater on a parameter declared as Int leaves it an Int.
    if (existing >= 0) return existing;
    m_parameters.push_back({std::move(name), type, defaultValue});
    return int(m_parameters.size()) - 1;
}

AnimatorController::Transition& AnimatorController::newTransition(int from, int to) {
    Transition t;
    t.from = from;
    t.to = to;
    // The owner is what lets the chained when... calls declare parameters, so the controller has
    // to stay at the same address while conditions are being added.
    t.m_owner = this;
    m_transitions.push_back(std::move(t));
    return m_transitions.back();
}

AnimatorController::Transition& AnimatorController::addTransition(std::string_view from,
                                                                  std::string_view to) {
    const int a = stateIndex(from), b = stateIndex(to);
    if (a < 0 || b < 0) {
        Log::current().error("Animator controller: transition '", from, "' -> '", to,
                             "' names an unknown state");
        // Hands back a scratch transition, so chained calls still work after the error. It is not
        // in m_transitions, so it is not considered at run time. Resetting it drops conditions
        // left by an earlier failed call, though conditions chained onto it still declare their
        // parameters in the controller.
        m_never = Transition{};
        m_never.m_owner = this;
        return m_never;
    }
    return newTransition(a, b);
}

AnimatorController::Transition& AnimatorController::addAnyStateTransition(std::string_view to) {
    const int b = stateIndex(to);
    if (b < 0) {
        Log::current().error("Animator controller: any-state transition to unknown state '", to, "'");
        m_never = Transition{};
        m_never.m_owner = this;
        return m_never;
    }
    // A `from` of -1 stands for any state; checkTransitions looks at these first.
    return newTransition(-1, b);
}

using Transition = AnimatorController::Transition;
using Mode = AnimatorController::Condition::Mode;

// Declares the parameter if it is new and stores its index, so names are not looked up while the
// animator runs. Several conditions on one transition must all hold.
Transition& Transition::add(const std::string& param, AnimatorParameterType type, Mode mode, float v) {
    if (!m_owner) return *this;
    conditions.push_back({m_owner->addParameter(param, type), mode, v});
    return *this;
}
Transition& Transition::whenBool(const std::string& p, bool value) {
    return add(p, AnimatorParameterType::Bool, value ? Mode::If : Mode::IfNot, 0);
}
Transition& Transition::whenTrigger(const std::string& p) {
    return add(p, AnimatorParameterType::Trigger, Mode::If, 0);
}
Transition& Transition::whenGreater(const std::string& p, float v) {
    return add(p, AnimatorParameterType::Float, Mode::Greater, v);
}
Transition& Transition::whenLess(const std::string& p, float v) {
    return add(p, AnimatorParameterType::Float, Mode::Less, v);
}
Transition& Transition::whenEquals(const std::string& p, int v) {
    return add(p, AnimatorParameterType::Int, Mode::Equals, float(v));
}
Transition& Transition::whenNotEquals(const std::string& p, int v) {
    return add(p, AnimatorParameterType::Int, Mode::NotEqual, float(v));
}
// Measured in clip lengths: 0.5 is halfway through the clip of the state being left.
Transition& Transition::atExitTime(float normalized) {
    hasExitTime = true;
    exitTime = normalized;
    return *this;
}
Transition& Transition::allowSelf(bool allow) {
    canTransitionToSelf = allow;
    return *this;
}

// ---------------------------------------------------------------- animator
AnimatorController& Animator::edit() {
    if (!controller) controller = std::make_shared<AnimatorController>();
    return *controller;
}

void Animator::resetParameters() {
    m_values.clear();
    if (!controller) return;
    for (auto& p : controller->parameters())
        m_values.push_back(p.type == AnimatorParameterType::Trigger ? 0 : p.defaultValue);
}

// Finds the storage for a parameter, or logs a warning and returns null. The pointer goes into
// m_values and may dangle once that vector grows, so callers use it at once.
float* Animator::param(std::string_view name, const char* op) {
    const int i = controller ? controller->parameterIndex(name) : -1;
    if (i < 0) {
        log().warn("Animator on '", object().name(), "': ", op, " of unknown parameter '", name, "'");
        return nullptr;
    }
    // Parameters declared after the last reset start at their defaults.
    const auto& params = controller->parameters();
    // With two values and four parameters, this appends the defaults of parameters 2 and 3 and
    // keeps the two values already set.
    while (m_values.size() < params.size())
        m_values.push_back(params[m_values.size()].defaultValue);
    return &m_values[size_t(i)];
}

void Animator::setTrigger(std::string_view n) {
    if (float* v = param(n, "setTrigger")) *v = 1;
}
void Animator::resetTrigger(std::string_view n) {
    if (float* v = param(n, "resetTrigger")) *v = 0;
}
void Animator::setBool(std::string_view n, bool b) {
    if (float* v = param(n, "setBool")) *v = b ? 1.0f : 0.0f;
}
void Animator::setFloat(std::string_view n, float f) {
    if (float* v = param(n, "setFloat")) *v = f;
}
void Animator::setInteger(std::string_view n, int i) {
    // Parameters of every type share one float array, so integers are exact up to 16777216 in
    // size.
    if (float* v = param(n, "setInteger")) *v = float(i);
}
bool Animator::getBool(std::string_view n) const {
    // The cast is needed because param may append default values, even for a read.
    const float* v = const_cast<Animator*>(this)->param(n, "getBool");
    return v && *v != 0;
}
float Animator::getFloat(std::string_view n) const {
    const float* v = const_cast<Animator*>(this)->param(n, "getFloat");
    return v ? *v : 0.0f;
}
int Animator::getInteger(std::string_view n) const {
    const float* v = const_cast<Animator*>(this)->param(n, "getInteger");
    return v ? int(*v) : 0;
}

// Gives an empty view before a state is entered; otherwise it points into the controller's own
// name string and lasts no longer than that.
std::string_view Animator::currentState() const {
    if (!controller || m_state < 0 || m_state >= int(controller->states().size())) return {};
    return controller->states()[size_t(m_state)].name;
}

float Animator::normalizedTime() const {
    if (!controller || m_state < 0) return 0;
    const auto& clip = controller->states()[size_t(m_state)].clip;
    const float len = clip ? clip->length() : 0;
    // Not wrapped: 2.5 seconds into a 1-second clip reads 2.5, so an exit time of 0.9 holds from
    // the first pass onward. A state without a clip, or with an empty one, reads 1, so exit times
    // up to 1 are met at once.
    return len > 0 ? m_time / len : 1.0f;
}

// Callers must have a controller and a valid index, as neither is checked here. The start time is
// a fraction of the clip: 0.5 of a 2-second clip starts at 1 second. The pose is applied right
// away, while m_fresh leaves events at the start time to the next update.
void Animator::enter(int state, float normalizedTime) {
    ++m_serial;
    m_state = state;
    const auto& clip = controller->states()[size_t(state)].clip;
    const float len = clip ? clip->length() : 0;
    m_time = normalizedTime * len;
    m_fresh = true;
    m_playback.bind(clip, object());
    m_playback.sample(m_time);
}

void Animator::play(std::string_view name, float normalizedTime) {
    const int i = controller ? controller->stateIndex(name) : -1;
    if (i < 0) {
        log().error("Animator on '", object().name(), "': no state named '", name, "'");
        return;
    }
    // Covers a call made before any values exist; values already set are kept.
    if (m_values.empty()) resetParameters();
    enter(i, normalizedTime);
}

// All conditions must hold, so a transition without any passes, and its exit time alone then
// decides. A parameter that has no stored value yet is judged by its default.
bool Animator::conditionsHold(const Transition& t) const {
    for (auto& c : t.conditions) {
        if (c.parameter < 0) return false;
        const float v = size_t(c.parameter) < m_values.size()
                            ? m_values[size_t(c.parameter)]
                            : controller->parameters()[size_t(c.parameter)].defaultValue;
        bool ok = false;
        switch (c.mode) {
        case Mode::If:
            ok = v != 0;
            break;
        case Mode::IfNot:
            ok = v == 0;
            break;
        case Mode::Greater:
            ok = v > c.threshold;
            break;
        case Mode::Less:
            ok = v < c.threshold;
            break;
        case Mode::Equals:
            // Both sides are cut to whole numbers first, so a stored 2.9 equals 2.
            ok = int(v) == int(c.threshold);
            break;
        case Mode::NotEqual:
            ok = int(v) != int(c.threshold);
            break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::checkTransitions() {
    const auto& all = controller->transitions();
    // Pass 0 tries any-state transitions and pass 1 those leaving the current state. Within a pass
    // the order in which they were added decides, and the first match ends the search, so one call
    // changes state at most once.
    for (int pass = 0; pass < 2; ++pass)
        for (auto& t : all) {
            if (pass == 0 ? t.from != -1 : t.from != m_state) continue;
            if (t.to < 0 || t.to >= int(controller->states().size())) continue;
            // Without this check, a bool that stays true would re-enter the same state on every
            // update and hold it at its start. It concerns any-state transitions; a transition
            // declared from a state to itself is not held back.
            if (t.from == -1 && t.to == m_state && !t.canTransitionToSelf) continue;
            if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
            if (!conditionsHold(t)) continue;
            // Clears the triggers named by the transition being taken. A trigger that no taken
            // transition uses stays set for later updates.
            for (auto& c : t.conditions)
                if (c.parameter >= 0 && size_t(c.parameter) < m_values.size() &&
                    controller->parameters()[size_t(c.parameter)].type == AnimatorParameterType::Trigger)
                    m_values[size_t(c.parameter)] = 0;
            enter(t.to, 0);
            return true;
        }
    return false;
}

void Animator::update(float dt) {
    if (!controller || controller->states().empty()) return;
    if (m_state < 0) {
        // A controller set after enabling: start now, keeping values already set.
        const auto& params = controller->parameters();
        while (m_values.size() < params.size())
            m_values.push_back(params[m_values.size()].defaultValue);
        enter(controller->defaultState(), 0);
    }
    const auto& st = controller->states()[size_t(m_state)];
    // On the first update after entering a state, the interval starts just before the clip time,
    // so an event at exactly that time is included: 0 becomes -0.000001.
    const float prev = m_fresh ? m_time - 1e-6f : m_time;
    // Both speeds multiply: dt 0.02 with animator speed 2 and state speed 0.5 advances the clip by
    // 0.02.
    m_time += dt * speed * st.speed;
    m_fresh = false;
    m_playback.sample(m_time);
    // A false result ends the update before transitions are checked. `st` is not used after this
    // call, since a handler may have changed the controller.
    if (!m_playback.fireEvents(*this, prev, m_time, &m_serial)) return;
    checkTransitions();
}

void Animator::onEnable() {
    AnimatorSystem::of(engine()).add(this);
    resetParameters();
    // Each enable starts over: parameter values are reset, and a state chosen before enabling
    // gives way to the default one.
    m_state = -1;
    if (controller && !controller->states().empty()) enter(controller->defaultState(), 0);
}

void Animator::onDisable() {
    if (auto* sys = engine().system<AnimatorSystem>()) sys->remove(this);
    // Raised here as well as in enter, because enter is skipped for a destroyed object or an empty
    // controller, and a fireEvents call still running holds the address of this counter.
    ++m_serial;
    if (controller && !controller->states().empty() && !object().destroyed() && !destroyed())
        enter(controller->defaultState(), 0);
}

// ---------------------------------------------------------------- system
AnimatorSystem& AnimatorSystem::of(Engine& engine) { return engine.systemOrAdd<AnimatorSystem>(); }

void AnimatorSystem::add(Animator* a) {
    // A slot of 0 or more means already registered, so adding twice is harmless. The slot is the
    // index in the list, which lets remove work without a search.
    if (a->m_systemSlot >= 0) return;
    a->m_systemSlot = int(m_animators.size());
    m_animators.push_back(a);
}
void AnimatorSystem::remove(Animator* a) {
    if (a->m_systemSlot < 0) return;
    // Clears the entry instead of erasing it: erasing would shift later entries, making their
    // slots wrong and upsetting a pass in progress.
    m_animators[size_t(a->m_systemSlot)] = nullptr;
    a->m_systemSlot = -1;
    m_holes = true;
}
void AnimatorSystem::add(Animation* a) {
    if (a->m_systemSlot >= 0) return;
    a->m_systemSlot = int(m_players.size());
    m_players.push_back(a);
}
void AnimatorSystem::remove(Animation* a) {
    if (a->m_systemSlot < 0) return;
    m_players[size_t(a->m_systemSlot)] = nullptr;
    a->m_systemSlot = -1;
    m_holes = true;
}

int AnimatorSystem::animatorCount() const {
    return int(
        std::count_if(m_animators.begin(), m_animators.end(), [](Animator* a) { return a != nullptr; }));
}

void AnimatorSystem::frame() {
    const float scaled = m_engine.time().deltaTime();
    const float unscaled = m_engine.time().unscaledDeltaTime();
    // Animators enabled during this pass start moving next frame.
    const size_t na = m_animators.size(), np = m_players.size();
    // Indexing reads the vector afresh each time, so a hook that adds an animator may make it grow
    // mid-pass. Entries removed by an earlier hook read as null and are skipped.
    for (size_t i = 0; i < na; ++i) {
        Animator* a = m_animators[i];
        if (!a) continue;
        const float dt = a->unscaledTime ? unscaled : scaled;
        callHook(m_engine, a, "Animator update", [a, dt] { a->update(dt); });
    }
    // Players run after the animators, so where both pose the same property the player's value
    // stands. `np` was taken before the first loop, so a player enabled by an animator's event
    // also waits a frame.
    for (size_t i = 0; i < np; ++i) {
        Animation* p = m_players[i];
        if (!p) continue;
        const float dt = p->unscaledTime ? unscaled : scaled;
        callHook(m_engine, p, "Animation update", [p, dt] { p->update(dt); });
    }
    if (!m_holes) return;
    m_holes = false;
    // Closes the gaps in place and keeps the order: [A, null, B] becomes [A, B], and B's slot goes
    // from 2 to 1. It has to come after both loops, since it moves entries.
    auto compact = [](auto& v) {
        size_t out = 0;
        for (auto* x : v) {
            if (!x) continue;
            x->m_systemSlot = int(out);
            v[out++] = x;
        }
        v.resize(out);
    };
    compact(m_animators);
    compact(m_players);
}

} // namespace fb
