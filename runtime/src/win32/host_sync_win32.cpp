// The Windows host locks: the system's slim reader/writer lock and condition
// variable, whose state is one pointer-sized word each (zero = free, no
// waiters), kept in the classes' own word.
#include "orun/host_sync.h"

#include <windows.h>

namespace orun {

namespace {

static_assert(sizeof(SRWLOCK) == sizeof(void*));
static_assert(sizeof(CONDITION_VARIABLE) == sizeof(void*));

PSRWLOCK srw(void*& word) { return reinterpret_cast<PSRWLOCK>(&word); }
PCONDITION_VARIABLE cv(void*& word) { return reinterpret_cast<PCONDITION_VARIABLE>(&word); }

}  // namespace

void HostMutex::lock() { AcquireSRWLockExclusive(srw(lock_)); }
void HostMutex::unlock() { ReleaseSRWLockExclusive(srw(lock_)); }
bool HostMutex::try_lock() { return TryAcquireSRWLockExclusive(srw(lock_)) != 0; }

void HostSharedMutex::lock() { AcquireSRWLockExclusive(srw(lock_)); }
void HostSharedMutex::unlock() { ReleaseSRWLockExclusive(srw(lock_)); }
bool HostSharedMutex::try_lock() { return TryAcquireSRWLockExclusive(srw(lock_)) != 0; }
void HostSharedMutex::lock_shared() { AcquireSRWLockShared(srw(lock_)); }
void HostSharedMutex::unlock_shared() { ReleaseSRWLockShared(srw(lock_)); }
bool HostSharedMutex::try_lock_shared() { return TryAcquireSRWLockShared(srw(lock_)) != 0; }

void HostRecursiveMutex::lock() {
  const unsigned long me = GetCurrentThreadId();
  if (owner_.load(std::memory_order_relaxed) == me) {
    ++depth_;
    return;
  }
  lock_.lock();
  owner_.store(me, std::memory_order_relaxed);
  depth_ = 1;
}
void HostRecursiveMutex::unlock() {
  if (--depth_ != 0) return;
  owner_.store(0, std::memory_order_relaxed);
  lock_.unlock();
}
bool HostRecursiveMutex::try_lock() {
  const unsigned long me = GetCurrentThreadId();
  if (owner_.load(std::memory_order_relaxed) == me) {
    ++depth_;
    return true;
  }
  if (!lock_.try_lock()) return false;
  owner_.store(me, std::memory_order_relaxed);
  depth_ = 1;
  return true;
}

void HostCondition::notify_one() { WakeConditionVariable(cv(condition_)); }
void HostCondition::notify_all() { WakeAllConditionVariable(cv(condition_)); }

void HostCondition::wait(std::unique_lock<HostMutex>& lock) {
  // Without a timeout the wait only ends on a wake (or a spurious one, which
  // every caller's loop tolerates).
  SleepConditionVariableSRW(cv(condition_), srw(lock.mutex()->lock_), INFINITE, 0);
}

bool HostCondition::wait_ms(std::unique_lock<HostMutex>& lock, unsigned long ms) {
  if (SleepConditionVariableSRW(cv(condition_), srw(lock.mutex()->lock_), ms, 0)) return true;
  return GetLastError() != ERROR_TIMEOUT;
}

}  // namespace orun
