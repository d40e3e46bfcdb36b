/*
 * Runs coroutines as timed sequences. start() and co_await on a Task hand a frame to the
 * Scheduler, which resumes it until it suspends at a wait. The awaiter records that wait in the
 * promise, where tick() or tickEndOfFrame() tests it and resumes the frame when it is over. Ended
 * sequences leave empty slots and stopped ones are flagged; compact() clears both, but only while
 * no coroutine is running.
 */
#include "engine/core/task.h"

#include <mutex>
#include <new>
#include <stdexcept>

namespace fb {

// ---------------------------------------------------------------- frame pool
namespace {
/// Freed coroutine frames by size class (64-byte steps up to 4 KiB), kept for
/// the next frame of the class; bigger frames go straight to the heap.
class FramePool {
  public:
    static constexpr std::size_t kStep = 64, kClasses = 64;
    void* take(std::size_t size) {
        const std::size_t c = classOf(size);
        if (c >= kClasses) return ::operator new(size);
        {
            std::lock_guard lock(m_mutex);
            if (Block* b = m_free[c]) {
                m_free[c] = b->next;
                return b;
            }
        }
        // Allocates the full class size so that any later frame of the class fits: 100 bytes falls
        // in class 1 and takes 128.
        return ::operator new((c + 1) * kStep);
    }
    void give(void* p, std::size_t size) noexcept {
        const std::size_t c = classOf(size);
        if (c >= kClasses) {
            ::operator delete(p);
            return;
        }
        std::lock_guard lock(m_mutex);
        // The link is stored in the freed frame itself, so giving one back allocates nothing.
        // `size` must equal the size passed to take(), or the block lands in the wrong class.
        auto* b = static_cast<Block*>(p);
        b->next = m_free[c];
        m_free[c] = b;
    }

  private:
    struct Block {
        Block* next;
    };
    static std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kStep; }
    std::mutex m_mutex;
    Block* m_free[kClasses] = {};
};

[[maybe_unused]] FramePool& framePool() {
    static FramePool* pool = new FramePool; // never destroyed: frames may outlive statics
    return *pool;
}
} // namespace

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every frame is its own allocation, so a use
// after the end of a sequence is caught instead of landing in a recycled frame.
void* Task::promise_type::operator new(std::size_t size) { return ::operator new(size); }
void Task::promise_type::operator delete(void* frame, std::size_t) noexcept { ::operator delete(frame); }
#else
void* Task::promise_type::operator new(std::size_t size) { return framePool().take(size); }
void Task::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    framePool().give(frame, size);
}
#endif

void detail::WaitAwaiter::await_suspend(Task::Handle h) {
    auto& p = h.promise();
    const auto& clock = p.scheduler->clock();
    p.wait.kind = kind;
    // tick() needs a later frame than this, so wait(0) begun in frame 10 resumes in frame 11 at
    // the earliest.
    p.wait.afterFrame = clock.frame;
    p.wait.until = (kind == WaitKind::Realtime ? clock.real : clock.scaled) + seconds;
    p.wait.predicate = std::move(predicate);
}

bool Task::ChildAwaiter::await_suspend(Handle parent) {
    // An empty Task has nothing to run, and returning false lets the parent continue at once.
    if (!child) return false;
    auto& pp = parent.promise();
    Scheduler* s = pp.scheduler;
    // Clears a childDone left over from an earlier child that ended at once; otherwise the parent
    // would resume before this child is done.
    pp.wait = {};
    pp.wait.kind = WaitKind::Child;
    // The child gets the parent's owner, so stopping that owner's sequences covers both.
    s->adopt(child, pp.owner, &pp);
    Handle c = child;
    child = {};
    s->resume(c);
    if (c.done()) {
        // The child was appended just now, so only tasks it started itself can lie behind it.
        for (size_t i = s->m_tasks.size(); i-- > 0;)
            if (s->m_tasks[i] == c) {
                s->finish(i);
                break;
            }
        pp.wait.kind = WaitKind::None;
        return false; // the child ended at once: carry on without suspending
    }
    return true;
}

Scheduler::~Scheduler() {
    // Parent and child frames have separate entries, and co_await emptied the child's Task, so
    // each frame is destroyed once.
    for (auto h : m_tasks)
        if (h) h.destroy();
}

void Scheduler::adopt(Task::Handle h, Component* owner, Task::promise_type* parent) {
    auto& p = h.promise();
    p.scheduler = this;
    p.owner = owner;
    p.parent = parent;
    p.id = m_nextId++;
    m_tasks.push_back(h);
}

uint64_t Scheduler::start(Component* owner, Task task) {
    // Takes the frame from `task`, whose destructor would otherwise destroy it on return. An empty
    // task yields 0, which is no valid id because ids start at 1.
    Task::Handle h = std::exchange(task.handle, {});
    if (!h) return 0;
    adopt(h, owner, nullptr);
    uint64_t id = h.promise().id;
    size_t index = m_tasks.size() - 1;
    resume(h);
    if (h.done() && index < m_tasks.size() && m_tasks[index] == h) finish(index);
    return id;
}

void Scheduler::resume(Task::Handle h) {
    // Counts nested resumes. Until it is back to 0, compact() leaves the list alone, so indices
    // held by outer loops stay valid.
    ++m_running;
    h.resume();
    --m_running;
}

void Scheduler::finish(size_t index) {
    Task::Handle h = m_tasks[index];
    auto& p = h.promise();
    // Lets tick() resume the parent. An exception in the child is reported below but not rethrown
    // in the parent, which carries on.
    if (p.parent) p.parent->wait.childDone = true;
    if (p.error && !p.killed && onError) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            onError(p.owner, e.what());
        } catch (...) {
            onError(p.owner, "unknown exception");
        }
    }
    // A finished coroutine is suspended at its end, never on the stack: safe to destroy now.
    m_tasks[index] = {};
    m_holes = true;
    // The slot is already empty here, so a local's destructor that reaches the scheduler doesn't
    // meet a dying frame.
    h.destroy();
}

void Scheduler::stop(uint64_t id) {
    Task::promise_type* target = nullptr;
    for (auto h : m_tasks)
        if (h && h.promise().id == id && !h.promise().killed) target = &h.promise();
    if (!target) return;
    for (auto h : m_tasks) {
        if (!h) continue;
        // Walks up from each sequence through its parents. If 5 awaits 6 and 6 awaits 7, stop(5)
        // flags all three.
        for (auto* p = &h.promise(); p; p = p->parent)
            if (p == target) {
                h.promise().killed = true;
                m_holes = true;
                break;
            }
    }
    compact();
}

void Scheduler::stopAll(const Component* owner) {
    bool any = false;
    for (auto h : m_tasks)
        if (h && h.promise().owner == owner && !h.promise().killed) {
            // Children share their parent's owner, so no walk up the parents is needed here.
            h.promise().killed = true;
            any = true;
        }
    if (any) {
        m_holes = true;
        compact();
    }
}

void Scheduler::compact() {
    // A stop made from inside a sequence therefore only sets flags; a later compact() destroys the
    // frames.
    if (!m_holes || m_running != 0) return;
    size_t out = 0;
    for (size_t i = 0; i < m_tasks.size(); ++i) {
        Task::Handle h = m_tasks[i];
        if (!h) continue;
        if (h.promise().killed) {
            h.destroy();
            continue;
        }
        // Survivors move down in order: A, empty, killed B, C becomes A, C.
        m_tasks[out++] = h;
    }
    m_tasks.resize(out);
    m_holes = false;
}

void Scheduler::tick() {
    // Sequences started during the loop have already run to their first wait and get their turn in
    // the next tick. The list may reallocate meanwhile, hence the access by index.
    const size_t n = m_tasks.size();
    for (size_t i = 0; i < n; ++i) {
        Task::Handle h = m_tasks[i];
        if (!h) continue;
        auto& p = h.promise();
        if (p.killed) continue;
        auto& w = p.wait;
        bool ready = false;
        switch (w.kind) {
        case WaitKind::Scaled:
            ready = m_clock.frame > w.afterFrame && m_clock.scaled >= w.until;
            break;
        case WaitKind::Realtime:
            ready = m_clock.frame > w.afterFrame && m_clock.real >= w.until;
            break;
        case WaitKind::NextFrame:
            ready = m_clock.frame > w.afterFrame;
            break;
        case WaitKind::Until:
            if (m_clock.frame > w.afterFrame) {
                try {
                    ready = !w.predicate || w.predicate();
                } catch (const std::exception& e) {
                    if (onError) onError(p.owner, e.what());
                    // The suspended coroutine can't catch its predicate's exception, so it is
                    // flagged for compact() to destroy.
                    p.killed = true;
                    m_holes = true;
                    continue;
                }
            }
            break;
        case WaitKind::Child:
            // A child sits behind its parent in the list, so when it ends in this pass the parent
            // resumes in the next tick().
            ready = w.childDone;
            break;
        default:
            break;
        }
        if (!ready) continue;
        // Must be reset before resuming, because the coroutine writes its next wait into the same
        // state.
        w.kind = WaitKind::None;
        w.predicate = nullptr;
        w.childDone = false;
        resume(h);
        if (h.done()) finish(i);
    }
    compact();
}

void Scheduler::tickEndOfFrame() {
    const size_t n = m_tasks.size();
    for (size_t i = 0; i < n; ++i) {
        Task::Handle h = m_tasks[i];
        // No frame number is compared, so endOfFrame() can resume in the frame it began in. Each
        // slot gets one turn, so waiting again lasts until the next call.
        if (!h || h.promise().killed || h.promise().wait.kind != WaitKind::EndOfFrame) continue;
        h.promise().wait.kind = WaitKind::None;
        resume(h);
        if (h.done()) finish(i);
    }
    compact();
}

size_t Scheduler::count() const {
    size_t n = 0;
    for (auto h : m_tasks)
        n += h && !h.promise().killed;
    return n;
}

size_t Scheduler::countOwnedBy(const Component* owner) const {
    size_t n = 0;
    for (auto h : m_tasks)
        n += h && !h.promise().killed && h.promise().owner == owner;
    return n;
}

} // namespace fb
