// Guest threads: one host thread each, with its own guest register context and
// a guest stack in guest memory.
//
// The guest stack of a thread is one allocation at the top of the virtual
// range: stack_size bytes of stack with a 4 KiB thread block right above them.
// A thread starts with r1 = stack top - kStackRedZone (the back-chain word at r1
// is 0; the bytes above r1 are the caller frame area an entry routine may store
// its parameter words into), r3 = the parameter and r13 = the thread block, a
// zero-filled page for the guest's per-thread data (the runtime itself keeps
// nothing there). The body calls the entry routine through the indirect-call
// table; when it returns the thread ends with the low 32 bits of r3 as its exit
// code, its guest stack is freed, and the thread object becomes signalled.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "orun/host_sync.h"
#include "orun/kernel/xobject.h"
#include "ppc/ppc_context.h"

namespace orun {

// The id of the calling host thread: a guest thread's own id, or a process-wide
// unique id given to any other host thread on first use. Never 0. Critical
// sections record it as their owner.
uint32_t CurrentThreadId();

class XThread final : public XObject {
 public:
  static constexpr Type kType = Type::kThread;
  static constexpr uint32_t kCreateSuspended = 4;
  static constexpr uint32_t kDefaultStackSize = 0x10000;  // for a requested size of 0
  static constexpr uint32_t kStackRedZone = 0x100;
  static constexpr uint32_t kThreadBlockSize = 0x1000;
  static constexpr uint32_t kHardwareThreads = 6;
  static constexpr uint32_t kAllHardwareThreads = (1u << kHardwareThreads) - 1;

  // The guest thread the calling host thread runs, or null on any other host
  // thread.
  static XThread* GetCurrent();

  uint32_t thread_id() const { return thread_id_; }
  uint32_t entry() const { return entry_; }
  uint32_t parameter() const { return parameter_; }
  uint32_t creation_flags() const { return flags_; }
  uint32_t stack_base() const { return stack_base_; }
  uint32_t stack_size() const { return stack_size_; }
  uint32_t stack_top() const { return stack_base_ + stack_size_; }
  uint32_t thread_block() const { return stack_top(); }

  // The thread's register context. Only the thread itself may touch it once it
  // has started.
  PPCContext& context() { return context_; }

  // Lowers the suspend count by one; the thread starts when it reaches 0.
  // previous_count receives the count before the call (0 for a thread that
  // was already running).
  Status Resume(uint32_t* previous_count = nullptr);
  uint32_t suspend_count() const;

  // Pins the thread to one of the six hardware threads (affinity mask
  // 1 << hardware_thread). The choice is recorded, not applied to the host
  // thread: the host's cores do not correspond to the console's hardware
  // threads, and a hard pin would put busy guest threads on one host core while
  // others idle. Above 5: kStatusInvalidParameter, nothing changes.
  Status SetAffinity(uint32_t hardware_thread, uint32_t* previous_mask = nullptr);
  // -1 until pinned.
  int32_t hardware_thread() const;
  uint32_t affinity_mask() const;

  bool terminated() const;
  // kStatusPending while the thread has not ended.
  uint32_t exit_code() const;

  // Queues a completion that the thread runs, on itself, in its next alertable
  // wait or sleep (which then returns kStatusUserApc). kStatusThreadIsTerminating
  // once the thread has ended.
  Status QueueUserCompletion(std::function<void()> completion);

 protected:
  bool IsSignaledLocked() const override { return terminated_; }

 private:
  friend class KernelState;

  XThread(KernelState& kernel, uint32_t thread_id, uint32_t entry, uint32_t parameter,
          uint32_t flags, uint32_t stack_base, uint32_t stack_size);
  ~XThread() override = default;

  void HostMain();
  // Lets a thread that never started end without running its entry.
  void Cancel();

  const uint32_t thread_id_;
  const uint32_t entry_;
  const uint32_t parameter_;
  const uint32_t flags_;
  const uint32_t stack_base_;
  const uint32_t stack_size_;

  mutable HostMutex state_mutex_;  // suspend count, affinity, cancel
  HostCondition resumed_;
  uint32_t suspend_count_ = 0;
  bool cancelled_ = false;
  int32_t hardware_thread_ = -1;
  uint32_t affinity_mask_ = kAllHardwareThreads;

  // Guarded by the kernel's dispatch lock.
  bool terminated_ = false;
  uint32_t exit_code_ = kStatusPending;
  std::deque<std::function<void()>> completions_;
  kernel_detail::WaitBlock* alertable_wait_ = nullptr;

  alignas(16) PPCContext context_{};
};

}  // namespace orun
