// Animators: a state machine of clips with parameters and transitions, and
// the system that runs animators and legacy players each frame.
//
//     auto ctl = std::make_shared<AnimatorController>();
//     ctl->addState("idle", idleClip);                 // the first state is the default
//     ctl->addState("down", downClip);
//     ctl->addState("reverse", reverseClip);
//     ctl->addTransition("down", "idle").whenBool("run", false);
//     ctl->addTransition("reverse", "idle").atExitTime(1.0f);
//     ctl->addAnyStateTransition("down").whenTrigger("hit");
//     auto& a = panel.add<Animator>();
//     a.controller = ctl;
//     ...
//     a.setBool("run", true);
//     a.play("down");
//
// Contracts
//  - Animators run in the "tweens and animators" phase (System::frame(), after
//    sequences, before onLateFrame), on scaled frame time unless
//    `unscaledTime`; `speed` and each state's speed multiply it.
//  - Each frame: the state's time advances, its clip is sampled, the events
//    passed are fired, then transitions are checked: any-state transitions
//    first, then the current state's, in the order added; the first whose
//    conditions all hold (and whose exit time, if any, is reached) switches
//    state at once (no blending) and the new state's clip is sampled at 0.
//    At most one transition per frame. A trigger stays set until a transition
//    that tests it is taken (or resetTrigger).
//  - `play(state)` switches at once and samples; unknown names log an error.
//  - Enabling the animator resets its parameters to their defaults and starts
//    the default state from its beginning (sampled at once). Disabling stops
//    it and puts the animated objects back to the default state's first frame
//    (not when the object is being destroyed).
//  - `normalizedTime()` is time / clip length; it grows past 1 for looping
//    states (1.5 = halfway through the second pass) and, for clips that play
//    once, keeps growing while the end pose holds.
//  - Parameters must be declared on the controller; the `when...` helpers
//    declare the parameter they test if it is missing. Setting an unknown
//    parameter logs a warning.
#pragma once

#include "engine/anim/clip.h"
#include "engine/core/engine.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

class Animation;

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

class AnimatorController {
  public:
    struct Parameter {
        std::string name;
        AnimatorParameterType type;
        float defaultValue = 0;
    };
    struct Condition {
        enum class Mode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };
        int parameter = -1;
        Mode mode = Mode::If;
        float threshold = 0;
    };
    class Transition {
      public:
        /// Bool parameter equals `value`.
        Transition& whenBool(const std::string& param, bool value = true);
        /// Trigger parameter is set (the transition consumes it).
        Transition& whenTrigger(const std::string& param);
        Transition& whenGreater(const std::string& floatParam, float v);
        Transition& whenLess(const std::string& floatParam, float v);
        Transition& whenEquals(const std::string& intParam, int v);
        Transition& whenNotEquals(const std::string& intParam, int v);
        /// Only once the state's normalized time reaches `normalized`.
        Transition& atExitTime(float normalized = 1.0f);
        /// Any-state transitions only: may re-enter the state it targets.
        Transition& allowSelf(bool allow = true);

        int from = -1; // -1: any state
        int to = -1;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;
        bool canTransitionToSelf = false;

      private:
        friend class AnimatorController;
        Transition& add(const std::string& param, AnimatorParameterType type, Condition::Mode mode, float v);
        AnimatorController* m_owner = nullptr;
    };
    struct State {
        std::string name;
        AnimationClipPtr clip;
        float speed = 1;
    };

    /// Adds a state; the first added is the default. Returns its index.
    int addState(std::string name, AnimationClipPtr clip, float speed = 1);
    void setDefaultState(std::string_view name);
    /// Transitions by state name; an unknown name logs an error and returns a
    /// transition that never fires. References stay valid as more are added.
    Transition& addTransition(std::string_view from, std::string_view to);
    Transition& addAnyStateTransition(std::string_view to);
    int addParameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
    int addBool(std::string name, bool def = false) {
        return addParameter(std::move(name), AnimatorParameterType::Bool, def);
    }
    int addFloat(std::string name, float def = 0) {
        return addParameter(std::move(name), AnimatorParameterType::Float, def);
    }
    int addInt(std::string name, int def = 0) {
        return addParameter(std::move(name), AnimatorParameterType::Int, float(def));
    }
    int addTrigger(std::string name) { return addParameter(std::move(name), AnimatorParameterType::Trigger); }

    int stateIndex(std::string_view name) const;
    int parameterIndex(std::string_view name) const;
    int defaultState() const { return m_default; }
    const std::vector<State>& states() const { return m_states; }
    const std::vector<Parameter>& parameters() const { return m_parameters; }
    const std::deque<Transition>& transitions() const { return m_transitions; }

  private:
    Transition& newTransition(int from, int to);
    std::vector<State> m_states;
    std::vector<Parameter> m_parameters;
    std::deque<Transition> m_transitions; // in the order added (stable references); from == -1: any state
    Transition m_never;                   // handed out for unknown state names
    int m_default = 0;
};

using AnimatorControllerPtr = std::shared_ptr<AnimatorController>;

class Animator : public Component {
  public:
    AnimatorControllerPtr controller;
    float speed = 1;
    bool unscaledTime = false;

    /// The controller, made on first use (for recipes that build in place).
    AnimatorController& edit();

    void play(std::string_view state, float normalizedTime = 0);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    void setBool(std::string_view name, bool v);
    void setFloat(std::string_view name, float v);
    void setInteger(std::string_view name, int v);
    bool getBool(std::string_view name) const;
    float getFloat(std::string_view name) const;
    int getInteger(std::string_view name) const;

    /// Name of the current state ("" before the first enable or without states).
    std::string_view currentState() const;
    bool isInState(std::string_view name) const { return currentState() == name; }
    float normalizedTime() const;
    /// Seconds into the current state.
    float stateTime() const { return m_time; }
    /// True while enabled and playing a state.
    bool isPlaying() const { return m_state >= 0 && isActiveAndEnabled(); }

    /// Advances by `dt` seconds of (already scaled) time. The system calls it.
    void update(float dt);

    void onEnable() override;
    void onDisable() override;

  private:
    friend class AnimatorSystem;
    void enter(int state, float normalizedTime);
    void resetParameters();
    bool conditionsHold(const AnimatorController::Transition& t) const;
    bool checkTransitions();
    float* param(std::string_view name, const char* op);

    int m_state = -1;
    float m_time = 0;
    bool m_fresh = true; // no advance since entering the state: events at 0 still due
    uint32_t m_serial = 0;
    std::vector<float> m_values;
    ClipPlayback m_playback;
    int m_systemSlot = -1;
};

/// Runs animators and legacy players; installed on first use.
class AnimatorSystem : public System {
  public:
    explicit AnimatorSystem(Engine& engine) : m_engine(engine) {
        m_animators.reserve(256);
        m_players.reserve(64);
    }
    static AnimatorSystem& of(Engine& engine);

    void frame() override;

    void add(Animator* a);
    void remove(Animator* a);
    void add(Animation* a);
    void remove(Animation* a);
    int animatorCount() const;

  private:
    Engine& m_engine;
    std::vector<Animator*> m_animators;
    std::vector<Animation*> m_players;
    bool m_holes = false;
};

} // namespace fb
