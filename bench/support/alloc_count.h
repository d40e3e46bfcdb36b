// Heap allocations counted in benchmark programs: linking this interposes the
// C allocator (malloc, calloc, realloc and the aligned forms) with one that
// counts, so operator new, C code and libraries are all seen and a benchmark
// can report allocations per steady-state frame.
//
//     long long before = fb::bench::allocations();
//     for (int i = 0; i < 100; ++i) engine.frame(dt);
//     state.counters["allocs/frame"] = double(fb::bench::allocations() - before) / 100;
#pragma once

namespace fb::bench {

/// Every heap allocation (malloc family, hence also operator new) since the program started.
long long allocations();

} // namespace fb::bench
