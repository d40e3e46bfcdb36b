// RecyclingHeap: size classes, slabs, the span registry and ASan poisoning.
#include "engine/physics/recycling_heap.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define FB_HEAP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FB_HEAP_ASAN 1
#endif
#endif

#ifdef FB_HEAP_ASAN
#include <sanitizer/asan_interface.h>
#define FB_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define FB_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define FB_POISON(p, n) ((void)(p), (void)(n))
#define FB_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace fb {

// Slabs come from plain operator new, which promises only this alignment. Class sizes are
// multiples of 16, so blocks carved one after another keep it.
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16, "slabs must be 16-byte aligned");

RecyclingHeap::RecyclingHeap(ForeignFree foreign) : m_foreign(foreign) { m_spans.reserve(512); }

RecyclingHeap::~RecyclingHeap() {
    for (const Span& s : m_spans) {
        // Free and uncarved blocks are still poisoned at this point, so the range is opened before
        // it goes back. Large direct blocks sit in the same list.
        FB_UNPOISON(reinterpret_cast<void*>(s.begin), s.end - s.begin);
        ::operator delete(reinterpret_cast<void*>(s.begin));
    }
}

int RecyclingHeap::classOf(size_t bytes) {
    // 100 bytes gives 115 / 16 = 7, so index 6, the 112-byte class. Zero shares the 16-byte class.
    if (bytes <= 1024) return bytes == 0 ? 0 : int((bytes + 15) / 16) - 1;
    // (2^k, 2^(k+1)] in four steps of 2^(k-2)
    const int k = int(std::bit_width(bytes - 1)) - 1;
    // Using bytes - 1 for k keeps an exact power of two in the lower group: 2048 gives k = 10, j =
    // 4, class 67. For 3000, k = 11, step = 512 and j = 2: class 69, which classBytes turns into
    // 3072.
    const size_t base = size_t(1) << k, step = base >> 2;
    const int j = int((bytes - base + step - 1) / step); // 1..4
    return kSmallClasses + (k - 10) * 4 + (j - 1);
}

size_t RecyclingHeap::classBytes(int sizeClass) {
    if (sizeClass < kSmallClasses) return size_t(sizeClass + 1) * 16;
    const int i = sizeClass - kSmallClasses;
    const int k = 10 + i / 4;
    return (size_t(1) << k) + size_t(i % 4 + 1) * (size_t(1) << (k - 2));
}

size_t RecyclingHeap::slabBytes(size_t blockBytes, size_t reserved) {
    if (blockBytes > 16384) return blockBytes; // one block per slab
    // At least 16 blocks and 8 KiB; then as much again as the class holds.
    const size_t want =
        std::min<size_t>(std::max<size_t>({8192, blockBytes * 16, reserved}), size_t(1) << 20);
    // Rounds down to whole blocks so that bump lands exactly on bumpEnd, which allocate tests by
    // equality. For 112-byte blocks, 8192 becomes 73 * 112 = 8176.
    return std::max<size_t>(want / blockBytes, 1) * blockBytes;
}

const RecyclingHeap::Span* RecyclingHeap::find(uintptr_t p) const {
    // Finds the first span that begins after p. Spans do not overlap, so only the one before it
    // can hold p; its end is exclusive.
    auto it = std::upper_bound(m_spans.begin(), m_spans.end(), p,
                               [](uintptr_t v, const Span& s) { return v < s.begin; });
    if (it == m_spans.begin()) return nullptr;
    --it;
    return p < it->end ? &*it : nullptr;
}

void RecyclingHeap::addSpan(void* mem, size_t bytes, uint32_t sizeClass) {
    const auto b = reinterpret_cast<uintptr_t>(mem);
    auto it = std::upper_bound(m_spans.begin(), m_spans.end(), b,
                               [](uintptr_t v, const Span& s) { return v < s.begin; });
    // The insert may throw, so the counters change after it and the caller frees the memory. It
    // can also move spans, which invalidates pointers from find.
    m_spans.insert(it, Span{b, b + bytes, sizeClass});
    ++m_stats.upstreamAllocs;
    m_stats.reservedBytes += bytes;
}

void* RecyclingHeap::allocate(size_t bytes) {
    std::lock_guard lock(m_lock);
    ++m_stats.requests;
    if (bytes > kMaxClassBytes) {
        void* p = ::operator new(bytes);
        try {
            addSpan(p, bytes, kDirect);
        } catch (...) {
            ::operator delete(p);
            throw;
        }
        return p;
    }
    const int c = classOf(bytes);
    const size_t size = classBytes(c);
    SizeClass& k = m_classes[c];
    if (FreeBlock* b = k.free) {
        // The link lies inside the poisoned block, so the block must be opened before next is
        // read.
        FB_UNPOISON(b, size);
        k.free = b->next;
        return b;
    }
    if (k.bump == k.bumpEnd) {
        const size_t slab = slabBytes(size, k.reserved);
        void* mem = ::operator new(slab);
        try {
            addSpan(mem, slab, uint32_t(c));
        } catch (...) {
            ::operator delete(mem);
            throw;
        }
        // Each block is opened again as it is carved. The class is updated only once addSpan has
        // succeeded, so a throw leaves it unchanged.
        FB_POISON(mem, slab);
        k.reserved += slab;
        k.bump = static_cast<char*>(mem);
        k.bumpEnd = k.bump + slab;
    }
    void* p = k.bump;
    k.bump += size;
    FB_UNPOISON(p, size);
    return p;
}

void RecyclingHeap::release(void* p) {
    if (!p) return;
    {
        std::lock_guard lock(m_lock);
        const auto a = reinterpret_cast<uintptr_t>(p);
        if (const Span* s = find(a)) {
            if (s->sizeClass == kDirect) {
                assert(a == s->begin);
                // s points into m_spans, so the size has to be read before the erase.
                m_stats.reservedBytes -= s->end - s->begin;
                m_spans.erase(m_spans.begin() + (s - m_spans.data()));
                ::operator delete(p);
                return;
            }
            const size_t size = classBytes(int(s->sizeClass));
            assert((a - s->begin) % size == 0);
            SizeClass& k = m_classes[s->sizeClass];
            auto* b = static_cast<FreeBlock*>(p);
            // Write the link before poisoning the block. Pushing at the head makes reuse last in,
            // first out.
            b->next = k.free;
            k.free = b;
            FB_POISON(p, size);
            return;
        }
        ++m_stats.foreignReleases;
    }
    // Called with the lock dropped: the spin lock is not recursive, so a foreign function that
    // called back into this heap would otherwise spin forever.
    m_foreign(p);
}

bool RecyclingHeap::owns(const void* p) const {
    std::lock_guard lock(m_lock);
    return find(reinterpret_cast<uintptr_t>(p)) != nullptr;
}

RecyclingHeap::Stats RecyclingHeap::stats() const {
    std::lock_guard lock(m_lock);
    return m_stats;
}

RecyclingHeap& RecyclingHeap::bullet() {
    static RecyclingHeap* heap = new RecyclingHeap(&std::free);
    return *heap;
}

} // namespace fb
