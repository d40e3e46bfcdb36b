// Heap allocations counted in benchmark programs: linking this replaces the
// global operator new with one that counts, so a benchmark can report
// allocations per steady-state frame.
//
//     long long before = fb::bench::allocations();
//     for (int i = 0; i < 100; ++i) engine.frame(dt);
//     state.counters["allocs/frame"] = double(fb::bench::allocations() - before) / 100;
#pragma once

namespace fb::bench {

/// Every operator new since the program started.
long long allocations();

} // namespace fb::bench
