// Host fibers on the native fibers of Windows, with the float state switched
// along (the guest's flush-to-zero mode lives in it).
// GetCurrentFiber's inline reading of the thread block trips a bounds
// warning inside the mingw-w64 headers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#include <windows.h>
#pragma GCC diagnostic pop

#include <cstdlib>

#include "orun/kernel/host_fiber.h"

namespace orun::host_fiber {

struct Fiber {
  void* handle = nullptr;
  bool converted = false;  // ConvertThread made the thread a fiber (not already one)
  void (*entry)(void*) = nullptr;
  void* argument = nullptr;
};

namespace {

constexpr SIZE_T kCommitBytes = 64 * 1024;

VOID CALLBACK FiberProc(LPVOID parameter) {
  auto* fiber = static_cast<Fiber*>(parameter);
  fiber->entry(fiber->argument);
  std::abort();  // an entry never returns
}

}  // namespace

Fiber* ConvertThread() {
  auto* fiber = new Fiber;
  if (IsThreadAFiber()) {
    fiber->handle = GetCurrentFiber();
  } else {
    fiber->handle = ConvertThreadToFiberEx(nullptr, FIBER_FLAG_FLOAT_SWITCH);
    fiber->converted = true;
  }
  if (!fiber->handle) {
    delete fiber;
    return nullptr;
  }
  return fiber;
}

void RevertThread(Fiber* fiber) {
  if (fiber->converted) ConvertFiberToThread();
  delete fiber;
}

Fiber* Create(size_t stack_bytes, void (*entry)(void*), void* argument) {
  auto* fiber = new Fiber;
  fiber->entry = entry;
  fiber->argument = argument;
  fiber->handle =
      CreateFiberEx(kCommitBytes, stack_bytes, FIBER_FLAG_FLOAT_SWITCH, &FiberProc, fiber);
  if (!fiber->handle) {
    delete fiber;
    return nullptr;
  }
  return fiber;
}

void Switch(Fiber* from, Fiber* to) { SwitchToFiber(to->handle); }

void Destroy(Fiber* fiber) {
  if (!fiber) return;
  if (fiber->handle) DeleteFiber(fiber->handle);
  delete fiber;
}

}  // namespace orun::host_fiber
