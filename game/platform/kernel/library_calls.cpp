// Thread, event and heap routines called by role (see library_calls.h). The
// process heap is the guest C runtime's heap: a block from one is a block of
// the other.
#include "library_calls.h"

#include "kernel.h"
#include "platform/crt/crt.h"

namespace velra::platform::kernel {

void PulseEvent(PPCContext& ctx, uint8_t*) {
  ctx.r3 = check(Kernel().PulseEvent(r32(ctx.r3))) ? 1 : 0;
}

void GetThreadPriority(PPCContext& ctx, uint8_t*) {
  const uint32_t handle = r32(ctx.r3);
  if (!Kernel().LookupObject<orun::XThread>(handle)) {
    set_last_error(kErrorInvalidHandle);
    ctx.r3 = kThreadPriorityError;
    return;
  }
  ctx.r3 = sign_extend(RecordedThreadPriority(handle));
}

void GetProcessHeap(PPCContext& ctx, uint8_t*) { ctx.r3 = kProcessHeap; }

void HeapAlloc(PPCContext& ctx, uint8_t* base) {
  constexpr uint32_t kZeroMemory = 8;
  const uint32_t flags = r32(ctx.r4), size = r32(ctx.r5);
  if (r32(ctx.r3) != kProcessHeap) {
    log_error("heap allocation from a heap that does not exist");
    ctx.r3 = 0;
    return;
  }
  const uint32_t block = velra::crt::heap_allocate(base, size == 0 ? 1 : size);
  if (block != 0 && (flags & kZeroMemory) != 0) guest::fill_guest(base, block, 0, size);
  if (block == 0) set_last_error(kErrorNotEnoughMemory);
  ctx.r3 = block;
}

void HeapFree(PPCContext& ctx, uint8_t* base) {
  const uint32_t block = r32(ctx.r5);
  if (r32(ctx.r3) != kProcessHeap ||
      (block != 0 && velra::crt::heap_block_size(base, block) == 0)) {
    set_last_error(kErrorInvalidParameter);
    ctx.r3 = 0;
    return;
  }
  velra::crt::heap_free(base, block);
  ctx.r3 = 1;
}

}  // namespace velra::platform::kernel
