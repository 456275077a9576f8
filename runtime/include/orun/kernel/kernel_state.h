// The guest kernel: kernel objects addressed by 32-bit guest handles, waits,
// threads, fibers, critical sections and the guest's virtual and physical
// allocations.
//
// Handles are multiples of 4 from 0xF8000000 up, a range no guest pointer of
// this runtime uses (allocations end below 0xE0000000); they are handed out in
// increasing order and wrap, so a closed handle is not soon given again. The
// handle table holds one reference to each object.
//
// All of it is thread-safe. The process has one kernel over the global guest
// memory (GlobalKernelState); tests make their own over the same memory.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <span>
#include <type_traits>
#include <unordered_map>

#include "orun/host_sync.h"
#include "orun/kernel/critical_section.h"
#include "orun/kernel/guest_heap.h"
#include "orun/kernel/kernel_status.h"
#include "orun/kernel/xfiber.h"
#include "orun/kernel/xobject.h"
#include "orun/kernel/xthread.h"
#include "ppc/ppc_context.h"

namespace orun {

class Memory;

constexpr uint32_t kHandleBase = 0xF8000000u;
// Most handles one wait may name.
constexpr uint32_t kMaxWaitObjects = 64;

class KernelState {
 public:
  explicit KernelState(Memory& memory);
  // Threads that never started end without running; the destructor then waits
  // for every guest thread to end. A kernel must outlive the guest threads it
  // runs: one still running after 10 seconds is a fatal error (logged, abort).
  ~KernelState();
  KernelState(const KernelState&) = delete;
  KernelState& operator=(const KernelState&) = delete;

  Memory& memory() const { return memory_; }
  uint8_t* base() const;

  // ---- Handles ----
  // Enters object under a new handle (taking a reference); 0 when the table is
  // full.
  uint32_t AddHandle(XObject* object);
  // The object of a handle; null for an unknown handle or one of another type.
  template <typename T = XObject>
  ObjectRef<T> LookupObject(uint32_t handle) {
    ObjectRef<XObject> object = LookupAny(handle);
    if constexpr (std::is_same_v<T, XObject>) {
      return object;
    } else {
      if (!object || object->type() != T::kType) return {};
      return ObjectRef<T>(static_cast<T*>(object.get()));
    }
  }
  // Drops a handle. kStatusInvalidHandle for an unknown one. A fiber handle is
  // deleted as DeleteFiber does (a running fiber is refused).
  Status CloseHandle(uint32_t handle);

  // ---- Events ----
  // A new event's handle, 0 on failure.
  uint32_t CreateEventHandle(bool manual_reset, bool initial_state);
  // previous_state receives 1 when the event was signalled before, else 0.
  Status SetEvent(uint32_t handle, int32_t* previous_state = nullptr);
  Status ResetEvent(uint32_t handle, int32_t* previous_state = nullptr);
  Status PulseEvent(uint32_t handle, int32_t* previous_state = nullptr);

  // ---- Waits ----
  // Time-outs are in milliseconds: kInfiniteTimeout never runs out, 0 only
  // tests. Results: kStatusSuccess (for "any": the index of the signalled
  // object, lowest first), kStatusTimeout, kStatusUserApc when an alertable wait
  // ran the calling thread's queued completions, or a failure status (unknown
  // handle, an object that cannot be waited for, a bad count) without waiting.
  Status WaitForSingleObject(uint32_t handle, uint32_t timeout_ms, bool alertable = false);
  Status WaitForMultipleObjects(std::span<const uint32_t> handles, bool wait_all,
                                uint32_t timeout_ms, bool alertable = false);
  // Sets the event signal_handle and starts waiting for wait_handle under the
  // same lock, so that a thread woken by the signal cannot signal back before
  // this thread waits.
  Status SignalAndWait(uint32_t signal_handle, uint32_t wait_handle, uint32_t timeout_ms,
                       bool alertable);
  // The same on objects already looked up.
  Status WaitForObjects(std::span<XObject* const> objects, bool wait_all, uint32_t timeout_ms,
                        bool alertable, XEvent* signal_first = nullptr);
  // Delays the calling thread: 0 yields. Returns kStatusUserApc when an
  // alertable sleep ran queued completions (at once when some were pending),
  // else kStatusSuccess.
  Status Sleep(uint32_t ms, bool alertable);
  // Queues a completion for the thread (XThread::QueueUserCompletion).
  Status QueueUserCompletion(uint32_t thread_handle, std::function<void()> completion);

  // ---- Threads ----
  // A new guest thread running entry(parameter) on a guest stack of stack_size
  // bytes (0: XThread::kDefaultStackSize); flags XThread::kCreateSuspended keeps
  // it from starting until resumed. Null when the stack or the host thread
  // cannot be had. The result holds the caller's reference; the thread has a
  // handle in the table as well (handle()).
  ObjectRef<XThread> CreateThreadObject(uint32_t stack_size, uint32_t entry, uint32_t parameter,
                                        uint32_t flags);
  // The same, giving the handle (0 on failure) and the thread id.
  uint32_t CreateThread(uint32_t stack_size, uint32_t entry, uint32_t parameter, uint32_t flags,
                        uint32_t* thread_id = nullptr);
  // The suspend count before the call, -1 for a handle that is not a thread.
  int32_t ResumeThread(uint32_t handle);
  // Pins a thread to hardware thread 0..5 (XThread::SetAffinity).
  Status SetThreadAffinity(uint32_t handle, uint32_t hardware_thread,
                           uint32_t* previous_mask = nullptr);
  Status GetThreadExitCode(uint32_t handle, uint32_t* exit_code);
  // The guest threads still running: started or waiting to start, and not
  // yet returned from their entry (a thread that has returned but is still
  // giving back its stack no longer counts).
  size_t RunningThreadCount();
  // Waits until at most count guest threads run, or limit has passed;
  // whether at most count run.
  bool WaitForRunningThreads(size_t count, std::chrono::milliseconds limit);

  // ---- Critical sections (guest records, see critical_section.h) ----
  void InitializeCriticalSection(uint32_t address, uint32_t spin_count = 0);
  // Blocks until the calling thread owns the section; recursive.
  void EnterCriticalSection(uint32_t address);
  // Owns the section if that needs no waiting.
  bool TryEnterCriticalSection(uint32_t address);
  // A thread that does not own the section gets kStatusMutantNotOwned, logged,
  // and the record is left as it was.
  Status LeaveCriticalSection(uint32_t address);
  // The kernel's part of EnterGuestCriticalSection and
  // LeaveGuestCriticalSection (below), which change the record themselves:
  // blocks until the thread me, whose enter is counted already, owns the
  // section; reports a leave by a thread that does not own the section (the
  // record is left as it was); after a final leave that found other enters
  // counted, hands the section to one waiter (an initialised record) or
  // wakes one waiter to try for it (a record never initialised).
  void WaitToOwnCriticalSection(uint32_t address, uint32_t me);
  Status RefuseLeave(uint32_t address, uint32_t me);
  void HandOverCriticalSection(uint32_t address);
  void WakeCriticalSectionWaiter(uint32_t address);

  // ---- Fibers (see xfiber.h) ----
  // The calling thread becomes a fiber running on its own stacks; ctx is the
  // thread's context. 0 (logged) when it already is one.
  uint32_t ConvertThreadToFiber(PPCContext& ctx, uint32_t parameter);
  // Undoes ConvertThreadToFiber; only while the thread's own fiber runs.
  Status ConvertFiberToThread();
  // A new fiber with a guest stack of stack_size bytes (0: 64 KiB); 0 when the
  // stack cannot be had.
  uint32_t CreateFiber(uint32_t stack_size, uint32_t start_routine, uint32_t parameter);
  // Frees a fiber that does not run and is not a thread's own fiber.
  Status DeleteFiber(uint32_t handle);
  // Switching to the running fiber does nothing. Refused (logged): a calling
  // thread that is not a fiber, an unknown or deleted fiber, one that runs or
  // has ended, one that belongs to another thread.
  // With `raise`, the target throws it from the switch it is suspended in, so
  // that its own frames unwind (a host scheduler ends a fiber's wait that
  // cannot end this way); a fiber that has not started yet is then refused,
  // and the running fiber throws it at once.
  Status SwitchToFiber(PPCContext& ctx, uint32_t handle, std::exception_ptr raise = nullptr);
  // The fiber running on the calling thread, null when it is not a fiber.
  static XFiber* CurrentFiber();

  // ---- Guest allocations (see guest_heap.h) ----
  struct VirtualAllocation {
    uint32_t address;  // 0 on failure
    Status status;
  };
  // type: kMemCommit and/or kMemReserve. address 0 takes the lowest free place
  // in the virtual window; otherwise reserving takes exactly the pages of
  // [address, address + size), and committing alone commits pages of an
  // existing reservation. Committing zero-fills new pages.
  VirtualAllocation AllocateVirtual(uint32_t address, uint32_t size, uint32_t type,
                                    uint32_t protect);
  // kMemRelease frees the allocation that starts at address (size 0 or its
  // whole size); kMemDecommit returns pages to reserved. Guest stacks cannot be
  // freed this way.
  Status FreeVirtual(uint32_t address, uint32_t size = 0, uint32_t type = kMemRelease);
  // Records a protection for committed pages of a virtual or physical
  // allocation; size 0 does nothing.
  Status ProtectVirtual(uint32_t address, uint32_t size, uint32_t protect,
                        uint32_t* old_protect = nullptr);
  uint32_t QueryProtection(uint32_t address) const;
  // A zero-filled block from the physical window whose physical addresses
  // (guest address - 0xA0000000) end at or below max_address (0xFFFFFFFF: any);
  // alignment a power of two (below 4 KiB: 4 KiB). 0 when the request cannot
  // be met.
  uint32_t AllocatePhysical(uint32_t size, uint32_t max_address, uint32_t alignment,
                            uint32_t protect);
  Status FreePhysical(uint32_t address);

  GuestHeap& virtual_heap() { return virtual_heap_; }
  GuestHeap& physical_heap() { return physical_heap_; }

  // The guest's committed memory inside [begin, end), in address order: the
  // loaded title image (read-write; the running runtime's, none without one)
  // and the committed pages of both heaps, as runs of one protection. What the
  // diagnostics scan in place of a walk of the host's address space: the host
  // reserves the whole guest range, so only these regions hold guest data.
  std::vector<GuestRegion> QueryGuestRegions(uint32_t begin, uint64_t end) const;

 private:
  friend class XObject;
  friend class XEvent;
  friend class XThread;
  friend class XFiber;
  // The host side of one guest critical section.
  struct CriticalSectionLock {
    HostMutex mutex;
    HostCondition released;
    // Ownerships handed over by final leaves of an initialised section and
    // not yet taken by a waiter (guarded by mutex).
    uint32_t handovers = 0;
  };

  ObjectRef<XObject> LookupAny(uint32_t handle);
  // Removes the handle's table entry when it names object; the table's
  // reference is returned for the caller to drop.
  ObjectRef<XObject> TakeHandle(uint32_t handle, XObject* object);

  // Dispatcher (dispatch lock held).
  static bool TrySatisfyLocked(kernel_detail::WaitBlock& block);
  static void UnregisterLocked(kernel_detail::WaitBlock& block);
  void WakeWaitersLocked(XObject* object);
  void RunCompletions(XThread* thread);

  // Threads.
  void OnThreadExit(XThread* thread, bool ran);
  size_t RunningThreadCountLocked();  // threads lock held

  // Fibers.
  [[noreturn]] void EndFiber(XFiber* fiber);
  // Run by a fiber as soon as it has the thread after a switch: the fiber that
  // switched away becomes suspended (or ended) only now.
  static void CompleteSwitch();
  Status DeleteFiberObject(XFiber* fiber, uint32_t handle);

  // Critical sections.
  CriticalSectionLock& LockFor(uint32_t address);

  uint32_t AllocateStack(uint32_t size);
  void FreeStack(uint32_t base);

  Memory& memory_;

  HostMutex handles_mutex_;
  std::unordered_map<uint32_t, XObject*> handles_;
  uint32_t next_handle_ = kHandleBase;

  HostMutex dispatch_mutex_;

  HostMutex threads_mutex_;
  HostCondition threads_changed_;
  std::set<XThread*> live_threads_;  // each holds its own reference

  mutable HostMutex fibers_mutex_;

  HostSharedMutex critical_sections_mutex_;
  std::unordered_map<uint32_t, std::unique_ptr<CriticalSectionLock>> critical_sections_;

  GuestHeap virtual_heap_;
  GuestHeap physical_heap_;
};

// The process-wide kernel over GlobalMemory(), made on first use and kept for
// the life of the process.
KernelState& GlobalKernelState();
// The calling guest thread's kernel, GlobalKernelState() on other host threads.
KernelState& CurrentKernelState();
// EnterCriticalSection and LeaveCriticalSection of the calling thread's kernel
// on its guest memory at base, for the platform's exports: an enter and a
// leave that meet no other thread touch only the record and never look up
// the kernel.
void EnterGuestCriticalSection(uint8_t* base, uint32_t address);
Status LeaveGuestCriticalSection(uint8_t* base, uint32_t address);

}  // namespace orun
