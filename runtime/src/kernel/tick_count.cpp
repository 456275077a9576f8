// The guest clocks on the host's steady clock.
#include "orun/kernel/tick_count.h"

#include <atomic>
#include <chrono>

namespace orun {

namespace {

constexpr uint64_t kNanosecondsPerTick = 1'000'000'000 / kGuestTimeBaseFrequency;
static_assert(1'000'000'000 % kGuestTimeBaseFrequency == 0);

std::atomic<int64_t> g_advance_ns{0};

std::chrono::steady_clock::duration SinceStart() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::steady_clock::now() - start +
         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
             std::chrono::nanoseconds(g_advance_ns.load(std::memory_order_relaxed)));
}

}  // namespace

uint64_t QueryGuestTickCount() {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(SinceStart()).count();
  // One tick past the start, so that a reading is never 0.
  return static_cast<uint64_t>(ns) / kNanosecondsPerTick + 1;
}

uint32_t GetTickCountMs() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(SinceStart()).count();
  return static_cast<uint32_t>(ms);
}

void AdvanceGuestClocks(uint32_t ms) {
  g_advance_ns.fetch_add(static_cast<int64_t>(ms) * 1'000'000, std::memory_order_relaxed);
}

}  // namespace orun
