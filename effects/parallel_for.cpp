/*
 * Shares one loop between sleeping worker threads and the calling thread. dispatch publishes the
 * loop under the mutex and raises the generation, which wakes the workers; they and the caller
 * then claim units from one atomic counter until it passes the count. The shared fields stay
 * untouched until the busy count is back at zero.
 */
#include "effects/parallel_for.h"

#include <algorithm>

namespace fb::effects {

ParallelFor::ParallelFor(int workers) {
    if (workers < 0) workers = std::max(0, int(std::thread::hardware_concurrency()) - 1);
    m_threads.reserve(size_t(workers));
    for (int i = 0; i < workers; ++i)
        m_threads.emplace_back([this] { work(); });
}

ParallelFor::~ParallelFor() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

void ParallelFor::drain() {
    for (;;) {
        // With count 100 and grain 64 the claims begin at 0, 64 and 128: the second unit is cut to
        // 64..100, the third ends the loop.
        const int begin = m_next.fetch_add(m_grain);
        if (begin >= m_count) return;
        m_call(m_body, begin, std::min(begin + m_grain, m_count));
    }
}

void ParallelFor::dispatch(int count, int grain, Call call, void* body) {
    if (count <= 0) return;
    {
        std::lock_guard lock(m_mutex);
        m_call = call;
        m_body = body;
        m_count = count;
        m_grain = std::max(1, grain);
        m_next.store(0);
        // Each worker must report back, even one that finds no unit left, so that none still reads
        // these fields when dispatch returns.
        m_busy = int(m_threads.size());
        ++m_generation;
    }
    m_wake.notify_all();
    drain();
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_busy == 0; });
}

void ParallelFor::work() {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
            if (m_stop) return;
            seen = m_generation;
        }
        drain();
        {
            std::lock_guard lock(m_mutex);
            --m_busy;
        }
        m_done.notify_one();
    }
}

} // namespace fb::effects
