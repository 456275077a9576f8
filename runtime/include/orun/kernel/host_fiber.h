// Host stacks for guest fibers: the one part of fiber switching that differs by
// platform (ucontext on Linux, native fibers on Windows). The kernel's fiber
// objects build the guest side on top of these calls.
#pragma once

#include <cstddef>

namespace orun::host_fiber {

struct Fiber;

// The calling thread as a fiber, so that it can switch to others; null when the
// host refuses.
Fiber* ConvertThread();
// Undoes ConvertThread; called on the thread itself while its own fiber runs.
void RevertThread(Fiber* fiber);

// A fiber with a host stack of stack_bytes that runs entry(argument) when it is
// first switched to. entry must never return. Null when the host refuses.
Fiber* Create(size_t stack_bytes, void (*entry)(void*), void* argument);

// Suspends from (the fiber running on the calling thread) and runs to; returns
// when some fiber switches back to from.
void Switch(Fiber* from, Fiber* to);

// Frees a fiber that is not running.
void Destroy(Fiber* fiber);

}  // namespace orun::host_fiber
