// RecyclingHeap: class reuse, alignment and separation, foreign and large
// blocks, a repeated pattern served without the system, and Bullet using it.
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/recycling_heap.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fb {
namespace {

// Checks that the heap hands released blocks back by size class, keeps blocks aligned and apart,
// sends blocks it did not allocate to the free function given at construction, and stops drawing
// from upstream once warm. The tests compare addresses or read the stats() counters, before and
// after where growth matters. All but the last build their own heap; the last watches the shared
// Bullet heap during a short simulation. This counter is global state, so the test that uses it
// zeroes it first.
int g_foreignCalls = 0;
void countingFree(void* p) {
    ++g_foreignCalls;
    std::free(p);
}

// Allocating straight after a release makes the address reveal the class: a request of the same
// class gets the freed block back, one of another class does not. The pairs sit on class edges, so
// 1025 and 1280 share a class while 1281 falls in the next.
TEST(RecyclingHeap, AReleasedBlockServesTheNextRequestOfItsClassOnly) {
    struct Case {
        size_t first, second;
        bool sameClass;
    };
    const Case cases[] = {
        {1, 16, true},         {0, 16, true},
        {16, 17, false},       {1009, 1024, true},
        {1024, 1025, false},   {1025, 1280, true},
        {1280, 1281, false},   {40000, 40960, true},
        {40960, 40961, false}, {(1 << 20) - 5, 1 << 20, true},
    };
    for (const Case& c : cases) {
        RecyclingHeap heap(&std::free);
        void* a = heap.allocate(c.first);
        heap.release(a);
        void* b = heap.allocate(c.second);
        EXPECT_EQ(a == b, c.sameClass) << c.first << " then " << c.second;
        heap.release(b);
    }
}

TEST(RecyclingHeap, BlocksAreAlignedAndDoNotOverlap) {
    RecyclingHeap heap(&std::free);
    struct Block {
        unsigned char* p;
        size_t n;
    };
    std::vector<Block> blocks;
    for (size_t i = 0; i < 600; ++i) {
        // Sizes are scattered over 1 to 5000; i = 1 gives 1 + 7919 % 5000 = 2920.
        const size_t n = 1 + (i * 7919) % 5000;
        auto* p = static_cast<unsigned char*>(heap.allocate(n));
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << n;
        std::memset(p, int(i & 0xff), n);
        blocks.push_back({p, n});
        if (i % 3 == 0) { // free some on the way so reused blocks are checked too
            // For i = 0, 3, 6, 9 this frees blocks 0, 1, 3, 4, so no block is released twice. Size
            // 0 takes a freed block out of the final byte check, since its memory may now belong
            // to another.
            heap.release(blocks[i / 2].p);
            blocks[i / 2].n = 0;
        }
    }
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t k = 0; k < blocks[i].n; ++k)
            ASSERT_EQ(blocks[i].p[k], (unsigned char)(i & 0xff)) << "block " << i << " byte " << k;
}

TEST(RecyclingHeap, ForeignPointersGoToTheForeignFreeAndNullIsIgnored) {
    RecyclingHeap heap(&countingFree);
    g_foreignCalls = 0;
    void* mine = heap.allocate(64);
    void* foreign = std::malloc(64);
    EXPECT_TRUE(heap.owns(mine));
    EXPECT_FALSE(heap.owns(foreign));
    heap.release(foreign);
    heap.release(nullptr);
    heap.release(mine);
    // Exactly one call means that neither null nor the heap's own block reached the foreign free.
    EXPECT_EQ(g_foreignCalls, 1);
    EXPECT_EQ(heap.stats().foreignReleases, 1u);
}

TEST(RecyclingHeap, LargeBlocksGoBackUpstreamOnRelease) {
    RecyclingHeap heap(&std::free);
    const size_t before = heap.stats().reservedBytes;
    void* p = heap.allocate(RecyclingHeap::kMaxClassBytes + 1);
    std::memset(p, 1, RecyclingHeap::kMaxClassBytes + 1);
    EXPECT_TRUE(heap.owns(p));
    EXPECT_GE(heap.stats().reservedBytes, before + RecyclingHeap::kMaxClassBytes + 1);
    heap.release(p);
    EXPECT_FALSE(heap.owns(p));
    EXPECT_EQ(heap.stats().reservedBytes, before);
}

TEST(RecyclingHeap, RepeatingAnAllocationPatternTakesNothingFromUpstream) {
    RecyclingHeap heap(&std::free);
    // Tree-node churn, a pool overflow and an array growing in exact steps.
    auto cycle = [&] {
        std::vector<void*> live;
        for (int i = 0; i < 300; ++i) {
            live.push_back(heap.allocate(71));
            if (i % 2) {
                // Odd i = 1, 3, 5 frees entries 0, 1, 2, so old nodes die while new ones are made.
                // The null left behind keeps the last loop from releasing them again.
                heap.release(live[size_t(i) / 2]);
                live[size_t(i) / 2] = nullptr;
            }
        }
        for (int i = 0; i < 50; ++i)
            live.push_back(heap.allocate(923));
        void* array = heap.allocate(16);
        for (size_t n = 32; n < 200000; n = n * 5 / 4) {
            // The larger array is taken before the smaller goes, as when contents are copied
            // across, so both are live at once. Sizes run 32, 40, 50, 62 and on.
            void* grown = heap.allocate(n);
            heap.release(array);
            array = grown;
        }
        heap.release(array);
        for (void* p : live)
            heap.release(p);
    };
    cycle();
    // A copy of the counters after one full cycle, when the heap already holds enough blocks for
    // the peak of the pattern.
    const auto warm = heap.stats();
    for (int i = 0; i < 3; ++i)
        cycle();
    EXPECT_EQ(heap.stats().upstreamAllocs, warm.upstreamAllocs);
    EXPECT_EQ(heap.stats().reservedBytes, warm.reservedBytes);
    EXPECT_GT(heap.stats().requests, warm.requests);
}

TEST(RecyclingHeap, TheBulletWorldAllocatesFromTheBulletHeap) {
    // Other code may have used this shared heap already, so only the growth is tested.
    const uint64_t before = RecyclingHeap::bullet().stats().requests;
    test::TestEngine t([](Scene& s) {
        auto& g = s.createObject("Ground");
        g.add<BoxCollider>().size = {10, 1, 10};
        for (int i = 0; i < 5; ++i) {
            auto& o = s.createObject("Box");
            o.transform().setPosition({0, 1.0f + float(i), 0});
            o.add<BoxCollider>();
            o.add<RigidBody>();
        }
    });
    t.setFrameTime(0.02f);
    t.advance(0.5f);
    EXPECT_GT(RecyclingHeap::bullet().stats().requests, before + 10);
}

} // namespace
} // namespace fb
