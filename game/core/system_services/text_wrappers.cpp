// Fixed-size text formatting wrappers over the guest C runtime, used by the
// storage code to build names and paths. Each is variadic in the guest: the
// argument registers after the format go to their slots of the caller's
// parameter area, and the formatter reads them there as an argument list.
#include "core/system_services/system_services.h"
#include "velra_pch.h"

using namespace velra::game::services;

namespace {

// Spills argument slots first..7 to the caller's parameter area and returns
// the address of slot `first`: the argument list of the values.
uint32_t spill_arguments(PPCContext& ctx, uint8_t* base, int first) {
  const uint32_t sp = r32(ctx.r1);
  for (int slot = first; slot < 8; ++slot) {
    guest::set_stack_arg(base, sp, static_cast<uint32_t>(slot), ctx.gpr(3 + slot));
  }
  return guest::stack_arg_address(sp, static_cast<uint32_t>(first));
}

}  // namespace

// vsprintf_s into buffer r3 of `size` bytes with format r4.
void velra::game::services::format_sized(PPCContext& ctx, uint8_t* base, uint32_t size) {
  const uint32_t list = spill_arguments(ctx, base, 2);
  const uint32_t buffer = r32(ctx.r3), format = r32(ctx.r4);
  ctx.r3 = buffer;
  ctx.r4 = size;
  ctx.r5 = format;
  ctx.r6 = list;
  sub_829EBFF0(ctx, base);
}

// At most r4 characters into the buffer named by the word at r3 (no
// terminator when the text is cut); format r5.
PPC_FUNC_IMPL(__imp__sub_82413378) {
  const uint32_t list = spill_arguments(ctx, base, 3);
  const uint32_t word = r32(ctx.r3), count = r32(ctx.r4), format = r32(ctx.r5);
  ctx.r3 = word;
  ctx.r4 = count;
  ctx.r5 = format;
  ctx.r6 = list;
  sub_829EC940(ctx, base);
}

// At most r4 characters into the 13-byte buffer r3; format r5.
PPC_FUNC_IMPL(__imp__sub_824133C0) {
  const uint32_t list = spill_arguments(ctx, base, 3);
  const uint32_t buffer = r32(ctx.r3), count = r32(ctx.r4), format = r32(ctx.r5);
  ctx.r3 = buffer;
  ctx.r4 = 13;
  ctx.r5 = count;
  ctx.r6 = format;
  ctx.r7 = list;
  sub_829EC170(ctx, base);
}

// Into the 32-byte buffer r3; format r4.
PPC_FUNC_IMPL(__imp__sub_82413410) { format_sized(ctx, base, 32); }

// A content file name into the 42-byte buffer r3; format r4.
PPC_FUNC_IMPL(__imp__sub_82415380) { format_sized(ctx, base, 42); }

// A path into the 260-byte buffer r3; format r4.
PPC_FUNC_IMPL(__imp__sub_82417220) { format_sized(ctx, base, 260); }
