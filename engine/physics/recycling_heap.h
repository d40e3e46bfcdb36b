// RecyclingHeap: the size-class heap Bullet allocates from, so that a world
// step in steady state touches no system allocator.
//
//   fb::RecyclingHeap heap(&std::free);    // foreign blocks go to std::free
//   void* p = heap.allocate(100);          // from the 112-byte class
//   heap.release(p);                       // back on that class's free list
//   heap.allocate(100) == p;               // the block comes straight back
//
// Bullet's broadphase frees and re-creates tree nodes whenever a proxy moves
// between its dynamic and fixed trees, its dispatcher falls back to the heap
// once its manifold and algorithm pools run dry, and its solver arrays grow in
// exact steps. With every request served from per-size free lists those
// become list pushes and pops once the lists have grown to the scene's peak.
//
// Contracts
//  - Requests up to 1 MiB are rounded up to a size class (16-byte steps up to
//    1 KiB, then four classes per power of two) and carved from slabs taken
//    from `::operator new`. Classes up to 16 KiB double what they hold with
//    each new slab (up to 1 MiB a slab), so a peak that creeps up from one
//    scene run to the next is absorbed after a few slabs. Released blocks are
//    kept for reuse and never go back to the system: what a class holds is
//    at most about twice the peak it ever had in use (at least one 8 KiB
//    slab). Larger requests get their own upstream allocation, returned on
//    release.
//  - Blocks are 16-byte aligned; allocate never returns nullptr (it throws
//    std::bad_alloc like operator new).
//  - `release` accepts pointers this heap never handed out (memory that was
//    allocated before the heap was installed) and passes them to the
//    `foreign` function given at construction. nullptr is ignored.
//  - Calls are serialised by a spin lock, so stray use from another thread is
//    safe; the intended caller is the main thread.
//  - Which block a request gets depends only on the sequence of calls, so
//    programs that allocate in the same order get the same reuse pattern.
//  - Under AddressSanitizer, free blocks are poisoned, so a use after release
//    is still reported.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fb {

class RecyclingHeap {
  public:
    using ForeignFree = void (*)(void*);

    explicit RecyclingHeap(ForeignFree foreign);
    /// Returns every slab upstream (blocks still handed out become invalid).
    ~RecyclingHeap();
    RecyclingHeap(const RecyclingHeap&) = delete;
    RecyclingHeap& operator=(const RecyclingHeap&) = delete;

    void* allocate(size_t bytes);
    void release(void* p);
    /// True when `p` lies in memory this heap took from upstream.
    bool owns(const void* p) const;

    struct Stats {
        uint64_t requests = 0;        // allocate calls
        uint64_t upstreamAllocs = 0;  // slabs and large blocks taken from ::operator new
        uint64_t foreignReleases = 0; // releases passed to the foreign function
        size_t reservedBytes = 0;     // held from upstream now
    };
    Stats stats() const;

    /// The process-wide instance Bullet allocates from (see installBulletHeap
    /// in physics_world.h); foreign blocks go to std::free. Never destroyed:
    /// Bullet may release through it until the process ends.
    static RecyclingHeap& bullet();

    static constexpr size_t kMaxClassBytes = size_t(1) << 20;

  private:
    static constexpr int kSmallClasses = 64;               // 16 .. 1024 bytes
    static constexpr int kClassCount = kSmallClasses + 40; // then 4 per power of two up to 1 MiB
    static constexpr uint32_t kDirect = ~0u;               // a large block of its own

    struct FreeBlock {
        FreeBlock* next;
    };
    struct SizeClass {
        FreeBlock* free = nullptr;
        char* bump = nullptr; // uncarved rest of the newest slab
        char* bumpEnd = nullptr;
        size_t reserved = 0; // slab bytes taken so far
    };
    struct Span {
        uintptr_t begin, end;
        uint32_t sizeClass; // or kDirect
    };
    struct SpinLock {
        std::atomic_flag flag = ATOMIC_FLAG_INIT;
        void lock() {
            while (flag.test_and_set(std::memory_order_acquire)) {
            }
        }
        void unlock() { flag.clear(std::memory_order_release); }
    };

    static int classOf(size_t bytes);
    static size_t classBytes(int sizeClass);
    static size_t slabBytes(size_t blockBytes, size_t reserved);
    const Span* find(uintptr_t p) const;
    void addSpan(void* mem, size_t bytes, uint32_t sizeClass);

    ForeignFree m_foreign;
    mutable SpinLock m_lock;
    SizeClass m_classes[kClassCount];
    std::vector<Span> m_spans; // sorted by begin
    Stats m_stats;
};

} // namespace fb
