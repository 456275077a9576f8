// Message text composer: a description of one to three arguments (each one
// or two numbers and a label id) becomes wide text through the UI text
// layer's formatter for that shape. Any other shape leaves the text empty.
#include "velra_pch.h"

namespace {

using guest::r32;

// An argument: the address of its numbers (16-bit values ended by 0) and the
// label id.
struct MessageArg {
  uint32_t numbers;
  uint32_t label;
};

MessageArg read_arg(const uint8_t* base, uint32_t list, uint32_t index) {
  const uint32_t arg = guest::load_u32(base, list + 4 * index);
  return {guest::load_u32(base, arg), guest::load_u32(base, arg + 4)};
}

// The count of an argument's numbers, through the C runtime's wide-string
// length.
uint32_t number_count(PPCContext& ctx, uint8_t* base, const MessageArg& arg) {
  ctx.r3 = arg.numbers;
  sub_829EBCF0(ctx, base);
  return r32(ctx.r3);
}

uint32_t number(const uint8_t* base, const MessageArg& arg, uint32_t index) {
  return guest::load_u16(base, arg.numbers + 2 * index);
}

// Calls a formatter with r3 = the text and r4 on = the values.
template <size_t N>
void format(PPCContext& ctx, uint8_t* base, PPCFunc* formatter, uint32_t text,
            const uint32_t (&values)[N]) {
  static_assert(N <= 7);
  ctx.r3 = text;
  uint64_t* registers[7] = {&ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
  for (size_t i = 0; i < N; ++i) *registers[i] = values[i];
  formatter(ctx, base);
}

}  // namespace

// Composes the text of a message: r3 = {+4 argument list, +8 count n},
// r4 = output text (never null).
PPC_FUNC_IMPL(__imp__sub_82555EB8) {
  const uint32_t args = r32(ctx.r3), text = r32(ctx.r4);
  guest::store_u16(base, text, 0);
  const uint32_t list = guest::load_u32(base, args + 4);
  const uint32_t n = guest::load_u32(base, args + 8);
  if (n < 1 || n > 3) return;
  const MessageArg a0 = read_arg(base, list, 0);
  const uint32_t c0 = number_count(ctx, base, a0);
  if (n == 1) {
    if (c0 == 1) {
      format(ctx, base, sub_824D7828, text, {number(base, a0, 0), a0.label});
    } else if (c0 == 2) {
      format(ctx, base, sub_824D79B0, text, {number(base, a0, 0), number(base, a0, 1), a0.label});
    }
    return;
  }
  if (c0 != 1) return;
  const MessageArg a1 = read_arg(base, list, 1);
  const uint32_t c1 = number_count(ctx, base, a1);
  if (n == 2) {
    if (c1 == 1) {
      format(ctx, base, sub_824D78C8, text,
             {number(base, a0, 0), a0.label, number(base, a1, 0), a1.label});
    } else if (c1 == 2) {
      format(ctx, base, sub_824D7A58, text,
             {number(base, a0, 0), a0.label, number(base, a1, 0), number(base, a1, 1), a1.label});
    }
    return;
  }
  if (c1 != 1) return;
  const MessageArg a2 = read_arg(base, list, 2);
  if (number_count(ctx, base, a2) != 1) return;
  format(ctx, base, sub_824D7B48, text,
         {number(base, a0, 0), a0.label, number(base, a1, 0), a1.label, number(base, a2, 0),
          a2.label});
}
