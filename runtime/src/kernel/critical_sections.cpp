// Guest critical sections: the guest record holds the state and its words are
// changed by atomic operations, so an enter and a leave that meet no other
// thread take one atomic change of the lock count each and no host lock. A
// host mutex and condition variable per record address serve the threads
// that have to wait.
//
// An initialised record (type byte 1) is owned by the enter that takes the
// lock count from -1 to 0; that thread then writes its id into the owner
// word, which only the owner ever sets, so a thread that finds itself there
// owns the section already. Every enter adds one to the lock count, waiting
// ones included; a final leave clears the owner word and then takes one off,
// and when the count still shows other enters (0 or more) it hands the
// section over: one waiter is counted as woken and takes the owner word. An
// enter arriving meanwhile finds the count above 0 and waits its turn, so no
// hand-over is lost or taken twice.
//
// A record that was never initialised (type byte 0, as zeroed memory reads)
// has no free count to go by: there the owner word decides, a thread owns the
// section once it has exchanged 0 for its id in it, and a final leave that
// finds other enters counted wakes one waiter, which tries again. The
// recursion count is written by the owner only.
#include <atomic>

#include "ppc/ppc_memory.h"
#include "orun/kernel/kernel_state.h"
#include "orun/logging.h"
#include "orun/memory.h"
#include "orun/runtime.h"

namespace orun {

namespace {

// A big-endian word of a guest record as an atomic host word. Records lie on
// 4-byte boundaries, as the guest's own lock instructions need (see
// usable_record). The word is reached through the record's own view, so a
// record at the top of guest memory keeps all its words together in the
// guard after the image instead of wrapping to guest address 0.
template <typename Word>
std::atomic_ref<uint32_t> record_word(Word& word) {
  static_assert(sizeof(Word) == sizeof(uint32_t));
  return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(word.bytes));
}

// Adds delta to the lock count; the count after the change.
int32_t add_to_count(std::atomic_ref<uint32_t> count, int32_t delta) {
  uint32_t raw = count.load(std::memory_order_relaxed);
  for (;;) {
    const auto value = static_cast<int32_t>(guest::byteswap(raw)) + delta;
    if (count.compare_exchange_weak(raw, guest::byteswap(static_cast<uint32_t>(value)),
                                    std::memory_order_acq_rel, std::memory_order_relaxed)) {
      return value;
    }
  }
}

bool try_to_own(std::atomic_ref<uint32_t> owner, uint32_t me) {
  uint32_t free = 0;
  return owner.compare_exchange_strong(free, guest::byteswap(me), std::memory_order_acquire,
                                       std::memory_order_relaxed);
}

constexpr uint8_t kInitialisedType = 1;

// The guest's lock instructions fault on a record that is not on a 4-byte
// boundary, so no working caller passes one; such an address (a pointer read
// from damaged data) is reported and the call leaves memory alone: an enter
// or initialisation does nothing, a try-enter answers false and a leave
// answers "not owned".
bool usable_record(uint32_t address, const char* call) {
  if ((address & 3u) == 0) return true;
  ORUN_LOG_ERROR_LIMITED(GetCategoryLogger("kernel"),
                         "{} of critical section {:08X}, which is not on a 4-byte boundary: "
                         "ignored",
                         call, address);
  return false;
}

// The record's words as atomics.
struct RecordWords {
  RecordWords(uint8_t* base, uint32_t address)
      : record(guest::at<GuestCriticalSection>(base, address)),
        count(record_word(record.lock_count)),
        owner(record_word(record.owning_thread)) {}

  bool owned_by(uint32_t me) const {
    return owner.load(std::memory_order_relaxed) == guest::byteswap(me);
  }
  // Ownership follows the lock count (an initialised record) rather than the
  // owner word.
  bool counted() const { return record.type == kInitialisedType; }
  void take(uint32_t me) {
    owner.store(guest::byteswap(me), std::memory_order_relaxed);
    record.recursion_count = 1;
  }

  GuestCriticalSection& record;
  std::atomic_ref<uint32_t> count;
  std::atomic_ref<uint32_t> owner;
};

// Counts the calling thread's enter and takes the section when that needs no
// waiting: false when another thread owns it and the caller has to wait.
inline bool enter_without_waiting(RecordWords& words, uint32_t me) {
  const int32_t count = add_to_count(words.count, 1);
  if (words.counted() && count == 0) {
    words.take(me);
    return true;
  }
  if (words.owned_by(me)) {
    words.record.recursion_count += 1;
    return true;
  }
  if (words.counted() || !try_to_own(words.owner, me)) return false;
  words.record.recursion_count = 1;
  return true;
}

// kHandOver: the final leave of an initialised record found other enters
// counted and hands the section to one of them; kWakeOne: the same on a
// record that was never initialised, whose waiters try for the owner word.
enum class Leave { kNotOwner, kLeft, kHandOver, kWakeOne };

// The leave on the record alone.
inline Leave leave_record(RecordWords& words, uint32_t me) {
  GuestCriticalSection& cs = words.record;
  if (!words.owned_by(me) || cs.recursion_count <= 0) return Leave::kNotOwner;
  cs.recursion_count -= 1;
  if (cs.recursion_count > 0) {
    add_to_count(words.count, -1);
    return Leave::kLeft;
  }
  words.owner.store(0, std::memory_order_release);
  if (add_to_count(words.count, -1) < 0) return Leave::kLeft;
  return words.counted() ? Leave::kHandOver : Leave::kWakeOne;
}

}  // namespace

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
  if (!usable_record(address, "initialisation")) return;
  RecordWords words(memory_.base(), address);
  GuestCriticalSection& cs = words.record;
  cs.type = 1;
  cs.spin_count = static_cast<uint8_t>(spin_count > 0xFF ? 0xFF : spin_count);
  cs.reserved[0] = cs.reserved[1] = 0;
  cs.signal_state = 0;
  cs.wait_list_head = address + 8;
  cs.wait_list_tail = address + 8;
  cs.recursion_count = 0;
  words.owner.store(0, std::memory_order_relaxed);
  words.count.store(guest::byteswap(static_cast<uint32_t>(-1)), std::memory_order_release);
}

void KernelState::EnterCriticalSection(uint32_t address) {
  if (!usable_record(address, "enter")) return;
  const uint32_t me = CurrentThreadId();
  RecordWords words(memory_.base(), address);
  if (!enter_without_waiting(words, me)) WaitToOwnCriticalSection(address, me);
}

void KernelState::WaitToOwnCriticalSection(uint32_t address, uint32_t me) {
  RecordWords words(memory_.base(), address);
  CriticalSectionLock& host = LockFor(address);
  if (words.counted()) {
    {
      std::unique_lock lock(host.mutex);
      host.released.wait(lock, [&] { return host.handovers > 0; });
      host.handovers -= 1;
    }
    words.take(me);
    return;
  }
  {
    std::unique_lock lock(host.mutex);
    host.released.wait(lock, [&] { return try_to_own(words.owner, me); });
  }
  words.record.recursion_count = 1;
}

bool KernelState::TryEnterCriticalSection(uint32_t address) {
  if (!usable_record(address, "try-enter")) return false;
  const uint32_t me = CurrentThreadId();
  RecordWords words(memory_.base(), address);
  if (words.owned_by(me)) {
    add_to_count(words.count, 1);
    words.record.recursion_count += 1;
    return true;
  }
  if (words.counted()) {
    // Free only when no enter is counted: -1 becomes 0 in one step.
    uint32_t free = guest::byteswap(static_cast<uint32_t>(-1));
    if (!words.count.compare_exchange_strong(free, 0, std::memory_order_acq_rel,
                                             std::memory_order_relaxed)) {
      return false;
    }
    words.take(me);
    return true;
  }
  if (!try_to_own(words.owner, me)) return false;
  add_to_count(words.count, 1);
  words.record.recursion_count = 1;
  return true;
}

namespace {

// What a leave does after its change of the record.
Status FinishLeave(KernelState& kernel, uint32_t address, uint32_t me, Leave leave) {
  if (leave == Leave::kNotOwner) return kernel.RefuseLeave(address, me);
  if (leave == Leave::kHandOver) kernel.HandOverCriticalSection(address);
  if (leave == Leave::kWakeOne) kernel.WakeCriticalSectionWaiter(address);
  return kStatusSuccess;
}

}  // namespace

Status KernelState::LeaveCriticalSection(uint32_t address) {
  if (!usable_record(address, "leave")) return kStatusMutantNotOwned;
  const uint32_t me = CurrentThreadId();
  RecordWords words(memory_.base(), address);
  return FinishLeave(*this, address, me, leave_record(words, me));
}

Status KernelState::RefuseLeave(uint32_t address, uint32_t me) {
  RecordWords words(memory_.base(), address);
  ORUN_LOG_ERROR_LIMITED(GetCategoryLogger("kernel"),
                         "leave of critical section {:08X} by thread {}, which does not own it "
                         "(owner {})",
                         address, me, guest::byteswap(words.owner.load(std::memory_order_relaxed)));
  return kStatusMutantNotOwned;
}

void KernelState::HandOverCriticalSection(uint32_t address) {
  CriticalSectionLock& host = LockFor(address);
  {
    std::lock_guard lock(host.mutex);
    host.handovers += 1;
  }
  host.released.notify_one();
}

void KernelState::WakeCriticalSectionWaiter(uint32_t address) {
  // Another enter is on its way or waits. Taking the mutex once makes sure a
  // waiter that missed the free owner word is inside its wait by now.
  CriticalSectionLock& host = LockFor(address);
  { std::lock_guard lock(host.mutex); }
  host.released.notify_one();
}

void EnterGuestCriticalSection(uint8_t* base, uint32_t address) {
  if (!usable_record(address, "enter")) return;
  const uint32_t me = CurrentThreadId();
  RecordWords words(base, address);
  if (!enter_without_waiting(words, me)) CurrentKernelState().WaitToOwnCriticalSection(address, me);
}

Status LeaveGuestCriticalSection(uint8_t* base, uint32_t address) {
  if (!usable_record(address, "leave")) return kStatusMutantNotOwned;
  const uint32_t me = CurrentThreadId();
  RecordWords words(base, address);
  const Leave leave = leave_record(words, me);
  if (leave == Leave::kLeft) return kStatusSuccess;
  return FinishLeave(CurrentKernelState(), address, me, leave);
}

}  // namespace orun
