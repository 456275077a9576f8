// Guest critical sections: the guest record holds the state, a host mutex and
// condition variable per record address do the blocking.
#include "ppc/ppc_memory.h"
#include "orun/kernel/kernel_state.h"
#include "orun/logging.h"
#include "orun/runtime.h"

namespace orun {

KernelState::CriticalSectionLock& KernelState::LockFor(uint32_t address) {
  {
    std::shared_lock lock(critical_sections_mutex_);
    auto it = critical_sections_.find(address);
    if (it != critical_sections_.end()) return *it->second;
  }
  std::unique_lock lock(critical_sections_mutex_);
  auto& slot = critical_sections_[address];
  if (!slot) slot = std::make_unique<CriticalSectionLock>();
  return *slot;
}

void KernelState::InitializeCriticalSection(uint32_t address, uint32_t spin_count) {
  CriticalSectionLock& host = LockFor(address);
  std::lock_guard lock(host.mutex);
  auto& cs = guest::at<GuestCriticalSection>(base(), address);
  cs.type = 1;
  cs.spin_count = static_cast<uint8_t>(spin_count > 0xFF ? 0xFF : spin_count);
  cs.reserved[0] = cs.reserved[1] = 0;
  cs.signal_state = 0;
  cs.wait_list_head = address + 8;
  cs.wait_list_tail = address + 8;
  cs.lock_count = -1;
  cs.recursion_count = 0;
  cs.owning_thread = 0;
}

void KernelState::EnterCriticalSection(uint32_t address) {
  const uint32_t me = CurrentThreadId();
  CriticalSectionLock& host = LockFor(address);
  std::unique_lock lock(host.mutex);
  auto& cs = guest::at<GuestCriticalSection>(base(), address);
  cs.lock_count += 1;
  if (cs.owning_thread == me) {
    cs.recursion_count += 1;
    return;
  }
  // The lock count already counts this thread among the waiters.
  host.released.wait(lock, [&] { return cs.owning_thread == 0u; });
  cs.owning_thread = me;
  cs.recursion_count = 1;
}

bool KernelState::TryEnterCriticalSection(uint32_t address) {
  const uint32_t me = CurrentThreadId();
  CriticalSectionLock& host = LockFor(address);
  std::lock_guard lock(host.mutex);
  auto& cs = guest::at<GuestCriticalSection>(base(), address);
  if (cs.owning_thread == me) {
    cs.lock_count += 1;
    cs.recursion_count += 1;
    return true;
  }
  if (cs.owning_thread != 0u) return false;
  cs.lock_count += 1;
  cs.owning_thread = me;
  cs.recursion_count = 1;
  return true;
}

Status KernelState::LeaveCriticalSection(uint32_t address) {
  const uint32_t me = CurrentThreadId();
  CriticalSectionLock& host = LockFor(address);
  std::lock_guard lock(host.mutex);
  auto& cs = guest::at<GuestCriticalSection>(base(), address);
  if (cs.owning_thread != me || cs.recursion_count <= 0) {
    ORUN_LOG_ERROR_LIMITED(GetCategoryLogger("kernel"),
                           "leave of critical section {:08X} by thread {}, which does not own it "
                           "(owner {})",
                           address, me, static_cast<uint32_t>(cs.owning_thread));
    return kStatusMutantNotOwned;
  }
  cs.lock_count -= 1;
  cs.recursion_count -= 1;
  if (cs.recursion_count == 0) {
    cs.owning_thread = 0;
    host.released.notify_one();
  }
  return kStatusSuccess;
}

}  // namespace orun
