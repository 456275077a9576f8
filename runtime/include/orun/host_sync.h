// The host locks and condition variables: every lock of the runtime, the game,
// the host hooks and the launcher is one of these.
//
// On Windows they are the system's slim reader/writer lock and condition
// variable. The C++ library's own types there sit on a POSIX threads layer
// whose mutex can lose the wake-up of the first thread that contends for it
// and whose condition wait can then fail outright, so no code of ours uses
// them (tests/tools/test_host_locks.py keeps it so). Elsewhere they are the
// standard types. The standard lock holders (std::lock_guard, std::unique_lock,
// std::shared_lock) hold no state of the threads layer and work with all of
// them.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <shared_mutex>

namespace orun {

#ifdef _WIN32

// An exclusive lock (BasicLockable: works with std::lock_guard and
// std::unique_lock). Not recursive.
class HostMutex {
 public:
  HostMutex() = default;
  HostMutex(const HostMutex&) = delete;
  HostMutex& operator=(const HostMutex&) = delete;
  void lock();
  void unlock();
  bool try_lock();

 private:
  friend class HostCondition;
  void* lock_ = nullptr;  // the system lock's one pointer-sized word
};

// A lock with shared and exclusive owners (works with std::shared_lock too).
class HostSharedMutex {
 public:
  HostSharedMutex() = default;
  HostSharedMutex(const HostSharedMutex&) = delete;
  HostSharedMutex& operator=(const HostSharedMutex&) = delete;
  void lock();
  void unlock();
  bool try_lock();
  void lock_shared();
  void unlock_shared();
  bool try_lock_shared();

 private:
  void* lock_ = nullptr;
};

// A lock the owning thread may take again; each lock needs its unlock.
class HostRecursiveMutex {
 public:
  HostRecursiveMutex() = default;
  HostRecursiveMutex(const HostRecursiveMutex&) = delete;
  HostRecursiveMutex& operator=(const HostRecursiveMutex&) = delete;
  void lock();
  void unlock();
  bool try_lock();

 private:
  HostMutex lock_;
  std::atomic<unsigned long> owner_{0};  // system thread id, 0 = none
  unsigned long depth_ = 0;              // the owner's locks
};

// A condition variable over HostMutex.
class HostCondition {
 public:
  HostCondition() = default;
  HostCondition(const HostCondition&) = delete;
  HostCondition& operator=(const HostCondition&) = delete;

  void notify_one();
  void notify_all();
  void wait(std::unique_lock<HostMutex>& lock);
  template <typename Predicate>
  void wait(std::unique_lock<HostMutex>& lock, Predicate ready) {
    while (!ready()) wait(lock);
  }
  template <typename Clock, typename Duration>
  std::cv_status wait_until(std::unique_lock<HostMutex>& lock,
                            const std::chrono::time_point<Clock, Duration>& deadline) {
    const auto left = deadline - Clock::now();
    if (left <= Duration::zero()) return std::cv_status::timeout;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    // A wait of more than 49 days is cut to one below the system's "forever".
    const unsigned long limited =
        ms >= 0xFFFFFFFELL ? 0xFFFFFFFEul : static_cast<unsigned long>(ms);
    if (!wait_ms(lock, limited))
      return Clock::now() < deadline ? std::cv_status::no_timeout : std::cv_status::timeout;
    return std::cv_status::no_timeout;
  }
  template <typename Clock, typename Duration, typename Predicate>
  bool wait_until(std::unique_lock<HostMutex>& lock,
                  const std::chrono::time_point<Clock, Duration>& deadline, Predicate ready) {
    while (!ready()) {
      if (wait_until(lock, deadline) == std::cv_status::timeout) return ready();
    }
    return true;
  }
  template <typename Rep, typename Period>
  std::cv_status wait_for(std::unique_lock<HostMutex>& lock,
                          const std::chrono::duration<Rep, Period>& span) {
    return wait_until(lock, std::chrono::steady_clock::now() + span);
  }
  template <typename Rep, typename Period, typename Predicate>
  bool wait_for(std::unique_lock<HostMutex>& lock, const std::chrono::duration<Rep, Period>& span,
                Predicate ready) {
    return wait_until(lock, std::chrono::steady_clock::now() + span, std::move(ready));
  }

 private:
  // False when the wait ran out of time.
  bool wait_ms(std::unique_lock<HostMutex>& lock, unsigned long ms);
  void* condition_ = nullptr;  // the system condition's one pointer-sized word
};

#else

using HostMutex = std::mutex;
using HostRecursiveMutex = std::recursive_mutex;
using HostSharedMutex = std::shared_mutex;
using HostCondition = std::condition_variable;

#endif

}  // namespace orun
