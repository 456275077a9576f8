// Thread services of the system library: creation, priority, exit code,
// hardware-thread pinning, suspension and resume, the process scheduling
// setting and the fiber switch.
//
// Priority and priority boost are recorded per thread handle and not applied
// to the host thread, for the reason the kernel gives for pinning: the host's
// scheduler does not match the console's, and the game's worker priorities
// would starve host threads it does not know about.
#include <fmt/format.h>

#include <condition_variable>
#include <map>
#include <mutex>

#include "orun/host_sync.h"
#include "kernel.h"
#include "library_calls.h"
#include "orun/kernel/fiber.h"

namespace {

using namespace velra::platform::kernel;

struct ThreadSettings {
  int32_t priority = 0;
  bool boost_disabled = false;
};
orun::HostMutex g_settings_mutex;
std::map<uint32_t, ThreadSettings> g_settings;  // by thread handle

// Threads that suspended themselves, by handle, with their suspend counts.
// The runtime starts and ends guest threads but cannot stop one that runs, so
// a suspension is kept here: the thread waits until a resume brings its count
// back to 0.
orun::HostMutex g_suspend_mutex;
orun::HostCondition g_suspend_changed;
std::map<uint32_t, uint32_t> g_suspended;

constexpr int32_t kLowestPriority = -15;
constexpr int32_t kHighestPriority = 15;

bool is_thread(uint32_t handle) {
  return static_cast<bool>(Kernel().LookupObject<orun::XThread>(handle));
}

}  // namespace

namespace velra::platform::kernel {
// The recorded priority of a thread handle (0 when never set).
int32_t RecordedThreadPriority(uint32_t handle) {
  std::lock_guard lock(g_settings_mutex);
  const auto it = g_settings.find(handle);
  return it == g_settings.end() ? 0 : it->second.priority;
}
bool RecordedPriorityBoostDisabled(uint32_t handle) {
  std::lock_guard lock(g_settings_mutex);
  const auto it = g_settings.find(handle);
  return it != g_settings.end() && it->second.boost_disabled;
}

// A thread suspends itself: it waits until resumed and answers the suspend
// count before the call. Another thread, which the runtime cannot stop where
// it runs, is not suspended: -1 with the last error set, and a log line.
void SuspendThread(PPCContext& ctx, uint8_t*) {
  const uint32_t handle = r32(ctx.r3);
  const auto thread = Kernel().LookupObject<orun::XThread>(handle);
  if (!thread) {
    set_last_error(kErrorInvalidHandle);
    ctx.r3 = sign_extend(-1);
    return;
  }
  if (thread.get() != orun::XThread::GetCurrent()) {
    log_warning("SuspendThread: only a thread's suspension of itself is served");
    set_last_error(kErrorInvalidParameter);
    ctx.r3 = sign_extend(-1);
    return;
  }
  std::unique_lock lock(g_suspend_mutex);
  const uint32_t previous = g_suspended[handle]++;
  g_suspend_changed.wait(lock, [handle] { return !g_suspended.contains(handle); });
  ctx.r3 = previous;
}
}  // namespace velra::platform::kernel

// Create thread: r3 = attributes, r4 = stack size (0: default), r5 = entry,
// r6 = parameter, r7 = flags (4 = suspended), r8 = thread-id word or 0.
// Returns the handle, or 0 with the last error set.
PPC_FUNC_IMPL(__imp__sub_82782608) {
  const uint32_t id_word = r32(ctx.r8);
  uint32_t thread_id = 0;
  const uint32_t handle =
      Kernel().CreateThread(r32(ctx.r4), r32(ctx.r5), r32(ctx.r6), r32(ctx.r7), &thread_id);
  if (handle == 0) {
    set_last_error(kErrorNotEnoughMemory);
    ctx.r3 = 0;
    return;
  }
  if (id_word != 0) guest::store_u32(base, id_word, thread_id);
  ctx.r3 = handle;
}

// Set thread priority: r3 = thread, r4 = priority (-15 to 15). 1, or 0 with
// the last error set.
PPC_FUNC_IMPL(__imp__sub_82782850) {
  const uint32_t handle = r32(ctx.r3);
  const auto priority = static_cast<int32_t>(r32(ctx.r4));
  if (!is_thread(handle)) {
    set_last_error(kErrorInvalidHandle);
    ctx.r3 = 0;
    return;
  }
  if (priority < kLowestPriority || priority > kHighestPriority) {
    set_last_error(kErrorInvalidParameter);
    ctx.r3 = 0;
    return;
  }
  std::lock_guard lock(g_settings_mutex);
  g_settings[handle].priority = priority;
  ctx.r3 = 1;
}

// Set thread priority boost: r3 = thread, r4 = non-zero to disable it.
PPC_FUNC_IMPL(__imp__sub_82782950) {
  const uint32_t handle = r32(ctx.r3);
  if (!is_thread(handle)) {
    set_last_error(kErrorInvalidHandle);
    ctx.r3 = 0;
    return;
  }
  std::lock_guard lock(g_settings_mutex);
  g_settings[handle].boost_disabled = r32(ctx.r4) != 0;
  ctx.r3 = 1;
}

// Exit code of thread r3 into the word r4 (259 while it runs). 1, or 0 with
// the last error set.
PPC_FUNC_IMPL(__imp__sub_82782A00) {
  uint32_t code = 0;
  const uint32_t out = r32(ctx.r4);
  if (!check(Kernel().GetThreadExitCode(r32(ctx.r3), &code))) {
    ctx.r3 = 0;
    return;
  }
  if (out != 0) guest::store_u32(base, out, code);
  ctx.r3 = 1;
}

// Pin thread r3 to hardware thread r4 (0-5). r3 = the status: 0, or the
// failure (a hardware thread above 5 is refused and nothing changes).
PPC_FUNC_IMPL(__imp__sub_82782AA8) {
  const orun::Status status = Kernel().SetThreadAffinity(r32(ctx.r3), r32(ctx.r4));
  check(status);
  ctx.r3 = status;
}

// Resume thread r3: the suspend count before the call, or -1. A thread that
// suspended itself runs on once its count is back to 0.
PPC_FUNC_IMPL(__imp__sub_82782FB0) {
  {
    std::lock_guard lock(g_suspend_mutex);
    const auto it = g_suspended.find(r32(ctx.r3));
    if (it != g_suspended.end()) {
      ctx.r3 = it->second;
      if (--it->second == 0) {
        g_suspended.erase(it);
        g_suspend_changed.notify_all();
      }
      return;
    }
  }
  const int32_t previous = Kernel().ResumeThread(r32(ctx.r3));
  if (previous < 0) set_last_error(kErrorInvalidHandle);
  ctx.r3 = sign_extend(previous);
}

// Process scheduling setting: r3 = a value the console keeps, three times
// over, in the calling thread's process record. The host keeps no such
// record and its scheduler has no such setting: nothing changes, and the call
// is logged.
PPC_FUNC_IMPL(__imp__sub_82782A90) {
  log_warning("process scheduling setting not applied on the host");
}

// Fiber switch: r3 = the fiber to run. Returns when a fiber switches back.
PPC_FUNC_IMPL(__imp__sub_82783210) { oruncrt_SwitchToFiber(ctx, base); }
