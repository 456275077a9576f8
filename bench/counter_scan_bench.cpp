// The counter scan's pass over one update of the static data (0x280000
// words), against a plain host loop over the same two buffers that only
// takes each changed word's difference:
//
//   counter_scan/pass/{ours,host}
//       Two copies of 2,621,440 big-endian words, one word in 16 changed
//       (by +1, +0x100, +1.0 as a float or a random amount). Ours updates the
//       per-word statistics (unit hits, changes, lane ticks, alternations);
//       the host loop sums the differences of the changed words.
//
// Before timing, "ours" checks that one pass counts exactly the words the
// host loop finds changed.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "memory_scans.h"

namespace velra::bench {
namespace {

constexpr uint32_t kWords = 0x280000;

struct Buffers {
  std::vector<uint32_t> prev, cur;
};

Buffers make_buffers() {
  Buffers b{std::vector<uint32_t>(kWords), std::vector<uint32_t>(kWords)};
  std::mt19937 random(11);
  for (uint32_t i = 0; i < kWords; ++i) {
    const uint32_t v = random();
    uint32_t next = v;
    if (random() % 16 == 0) {
      switch (random() % 4) {
        case 0: next = v + 1; break;
        case 1: next = v + 0x100; break;
        case 2: next = std::bit_cast<uint32_t>(std::bit_cast<float>(v & 0x3FFFFFFF) + 1.0f); break;
        default: next = v ^ (random() | 1); break;
      }
    }
    b.prev[i] = __builtin_bswap32(v);
    b.cur[i] = __builtin_bswap32(next);
  }
  return b;
}

struct Stats {
  std::vector<native60::Native60WordCounts> counts;
  std::vector<uint64_t> last;
  Stats() : counts(kWords), last(kWords / 64) {}
};

uint64_t host_pass(const uint32_t* cur, const uint32_t* prev, uint32_t& changed) {
  uint64_t sum = 0;
  changed = 0;
  for (uint32_t i = 0; i < kWords; ++i) {
    if (cur[i] == prev[i]) continue;
    ++changed;
    sum += __builtin_bswap32(cur[i]) - __builtin_bswap32(prev[i]);
  }
  return sum;
}

void Pass_Ours(benchmark::State& state) {
  const Buffers b = make_buffers();
  Stats stats;
  uint32_t changed = 0;
  host_pass(b.cur.data(), b.prev.data(), changed);
  native60::Native60CounterPass(b.cur.data(), b.prev.data(), kWords, stats.counts.data(),
                                stats.last.data());
  uint64_t counted = 0;
  for (const auto& w : stats.counts) counted += w.get(native60::Native60WordCounts::kChanges);
  if (counted != changed) {
    state.SkipWithError("the pass counts other words than the host loop finds changed");
    return;
  }
  // Alternate the update's direction so that every pass changes the same words.
  bool forward = true;
  for (auto _ : state) {
    const uint32_t* cur = forward ? b.cur.data() : b.prev.data();
    const uint32_t* prev = forward ? b.prev.data() : b.cur.data();
    native60::Native60CounterPass(cur, prev, kWords, stats.counts.data(), stats.last.data());
    forward = !forward;
    benchmark::DoNotOptimize(stats.counts.data());
    benchmark::ClobberMemory();
  }
}

void Pass_Host(benchmark::State& state) {
  const Buffers b = make_buffers();
  bool forward = true;
  for (auto _ : state) {
    uint32_t changed = 0;
    const uint32_t* cur = forward ? b.cur.data() : b.prev.data();
    const uint32_t* prev = forward ? b.prev.data() : b.cur.data();
    benchmark::DoNotOptimize(host_pass(cur, prev, changed));
    benchmark::DoNotOptimize(changed);
    forward = !forward;
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(Pass_Ours)->Name("counter_scan/pass/ours");
BENCHMARK(Pass_Host)->Name("counter_scan/pass/host");

}  // namespace velra::bench
