// Guest fibers on host fibers, and the runtime's guest-callable fiber calls.
#include <cstdlib>
#include <utility>

#include "ppc/ppc_memory.h"
#include "orun/kernel/fiber.h"
#include "orun/kernel/host_fiber.h"
#include "orun/kernel/kernel_state.h"
#include "orun/logging.h"
#include "orun/runtime.h"

namespace orun {

namespace {

// The fibers of the calling host thread: the one running, the thread's own
// (the one ConvertThreadToFiber made) and the one that switched away last.
// A fiber that switches away stays "running" until the fiber that runs next
// has taken over the thread, so that no other thread can delete it or switch
// to it while its host stack is still in use.
struct FiberThreadState {
  XFiber* current = nullptr;
  XFiber* primary = nullptr;
  XFiber* previous = nullptr;
  bool previous_ended = false;
};
thread_local FiberThreadState t_fibers;

spdlog::logger* Log() { return GetCategoryLogger("kernel"); }

}  // namespace

XFiber::~XFiber() {
  if (!host_) return;
  if (primary_) {
    // The thread may still run on it; only the bookkeeping goes.
    ORUN_LOG_WARN_LIMITED(Log(), "fiber of thread {:08X} freed while the thread is still a fiber",
                          handle());
    return;
  }
  host_fiber::Destroy(host_);
  if (stack_base_) kernel().FreeStack(stack_base_);
}

XFiber::State XFiber::state() const {
  std::lock_guard lock(kernel().fibers_mutex_);
  return state_;
}

XFiber* KernelState::CurrentFiber() { return t_fibers.current; }

uint32_t KernelState::ConvertThreadToFiber(PPCContext& ctx, uint32_t parameter) {
  if (t_fibers.current) {
    ORUN_LOG_ERROR_LIMITED(Log(), "thread is already a fiber ({:08X})", t_fibers.current->handle());
    return 0;
  }
  host_fiber::Fiber* host = host_fiber::ConvertThread();
  if (!host) {
    ORUN_LOG_ERROR_LIMITED(Log(), "the host cannot make this thread a fiber");
    return 0;
  }
  auto fiber = ObjectRef<XFiber>::Adopt(new XFiber(*this, true, 0, parameter, 0, 0));
  fiber->host_ = host;
  fiber->state_ = XFiber::State::kRunning;
  fiber->owner_ = std::this_thread::get_id();
  const uint32_t handle = AddHandle(fiber.get());
  if (!handle) {
    fiber->host_ = nullptr;
    host_fiber::RevertThread(host);
    return 0;
  }
  t_fibers.current = t_fibers.primary = fiber.get();
  return handle;
}

Status KernelState::ConvertFiberToThread() {
  XFiber* fiber = t_fibers.current;
  if (!fiber) {
    ORUN_LOG_ERROR_LIMITED(Log(), "thread is not a fiber");
    return kStatusUnsuccessful;
  }
  if (fiber != t_fibers.primary) {
    ORUN_LOG_ERROR_LIMITED(Log(),
                           "fiber {:08X} runs: only the thread's own fiber can end the conversion",
                           fiber->handle());
    return kStatusUnsuccessful;
  }
  KernelState& owner = fiber->kernel();
  host_fiber::Fiber* host = fiber->host_;
  {
    std::lock_guard lock(owner.fibers_mutex_);
    fiber->deleted_ = true;
    fiber->host_ = nullptr;
  }
  t_fibers = {};
  host_fiber::RevertThread(host);
  owner.TakeHandle(fiber->handle(), fiber);
  return kStatusSuccess;
}

uint32_t KernelState::CreateFiber(uint32_t stack_size, uint32_t start_routine, uint32_t parameter) {
  const uint64_t wanted = stack_size ? stack_size : XFiber::kDefaultStackSize;
  const uint64_t rounded = (wanted + kPageSize - 1) & ~uint64_t(kPageSize - 1);
  const uint32_t stack = rounded < kVirtualWindowEnd - kVirtualWindowBegin
                             ? AllocateStack(static_cast<uint32_t>(rounded))
                             : 0;
  if (!stack) {
    ORUN_LOG_ERROR_LIMITED(Log(), "no guest memory for a fiber stack of {:#x} bytes", stack_size);
    return 0;
  }
  auto fiber = ObjectRef<XFiber>::Adopt(
      new XFiber(*this, false, start_routine, parameter, stack, static_cast<uint32_t>(rounded)));
  fiber->host_ = host_fiber::Create(XFiber::kHostStackBytes, &XFiber::HostEntry, fiber.get());
  if (!fiber->host_) {
    ORUN_LOG_ERROR_LIMITED(Log(), "the host cannot make a fiber");
    return 0;  // the object frees the guest stack
  }
  return AddHandle(fiber.get());
}

Status KernelState::DeleteFiber(uint32_t handle) {
  ObjectRef<XFiber> fiber = LookupObject<XFiber>(handle);
  if (!fiber) {
    ORUN_LOG_ERROR_LIMITED(Log(), "delete of {:08X}, which is not a fiber", handle);
    return kStatusInvalidHandle;
  }
  return DeleteFiberObject(fiber.get(), handle);
}

Status KernelState::DeleteFiberObject(XFiber* fiber, uint32_t handle) {
  const char* refusal = nullptr;
  {
    std::lock_guard lock(fibers_mutex_);
    if (fiber->deleted_) return kStatusInvalidHandle;
    if (fiber->state_ == XFiber::State::kRunning) {
      refusal = "runs";
    } else if (fiber->primary_) {
      refusal = "is a thread's own fiber";
    } else {
      fiber->deleted_ = true;
    }
  }
  if (refusal) {
    ORUN_LOG_ERROR_LIMITED(Log(), "fiber {:08X} {} and cannot be deleted", handle, refusal);
    return kStatusUnsuccessful;
  }
  // The host and guest stacks go with the object, once the last reference
  // (the table's, unless a switch still holds one) is dropped.
  TakeHandle(handle, fiber);
  return kStatusSuccess;
}

Status KernelState::SwitchToFiber(PPCContext& ctx, uint32_t handle, std::exception_ptr raise) {
  FiberThreadState& fibers = t_fibers;
  XFiber* self = fibers.current;
  if (!self) {
    ORUN_LOG_ERROR_LIMITED(Log(), "switch to fiber {:08X} from a thread that is not a fiber",
                           handle);
    return kStatusUnsuccessful;
  }
  ObjectRef<XFiber> target_ref = LookupObject<XFiber>(handle);
  if (!target_ref) {
    ORUN_LOG_ERROR_LIMITED(Log(), "switch to {:08X}, which is not a fiber", handle);
    return kStatusInvalidHandle;
  }
  XFiber* target = target_ref.get();
  if (target == self) {
    if (raise) std::rethrow_exception(raise);
    return kStatusSuccess;
  }
  const char* refusal = nullptr;
  {
    std::lock_guard lock(fibers_mutex_);
    if (target->deleted_) {
      refusal = "has been deleted";
    } else if (raise && target->state_ == XFiber::State::kNew) {
      refusal = "has not started, so it has no switch to throw from";
    } else if (target->state_ == XFiber::State::kRunning) {
      refusal = "runs on another thread";
    } else if (target->state_ == XFiber::State::kFinished) {
      refusal = "has ended";
    } else if (target->state_ == XFiber::State::kSuspended &&
               target->owner_ != std::this_thread::get_id()) {
      refusal = "belongs to another thread";
    }
    if (!refusal) {
      if (target->state_ == XFiber::State::kNew) {
        target->owner_ = std::this_thread::get_id();
        target->start_context_ = &ctx;
      }
      target->state_ = XFiber::State::kRunning;
      target->raise_ = std::move(raise);
    }
  }
  if (refusal) {
    ORUN_LOG_ERROR_LIMITED(Log(), "switch to fiber {:08X} refused: it {}", handle, refusal);
    return kStatusUnsuccessful;
  }
  self->saved_ = ctx;
  fibers.current = target;
  fibers.previous = self;
  fibers.previous_ended = false;
  // A running fiber cannot be deleted, so the target lives without this
  // reference; none may stay on a stack that might never be resumed.
  target_ref.reset();
  host_fiber::Switch(self->host_, target->host_);
  // Resumed on this thread by a later switch: take our registers back, and
  // throw what the switching fiber handed over.
  CompleteSwitch();
  ctx = self->saved_;
  if (self->raise_) std::rethrow_exception(std::exchange(self->raise_, nullptr));
  return kStatusSuccess;
}

void KernelState::CompleteSwitch() {
  XFiber* previous = std::exchange(t_fibers.previous, nullptr);
  if (!previous) return;
  std::lock_guard lock(previous->kernel().fibers_mutex_);
  previous->state_ = t_fibers.previous_ended ? XFiber::State::kFinished : XFiber::State::kSuspended;
}

void XFiber::HostEntry(void* argument) {
  XFiber* self = static_cast<XFiber*>(argument);
  KernelState::CompleteSwitch();
  KernelState& kernel = self->kernel();
  PPCContext& ctx = *self->start_context_;
  ctx.r1 = self->stack_top() - kStackRedZone;
  guest::store_u32(kernel.base(), guest::r32(ctx.r1), 0);  // end of the back chain
  ctx.r3 = self->parameter_;
  ctx.lr = 0;
  guest::call_indirect(ctx, kernel.base(), self->start_routine_);
  ORUN_LOG_WARN_LIMITED(Log(), "fiber {:08X}: start routine {:08X} returned; the fiber has ended",
                        self->handle(), self->start_routine_);
  kernel.EndFiber(self);
}

void KernelState::EndFiber(XFiber* fiber) {
  FiberThreadState& fibers = t_fibers;
  XFiber* primary = fibers.primary;
  if (!primary || primary == fiber) {
    ORUN_LOG_CRITICAL(Log(), "fiber {:08X} ended on a thread without its own fiber",
                      fiber->handle());
    FlushLogging();
    std::abort();
  }
  {
    std::lock_guard lock(primary->kernel().fibers_mutex_);
    primary->state_ = XFiber::State::kRunning;
  }
  fibers.current = primary;
  fibers.previous = fiber;
  fibers.previous_ended = true;
  host_fiber::Switch(fiber->host_, primary->host_);
  // An ended fiber is never switched to again.
  std::abort();
}

}  // namespace orun

void oruncrt_ConvertThreadToFiber(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = orun::CurrentKernelState().ConvertThreadToFiber(ctx, guest::r32(ctx.r3));
}

void oruncrt_CreateFiber(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = orun::CurrentKernelState().CreateFiber(guest::r32(ctx.r3), guest::r32(ctx.r4),
                                                  guest::r32(ctx.r5));
}

void oruncrt_DeleteFiber(PPCContext& ctx, uint8_t* base) {
  orun::CurrentKernelState().DeleteFiber(guest::r32(ctx.r3));
}

void oruncrt_SwitchToFiber(PPCContext& ctx, uint8_t* base) {
  orun::CurrentKernelState().SwitchToFiber(ctx, guest::r32(ctx.r3));
}
