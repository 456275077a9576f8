// The video decoder's forward start-code search walking 1 MiB of stream with
// a start code every 2 KiB (search, step past the code, search again)
// against a plain host byte scan of the same walk. Both lists of codes found
// are checked against each other before timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "guest_world.h"

namespace velra::bench {
namespace {

constexpr uint32_t kStreamSize = 1u << 20;
constexpr uint32_t kSpacing = 2048;
constexpr uint32_t kAllClasses = 0xFFFFFFFF;

// Pseudo-random filler without zero bytes, so that only the placed codes
// are codes; every 2 KiB a slice or picture start code.
std::vector<uint8_t> make_stream() {
  std::vector<uint8_t> s(kStreamSize);
  uint32_t x = 0x2545F491;
  for (auto& b : s) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    b = static_cast<uint8_t>(1 + x % 255);
  }
  for (uint32_t at = 100, n = 0; at + 4 <= kStreamSize; at += kSpacing, ++n) {
    s[at] = 0, s[at + 1] = 0, s[at + 2] = 1;
    s[at + 3] = n % 8 == 0 ? 0x00 : static_cast<uint8_t>(1 + n % 0xAF);
  }
  return s;
}

// Offsets of every start code the guest search finds.
std::vector<uint32_t> guest_walk(GuestWorld& world) {
  std::vector<uint32_t> found;
  uint32_t at = kBufferA;
  const uint32_t end = kBufferA + kStreamSize;
  for (;;) {
    world.ctx.r3 = at;
    world.ctx.r4 = end - at;
    world.ctx.r5 = kAllClasses;
    sub_829D8968(world.ctx, world.base);
    const uint32_t hit = guest::r32(world.ctx.r3);
    if (hit == 0) break;
    found.push_back(hit - kBufferA);
    at = hit + 4;
  }
  return found;
}

// The same walk as a byte-wise state machine over host memory.
std::vector<uint32_t> host_walk(const std::vector<uint8_t>& s) {
  std::vector<uint32_t> found;
  uint32_t state = 0;
  for (uint32_t i = 0; i < s.size(); ++i) {
    const uint8_t b = s[i];
    if (state == 3) {
      const bool known = b == 0x00 || (b >= 0x01 && b <= 0xAF) || b == 0xB2 || b == 0xB3 ||
                         b == 0xB5 || b == 0xB7 || b == 0xB8;
      if (known) found.push_back(i - 3);
      state = 0;
    } else if (b == 0) {
      state = state < 2 ? state + 1 : 2;
    } else {
      state = state == 2 && b == 1 ? 3 : 0;
    }
  }
  return found;
}

void Search_Ours(benchmark::State& state) {
  GuestWorld world;
  const auto stream = make_stream();
  guest::copy_to_guest(world.base, kBufferA, stream.data(), stream.size());
  const auto found = guest_walk(world);
  if (found != host_walk(stream) || found.size() != kStreamSize / kSpacing) {
    std::fprintf(stderr, "start-code search: the guest walk differs from the host scan\n");
    std::exit(1);
  }
  for (auto _ : state) benchmark::DoNotOptimize(guest_walk(world));
}

void Search_Host(benchmark::State& state) {
  const auto stream = make_stream();
  if (host_walk(stream).size() != kStreamSize / kSpacing) {
    std::fprintf(stderr, "start-code search: the host scan misses codes\n");
    std::exit(1);
  }
  for (auto _ : state) benchmark::DoNotOptimize(host_walk(stream));
}

BENCHMARK(Search_Ours)->Name("start_code_search/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(Search_Host)->Name("start_code_search/host")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velra::bench
