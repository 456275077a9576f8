// The movie library's scaled division, used by all of its timing arithmetic.
#include "velra_pch.h"

// r3 x r4 / r5 (signed 32-bit arguments) with a 64-bit product, truncated
// toward zero and answered as its low 32 bits. A divisor of 0 saturates by
// the product's sign: 0x7FFFFFFF when r3 and r4 have the same sign (their
// exclusive-or is not negative), else 0x80000000.
PPC_FUNC_IMPL(__imp__sub_829C1FE8) {
  const auto a = static_cast<int32_t>(guest::r32(ctx.r3));
  const auto b = static_cast<int32_t>(guest::r32(ctx.r4));
  const auto c = static_cast<int32_t>(guest::r32(ctx.r5));
  int32_t result;
  if (c == 0) {
    result = (a ^ b) >= 0 ? INT32_MAX : INT32_MIN;
  } else {
    // |a x b| <= 2^62, so neither the product nor the quotient overflows.
    const int64_t quotient = static_cast<int64_t>(a) * b / c;
    result = static_cast<int32_t>(static_cast<uint32_t>(quotient));
  }
  ctx.r3 = guest::sign_extend(result);
}
