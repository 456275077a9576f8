// Kernel objects: the reference-counted things guest handles name.
//
// Every object belongs to one KernelState. Its signal state and its list of
// waiters are guarded by that kernel's dispatch lock, one lock for all objects,
// so that a wait for several objects, or a signal followed by a wait, sees one
// consistent picture: a waiter is released at the moment the object it waits for
// is signalled, and an auto-reset event set once releases exactly one waiter.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "orun/host_sync.h"
#include "orun/kernel/kernel_status.h"

namespace orun {

class KernelState;
class XObject;

// Time-out value of a wait that never runs out.
constexpr uint32_t kInfiniteTimeout = 0xFFFFFFFFu;

// A counted reference to a kernel object.
template <typename T>
class ObjectRef {
 public:
  ObjectRef() = default;
  // Takes a new reference on object.
  explicit ObjectRef(T* object) : object_(object) {
    if (object_) object_->Retain();
  }
  // Takes over a reference the caller already holds.
  static ObjectRef Adopt(T* object) {
    ObjectRef ref;
    ref.object_ = object;
    return ref;
  }
  ObjectRef(const ObjectRef& other) : ObjectRef(other.object_) {}
  ObjectRef(ObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ObjectRef& operator=(ObjectRef other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~ObjectRef() { reset(); }

  void reset() {
    if (T* object = std::exchange(object_, nullptr)) object->Release();
  }
  // Gives up the reference without releasing it.
  T* release() { return std::exchange(object_, nullptr); }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

namespace kernel_detail {
// One waiting host thread: lives on the waiter's stack for the length of the
// wait; every field is guarded by the kernel's dispatch lock.
struct WaitBlock {
  HostCondition wake;
  XObject* const* objects = nullptr;
  size_t count = 0;
  bool wait_all = false;
  bool satisfied = false;  // released by a signal; result holds the outcome
  bool alerted = false;    // a user completion was queued for the waiting thread
  Status result = 0;
};
}  // namespace kernel_detail

class XObject {
 public:
  enum class Type : uint8_t { kEvent, kThread, kFiber };

  XObject(const XObject&) = delete;
  XObject& operator=(const XObject&) = delete;

  void Retain() { references_.fetch_add(1, std::memory_order_relaxed); }
  // Drops one reference; the object goes with the last one.
  void Release();

  Type type() const { return type_; }
  KernelState& kernel() const { return kernel_; }
  // The handle the object was first entered under, 0 when it has none.
  uint32_t handle() const { return handle_; }
  // Events and threads can be waited for; fibers cannot.
  bool waitable() const { return type_ != Type::kFiber; }

  // Waits until the object is signalled: kStatusSuccess, kStatusTimeout, or
  // kStatusUserApc when an alertable wait was woken to run user completions;
  // kStatusObjectTypeMismatch for an object that cannot be waited for.
  Status Wait(uint32_t timeout_ms = kInfiniteTimeout, bool alertable = false);
  // The kernel call form: the wait reason and processor mode are accepted for
  // the caller's sake and change nothing; a null time-out waits without end,
  // otherwise it points at a time-out in milliseconds (negative: without end).
  Status Wait(uint32_t wait_reason, uint32_t processor_mode, bool alertable,
              const int64_t* timeout_ms);

 protected:
  XObject(KernelState& kernel, Type type) : kernel_(kernel), type_(type) {}
  virtual ~XObject() = default;

  // Dispatcher hooks, called with the kernel's dispatch lock held: whether a
  // wait for the object is satisfied now, and what satisfying one consumes.
  virtual bool IsSignaledLocked() const { return false; }
  virtual void AcquireLocked() {}

 private:
  friend class KernelState;

  KernelState& kernel_;
  const Type type_;
  std::atomic<int32_t> references_{1};  // the creator's reference
  uint32_t handle_ = 0;
  std::vector<kernel_detail::WaitBlock*> waiters_;  // dispatch lock; oldest first
};

// An event: manual reset (stays signalled, releasing every waiter, until reset)
// or auto reset (each set releases one waiter and is used up by that release;
// a set without waiters leaves it signalled for the next wait).
class XEvent final : public XObject {
 public:
  static constexpr Type kType = Type::kEvent;

  XEvent(KernelState& kernel, bool manual_reset, bool initial_state)
      : XObject(kernel, kType), manual_reset_(manual_reset), signaled_(initial_state) {}

  bool manual_reset() const { return manual_reset_; }
  // A snapshot of the signal state.
  bool signaled() const;

  // Each returns the state before the call (1 signalled, 0 not).
  int32_t Set();
  int32_t Reset();
  // Releases the waiters a set would release, then leaves the event cleared.
  int32_t Pulse();

 protected:
  bool IsSignaledLocked() const override { return signaled_; }
  void AcquireLocked() override {
    if (!manual_reset_) signaled_ = false;
  }

 private:
  friend class KernelState;
  ~XEvent() override = default;
  int32_t SetLocked();

  const bool manual_reset_;
  bool signaled_;
};

}  // namespace orun
