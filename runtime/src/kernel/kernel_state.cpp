// The kernel object: handle table, events and the wait dispatcher.
#include "orun/kernel/kernel_state.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "orun/logging.h"
#include "orun/memory.h"
#include "orun/runtime.h"

namespace orun {

using kernel_detail::WaitBlock;

namespace {

// Keeps the guest's kernel objects alive through a handle table and lets threads wait on them. A
// handle call looks the object up under handles_mutex_ and holds a reference while it works.
// Signal state, waiter lists and queued completions are all guarded by dispatch_mutex_: a
// signaller satisfies waiters itself, acquiring the objects on their behalf, and a woken thread
// only reads the result from its WaitBlock. Sleeps that can be interrupted by completions go
// through the same dispatcher with no objects. threads_mutex_ guards the set of live threads,
// which the destructor waits to see empty.
constexpr uint32_t kHandleStep = 4;
constexpr auto kThreadShutdownLimit = std::chrono::seconds(10);

}  // namespace

KernelState::KernelState(Memory& memory)
    : memory_(memory),
      virtual_heap_(memory, kVirtualWindowBegin, kVirtualWindowEnd),
      physical_heap_(memory, kPhysicalWindowBegin, kPhysicalWindowEnd) {}

KernelState::~KernelState() {
  {
    std::unique_lock lock(threads_mutex_);
    // Cancel ends a thread that still waits to be started; one already in guest code has to return
    // by itself within the limit. The set cannot change during the loop, since OnThreadExit needs
    // the same lock to leave it.
    for (XThread* thread : live_threads_) thread->Cancel();
    if (!threads_changed_.wait_for(lock, kThreadShutdownLimit,
                                   [&] { return live_threads_.empty(); })) {
      ORUN_LOG_CRITICAL(GetCategoryLogger("kernel"),
                        "kernel state destroyed while {} guest thread(s) still run",
                        live_threads_.size());
      FlushLogging();
      // Going on would free memory and objects that the remaining threads still use, so the
      // process stops here, after the log is flushed.
      std::abort();
    }
  }
  // Dropping the table's references frees the objects nobody else holds;
  // a fiber frees its host and guest stacks as it goes.
  std::unordered_map<uint32_t, XObject*> handles;
  {
    std::lock_guard lock(handles_mutex_);
    // The table is emptied under the lock but its references are dropped outside it, so an
    // object's destruction does not run with handles_mutex_ held.
    handles.swap(handles_);
  }
  for (auto& [handle, object] : handles) object->Release();
}

uint8_t* KernelState::base() const { return memory_.base(); }

// Needs threads_mutex_ held. terminated() takes dispatch_mutex_ inside it, so no code may take
// threads_mutex_ while holding dispatch_mutex_, or the two orders could deadlock.
size_t KernelState::RunningThreadCountLocked() {
  size_t running = 0;
  for (XThread* thread : live_threads_) {
    if (!thread->terminated()) ++running;
  }
  return running;
}

size_t KernelState::RunningThreadCount() {
  std::lock_guard lock(threads_mutex_);
  return RunningThreadCountLocked();
}

// Returns true once at most count threads still run, or false when the limit passes first.
bool KernelState::WaitForRunningThreads(size_t count, std::chrono::milliseconds limit) {
  std::unique_lock lock(threads_mutex_);
  // A thread leaves the live set just after it is marked terminated, and each
  // leave wakes this wait.
  return threads_changed_.wait_for(lock, limit,
                                   [&] { return RunningThreadCountLocked() <= count; });
}

KernelState& GlobalKernelState() {
  // The object is held by pointer and never deleted, so the destructor with its wait for threads
  // does not run at process exit.
  static KernelState* kernel = new KernelState(GlobalMemory());
  return *kernel;
}

KernelState& CurrentKernelState() {
  if (XThread* thread = XThread::GetCurrent()) return thread->kernel();
  return GlobalKernelState();
}

// ---- Objects and handles ----

void XObject::Release() {
  // fetch_sub returns the count before the subtraction, so 1 marks the last reference. The
  // acquire-release order makes other holders' earlier writes visible before the delete.
  if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

Status XObject::Wait(uint32_t timeout_ms, bool alertable) {
  XObject* const self = this;
  return kernel_.WaitForObjects({&self, 1}, false, timeout_ms, alertable);
}

// A null or negative timeout waits without limit. A finite one too large for the 32-bit form is
// cut to one below kInfiniteTimeout, so that it cannot turn into an endless wait.
Status XObject::Wait(uint32_t wait_reason, uint32_t processor_mode, bool alertable,
                     const int64_t* timeout_ms) {
  uint32_t timeout = kInfiniteTimeout;
  if (timeout_ms && *timeout_ms >= 0) {
    timeout =
        *timeout_ms >= kInfiniteTimeout ? kInfiniteTimeout - 1 : static_cast<uint32_t>(*timeout_ms);
  }
  return Wait(timeout, alertable);
}

uint32_t KernelState::AddHandle(XObject* object) {
  std::lock_guard lock(handles_mutex_);
  // Unsigned negation gives the distance from the base to the top of the 32-bit range. A base of
  // 0xFFFFFF00 would leave 0x100 / 4 = 64 handles, and after that many tries each one has been
  // seen in use.
  constexpr uint32_t kHandleCount = (0u - kHandleBase) / kHandleStep;
  for (uint32_t tries = 0; tries < kHandleCount; ++tries) {
    const uint32_t handle = next_handle_;
    // 0u - kHandleStep is 0xFFFFFFFC, the last handle; after it the counter returns to the base
    // instead of overflowing to 0, which callers read as failure.
    next_handle_ = next_handle_ >= 0u - kHandleStep ? kHandleBase : next_handle_ + kHandleStep;
    if (handles_.count(handle)) continue;
    object->Retain();
    handles_.emplace(handle, object);
    // An object remembers its first handle only; further handles to it leave handle_ alone.
    if (object->handle_ == 0) object->handle_ = handle;
    return handle;
  }
  ORUN_LOG_ERROR_LIMITED(GetCategoryLogger("kernel"), "handle table is full");
  return 0;
}

ObjectRef<XObject> KernelState::LookupAny(uint32_t handle) {
  std::lock_guard lock(handles_mutex_);
  auto it = handles_.find(handle);
  if (it == handles_.end()) return {};
  // The reference is taken while the lock is still held, so a close on another thread cannot free
  // the object in between.
  return ObjectRef<XObject>(it->second);
}

// Removes the entry only if it still names the expected object, since the handle may have been
// closed and reused after the caller's lookup. The table's own reference passes to the caller, who
// drops it outside the lock.
ObjectRef<XObject> KernelState::TakeHandle(uint32_t handle, XObject* object) {
  std::lock_guard lock(handles_mutex_);
  auto it = handles_.find(handle);
  if (it == handles_.end() || it->second != object) return {};
  handles_.erase(it);
  return ObjectRef<XObject>::Adopt(object);
}

Status KernelState::CloseHandle(uint32_t handle) {
  ObjectRef<XObject> object = LookupAny(handle);
  if (!object) {
    ORUN_LOG_WARN_LIMITED(GetCategoryLogger("kernel"), "close of unknown handle {:08X}", handle);
    return kStatusInvalidHandle;
  }
  if (object->type() == XObject::Type::kFiber) {
    return DeleteFiberObject(static_cast<XFiber*>(object.get()), handle);
  }
  // A second close of the same handle, racing this one, finds nothing to take.
  if (!TakeHandle(handle, object.get())) return kStatusInvalidHandle;
  return kStatusSuccess;
}

// ---- Events ----

bool XEvent::signaled() const {
  std::lock_guard lock(kernel().dispatch_mutex_);
  return signaled_;
}

// Needs dispatch_mutex_ held. The old state is read first because waking waiters may change it
// again.
int32_t XEvent::SetLocked() {
  const int32_t previous = signaled_ ? 1 : 0;
  signaled_ = true;
  kernel().WakeWaitersLocked(this);
  return previous;
}

int32_t XEvent::Set() {
  std::lock_guard lock(kernel().dispatch_mutex_);
  return SetLocked();
}

int32_t XEvent::Reset() {
  std::lock_guard lock(kernel().dispatch_mutex_);
  const int32_t previous = signaled_ ? 1 : 0;
  signaled_ = false;
  return previous;
}

// Setting and clearing happen under one lock, so only threads already waiting can profit. They
// need not see the event signaled afterwards, because SetLocked has recorded their success in
// their wait blocks.
int32_t XEvent::Pulse() {
  std::lock_guard lock(kernel().dispatch_mutex_);
  const int32_t previous = SetLocked();
  signaled_ = false;
  return previous;
}

uint32_t KernelState::CreateEventHandle(bool manual_reset, bool initial_state) {
  // The local reference ends on return, leaving the table as owner. If the table is full, the
  // event is freed and 0 is returned.
  auto event = ObjectRef<XEvent>::Adopt(new XEvent(*this, manual_reset, initial_state));
  return AddHandle(event.get());
}

namespace {

template <typename Operation>
Status OnEvent(KernelState& kernel, uint32_t handle, int32_t* previous_state, Operation op) {
  ObjectRef<XEvent> event = kernel.LookupObject<XEvent>(handle);
  if (!event) {
    ORUN_LOG_WARN_LIMITED(GetCategoryLogger("kernel"), "handle {:08X} is not an event", handle);
    return kStatusInvalidHandle;
  }
  const int32_t previous = op(*event);
  if (previous_state) *previous_state = previous;
  return kStatusSuccess;
}

}  // namespace

Status KernelState::SetEvent(uint32_t handle, int32_t* previous_state) {
  return OnEvent(*this, handle, previous_state, [](XEvent& e) { return e.Set(); });
}

Status KernelState::ResetEvent(uint32_t handle, int32_t* previous_state) {
  return OnEvent(*this, handle, previous_state, [](XEvent& e) { return e.Reset(); });
}

Status KernelState::PulseEvent(uint32_t handle, int32_t* previous_state) {
  return OnEvent(*this, handle, previous_state, [](XEvent& e) { return e.Pulse(); });
}

// ---- Dispatcher ----

bool KernelState::TrySatisfyLocked(WaitBlock& block) {
  // A wait on no objects is never satisfied, which lets Sleep use one that ends only by timeout or
  // completion.
  if (block.count == 0) return false;
  if (block.wait_all) {
    // All objects are tested before the first is acquired, so an incomplete wait consumes no
    // signal.
    for (size_t i = 0; i < block.count; ++i) {
      if (!block.objects[i]->IsSignaledLocked()) return false;
    }
    for (size_t i = 0; i < block.count; ++i) block.objects[i]->AcquireLocked();
    block.result = kStatusSuccess;
    return true;
  }
  for (size_t i = 0; i < block.count; ++i) {
    if (block.objects[i]->IsSignaledLocked()) {
      block.objects[i]->AcquireLocked();
      // The lowest signaled index wins: with objects 1 and 3 signaled, the result is 1 and object
      // 3 stays untouched.
      block.result = static_cast<Status>(i);
      return true;
    }
  }
  return false;
}

void KernelState::UnregisterLocked(WaitBlock& block) {
  for (size_t i = 0; i < block.count; ++i) {
    auto& waiters = block.objects[i]->waiters_;
    // Erases each entry of the block, as an object listed twice in one wait was also registered
    // twice.
    std::erase(waiters, &block);
  }
}

void KernelState::WakeWaitersLocked(XObject* object) {
  auto& waiters = object->waiters_;
  size_t i = 0;
  // Waiters are tried in the order they registered. The signal is tested again each round because
  // a satisfied waiter may have used it up; a wait for all that lacks another object is passed
  // over.
  while (i < waiters.size() && object->IsSignaledLocked()) {
    WaitBlock* block = waiters[i];
    if (!TrySatisfyLocked(*block)) {
      ++i;
      continue;
    }
    // Removing the block takes it out of this list at i, so i stays.
    UnregisterLocked(*block);
    block->satisfied = true;
    // The block lives on the waiter's stack. Notifying under dispatch_mutex_ keeps it valid, since
    // the waiter cannot return before it gets the lock back.
    block->wake.notify_one();
  }
}

// Runs queued completions in order until none is left, including those added meanwhile. The lock
// is free during each call, so a completion may itself signal, wait or queue.
void KernelState::RunCompletions(XThread* thread) {
  for (;;) {
    std::function<void()> completion;
    {
      std::lock_guard lock(dispatch_mutex_);
      if (thread->completions_.empty()) return;
      completion = std::move(thread->completions_.front());
      thread->completions_.pop_front();
    }
    if (completion) completion();
  }
}

// The objects are raw pointers, so the caller must keep them alive until this returns. The result
// is an index or success, a timeout, or kStatusUserApc when completions ran instead.
Status KernelState::WaitForObjects(std::span<XObject* const> objects, bool wait_all,
                                   uint32_t timeout_ms, bool alertable, XEvent* signal_first) {
  if (objects.size() > kMaxWaitObjects) return kStatusInvalidParameter;
  for (XObject* object : objects) {
    if (&object->kernel() != this) return kStatusInvalidHandle;
    if (!object->waitable()) return kStatusObjectTypeMismatch;
  }
  XThread* self = XThread::GetCurrent();
  // From here a non-null self means an alertable wait. A thread of another kernel is excluded
  // because its completions are guarded by that kernel's lock.
  if (!alertable || (self && &self->kernel() != this)) self = nullptr;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);

  std::unique_lock lock(dispatch_mutex_);
  // Signalling under the lock that also covers the registration below leaves no gap in which
  // another thread could react before this one waits.
  if (signal_first) signal_first->SetLocked();
  // Pending completions come before signaled objects: they run, and no object is acquired.
  if (self && !self->completions_.empty()) {
    lock.unlock();
    RunCompletions(self);
    return kStatusUserApc;
  }
  WaitBlock block;
  block.objects = objects.data();
  block.count = objects.size();
  block.wait_all = wait_all;
  if (TrySatisfyLocked(block)) return block.result;
  if (timeout_ms == 0) return kStatusTimeout;

  for (XObject* object : objects) object->waiters_.push_back(&block);
  if (self) self->alertable_wait_ = &block;
  // The loop absorbs spurious wake-ups, and the fixed deadline keeps them from lengthening the
  // wait.
  while (!block.satisfied && !block.alerted) {
    if (timeout_ms == kInfiniteTimeout) {
      block.wake.wait(lock);
    } else if (block.wake.wait_until(lock, deadline) == std::cv_status::timeout) {
      break;
    }
  }
  if (self) self->alertable_wait_ = nullptr;
  // Checked even after a timeout, because a signaller may have satisfied the block before this
  // thread regained the lock. Its objects are then already acquired and must be reported.
  // Completions queued at the same time stay for the next alertable wait.
  if (block.satisfied) return block.result;
  UnregisterLocked(block);
  if (block.alerted) {
    lock.unlock();
    RunCompletions(self);
    return kStatusUserApc;
  }
  return kStatusTimeout;
}

namespace {

// Looks up the objects of a handle list; a failure status for the first handle
// that names nothing waitable.
Status LookupWaitable(KernelState& kernel, std::span<const uint32_t> handles,
                      std::vector<ObjectRef<XObject>>& refs, std::vector<XObject*>& objects) {
  refs.reserve(handles.size());
  objects.reserve(handles.size());
  for (uint32_t handle : handles) {
    ObjectRef<XObject> object = kernel.LookupObject(handle);
    if (!object) {
      ORUN_LOG_WARN_LIMITED(GetCategoryLogger("kernel"), "wait on unknown handle {:08X}", handle);
      return kStatusInvalidHandle;
    }
    if (!object->waitable()) {
      ORUN_LOG_WARN_LIMITED(GetCategoryLogger("kernel"),
                            "wait on handle {:08X}, which cannot be waited for", handle);
      return kStatusObjectTypeMismatch;
    }
    // The raw pointer is stored before the move empties the reference; refs then keeps the object
    // alive, even if its handle is closed during the wait.
    objects.push_back(object.get());
    refs.push_back(std::move(object));
  }
  return kStatusSuccess;
}

}  // namespace

Status KernelState::WaitForSingleObject(uint32_t handle, uint32_t timeout_ms, bool alertable) {
  return WaitForMultipleObjects({&handle, 1}, false, timeout_ms, alertable);
}

Status KernelState::WaitForMultipleObjects(std::span<const uint32_t> handles, bool wait_all,
                                           uint32_t timeout_ms, bool alertable) {
  if (handles.empty() || handles.size() > kMaxWaitObjects) {
    ORUN_LOG_WARN_LIMITED(GetCategoryLogger("kernel"), "wait for {} objects", handles.size());
    return kStatusInvalidParameter;
  }
  std::vector<ObjectRef<XObject>> refs;
  std::vector<XObject*> objects;
  const Status status = LookupWaitable(*this, handles, refs, objects);
  if (!StatusSucceeded(status)) return status;
  return WaitForObjects(objects, wait_all, timeout_ms, alertable);
}

Status KernelState::SignalAndWait(uint32_t signal_handle, uint32_t wait_handle, uint32_t timeout_ms,
                                  bool alertable) {
  ObjectRef<XObject> signal = LookupObject(signal_handle);
  if (!signal) {
    ORUN_LOG_WARN_LIMITED(GetCategoryLogger("kernel"), "signal of unknown handle {:08X}",
                          signal_handle);
    return kStatusInvalidHandle;
  }
  if (signal->type() != XObject::Type::kEvent) {
    ORUN_LOG_WARN_LIMITED(GetCategoryLogger("kernel"),
                          "signal of handle {:08X}, which is not an event", signal_handle);
    return kStatusObjectTypeMismatch;
  }
  std::vector<ObjectRef<XObject>> refs;
  std::vector<XObject*> objects;
  // The wait handle is checked before anything is signaled, so a bad one leaves the event as it
  // was.
  const Status status = LookupWaitable(*this, {&wait_handle, 1}, refs, objects);
  if (!StatusSucceeded(status)) return status;
  return WaitForObjects(objects, false, timeout_ms, alertable, static_cast<XEvent*>(signal.get()));
}

Status KernelState::Sleep(uint32_t ms, bool alertable) {
  XThread* self = XThread::GetCurrent();
  if (alertable && self && &self->kernel() == this) {
    // A zero-length wait in the dispatcher would return without giving up the processor, so this
    // case checks the queue and yields itself.
    if (ms == 0) {
      std::unique_lock lock(dispatch_mutex_);
      if (self->completions_.empty()) {
        lock.unlock();
        std::this_thread::yield();
        return kStatusSuccess;
      }
      lock.unlock();
      RunCompletions(self);
      return kStatusUserApc;
    }
    const Status status = WaitForObjects({}, false, ms, true);
    return status == kStatusUserApc ? kStatusUserApc : kStatusSuccess;
  }
  if (ms == 0) {
    std::this_thread::yield();
  } else if (ms == kInfiniteTimeout) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  return kStatusSuccess;
}

Status XThread::QueueUserCompletion(std::function<void()> completion) {
  std::lock_guard lock(kernel().dispatch_mutex_);
  // OnThreadExit sets terminated_ and clears the queue under this same lock, so nothing can be
  // queued after the clearing.
  if (terminated_) return kStatusThreadIsTerminating;
  completions_.push_back(std::move(completion));
  // Set only during an alertable wait; otherwise the completion stays queued until the thread next
  // waits or sleeps alertably.
  if (alertable_wait_) {
    alertable_wait_->alerted = true;
    alertable_wait_->wake.notify_one();
  }
  return kStatusSuccess;
}

Status KernelState::QueueUserCompletion(uint32_t thread_handle, std::function<void()> completion) {
  ObjectRef<XThread> thread = LookupObject<XThread>(thread_handle);
  if (!thread) return kStatusInvalidHandle;
  return thread->QueueUserCompletion(std::move(completion));
}

}  // namespace orun
