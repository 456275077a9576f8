// Guest threads: creation, start, resume, pinning and the end of a thread.
#include <atomic>
#include <system_error>

#include "ppc/ppc_memory.h"
#include "orun/host_thread.h"
#include "orun/kernel/kernel_state.h"
#include "orun/logging.h"
#include "orun/runtime.h"

namespace orun {

namespace {

// Runs each guest thread on a detached host thread, from creation to exit. CreateThreadObject
// prepares the stack, registers, handle and live-set entry, then starts HostMain, which waits
// until the thread is resumed or cancelled, calls the guest entry and hands over to OnThreadExit.
// Start and placement fields are guarded by the thread's state_mutex_, while the exit code and
// terminated flag belong to the kernel's dispatch_mutex_, because waiters depend on them. The host
// thread holds a reference of its own, so the object outlives a closed handle while it runs.
std::atomic<uint32_t> g_next_thread_id{1};
// Set by HostMain just for the time guest code runs; on other host threads it stays null.
thread_local XThread* t_current_thread = nullptr;
// 0 means no id yet, which is why NewThreadId never hands out 0.
thread_local uint32_t t_host_thread_id = 0;

uint32_t NewThreadId() {
  uint32_t id = g_next_thread_id.fetch_add(1, std::memory_order_relaxed);
  while (id == 0) id = g_next_thread_id.fetch_add(1, std::memory_order_relaxed);
  return id;
}

}  // namespace

// A host thread gets its id on first use, from the same counter as guest threads, and keeps it.
uint32_t CurrentThreadId() {
  if (t_current_thread) return t_current_thread->thread_id();
  if (t_host_thread_id == 0) t_host_thread_id = NewThreadId();
  return t_host_thread_id;
}

XThread* XThread::GetCurrent() { return t_current_thread; }

XThread::XThread(KernelState& kernel, uint32_t thread_id, uint32_t entry, uint32_t parameter,
                 uint32_t flags, uint32_t stack_base, uint32_t stack_size)
    : XObject(kernel, kType),
      thread_id_(thread_id),
      entry_(entry),
      parameter_(parameter),
      flags_(flags),
      stack_base_(stack_base),
      stack_size_(stack_size) {}

Status XThread::Resume(uint32_t* previous_count) {
  std::lock_guard lock(state_mutex_);
  const uint32_t previous = suspend_count_;
  // Only the step from 1 to 0 wakes HostMain. A count already at 0 stays there, and the caller is
  // told 0.
  if (suspend_count_ > 0 && --suspend_count_ == 0) resumed_.notify_all();
  if (previous_count) *previous_count = previous;
  return kStatusSuccess;
}

uint32_t XThread::suspend_count() const {
  std::lock_guard lock(state_mutex_);
  return suspend_count_;
}

Status XThread::SetAffinity(uint32_t hardware_thread, uint32_t* previous_mask) {
  // The bound also keeps the shift below in range. Hardware thread 3, for example, gives the mask
  // 8.
  if (hardware_thread >= kHardwareThreads) {
    ORUN_LOG_WARN_LIMITED(GetCategoryLogger("kernel"),
                          "thread {:08X}: hardware thread {} does not exist (0 to {})", handle(),
                          hardware_thread, kHardwareThreads - 1);
    return kStatusInvalidParameter;
  }
  std::lock_guard lock(state_mutex_);
  if (previous_mask) *previous_mask = affinity_mask_;
  hardware_thread_ = static_cast<int32_t>(hardware_thread);
  affinity_mask_ = 1u << hardware_thread;
  return kStatusSuccess;
}

int32_t XThread::hardware_thread() const {
  std::lock_guard lock(state_mutex_);
  return hardware_thread_;
}

uint32_t XThread::affinity_mask() const {
  std::lock_guard lock(state_mutex_);
  return affinity_mask_;
}

bool XThread::terminated() const {
  // Takes the dispatcher's lock, so code that already holds dispatch_mutex_ must read terminated_
  // directly, as QueueUserCompletion does.
  std::lock_guard lock(kernel().dispatch_mutex_);
  return terminated_;
}

uint32_t XThread::exit_code() const {
  std::lock_guard lock(kernel().dispatch_mutex_);
  return exit_code_;
}

// HostMain looks at the flag once, before entering guest code, so a thread past that point runs
// on.
void XThread::Cancel() {
  std::lock_guard lock(state_mutex_);
  cancelled_ = true;
  resumed_.notify_all();
}

void XThread::HostMain() {
  bool run;
  {
    std::unique_lock lock(state_mutex_);
    // The condition is tested under the lock, so a Resume or Cancel that came before this wait is
    // not missed.
    resumed_.wait(lock, [&] { return suspend_count_ == 0 || cancelled_; });
    // Cancellation wins even when the thread has also been resumed.
    run = !cancelled_;
  }
  if (run) {
    t_current_thread = this;
    guest::call_indirect(context_, kernel().base(), entry_);
    // A thread that made itself a fiber ends on its own fiber; that fiber goes
    // with it.
    if (XFiber* fiber = KernelState::CurrentFiber()) fiber->kernel().ConvertFiberToThread();
    t_current_thread = nullptr;
  }
  // Must stay the last statement: OnThreadExit drops the host thread's reference, and the object
  // may be gone when it returns.
  kernel().OnThreadExit(this, run);
}

void KernelState::OnThreadExit(XThread* thread, bool ran) {
  // The stack is back before anyone sees the thread end.
  FreeStack(thread->stack_base_);
  size_t dropped = 0;
  {
    std::lock_guard lock(dispatch_mutex_);
    // The exit code is the low 32 bits of r3 as the guest entry left it; a thread cancelled before
    // its start reports kStatusUnsuccessful.
    thread->exit_code_ = ran ? static_cast<uint32_t>(thread->context_.r3) : kStatusUnsuccessful;
    thread->terminated_ = true;
    dropped = thread->completions_.size();
    thread->completions_.clear();
    // Exit code and flag are set before this call under the same lock, so a woken waiter finds
    // both in place.
    WakeWaitersLocked(thread);
  }
  if (dropped) {
    ORUN_LOG_WARN_LIMITED(GetCategoryLogger("kernel"),
                          "thread {:08X} ended with {} queued completion(s) that never ran",
                          thread->handle(), dropped);
  }
  // After this the kernel may go away: nothing below touches it.
  {
    std::lock_guard lock(threads_mutex_);
    live_threads_.erase(thread);
    // Notifying while the lock is held keeps the kernel's destructor from finishing its wait, and
    // freeing this condition variable, before the call is done.
    threads_changed_.notify_all();
  }
  thread->Release();  // the host thread's own reference
}

// Returns an empty reference on failure, with the steps done so far undone. Until the host thread
// starts, the stack is freed here; after that, OnThreadExit frees it.
ObjectRef<XThread> KernelState::CreateThreadObject(uint32_t stack_size, uint32_t entry,
                                                   uint32_t parameter, uint32_t flags) {
  const uint64_t wanted = stack_size ? stack_size : XThread::kDefaultStackSize;
  // Computed in 64 bits so that a huge request cannot wrap to a small one. With pages of 0x1000
  // bytes, 0xFFFFF001 rounds to 0x100000000, which the window check rejects before the value is
  // narrowed.
  const uint64_t rounded = (wanted + kPageSize - 1) & ~uint64_t(kPageSize - 1);
  if (rounded + XThread::kThreadBlockSize > kVirtualWindowEnd - kVirtualWindowBegin) {
    ORUN_LOG_ERROR_LIMITED(GetCategoryLogger("kernel"), "thread stack of {:#x} bytes is too large",
                           stack_size);
    return {};
  }
  const uint32_t size = static_cast<uint32_t>(rounded);
  // Stack and thread block share one allocation, so a single FreeStack returns both.
  const uint32_t stack = AllocateStack(size + XThread::kThreadBlockSize);
  if (!stack) {
    ORUN_LOG_ERROR_LIMITED(GetCategoryLogger("kernel"),
                           "no guest memory for a thread stack of {:#x} bytes", size);
    return {};
  }

  auto thread = ObjectRef<XThread>::Adopt(
      new XThread(*this, NewThreadId(), entry, parameter, flags, stack, size));
  PPCContext& ctx = thread->context_;
  ctx.r1 = thread->stack_top() - XThread::kStackRedZone;
  guest::store_u32(base(), guest::r32(ctx.r1), 0);  // end of the back chain
  ctx.r3 = parameter;
  ctx.r13 = thread->thread_block();
  // Has to be set before the host thread starts, since HostMain would otherwise see 0 and enter
  // guest code at once.
  thread->suspend_count_ = (flags & XThread::kCreateSuspended) ? 1 : 0;

  const uint32_t handle = AddHandle(thread.get());
  if (!handle) {
    FreeStack(stack);
    return {};
  }
  {
    std::lock_guard lock(threads_mutex_);
    // The thread joins the set before it starts; a short one could otherwise leave first and then
    // be added after its end.
    live_threads_.insert(thread.get());
  }
  thread->Retain();  // held by the host thread until it ends
  // Nobody joins a detached thread, so the live set is how the kernel learns that it has ended.
  if (const std::error_code error = StartDetachedThread([t = thread.get()] { t->HostMain(); })) {
    ORUN_LOG_ERROR_LIMITED(GetCategoryLogger("kernel"), "cannot start a host thread: {}",
                           error.message());
    {
      std::lock_guard lock(threads_mutex_);
      live_threads_.erase(thread.get());
    }
    // Drops the reference meant for the host thread; TakeHandle then drops the table's, and the
    // local one goes on return.
    thread->Release();
    TakeHandle(handle, thread.get());
    FreeStack(stack);
    return {};
  }
  return thread;
}

uint32_t KernelState::CreateThread(uint32_t stack_size, uint32_t entry, uint32_t parameter,
                                   uint32_t flags, uint32_t* thread_id) {
  ObjectRef<XThread> thread = CreateThreadObject(stack_size, entry, parameter, flags);
  if (!thread) return 0;
  if (thread_id) *thread_id = thread->thread_id();
  return thread->handle();
}

// Returns the suspend count before the call, so 1 means this call let the thread start; -1 means
// the handle names no thread.
int32_t KernelState::ResumeThread(uint32_t handle) {
  ObjectRef<XThread> thread = LookupObject<XThread>(handle);
  if (!thread) {
    ORUN_LOG_WARN_LIMITED(GetCategoryLogger("kernel"), "resume of {:08X}, which is not a thread",
                          handle);
    return -1;
  }
  uint32_t previous = 0;
  thread->Resume(&previous);
  return static_cast<int32_t>(previous);
}

Status KernelState::SetThreadAffinity(uint32_t handle, uint32_t hardware_thread,
                                      uint32_t* previous_mask) {
  ObjectRef<XThread> thread = LookupObject<XThread>(handle);
  if (!thread) return kStatusInvalidHandle;
  return thread->SetAffinity(hardware_thread, previous_mask);
}

Status KernelState::GetThreadExitCode(uint32_t handle, uint32_t* exit_code) {
  ObjectRef<XThread> thread = LookupObject<XThread>(handle);
  if (!thread) return kStatusInvalidHandle;
  if (exit_code) *exit_code = thread->exit_code();
  return kStatusSuccess;
}

}  // namespace orun
