// Event, wait, sleep and handle services of the system library. Time-outs are
// milliseconds, -1 waits without end. Wait results: 0 (the index of the
// signalled object for a wait for any), 258 time-out, 192 when an alertable
// wait ran queued completions, 0xFFFFFFFF on failure with the last error set.
#include <fmt/format.h>

#include <vector>

#include "kernel.h"

namespace {

using namespace velra::platform::kernel;

uint64_t wait_result(orun::Status status) {
  switch (status) {
    case orun::kStatusTimeout: return kWaitTimeout;
    case orun::kStatusUserApc: return kWaitIoCompletion;
    default: break;
  }
  if (orun::StatusSucceeded(status) && status < orun::kMaxWaitObjects) return status;
  set_last_error(ErrorFromStatus(status));
  return kWaitFailed;
}

// Waits on a library handle (a file) are refused: they are not kernel objects.
bool refuse_library_handle(uint32_t handle) {
  if (!IsPlatformHandle(handle)) return false;
  log_error(fmt::format("wait for handle {:08X}, which cannot be waited for", handle));
  set_last_error(kErrorInvalidHandle);
  return true;
}

}  // namespace

// Wait for one object: r3 = handle, r4 = time-out; not alertable.
PPC_FUNC_IMPL(__imp__sub_82782C58) {
  const uint32_t handle = r32(ctx.r3);
  if (refuse_library_handle(handle)) {
    ctx.r3 = kWaitFailed;
    return;
  }
  ctx.r3 = wait_result(Kernel().WaitForSingleObject(handle, r32(ctx.r4), false));
}

// Set event r3: 1, or 0 with the last error set.
PPC_FUNC_IMPL(__imp__sub_82782C60) { ctx.r3 = check(Kernel().SetEvent(r32(ctx.r3))) ? 1 : 0; }

// Reset event r3: 1, or 0 with the last error set.
PPC_FUNC_IMPL(__imp__sub_82782F78) { ctx.r3 = check(Kernel().ResetEvent(r32(ctx.r3))) ? 1 : 0; }

// Signal object r3 and wait for object r4 in one step: r5 = time-out, r6 = 1
// alertable.
PPC_FUNC_IMPL(__imp__sub_82782DB0) {
  if (refuse_library_handle(r32(ctx.r3)) || refuse_library_handle(r32(ctx.r4))) {
    ctx.r3 = kWaitFailed;
    return;
  }
  ctx.r3 =
      wait_result(Kernel().SignalAndWait(r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6) != 0));
}

// Wait for several objects: r3 = count, r4 = handle array, r5 = 1 all / 0 any,
// r6 = time-out; not alertable.
PPC_FUNC_IMPL(__imp__sub_82782ED0) {
  const uint32_t count = r32(ctx.r3);
  const uint32_t array = r32(ctx.r4);
  if (count == 0 || count > orun::kMaxWaitObjects || array == 0) {
    set_last_error(kErrorInvalidParameter);
    ctx.r3 = kWaitFailed;
    return;
  }
  std::vector<uint32_t> handles(count);
  for (uint32_t i = 0; i < count; ++i) {
    handles[i] = guest::load_u32(base, array + 4 * i);
    if (refuse_library_handle(handles[i])) {
      ctx.r3 = kWaitFailed;
      return;
    }
  }
  ctx.r3 =
      wait_result(Kernel().WaitForMultipleObjects(handles, r32(ctx.r5) != 0, r32(ctx.r6), false));
}

// Create event: r3 = attributes, r4 = 1 manual reset, r5 = 1 signalled, r6 =
// name. The handle, or 0 with the last error set. Events are not shared by
// name: a name is reported and the event made unnamed.
PPC_FUNC_IMPL(__imp__sub_82782ED8) {
  if (r32(ctx.r6) != 0) {
    log_warning(fmt::format("CreateEvent: name \"{}\" ignored; the event is unnamed",
                            guest::read_cstring(base, r32(ctx.r6), 64)));
  }
  const uint32_t handle = Kernel().CreateEventHandle(r32(ctx.r4) != 0, r32(ctx.r5) != 0);
  if (handle == 0) set_last_error(kErrorNotEnoughMemory);
  ctx.r3 = handle;
}

// Sleep r3 ms (0 yields), alertable when r4 = 1: 192 when queued completions
// ran, else 0.
PPC_FUNC_IMPL(__imp__sub_82783290) {
  const orun::Status status = Kernel().Sleep(r32(ctx.r3), r32(ctx.r4) != 0);
  ctx.r3 = status == orun::kStatusUserApc ? kWaitIoCompletion : 0;
}

// Close handle r3: 1, or 0 with the last error set.
PPC_FUNC_IMPL(__imp__sub_82781478) { ctx.r3 = check(CloseAnyHandle(r32(ctx.r3))) ? 1 : 0; }
