// The guest C runtime's allocation entry points over the runtime's heap:
// operator new and new[] with the new-handler loop, the no-throw array form,
// the new-handler exchange and the releases.
#include "crt.h"

namespace {

using namespace velra::crt;

// The allocation-failure exception of the runtime: a static object built on
// the first failure, with its destructor registered then, and thrown by copy.
constexpr uint32_t kFailureObject = 0x82E73834;    // {class table, text, owns text}
constexpr uint32_t kFailureTextWord = 0x82AA2910;  // the image's message text pointer
constexpr uint32_t kFailureDestructor = 0x82A72C10;
constexpr uint32_t kExceptionSize = 12;

using guest::r32;

uint32_t current_new_handler(uint8_t* base) { return data_page(base).new_handler; }

// Allocates like operator new: while the heap refuses, the installed new
// handler runs and the request is tried again. Without a handler: 0.
uint32_t allocate_with_handler(PPCContext& ctx, uint8_t* base, uint32_t size) {
  const uint32_t request = size == 0 ? 1 : size;
  for (;;) {
    if (const uint32_t block = heap_allocate(base, request)) return block;
    const uint32_t handler = current_new_handler(base);
    if (handler == 0) return 0;
    guest::call_indirect(ctx, base, handler);
  }
}

[[noreturn]] void throw_allocation_failure(PPCContext& ctx, uint8_t* base) {
  if (guest::load_u32(base, kFailureObject) == 0) {
    guest::store_u32(base, kFailureObject, kFailureClassTable);
    guest::store_u32(base, kFailureObject + 4, guest::load_u32(base, kFailureTextWord));
    guest::store_u32(base, kFailureObject + 8, 0);
    append_exit_routine(base, kFailureDestructor);
  }
  guest::Frame frame(ctx, base, 112);
  const uint32_t copy = frame.local(80);
  guest::copy_guest(base, copy, kFailureObject, kExceptionSize);
  ctx.r3 = copy;
  ctx.r4 = kFailureThrowInfo;
  sub_829F3840(ctx, base);
  end_title(3, "the throw of the allocation failure returned");
}

void operator_new(PPCContext& ctx, uint8_t* base) {
  const uint32_t block = allocate_with_handler(ctx, base, r32(ctx.r3));
  if (block == 0) throw_allocation_failure(ctx, base);
  ctx.r3 = block;
}

}  // namespace

// operator new: r3 = size; the block in r3. On failure the new handler runs
// in a loop; without one the runtime's allocation failure is thrown.
PPC_FUNC_IMPL(__imp__sub_829A5078) { operator_new(ctx, base); }

// operator new[]: r3 = byte count; the block in r3.
PPC_FUNC_IMPL(__imp__sub_829A5138) { operator_new(ctx, base); }

// Exchanges the new handler: r3 = the new one; the previous one in r3.
PPC_FUNC_IMPL(__imp__sub_829EBA18) {
  DataPage& page = data_page(base);
  const uint32_t previous = page.new_handler;
  page.new_handler = r32(ctx.r3);
  ctx.r3 = previous;
}

// No-throw array new: r3 = bytes, r4 = the no-throw tag; the block or 0.
PPC_FUNC_IMPL(__imp__sub_829EEC10) { ctx.r3 = allocate_with_handler(ctx, base, r32(ctx.r3)); }

// operator delete / free: r3 = block; 0 is ignored.
PPC_FUNC_IMPL(__imp__sub_829EE200) { heap_free(base, r32(ctx.r3)); }

// free / operator delete[]: r3 = block; 0 is ignored.
PPC_FUNC_IMPL(__imp__sub_829EE208) { heap_free(base, r32(ctx.r3)); }

// The heap release behind free: r3 = block; 0 is ignored.
PPC_FUNC_IMPL(__imp__sub_829F3338) { heap_free(base, r32(ctx.r3)); }
