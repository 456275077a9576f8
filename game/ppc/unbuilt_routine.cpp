#include "ppc/unbuilt_routine.h"

#include <fmt/format.h>

#include <array>
#include <atomic>
#include <bit>
#include <mutex>
#include <set>
#include <shared_mutex>

#include "guest.h"
#include "orun/host_sync.h"

namespace velra::game {

namespace {
orun::HostSharedMutex g_observer_mutex;
UnbuiltObserver g_observer;
// Set while an observer is installed, so that calls without one take no lock.
std::atomic<bool> g_observed{false};
orun::HostMutex g_reported_mutex;
std::set<uint32_t> g_reported;
// Addresses this thread has already seen reported, direct-mapped by address:
// a routine called every frame takes the reporting lock only on its first call.
thread_local std::array<uint32_t, 256> t_reported{};
}  // namespace

namespace {

// Reports the call once and lets the observer see it with the caller's
// registers; true when an observer was there.
bool report_and_observe(PPCContext& ctx, uint8_t* base, uint32_t address) {
  uint32_t& seen = t_reported[(address >> 2) & (t_reported.size() - 1)];
  if (seen != address) {
    std::lock_guard lock(g_reported_mutex);
    if (g_reported.insert(address).second) {
      guest::log_cpu(
          fmt::format("sub_{:08X} is not translated yet; the call did nothing", address));
    }
    seen = address;
  }
  if (!g_observed.load(std::memory_order_acquire)) return false;
  UnbuiltObserver observer;
  {
    std::shared_lock lock(g_observer_mutex);
    observer = g_observer;
  }
  if (!observer) return false;
  observer(address, ctx, base);
  return true;
}

}  // namespace

void unbuilt_routine(PPCContext& ctx, uint8_t* base, uint32_t address) {
  report_and_observe(ctx, base, address);
}

// The observer sees the caller's arguments; the "nothing there" result stands
// unless it answered with a register value of its own.
void unbuilt_routine_result(PPCContext& ctx, uint8_t* base, uint32_t address, uint64_t result) {
  const uint64_t argument = ctx.r3;
  if (!report_and_observe(ctx, base, address) || ctx.r3 == argument) ctx.r3 = result;
}

void unbuilt_routine_float(PPCContext& ctx, uint8_t* base, uint32_t address, double result) {
  const uint64_t argument = std::bit_cast<uint64_t>(ctx.f1);
  if (!report_and_observe(ctx, base, address) || std::bit_cast<uint64_t>(ctx.f1) == argument) {
    ctx.f1 = result;
  }
}

UnbuiltObserver set_unbuilt_observer(UnbuiltObserver observer) {
  std::unique_lock lock(g_observer_mutex);
  std::swap(g_observer, observer);
  g_observed.store(static_cast<bool>(g_observer), std::memory_order_release);
  return observer;
}

}  // namespace velra::game
