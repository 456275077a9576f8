// Guest fibers.
//
// A thread keeps one register context however many fibers it runs. A switch
// saves the calling fiber's whole context in the fiber object and moves to the
// target's host stack; a fiber that resumes loads its own saved context back,
// so each fiber keeps its own r1 and every other register across switches. A
// new fiber starts with the switching fiber's registers, r1 on its own guest
// stack (top - kStackRedZone, back chain 0) and r3 = its parameter, and calls
// its start routine through the indirect-call table.
//
// A fiber belongs to the host thread that first runs it. A start routine that
// returns ends its fiber: the end is logged and the thread's main fiber (the one
// ConvertThreadToFiber made) resumes; an ended fiber cannot be switched to again
// and waits to be deleted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <thread>

#include "orun/kernel/xobject.h"
#include "ppc/ppc_context.h"

namespace orun {

namespace host_fiber {
struct Fiber;
}

class XFiber final : public XObject {
 public:
  static constexpr Type kType = Type::kFiber;
  static constexpr uint32_t kDefaultStackSize = 0x10000;  // for a requested size of 0
  static constexpr uint32_t kStackRedZone = 0x100;
  // Host stack of a created fiber: translated code runs on it.
  static constexpr size_t kHostStackBytes = 2u << 20;

  enum class State : uint8_t { kNew, kSuspended, kRunning, kFinished };

  // True for a thread converted to a fiber: it runs on the thread's own stacks.
  bool primary() const { return primary_; }
  uint32_t parameter() const { return parameter_; }
  uint32_t start_routine() const { return start_routine_; }
  uint32_t stack_base() const { return stack_base_; }
  uint32_t stack_size() const { return stack_size_; }
  uint32_t stack_top() const { return stack_base_ + stack_size_; }
  State state() const;
  // The registers saved when the fiber last switched away.
  const PPCContext& saved_context() const { return saved_; }

 private:
  friend class KernelState;

  XFiber(KernelState& kernel, bool primary, uint32_t start_routine, uint32_t parameter,
         uint32_t stack_base, uint32_t stack_size)
      : XObject(kernel, kType),
        primary_(primary),
        start_routine_(start_routine),
        parameter_(parameter),
        stack_base_(stack_base),
        stack_size_(stack_size) {}
  ~XFiber() override;

  static void HostEntry(void* fiber);

  const bool primary_;
  const uint32_t start_routine_;
  const uint32_t parameter_;
  const uint32_t stack_base_;
  const uint32_t stack_size_;

  // Guarded by the kernel's fiber lock.
  State state_ = State::kNew;
  bool deleted_ = false;
  std::thread::id owner_;
  PPCContext* start_context_ = nullptr;  // the thread context a new fiber runs on

  host_fiber::Fiber* host_ = nullptr;
  alignas(16) PPCContext saved_{};
  // Handed over by the fiber that switches to this one (on the same thread),
  // thrown where this fiber resumes.
  std::exception_ptr raise_;
};

}  // namespace orun
