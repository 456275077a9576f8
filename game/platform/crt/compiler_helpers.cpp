// The compiler's array helpers: construct or destroy every element of an
// array by calling the element routine through the function table.
#include "crt.h"

namespace {

// r3 = first element, r4 = element size, r5 = count (nothing when 0 or
// negative), r6 = element routine, called with r3 = each element.
void for_each_element(PPCContext& ctx, uint8_t* base, bool backwards) {
  const uint32_t first = guest::r32(ctx.r3);
  const uint32_t size = guest::r32(ctx.r4);
  const int32_t count = static_cast<int32_t>(ctx.r5);
  const uint32_t routine = guest::r32(ctx.r6);
  guest::Frame frame(ctx, base, 112);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index = backwards ? count - 1 - i : i;
    ctx.r3 = first + static_cast<uint32_t>(index) * size;
    guest::call_indirect(ctx, base, routine);
  }
}

}  // namespace

// Vector constructor iterator: the routine for each element, first to last.
PPC_FUNC_IMPL(__imp__sub_82410000) { for_each_element(ctx, base, false); }

// Vector destructor iterator: the routine for each element, last to first.
PPC_FUNC_IMPL(__imp__sub_82410048) { for_each_element(ctx, base, true); }
