// The kernel exports translated code calls by name (see kernel_exports.h).
//
// Dispatcher objects in guest memory. The audio library makes 16-byte event
// records of its own ({type byte, ..., signal state word +4, wait list +8})
// and the game polls them with KeWaitForSingleObject and sets them with
// KeSetEvent; these records are not kernel objects of the runtime, so the two
// exports work on the record itself: one host lock guards every change of a
// record's signal state, and a wait that is not a poll sleeps on one host
// condition that every set wakes (and looks again at least every 10 ms, in
// case the record is changed without a set).
//
// Spin locks are guest words: 0 when free, else the owner's thread id. The
// interrupt level is kept per thread and only reported back; no guest code
// runs at another level here.
#include "orun/host_sync.h"
#include "kernel_exports.h"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "kernel.h"
#include "platform/crt/crt.h"

namespace {

using namespace velra::platform::kernel;
using guest::be;

struct DispatcherHeader {
  uint8_t type;
  uint8_t absolute;
  uint8_t size;
  uint8_t inserted;
  be<int32_t> signal_state;
  be<uint32_t> wait_list_head;
  be<uint32_t> wait_list_tail;
};
static_assert(sizeof(DispatcherHeader) == 16);

// Dispatcher object types the exports serve.
constexpr uint8_t kNotificationEvent = 0;
constexpr uint8_t kSynchronizationEvent = 1;
constexpr uint8_t kSemaphore = 5;

orun::HostMutex g_dispatch;
orun::HostCondition g_signalled;

thread_local uint32_t t_irql = 0;
constexpr uint32_t kDispatchLevel = 2;

// 100-ns units between 1601 and 1970, for absolute time-outs.
constexpr int64_t kUnixEpochFileTime = 116444736000000000;

// Takes the object when it is signalled (dispatch lock held).
bool try_acquire(DispatcherHeader& object) {
  const int32_t state = object.signal_state;
  if (state <= 0) return false;
  if (object.type == kSynchronizationEvent) object.signal_state = 0;
  if (object.type == kSemaphore) object.signal_state = state - 1;
  return true;
}

}  // namespace

void RtlInitializeCriticalSection(PPCContext& ctx, uint8_t*) {
  Kernel().InitializeCriticalSection(r32(ctx.r3));
}

// Enter and leave work on the record in place; the kernel is only reached
// when a thread has to wait or be woken.
void RtlEnterCriticalSection(PPCContext& ctx, uint8_t* base) {
  orun::EnterGuestCriticalSection(base, r32(ctx.r3));
}

void RtlLeaveCriticalSection(PPCContext& ctx, uint8_t* base) {
  orun::LeaveGuestCriticalSection(base, r32(ctx.r3));
}

void KeWaitForSingleObject(PPCContext& ctx, uint8_t* base) {
  const uint32_t address = r32(ctx.r3);
  const uint32_t timeout_address = r32(ctx.r7);
  auto& object = guest::at<DispatcherHeader>(base, address);
  if (address == 0 || (object.type != kNotificationEvent && object.type != kSynchronizationEvent &&
                       object.type != kSemaphore)) {
    log_error(
        fmt::format("KeWaitForSingleObject: {:08X} is not an event or semaphore record "
                    "(type {})",
                    address, address ? object.type : 0));
    ctx.r3 = orun::kStatusInvalidParameter;
    return;
  }
  using Clock = std::chrono::steady_clock;
  bool forever = timeout_address == 0;
  Clock::time_point deadline = Clock::now();
  if (!forever) {
    const int64_t timeout = static_cast<int64_t>(guest::load_u64(base, timeout_address));
    int64_t relative = timeout;
    if (timeout > 0) {
      const auto now = std::chrono::system_clock::now().time_since_epoch();
      const int64_t now_units =
          std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100 +
          kUnixEpochFileTime;
      relative = now_units - timeout;  // negative while the moment lies ahead
    }
    if (relative < 0) deadline += std::chrono::nanoseconds(-relative * 100);
  }
  std::unique_lock lock(g_dispatch);
  for (;;) {
    if (try_acquire(object)) {
      ctx.r3 = orun::kStatusSuccess;
      return;
    }
    const Clock::time_point now = Clock::now();
    if (!forever && now >= deadline) {
      ctx.r3 = orun::kStatusTimeout;
      return;
    }
    const Clock::time_point slice = now + std::chrono::milliseconds(10);
    g_signalled.wait_until(lock, forever ? slice : std::min(slice, deadline));
  }
}

void KeSetEvent(PPCContext& ctx, uint8_t* base) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) {
    log_error("KeSetEvent of a null event");
    ctx.r3 = 0;
    return;
  }
  int32_t previous;
  {
    std::lock_guard lock(g_dispatch);
    auto& object = guest::at<DispatcherHeader>(base, address);
    previous = object.signal_state;
    object.signal_state = 1;
  }
  g_signalled.notify_all();
  ctx.r3 = sign_extend(previous);
}

void KeRaiseIrqlToDpcLevel(PPCContext& ctx, uint8_t*) {
  ctx.r3 = t_irql;
  t_irql = kDispatchLevel;
}

void KfLowerIrql(PPCContext& ctx, uint8_t*) { t_irql = r32(ctx.r3) & 0xFF; }

void KeAcquireSpinLockAtRaisedIrql(PPCContext& ctx, uint8_t* base) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0 || (address & 3) != 0) {
    log_error(fmt::format("KeAcquireSpinLockAtRaisedIrql: bad lock address {:08X}", address));
    return;
  }
  auto* word = reinterpret_cast<uint32_t*>(guest::host_ptr(base, address));
  const uint32_t owner = guest::byteswap(orun::CurrentThreadId());
  if (__atomic_load_n(word, __ATOMIC_ACQUIRE) == owner) {
    log_error(fmt::format("spin lock {:08X} taken again by its owner; not taken", address));
    return;
  }
  for (unsigned spins = 0;; ++spins) {
    uint32_t expected = 0;
    if (__atomic_compare_exchange_n(word, &expected, owner, false, __ATOMIC_ACQUIRE,
                                    __ATOMIC_RELAXED)) {
      return;
    }
    if (spins > 64) std::this_thread::yield();
  }
}

void KeReleaseSpinLockFromRaisedIrql(PPCContext& ctx, uint8_t* base) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0 || (address & 3) != 0) {
    log_error(fmt::format("KeReleaseSpinLockFromRaisedIrql: bad lock address {:08X}", address));
    return;
  }
  auto* word = reinterpret_cast<uint32_t*>(guest::host_ptr(base, address));
  __atomic_store_n(word, 0u, __ATOMIC_RELEASE);
}

void KeBugCheck(PPCContext& ctx, uint8_t*) {
  velra::crt::end_title(1, fmt::format("KeBugCheck {:08X}", r32(ctx.r3)));
}

void NtAllocateVirtualMemory(PPCContext& ctx, uint8_t* base) {
  const uint32_t base_word = r32(ctx.r3);
  const uint32_t size_word = r32(ctx.r4);
  if (base_word == 0 || size_word == 0) {
    ctx.r3 = orun::kStatusInvalidParameter;
    return;
  }
  const uint32_t wanted = guest::load_u32(base, base_word);
  const uint32_t size = guest::load_u32(base, size_word);
  const auto result = Kernel().AllocateVirtual(wanted, size, r32(ctx.r5), r32(ctx.r6));
  if (result.address != 0) {
    const uint32_t first = wanted ? (wanted & ~(orun::kPageSize - 1)) : result.address;
    const uint64_t end = (uint64_t(wanted ? wanted : result.address) + size + orun::kPageSize - 1) &
                         ~uint64_t(orun::kPageSize - 1);
    guest::store_u32(base, base_word, first);
    guest::store_u32(base, size_word, static_cast<uint32_t>(end - first));
  }
  ctx.r3 = result.address != 0 ? orun::kStatusSuccess : result.status;
}

void NtCreateEvent(PPCContext& ctx, uint8_t* base) {
  const uint32_t handle_word = r32(ctx.r3);
  if (handle_word == 0) {
    ctx.r3 = orun::kStatusInvalidParameter;
    return;
  }
  if (r32(ctx.r4) != 0) log_warning("NtCreateEvent: object attributes ignored (unnamed event)");
  const bool manual_reset = r32(ctx.r5) == 0;  // notification event
  const uint32_t handle = Kernel().CreateEventHandle(manual_reset, r32(ctx.r6) != 0);
  guest::store_u32(base, handle_word, handle);
  ctx.r3 = handle ? orun::kStatusSuccess : orun::kStatusNoMemory;
}

void NtClose(PPCContext& ctx, uint8_t*) { ctx.r3 = CloseAnyHandle(r32(ctx.r3)); }

void MmSetAddressProtect(PPCContext& ctx, uint8_t*) {
  if (r32(ctx.r4) == 0) return;
  Kernel().ProtectVirtual(r32(ctx.r3), r32(ctx.r4), r32(ctx.r5));
}
