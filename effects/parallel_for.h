// A few worker threads that run one loop at a time with the calling thread:
// the leaves' job variant spreads each batch over them.
//
//     ParallelFor pool;                                  // starts the workers once
//     pool.run(1023, 64, [&](int begin, int end) { ... });   // returns when every unit is done
//
// Contracts
//  - `run` splits [0, count) into units of `grain` items; each unit runs once,
//    on a worker or on the caller, and run() returns after the last one.
//  - The loop body must only touch its own items; nothing else is locked.
//  - No allocation per run; the workers sleep between runs and stop with the pool.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace fb::effects {

class ParallelFor {
  public:
    /// `workers` < 0: one fewer than the machine's hardware threads.
    explicit ParallelFor(int workers = -1);
    ~ParallelFor();
    ParallelFor(const ParallelFor&) = delete;
    ParallelFor& operator=(const ParallelFor&) = delete;

    template <class Body> void run(int count, int grain, Body&& body) {
        auto call = [](void* b, int begin, int end) { (*static_cast<Body*>(b))(begin, end); };
        dispatch(count, grain, call, &body);
    }
    int workerCount() const { return int(m_threads.size()); }

  private:
    using Call = void (*)(void*, int, int);
    void dispatch(int count, int grain, Call call, void* body);
    void work();
    void drain();

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    uint64_t m_generation = 0;
    bool m_stop = false;
    int m_busy = 0;
    Call m_call = nullptr;
    void* m_body = nullptr;
    int m_count = 0, m_grain = 1;
    std::atomic<int> m_next{0};
};

} // namespace fb::effects
