// Host fibers on ucontext: each created fiber gets an mmap'd stack with a
// guard page below it, and switches are swapcontext calls (which also carry the
// float control state, the guest's flush-to-zero mode included).
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "orun/kernel/host_fiber.h"

namespace orun::host_fiber {

struct Fiber {
  ucontext_t context{};
  void* mapping = nullptr;  // guard page and stack; null for a converted thread
  size_t mapping_bytes = 0;
  void (*entry)(void*) = nullptr;
  void* argument = nullptr;
};

namespace {

// makecontext passes int arguments only: the fiber comes in two halves.
void Trampoline(unsigned high, unsigned low) {
  auto* fiber = reinterpret_cast<Fiber*>((uintptr_t(high) << 32) | uintptr_t(low));
  fiber->entry(fiber->argument);
  std::abort();  // an entry never returns
}

}  // namespace

Fiber* ConvertThread() { return new Fiber; }

void RevertThread(Fiber* fiber) { delete fiber; }

Fiber* Create(size_t stack_bytes, void (*entry)(void*), void* argument) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t stack = (stack_bytes + page - 1) / page * page;
  void* mapping = mmap(nullptr, stack + page, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  mprotect(mapping, page, PROT_NONE);

  auto* fiber = new Fiber;
  fiber->mapping = mapping;
  fiber->mapping_bytes = stack + page;
  fiber->entry = entry;
  fiber->argument = argument;
  if (getcontext(&fiber->context) != 0) {
    Destroy(fiber);
    return nullptr;
  }
  fiber->context.uc_stack.ss_sp = static_cast<char*>(mapping) + page;
  fiber->context.uc_stack.ss_size = stack;
  fiber->context.uc_link = nullptr;
  const uintptr_t self = reinterpret_cast<uintptr_t>(fiber);
  makecontext(&fiber->context, reinterpret_cast<void (*)()>(&Trampoline), 2,
              static_cast<unsigned>(self >> 32), static_cast<unsigned>(self & 0xFFFFFFFFu));
  return fiber;
}

void Switch(Fiber* from, Fiber* to) { swapcontext(&from->context, &to->context); }

void Destroy(Fiber* fiber) {
  if (!fiber) return;
  if (fiber->mapping) munmap(fiber->mapping, fiber->mapping_bytes);
  delete fiber;
}

}  // namespace orun::host_fiber
