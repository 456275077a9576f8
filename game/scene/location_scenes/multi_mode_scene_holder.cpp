// The table-game scene's short texts: values formatted into a four-byte
// buffer by the bounded runtime formatter.
#include "velra_pch.h"

namespace {

constexpr uint32_t kTextBytes = 4;
constexpr uint32_t kFirstValueSlot = 2;  // r5: the slots before are the buffer and the format

}  // namespace

// r3 = the 4-byte buffer, r4 = the format, r5..r10 = the values. The values
// go to their slots of the caller's parameter area, which the formatter then
// reads as the argument list. A text that does not fit leaves the buffer
// empty and answers -1; r3 = the formatter's result.
PPC_FUNC_IMPL(__imp__sub_826019D8) {
  const uint32_t sp = guest::r32(ctx.r1);
  for (uint32_t slot = kFirstValueSlot; slot < 8; ++slot) {
    guest::set_stack_arg(base, sp, slot, guest::call_argument(ctx, base, slot));
  }
  const uint32_t buffer = guest::r32(ctx.r3), format = guest::r32(ctx.r4);
  ctx.r3 = buffer;
  ctx.r4 = kTextBytes;
  ctx.r5 = format;
  ctx.r6 = guest::stack_arg_address(sp, kFirstValueSlot);
  sub_829EBFF0(ctx, base);
}
