// Timed sequences: C++20 coroutines that a component starts and the frame
// loop resumes after each wait.
//
//     Task Popper::refill() {
//         co_await wait(1.5f);          // scaled time; stops while the time scale is 0
//         co_await waitRealtime(0.05f); // real time
//         co_await nextFrame();
//         co_await waitUntil([this] { return m_ready; });
//         co_await flash();             // runs another sequence and waits for its end
//     }
//     startSequence(refill());
//
// Contracts
//  - `startSequence` runs the routine at once up to its first wait.
//  - A sequence belongs to the component that started it, also when the
//    routine is another component's member. It is stopped (its frame destroyed,
//    locals destructed) when that component's object is deactivated or
//    destroyed, or by stopSequence / stopAllSequences.
//  - Every wait lasts at least until the next frame ("wait 0 s" is one frame).
//    Waits resume in the sequence phase of the frame, after every onFrame;
//    `endOfFrame()` resumes after rendering, before destruction and scene loads.
//  - An exception escaping a sequence is logged with the owner's name and ends
//    that sequence only.
//  - Coroutine frames are recycled: after the first few, starting a sequence
//    does not allocate (waitUntil's predicate aside, see below).
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace fb {

class Component;
class Scheduler;

enum class WaitKind : uint8_t { None, Scaled, Realtime, NextFrame, EndOfFrame, Until, Child };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;       // clock value to reach (scaled or real)
    int64_t afterFrame = 0; // resume only in a frame after this one
    std::function<bool()> predicate;
    bool childDone = false;
};

struct Task {
    struct promise_type {
        WaitState wait;
        Scheduler* scheduler = nullptr;
        Component* owner = nullptr;
        promise_type* parent = nullptr; // a sequence awaiting this one
        uint64_t id = 0;
        bool killed = false;
        std::exception_ptr error;

        Task get_return_object() { return Task{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        // Frames come from a recycling pool, so starting a sequence in steady
        // state (every throw, every pop) takes nothing from the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle(h) {}
    Task(Task&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    ~Task() {
        if (handle) handle.destroy();
    }

    /// Awaiting a task runs it as a child sequence of the same owner.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{std::exchange(handle, {})}; }

    Handle handle;
};

// ---- awaiters
namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};
} // namespace detail

/// Waits `seconds` of scaled game time.
inline detail::WaitAwaiter wait(float seconds) { return {WaitKind::Scaled, seconds, {}}; }
/// Waits `seconds` of real time, ignoring the time scale.
inline detail::WaitAwaiter waitRealtime(float seconds) { return {WaitKind::Realtime, seconds, {}}; }
/// Resumes in the next frame.
inline detail::WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0, {}}; }
/// Resumes at the end of this frame, after rendering.
inline detail::WaitAwaiter endOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
/// Resumes in the first frame in which `pred` is true (checked once per frame).
/// The predicate may capture only pointers and plain values (`this`, `&x`, an
/// int): g++ 12 destroys a lambda's non-trivial captures (a shared_ptr, a
/// string, a Ref) twice when the lambda is built inside a co_await.
template <class F> detail::WaitAwaiter waitUntil(F&& pred) {
    static_assert(std::is_trivially_destructible_v<std::decay_t<F>>,
                  "waitUntil: capture only pointers and plain values (see task.h)");
    return {WaitKind::Until, 0, std::function<bool()>(std::forward<F>(pred))};
}
template <class F> detail::WaitAwaiter waitWhile(F&& pred) {
    static_assert(std::is_trivially_destructible_v<std::decay_t<F>>,
                  "waitWhile: capture only pointers and plain values (see task.h)");
    return {WaitKind::Until, 0, std::function<bool()>([p = std::forward<F>(pred)] { return !p(); })};
}

/// Runs every sequence of the engine. The Engine owns one.
class Scheduler {
  public:
    Scheduler() { m_tasks.reserve(1024); }
    ~Scheduler();

    struct Clock {
        double scaled = 0;
        double real = 0;
        int64_t frame = 0;
    };
    void setClock(Clock c) { m_clock = c; }
    const Clock& clock() const { return m_clock; }

    /// Starts `task` owned by `owner` and runs it to its first wait.
    uint64_t start(Component* owner, Task task);
    void stop(uint64_t id);
    void stopAll(const Component* owner);
    /// Stops, in one pass, every sequence whose owner `doomed(owner)` names.
    template <class F> void stopAllWhere(F&& doomed) {
        for (auto h : m_tasks)
            if (h && !h.promise().killed && h.promise().owner && doomed(h.promise().owner)) {
                h.promise().killed = true;
                m_holes = true;
            }
        compact();
    }
    /// Resumes every sequence whose wait is over (all kinds but end-of-frame).
    void tick();
    /// Resumes sequences waiting for the end of this frame.
    void tickEndOfFrame();
    /// Number of live sequences.
    size_t count() const;
    size_t countOwnedBy(const Component* owner) const;

    /// Called with the owner and message when a sequence throws.
    std::function<void(Component*, const char*)> onError;

  private:
    friend struct Task;
    friend struct detail::WaitAwaiter;
    void adopt(Task::Handle h, Component* owner, Task::promise_type* parent);
    void resume(Task::Handle h);
    void finish(size_t index);
    void compact();

    std::vector<Task::Handle> m_tasks; // null entries are stopped, compacted later
    Clock m_clock;
    uint64_t m_nextId = 1;
    int m_running = 0;
    bool m_holes = false;
};

} // namespace fb
