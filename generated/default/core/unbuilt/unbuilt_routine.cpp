/*
 * Answers calls to untranslated routines: the first call for an address is logged, and every call
 * reaches the installed observer, if any.
 */
#include "core/unbuilt/unbuilt_routine.h"

#include <fmt/format.h>

#include <mutex>
#include <set>
#include <shared_mutex>

#include "guest.h"

namespace velra::game {

namespace {
std::shared_mutex g_observer_mutex;
UnbuiltObserver g_observer;
std::mutex g_reported_mutex;
std::set<uint32_t> g_reported;
}  // namespace

void unbuilt_routine(PPCContext& ctx, uint8_t* base, uint32_t address) {
  {
    std::lock_guard lock(g_reported_mutex);
    if (g_reported.insert(address).second) {
      guest::log_cpu(fmt::format("sub_{:08X} is not translated yet; the call did nothing", address));
    }
  }
  // Copied under the lock but called after its release, so an observer can install another one
  // without deadlocking.
  UnbuiltObserver observer;
  {
    std::shared_lock lock(g_observer_mutex);
    observer = g_observer;
  }
  if (observer) observer(address, ctx, base);
}

void unbuilt_routine_result(PPCContext& ctx, uint8_t* base, uint32_t address, uint64_t result) {
  // Set first, so the observer finds the result already in r3.
  ctx.r3 = result;
  unbuilt_routine(ctx, base, address);
}

void unbuilt_routine_float(PPCContext& ctx, uint8_t* base, uint32_t address, double result) {
  ctx.f1 = result;
  unbuilt_routine(ctx, base, address);
}

UnbuiltObserver set_unbuilt_observer(UnbuiltObserver observer) {
  std::unique_lock lock(g_observer_mutex);
  // Leaves the previous observer in the parameter; a call that already copied it may still run it.
  std::swap(g_observer, observer);
  return observer;
}

}  // namespace velra::game
